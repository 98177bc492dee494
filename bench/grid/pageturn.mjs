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
// the objects they laid out and the elements its style passes went through.
//   node pageturn.mjs <browser> <page folder> <rows> [turns]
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

// Each turn: a click on what Next answers, with what the renderer did up to the frame
// after it.
async function turnPages(tab, label, next) {
  const figures = { ms: [], busy: [], cpu: [], layoutCpu: [], layouts: [], forced: [], laidOut: [], styled: [] };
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

const grid = await browser.tab("file://" + dir + "/gridbench.html?input=1&rows=" + rows);
await grid.frame();
console.log("rows " + rows + " (grid)");
const gridNext = "g.drawn.pageItems.find(item => item.page === g.page + 1).el";
await turnPages(grid, "page turn", gridNext);
await click(grid, "g.host.querySelector('tbody td[data-col=\"3\"]')");
await click(grid, "g.host.querySelector('[data-code=sortdesc]')");
await turnPages(grid, "page turn sorted", gridNext);
await grid.close();
console.log("");

const table = await browser.tab("file://" + dir + "/tablebench.html?input=1&rows=" + rows);
await table.frame();
console.log("rows " + rows + " (table)");
const tableNext = "document.querySelector('#t [data-part=nextPage]')";
await turnPages(table, "page turn", tableNext);
await click(table, "document.querySelectorAll('#t thead tr:first-child th')[4]");
await turnPages(table, "page turn sorted", tableNext);
await table.close();
browser.close();
