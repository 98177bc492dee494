// Drives headless Chromium over its DevTools pipe: loads pagesbench.html once per
// run (in one tab per page kind, after a first load that is not counted), takes the
// lines the page answers, the processor time of the renderer's tasks up to the first
// frame (from a trace) and the tab's own metrics (script, style and layout time of
// the load), and prints the least value of the runs for every number. A query with
// scroll=1 then passes through the tree as a visitor does, through the browser's
// input domain: every top folder opened, the wheel turned to the page's end, and the
// middle top folder clicked closed and open again (the time from each click to the
// next frame, and what the renderer did for it), and whether the clicks met their
// goal.
//   node pagesbench.mjs <browser> <page folder> <runs> <query>...
import { loadavg } from "node:os";
import { Browser } from "../common/devtoolspipe.mjs";

const [browserPath, dir, runsText, ...queries] = process.argv.slice(2);
const runs = Math.max(1, Number(runsText) || 5);
const browser = new Browser(browserPath);
const send = (...args) => browser.send(...args);
const event = (...args) => browser.event(...args);

// One load of the page in the tab of the session; the tab's renderer stays from one
// load to the next, so that its start is not counted.
async function runOnce(sessionId, query, targetId) {
  const events = [];
  const collect = message => {
    if (message.method === "Tracing.dataCollected")
      events.push(...message.params.value);
  };
  // What the last load left is collected on a blank page first: left to this load,
  // it would be collected while this page works, at a cost that grows with the last
  // page's size (ten times the time of opening every folder after a pass through
  // 100,000 rows).
  const blank = event("Page.loadEventFired", sessionId);
  await send("Page.navigate", { url: "about:blank" }, sessionId);
  await blank;
  await send("HeapProfiler.collectGarbage", {}, sessionId);
  browser.listeners.push(collect);
  await send("Tracing.start", { traceConfig: { includedCategories: ["toplevel"] } });
  const loaded = event("Page.loadEventFired", sessionId);
  await send("Page.navigate", { url: "file://" + dir + "/pagesbench.html?" + query }, sessionId);
  await loaded;
  const evaluate = async expression => String((await send("Runtime.evaluate", {
    expression, awaitPromise: true, returnByValue: true }, sessionId)).result.value).split("\n");
  const lines = await evaluate("window.benchResult");
  const complete = event("Tracing.tracingComplete");
  await send("Tracing.end");
  await complete;
  browser.listeners.splice(browser.listeners.indexOf(collect), 1);
  // The processor time the browser's threads spent on tasks up to the first frame:
  // unlike the times the page measures, it hardly grows when other work shares the
  // machine.
  const renderers = new Set(events.filter(e => e.ph === "M" && e.name === "thread_name" &&
                                             e.args.name === "CrRendererMain").map(e => e.pid));
  const tasks = new Set(["ThreadControllerImpl::RunTask", "ThreadPool_RunTask"]);
  const cpu = events.filter(e => e.ph === "X" && renderers.has(e.pid) && tasks.has(e.name))
    .reduce((sum, e) => sum + (e.tdur || 0), 0);
  lines.push("renderer cpu to first frame ms " + (cpu / 1000).toFixed(0));
  // The tab's own times of the load so far (a navigation starts them again).
  const { metrics } = await send("Performance.getMetrics", {}, sessionId);
  const metric = name => metrics.find(m => m.name === name).value;
  lines.push("script s " + metric("ScriptDuration").toFixed(3), "style s " + metric("RecalcStyleDuration").toFixed(3),
             "layout s " + metric("LayoutDuration").toFixed(3));
  lines.push(...await evaluate("window.benchActions()"));
  if (/(^|&)scroll=1(&|$)/.test(query))
    lines.push(...await passThrough(sessionId, evaluate, targetId));
  return lines;
}

// The wheel turned at the window's middle by steps less than the room made around
// the window, so that every row comes near on the way; then clicks on a folder, each
// with the renderer's processor time up to the next frame, the objects its layouts
// laid out, the elements its style passes went through and the rows whose element
// changed.
async function passThrough(sessionId, evaluate, targetId) {
  const lines = await evaluate("window.benchOpenAll()");
  const mouse = params => send("Input.dispatchMouseEvent", Object.assign({ x: 400, y: 300 }, params), sessionId);
  let turns = 0;
  const t0 = Date.now();
  do {
    await mouse({ type: "mouseWheel", deltaX: 0, deltaY: 2000 });
    ++turns;
  } while ((await evaluate("window.benchAtEnd()"))[0] !== "true" && turns < 100000);
  lines.push("wheel turns " + turns, "wheel pass s " + ((Date.now() - t0) / 1000).toFixed(1));
  const [x, y] = (await evaluate("window.benchFolder(view.top.nodes.length >> 1)"))[0].split(" ").map(Number);
  // The pointer rests on the folder first: the clicks change what the folder does alone.
  await mouse({ type: "mouseMoved", x, y });
  await evaluate("window.benchTouched()");
  for (const what of ["close", "open"]) {
    let ms;
    const trace = await browser.traced(async () => {
      for (const type of ["mousePressed", "mouseReleased"])
        await mouse({ type, x, y, button: "left", buttons: type === "mousePressed" ? 1 : 0, clickCount: 1 });
      ms = (await evaluate("window.benchClicked()"))[0];
    });
    const work = Browser.renderer(trace, targetId);
    lines.push("folder " + what + " after scroll ms " + ms, "folder " + what + " renderer cpu ms " + work.cpu.toFixed(1),
               "folder " + what + " objects laid out " + work.laidOut, "folder " + what + " elements styled " + work.styled,
               "folder " + what + " rows touched " + (await evaluate("window.benchTouched()"))[0]);
  }
  lines.push(...await evaluate("window.benchAfterScroll()"));
  return lines;
}

// The least of the runs: on a shared machine the other runs only add what other work took.
const least = list => Math.min(...list);
const folderGoal = 100;

for (const query of queries) {
  const { targetId } = await send("Target.createTarget", { url: "about:blank" });
  const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
  await send("Page.enable", {}, sessionId);
  await send("Performance.enable", {}, sessionId);
  await runOnce(sessionId, query, targetId); // the renderer starts and reads the files
  const all = [];
  for (let i = 0; i < runs; ++i)
    all.push(await runOnce(sessionId, query, targetId));
  await send("Target.closeTarget", { targetId });
  // Lines ending in a number give the least of the runs; the others are printed as
  // they are.
  const figures = new Map();
  for (const [index, line] of all[0].entries()) {
    const m = /^(.*?) (-?[\d.]+)$/.exec(line);
    if (!m || index === 0) {
      console.log(line);
      continue;
    }
    const values = all.map(lines => Number(/ (-?[\d.]+)$/.exec(lines[index])[1]));
    figures.set(m[1], least(values));
    console.log(m[1] + " " + least(values));
  }
  if (figures.has("folder close after scroll ms")) {
    const clicks = ["close", "open"].map(what => figures.get("folder " + what + " after scroll ms"));
    console.log("goal: a folder click on the scrolled tree drawn within " + folderGoal + " ms, at a load under 8 (load " +
                loadavg()[0].toFixed(1) + "): " + (Math.max(...clicks) < folderGoal ? "met" : "not met"));
  }
  console.log("");
}
browser.close();
