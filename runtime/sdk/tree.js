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
 * Every open row has its place worked out, but its elements (the row and its lines)
 * are made only once the place comes near the window (KsSdk.NearParts), and only the
 * rows near the window show: scrolling and resizing make or show the rows that come
 * near and hide those that go far, and opening or closing a folder moves only the rows
 * near the window. The tree's size is that of all its rows. A row once made stays
 * (hidden while far, and put in its place again when it comes near); the lines beside
 * it are there only while it shows.
 */
(function (global) {
  "use strict";

  const { isObject, obj, toInt, toFlag, addCss, applyLook, setHtml, delegate, NearParts, whenViewMoves,
    FONT } = global.KsSdk;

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
      this.nodes = (Array.isArray(this.def.items) ? this.def.items : [])
        .map((nodeDef, index, all) => new TreeNode(this, nodeDef, index, index === all.length - 1));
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
      const own = tree.noMoreStyle ? {} : obj(this.def.style);
      this.form = toFlag(obj(this.def.style).form, false);
      // A node without styles of its own shares its level's.
      const ownOver = tree.noMoreStyle ? {} : obj(this.def.styleover);
      this.style = Object.keys(own).length ? over(level.style, without(own, LEVEL_ONLY)) : level.style;
      this.styleover = Object.keys(ownOver).length ? over(level.styleover, ownOver) : level.styleover;
      this.action = this.form ? {} : obj(this.def.action);
      this.size = twoOf(own.size, level.size);
      const menu = obj(this.def.menu);
      this.subtree = Array.isArray(menu.items) && menu.items.length ? new TreeLevel(tree, menu, this) : null;
      this.opened = false;
      this.hovered = false;
      // The row once made, its icon and its text.
      this.row = null;
      this.icon = null;
      this.label = null;
      // Where the layout puts the row ([x, y, w, h]), where the row stands, whether it
      // is hidden, the layout that last showed the node, the rails beside it (a lined
      // level's), the lines drawn for them and the layout they were drawn for.
      this.box = null;
      this.placed = null;
      this.hidden = false;
      this.shownAt = 0;
      this.rails = null;
      this.lines = null;
      this.linedAt = 0;
    }

    // The node's row, made now if it was not yet; while its level is open it shows in
    // its place, near the window or not.
    get el() {
      const tree = this.level.tree;
      if (!this.row)
        tree.makeRows([this]);
      if (this.hidden && tree.drawn && this.shownAt === tree.layouts)
        tree.parts.reveal(this);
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
      this.showState();
      run(this.def.onopen);
      this.level.tree.layout();
    }

    close() {
      if (!this.opened)
        return;
      this.opened = false;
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
      // window, the nodes of the open levels in order (each row below the one before
      // unless a level's offset is negative: down), and where the lines begin among
      // the tree's children (the rows go before them).
      this.rows = new WeakMap();
      this.parts = null;
      this.shown = [];
      this.down = true;
      this.linesFrom = null;
      this.layouts = 0;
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

    // Works out where the rows of the open levels go, one below the other, sizes the
    // tree and shows the rows near the window; the rows far from it are not touched.
    layout() {
      if (!this.el || !this.drawn)
        return;
      const stamp = ++this.layouts;
      const shown = [];
      let width = 0;
      let height = 0;
      let y = 0;
      let down = true;
      const place = (level, x, rails) => {
        const gap = level.offset[1];
        const lined = level.lined && rails.length ? rails : null;
        for (const node of level.nodes) {
          const w = node.size[0];
          const h = node.size[1];
          node.shownAt = stamp;
          shown.push(node);
          if (node.box) {
            node.box[0] = x;
            node.box[1] = y;
          } else {
            node.box = [x, y, w, h];
          }
          node.rails = lined;
          if (x + w > width)
            width = x + w;
          if (y + h > height)
            height = y + h;
          down = down && h >= 0 && gap >= 0;
          y += h + gap;
          if (node.subtree && node.opened) {
            // Beside a subtree the list of its node goes on where the node is not last.
            const more = !node.last && given(level.style.imgline) ? [{ src: level.style.imgline, x: x }] : [];
            place(node.subtree, x + level.offset[0], more.length ? rails.concat(more) : rails);
          }
        }
      };
      place(this.top, 0, []);
      this.shown = shown;
      this.down = down;
      const fixWidth = toInt(this.top.style.fixwidth, 0);
      const fixHeight = toInt(this.top.style.fixheight, 0);
      this.el.style.width = (fixWidth > 0 ? fixWidth : width) + "px";
      this.el.style.height = (fixHeight > 0 ? fixHeight : height) + "px";
      this.makeNear();
    }

    // Shows the rows of the open levels near the window (made when they first come
    // near) and hides those that went far or whose level closed.
    makeNear() {
      if (this.el && this.drawn)
        this.parts.show(this.shown, this.down);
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
      if (node.shownAt === this.layouts && node.box)
        node.place();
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
      const rails = node.rails || [];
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
