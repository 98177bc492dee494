/*
 * Kestrova runtime, the tree view shared by both editions (kestrovasdk.js after the
 * common helpers). The edition file (kestrovatreestd.js or kestrovatreepro.js) turns
 * the view into CTree; the PRO edition also gives items the CSS classes of their
 * styles.
 *
 * A page uses it as the designer's page parts do:
 *     var treeVar = new CTree(TreeDef, "treeVar");   // the definition of kestrovati.js, the variable's name
 *     treeVar.create();                              // the tree's element: the page's element of id "treeVar",
 *                                                    // else a new one where this script runs
 *     treeVar.draw();                                // shows the top nodes
 *
 * The definition: the tree's "style", "styleover", "position", "nomorestyle",
 * "useDual", "useIconLink", "target" and its "items"; a node has "id", "text",
 * "style", "styleover", "action", "onopen", "onclose" and, for a subtree, "menu" (a
 * level's "style", "styleover" and "target" with its "items"). A missing key means
 * its default. A level's styles go on to its subtrees; a node's own styles are its
 * alone. With "nomorestyle" only the tree's own styles count.
 *
 * Layout: every node is a row of "size" (default [100, 20]) holding its icon and
 * its text; a subtree's rows are indented by "itemoffset.x" (default 20) and rows
 * follow each other "itemoffset.y" (default 0) apart; a "lined" tree keeps them
 * together and draws "imgline" beside the rows of deeper levels where a list goes
 * on. "fixwidth" and "fixheight" reserve the tree's room.
 *
 * Every open row has its place, but its elements (the row and its lines) are made
 * only once the place comes near the window (KsSdk.NearParts), and only the rows near
 * the window show: scrolling and resizing make or show the rows that come near and
 * hide those that go far, and opening or closing a folder moves only the rows near the
 * window. The tree's size is that of all its rows. A row once made stays (hidden while
 * far, and put in its place again when it comes near); the lines beside it are there
 * only while it shows. Each level keeps the room each of its nodes takes down the tree
 * (its row and its open subtree) in running sums, so that a folder opened or closed
 * changes the sums of its level and of the levels above it, and the rows near the
 * window are found by halving those sums: neither goes through the other open rows.
 * A tree of rows that climb (a negative height or item offset) is laid out whole.
 */
(function (global) {
  "use strict";

  const { isObject, obj, NOTHING, readOnly, toInt, toFlag, addCss, applyLook, setHtml, delegate, NearParts,
    whenViewMoves, FONT } = global.KsSdk;

  // The look of what the definition leaves unset; the rules weigh nothing (:where).
  const DEFAULT_CSS = [
    ":where(.kst-tree){box-sizing:content-box}",
    ":where(.kst-item){position:absolute;box-sizing:border-box;display:flex;align-items:center;overflow:hidden;" +
      "white-space:nowrap;font:" + FONT + ";color:#000;cursor:default}",
    ":where(.kst-link){cursor:pointer}",
    ":where(.kst-icon){flex:none;border:0;height:100%}",
    ":where(.kst-text){flex:1 1 auto;overflow:hidden;padding:0 2px}",
    ":where(.kst-line){position:absolute;border:0}"
  ].join("\n");

  const DEFAULT_SIZE = [100, 20];
  const DEFAULT_OFFSET = [20, 0];
  // Keys of a level's style that belong to the whole tree, not to a subtree.
  const TREE_ONLY = ["fixwidth", "fixheight"];
  // Keys of a level's style that a node's own style does not take.
  const LEVEL_ONLY = ["itemoffset", "fixwidth", "fixheight", "lined", "singlecol", "overexpand"];

  // ------------------------------------------------------------------------------------
  // Small helpers

  function given(value) {
    return value !== undefined && value !== null && String(value).trim() !== "";
  }

  // The keys of the later objects over those of the earlier ones; unset values
  // leave what was there.
  function over(...parts) {
    const result = {};
    for (const part of parts.filter(isObject))
      for (const [key, value] of Object.entries(part))
        if (value !== undefined && value !== null)
          result[key] = value;
    return result;
  }

  // Whether an object has a key of its own.
  function hasKeys(value) {
    for (const key in value)
      if (Object.prototype.hasOwnProperty.call(value, key))
        return true;
    return false;
  }

  function without(style, keys) {
    const result = Object.assign({}, style);
    for (const key of keys)
      delete result[key];
    return result;
  }

  // [a, b] of an array [a, b] or of an object {x, y}; missing parts are the fallback's.
  function twoOf(value, fallback) {
    if (Array.isArray(value))
      return [toInt(value[0], fallback[0]), toInt(value[1], fallback[1])];
    if (isObject(value))
      return [toInt(value.x, fallback[0]), toInt(value.y, fallback[1])];
    return fallback.slice();
  }

  // Runs a piece of the definition's code in the page's global scope.
  function run(code) {
    if (given(code))
      (0, eval)(String(code));
  }

  function cssUrl(value) {
    return "url(\"" + String(value).replace(/["\\]/g, "\\$&") + "\")";
  }

  // The inline style of a style: colours, background, border, shadow and z-index, as
  // [property, value] pairs ("" for what it leaves unset). Worked out once per style
  // object: the nodes of a level share theirs.
  const paints = new WeakMap();
  function paintOf(style) {
    let list = paints.get(style);
    if (list)
      return list;
    const border = obj(style.border);
    const shadow = obj(style.shadow);
    const depth = toInt(shadow.width, 0);
    list = [
      ["color", given(style.color) ? String(style.color) : ""],
      ["backgroundColor", given(style.bgcolor) ? String(style.bgcolor) : ""],
      ["backgroundImage", given(style.bgimg) ? cssUrl(style.bgimg) : ""],
      ["border", given(border.width) || given(border.color)
        ? Math.max(0, toInt(border.width, 1)) + "px solid " + (given(border.color) ? border.color : "#808080") : ""],
      ["boxShadow", depth > 0 ? depth + "px " + depth + "px 0 " + (given(shadow.color) ? shadow.color : "#808080") : ""],
      ["zIndex", String(toInt(style.z, 1))]
    ];
    paints.set(style, list);
    return list;
  }

  // Puts a style's look on an element; a missing value clears what an earlier state
  // set (a new element has nothing to clear).
  function paint(el, style, fresh) {
    for (const [prop, value] of paintOf(style))
      if (value || !fresh)
        el.style[prop] = value;
  }

  // A node's row as built: its icon and its text.
  let rowModel = null;
  function newRow() {
    if (!rowModel) {
      rowModel = document.createElement("div");
      rowModel.className = "kst-item";
      const icon = document.createElement("img");
      icon.className = "kst-icon";
      icon.alt = "";
      const label = document.createElement("span");
      label.className = "kst-text";
      rowModel.append(icon, label);
    }
    return rowModel.cloneNode(true);
  }

  // ------------------------------------------------------------------------------------
  // A level: the tree's top nodes or a node's subtree

  class TreeLevel {
    constructor(tree, def, parentNode) {
      this.tree = tree;
      this.def = obj(def);
      this.parentNode = parentNode;
      const up = parentNode ? parentNode.level : null;
      this.depth = up ? up.depth + 1 : 0;
      // With "nomorestyle" a subtree keeps the styles of the tree.
      const own = tree.noMoreStyle && up ? {} : this.def;
      this.style = up ? over(without(up.style, TREE_ONLY), own.style) : obj(this.def.style);
      this.styleover = up ? over(up.styleover, own.styleover) : obj(this.def.styleover);
      this.target = given(this.def.target) ? String(this.def.target) : (up ? up.target : "");
      this.lined = toFlag(this.style.lined, false);
      this.size = twoOf(this.style.size, DEFAULT_SIZE);
      this.offset = twoOf(this.style.itemoffset, DEFAULT_OFFSET);
      if (this.lined)
        this.offset[1] = 0;
      // Where the level's rows stand across, and the rails that reach down beside them:
      // the list of each node above that is not the last of its own.
      this.x = up ? up.x + up.offset[0] : 0;
      this.railsDown = [];
      if (up) {
        const more = !parentNode.last && given(up.style.imgline) ? [{ src: up.style.imgline, x: up.x }] : [];
        this.railsDown = more.length ? up.railsDown.concat(more) : up.railsDown;
      }
      // The nodes opened (shown or not), and the room down the tree each node takes:
      // its row, the level's gap and its subtree while open (set up when the level is
      // first laid out; see KsTreeView.sumsOf).
      this.opened = new Set();
      this.room = null;
      this.sums = null;
      this.span = 0;
      this.nodes = (Array.isArray(this.def.items) ? this.def.items : [])
        .map((nodeDef, index, all) => new TreeNode(this, nodeDef, index, index === all.length - 1));
      // The rightmost edge of the level's rows.
      this.right = this.nodes.reduce((right, node) => Math.max(right, this.x + node.size[0]), 0);
    }

    // The rails beside the level's rows: none for a level that is not lined.
    rails() {
      return this.lined && this.railsDown.length ? this.railsDown : null;
    }

    // The room the first Count nodes take down the tree.
    before(count) {
      let sum = 0;
      for (let i = count; i > 0; i -= i & -i)
        sum += this.sums[i];
      return sum;
    }

    // The node Index takes By pixels more room.
    grow(index, by) {
      this.room[index] += by;
      for (let i = index + 1; i < this.sums.length; i += i & -i)
        this.sums[i] += by;
      this.span += by;
    }

    // The index of the node whose room holds the point Y pixels below the level's first
    // row (the last node for a point past them all).
    nodeAt(y) {
      let at = 0;
      let rest = y;
      for (let step = 1 << (31 - Math.clz32(this.nodes.length)); step > 0; step >>= 1)
        if (at + step < this.sums.length && this.sums[at + step] <= rest) {
          at += step;
          rest -= this.sums[at];
        }
      return Math.min(at, this.nodes.length - 1);
    }
  }

  // ------------------------------------------------------------------------------------
  // A node

  class TreeNode {
    constructor(level, def, index, last) {
      const tree = level.tree;
      this.level = level;
      this.def = obj(def);
      this.index = index;
      this.last = last;
      this.first = level.depth === 0 && index === 0;
      this.number = tree.nodes.length;
      tree.nodes.push(this);
      this.id = given(this.def.id) ? String(this.def.id) : String(this.number);
      // What the definition leaves out is read as one empty object, and what a node
      // takes from its level unchanged it shares: a node of a large tree costs no
      // object of its own but itself.
      const style = readOnly(this.def.style);
      const own = tree.noMoreStyle ? NOTHING : style;
      this.form = toFlag(style.form, false);
      // A node without styles of its own shares its level's.
      const ownOver = tree.noMoreStyle ? NOTHING : readOnly(this.def.styleover);
      this.style = hasKeys(own) ? over(level.style, without(own, LEVEL_ONLY)) : level.style;
      this.styleover = hasKeys(ownOver) ? over(level.styleover, ownOver) : level.styleover;
      this.action = this.form ? NOTHING : readOnly(this.def.action);
      this.size = Array.isArray(own.size) || isObject(own.size) ? twoOf(own.size, level.size) : level.size;
      const menu = readOnly(this.def.menu);
      this.subtree = Array.isArray(menu.items) && menu.items.length ? new TreeLevel(tree, menu, this) : null;
      this.opened = false;
      this.hovered = false;
      // The row once made, its icon and its text.
      this.row = null;
      this.icon = null;
      this.label = null;
      // Where the layout puts the row ([x, y, w, h]), where the row stands, whether it
      // is hidden, the lines drawn beside it and the layout they were drawn for.
      this.box = null;
      this.placed = null;
      this.hidden = false;
      this.lines = null;
      this.linedAt = 0;
    }

    // The node's row, made now if it was not yet; while its level is open it shows in
    // its place, near the window or not.
    get el() {
      const tree = this.level.tree;
      if (!this.row)
        tree.makeRows([this]);
      if (this.hidden && tree.drawn && tree.isOpen(this)) {
        tree.boxOf(this);
        tree.parts.reveal(this);
      }
      return this.row;
    }

    // Puts the row where the layout puts it, writing only what changed.
    place() {
      const box = this.box;
      const placed = this.placed || (this.placed = [NaN, NaN, NaN, NaN]);
      const style = this.row.style;
      if (placed[0] !== box[0])
        style.left = box[0] + "px";
      if (placed[1] !== box[1])
        style.top = box[1] + "px";
      if (placed[2] !== box[2])
        style.width = Math.max(0, box[2]) + "px";
      if (placed[3] !== box[3])
        style.height = Math.max(0, box[3]) + "px";
      placed[0] = box[0];
      placed[1] = box[1];
      placed[2] = box[2];
      placed[3] = box[3];
    }

    // The icon of the node's state: a folder's closed or open one, else the plain
    // one; the first node of the tree and the last of a list may have their own.
    iconSrc() {
      const base = this.subtree ? (this.opened ? "imgdiropen" : "imgdir") : "imgitem";
      const s = this.style;
      if (this.first && given(s[base + "_f"]))
        return s[base + "_f"];
      if (this.last && given(s[base + "_l"]))
        return s[base + "_l"];
      return s[base];
    }

    // The node's row (its events go through the tree's element, see KsTreeView.listen).
    build() {
      const el = newRow();
      el.dataset.id = this.id;
      if (given(this.action.title))
        el.title = String(this.action.title);
      this.link = !!(this.action.url || this.action.js || this.subtree);
      this.row = el;
      this.icon = el.firstChild;
      this.label = el.lastChild;
      setHtml(this.label, given(this.def.text) ? String(this.def.text) : "");
      this.level.tree.rows.set(el, this);
      this.showState(true);
      return el;
    }

    // The look of the node's state: its style, and its hovered style over it while
    // hovered (form items are never hovered). Fresh: the row is new.
    showState(fresh) {
      const el = this.row;
      if (!el)
        return;
      const style = this.hovered ? over(this.style, this.styleover) : this.style;
      paint(el, style, fresh);
      const className = "kst-item" + (this.link ? " kst-link" : "");
      if (!fresh || this.link)
        el.className = className;
      if (this.level.tree.edition.css && given(style.css))
        applyLook(el, String(style.css));
      const src = this.iconSrc();
      if (given(src)) {
        this.icon.src = String(src);
        if (!fresh)
          this.icon.style.display = "";
      } else {
        this.icon.removeAttribute("src");
        this.icon.style.display = "none";
      }
    }

    hover(on) {
      if (this.form)
        return;
      this.hovered = on;
      this.showState();
      run(on ? this.action.jsover : this.action.jsout);
      if (on && this.subtree && toFlag(this.level.style.overexpand, false) && !this.opened)
        this.open();
    }

    // A click opens or closes a folder, then does the node's action.
    clicked() {
      if (this.subtree)
        this.toggle();
      if (this.form)
        return;
      run(this.action.js);
      if (given(this.action.url)) {
        const target = given(this.action.target) ? String(this.action.target) : this.level.target;
        if (target)
          global.open(String(this.action.url), target);
        else
          global.location.href = String(this.action.url);
      }
    }

    toggle() {
      if (this.opened)
        this.close();
      else
        this.open();
    }

    open() {
      if (!this.subtree || this.opened)
        return;
      // A single-column tree keeps one folder of a level open.
      if (toFlag(this.level.style.singlecol, false))
        for (const sibling of this.level.nodes)
          if (sibling !== this && sibling.opened)
            sibling.close();
      this.opened = true;
      this.level.tree.folded(this);
      this.showState();
      run(this.def.onopen);
      this.level.tree.layout();
    }

    close() {
      if (!this.opened)
        return;
      this.opened = false;
      this.level.tree.folded(this);
      this.showState();
      run(this.def.onclose);
      this.level.tree.layout();
    }
  }

  // ------------------------------------------------------------------------------------
  // The tree

  class KsTreeView {
    constructor(def, name, edition) {
      this.def = obj(def);
      this.name = given(name) ? String(name).trim() : "tree";
      this.edition = Object.assign({ css: false }, edition);
      this.noMoreStyle = toFlag(this.def.nomorestyle, false);
      // Browsers of today show the hovered style without a second layer.
      this.useDual = toFlag(this.def.useDual, true);
      this.useIconLink = toFlag(this.def.useIconLink, true);
      this.position = obj(this.def.position);
      this.nodes = [];
      this.top = new TreeLevel(this, this.def, null);
      this.el = null;
      this.drawn = false;
      // The node of each row made, the rows made and shown as they come near the
      // window, where the lines begin among the tree's children (the rows go before
      // them) and how many layouts there were.
      this.rows = new WeakMap();
      this.parts = null;
      this.linesFrom = null;
      this.layouts = 0;
      // Whether each row stands at or below the one before (no height or gap climbs):
      // then the rows near the window are found through the levels' running sums, and
      // the tree's width is the right edge of the open levels (how many open levels
      // reach each edge, once laid out); else every open row is laid out, in Shown.
      this.down = this.nodes.every((node) => node.size[1] >= 0 && node.level.offset[1] >= 0);
      this.rights = null;
      this.shown = [];
    }

    // The tree's element: the page's element whose id is the tree's name, else a
    // new one where the calling script stands (at the end of the body once the page
    // is loaded).
    create() {
      if (this.el)
        return this.el;
      addCss("kst-tree", DEFAULT_CSS);
      let el = document.getElementById(this.name);
      if (!el) {
        el = document.createElement("div");
        el.id = this.name;
        const script = document.currentScript;
        if (script && script.parentNode && document.readyState === "loading")
          script.parentNode.insertBefore(el, script);
        else
          (document.body || document.documentElement).appendChild(el);
      }
      el.classList.add("kst-tree");
      this.linesFrom = el.appendChild(document.createComment("lines"));
      this.parts = new NearParts(el, (node) => this.makeRow(node), () => this.linesFrom,
                                 { show: (node) => this.showRow(node), hide: (node) => this.hideRow(node) });
      const absolute = toFlag(this.position.absolute, true);
      const [x, y] = twoOf(this.position.pos, [0, 0]);
      el.style.position = absolute ? "absolute" : "relative";
      el.style.left = x + "px";
      el.style.top = y + "px";
      el.style.zIndex = String(toInt(this.top.style.z, 1));
      if (this.edition.css && given(this.top.style.css))
        applyLook(el, String(this.top.style.css));
      this.el = el;
      this.listen();
      return el;
    }

    // The rows' events, taken by the tree's element for all of them: a click on the
    // text or on the row opens or closes a folder and acts; one on the icon does the
    // same, or only opens or closes when the icon is no link ("useIconLink" off).
    // Hovering the text hovers the node; the icon too when it is a link.
    listen() {
      const partOf = (el) => {
        const row = this.rows.get(el.parentNode);
        if (row)
          return el === row.label ? { node: row, part: "text" } : { node: row, part: "icon" };
        const node = this.rows.get(el);
        return node ? { node: node, part: "row" } : null;
      };
      delegate(this.el, "click", partOf, ({ node, part }, e) => {
        if (part === "text" || (part === "row" && e.target === node.row))
          node.clicked();
        else if (part === "icon" && e.target === node.icon)
          this.useIconLink ? node.clicked() : node.toggle();
      });
      const hovers = this.useIconLink ? "row" : "text";
      for (const [type, on] of [["mouseenter", true], ["mouseleave", false]])
        delegate(this.el, type, partOf, ({ node, part }) => {
          if (part === hovers)
            node.hover(on);
        });
    }

    // Shows the top nodes (creating the tree's element first when needed).
    draw() {
      if (!this.el && !document.body) {
        document.addEventListener("DOMContentLoaded", () => this.draw(), { once: true });
        return;
      }
      this.create();
      if (!this.drawn)
        whenViewMoves(() => this.makeNear());
      this.drawn = true;
      this.layout();
    }

    // Works out the room of the open levels, sizes the tree and shows the rows near the
    // window; the rows far from it are not touched.
    layout() {
      if (!this.el || !this.drawn)
        return;
      ++this.layouts;
      let width;
      let height;
      if (this.down) {
        this.sumsOf(this.top);
        if (!this.rights) {
          this.rights = new Map();
          this.countLevels(this.top, 1);
        }
        width = 0;
        for (const [right, levels] of this.rights)
          if (levels > 0 && right > width)
            width = right;
        // The last row ends where the room of the top level ends, less its level's gap.
        let last = this.top.nodes[this.top.nodes.length - 1];
        while (last && last.opened && last.subtree)
          last = last.subtree.nodes[last.subtree.nodes.length - 1];
        height = last ? this.top.span - last.level.offset[1] : 0;
      } else {
        [width, height] = this.layoutWhole();
      }
      const fixWidth = toInt(this.top.style.fixwidth, 0);
      const fixHeight = toInt(this.top.style.fixheight, 0);
      this.el.style.width = (fixWidth > 0 ? fixWidth : width) + "px";
      this.el.style.height = (fixHeight > 0 ? fixHeight : height) + "px";
      this.makeNear();
    }

    // Every open row placed, one after the other, into Shown; answers the width and
    // height of them all.
    layoutWhole() {
      const shown = [];
      let width = 0;
      let height = 0;
      let y = 0;
      const place = (level) => {
        const gap = level.offset[1];
        for (const node of level.nodes) {
          this.boxOf(node, y);
          shown.push(node);
          width = Math.max(width, node.box[0] + node.box[2]);
          height = Math.max(height, y + node.box[3]);
          y += node.size[1] + gap;
          if (node.subtree && node.opened)
            place(node.subtree);
        }
      };
      place(this.top);
      this.shown = shown;
      return [width, height];
    }

    // The running sums of Level's room, set up when first needed, with those of its open
    // subtrees.
    sumsOf(level) {
      if (!level.sums) {
        const count = level.nodes.length;
        const room = (level.room = new Float64Array(count));
        const sums = (level.sums = new Float64Array(count + 1));
        const gap = level.offset[1];
        level.span = 0;
        level.nodes.forEach((node, i) => {
          room[i] = node.size[1] + gap + (node.opened && node.subtree ? this.sumsOf(node.subtree).span : 0);
          level.span += room[i];
          sums[i + 1] += room[i];
          const up = i + 1 + ((i + 1) & -(i + 1));
          if (up <= count)
            sums[up] += sums[i + 1];
        });
      }
      return level;
    }

    // Node was opened or closed: the room of its level and of the levels above it, and
    // the open levels' edges when its level shows.
    folded(node) {
      const level = node.level;
      if (node.opened)
        level.opened.add(node);
      else
        level.opened.delete(node);
      if (!node.subtree)
        return;
      if (level.sums) {
        let by = node.opened ? this.sumsOf(node.subtree).span : -node.subtree.span;
        for (let at = node; at; at = at.level.parentNode) {
          at.level.grow(at.index, by);
          const up = at.level.parentNode;
          if (!up || !up.opened || !up.level.sums)
            break;
        }
      }
      if (this.rights && this.isOpen(node))
        this.countLevels(node.subtree, node.opened ? 1 : -1);
    }

    // Level and the open levels below it shown (By 1) or no longer (-1).
    countLevels(level, by) {
      this.rights.set(level.right, (this.rights.get(level.right) || 0) + by);
      for (const node of level.opened)
        if (node.subtree)
          this.countLevels(node.subtree, by);
    }

    // Whether Node's level is open: every folder above it is.
    isOpen(node) {
      for (let up = node.level.parentNode; up; up = up.level.parentNode)
        if (!up.opened)
          return false;
      return true;
    }

    // Node's box put where the layout puts its row, Y pixels down (worked out from the
    // running sums when not given); answers the box.
    boxOf(node, y) {
      if (y === undefined) {
        const level = node.level;
        const up = level.parentNode;
        const start = up ? this.boxOf(up)[1] + up.size[1] + up.level.offset[1] : 0;
        y = start + this.sumsOf(level).before(node.index);
      }
      const box = node.box || (node.box = [0, 0, 0, 0]);
      box[0] = node.level.x;
      box[1] = y;
      box[2] = node.size[0];
      box[3] = node.size[1];
      return box;
    }

    // The open rows within Bounds (NearParts.bounds), in the tree's order, each with
    // its box: the levels' sums halved down to the first, then the rows that follow
    // until one stands below the bounds.
    rowsNear(bounds) {
      const { fromX, toX, fromY, toY } = bounds;
      const near = [];
      const visit = (level, start) => {
        if (!level.nodes.length)
          return;
        const room = level.room;
        let i = level.nodeAt(fromY - start);
        let y = start + level.before(i);
        // A row before may still reach the bounds' top.
        while (i > 0 && y - room[i - 1] + level.nodes[i - 1].size[1] >= fromY)
          y -= room[--i];
        for (; i < level.nodes.length && y <= toY; y += room[i++]) {
          const node = level.nodes[i];
          const h = node.size[1];
          if (y + h >= fromY && level.x + node.size[0] >= fromX && level.x <= toX) {
            this.boxOf(node, y);
            near.push(node);
          }
          if (node.opened && node.subtree && y + room[i] >= fromY)
            visit(node.subtree, y + h + level.offset[1]);
        }
      };
      visit(this.sumsOf(this.top), 0);
      return near;
    }

    // Shows the rows of the open levels near the window (made when they first come
    // near) and hides those that went far or whose level closed.
    makeNear() {
      if (!this.el || !this.drawn)
        return;
      this.parts.show(this.down ? this.rowsNear(this.parts.bounds()) : this.parts.near(this.shown, false));
    }

    // Makes the rows of Nodes (in the tree's order).
    makeRows(nodes) {
      this.create();
      this.parts.make(nodes);
    }

    // A node's new row, put where the layout puts it and hidden until it comes near
    // the window (showRow).
    makeRow(node) {
      const row = node.build();
      if (this.drawn && this.isOpen(node)) {
        this.boxOf(node);
        node.place();
      }
      row.style.display = "none";
      node.hidden = true;
      return row;
    }

    // A row near the window: in its place, with the lines of the layout beside it.
    showRow(node) {
      if (node.hidden) {
        node.row.style.display = "";
        node.hidden = false;
      }
      node.place();
      if (node.linedAt !== this.layouts) {
        node.linedAt = this.layouts;
        this.drawLines(node);
      }
    }

    // A row gone far from the window, or in a level closed: hidden, its lines dropped.
    hideRow(node) {
      if (!node.hidden) {
        node.row.style.display = "none";
        node.hidden = true;
      }
      if (node.lines) {
        for (const line of node.lines)
          line.remove();
        node.lines = null;
      }
      node.linedAt = 0;
    }

    // The lines beside a node's row, one for each rail, the lines it had moved where
    // they now go.
    drawLines(node) {
      const rails = node.level.rails() || [];
      const lines = node.lines || [];
      while (lines.length > rails.length)
        lines.pop().remove();
      const [, y, , h] = node.box;
      rails.forEach((rail, i) => {
        let line = lines[i];
        if (!line) {
          line = document.createElement("img");
          line.className = "kst-line";
          line.alt = "";
          this.el.appendChild(line);
          lines.push(line);
        }
        const src = String(rail.src);
        if (line.getAttribute("src") !== src)
          line.src = src;
        for (const [prop, value] of [["left", rail.x], ["top", y], ["height", h]])
          if (line.style[prop] !== value + "px")
            line.style[prop] = value + "px";
      });
      node.lines = lines.length ? lines : null;
    }

    // The node of an id (its "id", else its number in the tree); null when none.
    nodeById(id) {
      return this.nodes.find((node) => node.id === String(id)) || null;
    }

    // The tree class of one edition: the same view with the edition's features.
    static edition(features) {
      return class CTree extends KsTreeView {
        constructor(def, name) {
          super(def, name, features);
        }
      };
    }
  }

  global.KsTreeView = KsTreeView;
})(window);
