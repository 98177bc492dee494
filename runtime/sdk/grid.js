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
 */
(function (global) {
  "use strict";

  const {
    isObject, obj, toInt, toFlag, toLength, hasLook, look, make, columnId, cellText, globalFunction, globalValue,
    addCss, readColumns, readRows, filterBox
  } = global.KsSdk;

  // The look of every part that the definition leaves without a class or style. The
  // rules weigh nothing (:where), so any class of the page's own style sheet wins.
  const DEFAULT_CSS = [
    ":where(.ksg){font:12px Tahoma,Verdana,Arial,sans-serif;color:#000;background:#fff;border:1px solid #808080}",
    ":where(.ksg-th){background:#ECE9D8;border:1px solid #A0A0A0;font-weight:normal;padding:0 4px}",
    ":where(.ksg-td){background:#fff;border:1px solid #D8D8D8;padding:0 4px}",
    ":where(.ksg-mark){background:#C8D8F0}",
    ":where(.ksg-curr){outline:2px solid #0A246A;outline-offset:-2px}",
    ":where(.ksg-bar){border-top:1px solid #fff;border-bottom:1px solid #A0A0A0}",
    // A bar's Bgcolor: shown unless the bar's own class sets a background.
    ":where(.ksg-bar[data-bgcolor]){background-color:var(--ksg-bgcolor)}",
    ":where(.ksg-button){padding:1px;border:1px solid transparent}",
    ":where(.ksg-button[data-state=on]:hover){border-color:#808080 #fff #fff #808080}",
    ":where(.ksg-field){background:#fff;border:1px solid #A0A0A0;padding:0 4px;min-width:40px;height:16px;line-height:16px}",
    ":where(.ksg-export){padding:0 4px;text-decoration:underline}",
    ":where(.ksg-message){color:#404040;padding-left:8px}",
    ":where(.ksg-page){text-align:center;border:1px solid #A0A0A0;background:#fff;font-size:11px}",
    ":where(.ksg-page-active){font-weight:bold;background:#C8D8F0}"
  ].join("\n");

  function addDefaultCss() {
    addCss("ksg", DEFAULT_CSS);
  }

  // The grid drawn from a definition object; the editions give it their button rules.
  class KsGridView {
    constructor(name, blankRows, blankCols, buttonRules) {
      this.name = cellText(name) || "grid";
      this.blankRows = Math.max(0, toInt(blankRows, 0));
      this.blankCols = Math.max(0, toInt(blankCols, 0));
      this.buttonRules = buttonRules || {};
      this.def = {};
      this.columns = [];
      this.rows = [];
      this.filters = {};
      this.page = 0;
      this.current = null;
      this.message = "";
      this.host = null;
    }

    init(def) {
      this.def = obj(def);
      this.columns = this.readColumns();
      this.rows = this.readRows();
      this.filters = {};
      this.page = 0;
      const first = this.visibleColumns()[0];
      this.current = this.rows.length && first ? { row: 0, col: first.index } : null;
      this.message = "";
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

    // Row numbers (indexes into this.rows) that pass the column filters.
    filteredRows() {
      const keys = Object.keys(this.filters);
      const out = [];
      this.rows.forEach((row, i) => {
        if (keys.every(k => cellText(row[k]) === this.filters[k]))
          out.push(i);
      });
      return out;
    }

    perPage() {
      const n = toInt(this.def.amountPerPage, 30);
      return n > 0 ? n : 30;
    }

    pageCount(rowCount) {
      return Math.max(1, Math.ceil(rowCount / this.perPage()));
    }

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

      const rows = this.filteredRows();
      const pages = this.pageCount(rows.length);
      this.page = Math.min(this.page, pages - 1);

      if (isObject(d.toolBar))
        this.addBar(root, this.renderToolbar(d.toolBar, ts));
      if (toFlag(d.useExportBar, false))
        this.addBar(root, this.renderExportBar(ts));
      const area = make("div");
      area.style.flex = grows ? "1 0 auto" : "1 1 auto";
      area.style.minHeight = "0";
      area.style.overflow = overflow;
      area.appendChild(this.renderTable(rows));
      root.appendChild(area);
      if (isObject(d.pageTurnBar))
        this.addBar(root, this.renderPageBar(d.pageTurnBar, ts, pages));
      if (isObject(d.statusBar))
        this.addBar(root, this.renderStatusBar(d.statusBar, ts));

      this.host.replaceChildren(root);
    }

    addBar(root, bar) {
      if (bar) {
        bar.style.flex = "0 0 auto";
        root.appendChild(bar);
      }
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

    // A button shows its on picture when it could act: "cell" with a current cell,
    // "multisort" also needs useMultiSort, "always" always; "never" needs an earlier
    // action (a sort, a search, a copy) that a preview does not have. Codes without a
    // rule stay off.
    buttonState(code) {
      const rule = this.buttonRules[cellText(code).toLowerCase()];
      if (rule === "always")
        return "on";
      if (rule === "cell")
        return this.current ? "on" : "off";
      if (rule === "multisort")
        return this.current && toFlag(this.def.useMultiSort, false) ? "on" : "off";
      return "off";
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
        const state = this.buttonState(button.name);
        const el = make("span", "ksg-button");
        el.dataset.code = cellText(button.name);
        el.dataset.state = state;
        el.title = cellText(button.text);
        el.style.display = "inline-flex";
        const picture = state === "on" ? (button.img_on || button.img_off) : (button.img_off || button.img_on);
        if (isObject(picture) && cellText(picture.src) !== "") {
          const img = make("img");
          img.src = picture.src;
          img.alt = cellText(button.text);
          img.width = toInt(picture.width, 16);
          img.height = toInt(picture.height, 16);
          el.appendChild(img);
        } else {
          el.textContent = cellText(button.text) || cellText(button.name);
        }
        if (toFlag(button.showMessage, true)) {
          el.addEventListener("mouseenter", () => this.showMessage(button.text));
          el.addEventListener("mouseleave", () => this.showMessage(""));
        }
        bar.appendChild(el);
      }
      return bar;
    }

    renderExportBar(ts) {
      const bar = this.bar(22, "", [ts.thClass], "exportbar");
      bar.appendChild(make("span", "", "Export:"));
      for (const kind of ["CSV", "XML", "HTML"])
        bar.appendChild(make("span", "ksg-export", kind));
      return bar;
    }

    columnWidth(col) {
      const own = toLength(col.width);
      return own || toLength(obj(this.def.colStyle).width);
    }

    renderTable(rows) {
      const d = this.def;
      const ts = obj(d.tableStyle), cs = obj(d.colStyle), rs = obj(d.rowStyle), cell = obj(d.cellStyle);
      const cols = this.visibleColumns();
      const useRCID = toFlag(d.useRCID, true);
      const headHeight = toInt(cs.height, 22) + "px";
      const rowHeight = toInt(rs.height, 22) + "px";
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
      const current = this.current;
      if (useRCID) {
        const tr = make("tr");
        tr.style.height = headHeight;
        tr.appendChild(this.headCell([rs.defaultClass, ts.thClass], ""));
        for (const col of cols) {
          const marked = current && current.col === col.index;
          tr.appendChild(this.headCell(marked ? [cs.markClass] : [cs.defaultClass, ts.thClass],
                                       col.id, marked ? "ksg-th ksg-mark" : "ksg-th"));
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
          if (toFlag(col.useAutoFilter, false))
            th.appendChild(this.filterBox(col));
          tr.appendChild(th);
        }
        thead.appendChild(tr);
      }
      table.appendChild(thead);

      const tbody = make("tbody");
      const per = this.perPage();
      const gridFn = globalFunction(d.userFunction);
      for (const r of rows.slice(this.page * per, (this.page + 1) * per)) {
        const tr = make("tr");
        tr.style.height = rowHeight;
        if (useRCID) {
          const marked = current && current.row === r;
          tr.appendChild(this.headCell(marked ? [rs.markClass] : [rs.defaultClass, ts.thClass],
                                       String(r + 1), marked ? "ksg-th ksg-mark" : "ksg-th"));
        }
        for (const col of cols) {
          const td = make("td");
          const isCurrent = current && current.row === r && current.col === col.index;
          look(td, [cell.defaultClass, ts.tdClass], "ksg-td");
          if (isCurrent)
            look(td, [cell.currClass], "ksg-curr");
          td.style.overflow = "hidden";
          td.style.whiteSpace = "nowrap";
          td.style.textOverflow = "ellipsis";
          if (hasLook(col.alignment))
            td.style.textAlign = col.alignment;
          const value = this.rows[r][col.index];
          global.KsType.render(td, value, col);
          const fn = globalFunction(col.userFunction) || gridFn;
          if (fn)
            fn(td, value, r, col.index);
          td.addEventListener("click", () => this.setCurrent(r, col.index));
          tr.appendChild(td);
        }
        tbody.appendChild(tr);
      }
      table.appendChild(tbody);
      return table;
    }

    headCell(candidates, text, defaultClasses) {
      const th = make("th", "", text);
      look(th, candidates, defaultClasses || "ksg-th");
      th.style.overflow = "hidden";
      th.style.whiteSpace = "nowrap";
      return th;
    }

    filterBox(col) {
      return filterBox(this.rows, col, this.filters[col.index], value => {
        if (value === undefined)
          delete this.filters[col.index];
        else
          this.filters[col.index] = value;
        this.page = 0;
        const first = this.filteredRows()[0];
        this.current = first === undefined ? null : { row: first, col: this.current ? this.current.col : col.index };
        this.render();
      });
    }

    renderPageBar(ptb, ts, pages) {
      const itemHeight = toInt(ptb.height, 14);
      const bar = this.bar(itemHeight + 8, "", [ts.thClass], "pagebar");
      const label = cellText(ptb.text === undefined ? "Page" : ptb.text);
      for (let p = 0; p < pages; ++p) {
        const active = p === this.page;
        const item = make("span", "", (label + " " + (p + 1)).trim());
        look(item, [active ? ptb.activeClass : ptb.defaultClass],
             active ? "ksg-page ksg-page-active" : "ksg-page");
        item.style.display = "inline-block";
        item.style.boxSizing = "border-box";
        item.style.width = toInt(ptb.width, 65) + "px";
        item.style.height = itemHeight + "px";
        item.style.lineHeight = Math.max(0, itemHeight - 2) + "px";
        item.style.overflow = "hidden";
        const picture = obj(active ? ptb.img_on : ptb.img_off);
        if (cellText(picture.src) !== "") {
          item.style.backgroundImage = "url(\"" + cellText(picture.src).replace(/["\\]/g, "\\$&") + "\")";
          item.style.backgroundSize = "100% 100%";
        }
        item.addEventListener("click", () => {
          this.page = p;
          this.render();
        });
        bar.appendChild(item);
      }
      return bar;
    }

    renderStatusBar(sb, ts) {
      const height = toInt(sb.height, 29);
      if (height <= 0)
        return null;
      const bar = this.bar(height, sb.bgcolor, [sb.defaultClass, ts.thClass], "statusbar");
      const cur = this.current;
      const field = cur ? this.columns[cur.col].id + (cur.row + 1) : "";
      const value = cur ? cellText(this.rows[cur.row][cur.col]) : "";
      bar.appendChild(make("span", "", cellText(sb.fieldText === undefined ? "Field" : sb.fieldText) + ":"));
      bar.appendChild(make("span", "ksg-field", field));
      bar.appendChild(make("span", "", cellText(sb.valueText === undefined ? "Value" : sb.valueText) + ":"));
      const valueBox = make("span", "ksg-field", value);
      valueBox.style.flex = "0 1 auto";
      valueBox.style.overflow = "hidden";
      bar.appendChild(valueBox);
      const message = make("span", "", this.message);
      look(message, [sb.messageClass], "ksg-message");
      message.dataset.part = "message";
      bar.appendChild(message);
      return bar;
    }

    setCurrent(row, col) {
      this.current = { row: row, col: col };
      this.render();
    }

    showMessage(text) {
      this.message = cellText(text);
      const el = this.host && this.host.querySelector("[data-part=message]");
      if (el)
        el.textContent = this.message;
    }

    // The grid class of one edition: the same view with the edition's button rules.
    static edition(buttonRules) {
      return class CKestrovaGrid extends KsGridView {
        constructor(name, blankRows, blankCols) {
          super(name, blankRows, blankCols, buttonRules);
        }
      };
    }
  }

  global.KsGridView = KsGridView;
})(window);
