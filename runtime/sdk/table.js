/*
 * Kestrova runtime, the table view shared by both editions (kestrovasdk.js after the
 * common helpers). The edition file (kestrovatablestd.js or kestrovatablepro.js)
 * turns the view into CKestrovaTable; kestrovatype.js formats the cells by column type.
 *
 * A page uses it as the designer's page parts do:
 *     var KestrovaTable = new CKestrovaTable("KestrovaTable");   // name
 *     KestrovaTable.loadData(tableDef);                           // kstabledef.js's object
 *     KestrovaTable.doAction();                                   // draws the table
 * The table is drawn into the element whose id is the name, or into a new element of
 * that id at the end of the body. It is drawn once; what a person does afterwards
 * changes only the parts it touches, in place: a click on a row changes classes (the
 * row stays the node it was, so a double-click reaches it), a page turn puts the rows
 * of the page into the row nodes there are, an edit draws its row again. The rows
 * shown, in their order, are worked out once and kept until the sort, the filters,
 * the search or the data change; an edited row alone is put back into its place.
 *
 * A key the definition leaves out means its default: the page and amount panels are
 * shown, the edit row is not; in the PRO edition sorting, the search panel and the
 * reset panel are on too. The standard edition has no sorting, search or reset.
 * Nothing of the definition is evaluated: functions (compareFunction, rowHandler, a
 * button's handler) are named and looked up among the page's global functions.
 */
(function (global) {
  "use strict";

  const { obj, toInt, toFlag, toLength, hasLook, look, make, setText, cellText, globalFunction, addCss, readColumns,
          readRows, FilterList, sortRows, rowOrder, insertOrdered, searchRows, pageCount, setHtml, delegate,
          RowNodes, rowsStatus } = global.KsSdk;

  // The look of every part that the definition leaves without a class. The rules
  // weigh nothing (:where), so any class of the page's own style sheet wins.
  const DEFAULT_CSS = [
    ":where(.kst){font:12px Tahoma,Verdana,Arial,sans-serif;color:#000;display:inline-block}",
    ":where(.kst-table){border-collapse:collapse;background:#fff;border:1px solid #808080}",
    ":where(.kst-th){background:#efefef;border:1px solid #A0A0A0;font-weight:bold;padding:2px 4px;text-align:left}",
    ":where(.kst-td){border:1px solid #D8D8D8;padding:1px 4px}",
    ":where(.kst-dark){background:#F0F4F8}",
    ":where(.kst-light){background:#fff}",
    ":where(.kst-hover){background:#FFF4C8}",
    ":where(.kst-mark){background:#C8D8F0}",
    ":where(.kst-edit){background:#F8F8E8}",
    ":where(.kst-panel){padding:2px 0;display:flex;gap:4px;align-items:center;flex-wrap:wrap}",
    // A control acts on a click and selects no text.
    ":where(.kst-control){cursor:pointer;padding:0 3px;border:1px solid #A0A0A0;background:#efefef;"
      + "user-select:none}",
    ":where(.kst-control[data-state=off]){color:#909090;cursor:default}",
    ":where(.kst-sort){cursor:pointer;padding-left:3px}",
    ":where(.kst-indicator){width:14px;text-align:center;color:#C00000}",
    ":where(.kst-current > td){box-shadow:inset 0 1px #5A7FB8,inset 0 -1px #5A7FB8}",
    ":where(.kst-message){color:#C00000;padding:2px 0}",
    ":where(.kst [aria-invalid=true]){outline:1px solid #C00000}"
  ].join("\n");

  const AMOUNTS = [5, 10, 20, 30, 50, 100];

  // A control that acts (on) or not (off); its attribute is written only when the
  // state changes, as each write makes the browser look at its style again.
  function setState(el, on) {
    const state = on ? "on" : "off";
    if (el && el.dataset.state !== state)
      el.dataset.state = state;
  }

  // A handler name as written by the designer ("callPopup()", "save") as the name of
  // a global function; null when the text is no plain name.
  function handlerName(text) {
    const name = cellText(text).trim().replace(/\(\s*\)\s*;?$/, "");
    return /^[A-Za-z_$][\w$]*$/.test(name) ? name : null;
  }

  class KsTableView {
    constructor(name, pro) {
      this.name = cellText(name) || "table";
      this.pro = Boolean(pro);
      this.def = {};
      this.columns = [];
      this.rows = [];
      this.host = null;
      this.ui = null;          // the drawn parts, kept to be brought up to date in place
      this.valueOf = (r, col) => this.rows[r][col.index];
      this.textOf = (r, col) => this.shownText(r, col);
      this.reset();
    }

    reset() {
      this.page = 0;
      this.sort = [];          // [{ col, desc }], the first the main order
      this.search = "";
      this.filters = {};       // column index -> value
      this.marked = new Set(); // row numbers
      this.changed = new Set();
      this.current = null;     // the row the edit row shows
      this.hover = null;       // the row under the mouse
      this.amount = 0;         // rows per page chosen in the amount panel (0: the definition's)
      this.message = "";       // why the last value typed into the edit row was refused
      this.view = null;        // the rows shown, in order; worked out again when unset
      this.texts = new Map();  // column index -> the text each row's cell shows, as read
      this.held = null;        // while a row is pressed: { moved } (see hold)
    }

    loadData(def) {
      this.def = obj(def);
      this.columns = readColumns(this.def.colDef, 0);
      this.rows = readRows(this.def.data);
      global.KsType.useRows(this.columns, this.rows);
      this.reset();
      this.ui = null;
    }

    doAction() {
      if (!document.body) {
        document.addEventListener("DOMContentLoaded", () => this.doAction(), { once: true });
        return;
      }
      addCss("kst", DEFAULT_CSS);
      this.host = document.getElementById(this.name);
      if (!this.host) {
        this.host = make("div");
        this.host.id = this.name;
        document.body.appendChild(this.host);
      }
      this.render();
    }

    // --- the definition ------------------------------------------------------------

    flag(key, fallback) {
      return toFlag(this.def[key], fallback);
    }
    useSort() { return this.pro && this.flag("useSort", true); }
    useMultiSort() { return this.useSort() && this.flag("useMultiSort", false); }
    useSearch() { return this.pro && this.flag("useSearchPanel", true); }
    useReset() { return this.pro && this.flag("useResetPanel", true); }
    useEdit() { return this.flag("useEdit", false); }

    visibleColumns() {
      return this.columns.filter(c => toFlag(c.isVisible, true));
    }

    perPage() {
      const n = this.amount || toInt(this.def.amountPerPage, 30);
      return n > 0 ? n : 30;
    }

    // The column a key names: its index (a number) or its title.
    columnOf(key) {
      if (typeof key === "number" || /^\s*\d+\s*$/.test(cellText(key)))
        return this.columns[toInt(key, -1)] || null;
      return this.columns.find(c => cellText(c.title) === cellText(key)) || null;
    }

    // --- the rows shown ----------------------------------------------------------------

    // The text row R's cell of Col shows, read once and kept until the cell changes.
    shownText(r, col) {
      let list = this.texts.get(col.index);
      if (!list)
        this.texts.set(col.index, (list = new Array(this.rows.length)));
      let t = list[r];
      if (t === undefined)
        t = list[r] = global.KsType.shownText(this.rows[r][col.index], col);
      return t;
    }

    sortKeys() {
      return this.sort.map(s => ({ col: this.columns[s.col], desc: s.desc }));
    }

    passesFilters(r) {
      const row = this.rows[r];
      return Object.keys(this.filters).every(k => cellText(row[k]) === this.filters[k]);
    }

    // Whether row R passes the filters and the search, which matches the text the
    // cells show.
    passes(r) {
      return this.passesFilters(r) && searchRows([r], this.search, this.visibleColumns(), this.textOf).length > 0;
    }

    // Row numbers (indexes into this.rows) that pass the filters and the search, in
    // the order of the sort; worked out once and kept until the sort, the filters,
    // the search or the data change.
    shownRows() {
      if (!this.view) {
        const filtered = [];
        for (let r = 0; r < this.rows.length; ++r)
          if (this.passesFilters(r))
            filtered.push(r);
        const found = searchRows(filtered, this.search, this.visibleColumns(), this.textOf);
        this.view = sortRows(found, this.sortKeys(), this.valueOf);
      }
      return this.view;
    }

    // Row R changed: it leaves the rows shown and comes back at its place in their
    // order when it still passes the filters and the search.
    placeRow(r) {
      if (!this.view)
        return;
      const at = this.view.indexOf(r);
      if (at >= 0)
        this.view.splice(at, 1);
      if (this.passes(r)) {
        const order = rowOrder(this.sortKeys(), this.valueOf);
        insertOrdered(this.view, r, (a, b) => order(a, b) || a - b);
      }
    }

    // --- what the user does ----------------------------------------------------------

    // The rows shown changed: back to the first page.
    reorder() {
      this.view = null;
      this.page = 0;
      this.update();
    }

    sortBy(colIndex) {
      const at = this.sort.findIndex(s => s.col === colIndex);
      if (at >= 0 && (this.useMultiSort() || this.sort.length === 1))
        this.sort[at].desc = !this.sort[at].desc;
      else if (this.useMultiSort())
        this.sort.push({ col: colIndex, desc: false });
      else
        this.sort = [{ col: colIndex, desc: false }];
      this.reorder();
    }

    setSearch(text) {
      this.search = cellText(text);
      if (this.ui && this.ui.searchBox)
        this.ui.searchBox.value = this.search;
      this.reorder();
    }

    setFilter(colIndex, value) {
      if (value === undefined)
        delete this.filters[colIndex];
      else
        this.filters[colIndex] = value;
      this.reorder();
    }

    goToPage(page) {
      this.page = page;
      this.update();
    }

    // A click on row R marks it, or takes its mark away, and makes it the row the edit
    // row shows (a value refused there is dropped; why stays in sight). The row stays
    // the same node: the second click of a double-click finds it.
    clickRow(r) {
      if (this.marked.has(r))
        this.marked.delete(r);
      else
        this.marked.add(r);
      const before = this.current;
      this.current = r;
      if (before !== null && before !== r)
        this.paintRow(before);
      this.paintRow(r);
      this.fillEditRow();
      this.paintResets();
    }

    resetMarks() {
      this.marked.clear();
      if (this.ui)
        (this.ui.rows.rows || []).forEach(r => this.paintRow(r));
      this.paintResets();
    }

    // The values of the key column (keyCol: index or title) of the marked rows, in
    // table order; without a key column the row numbers.
    getKeyArray(keyCol) {
      const col = this.columnOf(keyCol === undefined ? this.def.keyCol : keyCol);
      const rows = [...this.marked].sort((a, b) => a - b);
      return rows.map(r => (col ? this.rows[r][col.index] : r));
    }

    // Calls the global function rowHandler names with the keys of the marked rows.
    callRawHandler() {
      const fn = globalFunction(handlerName(this.def.rowHandler));
      return fn ? fn(this.getKeyArray(this.def.keyCol)) : undefined;
    }

    // A value the user gave Col of the current row in the edit row: stored when the
    // column's type can hold it, else refused with the reason shown and nothing
    // changed. An unchanged value is always taken. Answers whether it was taken.
    enter(col, typed) {
      const r = this.current;
      if (r === null || !this.rows[r])
        return false;
      const stored = this.rows[r][col.index];
      if (typed === cellText(stored) || typed === global.KsType.editText(stored, col)) {
        this.showMessage("");
        return true;
      }
      const read = global.KsType.parseValue(typed, col, stored, this.rows);
      if (read.error !== undefined) {
        this.showMessage(read.error);
        return false;
      }
      this.showMessage("");
      this.editCell(r, col.index, read.value);
      return true;
    }

    // Stores Value in row R's column; the row is drawn again, moves to its place in
    // the order shown, or leaves it when it no longer passes the filters or the search.
    editCell(r, colIndex, value) {
      if (r === null || r === undefined || !this.rows[r] || cellText(this.rows[r][colIndex]) === cellText(value))
        return;
      const before = this.rows[r][colIndex];
      this.rows[r][colIndex] = value;
      this.changed.add(r);
      const texts = this.texts.get(colIndex);
      if (texts)
        texts[r] = undefined;
      this.placeRow(r);
      if (!this.ui)
        return;
      const list = this.ui.filters.get(colIndex);
      if (list)
        this.ui.filters.set(colIndex, list.follow(before, value, () => this.filterList(this.columns[colIndex])));
      const node = this.ui.rows.nodeOf(r);
      if (node)
        this.fillRow(node);
      if (r === this.current)
        this.fillEditRow();
      this.update();
    }

    showMessage(text) {
      this.message = cellText(text);
      this.paintMessage();
    }

    // The message line: why the last value typed was refused; else, while a filter is
    // on, that it is, with a search that is on too and the rows they leave (a filter
    // may leave none once the rows holding its value were edited).
    paintMessage() {
      const el = this.ui && this.ui.message;
      if (!el)
        return;
      const filtered = Object.keys(this.filters).map(k => this.columns[k]);
      const text = this.message
        || (filtered.length ? rowsStatus(this.shownRows().length, this.rows.length, this.search, filtered) : "");
      if (el.textContent !== text)
        el.textContent = text;
      el.style.display = text === "" ? "none" : "";
    }

    // --- drawing -----------------------------------------------------------------------

    // Draws the whole table once; later changes bring the parts that change up to
    // date in place (update, paintRow, fillEditRow).
    render() {
      const ts = obj(this.def.tableStyle);
      const root = make("div");
      look(root, [ts.tableClass], "kst");
      root.classList.add("kst");
      this.ui = {
        rows: null, cols: this.visibleColumns(), tbody: null,
        steps: [], pageText: null, resets: {}, sortMarks: [], filters: new Map(), inputs: [], searchBox: null,
        message: null
      };

      const top = make("div", "kst-panel kst-panels");
      if (this.useSearch())
        top.appendChild(this.searchPanel());
      if (this.useReset())
        top.appendChild(this.resetPanel());
      if (this.flag("useAmountPanel", true))
        top.appendChild(this.amountPanel());
      if (top.childNodes.length)
        root.appendChild(top);
      root.appendChild(this.renderTable());
      const message = make("div", "kst-message");
      message.dataset.part = "message";
      message.setAttribute("role", "status");
      root.appendChild((this.ui.message = message));
      if (this.flag("usePagePanel", true))
        root.appendChild(this.pagePanel());
      this.host.replaceChildren(root);
      this.showMessage(this.message);
      this.fillEditRow();
      this.update();
    }

    // Brings the drawn table up to the state: the rows of the page (drawn again only
    // when they are other rows or in another order), the page panel, the sort signs
    // and the reset controls. While a row is pressed this waits for the click (hold).
    update() {
      if (!this.ui)
        return;
      if (this.held) {
        this.held.moved = true;
        return;
      }
      const rows = this.shownRows();
      const per = this.perPage();
      const pages = pageCount(rows.length, per);
      this.page = Math.max(0, Math.min(this.page, pages - 1));
      const pageRows = rows.slice(this.page * per, (this.page + 1) * per);
      if (!this.ui.rows.shows(pageRows))
        this.drawBody(pageRows);
      for (const step of this.ui.steps) {
        step.target = step.page(pages);
        setState(step.el, step.target !== this.page && step.target >= 0 && step.target < pages);
      }
      // The text changes in place: its node and its layout object stay.
      if (this.ui.pageText)
        setText(this.ui.pageText, "Page " + (this.page + 1) + " of " + pages);
      for (const mark of this.ui.sortMarks)
        this.paintSortMark(mark.el, mark.col);
      this.paintResets();
      this.paintMessage();
    }

    // The rows of the page in the body's row nodes (RowNodes: a page turn puts the rows
    // into the nodes there are). The mouse stays over the node it was over, so the
    // hover goes to the row it now shows.
    drawBody(pageRows) {
      const rows = this.ui.rows;
      const hovered = rows.nodeOf(this.hover) || null;
      rows.show(pageRows);
      if (hovered)
        this.hover = hovered.row;
      else if (!rows.nodeOf(this.hover))
        this.hover = null;
      pageRows.forEach(r => this.paintRow(r));
    }

    // A row node with its cells, yet without a row: drawBody gives it one.
    makeRow() {
      const tr = make("tr");
      if (this.useEdit())
        tr.appendChild(make("td", "kst-td kst-indicator"));
      const ts = obj(this.def.tableStyle);
      const padding = ts.cellpadding === undefined ? null : toInt(ts.cellpadding, 0) + "px";
      for (const col of this.ui.cols) {
        const td = make("td", "kst-td");
        if (padding)
          td.style.padding = padding;
        if (hasLook(col.alignment))
          td.style.textAlign = col.alignment;
        tr.appendChild(td);
      }
      // What was last put into it.
      return { el: tr, cells: [...tr.cells], look: null, edited: null };
    }

    // Row events come to the body, which hands them to the row of the node they reach.
    listenRows(tbody) {
      const rowOf = el => this.ui.rows.of(el);
      delegate(tbody, "mouseenter", rowOf, node => {
        const before = this.hover;
        this.hover = node.row;
        if (before !== null && before !== node.row)
          this.paintRow(before);
        this.paintRow(node.row);
      });
      delegate(tbody, "mouseleave", rowOf, node => {
        if (this.hover === node.row)
          this.hover = null;
        this.paintRow(node.row);
      });
      delegate(tbody, "click", rowOf, node => this.clickRow(node.row));
      delegate(tbody, "mousedown", rowOf, (node, e) => {
        if (e.button === 0)
          this.hold();
      });
    }

    // A press on a row keeps the rows where they stand until its click has been
    // handled. The press takes the focus from the edit row, which stores the value
    // typed there; were the rows that edit moves or filters out placed at once, they
    // would shift under the pointer and the click would reach another row, or none.
    // They are placed once the button is up and its click has acted on the row pressed.
    hold() {
      if (this.held)
        return;
      const held = (this.held = { moved: false });
      // The button comes up, the pointer is taken away, or the window loses the focus
      // (heard without capture: the blur of the edit row's input is no end).
      const ends = [["mouseup", true], ["pointercancel", true], ["blur", false]];
      const release = () => {
        for (const [type, capture] of ends)
          global.removeEventListener(type, release, capture);
        // The click comes in the same turn as the button's release, before this.
        setTimeout(() => {
          if (this.held !== held)
            return;
          this.held = null;
          if (held.moved)
            this.update();
        });
      };
      for (const [type, capture] of ends)
        global.addEventListener(type, release, capture);
    }

    // The values of the node's row and its edit indicator in its cells.
    fillRow(node) {
      const d = this.def;
      const r = node.row;
      node.el.dataset.row = String(r);
      let i = 0;
      if (this.useEdit()) {
        const edited = this.changed.has(r);
        if (node.edited !== edited)
          setHtml(node.cells[0], edited ? cellText(d.editIndicator === undefined ? "*" : d.editIndicator) : "");
        node.edited = edited;
        i = 1;
      }
      const row = this.rows[r];
      for (const col of this.ui.cols)
        global.KsType.render(node.cells[i++], row[col.index], col);
    }

    // Row R's look from its state: dark or light by its place on the page, then
    // marked, then hovered; the current row of the edit row is marked out too. A node
    // whose state is the one it shows is left alone.
    paintRow(r) {
      const node = this.ui && this.ui.rows.nodeOf(r);
      if (!node)
        return;
      const tr = node.el;
      const even = node.at % 2 === 0;
      const marked = this.marked.has(r), hovered = this.hover === r, current = this.current === r && this.useEdit();
      const state = (even ? 1 : 0) | (marked ? 2 : 0) | (hovered ? 4 : 0) | (current ? 8 : 0);
      if (node.look === state)
        return;
      node.look = state;
      const rs = obj(this.def.rowStyle);
      tr.className = "";
      tr.removeAttribute("style");
      look(tr, [even ? rs.darkClass : rs.lightClass], even ? "kst-dark" : "kst-light");
      if (marked) {
        look(tr, [rs.markClass], "kst-mark");
        tr.dataset.marked = "true";
      } else {
        delete tr.dataset.marked;
      }
      if (hovered)
        look(tr, [rs.hoverClass], "kst-hover");
      if (current)
        tr.classList.add("kst-current");
    }

    paintResets() {
      const resets = this.ui ? this.ui.resets : {};
      setState(resets.sort, this.sort.length > 0);
      setState(resets.mark, this.marked.size > 0);
      setState(resets.search, this.search !== "");
    }

    // An icon of the definition ({src, width, height, alt}); null when it has no src.
    icon(def) {
      const d = obj(def);
      if (cellText(d.src) === "")
        return null;
      const img = make("img");
      img.src = d.src;
      img.alt = cellText(d.alt);
      if (toInt(d.width, 0) > 0)
        img.width = toInt(d.width, 0);
      if (toInt(d.height, 0) > 0)
        img.height = toInt(d.height, 0);
      return img;
    }

    // A control: its icon, else its text, else the fallback text; its text is the hint.
    // It acts while its state is on.
    control(def, fallback, part, action) {
      const d = obj(def);
      const el = make("span", "kst-control");
      el.dataset.part = part;
      el.dataset.state = "on";
      const img = this.icon(d.img);
      if (img)
        el.appendChild(img);
      else
        el.textContent = cellText(d.text) || fallback;
      el.title = cellText(d.text) || fallback;
      el.addEventListener("click", () => {
        if (el.dataset.state === "on")
          action();
      });
      return el;
    }

    searchPanel() {
      const panel = make("span", "kst-panel");
      panel.dataset.part = "search";
      const box = make("input");
      box.type = "text";
      box.value = this.search;
      box.dataset.part = "searchText";
      box.addEventListener("keydown", e => {
        if (e.key === "Enter")
          this.setSearch(box.value);
      });
      this.ui.searchBox = box;
      panel.appendChild(box);
      panel.appendChild(this.control(this.def.searchControl, "Search", "searchControl",
                                     () => this.setSearch(box.value)));
      return panel;
    }

    resetPanel() {
      const panel = make("span", "kst-panel");
      panel.dataset.part = "reset";
      const resets = this.ui.resets;
      resets.sort = this.control(this.def.resetSortControl, "Reset sort", "resetSortControl", () => {
        this.sort = [];
        this.reorder();
      });
      resets.mark = this.control(this.def.resetMarkControl, "Reset marks", "resetMarkControl",
                                 () => this.resetMarks());
      resets.search = this.control(this.def.resetSearchControl, "Reset search", "resetSearchControl",
                                   () => this.setSearch(""));
      panel.append(resets.sort, resets.mark, resets.search);
      return panel;
    }

    amountPanel() {
      const panel = make("span", "kst-panel");
      panel.dataset.part = "amount";
      const box = make("select");
      box.dataset.part = "amountSelect";
      const amounts = [...new Set([...AMOUNTS, this.perPage()])].sort((a, b) => a - b);
      for (const n of amounts) {
        const option = make("option", "", String(n));
        option.value = String(n);
        box.appendChild(option);
      }
      box.value = String(this.perPage());
      box.addEventListener("change", () => {
        this.amount = toInt(box.value, 0);
        this.page = 0;
        this.update();
      });
      panel.appendChild(this.control(this.def.amountControl, "Rows per page", "amountControl", () => box.focus()));
      panel.appendChild(box);
      return panel;
    }

    pagePanel() {
      const panel = make("div", "kst-panel");
      panel.dataset.part = "pages";
      const d = this.def;
      const step = (img, glyph, part, page) => {
        const s = { page: page, target: 0 };
        s.el = this.control({ img: this.pro ? img : undefined }, glyph, part, () => this.goToPage(s.target));
        this.ui.steps.push(s);
        return s.el;
      };
      panel.appendChild(step(d.imgFirstPage, "\u00ab", "firstPage", () => 0));
      panel.appendChild(step(d.imgPrevPage, "\u2039", "prevPage", () => this.page - 1));
      const text = make("span");
      text.dataset.part = "pageText";
      panel.appendChild((this.ui.pageText = text));
      panel.appendChild(step(d.imgNextPage, "\u203a", "nextPage", () => this.page + 1));
      panel.appendChild(step(d.imgLastPage, "\u00bb", "lastPage", pages => pages - 1));
      return panel;
    }

    renderTable() {
      const ts = obj(this.def.tableStyle);
      const cols = this.ui.cols;
      const edit = this.useEdit();
      const table = make("table", "kst-table");
      if (ts.border !== undefined)
        table.border = String(toInt(ts.border, 0));
      if (ts.cellspacing !== undefined) {
        table.cellSpacing = String(toInt(ts.cellspacing, 0));
        table.style.borderCollapse = "separate";
        table.style.borderSpacing = toInt(ts.cellspacing, 0) + "px";
      }

      const colgroup = make("colgroup");
      if (edit)
        colgroup.appendChild(make("col"));
      for (const col of cols) {
        const c = make("col");
        const w = toLength(col.width);
        if (w)
          c.style.width = w;
        colgroup.appendChild(c);
      }
      table.appendChild(colgroup);

      const thead = make("thead");
      const titles = make("tr");
      if (edit)
        titles.appendChild(this.headCell(ts, ""));
      for (const col of cols)
        titles.appendChild(this.titleCell(col, ts));
      thead.appendChild(titles);
      if (edit)
        thead.appendChild(this.editRow(cols, ts));
      table.appendChild(thead);
      table.appendChild((this.ui.tbody = make("tbody")));
      this.ui.rows = new RowNodes(this.ui.tbody, () => this.makeRow(), node => this.fillRow(node));
      this.listenRows(this.ui.tbody);
      return table;
    }

    headCell(ts, text) {
      const th = make("th", "", text);
      look(th, [ts.thClass], "kst-th");
      return th;
    }

    titleCell(col, ts) {
      const th = this.headCell(ts, "");
      if (hasLook(col.titleClass)) {
        th.className = "";
        look(th, [col.titleClass], "kst-th");
      }
      const title = make("span", "", cellText(col.title) || col.id);
      th.appendChild(title);
      if (cellText(col.tooltip) !== "")
        th.title = col.tooltip;
      if (hasLook(col.alignment))
        th.style.textAlign = col.alignment;
      if (this.useSort() && toFlag(col.useSort, true)) {
        const mark = make("span", "kst-sort");
        this.ui.sortMarks.push({ el: mark, col: col });
        th.appendChild(mark);
        th.style.cursor = "pointer";
        th.addEventListener("click", e => {
          if (e.target.tagName !== "SELECT")
            this.sortBy(col.index);
        });
      }
      if (toFlag(col.useAutoFilter, false)) {
        const list = this.filterList(col);
        this.ui.filters.set(col.index, list);
        th.appendChild(list.box);
      }
      return th;
    }

    // The sign of a sortable title: the definition's icon of the column's state, else
    // a glyph; drawn again only when the state changes.
    paintSortMark(mark, col) {
      const d = this.def;
      const at = this.sort.findIndex(s => s.col === col.index);
      const desc = at >= 0 && this.sort[at].desc;
      let img, glyph, state;
      if (at < 0) {
        [img, glyph, state] = [d.imgSortAsc, "\u2195", "none"];
      } else if (at === 0) {
        [img, glyph, state] = desc ? [d.imgSortDescActive, "\u25bc", "desc"] : [d.imgSortAscActive, "\u25b2", "asc"];
      } else {
        [img, glyph, state] = desc ? [d.imgMultiSortDescActive, "\u25bc" + (at + 1), "desc"]
                                   : [d.imgMultiSortAscActive, "\u25b2" + (at + 1), "asc"];
      }
      if (mark.dataset.sort === state && mark.dataset.glyph === glyph)
        return;
      mark.dataset.sort = state;
      mark.dataset.glyph = glyph;
      const icon = this.icon(img);
      if (icon)
        mark.replaceChildren(icon);
      else
        mark.textContent = glyph;
    }

    // The filter of Col, kept up to date as its cells are edited.
    filterList(col) {
      const list = new FilterList(this.rows, col, this.filters[col.index], value => this.setFilter(col.index, value));
      list.box.dataset.part = "filter";
      list.box.addEventListener("click", e => e.stopPropagation());
      return list;
    }

    // The row with the columns' inputs; fillEditRow shows the current row's values in it.
    editRow(cols, ts) {
      const d = this.def;
      const tr = make("tr");
      look(tr, [d.editClass], "kst-edit");
      tr.dataset.part = "editRow";
      tr.appendChild(this.headCell(ts, cellText(d.editTitle === undefined ? "edit" : d.editTitle)));
      for (const col of cols) {
        const td = make("td", "kst-td");
        const input = this.input(col);
        if (input) {
          this.ui.inputs.push(input);
          td.appendChild(input.el);
        }
        tr.appendChild(td);
      }
      return tr;
    }

    // The values of the current row in the edit row's inputs, enabled while there is one.
    fillEditRow() {
      if (!this.ui)
        return;
      const r = this.current !== null && this.rows[this.current] ? this.current : null;
      for (const input of this.ui.inputs)
        input.fill(r === null ? "" : this.rows[r][input.col.index], r !== null);
    }

    // The input of Col in the edit row, { col, el, fill(value, enabled) }, or null.
    input(col) {
      const kind = cellText(col.input).trim().toLowerCase();
      const values = Array.isArray(col.value) ? col.value.map(cellText) : [];
      // A value the column refuses puts the input back to the stored one.
      const give = (input, value) => {
        if (!this.enter(col, value) && this.current !== null)
          input.fill(this.rows[this.current][col.index], true);
      };
      let el = null;
      const input = { col: col, el: null, fill: null };
      switch (kind) {
        case "text":
          el = make("input");
          el.type = "text";
          input.fill = (value, enabled) => {
            el.value = global.KsType.editText(value, col);
            el.disabled = !enabled;
            el.removeAttribute("aria-invalid");
          };
          // A refused text stays to be mended; Escape brings the stored value back.
          el.addEventListener("change", () => {
            if (this.enter(col, el.value))
              el.removeAttribute("aria-invalid");
            else if (this.current !== null)
              el.setAttribute("aria-invalid", "true");
          });
          el.addEventListener("keydown", e => {
            if (e.key === "Escape" && this.current !== null) {
              input.fill(this.rows[this.current][col.index], true);
              this.showMessage("");
            }
          });
          break;
        case "select":
          el = make("select");
          if (col.nullValue !== undefined)
            el.appendChild(make("option", "", cellText(col.nullValue)));
          for (const v of values) {
            const option = make("option", "", v);
            option.value = v;
            el.appendChild(option);
          }
          input.fill = (value, enabled) => {
            el.value = cellText(value);
            el.disabled = !enabled;
          };
          el.addEventListener("change", () => give(input, el.value));
          break;
        case "checkbox":
          el = make("input");
          el.type = "checkbox";
          input.fill = (value, enabled) => {
            el.checked = cellText(value) === cellText(values[0]);
            el.disabled = !enabled;
          };
          el.addEventListener("change", () => give(input, el.checked ? cellText(values[0]) : cellText(values[1])));
          break;
        case "radio": {
          el = make("span");
          const group = this.name + "-" + col.index;
          const radios = values.map(v => {
            const label = make("label");
            const radio = make("input");
            radio.type = "radio";
            radio.name = group;
            radio.value = v;
            radio.addEventListener("change", () => give(input, v));
            label.appendChild(radio);
            label.appendChild(document.createTextNode(v));
            el.appendChild(label);
            return radio;
          });
          input.fill = (value, enabled) => {
            for (const radio of radios) {
              radio.checked = radio.value === cellText(value);
              radio.disabled = !enabled;
            }
          };
          input.el = el;
          return input;
        }
        case "button": {
          el = make("button", "", cellText(values[0]) || "...");
          el.type = "button";
          const name = handlerName(values[1]);
          el.addEventListener("click", () => {
            const fn = globalFunction(name);
            if (fn)
              fn(this, this.current);
          });
          input.fill = (value, enabled) => {
            el.disabled = !enabled;
          };
          input.el = el;
          return input;
        }
        default:
          return null;
      }
      el.dataset.part = "input";
      input.el = el;
      return input;
    }

    // The table class of one edition.
    static edition(pro) {
      return class CKestrovaTable extends KsTableView {
        constructor(name) {
          super(name, pro);
        }
      };
    }
  }

  global.KsTableView = KsTableView;
})(window);
