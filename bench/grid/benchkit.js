// What the grid and table bench pages share: the page's row count (?rows=N, 10,000 by
// default), a repeatable random source, and the timing of an action from its call to
// the drawn result, the median of several runs, and the page's script heap once its
// garbage is collected (run-gridbench.sh lets the page collect it). The runs never
// force a collection: after a forced one this browser lays pages out about twice as
// slowly for as long as the page lives, which no visitor's page sees.
var KsBench = (function () {
  const rows = Number(new URLSearchParams(location.search).get("rows")) || 10000;
  const runs = 7;
  const median = list => list.slice().sort((a, b) => a - b)[Math.floor(list.length / 2)];
  return {
    rows,
    two: n => String(n).padStart(2, "0"),
    // A random source of its own seed: n -> 0 .. n-1.
    random(seed) {
      return n => (seed = (seed * 1103515245 + 12345) % 2147483648) % n;
    },
    // Drawn forces the layout of what an action changed.
    timer(drawn) {
      return (prepare, action) => {
        const list = [];
        for (let i = 0; i < runs; ++i) {
          prepare(i);
          drawn();
          const t0 = performance.now();
          action(i);
          drawn();
          list.push(performance.now() - t0);
        }
        return median(list).toFixed(1);
      };
    },
    // Writes the "action ms" lines, with the page's script heap, into <pre id="result">.
    report(out) {
      if (window.gc)
        window.gc();
      if (performance.memory)
        out.push("js heap MB " + (performance.memory.usedJSHeapSize / 1048576).toFixed(1));
      document.getElementById("result").textContent = out.join("\n");
    },
  };
})();
