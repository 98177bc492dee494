// Turns the pages of gridbench.html and tablebench.html (&input=1: the page only
// builds) as a person does, in headless Chromium through its input domain: a click on
// the next page's item of the grid's page bar, or on the table's next-page control,
// TURNS times with the rows in their own order and then sorted by a date column (a
// click on one of its cells and on the toolbar's sort button; the table: a click on
// its title). Prints for each the medians of the turns:
//   ms             from the click to the frame drawn after it, as the page's own clock
//                  sees it (the bench's round trips are not in it): the click's work,
//                  any wait for the next frame and the frame;
//   page ms        what the page's own thread spent on the turn, on the clock: its
//                  tasks from the press of the button to the frame that shows the new
//                  page (the press, the click, style, layout, paint), the waits between
//                  them and the bench's own round trips left out;
//   page cpu ms    the processor time of those tasks (it hardly grows with the load);
//   layout cpu ms  the part of it the layouts took;
// and the turn's layouts, those forced by a script (a read of a size after a change),
// the objects they laid out and the elements its style passes went through. Then the
// same for a copy of each page as drawn that turns by its texts alone (&bare=1: the
// least a turn of those cells costs this browser on this machine, with no script of
// the runtime), and the goal: a turn, sorted or not, drawn within 10 ms of the click
// at a load under 8, met or not, with the load and the turns' margin over the copy's.
// The pages take turns, ROUNDS times, and each figure is the median over all rounds.
//   [ROUNDS=n] node pageturn.mjs <browser> <page folder> <rows> [turns]
import { loadavg } from "node:os";
import { Browser } from "../common/devtoolspipe.mjs";

const [browserPath, dir, rowsText, turnsText] = process.argv.slice(2);
const rows = Number(rowsText) || 10000;
const turns = Math.max(1, Number(turnsText) || 9);
const browser = new Browser(browserPath);
const median = list => list.slice().sort((a, b) => a - b)[list.length >> 1];

// The centre of the element an expression answers, in the window.
const centre = (tab, element) => tab.eval("(e => { const r = e.getBoundingClientRect();" +
                                          " return [r.left + r.width / 2, r.top + r.height / 2]; })(" + element + ")");

// The layouts of a trace run from within a script (forced by it): those inside a
// script's run on the same thread.
function forcedLayouts(events) {
  const scripts = events.filter(e => e.ph === "X" && ["FunctionCall", "EventDispatch", "TimerFire"].includes(e.name));
  return events.filter(e => e.ph === "X" && e.name === "Layout" &&
                            scripts.some(s => s.tid === e.tid && s.pid === e.pid && s.ts <= e.ts && e.ts < s.ts + s.dur))
    .length;
}

// The times of a turn in the trace, { from, to } (µs): from the page's mousedown to
// the end of the first paint after its click.
function turnTimes(events, frame) {
  const pids = Browser.framePids(events, frame);
  const page = events.filter(e => e.ph === "X" && pids.has(e.pid)).sort((a, b) => a.ts - b.ts);
  const dispatch = type => page.find(e => e.name === "EventDispatch" && e.args.data && e.args.data.type === type);
  const down = dispatch("mousedown"), click = dispatch("click");
  const paint = click && page.find(e => e.name === "Paint" && e.ts > click.ts);
  return { from: down ? down.ts : 0, to: paint ? paint.ts + paint.dur : Infinity };
}

// Turns clicks on what Next answers, with what the renderer did up to the frame after
// each, added to Figures.
async function turnPages(tab, figures, next) {
  for (let i = 0; i < turns; ++i) {
    const [x, y] = await centre(tab, next);
    await tab.mouse({ type: "mouseMoved", x, y });
    await tab.frame();
    let ms;
    const trace = await browser.traced(async () => {
      await tab.eval("window.benchClick = new Promise(done => addEventListener('click', e => requestAnimationFrame(" +
                     "() => setTimeout(() => done(performance.now() - e.timeStamp))), { once: true })), 0");
      await tab.click(x, y);
      ms = await tab.eval("window.benchClick");
    });
    const work = Browser.renderer(trace, tab.targetId, turnTimes(trace, tab.targetId));
    figures.ms.push(ms);
    figures.busy.push(work.busy);
    figures.cpu.push(work.cpu);
    figures.layoutCpu.push(work.layoutCpu);
    figures.layouts.push(work.layouts);
    figures.forced.push(forcedLayouts(trace));
    figures.laidOut.push(work.laidOut);
    figures.styled.push(work.styled);
  }
}

function report(label, figures) {
  console.log(label + " ms " + median(figures.ms).toFixed(1));
  console.log(label + " page ms " + median(figures.busy).toFixed(1));
  console.log(label + " page cpu ms " + median(figures.cpu).toFixed(1));
  console.log(label + " layout cpu ms " + median(figures.layoutCpu).toFixed(1));
  console.log(label + " layouts " + median(figures.layouts) + ", forced " + median(figures.forced));
  console.log(label + " objects laid out " + median(figures.laidOut));
  console.log(label + " elements styled " + median(figures.styled));
}

async function click(tab, element) {
  const [x, y] = await centre(tab, element);
  await tab.click(x, y);
  await tab.frame();
}

// Each page in a tab of its own, in turn, ROUNDS times (3 by default): a turn's time
// on this machine varies by a third from one tab to the next, and taking turns shares
// that out between the pages compared. A page with Sort is turned again once the
// clicks on Sort have sorted it; a copy (Copies: the page it copies) is clicked where
// the runtime's next page item or control was on the page it starts from.
const pages = [
  { label: "grid", url: "gridbench.html?input=1", next: "g.drawn.pageItems.find(item => item.page === g.page + 1).el",
    sort: ["g.host.querySelector('tbody td[data-col=\"3\"]')", "g.host.querySelector('[data-code=sortdesc]')"] },
  { label: "table", url: "tablebench.html?input=1", next: "document.querySelector('#t [data-part=nextPage]')",
    sort: ["document.querySelectorAll('#t thead tr:first-child th')[4]"] },
  { label: "grid, a copy turned by its texts alone", url: "gridbench.html?input=1&bare=1", next: "bare.next", copies: "grid" },
  { label: "table, a copy turned by its texts alone", url: "tablebench.html?input=1&bare=1", next: "bare.next",
    copies: "table" },
];
const casesOf = page => (page.sort ? ["", " sorted"] : [""]).map(suffix => page.label + suffix);
const rounds = Math.max(1, Number(process.env.ROUNDS) || 3);
const figuresOf = new Map(pages.flatMap(casesOf).map(key => [key, { ms: [], busy: [], cpu: [], layoutCpu: [], layouts: [],
                                                                      forced: [], laidOut: [], styled: [] }]));
const load = [loadavg()[0]];
for (let round = 0; round < rounds; ++round) {
  for (const page of pages) {
    const tab = await browser.tab("file://" + dir + "/" + page.url + "&rows=" + rows);
    await tab.frame();
    for (const [index, key] of casesOf(page).entries()) {
      if (index > 0)
        for (const element of page.sort)
          await click(tab, element);
      await turnPages(tab, figuresOf.get(key), page.next);
    }
    await tab.close();
  }
}
browser.close();
load.push(loadavg()[0]);

for (const page of pages) {
  console.log("rows " + rows + " (" + page.label + ")");
  for (const key of casesOf(page))
    report("page turn" + key.slice(page.label.length), figuresOf.get(key));
  console.log("");
}

const goal = 10;
const loads = load.map(l => l.toFixed(1)).join(" to ");
console.log("goal: a page turn drawn within " + goal + " ms of the click, at a load under 8 (load " + loads + ")");
for (const copy of pages.filter(page => page.copies)) {
  const bare = median(figuresOf.get(copy.label).ms);
  for (const key of casesOf(pages.find(page => page.label === copy.copies))) {
    const ms = median(figuresOf.get(key).ms);
    console.log(key + ": " + ms.toFixed(1) + " ms, " + (ms < goal ? "met" : "not met") + "; the copy turned by its texts " +
                bare.toFixed(1) + " ms" + (bare < goal ? "" : " (not met either)") + ", the runtime's margin over it " +
                (ms - bare).toFixed(1) + " ms");
  }
}
