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
 * that id at the end of the body.
 *
 * A key the definition leaves out means its default: the page and amount panels are
 * shown, the edit row is not; in the PRO edition sorting, the search panel and the
 * reset panel are on too. The standard edition has no sorting, search or reset.
 * Nothing of the definition is evaluated: functions (compareFunction, rowHandler, a
 * button's handler) are named and looked up among the page's global functions.
 */
(function (global) {
  "use strict";

  const { obj, toInt, toFlag, toLength, hasLook, look, make, cellText, globalFunction, addCss, readColumns, readRows,
          filterBox, sortRows, searchRows, pageCount } = global.KsSdk;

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
    ":where(.kst-control){cursor:pointer;padding:0 3px;border:1px solid #A0A0A0;background:#efefef}",
    ":where(.kst-control[data-state=off]){color:#909090;cursor:default}",
    ":where(.kst-sort){cursor:pointer;padding-left:3px}",
    ":where(.kst-indicator){width:14px;text-align:center;color:#C00000}"
  ].join("\n");

  const AMOUNTS = [5, 10, 20, 30, 50, 100];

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
      this.amount = 0;         // rows per page chosen in the amount panel (0: the definition's)
    }

    loadData(def) {
      this.def = obj(def);
      this.columns = readColumns(this.def.colDef, 0);
      this.rows = readRows(this.def.data);
      this.reset();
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

    // --- what the user does ----------------------------------------------------------

    // Row numbers (indexes into this.rows) that pass the filters and the search, in
    // the order of the sort.
    shownRows() {
      const keys = Object.keys(this.filters);
      const valueOf = (r, col) => this.rows[r][col.index];
      const filtered = [];
      this.rows.forEach((row, r) => {
        if (keys.every(k => cellText(row[k]) === this.filters[k]))
          filtered.push(r);
      });
      const found = searchRows(filtered, this.search, this.visibleColumns(), valueOf);
      return sortRows(found, this.sort.map(s => ({ col: this.columns[s.col], desc: s.desc })), valueOf);
    }

    sortBy(colIndex) {
      const at = this.sort.findIndex(s => s.col === colIndex);
      if (at >= 0 && (this.useMultiSort() || this.sort.length === 1))
        this.sort[at].desc = !this.sort[at].desc;
      else if (this.useMultiSort())
        this.sort.push({ col: colIndex, desc: false });
      else
        this.sort = [{ col: colIndex, desc: false }];
      this.page = 0;
      this.render();
    }

    setSearch(text) {
      this.search = cellText(text);
      this.page = 0;
      this.render();
    }

    goToPage(page) {
      this.page = page;
      this.render();
    }

    clickRow(r) {
      if (this.marked.has(r))
        this.marked.delete(r);
      else
        this.marked.add(r);
      this.current = r;
      this.render();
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

    editCell(r, colIndex, value) {
      if (r === null || r === undefined || cellText(this.rows[r][colIndex]) === cellText(value))
        return;
      this.rows[r][colIndex] = value;
      this.changed.add(r);
      this.render();
    }

    // --- drawing -----------------------------------------------------------------------

    render() {
      const ts = obj(this.def.tableStyle);
      const root = make("div");
      look(root, [ts.tableClass], "kst");
      root.classList.add("kst");
      const rows = this.shownRows();
      const pages = pageCount(rows.length, this.perPage());
      this.page = Math.max(0, Math.min(this.page, pages - 1));

      const top = make("div", "kst-panel kst-panels");
      if (this.useSearch())
        top.appendChild(this.searchPanel());
      if (this.useReset())
        top.appendChild(this.resetPanel());
      if (this.flag("useAmountPanel", true))
        top.appendChild(this.amountPanel());
      if (top.childNodes.length)
        root.appendChild(top);
      root.appendChild(this.renderTable(rows));
      if (this.flag("usePagePanel", true))
        root.appendChild(this.pagePanel(pages));
      this.host.replaceChildren(root);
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
    control(def, fallback, part, action, enabled) {
      const d = obj(def);
      const el = make("span", "kst-control");
      el.dataset.part = part;
      el.dataset.state = enabled ? "on" : "off";
      const img = this.icon(d.img);
      if (img)
        el.appendChild(img);
      else
        el.textContent = cellText(d.text) || fallback;
      el.title = cellText(d.text) || fallback;
      if (enabled)
        el.addEventListener("click", action);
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
      panel.appendChild(box);
      panel.appendChild(this.control(this.def.searchControl, "Search", "searchControl",
                                     () => this.setSearch(box.value), true));
      return panel;
    }

    resetPanel() {
      const panel = make("span", "kst-panel");
      panel.dataset.part = "reset";
      panel.appendChild(this.control(this.def.resetSortControl, "Reset sort", "resetSortControl", () => {
        this.sort = [];
        this.render();
      }, this.sort.length > 0));
      panel.appendChild(this.control(this.def.resetMarkControl, "Reset marks", "resetMarkControl", () => {
        this.marked.clear();
        this.render();
      }, this.marked.size > 0));
      panel.appendChild(this.control(this.def.resetSearchControl, "Reset search", "resetSearchControl",
                                     () => this.setSearch(""), this.search !== ""));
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
        this.render();
      });
      panel.appendChild(this.control(this.def.amountControl, "Rows per page", "amountControl", () => box.focus(), true));
      panel.appendChild(box);
      return panel;
    }

    pagePanel(pages) {
      const panel = make("div", "kst-panel");
      panel.dataset.part = "pages";
      const d = this.def;
      const step = (img, glyph, part, page) => {
        const enabled = page !== this.page && page >= 0 && page < pages;
        return this.control({ img: this.pro ? img : undefined }, glyph, part, () => this.goToPage(page), enabled);
      };
      panel.appendChild(step(d.imgFirstPage, "\u00ab", "firstPage", 0));
      panel.appendChild(step(d.imgPrevPage, "\u2039", "prevPage", this.page - 1));
      const text = make("span", "", "Page " + (this.page + 1) + " of " + pages);
      text.dataset.part = "pageText";
      panel.appendChild(text);
      panel.appendChild(step(d.imgNextPage, "\u203a", "nextPage", this.page + 1));
      panel.appendChild(step(d.imgLastPage, "\u00bb", "lastPage", pages - 1));
      return panel;
    }

    renderTable(rows) {
      const d = this.def;
      const ts = obj(d.tableStyle);
      const cols = this.visibleColumns();
      const edit = this.useEdit();
      const table = make("table", "kst-table");
      if (ts.border !== undefined)
        table.border = String(toInt(ts.border, 0));
      if (ts.cellspacing !== undefined) {
        table.cellSpacing = String(toInt(ts.cellspacing, 0));
        table.style.borderCollapse = "separate";
        table.style.borderSpacing = toInt(ts.cellspacing, 0) + "px";
      }
      const padding = ts.cellpadding === undefined ? null : toInt(ts.cellpadding, 0) + "px";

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

      const tbody = make("tbody");
      const per = this.perPage();
      const rs = obj(d.rowStyle);
      rows.slice(this.page * per, (this.page + 1) * per).forEach((r, i) => {
        const tr = make("tr");
        tr.dataset.row = String(r);
        const base = i % 2 === 0 ? [rs.darkClass, "kst-dark"] : [rs.lightClass, "kst-light"];
        look(tr, [base[0]], base[1]);
        if (this.marked.has(r)) {
          look(tr, [rs.markClass], "kst-mark");
          tr.dataset.marked = "true";
        }
        tr.addEventListener("mouseenter", () => look(tr, [rs.hoverClass], "kst-hover"));
        tr.addEventListener("mouseleave", () => {
          tr.className = "";
          look(tr, [base[0]], base[1]);
          if (this.marked.has(r))
            look(tr, [rs.markClass], "kst-mark");
        });
        tr.addEventListener("click", () => this.clickRow(r));
        if (edit) {
          const mark = make("td", "kst-td kst-indicator");
          if (this.changed.has(r))
            mark.innerHTML = cellText(d.editIndicator === undefined ? "*" : d.editIndicator);
          tr.appendChild(mark);
        }
        for (const col of cols) {
          const td = make("td", "kst-td");
          if (padding)
            td.style.padding = padding;
          if (hasLook(col.alignment))
            td.style.textAlign = col.alignment;
          global.KsType.render(td, this.rows[r][col.index], col);
          tr.appendChild(td);
        }
        tbody.appendChild(tr);
      });
      table.appendChild(tbody);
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
        th.appendChild(this.sortMark(col));
        th.style.cursor = "pointer";
        th.addEventListener("click", e => {
          if (e.target.tagName !== "SELECT")
            this.sortBy(col.index);
        });
      }
      if (toFlag(col.useAutoFilter, false))
        th.appendChild(this.filterBox(col));
      return th;
    }

    // The sign of a sortable title: the definition's icon of the column's state, else
    // a glyph.
    sortMark(col) {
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
      const mark = make("span", "kst-sort");
      mark.dataset.sort = state;
      const icon = this.icon(img);
      if (icon)
        mark.appendChild(icon);
      else
        mark.textContent = glyph;
      return mark;
    }

    filterBox(col) {
      const box = filterBox(this.rows, col, this.filters[col.index], value => {
        if (value === undefined)
          delete this.filters[col.index];
        else
          this.filters[col.index] = value;
        this.page = 0;
        this.render();
      });
      box.dataset.part = "filter";
      box.addEventListener("click", e => e.stopPropagation());
      return box;
    }

    // The row with the columns' inputs, showing the values of the current row.
    editRow(cols, ts) {
      const d = this.def;
      const tr = make("tr");
      look(tr, [d.editClass], "kst-edit");
      tr.dataset.part = "editRow";
      tr.appendChild(this.headCell(ts, cellText(d.editTitle === undefined ? "edit" : d.editTitle)));
      const r = this.current;
      for (const col of cols) {
        const td = make("td", "kst-td");
        const value = r === null ? "" : cellText(this.rows[r][col.index]);
        const input = this.input(col, value, v => this.editCell(r, col.index, v), r !== null);
        if (input)
          td.appendChild(input);
        tr.appendChild(td);
      }
      return tr;
    }

    input(col, value, change, enabled) {
      const kind = cellText(col.input).trim().toLowerCase();
      const values = Array.isArray(col.value) ? col.value.map(cellText) : [];
      let el = null;
      switch (kind) {
        case "text":
          el = make("input");
          el.type = "text";
          el.value = value;
          el.addEventListener("change", () => change(el.value));
          break;
        case "select": {
          el = make("select");
          if (col.nullValue !== undefined)
            el.appendChild(make("option", "", cellText(col.nullValue)));
          for (const v of values) {
            const option = make("option", "", v);
            option.value = v;
            el.appendChild(option);
          }
          el.value = value;
          el.addEventListener("change", () => change(el.value));
          break;
        }
        case "checkbox":
          el = make("input");
          el.type = "checkbox";
          el.checked = value === cellText(values[0]);
          el.addEventListener("change", () => change(el.checked ? cellText(values[0]) : cellText(values[1])));
          break;
        case "radio": {
          el = make("span");
          const group = this.name + "-" + col.index;
          for (const v of values) {
            const label = make("label");
            const radio = make("input");
            radio.type = "radio";
            radio.name = group;
            radio.value = v;
            radio.checked = v === value;
            radio.disabled = !enabled;
            radio.addEventListener("change", () => change(v));
            label.appendChild(radio);
            label.appendChild(document.createTextNode(v));
            el.appendChild(label);
          }
          return el;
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
          el.disabled = !enabled;
          return el;
        }
        default:
          return null;
      }
      el.disabled = !enabled;
      el.dataset.part = "input";
      return el;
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
