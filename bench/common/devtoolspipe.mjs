// Headless Chromium driven over its DevTools pipe, for the benches that drive pages:
// the browser started, its commands and events, a tab per page, input through its
// input domain and a trace of what the renderer did around an action.
//   import { Browser } from "../common/devtoolspipe.mjs";
//   const browser = new Browser(process.argv[2]);
//   const tab = await browser.tab("file:///.../page.html?rows=1000");
//   await tab.click(x, y);                                  // a person's click there
//   const trace = await browser.traced(() => tab.click(x, y).then(() => tab.frame()));
//   console.log(Browser.renderer(trace, tab.targetId).cpu); // ms of the tab's renderer thread
//   browser.close();
import { spawn } from "node:child_process";

export class Browser {
  constructor(path, flags = []) {
    this.process = spawn(path, ["--headless", "--no-sandbox", "--disable-gpu", "--enable-precise-memory-info",
                                "--allow-file-access-from-files", "--remote-debugging-pipe", ...flags, "about:blank"],
                         { stdio: ["ignore", "ignore", "ignore", "pipe", "pipe"] });
    this.toBrowser = this.process.stdio[3];
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    let pending = Buffer.alloc(0);
    this.process.stdio[4].on("data", chunk => {
      pending = Buffer.concat([pending, chunk]);
      for (let end = pending.indexOf(0); end >= 0; end = pending.indexOf(0)) {
        const message = JSON.parse(pending.subarray(0, end).toString());
        pending = pending.subarray(end + 1);
        if (message.id && this.waiting.has(message.id)) {
          const { resolve, reject } = this.waiting.get(message.id);
          this.waiting.delete(message.id);
          if (message.error)
            reject(new Error(JSON.stringify(message.error)));
          else
            resolve(message.result);
        } else {
          for (const listen of this.listeners.slice())
            listen(message);
        }
      }
    });
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    this.toBrowser.write(JSON.stringify({ id, method, params, sessionId }) + "\0");
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }

  // The next event of Method (of the tab of SessionId, or of the browser).
  event(method, sessionId) {
    return new Promise(resolve => {
      const listen = message => {
        if (message.method === method && message.sessionId === sessionId) {
          this.listeners.splice(this.listeners.indexOf(listen), 1);
          resolve(message.params);
        }
      };
      this.listeners.push(listen);
    });
  }

  // A new tab of Width x Height, with its page and performance domains on; Url
  // loaded when given.
  async tab(url, width = 1000, height = 900) {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank", width, height, newWindow: true });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    await this.send("Page.enable", {}, sessionId);
    await this.send("Performance.enable", {}, sessionId);
    const tab = new Tab(this, targetId, sessionId);
    if (url)
      await tab.load(url);
    return tab;
  }

  // The trace events of the renderer's work while Action runs (Categories: the
  // timeline's by default, which name each layout's objects and each style pass's
  // elements).
  async traced(action, categories = ["devtools.timeline", "disabled-by-default-devtools.timeline"]) {
    const events = [];
    const collect = message => {
      if (message.method === "Tracing.dataCollected")
        events.push(...message.params.value);
    };
    this.listeners.push(collect);
    await this.send("Tracing.start", { traceConfig: { includedCategories: categories } });
    await action();
    const complete = this.event("Tracing.tracingComplete");
    await this.send("Tracing.end");
    await complete;
    this.listeners.splice(this.listeners.indexOf(collect), 1);
    return events;
  }

  // What the renderer's main thread did in a trace: cpu, the processor time of its
  // tasks (ms; unlike times on the clock it hardly grows when other work shares the
  // machine), busy, their time on the clock, layouts, their processor time and the
  // objects they laid out, style passes and their elements. Frame (a tab's targetId, which names its main
  // frame) keeps to the renderer of that tab: other renderers (the browser's own pages,
  // a tab loading) work in the same trace. A task runs inside another of the same
  // thread's task events (the scheduler's and the message loop's own), so only the
  // outermost counts. Within ({ from, to }, times of the trace in µs) keeps to the
  // tasks that run at some time between the two.
  static renderer(events, frame, within = { from: 0, to: Infinity }) {
    const pids = frame ? Browser.framePids(events, frame) : null;
    const mains = new Set(events.filter(e => e.ph === "M" && e.name === "thread_name" &&
                                             e.args.name === "CrRendererMain" && (!pids || pids.has(e.pid)))
                                .map(e => e.pid + ":" + e.tid));
    const tasks = new Set(["ThreadControllerImpl::RunTask", "ThreadPool_RunTask", "RunTask"]);
    const out = { cpu: 0, busy: 0, layouts: 0, layoutCpu: 0, laidOut: 0, styles: 0, styled: 0 };
    const taskEnds = new Map();
    const ordered = events.filter(e => e.ph === "X" && mains.has(e.pid + ":" + e.tid))
      .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    for (const e of ordered) {
      if (tasks.has(e.name)) {
        const thread = e.pid + ":" + e.tid;
        if (e.ts < (taskEnds.get(thread) || 0))
          continue;
        taskEnds.set(thread, e.ts + e.dur);
        if (e.ts + e.dur < within.from || e.ts > within.to)
          continue;
        out.cpu += (e.tdur || 0) / 1000;
        out.busy += e.dur / 1000;
      } else if (e.ts < within.from || e.ts > within.to) {
        continue;
      } else if (e.name === "Layout") {
        ++out.layouts;
        out.layoutCpu += (e.tdur || 0) / 1000;
        out.laidOut += (e.args.beginData || {}).dirtyObjects || 0;
      } else if (e.name === "UpdateLayoutTree") {
        ++out.styles;
        out.styled += e.args.elementCount || (e.args.endData || {}).elementCount || 0;
      }
    }
    return out;
  }

  // The processes whose events name Frame (the timeline's events carry their frame).
  static framePids(events, frame) {
    const pids = new Set();
    for (const e of events) {
      const a = e.args || {};
      if ((a.data && a.data.frame === frame) || (a.beginData && a.beginData.frame === frame) || a.frame === frame)
        pids.add(e.pid);
    }
    return pids;
  }

  close() {
    this.process.kill();
  }
}

export class Tab {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async load(url) {
    const loaded = this.browser.event("Page.loadEventFired", this.sessionId);
    await this.send("Page.navigate", { url });
    await loaded;
  }

  // The value of an expression (a promise's once settled).
  async eval(expression) {
    const answer = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (answer.exceptionDetails)
      throw new Error(expression + ": " + JSON.stringify(answer.exceptionDetails));
    return answer.result.value;
  }

  // Once the page has drawn the frame after what it was given, and run a task after it.
  frame() {
    return this.eval("new Promise(done => requestAnimationFrame(() => setTimeout(done)))");
  }

  mouse(params) {
    return this.send("Input.dispatchMouseEvent", params);
  }

  async click(x, y) {
    await this.mouse({ type: "mouseMoved", x, y });
    for (const type of ["mousePressed", "mouseReleased"])
      await this.mouse({ type, x, y, button: "left", buttons: type === "mousePressed" ? 1 : 0, clickCount: 1 });
  }

  wheel(x, y, deltaY) {
    return this.mouse({ type: "mouseWheel", x, y, deltaX: 0, deltaY });
  }

  close() {
    return this.browser.send("Target.closeTarget", { targetId: this.targetId });
  }
}
