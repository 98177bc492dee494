// What the grid and table bench pages share: the page's row count (?rows=N, 10,000 by
// default), a repeatable random source, and the timing of an action from its call to
// the drawn result, the median of several runs, and the page's script heap once its
// garbage is collected (run-gridbench.sh lets the page collect it). The runs never
// force a collection: after a forced one this browser lays pages out about twice as
// slowly for as long as the page lives, which no visitor's page sees. With &bare=1
// (and &input=1) a page puts in place of its grid or table a copy of what it drew,
// with no script of the runtime behind it: a click anywhere on the copy writes the
// texts the runtime showed on the next page into the copy's text nodes, which is
// what a page turn must at least cost the browser (see bare).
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
    // Host (the element the runtime draws into) replaced by a copy of its drawing
    // that turns its pages by the texts alone: Turn(p) shows page p of the runtime's
    // own, and the texts of Pages pages from First on are taken from it (pages far
    // enough from both ends for the page bar to keep its items); from then on a
    // click on the copy writes those of the next page into the copy's text nodes in
    // place. Next answers the runtime's control that turns to the next page; the
    // copy's "next" is where it was on page First. What the runtime drew must keep
    // its nodes from one page to the next (it does: it writes the texts it changes in
    // place).
    bare(host, turn, first, pages, next) {
      const textsOf = root => {
        const walk = document.createTreeWalker(root, NodeFilter.SHOW_TEXT), nodes = [];
        while (walk.nextNode())
          nodes.push(walk.currentNode);
        return nodes;
      };
      const shown = [];
      for (let p = 0; p < pages; ++p) {
        turn(first + p);
        shown.push(textsOf(host).map(node => node.data));
        if (shown[p].length !== shown[0].length)
          throw new Error("the page's text nodes changed from one page to the next");
      }
      turn(first);
      // The copy keeps the host's id, which the runtime's style sheet may name.
      const path = [];
      for (let el = next(); el !== host; el = el.parentNode)
        path.unshift([...el.parentNode.childNodes].indexOf(el));
      const copy = host.cloneNode(true);
      host.replaceWith(copy);
      copy.next = path.reduce((el, i) => el.childNodes[i], copy);
      const nodes = textsOf(copy);
      let page = 0;
      copy.addEventListener("click", () => {
        page = (page + 1) % pages;
        shown[page].forEach((text, i) => {
          if (nodes[i].data !== text)
            nodes[i].data = text;
        });
      });
      return copy;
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
