/*
 * Kestrova runtime, kestrovasdk.js: this file of helpers that every component view
 * shares, followed by one view file per component (the build puts them together in a
 * fixed order and installs the result, the same file, beside every component's page).
 * A view takes what it needs from KsSdk:
 *     const { toInt, cellText, look } = global.KsSdk;
 * and publishes its class (KsGridView, ...), which the page's edition file turns into
 * the class the page makes. kestrovatype.js formats values by type.
 */
(function (global) {
  "use strict";

  // Names of an inline style object and the CSS properties they set.
  const STYLE_FIELDS = {
    borderwidth: "borderWidth", bordercolor: "borderColor", borderstyle: "borderStyle",
    backgroundcolor: "backgroundColor", backgroundimage: "backgroundImage",
    backgroundrepeat: "backgroundRepeat", color: "color", fontfamily: "fontFamily",
    fontstyle: "fontStyle", fontweight: "fontWeight", fontsize: "fontSize",
    textalign: "textAlign", textdecoration: "textDecoration",
    verticalalign: "verticalAlign", padding: "padding", cursor: "cursor"
  };
  const LENGTH_FIELDS = new Set(["borderWidth", "fontSize", "padding"]);

  // The font of every component where its definition gives none: one sans-serif
  // stack, so that no part falls back to the browser's serif font.
  const FONT = "12px Tahoma,Verdana,Arial,sans-serif";

  const addedCss = new Set();

  // Adds a style sheet once per key, first in the head, so that the page's own
  // sheets come later and win.
  function addCss(key, css) {
    if (addedCss.has(key))
      return;
    addedCss.add(key);
    const style = document.createElement("style");
    style.textContent = css;
    const head = document.head || document.documentElement;
    head.insertBefore(style, head.firstChild);
  }

  function isObject(value) {
    return value !== null && typeof value === "object" && !Array.isArray(value);
  }

  function obj(value) {
    return isObject(value) ? value : {};
  }

  // One empty object that nothing can change.
  const NOTHING = Object.freeze({});

  // obj for a part that is only read: a missing one is NOTHING, so that reading the
  // parts a definition leaves out makes no object.
  function readOnly(value) {
    return isObject(value) ? value : NOTHING;
  }

  function toInt(value, fallback) {
    const n = typeof value === "number" ? value : parseInt(String(value), 10);
    return Number.isFinite(n) ? Math.trunc(n) : fallback;
  }

  function toFlag(value, fallback) {
    if (value === undefined || value === null || value === "")
      return fallback;
    if (typeof value === "string")
      return !(value === "0" || value.toLowerCase() === "false");
    return Boolean(value);
  }

  // 100 and "100" are pixels, "20%" stays a percentage; anything else is no length.
  function toLength(value) {
    if (typeof value === "number")
      return Number.isFinite(value) && value > 0 ? value + "px" : "";
    const text = String(value === undefined || value === null ? "" : value).trim();
    if (/^\d+(\.\d+)?%$/.test(text))
      return parseFloat(text) > 0 ? text : "";
    if (/^\d+(\.\d+)?(px)?$/.test(text))
      return parseFloat(text) > 0 ? parseFloat(text) + "px" : "";
    return "";
  }

  // A style value is a class name (text) or an inline style object; empty means none.
  function hasLook(value) {
    if (typeof value === "string")
      return value.trim() !== "";
    return isObject(value) && Object.keys(value).length > 0;
  }

  function applyLook(el, value) {
    if (typeof value === "string") {
      // The designer writes its style sheet with lower-case selectors.
      for (const name of value.trim().split(/\s+/)) {
        el.classList.add(name);
        el.classList.add(name.toLowerCase());
      }
      return;
    }
    for (const key of Object.keys(value)) {
      const prop = STYLE_FIELDS[key.toLowerCase()];
      if (!prop)
        continue;
      let text = String(value[key]).trim();
      if (prop === "backgroundImage" && text !== "" && text !== "none" && !/^url\(/i.test(text))
        text = "url(\"" + text.replace(/["\\]/g, "\\$&") + "\")";
      else if (prop === "cursor" && text.toLowerCase() === "hand")
        text = "pointer";
      else if (LENGTH_FIELDS.has(prop) && /^\d+(\.\d+)?$/.test(text))
        text += "px";
      el.style[prop] = text;
    }
  }

  // Gives an element its default classes and then the first of the candidate looks
  // that is set. The defaults weigh nothing (:where rules), so a class or an inline
  // style changes only what it sets and the rest of the default look stays.
  function look(el, candidates, defaultClasses) {
    for (const name of defaultClasses.split(" "))
      if (name)
        el.classList.add(name);
    for (const value of candidates) {
      if (hasLook(value)) {
        applyLook(el, value);
        return;
      }
    }
  }

  // Makes Shown the only content of El: one text node, whose text is changed in place
  // when it is there already (nothing at all for an empty text). A text node kept keeps
  // its layout object, where a new one (textContent) is built and laid out afresh.
  function setText(el, shown) {
    const only = el.firstChild;
    if (only && only === el.lastChild && only.nodeType === Node.TEXT_NODE && shown !== "") {
      if (only.data !== shown)
        only.data = shown;
    } else if (shown !== "" || only) {
      el.textContent = shown;
    }
  }

  function make(tag, className, text) {
    const el = document.createElement(tag);
    if (className)
      el.className = className;
    if (text !== undefined)
      el.textContent = text;
    return el;
  }

  // Column identifiers as in a sheet: A ... Z, AA, AB, ...
  function columnId(index) {
    let id = "";
    for (let n = index + 1; n > 0; n = Math.floor((n - 1) / 26))
      id = String.fromCharCode(65 + (n - 1) % 26) + id;
    return id;
  }

  function cellText(value) {
    return value === undefined || value === null ? "" : String(value);
  }

  function globalFunction(name) {
    if (typeof name === "function")
      return name;
    if (typeof name !== "string" || name.trim() === "")
      return null;
    const fn = global[name.trim()];
    return typeof fn === "function" ? fn : null;
  }

  function globalValue(name, fallback) {
    return global[name] === undefined ? fallback : global[name];
  }

  // The columns of a definition's colDef (Blank empty ones when it has none), each
  // on top of the page's DEFAULT_COLDEF, with its index and its identifier A, B, ...
  function readColumns(colDef, blank) {
    const base = obj(globalValue("DEFAULT_COLDEF", {}));
    let list = Array.isArray(colDef) ? colDef : [];
    if (list.length === 0)
      list = Array.from({ length: blank || 0 }, () => ({}));
    return list.map((c, i) => {
      const col = Object.assign({}, base, obj(c));
      col.index = i;
      col.id = columnId(i);
      return col;
    });
  }

  // A definition's data read as an array of rows, each an array of values in column
  // order (an object row gives its values in key order, a single value is a row).
  function readRows(data) {
    const rows = [];
    for (const row of Array.isArray(data) ? data : []) {
      if (Array.isArray(row))
        rows.push(row.slice());
      else if (isObject(row))
        rows.push(Object.values(row));
      else if (row !== undefined && row !== null)
        rows.push([row]);
    }
    return rows;
  }

  // The automatic filter of a column: a list of the column's values (sorted by its
  // compareFunction or the type's comparison) under the page's EMPTY_ROW text, showing
  // Selected; Changed gets the value picked, or undefined for the empty row. It counts
  // the rows that hold each value, so that a changed cell changes the list in place:
  //     let list = new FilterList(rows, col, selected, value => ...);
  //     th.appendChild(list.box);
  //     list = list.follow(before, after, () => new FilterList(...));   // a cell changed
  // The value chosen stays in the list while it is chosen, also when no row holds it
  // any more: the list shows the filter that is on. The entries are told apart by
  // their places, never by their texts: the empty value of empty cells is an entry
  // of its own, whatever the EMPTY_ROW text of the entry of no filter is.
  class FilterList {
    constructor(rows, col, selected, changed) {
      this.counts = new Map();
      for (const row of rows) {
        const value = cellText(row[col.index]);
        this.counts.set(value, (this.counts.get(value) || 0) + 1);
      }
      if (selected !== undefined && !this.counts.has(selected))
        this.counts.set(selected, 0);
      const compare = globalFunction(col.compareFunction) || global.KsType.compareAs(col);
      this.compare = (a, b) => compare(a, b);
      this.col = col;
      this.values = [...this.counts.keys()].sort(this.compare);
      // The value chosen; undefined for no filter.
      this.chosen = selected;
      const box = (this.box = make("select"));
      box.style.display = "block";
      box.style.width = "100%";
      box.appendChild(make("option", "", cellText(globalValue("EMPTY_ROW", ""))));
      for (const v of this.values)
        box.appendChild(FilterList.option(v, col));
      box.selectedIndex = selected === undefined ? 0 : this.values.indexOf(selected) + 1;
      box.addEventListener("change", () => {
        this.chosen = box.selectedIndex <= 0 ? undefined : this.values[box.selectedIndex - 1];
        this.dropUnheld();
        changed(this.chosen);
      });
    }

    // Takes the values no row holds out of the list, but the one chosen.
    dropUnheld() {
      const chosen = this.chosen;
      for (let i = this.values.length - 1; i >= 0; --i) {
        const value = this.values[i];
        if (this.counts.get(value) === 0 && value !== chosen) {
          this.counts.delete(value);
          this.values.splice(i, 1);
          this.box.options[i + 1].remove();
        }
      }
    }

    // The entry of Value, showing it as the column's cells do where it is a date.
    static option(value, col) {
      const option = make("option", "", global.KsType.listText(value, col));
      option.value = value;
      return option;
    }

    // A cell of the column changed from Before to After: a value no row holds any more
    // leaves the list (the one chosen stays), a new one comes in at its place. Answers
    // false, changing nothing, where the list made again could differ otherwise: a
    // value that compares equal to one beside it comes, goes or stays without rows
    // (equal values keep the order of the rows that first hold them, and a chosen value
    // no row holds comes after them).
    change(before, after) {
      const gone = cellText(before), come = cellText(after);
      if (gone === come)
        return true;
      if (!this.counts.has(gone))
        return false;
      const values = this.values;
      const equal = (i, v) => i >= 0 && i < values.length && values[i] !== v && this.compare(values[i], v) === 0;
      const tied = i => equal(i - 1, values[i]) || equal(i + 1, values[i]);
      const goneAt = values.indexOf(gone);
      const left = this.counts.get(gone) - 1;
      const leaves = left === 0 && gone !== this.chosen;
      if (!leaves && tied(goneAt))
        return false;
      let place = -1;
      if (this.counts.has(come)) {
        if (tied(values.indexOf(come)))
          return false;
      } else {
        let low = 0, high = values.length;
        while (low < high) {
          const mid = (low + high) >> 1;
          if (this.compare(values[mid], come) <= 0)
            low = mid + 1;
          else
            high = mid;
        }
        if (equal(low - 1, come) || equal(low, come))
          return false;
        place = low;
      }
      if (leaves) {
        this.counts.delete(gone);
        values.splice(goneAt, 1);
        this.box.options[goneAt + 1].remove();
        if (place > goneAt)
          --place;
      } else {
        this.counts.set(gone, left);
      }
      if (place >= 0) {
        values.splice(place, 0, come);
        this.box.insertBefore(FilterList.option(come, this.col), this.box.options[place + 1] || null);
      }
      this.counts.set(come, (this.counts.get(come) || 0) + 1);
      return true;
    }

    // A cell of the column changed from Before to After: this list changed in place,
    // or where it cannot be, Remake()'s new list put where this one's box stands.
    // Answers the list shown now.
    follow(before, after, remake) {
      if (this.change(before, after))
        return this;
      const fresh = remake();
      this.box.replaceWith(fresh.box);
      return fresh;
    }
  }

  // ------------------------------------------------------------------------------------
  // Rows of the data components (grid, table): order, search and pages. A row is
  // whatever the component keeps; ValueOf(row, col) gives the value of a column.

  // Rows ordered by Keys ([{ col, desc }], the first the main order): by the global
  // function a column's compareFunction names, else by the comparison of its type,
  // as the column reads its values (kestrovatype.js). Rows that compare equal keep their order. A type's sort key is
  // read once per row, not once per comparison.
  function sortRows(rows, keys, valueOf) {
    if (!keys.length)
      return rows.slice();
    const parts = keys.map(k => {
      const sign = k.desc ? -1 : 1;
      const values = rows.map(row => valueOf(row, k.col));
      const user = globalFunction(k.col.compareFunction);
      if (user)
        return { sign, compare: (a, b) => Math.sign(Number(user(values[a], values[b])) || 0) };
      // Ranks and numbers in typed arrays: the comparison of most rows reads no object.
      const sortKeys = values.map(v => global.KsType.sortKey(v, k.col));
      const rank = Int8Array.from(sortKeys, key => key[0]);
      const num = Float64Array.from(sortKeys, key => (key[0] === 2 ? 0 : key[1]));
      return {
        sign,
        compare: (a, b) => {
          if (rank[a] !== rank[b])
            return rank[a] < rank[b] ? -1 : 1;
          if (rank[a] !== 2)
            return num[a] < num[b] ? -1 : num[a] > num[b] ? 1 : 0;
          return global.KsType.compareKeys(sortKeys[a], sortKeys[b]);
        }
      };
    });
    const order = rows.map((row, i) => i);
    order.sort((a, b) => {
      for (const p of parts) {
        const v = p.compare(a, b);
        if (v)
          return p.sign * v;
      }
      return a - b;
    });
    return order.map(i => rows[i]);
  }

  // The comparison of two rows by Keys as sortRows orders them, 0 for rows that keep
  // their order: for putting one changed row back into its place without sorting again.
  function rowOrder(keys, valueOf) {
    const parts = keys.map(k => {
      const user = globalFunction(k.col.compareFunction);
      return {
        col: k.col,
        sign: k.desc ? -1 : 1,
        compare: user ? (a, b) => Math.sign(Number(user(a, b)) || 0) : global.KsType.compareAs(k.col)
      };
    });
    return (a, b) => {
      for (const p of parts) {
        const v = p.compare(valueOf(a, p.col), valueOf(b, p.col));
        if (v)
          return p.sign * v;
      }
      return 0;
    };
  }

  // Inserts Item into the List that Compare orders, after the items it equals;
  // answers its index.
  function insertOrdered(list, item, compare) {
    let low = 0, high = list.length;
    while (low < high) {
      const mid = (low + high) >> 1;
      if (compare(list[mid], item) <= 0)
        low = mid + 1;
      else
        high = mid;
    }
    list.splice(low, 0, item);
    return low;
  }

  // The rows that hold Needle (ignoring case) in one of Cols; all rows for no needle.
  function searchRows(rows, needle, cols, valueOf) {
    const n = cellText(needle).toLowerCase();
    if (n === "")
      return rows.slice();
    return rows.filter(row => cols.some(c => cellText(valueOf(row, c)).toLowerCase().includes(n)));
  }

  // What a status says of the rows shown, Shown of All: "12 rows", or, while a
  // search (Search: its text) or filters (Filtered: their columns, named by title or
  // else id) are on, what is on and "3 of 12 rows".
  function rowsStatus(shown, all, search, filtered) {
    const on = [];
    if (search !== "")
      on.push("Search \"" + search + "\"");
    if (filtered.length)
      on.push((on.length ? "filtered by " : "Filtered by ") +
              filtered.map(col => cellText(col.title) || col.id).join(", "));
    if (!on.length)
      return shown === all ? all + " rows" : shown + " of " + all + " rows";
    return on.join(", ") + ": " + shown + " of " + all + " rows";
  }

  // The number of pages of Count rows, Per a page; one page at least.
  function pageCount(count, per) {
    return Math.max(1, Math.ceil(count / per));
  }

  // ------------------------------------------------------------------------------------
  // Looks and places of the list components (menu, side bar)

  // Objects merged left to right: a later key wins; a "border" is merged one level down.
  function merge(...parts) {
    const result = {};
    for (const part of parts) {
      if (!isObject(part))
        continue;
      for (const key of Object.keys(part)) {
        const value = part[key];
        if (value === undefined || value === null)
          continue;
        result[key] = key === "border" && isObject(result.border) && isObject(value)
          ? Object.assign({}, result.border, value) : value;
      }
    }
    return result;
  }

  function has(value) {
    return value !== undefined && value !== null && String(value).trim() !== "";
  }

  function text(value) {
    return has(value) ? String(value).trim() : "";
  }

  // [x, y] of an array or {x, y}; missing parts are 0.
  function pair(value) {
    if (Array.isArray(value))
      return [toInt(value[0], 0), toInt(value[1], 0)];
    const o = obj(value);
    return [toInt(o.x, 0), toInt(o.y, 0)];
  }

  function sizeOf(value, fallback) {
    if (!Array.isArray(value))
      return fallback.slice();
    return [toInt(value[0], fallback[0]), toInt(value[1], fallback[1])];
  }

  function place(el, x, y, w, h) {
    el.style.left = x + "px";
    el.style.top = y + "px";
    if (w !== undefined)
      el.style.width = Math.max(0, w) + "px";
    if (h !== undefined)
      el.style.height = Math.max(0, h) + "px";
  }

  // A colour with an opacity of 0-100, through the canvas's reading of colour names.
  let colorReader = null;
  function rgba(color, opacity) {
    colorReader = colorReader || document.createElement("canvas").getContext("2d");
    colorReader.fillStyle = "#000";
    colorReader.fillStyle = text(color) || "#000";
    const hex = /^#([0-9a-f]{6})$/i.exec(colorReader.fillStyle);
    const alpha = Math.min(100, Math.max(0, toInt(opacity, 100))) / 100;
    if (!hex)
      return colorReader.fillStyle;
    const n = parseInt(hex[1], 16);
    return "rgba(" + (n >> 16) + "," + ((n >> 8) & 255) + "," + (n & 255) + "," + alpha + ")";
  }

  function url(value) {
    return "url(\"" + String(value).replace(/["\\]/g, "\\$&") + "\")";
  }

  // Runs a piece of the definition's code in the page's global scope; answers its value.
  function run(code) {
    return has(code) ? (0, eval)(String(code)) : undefined;
  }

  // The icon keys of a style, [left, right], of a plain item and of one whose list
  // (submenu) is closed or open.
  const ICONS = {
    plain: ["imgitem", "imgitemend"],
    closed: ["imgdir", "imgendoff"],
    open: ["imgdiropen", "imgendon"]
  };

  // The icon of one side (0 left, 1 right) of an item in its state, as [src, spec]:
  // the icon its style Style shows; else, when one of Looks (all the item's styles)
  // shows an icon on that side in another state, the Blank image of that icon's size,
  // so that the text stays put; else null. WithList: the item opens a list, Open: it
  // is open.
  function iconOf(style, looks, withList, open, side, blank) {
    const keys = withList ? [ICONS.closed[side], ICONS.open[side]] : [ICONS.plain[side]];
    const now = obj(style[withList ? (open ? ICONS.open : ICONS.closed)[side] : ICONS.plain[side]]);
    if (has(now.src))
      return [String(now.src), now];
    for (const other of looks)
      for (const key of keys) {
        const spec = obj(obj(other)[key]);
        if (has(spec.src))
          return [blank, spec];
      }
    return null;
  }

  // A key that holds "text or HTML" as an element's content. Text without markup (no
  // "<" or "&", and no carriage return or NUL, which the parser would change) is set
  // as one text node without the HTML parser: the same content, made many times faster.
  const MARKUP = /[<&\r\0]/;
  function setHtml(el, value) {
    if (MARKUP.test(value))
      el.innerHTML = value;
    else
      el.textContent = value;
  }

  // Listens on Container for the events of Type that reach its parts, as a listener on
  // each part would: PartOf(el) answers what an element is (null: no part), and
  // Act(part, event) runs for each part the event passes, the innermost first, so
  // also for the mouseenter and mouseleave of a part (which reach the container only
  // on their way down). One listener in place of one a part keeps large pages quick
  // to build.
  function delegate(container, type, partOf, act) {
    const down = type === "mouseenter" || type === "mouseleave";
    container.addEventListener(type, (e) => {
      for (const el of e.bubbles ? e.composedPath() : [e.target]) {
        if (el === container)
          break;
        const part = partOf(el);
        if (part)
          act(part, e);
        if (e.cancelBubble)
          break;
      }
    }, down);
  }

  // Makes Nodes the children of Parent, in their order, moving as few as it can: the
  // longest run of them already in order stays where it is, the others are put
  // between, and children not among Nodes leave. A node that stays keeps its look and
  // its layout, so a list of reused rows costs the browser only what changed.
  function arrange(parent, nodes) {
    const at = new Map(nodes.map((node, i) => [node, i]));
    for (const child of [...parent.children])
      if (!at.has(child))
        child.remove();
    // The longest increasing run of the children's places among Nodes (patience sort).
    const children = [...parent.children];
    const tails = [], before = new Array(children.length);
    children.forEach((child, i) => {
      const place = at.get(child);
      let low = 0, high = tails.length;
      while (low < high) {
        const mid = (low + high) >> 1;
        if (at.get(children[tails[mid]]) < place)
          low = mid + 1;
        else
          high = mid;
      }
      before[i] = low > 0 ? tails[low - 1] : -1;
      tails[low] = i;
    });
    const stays = new Set();
    for (let i = tails.length ? tails[tails.length - 1] : -1; i >= 0; i = before[i])
      stays.add(children[i]);
    let next = null;
    for (let i = nodes.length - 1; i >= 0; --i) {
      if (!stays.has(nodes[i]))
        parent.insertBefore(nodes[i], next);
      next = nodes[i];
    }
  }

  // The row nodes of a body that shows one page of rows at a time (a table's, a
  // grid's), kept from page to page. A row that stays on the page keeps its node; the
  // other rows take over the nodes of the rows that left, so a page turn makes no
  // elements and adds no listeners. Nodes are made only for more rows than the body
  // ever showed; those a shorter page leaves over go out of the body and come back
  // when needed. Make() makes a node, { el, ... }: its element and whatever its owner
  // keeps with it; Fill(node) puts node.row into it, node.at being its place on the
  // page. A row is whatever the owner keeps (a number, an array). An event that
  // reaches a node acts on the row the node shows when it arrives:
  //     const rows = new RowNodes(tbody, () => ({ el: make("tr"), cells: ... }), node => ...);
  //     rows.show(pageRows);                                        // a page turn
  //     delegate(tbody, "click", el => rows.of(el), node => pick(node.row));
  class RowNodes {
    constructor(body, make, fill) {
      this.body = body;
      this.make = make;
      this.fill = fill;
      this.nodes = new Map();  // element -> node
      this.byRow = new Map();  // row -> node, of the rows shown
      this.pool = [];          // the nodes made: those shown, in order, then the free ones
      this.rows = null;        // the rows shown, in order
    }

    // The node of element El while it shows a row; null for any other element.
    of(el) {
      const node = this.nodes.get(el);
      return node && node.row !== null ? node : null;
    }

    // The node that shows Row; undefined when the row is not shown.
    nodeOf(row) {
      return this.byRow.get(row);
    }

    // Whether the body shows Rows, in their order.
    shows(rows) {
      const now = this.rows;
      return Boolean(now) && now.length === rows.length && now.every((row, i) => row === rows[i]);
    }

    // Shows Rows in their order; answers their nodes.
    show(rows) {
      const byRow = new Map();
      for (const row of rows)
        if (this.byRow.has(row))
          byRow.set(row, this.byRow.get(row));
      const free = this.pool.filter(node => !byRow.has(node.row));
      const shown = rows.map((row, at) => {
        let node = byRow.get(row);
        node = node || free.shift() || this.add();
        node.at = at;
        if (node.row !== row) {
          node.row = row;
          byRow.set(row, node);
          this.fill(node);
        }
        return node;
      });
      for (const node of free)
        node.row = null;
      this.pool = shown.concat(free);
      this.byRow = byRow;
      this.rows = rows;
      arrange(this.body, shown.map(node => node.el));
      return shown;
    }

    add() {
      const node = this.make();
      node.row = null;
      node.at = 0;
      this.nodes.set(node.el, node);
      return node;
    }
  }

  // The face of a menu item or a side-bar entry: its left icon, its label and its
  // right icon, made once and then brought up to date in place. A change of state
  // (hovered, open, on) changes attributes, classes and styles only and never
  // replaces the nodes under the pointer: some engines (the embedded browser among
  // them) deliver no press and no click to a node that went away under the mouse.
  class EntryFace {
    // Adds the three parts to El; Prefix names their classes (prefix-icon, prefix-text).
    constructor(el, prefix) {
      this.left = make("img", prefix + "-icon");
      this.label = make("span", prefix + "-text");
      this.right = make("img", prefix + "-icon");
      this.left.alt = this.right.alt = "";
      this.html = null;
      // Whether each icon is hidden (unknown at first).
      this.hidden = [undefined, undefined];
      el.append(this.left, this.label, this.right);
    }

    // The label's HTML, set again only when it changes.
    setText(html) {
      const value = has(html) ? String(html) : "";
      if (value === this.html)
        return;
      this.html = value;
      setHtml(this.label, value);
    }

    // The icon of one side (0 left, 1 right) as iconOf answers it, [src, spec], or
    // null to show none. Answers the image, or null when it is hidden.
    setIcon(side, found) {
      const img = side === 0 ? this.left : this.right;
      if (!found) {
        // Hidden once, it stays so until an icon is shown.
        if (this.hidden[side] !== true) {
          img.style.display = "none";
          img.removeAttribute("src");
          this.hidden[side] = true;
        }
        return null;
      }
      if (this.hidden[side] !== false) {
        img.style.display = "";
        this.hidden[side] = false;
      }
      const [src, spec] = found;
      if (img.getAttribute("src") !== String(src))
        img.src = String(src);
      for (const key of ["width", "height"])
        if (has(spec[key]))
          img[key] = toInt(spec[key], 0);
        else
          img.removeAttribute(key);
      return img;
    }
  }

  // ------------------------------------------------------------------------------------
  // Parts made as they come near the window

  // The least room (in pixels) around the window, down and across, whose parts are made.
  const NEAR_ROOM = 1000;
  // How many parts of a container that shows only those near (see NearParts) share a block.
  const BLOCK = 128;

  // The elements of many parts that one container places by script (a tree's rows, a
  // menu level's items), made only once a part's place comes near the window: within
  // the window's size, and at least NEAR_ROOM pixels, of what shows, down and across.
  // A part has "number" (its place in the container's order) and "box" ([x, y, w, h]
  // within the container). Make(part) makes the part's element and returns it; the
  // elements go into the container in the parts' order, before End() (null: at its
  // end), so that later parts paint over earlier ones. An element once made stays.
  //     const parts = new NearParts(container, (part) => part.build());
  //     parts.make(parts.near(list));    // after a layout, and as the view moves
  //     whenViewMoves(() => parts.make(parts.near(list)));
  // A container whose parts move (a tree whose folders open and close) shows only the
  // parts near the window, so that a layout costs what shows, not what was ever made:
  // Show(part) puts a part that is near into its place, Hide(part) takes one that went
  // far out of sight (its element stays, to be shown again). Its elements stand in
  // blocks of BLOCK parts by their numbers, so that what the browser goes through as
  // parts come and go is the blocks and the parts of a few, not every element ever
  // made. An owner that knows which parts are near
  // without going through them all (a tree whose rows stand in order down its levels)
  // finds them within bounds() and hands them to show().
  //     const parts = new NearParts(container, make, end, { show: (part) => ..., hide: (part) => ... });
  //     parts.show(parts.near(list));    // after a layout, and as the view moves
  class NearParts {
    constructor(container, make, end, sight) {
      this.container = container;
      this.makePart = make;
      this.end = end || (() => null);
      this.sight = sight || null;
      // The parts made, in order, and the element of each; the parts shown and the
      // blocks made, in order (with Sight).
      this.made = [];
      this.elements = new WeakMap();
      this.shown = [];
      this.blocks = [];
    }

    has(part) {
      return this.elements.has(part);
    }

    // The room near the window, in the container's pixels: { fromX, toX, fromY, toY }.
    // A page not shown yet (of no size) counts as one of NEAR_ROOM.
    bounds() {
      const root = document.documentElement;
      const wide = global.innerWidth || root.clientWidth || 0;
      const high = global.innerHeight || root.clientHeight || 0;
      const roomX = Math.max(wide, NEAR_ROOM);
      const roomY = Math.max(high, NEAR_ROOM);
      const at = this.container.getBoundingClientRect();
      return { fromX: -at.left - roomX, toX: wide - at.left + roomX, fromY: -at.top - roomY, toY: high - at.top + roomY };
    }

    // The parts of List, each with its box, whose place is near the window now. Down:
    // the parts stand in their order down the container, each at or below the one
    // before, so that the parts near are found by halving the list rather than going
    // through it.
    near(list, down) {
      const { fromX, toX, fromY, toY } = this.bounds();
      const inside = (box) => box && box[1] + box[3] >= fromY && box[1] <= toY && box[0] + box[2] >= fromX &&
        box[0] <= toX;
      if (!down)
        return list.filter((part) => inside(part.box));
      let lo = 0;
      let hi = list.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        const box = list[mid].box;
        if (box[1] + box[3] < fromY)
          lo = mid + 1;
        else
          hi = mid;
      }
      const near = [];
      for (let i = lo; i < list.length && list[i].box[1] <= toY; ++i)
        if (inside(list[i].box))
          near.push(list[i]);
      return near;
    }

    // Makes the elements of the parts Near (in order) that have none yet, shows them
    // all, and hides the parts shown before that are not among them. Answers Near.
    show(near) {
      this.make(near);
      const now = new Set(near);
      for (const part of this.shown)
        if (!now.has(part))
          this.sight.hide(part);
      for (const part of near)
        this.sight.show(part);
      this.shown = near;
      return near;
    }

    // Makes and shows Part now, near the window or not (a part the page asks for, to
    // scroll to it, say); the next show() hides it again if it is still far.
    reveal(part) {
      this.make([part]);
      if (!this.shown.includes(part))
        this.shown.push(part);
      this.sight.show(part);
    }

    // The block of Part's element (with Sight), made at its place among the blocks when
    // it is first needed: { number, el }.
    blockOf(part) {
      const number = Math.floor(part.number / BLOCK);
      const blocks = this.blocks;
      let lo = 0;
      let hi = blocks.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (blocks[mid].number < number)
          lo = mid + 1;
        else
          hi = mid;
      }
      if (lo < blocks.length && blocks[lo].number === number)
        return blocks[lo];
      const block = { number, el: document.createElement("div") };
      this.container.insertBefore(block.el, lo < blocks.length ? blocks[lo].el : this.end());
      blocks.splice(lo, 0, block);
      return block;
    }

    // Makes the elements of the parts of List that have none yet.
    make(list) {
      const parts = list.filter((part) => !this.elements.has(part)).sort((a, b) => a.number - b.number);
      if (!parts.length)
        return;
      const made = this.made;
      // The index of the first part made after Part.
      const after = (part) => {
        let lo = 0;
        let hi = made.length;
        while (lo < hi) {
          const mid = (lo + hi) >> 1;
          if (made[mid].number < part.number)
            lo = mid + 1;
          else
            hi = mid;
        }
        return lo;
      };
      // Where the element of Part goes, the first part made after it being made[index]:
      // [parent, the element it goes before].
      const placeOf = (part, index) => {
        const next = made[index];
        if (!this.sight)
          return [this.container, next ? this.elements.get(next) : this.end()];
        const block = this.blockOf(part);
        return [block.el, next && Math.floor(next.number / BLOCK) === block.number ? this.elements.get(next) : null];
      };
      let batch = document.createDocumentFragment();
      let into = null;
      const flush = () => {
        if (into && batch.firstChild)
          into[0].insertBefore(batch, into[1]);
        batch = document.createDocumentFragment();
      };
      for (const part of parts) {
        const where = placeOf(part, after(part));
        if (!into || where[0] !== into[0] || where[1] !== into[1]) {
          flush();
          into = where;
        }
        const el = this.makePart(part);
        this.elements.set(part, el);
        batch.appendChild(el);
      }
      flush();
      // Both lists are in order: merged, not sorted again.
      const all = new Array(made.length + parts.length);
      for (let i = 0, j = 0, k = 0; k < all.length; ++k)
        all[k] = j >= parts.length || (i < made.length && made[i].number < parts[j].number) ? made[i++] : parts[j++];
      this.made = all;
    }
  }

  // Calls Act whenever the page or a box in it scrolls, or the window changes size.
  function whenViewMoves(act) {
    document.addEventListener("scroll", act, { capture: true, passive: true });
    global.addEventListener("resize", act, { passive: true });
  }

  // Runs Build(script) with the script element that calls it, once the page has a
  // body: at once, or when the document is read (a component created in the head).
  function whenBody(build) {
    const script = document.currentScript;
    if (document.body)
      build(script);
    else
      document.addEventListener("DOMContentLoaded", () => build(script), { once: true });
  }

  // Puts a component's element into the page: in the page's flow, inside a holder of
  // class HolderClass standing where Script (the script that creates it) stands, when
  // InFlow; else at the end of the body. Answers the holder, or null.
  function mount(el, inFlow, holderClass, script) {
    if (!inFlow) {
      document.body.appendChild(el);
      return null;
    }
    const holder = make("div", holderClass);
    holder.style.position = "relative";
    if (script && script.parentNode)
      script.parentNode.insertBefore(holder, script);
    else
      document.body.appendChild(holder);
    holder.appendChild(el);
    return holder;
  }

  global.KsSdk = {
    isObject, obj, toInt, toFlag, toLength, hasLook, applyLook, look, make, setText, columnId, cellText,
    globalFunction, globalValue, addCss, readColumns, readRows, FilterList, sortRows, searchRows, pageCount,
    rowOrder, insertOrdered, rowsStatus, NOTHING, readOnly,
    merge, has, text, pair, sizeOf, place, rgba, url, run, whenBody, mount, iconOf, EntryFace, FONT, setHtml,
    delegate, RowNodes, NearParts, whenViewMoves
  };
})(window);
