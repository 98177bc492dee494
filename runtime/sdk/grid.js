/*
 * Kestrova runtime, the grid view shared by both editions (kestrovasdk.js after
 * the common helpers). The edition file (kestrovagridstd.js or kestrovagridpro.js)
 * turns the view into CKestrovaGrid; kestrovatype.js formats the cells by column type.
 *
 * A page uses it as the designer's page parts do:
 *     var g = new CKestrovaGrid("g", 5, 6);   // name, blank rows, blank columns
 *     g.init(gridDef);                        // the definition object of ksgriddef.js
 *     g.doAction();                           // draws the grid
 * The grid is drawn into the element whose id is the name, or into a new element of
 * that id at the end of the body.
 *
 * The grid acts on its rows as they stand in the page: a click makes a cell current,
 * the keys move it (arrows, Tab, Page Up/Down) and edit it (Enter, F2 or typing; a
 * double-click too), the toolbar's buttons act on the current cell (g.act(code) does
 * what a button does), the export bar downloads the rows as CSV, XML or HTML. Only
 * the rows of the page shown are in the document. Nothing typed, pasted, searched
 * or loaded is evaluated; userFunction and compareFunction name global functions.
 */
(function (global) {
  "use strict";

  const {
    isObject, obj, toInt, toFlag, toLength, hasLook, applyLook, look, make, setText, columnId, cellText, globalFunction, globalValue,
    addCss, readColumns, readRows, FilterList, sortRows, searchRows, pageCount, rowsStatus, delegate, RowNodes
  } = global.KsSdk;

  // The look of every part that the definition leaves without a class or style. The
  // rules weigh nothing (:where), so any class of the page's own style sheet wins.
  const DEFAULT_CSS = [
    ":where(.ksg){font:12px Tahoma,Verdana,Arial,sans-serif;color:#000;background:#fff;border:1px solid #808080}",
    ":where(.ksg-th){background:#ECE9D8;border:1px solid #A0A0A0;font-weight:normal;padding:0 4px;"
      + "overflow:hidden;white-space:nowrap}",
    ":where(.ksg-td){background:#fff;border:1px solid #D8D8D8;padding:0 4px;"
      + "overflow:hidden;white-space:nowrap;text-overflow:ellipsis}",
    ":where(.ksg-mark){background:#C8D8F0}",
    ":where(.ksg-curr){outline:2px solid #0A246A;outline-offset:-2px}",
    ":where(.ksg-bar){border-top:1px solid #fff;border-bottom:1px solid #A0A0A0}",
    // A bar's Bgcolor: shown unless the bar's own class sets a background.
    ":where(.ksg-bar[data-bgcolor]){background-color:var(--ksg-bgcolor)}",
    ":where(.ksg-button){padding:1px;border:1px solid transparent}",
    ":where(.ksg-button[data-state=on]:hover){border-color:#808080 #fff #fff #808080}",
    ":where(.ksg-field){background:#fff;border:1px solid #A0A0A0;padding:0 4px;min-width:40px;height:16px;line-height:16px}",
    ":where(.ksg-export){padding:0 4px;text-decoration:underline;cursor:pointer}",
    ":where(.ksg-editor){box-sizing:border-box;width:100%;height:100%;border:0;padding:0;margin:0;font:inherit;outline:none}",
    ":where(.ksg-message){color:#404040;padding-left:8px}",
    // A click on the page bar turns a page and selects no text (the browser would
    // set a caret in the item's text at each press).
    ":where(.ksg-pagebar){user-select:none}",
    ":where(.ksg-page){text-align:center;border:1px solid #A0A0A0;background:#fff;font-size:11px}",
    ":where(.ksg-page-active){font-weight:bold;background:#C8D8F0}"
  ].join("\n");

  function addDefaultCss() {
    addCss("ksg", DEFAULT_CSS);
  }

  // The inline style properties a style object sets, read once per object.
  const lookProperties = new WeakMap();
  function propertiesOf(value) {
    if (!lookProperties.has(value)) {
      const probe = make("span");
      applyLook(probe, value);
      lookProperties.set(value, [...probe.style]);
    }
    return lookProperties.get(value);
  }

  // Takes back what look(el, candidates, defaultClasses) gave: the default classes and
  // the first look that is set (its classes, or the properties of its style object).
  function unlook(el, candidates, defaultClasses) {
    for (const name of defaultClasses.split(" "))
      if (name)
        el.classList.remove(name);
    const value = candidates.find(hasLook);
    if (typeof value === "string")
      for (const name of value.trim().split(/\s+/))
        el.classList.remove(name, name.toLowerCase());
    else if (value)
      for (const property of propertiesOf(value))
        el.style.removeProperty(property);
  }

  // What each toolbar code needs to act: "cell" a current cell, "edit" a current cell
  // of a column that is not read-only, "multisort" a current cell and useMultiSort,
  // "rows" a current cell or a grid without rows, "cols" a current cell or a grid
  // without shown columns, "sorted" a sort to reset, "found" a search to reset,
  // "always" nothing.
  const NEEDS = {
    addrowto: "rows", addrowafter: "rows", delrow: "cell",
    addcolto: "cols", addcolafter: "cols", delcol: "cell",
    sortasc: "cell", sortdesc: "cell", multisortasc: "multisort", multisortdesc: "multisort",
    resetsort: "sorted", copy: "cell", paste: "edit",
    formatbold: "cell", formatitalic: "cell", formatunderline: "cell",
    alignleft: "cell", aligncenter: "cell", alignright: "cell",
    setsearch: "always", resetsearch: "found", setamount: "always"
  };

  const EXPORTS = {
    CSV: { extension: "csv", type: "text/csv;charset=utf-8", bom: "\uFEFF" },
    XML: { extension: "xml", type: "application/xml;charset=utf-8", bom: "" },
    HTML: { extension: "html", type: "text/html;charset=utf-8", bom: "" }
  };

  // A value as one field of a CSV line (RFC 4180): quoted when it holds a quote, a
  // separator or a line break. A text a spreadsheet would run as a formula (it starts
  // with =, +, -, @, a tab or a carriage return and is no plain number) gets a leading
  // apostrophe and quotes, so that it stays text.
  function csvField(value) {
    let t = cellText(value);
    const formula = /^[=+\-@\t\r]/.test(t) && !/^[+-]?\d+(\.\d+)?$/.test(t);
    if (formula)
      t = "'" + t;
    return formula || /[",\r\n]/.test(t) ? "\"" + t.replace(/"/g, "\"\"") + "\"" : t;
  }

  // Text for XML and HTML: the five markup characters escaped, characters XML cannot
  // carry left out.
  function escapeMarkup(value) {
    return cellText(value)
      .replace(/[^\t\n\r\u0020-\uD7FF\uE000-\uFFFD\u{10000}-\u{10FFFF}]/gu, "")
      .replace(/[&<>"']/g, c => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", "\"": "&quot;", "'": "&#39;" })[c]);
  }

  // The grid drawn from a definition object; the editions give it their toolbar codes.
  class KsGridView {
    constructor(name, blankRows, blankCols, codes) {
      this.name = cellText(name) || "grid";
      this.blankRows = Math.max(0, toInt(blankRows, 0));
      this.blankCols = Math.max(0, toInt(blankCols, 0));
      this.codes = new Set(codes || []);
      this.def = {};
      this.columns = [];
      this.rows = [];
      this.host = null;
      // The look each drawn cell shows ({ own, current }) and whether each head shows
      // the mark, so that what is shown already is not drawn again.
      this.painted = new WeakMap();
      this.marks = new WeakMap();
      // The line height each drawn cell was given (fitLine), so that a page turn
      // writes it only where it changes and never reads a cell's style back.
      this.lines = new WeakMap();
      this.reset();
    }

    reset() {
      this.filters = new Map();   // column -> value
      this.sortKeys = [];         // [{ col, desc }], the first the main order
      this.search = "";
      this.view = null;           // the rows shown, in order; null when to be worked out
      this.looks = new WeakMap(); // row -> Map(column -> { bold, italic, underline, align })
      this.page = 0;
      this.amount = 0;            // rows per page chosen by setamount (0: the definition's)
      this.current = null;        // { row, col }: the row (an array of this.rows) and the column
      this.editor = null;         // { row, col, input, start } while a cell is edited
      this.drawn = null;          // the parts drawn (see render)
      this.clipboard = null;      // the last value copied
      this.message = "";
      this.refused = false;       // the message says why a value was refused
      this.hover = "";
    }

    init(def) {
      this.def = obj(def);
      this.columns = this.readColumns();
      this.rows = this.readRows();
      global.KsType.useRows(this.columns, this.rows);
      this.reset();
      this.current = this.firstCell();
    }

    doAction() {
      if (!document.body) {
        document.addEventListener("DOMContentLoaded", () => this.doAction(), { once: true });
        return;
      }
      addDefaultCss();
      this.host = document.getElementById(this.name);
      if (!this.host) {
        this.host = make("div");
        this.host.id = this.name;
        document.body.appendChild(this.host);
      }
      this.listen();
      this.render();
    }

    readColumns() {
      return readColumns(this.def.colDef, this.blankCols);
    }

    // Without rows the grid shows blank ones.
    readRows() {
      const rows = readRows(this.def.data);
      if (rows.length === 0)
        for (let i = 0; i < this.blankRows; ++i)
          rows.push([]);
      return rows;
    }

    visibleColumns() {
      return this.columns.filter(c => toFlag(c.isVisible, true));
    }

    isReadOnly(col) {
      return toFlag(col.isReadOnly, false);
    }

    // The rows shown, in order: those that pass the column filters and the search,
    // sorted by the sort keys. Worked out again only when one of these changes.
    shown() {
      if (!this.view) {
        const filters = [...this.filters];
        const passing = filters.length
          ? this.rows.filter(row => filters.every(([col, value]) => cellText(row[col.index]) === value))
          : this.rows;
        // Search finds the text the cells show; sorting reads the values.
        const shownOf = (row, col) => global.KsType.shownText(row[col.index], col);
        this.view = sortRows(searchRows(passing, this.search, this.visibleColumns(), shownOf),
                             this.sortKeys, (row, col) => row[col.index]);
      }
      return this.view;
    }

    // The rows shown changed: the current cell goes to the first shown row, the first page.
    reorder() {
      this.view = null;
      this.page = 0;
      const first = this.shown()[0];
      const col = this.current ? this.current.col : this.visibleColumns()[0];
      this.current = first && col ? { row: first, col: col } : null;
    }

    firstCell() {
      const row = this.shown()[0];
      const col = this.visibleColumns()[0];
      return row && col ? { row: row, col: col } : null;
    }

    perPage() {
      const n = this.amount || toInt(this.def.amountPerPage, 30);
      return n > 0 ? n : 30;
    }

    // The position of the current row among the shown rows; -1 without one. A row on
    // the page drawn is found there, without searching all the rows.
    currentPosition() {
      if (!this.current)
        return -1;
      const shown = this.shown(), d = this.drawn;
      const node = d && d.body && d.body.nodeOf(this.current.row);
      if (node && shown[d.first + node.at] === this.current.row)
        return d.first + node.at;
      return shown.indexOf(this.current.row);
    }

    setValue(row, col, value) {
      while (row.length < col.index)
        row.push("");
      row[col.index] = value;
    }

    lookOf(row, col) {
      let map = this.looks.get(row);
      if (!map)
        this.looks.set(row, map = new Map());
      let l = map.get(col);
      if (!l)
        map.set(col, l = {});
      return l;
    }

    // ---------------------------------------------------------------------------------
    // Drawing
    //
    // render() draws the whole grid; after it, a click, a key, an edit or a page turn
    // changes only the parts it touches (drawPage, showCurrent, drawCell, showBars).
    // The cells under the pointer stay the same nodes, so that a second click on a
    // cell makes a double-click; a page turn puts the rows of the page into the row
    // nodes there are and the pages around it into the page bar's items. this.drawn
    // keeps the parts drawn:
    //   { body: RowNodes of { el, head, cells: [td in the order of cols], pos },
    //     cols: the columns shown, first: the position of the page's first row,
    //     pageBar, pageItems: [{ el, page, state }], colHeads: Map(column -> th),
    //     filters: Map(column -> FilterList), buttons: [{ el, code, button }], field,
    //     value, message }

    render() {
      const d = this.def;
      const ts = obj(d.tableStyle);
      const root = make("div");
      look(root, [ts.tableClass], "ksg");
      root.style.position = toFlag(ts.position, false) ? "absolute" : "relative";
      root.style.left = toInt(ts.x, 10) + "px";
      root.style.top = toInt(ts.y, 10) + "px";
      root.style.width = toLength(ts.width === undefined ? 480 : ts.width) || "auto";
      root.style.height = toLength(ts.height === undefined ? 480 : ts.height) || "auto";
      root.style.boxSizing = "border-box";
      root.style.display = "flex";
      root.style.flexDirection = "column";
      // "visible" lets the rows make the grid taller (the bars stay below them);
      // any other overflow keeps the grid's height and scrolls or cuts the rows.
      const overflow = cellText(ts.overflow).trim().toLowerCase() || "auto";
      const grows = overflow === "visible";
      root.style.overflow = grows ? "visible" : "hidden";
      if (grows) {
        root.style.minHeight = root.style.height;
        root.style.height = "auto";
      }
      if (hasLook(ts.bgcolor))
        root.style.backgroundColor = ts.bgcolor;

      const pages = this.clampPage();
      // The buttons are drawn anew: the browser tells again which one the mouse is over.
      this.hover = "";
      this.drawn = { body: null, cols: [], first: 0, colHeads: new Map(), filters: new Map(), buttons: [],
                     pageItems: [], line: "" };

      if (isObject(d.toolBar))
        this.addBar(root, this.renderToolbar(d.toolBar, ts));
      if (toFlag(d.useExportBar, false))
        this.addBar(root, this.renderExportBar(ts));
      const area = make("div");
      area.style.flex = grows ? "1 0 auto" : "1 1 auto";
      area.style.minHeight = "0";
      area.style.overflow = overflow;
      // Rows drawn anew are laid out within the area alone, the bars left as they are,
      // when the grid's height is fixed in pixels and so does not follow them.
      if (!grows && root.style.height.endsWith("px"))
        area.style.contain = "strict";
      area.appendChild(this.renderTable());
      root.appendChild(area);
      if (isObject(d.pageTurnBar))
        this.drawn.pageBar = this.addBar(root, this.renderPageBar(d.pageTurnBar, ts, pages));
      if (isObject(d.statusBar))
        this.addBar(root, this.renderStatusBar(d.statusBar, ts));

      this.host.replaceChildren(root);
      this.fitLines();
      if (this.editor)
        this.editor.input.focus();
    }

    // The line height that makes the body's cells of one line of text as high as their
    // row (the definition's row height less the cells' padding and borders): the
    // browser lays out a cell lower than its row once more at the row's height, so
    // that a page turn, which changes the text of every cell, lays each out twice.
    // Worked out for the grid's own look of the body's cells only, and where that
    // line holds the cells' font: any other look keeps the heights it gives. Empty
    // ("") for none.
    lineOf() {
      const d = this.def, cs = obj(d.cellStyle), rs = obj(d.rowStyle), ts = obj(d.tableStyle);
      if ([cs.defaultClass, cs.currClass, ts.tdClass, ts.thClass, rs.defaultClass, rs.markClass].some(hasLook))
        return "";
      const node = this.drawn.body && this.drawn.body.nodeOf(this.drawn.body.rows[0]);
      if (!node || !global.getComputedStyle)
        return "";
      const height = toInt(rs.height, 22);
      let line = null;
      for (const el of [node.head, ...node.cells]) {
        if (!el)
          continue;
        const s = global.getComputedStyle(el);
        const px = name => parseFloat(s.getPropertyValue(name)) || 0;
        // Collapsed borders: a cell holds half of its top and bottom borders.
        const own = height - px("padding-top") - px("padding-bottom")
          - (px("border-top-width") + px("border-bottom-width")) / 2;
        if (s.lineHeight !== "normal" || (line !== null && own !== line) || !(own >= 1.5 * px("font-size")))
          return "";
        line = own;
      }
      return line === null ? "" : line + "px";
    }

    // The body's cells drawn with the line of lineOf.
    fitLines() {
      const d = this.drawn;
      d.line = d.body ? this.lineOf() : "";
      if (!d.line)
        return;
      for (const node of d.body.pool) {
        if (node.head)
          node.head.style.lineHeight = d.line;
        node.cells.forEach((td, i) => this.fitLine(td, d.cols[i]));
      }
    }

    // A cell of Col with the body's line while it shows text alone (no element, the
    // editor's neither) in a column without a user function (Fn: the column's user
    // function when the caller has it at hand).
    fitLine(td, col, fn) {
      const own = fn === undefined ? this.userFunction(col) : fn;
      const line = this.drawn.line && !own && !td.firstElementChild ? this.drawn.line : "";
      if (this.lines.get(td) !== line) {
        this.lines.set(td, line);
        td.style.lineHeight = line;
      }
    }

    // Keeps the page shown within the pages there are; answers their number.
    clampPage() {
      const pages = pageCount(this.shown().length, this.perPage());
      this.page = Math.max(0, Math.min(this.page, pages - 1));
      return pages;
    }

    addBar(root, bar) {
      if (bar) {
        bar.style.flex = "0 0 auto";
        if (root)
          root.appendChild(bar);
      }
      return bar;
    }

    bar(height, bgcolor, candidates, kind) {
      const el = make("div");
      look(el, candidates, "ksg-bar");
      el.classList.add("ksg-" + kind);
      el.style.boxSizing = "border-box";
      el.style.height = height + "px";
      el.style.display = "flex";
      el.style.alignItems = "center";
      el.style.gap = "2px";
      el.style.padding = "0 4px";
      el.style.overflow = "hidden";
      el.style.whiteSpace = "nowrap";
      if (hasLook(bgcolor)) {
        el.dataset.bgcolor = "";
        el.style.setProperty("--ksg-bgcolor", String(bgcolor));
      }
      return el;
    }

    // "on" when the button of Code can act now, else "off"; codes the edition does
    // not know stay off.
    buttonState(code) {
      const c = cellText(code).toLowerCase();
      if (!this.codes.has(c))
        return "off";
      const cur = this.current;
      let can;
      switch (NEEDS[c]) {
        case "always": can = true; break;
        case "cell": can = Boolean(cur); break;
        case "edit": can = Boolean(cur) && !this.isReadOnly(cur.col); break;
        case "multisort": can = Boolean(cur) && toFlag(this.def.useMultiSort, false); break;
        case "rows": can = this.visibleColumns().length > 0 && (Boolean(cur) || this.shown().length === 0); break;
        case "cols": can = Boolean(cur) || this.visibleColumns().length === 0; break;
        case "sorted": can = this.sortKeys.length > 0; break;
        case "found": can = this.search !== ""; break;
        default: can = false;
      }
      return can ? "on" : "off";
    }

    renderToolbar(tb, ts) {
      const height = toInt(tb.height, 29);
      if (height <= 0)
        return null;
      const bar = this.bar(height, tb.bgcolor, [tb.defaultClass, ts.thClass], "toolbar");
      // Buttons that do not fit in one line wrap rather than hide.
      bar.style.height = "auto";
      bar.style.minHeight = height + "px";
      bar.style.flexWrap = "wrap";
      bar.style.gap = "1px";
      for (const b of Array.isArray(tb.buttons) ? tb.buttons : []) {
        const button = obj(b);
        const code = cellText(button.name);
        const el = make("span", "ksg-button");
        el.dataset.code = code;
        el.title = cellText(button.text);
        el.style.display = "inline-flex";
        const entry = { el: el, code: code, button: button };
        this.paintButton(entry);
        this.drawn.buttons.push(entry);
        if (toFlag(button.showMessage, true)) {
          el.addEventListener("mouseenter", () => this.showHover(button.text));
          el.addEventListener("mouseleave", () => this.showHover(""));
        }
        // The editor keeps the focus until the click has ended it.
        el.addEventListener("mousedown", e => e.preventDefault());
        // act() does nothing while the button is off.
        el.addEventListener("click", () => this.act(code));
        bar.appendChild(el);
      }
      return bar;
    }

    // Shows a button of the toolbar in its state: its picture of that state, else its text.
    paintButton(entry) {
      const state = this.buttonState(entry.code);
      if (entry.el.dataset.state === state)
        return;
      entry.el.dataset.state = state;
      const button = entry.button;
      const picture = state === "on" ? (button.img_on || button.img_off) : (button.img_off || button.img_on);
      if (isObject(picture) && cellText(picture.src) !== "") {
        const img = make("img");
        img.src = picture.src;
        img.alt = cellText(button.text);
        img.width = toInt(picture.width, 16);
        img.height = toInt(picture.height, 16);
        entry.el.replaceChildren(img);
      } else {
        entry.el.textContent = cellText(button.text) || entry.code;
      }
    }

    renderExportBar(ts) {
      const bar = this.bar(22, "", [ts.thClass], "exportbar");
      bar.appendChild(make("span", "", "Export:"));
      for (const kind of Object.keys(EXPORTS)) {
        const el = make("span", "ksg-export", kind);
        el.dataset.export = kind;
        el.addEventListener("click", () => this.download(kind));
        bar.appendChild(el);
      }
      return bar;
    }

    columnWidth(col) {
      const own = toLength(col.width);
      return own || toLength(obj(this.def.colStyle).width);
    }

    renderTable() {
      const d = this.def;
      const ts = obj(d.tableStyle), cs = obj(d.colStyle), rs = obj(d.rowStyle);
      const cols = this.visibleColumns();
      const useRCID = toFlag(d.useRCID, true);
      const headHeight = toInt(cs.height, 22) + "px";
      const rowHeadWidth = toInt(rs.width, 40);

      const table = make("table");
      table.style.borderCollapse = "collapse";
      table.style.tableLayout = "fixed";
      const widths = cols.map(c => this.columnWidth(c));
      const allPixels = widths.every(w => w.endsWith("px"));
      table.style.width = allPixels
        ? widths.reduce((sum, w) => sum + parseFloat(w), useRCID ? rowHeadWidth : 0) + "px"
        : "100%";
      const colgroup = make("colgroup");
      if (useRCID) {
        const c = make("col");
        c.style.width = rowHeadWidth + "px";
        colgroup.appendChild(c);
      }
      widths.forEach(w => {
        const c = make("col");
        if (w)
          c.style.width = w;
        colgroup.appendChild(c);
      });
      table.appendChild(colgroup);

      const thead = make("thead");
      if (useRCID) {
        const tr = make("tr");
        tr.style.height = headHeight;
        tr.appendChild(this.headCell([rs.defaultClass, ts.thClass], ""));
        for (const col of cols) {
          const th = make("th", "", col.id);
          this.paintMark(th, cs, this.current && this.current.col === col);
          this.drawn.colHeads.set(col, th);
          tr.appendChild(th);
        }
        thead.appendChild(tr);
      }
      if (toFlag(d.useColTitle, true)) {
        const tr = make("tr");
        tr.style.height = headHeight;
        if (useRCID)
          tr.appendChild(this.headCell([rs.defaultClass, ts.thClass], ""));
        for (const col of cols) {
          const th = this.headCell([col.titleClass, ts.thClass], cellText(col.title) || col.id);
          if (toFlag(col.useAutoFilter, false)) {
            const list = this.filterList(col);
            this.drawn.filters.set(col, list);
            th.appendChild(list.box);
          }
          tr.appendChild(th);
        }
        thead.appendChild(tr);
      }
      table.appendChild(thead);
      table.appendChild(this.renderBody());
      return table;
    }

    // The body of the rows of the page shown. A click or a double-click on a cell acts
    // on the row its node shows when the click arrives.
    renderBody() {
      const d = this.drawn;
      const tbody = make("tbody");
      d.cols = this.visibleColumns();
      d.body = new RowNodes(tbody, () => this.makeRow(), node => this.fillRow(node));
      const cellOf = el => {
        const node = el.tagName === "TD" ? d.body.of(el.parentNode) : null;
        const col = node && d.cols[node.cells.indexOf(el)];
        return col && !(this.editor && el.contains(this.editor.input)) ? { row: node.row, col: col } : null;
      };
      delegate(tbody, "click", cellOf, cell => {
        if (this.setCurrent(cell.row, cell.col))
          this.host.focus({ preventScroll: true });
      });
      delegate(tbody, "dblclick", cellOf, cell => {
        if (this.setCurrent(cell.row, cell.col))
          this.edit();
      });
      this.showRows();
      return tbody;
    }

    // The rows of the page shown in the body's row nodes; a node that keeps its row at
    // another place is drawn again.
    showRows() {
      const d = this.drawn, per = this.perPage();
      d.first = this.page * per;
      for (const node of d.body.show(this.shown().slice(d.first, d.first + per)))
        if (node.pos !== d.first + node.at)
          this.fillRow(node);
    }

    // A row node with its head and cells, yet without a row: fillRow gives it one.
    makeRow() {
      const tr = make("tr");
      tr.style.height = toInt(obj(this.def.rowStyle).height, 22) + "px";
      const node = { el: tr, head: null, cells: [], pos: -1 };
      if (toFlag(this.def.useRCID, true)) {
        tr.appendChild((node.head = make("th")));
        node.head.style.lineHeight = this.drawn.line;
      }
      for (const col of this.drawn.cols) {
        const td = make("td");
        td.dataset.col = String(col.index);
        node.cells.push(td);
        tr.appendChild(td);
      }
      return node;
    }

    // The node's row at its place on the page: its head and its cells.
    fillRow(node) {
      const pos = (node.pos = this.drawn.first + node.at);
      if (node.head) {
        setText(node.head, String(pos + 1));
        this.paintMark(node.head, obj(this.def.rowStyle), Boolean(this.current && this.current.row === node.row));
      }
      for (let i = 0; i < node.cells.length; ++i)
        this.drawCellAt(node, i);
    }

    // The column's user function, or the grid's; null for none.
    userFunction(col) {
      return globalFunction(col.userFunction) || globalFunction(this.def.userFunction);
    }

    // Cell I of the node drawn as a cell drawn anew would be: its look, its value by
    // its column's type, then the user function. A cell of a user function is a new
    // node each time it is drawn, so that nothing the function set or added (styles,
    // classes, children, listeners) outlives the value it was set for; any other cell
    // is the grid's own and is drawn again in place.
    drawCellAt(node, i) {
      const col = this.drawn.cols[i], row = node.row;
      const fn = this.userFunction(col);
      let td = node.cells[i];
      if (fn && this.painted.has(td)) {
        const fresh = make("td");
        fresh.dataset.col = td.dataset.col;
        td.replaceWith(fresh);
        node.cells[i] = td = fresh;
      }
      td.dataset.pos = String(node.pos);
      this.paintCell(td, row, col);
      if (this.editor && this.editor.row === row && this.editor.col === col) {
        td.replaceChildren(this.editor.input);
        this.fitLine(td, col, fn);
        return;
      }
      const value = row[col.index];
      global.KsType.render(td, value, col);
      this.fitLine(td, col, fn);
      if (fn)
        fn(td, value, node.pos, col.index);
    }

    // A cell's look: the cell style, the column's alignment, the formats set on the
    // cell, and the current cell's look on top while it is current. A cell that shows
    // the look it has is left alone; one that showed another cell's formats is drawn
    // from nothing (only the grid's own cells change rows: see drawCellAt).
    paintCell(td, row, col) {
      const d = this.def;
      const ts = obj(d.tableStyle), cell = obj(d.cellStyle);
      const own = (this.looks.has(row) && this.looks.get(row).get(col)) || null;
      const isCurrent = Boolean(this.current && this.current.row === row && this.current.col === col);
      const was = this.painted.get(td);
      if (was && was.own === own && was.current === isCurrent)
        return;
      this.painted.set(td, { own: own, current: isCurrent });
      if (was && was.own !== own) {
        td.className = "";
        td.removeAttribute("style");
        this.lines.delete(td);
        this.fitLine(td, col);
      } else if (!isCurrent) {
        unlook(td, [cell.currClass], "ksg-curr");
      }
      look(td, [cell.defaultClass, ts.tdClass], "ksg-td");
      if (hasLook(col.alignment))
        td.style.textAlign = col.alignment;
      if (own) {
        if (own.bold)
          td.style.fontWeight = "bold";
        if (own.italic)
          td.style.fontStyle = "italic";
        if (own.underline)
          td.style.textDecoration = "underline";
        if (own.align)
          td.style.textAlign = own.align;
      }
      if (isCurrent)
        look(td, [cell.currClass], "ksg-curr");
    }

    // A head of the current row or column (Marked) in the style's markClass, any
    // other in its defaultClass or the table's header look.
    paintMark(th, style, marked) {
      if (this.marks.get(th) === marked)
        return;
      this.marks.set(th, marked);
      const ts = obj(this.def.tableStyle);
      const plain = [style.defaultClass, ts.thClass], mark = [style.markClass];
      unlook(th, marked ? plain : mark, marked ? "" : "ksg-mark");
      look(th, marked ? mark : plain, marked ? "ksg-th ksg-mark" : "ksg-th");
    }

    headCell(candidates, text, defaultClasses) {
      const th = make("th", "", text);
      look(th, candidates, defaultClasses || "ksg-th");
      return th;
    }

    filterList(col) {
      return new FilterList(this.rows, col, this.filters.get(col), value => {
        if (value === undefined)
          this.filters.delete(col);
        else
          this.filters.set(col, value);
        this.reorder();
        this.render();
        // The list drawn anew keeps the keys.
        const list = this.drawn.filters.get(col);
        if (list)
          list.box.focus({ preventScroll: true });
      });
    }

    // The value list of a column's filter after a cell of it changed from Before to After.
    refreshFilter(col, before, after) {
      const list = this.drawn && this.drawn.filters.get(col);
      if (list)
        this.drawn.filters.set(col, list.follow(before, after, () => this.filterList(col)));
    }

    // The page bar: an item a page, kept and brought up to date in place as pages are
    // turned; a click acts on the page its item shows when the click arrives.
    renderPageBar(ptb, ts, pages) {
      const bar = this.bar(toInt(ptb.height, 14) + 8, "", [ts.thClass], "pagebar");
      const items = (this.drawn.pageItems = []);
      delegate(bar, "click", el => items.find(item => item.el === el && item.page >= 0) || null,
               item => this.goToPage(item.page));
      this.paintPageBar(bar, pages);
      return bar;
    }

    // The items of the page bar of Pages pages: the first, the last and those around
    // the page shown, a gap between them, so that the bar stays small however many
    // rows there are.
    paintPageBar(bar, pages) {
      const near = 4;
      const list = [0];  // the pages, -1 for a gap
      const from = Math.max(1, this.page - near), to = Math.min(pages - 2, this.page + near);
      if (from > 1)
        list.push(-1);
      for (let p = from; p <= to; ++p)
        list.push(p);
      if (to < pages - 2)
        list.push(-1);
      if (pages > 1)
        list.push(pages - 1);
      const items = this.drawn.pageItems;
      list.forEach((page, i) => {
        if (!items[i]) {
          items.push({ el: make("span"), page: null, state: null });
          bar.appendChild(items[i].el);
        }
        this.paintPageItem(items[i], page);
      });
      while (items.length > list.length)
        items.pop().el.remove();
    }

    // An item of the page bar showing Page (-1: a gap), drawn again from nothing only
    // when it changes between a gap, a page and the active page.
    paintPageItem(item, page) {
      const ptb = obj(this.def.pageTurnBar);
      const el = item.el;
      const active = page === this.page;
      const state = page < 0 ? "gap" : active ? "active" : "page";
      item.page = page;
      if (item.state !== state) {
        item.state = state;
        el.className = "";
        el.removeAttribute("style");
        if (page < 0) {
          el.className = "ksg-gap";
        } else {
          const itemHeight = toInt(ptb.height, 14);
          look(el, [active ? ptb.activeClass : ptb.defaultClass], active ? "ksg-page ksg-page-active" : "ksg-page");
          el.style.display = "inline-block";
          el.style.boxSizing = "border-box";
          el.style.width = toInt(ptb.width, 65) + "px";
          el.style.height = itemHeight + "px";
          el.style.lineHeight = Math.max(0, itemHeight - 2) + "px";
          el.style.overflow = "hidden";
          const picture = obj(active ? ptb.img_on : ptb.img_off);
          if (cellText(picture.src) !== "") {
            el.style.backgroundImage = "url(\"" + cellText(picture.src).replace(/["\\]/g, "\\$&") + "\")";
            el.style.backgroundSize = "100% 100%";
          }
        }
      }
      setText(el, page < 0 ? "\u2026" : (cellText(ptb.text === undefined ? "Page" : ptb.text) + " " + (page + 1)).trim());
    }

    renderStatusBar(sb, ts) {
      const height = toInt(sb.height, 29);
      if (height <= 0)
        return null;
      const bar = this.bar(height, sb.bgcolor, [sb.defaultClass, ts.thClass], "statusbar");
      bar.appendChild(make("span", "", cellText(sb.fieldText === undefined ? "Field" : sb.fieldText) + ":"));
      const field = this.drawn.field = make("span", "ksg-field");
      bar.appendChild(field);
      bar.appendChild(make("span", "", cellText(sb.valueText === undefined ? "Value" : sb.valueText) + ":"));
      const valueBox = this.drawn.value = make("span", "ksg-field");
      valueBox.style.flex = "0 1 auto";
      valueBox.style.overflow = "hidden";
      bar.appendChild(valueBox);
      const message = this.drawn.message = make("span");
      look(message, [sb.messageClass], "ksg-message");
      message.dataset.part = "message";
      bar.appendChild(message);
      this.showStatus();
      return bar;
    }

    // The status bar's current cell, its shown value and the message.
    showStatus() {
      const d = this.drawn;
      if (!d || !d.field)
        return;
      const cur = this.current;
      setText(d.field, cur ? cur.col.id + (this.currentPosition() + 1) : "");
      setText(d.value, cur ? global.KsType.shownText(cur.row[cur.col.index], cur.col) : "");
      setText(d.message, this.statusText());
    }

    // The status bar and the toolbar buttons' states brought up to date.
    showBars() {
      this.showStatus();
      if (this.drawn)
        this.drawn.buttons.forEach(entry => this.paintButton(entry));
    }

    // The status bar's message: the hovered button's, else the last one shown, else the
    // search and the filters that are on and the amount of rows.
    statusText() {
      if (this.hover !== "")
        return this.hover;
      if (this.message !== "")
        return this.message;
      return rowsStatus(this.shown().length, this.rows.length, this.search, [...this.filters.keys()]);
    }

    // Shows Text as the status bar's message; Refused: it says why a value was not
    // taken, and stays when the current cell moves, as the reason for a value dropped
    // on the way must (see keepMessage).
    showMessage(text, refused) {
      this.message = cellText(text);
      this.refused = Boolean(refused);
      this.showHover(this.hover);
    }

    // The current cell moved: a message about the cell it left goes, one that says
    // why a value was refused stays (a click elsewhere drops the refused value, and
    // the move that click makes must not drop the reason too).
    keepMessage() {
      if (!this.refused)
        this.message = "";
    }

    showHover(text) {
      this.hover = cellText(text);
      if (this.drawn && this.drawn.message)
        setText(this.drawn.message, this.statusText());
    }

    // The rows of the page shown and the page bar brought up to date, the rest kept;
    // the current cell moved from Old.
    drawPage(old) {
      const d = this.drawn;
      if (!d || !d.body)
        return this.render();
      const pages = this.clampPage();
      this.showRows();
      if (d.pageBar)
        this.paintPageBar(d.pageBar, pages);
      this.showCurrent(old);
      this.showBars();
    }

    // The drawn cell of Row and Col; undefined when it is not on the page shown.
    cellElement(row, col) {
      const node = this.drawn && this.drawn.body && this.drawn.body.nodeOf(row);
      return node && node.cells[this.drawn.cols.indexOf(col)];
    }

    // One cell's value and look drawn again (the rest of the page kept).
    drawCell(row, col) {
      const node = this.drawn && this.drawn.body && this.drawn.body.nodeOf(row);
      const i = node ? this.drawn.cols.indexOf(col) : -1;
      if (i < 0)
        return this.render();
      this.drawCellAt(node, i);
    }

    // The current cell moved from Old (a cell or null) on the page shown: the two
    // cells and the heads of their rows and columns change their looks in place.
    showCurrent(old) {
      const d = this.drawn;
      const rs = obj(this.def.rowStyle), cs = obj(this.def.colStyle);
      for (const c of [old, this.current]) {
        if (!c)
          continue;
        const node = d.body && d.body.nodeOf(c.row);
        if (node) {
          const td = node.cells[d.cols.indexOf(c.col)];
          if (td)
            this.paintCell(td, c.row, c.col);
          if (node.head)
            this.paintMark(node.head, rs, Boolean(this.current && this.current.row === c.row));
        }
        const th = d.colHeads.get(c.col);
        if (th)
          this.paintMark(th, cs, Boolean(this.current && this.current.col === c.col));
      }
    }

    // ---------------------------------------------------------------------------------
    // The current cell and the keys

    // The keys, heard once on the host (the cells are heard on their body: renderBody).
    listen() {
      const host = this.host;
      if (host.ksGridListens)
        return;
      host.ksGridListens = true;
      if (!host.hasAttribute("tabindex"))
        host.tabIndex = 0;
      host.style.outline = "none";
      host.addEventListener("keydown", e => this.onKey(e));
    }

    // Makes the cell of Row and Col current, on the page that holds it; false when
    // the open editor's value was refused.
    setCurrent(row, col) {
      if (this.editor && !this.commit())
        return false;
      const old = this.current;
      this.current = { row: row, col: col };
      this.keepMessage();
      const pos = this.currentPosition();
      const page = pos >= 0 ? Math.floor(pos / this.perPage()) : this.page;
      if (page !== this.page || !this.drawn) {
        this.page = page;
        this.drawPage(old);
      } else {
        this.showCurrent(old);
        this.showBars();
      }
      return true;
    }

    // Shows page Page; the current cell moves onto it, to the same place in the page
    // (the page's last row when it has fewer).
    goToPage(page) {
      if (this.editor && !this.commit())
        return;
      const shown = this.shown(), per = this.perPage();
      const old = this.current;
      if (old && shown.length) {
        const pos = this.currentPosition();
        const at = Math.min(shown.length - 1, page * per + (pos >= 0 ? pos % per : 0));
        this.current = { row: shown[at], col: old.col };
      }
      this.page = page;
      this.keepMessage();
      this.drawPage(old);
    }

    // Moves the current cell by Rows shown rows and Cols shown columns, within the grid.
    move(rows, cols) {
      const shown = this.shown(), visible = this.visibleColumns();
      if (!shown.length || !visible.length)
        return;
      if (!this.current) {
        this.setCurrent(shown[0], visible[0]);
        return;
      }
      const pos = Math.max(0, Math.min(shown.length - 1, this.currentPosition() + rows));
      const at = Math.max(0, Math.min(visible.length - 1, visible.indexOf(this.current.col) + cols));
      this.setCurrent(shown[pos], visible[at]);
    }

    // Tab (Forward) and Shift+Tab: the next or previous cell, on to the next or
    // previous row. False on the grid's last cell (first for Shift+Tab), where the
    // focus leaves the grid.
    step(forward) {
      const shown = this.shown(), visible = this.visibleColumns();
      if (!shown.length || !visible.length)
        return false;
      if (!this.current) {
        this.move(0, 0);
        return true;
      }
      const at = visible.indexOf(this.current.col), pos = this.currentPosition();
      const next = forward ? at + 1 : at - 1;
      if (next >= 0 && next < visible.length)
        this.setCurrent(this.current.row, visible[next]);
      else if (forward ? pos + 1 < shown.length : pos > 0)
        this.setCurrent(shown[pos + (forward ? 1 : -1)], visible[forward ? 0 : visible.length - 1]);
      else
        return false;
      return true;
    }

    // Lets Tab (Forward) or Shift+Tab leave the grid: the browser's own move then goes
    // on from the grid's last focusable part (a filter list, a link in a cell), or
    // from the grid itself, past the grid.
    leave(forward) {
      this.host.focus({ preventScroll: true });
      if (!forward)
        return;
      const inner = [...this.host.querySelectorAll("a[href], button, input, select, textarea, [tabindex]")]
        .filter(el => el.tabIndex >= 0 && !el.disabled);
      if (inner.length)
        inner[inner.length - 1].focus({ preventScroll: true });
    }

    // Keys pressed on the grid itself; those of a form control in it (a filter list,
    // the editor) are that control's own.
    onKey(e) {
      if (this.editor || e.target !== this.host || e.altKey || e.ctrlKey || e.metaKey)
        return;
      const per = this.perPage();
      switch (e.key) {
        case "ArrowUp": this.move(-1, 0); break;
        case "ArrowDown": this.move(1, 0); break;
        case "ArrowLeft": this.move(0, -1); break;
        case "ArrowRight": this.move(0, 1); break;
        case "PageUp": this.move(-per, 0); break;
        case "PageDown": this.move(per, 0); break;
        case "Tab":
          if (!this.step(!e.shiftKey)) {
            this.leave(!e.shiftKey);
            return;
          }
          break;
        case "Enter": case "F2": this.edit(); break;
        default:
          if (e.key.length !== 1)
            return;
          this.edit(e.key);
      }
      e.preventDefault();
    }

    // ---------------------------------------------------------------------------------
    // Editing

    // Opens the editor in the current cell, holding Typed (a key typed on the cell) or
    // the text the cell shows. A read-only column says so instead.
    edit(typed) {
      const cur = this.current;
      if (!cur || this.editor)
        return;
      if (this.isReadOnly(cur.col)) {
        this.showMessage("Column " + (cellText(cur.col.title) || cur.col.id) + " is read-only");
        return;
      }
      const input = make("input", "ksg-editor");
      input.type = "text";
      const start = global.KsType.editText(cur.row[cur.col.index], cur.col);
      input.value = typed === undefined ? start : typed;
      input.addEventListener("keydown", e => {
        e.stopPropagation();
        if (e.key === "Enter") {
          e.preventDefault();
          if (this.commit())
            this.host.focus({ preventScroll: true });
        } else if (e.key === "Tab") {
          if (!this.commit()) {
            e.preventDefault();
          } else if (this.step(!e.shiftKey)) {
            e.preventDefault();
            this.host.focus({ preventScroll: true });
          } else {
            this.leave(!e.shiftKey);
          }
        } else if (e.key === "Escape") {
          e.preventDefault();
          this.cancel();
          this.host.focus({ preventScroll: true });
        }
      });
      // Leaving the cell keeps a value its column can hold and drops any other.
      input.addEventListener("blur", () => {
        if (this.editor && this.editor.input === input && !this.commit())
          this.cancel(true);
      });
      this.editor = { row: cur.row, col: cur.col, input: input, start: start };
      const td = this.cellElement(cur.row, cur.col);
      if (td) {
        td.replaceChildren(input);
        this.fitLine(td, cur.col);
      } else
        this.render();
      input.focus({ preventScroll: true });
      input.setSelectionRange(input.value.length, input.value.length);
    }

    // Stores the editor's value when its column's type can hold it (true), else shows
    // why in the status bar and keeps the editor open (false). A text left as the
    // editor showed it keeps the value as it is.
    commit() {
      const ed = this.editor;
      if (!ed)
        return true;
      const changed = ed.input.value !== ed.start;
      const read = changed ? global.KsType.parseValue(ed.input.value, ed.col, ed.row[ed.col.index], this.rows) : {};
      if (read.error !== undefined) {
        this.showMessage(read.error, true);
        return false;
      }
      this.editor = null;
      this.message = "";
      if (changed)
        this.store(ed.row, ed.col, read.value);
      else
        this.drawCell(ed.row, ed.col);
      this.showBars();
      return true;
    }

    // Value into the cell of Row and Col, drawn in place.
    store(row, col, value) {
      const before = row[col.index];
      this.setValue(row, col, value);
      this.drawCell(row, col);
      this.refreshFilter(col, before, row[col.index]);
    }

    // Closes the editor and drops its value; KeepMessage leaves the status bar's
    // message (why the value was refused).
    cancel(keepMessage) {
      const ed = this.editor;
      if (!ed)
        return;
      this.editor = null;
      if (!keepMessage)
        this.message = "";
      this.drawCell(ed.row, ed.col);
      this.showBars();
    }

    // ---------------------------------------------------------------------------------
    // The toolbar's codes

    // Does what the toolbar button of Code does, when it can act now.
    act(code) {
      const c = cellText(code).toLowerCase();
      if (this.buttonState(c) !== "on" || (this.editor && !this.commit()))
        return;
      this.message = "";
      const cur = this.current;
      switch (c) {
        case "addrowto": this.addRow(0); break;
        case "addrowafter": this.addRow(1); break;
        case "delrow": this.deleteRow(); break;
        case "addcolto": this.addColumn(0); break;
        case "addcolafter": this.addColumn(1); break;
        case "delcol": this.deleteColumn(); break;
        case "sortasc": case "sortdesc":
          this.sortKeys = [{ col: cur.col, desc: c === "sortdesc" }];
          this.reorder();
          break;
        case "multisortasc": case "multisortdesc": {
          const key = this.sortKeys.find(k => k.col === cur.col);
          if (key)
            key.desc = c === "multisortdesc";
          else
            this.sortKeys.push({ col: cur.col, desc: c === "multisortdesc" });
          this.reorder();
          break;
        }
        case "resetsort":
          this.sortKeys = [];
          this.reorder();
          break;
        case "copy": this.copy(); break;
        case "paste": this.paste(); return;
        case "formatbold": case "formatitalic": case "formatunderline": {
          const l = this.lookOf(cur.row, cur.col), name = c.slice(6);
          l[name] = !l[name];
          break;
        }
        case "alignleft": case "aligncenter": case "alignright":
          this.lookOf(cur.row, cur.col).align = c.slice(5);
          break;
        case "setsearch": {
          const text = global.prompt("Search for:", this.search);
          if (text === null || text === undefined)
            return;
          this.setSearch(text);
          return;
        }
        case "resetsearch": this.setSearch(""); return;
        case "setamount": {
          const text = global.prompt("Rows per page:", String(this.perPage()));
          if (text === null || text === undefined)
            return;
          this.setAmount(text);
          return;
        }
      }
      this.render();
    }

    // An empty row before (After 0) or after (After 1) the current row; the first row
    // of a grid without rows. It becomes current.
    addRow(after) {
      const row = [];
      const shown = this.shown();
      const cur = this.current;
      if (cur) {
        this.rows.splice(this.rows.indexOf(cur.row) + after, 0, row);
        shown.splice(this.currentPosition() + after, 0, row);
      } else {
        this.rows.push(row);
        shown.push(row);
      }
      this.current = { row: row, col: cur ? cur.col : this.visibleColumns()[0] };
      this.page = Math.floor(this.currentPosition() / this.perPage());
    }

    // Deletes the current row; the row that takes its place becomes current.
    deleteRow() {
      const shown = this.shown();
      const pos = this.currentPosition();
      this.rows.splice(this.rows.indexOf(this.current.row), 1);
      shown.splice(pos, 1);
      const next = shown[Math.min(pos, shown.length - 1)];
      this.current = next ? { row: next, col: this.current.col } : null;
    }

    // A column of the default column definition before (After 0) or after (After 1)
    // the current column, an empty value in every row; it becomes current.
    addColumn(after) {
      const cur = this.current;
      const at = cur ? cur.col.index + after : this.columns.length;
      const col = Object.assign({}, obj(globalValue("DEFAULT_COLDEF", {})));
      col.isVisible = true;
      global.KsType.useRows([col], this.rows);
      this.columns.splice(at, 0, col);
      for (const row of this.rows)
        if (row.length > at)
          row.splice(at, 0, "");
      this.numberColumns();
      const row = cur ? cur.row : this.shown()[0];
      this.current = row ? { row: row, col: col } : null;
    }

    // Deletes the current column and its values; the column that takes its place
    // becomes current.
    deleteColumn() {
      const col = this.current.col;
      const visible = this.visibleColumns();
      const at = visible.indexOf(col);
      this.columns.splice(col.index, 1);
      for (const row of this.rows)
        if (row.length > col.index)
          row.splice(col.index, 1);
      this.numberColumns();
      // The rows shown change only when the column took part in choosing or ordering them.
      if (this.filters.delete(col) || this.sortKeys.some(k => k.col === col) || this.search !== "")
        this.view = null;
      this.sortKeys = this.sortKeys.filter(k => k.col !== col);
      visible.splice(at, 1);
      const next = visible[Math.min(at, visible.length - 1)];
      this.current = next ? { row: this.current.row, col: next } : null;
      const pos = this.currentPosition();
      if (this.current && pos < 0)
        this.current = this.firstCell();
    }

    numberColumns() {
      this.columns.forEach((c, i) => {
        c.index = i;
        c.id = columnId(i);
      });
    }

    setSearch(text) {
      if (this.editor && !this.commit())
        return;
      this.search = cellText(text);
      this.reorder();
      this.message = "";
      this.render();
    }

    // Rows per page as typed: a whole number above 0.
    setAmount(text) {
      const t = cellText(text).trim();
      if (!/^\d+$/.test(t) || toInt(t, 0) <= 0) {
        this.showMessage("\"" + t + "\" is not a number of rows", true);
        return false;
      }
      this.amount = toInt(t, 0);
      const pos = this.currentPosition();
      this.page = pos < 0 ? 0 : Math.floor(pos / this.perPage());
      this.message = "";
      this.render();
      return true;
    }

    // The current cell's value, as its editor shows it, goes to the grid's clipboard
    // and, where the page may write it, the browser's.
    copy() {
      const value = global.KsType.editText(this.current.row[this.current.col.index], this.current.col);
      this.clipboard = value;
      const board = global.navigator && global.navigator.clipboard;
      if (board && board.writeText)
        board.writeText(value).catch(() => {});
    }

    // The browser's clipboard where the page may read it, else the grid's own, into the
    // current cell, when its column's type can hold it. Answers a promise of the end.
    paste() {
      const cur = this.current;
      const board = global.navigator && global.navigator.clipboard;
      const own = () => this.clipboard;
      const reading = board && board.readText
        ? Promise.race([board.readText(), new Promise((resolve, reject) => setTimeout(reject, 1000))])
            .then(text => (typeof text === "string" && text !== "" ? text : own()), own)
        : Promise.resolve(own());
      return reading.then(text => {
        if (text === null || this.current !== cur || this.editor)
          return;
        const read = global.KsType.parseValue(text, cur.col, cur.row[cur.col.index], this.rows);
        if (read.error !== undefined) {
          this.showMessage(read.error, true);
          return;
        }
        this.message = "";
        this.store(cur.row, cur.col, read.value);
        this.showBars();
      });
    }

    // ---------------------------------------------------------------------------------
    // Export

    // The grid's rows as they stand (all of them, in the order shown, the shown
    // columns under their titles) as the text of Kind: "CSV", "XML" or "HTML". While a
    // search or a filter hides rows, all rows go in the order of the sort.
    exportText(kind) {
      const cols = this.visibleColumns();
      const shown = this.shown();
      const rows = shown.length === this.rows.length ? shown
        : sortRows(this.rows, this.sortKeys, (row, col) => row[col.index]);
      const titles = cols.map(c => cellText(c.title) || c.id);
      if (kind === "CSV") {
        const line = values => values.map(csvField).join(",") + "\r\n";
        return line(titles) + rows.map(row => line(cols.map(c => row[c.index]))).join("");
      }
      const e = escapeMarkup;
      if (kind === "XML") {
        const head = cols.map((c, i) => "    <column id=\"" + c.id + "\">" + e(titles[i]) + "</column>\n").join("");
        const body = rows.map(row => "  <row>\n" + cols.map(c => "    <cell column=\"" + c.id + "\">"
          + e(row[c.index]) + "</cell>\n").join("") + "  </row>\n").join("");
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<grid name=\"" + e(this.name) + "\">\n  <columns>\n"
          + head + "  </columns>\n" + body + "</grid>\n";
      }
      const head = "<tr>" + titles.map(t => "<th>" + e(t) + "</th>").join("") + "</tr>\n";
      const body = rows.map(row => "<tr>" + cols.map(c => "<td>" + e(row[c.index]) + "</td>").join("")
        + "</tr>\n").join("");
      return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + e(this.name) + "</title>\n"
        + "</head>\n<body>\n<table border=\"1\">\n<thead>\n" + head + "</thead>\n<tbody>\n" + body
        + "</tbody>\n</table>\n</body>\n</html>\n";
    }

    // Downloads exportText(Kind) as a file named after the grid.
    download(kind) {
      const spec = EXPORTS[kind];
      if (!spec || (this.editor && !this.commit()))
        return;
      const blob = new Blob([spec.bom + this.exportText(kind)], { type: spec.type });
      const url = URL.createObjectURL(blob);
      const a = make("a");
      a.href = url;
      a.download = this.name.replace(/[^\w.-]+/g, "_") + "." + spec.extension;
      a.style.display = "none";
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    }

    // The grid class of one edition: the same view with the edition's toolbar codes.
    static edition(codes) {
      return class CKestrovaGrid extends KsGridView {
        constructor(name, blankRows, blankCols) {
          super(name, blankRows, blankCols, codes);
        }
      };
    }
  }

  global.KsGridView = KsGridView;
})(window);
