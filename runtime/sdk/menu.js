/*
 * Kestrova runtime, the menu view shared by both editions (kestrovasdk.js after the
 * common helpers). The edition file (kestrovamenustd.js or kestrovamenupro.js) turns
 * the view into CMenu with the menu types the edition knows.
 *
 * A page uses it as the designer's page parts do:
 *     var menuVar = new CMenu(MenuDef, "menuVar");   // the definition of kestrovami.js, the variable's name
 *     menuVar.create();                              // builds the top level
 *     menuVar.run();                                 // shows it (a popup waits for a right click)
 *
 * The definition: the top level's options ("type", "style", "itemover", "itemon",
 * "separator", "position", "defaction", "timer", "otime", "autoclose", "imgblank") and
 * its "items"; an item has "text", "textover", "texton", "style", "styleover",
 * "styleon", "pos", "action", "type", "value", "frm" and, for a submenu, "menu" (a
 * level's options without the top-level ones, and its "items"). A missing key means
 * its default. Styles, the hovered and "on" styles, the separator and the default
 * action of a level go on to its submenus; an item's own styles and action are its
 * alone.
 *
 * Every item of a level shown has its place worked out, but its element is made only
 * once the place comes near the window (KsSdk.NearParts). The items whose size
 * depends on their content (a separator with a text, an item of an automatically
 * sized level) are measured together, their styles all written before any size is
 * read, so that the browser lays the level out once: all of them when the level is
 * laid out, unless they are many; then each takes an estimate (what those measured
 * grew, on average) until it comes near and is measured, the items after one that grew
 * move, and the view (the window, or the box of the page that scrolls the level) keeps
 * showing what it showed, or where Home and End sent it. The keys that scroll the view
 * along such a level move it at once, by what the browser moves it (scrollByKey).
 */
(function (global) {
  "use strict";

  const { isObject, obj, toInt, toFlag, addCss, applyLook, merge, has, text, pair, sizeOf, place, rgba, url, run,
    whenBody, mount, iconOf, EntryFace, FONT, setHtml, delegate, NearParts, whenViewMoves } = global.KsSdk;

  // The look of what the definition leaves unset. The rules weigh nothing (:where),
  // so the definition's values and the page's own classes win.
  const DEFAULT_CSS = [
    // The window keeps its sight itself as measured items grow (keepSight).
    ":where(.ksm-level){position:absolute;box-sizing:content-box;background:#F0F0F0;border:1px solid #808080;" +
      "overflow-anchor:none}",
    ":where(.ksm-free){background:transparent;border:0}",
    ":where(.ksm-item){position:absolute;box-sizing:border-box;display:flex;align-items:center;overflow:hidden;" +
      "white-space:nowrap;padding:0 6px;font:" + FONT + ";color:#000;cursor:default}",
    ":where(.ksm-free .ksm-item){background:#F0F0F0;border:1px solid #808080}",
    ":where(.ksm-over){background:#316AC5;color:#fff}",
    ":where(.ksm-on){font-weight:bold}",
    ":where(.ksm-frm){cursor:auto}",
    // An item with a submenu: an arrow pointing where the submenu opens.
    ":where(.ksm-sub)::after{content:\"\";flex:none;margin-left:6px;border:4px solid transparent}",
    ":where(.ksm-sub-e)::after{border-right-width:0;border-left-color:currentColor}",
    ":where(.ksm-sub-w)::after{order:-1;margin:0 6px 0 0;border-left-width:0;border-right-color:currentColor}",
    ":where(.ksm-sub-s)::after{border-bottom-width:0;border-top-color:currentColor}",
    ":where(.ksm-sub-n)::after{border-top-width:0;border-bottom-color:currentColor}",
    ":where(.ksm-text){flex:1 1 auto;overflow:hidden}",
    ":where(.ksm-icon){flex:none;border:0}",
    // A separator takes no room beyond its thickness; its text keeps the items' padding.
    ":where(.ksm-sep){padding:0}",
    ":where(.ksm-sep .ksm-text){padding:0 6px}",
    // Down a level, a separator's text wraps within the level's width.
    ":where(.ksm-sep-down){white-space:normal;overflow-wrap:anywhere}",
    ":where(.ksm-sep-line){flex:1 1 auto;margin:0 6px;border-top:1px solid #A0A0A0;border-bottom:1px solid #fff}",
    ":where(.ksm-bar){position:absolute;background:blue}",
    ":where(.ksm-bar[data-drag]){cursor:move}"
  ].join("\n");

  const DEFAULT_SIZE = [100, 22];
  const SEPARATOR_THICKNESS = 8;
  const TOOLBAR_GRIP = 8;
  // The most items sized by their content a level measures when it is laid out; a
  // level of more measures each as it comes near the window.
  const MEASURED_AT_ONCE = 500;
  // Settings of a level style that belong to the container while the level is boxed
  // and to each item otherwise.
  const MIXED = ["border", "shadow", "opacity", "bgimg"];
  // The keys that scroll a view, as the browser moves it by them: along the level
  // across ("h") or down ("v"), by a line (pixels), a page (of the view's length) or to
  // an end, back (-1) or on (1). Space scrolls a page, back with Shift.
  const SCROLL_KEYS = {
    ArrowUp: ["v", "line", -1], ArrowDown: ["v", "line", 1], ArrowLeft: ["h", "line", -1], ArrowRight: ["h", "line", 1],
    PageUp: ["v", "page", -1], PageDown: ["v", "page", 1], " ": ["v", "page", 1], Home: ["v", "end", -1],
    End: ["v", "end", 1]
  };
  const LINE_STEP = 40;
  const PAGE_STEP = 0.875;
  // The key events a menu has scrolled by, so that another menu of the page leaves them.
  const keysTaken = new WeakSet();

  // ------------------------------------------------------------------------------------
  // Small helpers

  function make(tag, className) {
    const el = document.createElement(tag);
    if (className)
      el.className = className;
    return el;
  }

  // A point of a box: "nw", "n", "ne", "e", "se", "s", "sw", "w".
  function corner(name, x, y, w, h) {
    const n = text(name).toLowerCase();
    const px = n.includes("w") ? x : n.includes("e") ? x + w : x + w / 2;
    const py = n.includes("n") ? y : n.includes("s") ? y + h : y + h / 2;
    return [px, py];
  }

  // The side of an item its submenu opens on, when the item's point Anchor meets
  // the submenu's point Side: "e" (right), "w", "s" (below) or "n".
  function opensToward(anchor, side) {
    const a = text(anchor).toLowerCase();
    const s = text(side).toLowerCase();
    if (a.includes("e") && !s.includes("e"))
      return "e";
    if (a.includes("w") && !s.includes("w"))
      return "w";
    if (a.includes("n") && !a.includes("s") && s.includes("s"))
      return "n";
    return a.includes("s") && !s.includes("s") ? "s" : "e";
  }

  // The point of Item its submenu of Position is glued to: the submenu's own anchor,
  // else below the top level of a dropdown and beside the item everywhere else.
  function anchorOf(position, item) {
    const own = obj(position).anchor;
    return own || (item.level.menu.type === "dropdown" && !item.level.parent ? "sw" : "ne");
  }

  // The item of each item element built.
  const itemOf = new WeakMap();

  // Whether the point (X, Y) of the window, over the element El, stands on a scroll bar:
  // the page's, or one of El's (within its border, beside or below its content).
  function onScrollBar(el, x, y) {
    const root = document.documentElement;
    if (el === root)
      return x >= root.clientWidth || y >= root.clientHeight;
    if (!(el instanceof Element) || (el.scrollHeight <= el.clientHeight && el.scrollWidth <= el.clientWidth))
      return false;
    const at = el.getBoundingClientRect();
    const style = getComputedStyle(el);
    const inX = x - at.left - el.clientLeft;
    const inY = y - at.top - el.clientTop;
    return inX >= 0 && inY >= 0 && inX < at.width - el.clientLeft - parseFloat(style.borderRightWidth) &&
      inY < at.height - el.clientTop - parseFloat(style.borderBottomWidth) &&
      (inX >= el.clientWidth || inY >= el.clientHeight);
  }

  // Whether keys typed on El edit it rather than move the view.
  function editable(el) {
    return el instanceof Element && (el.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(el.tagName));
  }

  // The box a key scrolls along the level across (Across) or down, back (Toward -1) or
  // on, as the browser finds it: from the element From (the one focused, else the one
  // the pointer last pressed), the nearest box around it that a visitor scrolls that
  // way and that has room to go; null for the window.
  function keyScroller(from, across, toward) {
    for (let el = from; el instanceof Element && el !== document.body && el !== document.documentElement;
         el = el.parentElement) {
      const style = getComputedStyle(el);
      if (!/^(auto|scroll|overlay)$/.test(across ? style.overflowX : style.overflowY))
        continue;
      const at = across ? el.scrollLeft : el.scrollTop;
      const room = across ? el.scrollWidth - el.clientWidth : el.scrollHeight - el.clientHeight;
      if (toward < 0 ? at > 0 : at < room - 0.5)
        return el;
    }
    return null;
  }

  function pagePoint(el) {
    const r = el.getBoundingClientRect();
    return [r.left + global.scrollX, r.top + global.scrollY, r.width, r.height];
  }

  // ------------------------------------------------------------------------------------
  // Looks

  // Puts the mixed settings and the colours of a style on an element; a missing
  // value clears what an earlier state set.
  function paint(el, style, withMixed) {
    el.style.color = text(style.color);
    el.style.backgroundColor = text(style.bgcolor);
    if (withMixed) {
      el.style.backgroundImage = has(style.bgimg) ? url(style.bgimg) : "";
      el.style.opacity = has(style.opacity) ? String(toInt(style.opacity, 100) / 100) : "";
      paintShadow(el, style.shadow);
      paintBorder(el, style.border);
    }
  }

  function paintShadow(el, shadow) {
    const s = obj(shadow);
    const width = toInt(s.width, 0);
    el.style.boxShadow = width > 0 ? width + "px " + width + "px 0 " + rgba(s.color || "#808080", s.opacity) : "";
  }

  // A border: its width ("size", else "width"), colour and style, and per side (t, b,
  // l, r) a colour and width of its own; a side with a "size" (its length) or an
  // "offset" is drawn as a line of that length from that offset.
  function paintBorder(el, border) {
    const b = obj(border);
    // The same border again keeps its lines: they may be under the pointer.
    const key = JSON.stringify(b);
    if (el.ksBorder === key)
      return;
    el.ksBorder = key;
    for (const line of el.querySelectorAll(":scope > .ksm-line"))
      line.remove();
    if (!Object.keys(b).length) {
      el.style.border = "";
      return;
    }
    const width = toInt(has(b.size) ? b.size : b.width, 1);
    const color = text(b.color) || "#808080";
    const style = text(b.style) || "solid";
    const sides = { t: "Top", b: "Bottom", l: "Left", r: "Right" };
    for (const key of Object.keys(sides)) {
      const side = obj(b[key]);
      const w = toInt(side.width, width);
      const c = text(side.color) || color;
      const prop = "border" + sides[key];
      if (has(side.size) || has(side.offset)) {
        el.style[prop] = "0";
        const line = make("div", "ksm-line");
        const length = has(side.size) ? toInt(side.size, 0) + "px" : "100%";
        const offset = toInt(side.offset, 0) + "px";
        const across = key === "t" || key === "b";
        Object.assign(line.style, {
          position: "absolute", background: c,
          left: across ? offset : key === "l" ? "0" : "", right: key === "r" ? "0" : "",
          top: across ? (key === "t" ? "0" : "") : offset, bottom: key === "b" ? "0" : "",
          width: across ? length : w + "px", height: across ? w + "px" : length
        });
        el.appendChild(line);
      } else {
        el.style[prop] = w + "px " + style + " " + c;
      }
    }
  }

  // ------------------------------------------------------------------------------------
  // A level: the top menu or a submenu

  class MenuLevel {
    constructor(menu, def, parentItem) {
      this.menu = menu;
      this.def = obj(def);
      this.parentItem = parentItem;
      this.parent = parentItem ? parentItem.level : null;
      this.depth = this.parent ? this.parent.depth + 1 : 0;
      this.el = null;
      this.parts = null;
      this.items = [];
      this.openItem = null;
      this.width = 0;
      this.height = 0;

      const up = this.parent;
      const own = obj(this.def.style);
      // The decoration bar and the fixed sizes are the level's own.
      this.style = merge(up ? up.style : {}, own);
      delete this.style.bar;
      this.bar = this.barOf(own.bar);
      if (up) {
        delete this.style.fixwidth;
        delete this.style.fixheight;
      }
      // A dropdown's top level runs across, its submenus down; other menus go down
      // unless a level says otherwise.
      const dropdown = menu.type === "dropdown";
      this.direction = text(own.direction) || (dropdown ? (up ? "v" : "h") : (up ? up.direction : "v"));
      this.box = toFlag(this.style.box, true);
      this.over = merge(up ? up.over : {}, this.def.itemover);
      this.on = merge(up ? up.on : {}, this.def.itemon);
      this.separator = merge(up ? up.separator : {}, this.def.separator);
      this.action = merge(up ? up.action : {}, this.def.defaction);
      this.position = obj(this.def.position);
      this.items = (Array.isArray(this.def.items) ? this.def.items : [])
        .map((itemDef, index) => new MenuItem(this, itemDef, index));
    }

    // The bar of the level: a toolbar's top level always has one to be dragged by.
    barOf(def) {
      const own = obj(def);
      const toolbar = this.menu.type === "toolbar" && !this.parent;
      if (!isObject(def) && !toolbar)
        return null;
      const dir = text(own.dir).toLowerCase() === "v" ? "v" : "h";
      const across = dir === "h";
      return {
        dir: dir,
        size: sizeOf(own.size, across ? [-1, TOOLBAR_GRIP] : [TOOLBAR_GRIP, -1]),
        src: text(own.src),
        bgcolor: text(own.bgcolor),
        drag: !this.parent && toFlag(own.drag, toolbar)
      };
    }

    build() {
      if (this.el)
        return this.el;
      const el = make("div", "ksm-level" + (this.box ? "" : " ksm-free"));
      el.style.visibility = "hidden";
      el.style.zIndex = String(toInt(this.menu.top.style.z, 1) + this.depth);
      if (has(this.style.css) && this.box)
        applyLook(el, String(this.style.css));
      if (this.box)
        paint(el, { bgimg: this.style.bgimg, opacity: this.style.opacity, shadow: this.style.shadow,
                    border: this.style.border }, true);
      el.addEventListener("mouseenter", () => this.menu.keepOpen());
      el.addEventListener("mouseleave", (e) => this.menu.leave(e));
      // The items' events, taken by the level for all of them (form items take none).
      const partOf = (node) => {
        const item = itemOf.get(node);
        return item && item.level === this && !item.separator && !item.form ? item : null;
      };
      delegate(el, "mouseenter", partOf, (item) => item.enter());
      delegate(el, "mouseleave", partOf, (item) => item.leave());
      delegate(el, "click", partOf, (item, e) => item.click(e));
      this.el = el;
      // An item's element is made where the layout puts it, once known.
      this.parts = new NearParts(el, (item) => {
        const itemEl = item.build();
        if (item.box)
          place(itemEl, ...item.box);
        return itemEl;
      });
      return el;
    }

    // Makes the elements of the items near the window. The items sized by their
    // content (MenuItem.fits) that came near are measured first, all in one pass; when
    // one takes another size than the layout gave it, the items after it move and the
    // level is placed again, the view keeping what it showed (keepSight).
    makeNear() {
      if (!this.parts)
        return;
      const inOrder = this.box && this.direction !== "h";
      // Each pass moves items at most by what the ones measured grew; a few settle it.
      for (let pass = 0; pass < 8 && this.fitting && this.fitting.length; ++pass) {
        const due = this.parts.near(this.fitting, inOrder).filter((item) => item.measuredAt !== this.generation);
        if (!due.length)
          break;
        const sight = this.sightNow();
        if (!this.measure(due))
          continue;
        this.arrange();
        this.placeSelf();
        this.keepSight(sight);
      }
      this.parts.make(this.parts.near(this.items, inOrder));
      if (this.fitting && this.fitting.length > MEASURED_AT_ONCE) {
        const view = this.inView();
        this.seen = view && view.from < 0 ? view.item : null;
      }
    }

    // Places the items (and the bar) and sizes the level. An item sized by its content
    // takes its base size grown by what its content took when last measured, or, until
    // it comes near and is measured (makeNear), by what the items of its kind measured
    // in the level grew on average. A layout has every item near measured again: its
    // look or text may have changed since.
    layout() {
      this.generation = (this.generation || 0) + 1;
      this.seen = null;
      this.fitting = [];
      this.sizes = this.items.map((item) => {
        item.base = item.baseSize();
        if (!item.fits())
          return item.base;
        this.fitting.push(item);
        return this.expected(item);
      });
      // A level of a few such items has them all measured at once, so that it takes
      // its whole size from the start; a longer one measures them as they come near.
      if (this.fitting.length && this.fitting.length <= MEASURED_AT_ONCE)
        this.measure(this.fitting);
      this.arrange();
    }

    // The size Item takes until it is measured again: its base size, grown.
    expected(item) {
      const [w, h] = item.base;
      let grown = item.grown;
      if (!grown) {
        const [sum, count] = this.growth(item);
        grown = count ? Math.round(sum / count) : 0;
        grown = item.growsAcross() ? [grown, 0] : [0, grown];
      }
      return [w + grown[0], h + grown[1]];
    }

    // What the measured items of Item's kind grew, in all, and how many they are.
    growth(item) {
      this.kindGrowth = this.kindGrowth || { sep: [0, 0], item: [0, 0] };
      return this.kindGrowth[item.separator ? "sep" : "item"];
    }

    // Measures Items (sized by their content) in one pass: all their elements made and
    // their styles written, then all their sizes read; in a long level the items not
    // measured yet are then estimated again (estimate). Answers whether any item took
    // another size than the layout gave it; the measured items stand in their boxes.
    measure(items) {
      this.parts.make(items);
      for (const item of items)
        item.fit(item.base);
      const along = this.direction === "h" ? 0 : 1;
      let changed = false;
      let grew = 0;
      for (const item of items) {
        const size = item.fitted(item.base);
        const [w, h] = item.base;
        const growth = this.growth(item);
        growth[0] += item.growsAcross() ? size[0] - w : size[1] - h;
        growth[1] += 1;
        item.grown = [size[0] - w, size[1] - h];
        item.measuredAt = this.generation;
        const now = this.sizes[item.index];
        if (now[0] !== size[0] || now[1] !== size[1]) {
          grew += size[along] - now[along];
          this.sizes[item.index] = size;
          changed = true;
        }
      }
      for (const item of items)
        if (item.box)
          place(item.element, item.box[0], item.box[1], ...this.sizes[item.index]);
      if (this.fitting.length > MEASURED_AT_ONCE && this.estimate(grew, along))
        changed = true;
      return changed;
    }

    // Sizes the items sized by their content that were never measured, once others were
    // (they grew by Grew along the level, on axis Along): each takes the estimate of its
    // kind anew (expected), so that the level is as long as its items are likely to be
    // from the first frame on. While a scroll bar is held they keep the level's length
    // instead: what the measured items grew is taken from them, spread evenly, none
    // below its base size; the thumb follows the pointer only while the length it
    // scrolls holds. Answers whether any changed.
    estimate(grew, along) {
      const others = this.fitting.filter((item) => !item.grown);
      let changed = false;
      if (!this.menu.barHeld) {
        for (const item of others) {
          const size = this.expected(item);
          const now = this.sizes[item.index];
          if (now[0] !== size[0] || now[1] !== size[1]) {
            this.sizes[item.index] = size;
            changed = true;
          }
        }
        return changed;
      }
      // Two rounds: what the items at their base size could not give, the others give.
      let left = grew;
      for (let round = 0; round < 2 && left && others.length; ++round) {
        const all = left;
        const n = others.length;
        for (let k = 0; k < n; ++k) {
          const share = Math.round(all * (k + 1) / n) - Math.round(all * k / n);
          const item = others[k];
          const size = this.sizes[item.index];
          const take = Math.min(share, size[along] - item.base[along]);
          if (!take)
            continue;
          const now = size.slice();
          now[along] -= take;
          this.sizes[item.index] = now;
          left -= take;
          changed = true;
        }
      }
      return changed;
    }

    // The box that scrolls the level along its length: the nearest around it whose
    // content scrolls that way, or null for the window.
    scroller() {
      const across = this.direction === "h";
      for (let el = this.el.parentElement; el && el !== document.body && el !== document.documentElement;
           el = el.parentElement) {
        const style = getComputedStyle(el);
        const overflow = across ? style.overflowX : style.overflowY;
        if (overflow !== "visible" && overflow !== "clip")
          return el;
      }
      return null;
    }

    // Where the view of Box (scroller) starts in the window along the level, and its length.
    static viewOf(box, across) {
      if (!box) {
        const root = document.documentElement;
        return [0, across ? root.clientWidth : root.clientHeight];
      }
      const at = box.getBoundingClientRect();
      return across ? [at.left + box.clientLeft, box.clientWidth] : [at.top + box.clientTop, box.clientHeight];
    }

    // Where the view stands on the level, for keepSight: the level's end where the view
    // shows it or the visitor sent the view to the end (End); else the item that was
    // first in the view when the level last settled (what the visitor saw, however far
    // the view has scrolled since), or without one the item first in the view now;
    // with where it stands now. Null where the view shows the level's start or the
    // visitor sent the view to the start (Home): nothing before the level's items moves
    // then, and the start stays in its place; null too where the level is not boxed.
    sightNow() {
      const heading = this.menu.heading;
      const view = heading === "start" ? null : this.inView();
      if (!view || (view.from >= 0 && heading !== "end"))
        return null;
      const { item, axis, from, box } = view;
      if (view.atEnd || heading === "end") {
        const last = this.items[this.items.length - 1];
        const end = (part) => part.box[axis] + part.box[axis + 2];
        return { item: last, edge: end, at: from + end(last), box: box };
      }
      const seen = this.seen || item;
      const edge = (part) => part.box[axis];
      return { item: seen, edge: edge, at: from + edge(seen), box: box };
    }

    // The item first in the view of the box that scrolls the level (scroller), whether
    // the view shows the level's end, the axis along the level, where the level starts
    // in the view along it and the box. Null where the level is not boxed.
    inView() {
      if (!this.box || !this.el || !this.items.length)
        return null;
      const across = this.direction === "h";
      const box = this.scroller();
      const [start, room] = MenuLevel.viewOf(box, across);
      const at = this.el.getBoundingClientRect();
      const from = (across ? at.left : at.top) - start;
      const axis = across ? 0 : 1;
      const end = (part) => part.box[axis] + part.box[axis + 2];
      let lo = 0;
      let hi = this.items.length - 1;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (end(this.items[mid]) <= -from)
          lo = mid + 1;
        else
          hi = mid;
      }
      return { item: this.items[lo], atEnd: end(this.items[this.items.length - 1]) <= room - from, axis: axis,
               from: from, box: box };
    }

    // Scrolls the view by what the item of Sight (sightNow) moved, so that what it
    // showed stays where it was.
    keepSight(sight) {
      if (!sight)
        return;
      const across = this.direction === "h";
      const at = this.el.getBoundingClientRect();
      const [start] = MenuLevel.viewOf(sight.box, across);
      const moved = (across ? at.left : at.top) - start + sight.edge(sight.item) - sight.at;
      if (Math.abs(moved) >= 0.5)
        (sight.box || global).scrollBy(across ? moved : 0, across ? 0 : moved);
    }

    // Places the items (and the bar) where their sizes put them and sizes the level;
    // an item's element moves only where its box changed.
    arrange() {
      const [ox, oy] = pair(this.style.itemoffset);
      const across = this.direction === "h";
      let startX = ox;
      let startY = oy;
      let barEl = null;
      if (this.bar && this.box) {
        barEl = this.el.querySelector(":scope > .ksm-bar") || this.buildBar();
        if (this.bar.dir === "h")
          startY += Math.max(0, this.bar.size[1]);
        else
          startX += Math.max(0, this.bar.size[0]);
      }
      let x = startX;
      let y = startY;
      let extentX = 0;
      let extentY = 0;
      const sizes = this.sizes;
      for (const item of this.items) {
        const [w, h] = sizes[item.index];
        let ix = x;
        let iy = y;
        if (!this.box && Array.isArray(item.def.pos)) {
          // A free item stands where its own position says, from the level's glue point.
          [ix, iy] = pair(item.def.pos);
        }
        const box = item.box;
        if (!box || box[0] !== ix || box[1] !== iy || box[2] !== w || box[3] !== h) {
          item.box = [ix, iy, w, h];
          if (item.element)
            place(item.element, ix, iy, w, h);
        }
        extentX = Math.max(extentX, ix + w);
        extentY = Math.max(extentY, iy + h);
        if (across)
          x += w + ox;
        else
          y += h + oy;
      }
      let width = this.items.length ? extentX + ox : startX + ox;
      let height = this.items.length ? extentY + oy : startY + oy;
      if (this.bar && this.box) {
        const [bw, bh] = this.bar.size;
        if (this.bar.dir === "h")
          width = Math.max(width, bw);
        else
          height = Math.max(height, bh);
        place(barEl, 0, 0, this.bar.dir === "h" ? (bw < 0 ? width : bw) : bw,
              this.bar.dir === "h" ? bh : (bh < 0 ? height : bh));
      }
      if (!this.box) {
        // Without a box the level is as large as its first item, or its fixed size.
        const first = this.items.length ? this.items[0].box : [0, 0, 0, 0];
        width = first[2];
        height = first[3];
      }
      if (!this.parent) {
        width = toInt(this.style.fixwidth, width) || width;
        height = toInt(this.style.fixheight, height) || height;
      }
      this.width = width;
      this.height = height;
      this.el.style.width = width + "px";
      this.el.style.height = height + "px";
    }

    buildBar() {
      const bar = make("div", "ksm-bar");
      if (this.bar.bgcolor)
        bar.style.backgroundColor = this.bar.bgcolor;
      if (this.bar.src)
        bar.style.backgroundImage = url(this.bar.src);
      if (this.bar.drag) {
        bar.dataset.drag = "1";
        bar.addEventListener("mousedown", (e) => this.menu.startDrag(e));
      }
      this.el.insertBefore(bar, this.el.firstChild);
      return bar;
    }

    // The point of Item the submenu is glued to: its own anchor, else below the top
    // level of a dropdown and beside the item everywhere else.
    anchor(item) {
      return anchorOf(this.position, item);
    }

    // Shows a submenu glued to its item: the item's anchor point meets the level's
    // anchor-side point, moved by the menu offset.
    openAt(item) {
      this.build();
      if (!this.el.parentNode)
        document.body.appendChild(this.el);
      this.layout();
      this.placeSelf();
      this.makeNear();
      this.el.style.visibility = "visible";
    }

    // Puts the level where it belongs for its size now: the top level where the menu
    // puts it, a submenu glued to its item.
    placeSelf() {
      if (!this.parent) {
        this.menu.putTop();
        return;
      }
      const item = this.parentItem;
      const [x, y, w, h] = pagePoint(item.el);
      const pos = obj(this.position);
      const [ax, ay] = corner(this.anchor(item), x, y, w, h);
      const [sx, sy] = corner(pos.anchor_side || "nw", 0, 0, this.width, this.height);
      const [mx, my] = pair(pos.menuoffset);
      const [px, py] = pair(pos.pos);
      place(this.el, ax - sx + mx + px, ay - sy + my + py);
    }

    close() {
      if (this.openItem)
        this.openItem.closeSubmenu();
      this.openItem = null;
      if (this.parent && this.el)
        this.el.style.visibility = "hidden";
    }
  }

  // ------------------------------------------------------------------------------------
  // An item

  class MenuItem {
    constructor(level, def, index) {
      this.level = level;
      this.def = obj(def);
      this.index = index;
      const type = text(this.def.type).toLowerCase();
      this.separator = type === "separator";
      this.bool = type === "bool";
      this.form = toFlag(this.def.frm, false);
      this.on = this.bool && toFlag(this.def.value, false);
      this.over = false;
      const menu = obj(this.def.menu);
      this.hasSubmenu = Array.isArray(menu.items) && menu.items.length > 0;
      this.madeSubmenu = undefined;
      this.action = merge(level.action, this.def.action);
      // The element once made; where the layout puts it ([x, y, w, h] in the level).
      this.element = null;
      this.box = null;
    }

    // The item's place in its level's order.
    get number() {
      return this.index;
    }

    // The item's element, made now if it was not yet.
    get el() {
      if (!this.element) {
        this.level.build();
        this.level.parts.make([this]);
      }
      return this.element;
    }

    // The level of the item's submenu, or null: made when first asked for, so that a
    // menu of many submenus starts with its top level alone.
    get submenu() {
      if (this.madeSubmenu === undefined)
        this.madeSubmenu = this.hasSubmenu ? new MenuLevel(this.level.menu, this.def.menu, this) : null;
      return this.madeSubmenu;
    }

    get open() {
      return this.level.openItem === this;
    }

    // The item's style in its state: the level's, the item's own, then the hovered
    // and "on" overrides.
    styleNow() {
      const d = this.def;
      const parts = [this.level.style, d.style];
      if (this.on)
        parts.push(this.level.on, d.styleon);
      if (this.over || this.open)
        parts.push(this.level.over, d.styleover);
      return merge(...parts);
    }

    build() {
      const el = make("div", "ksm-item");
      el.dataset.index = String(this.index);
      this.element = el;
      if (this.separator) {
        this.buildSeparator();
        return el;
      }
      if (has(this.action.title))
        el.title = String(this.action.title);
      itemOf.set(el, this);
      this.face = new EntryFace(el, "ksm");
      this.arrow = this.arrowOf();
      this.render();
      return el;
    }

    buildSeparator() {
      const sep = this.level.separator;
      const style = obj(sep.style);
      const el = this.element;
      el.className = "ksm-item ksm-sep";
      if (has(style.css))
        applyLook(el, String(style.css));
      paint(el, style, true);
      el.style.textAlign = text(style.align);
      el.style.zIndex = has(style.z) ? String(toInt(style.z, 1)) : "";
      if (has(sep.text)) {
        if (this.level.direction !== "h")
          el.classList.add("ksm-sep-down");
        const label = make("span", "ksm-text");
        setHtml(label, String(sep.text));
        el.appendChild(label);
      } else if (!has(style.bgimg) && !has(style.bgcolor)) {
        el.appendChild(make("span", "ksm-sep-line"));
      }
    }

    // Draws the text, icons and look of the item's state, in place: hovering changes
    // classes and styles and never the nodes under the pointer.
    render() {
      const el = this.element;
      if (!el)
        return;
      const style = this.styleNow();
      const d = this.def;
      el.className = "ksm-item" + (this.over || this.open ? " ksm-over" : "") + (this.on ? " ksm-on" : "") +
        (this.form ? " ksm-frm" : "") + (this.arrow ? " ksm-sub ksm-sub-" + this.arrow : "");
      if (has(style.css))
        applyLook(el, String(style.css));
      paint(el, style, !this.level.box);

      const space = toInt(style.imgspace, 0) + "px";
      this.face.label.style.textAlign = text(style.align);
      let html = d.text;
      if (this.on && has(d.texton))
        html = d.texton;
      else if ((this.over || this.open) && has(d.textover))
        html = d.textover;
      this.face.setText(html);
      const left = this.face.setIcon(0, this.icon(style, 0));
      if (left)
        left.style.marginRight = space;
      const right = this.face.setIcon(1, this.icon(style, 1));
      if (right)
        right.style.marginLeft = space;
    }

    // The left (0) or right (1) icon of the state as [src, spec], or null. When
    // another state shows an icon on that side, the blank image keeps its place so
    // that the text stays put.
    icon(style, side) {
      const d = this.def;
      const level = this.level;
      return iconOf(style, [level.style, d.style, level.over, d.styleover, level.on, d.styleon],
                    this.hasSubmenu, this.open, side, text(level.menu.def.imgblank) || "img/1x1.gif");
    }

    // Where the submenu opens from the item ("e", "w", "s", "n"), for the arrow an
    // item with a submenu shows when no icon of the definition stands on its right;
    // "" when it shows none.
    arrowOf() {
      if (!this.hasSubmenu)
        return "";
      const d = this.def;
      const level = this.level;
      const looks = [level.style, d.style, level.over, d.styleover, level.on, d.styleon];
      if (iconOf({}, looks, true, false, 1, "-"))
        return "";
      const position = obj(obj(d.menu).position);
      return opensToward(anchorOf(position, this), position.anchor_side || "nw");
    }

    // The level's style with the item's own over it: the level's own object when the
    // item has none, so that a long level of plain items merges nothing.
    ownStyle() {
      const own = this.def.style;
      return isObject(own) && Object.keys(own).length ? merge(this.level.style, own) : this.level.style;
    }

    // The item's size before its content counts: the style's, or a separator's (its
    // thickness, across the level).
    baseSize() {
      const [w, h] = sizeOf(this.ownStyle().size, DEFAULT_SIZE);
      if (!this.separator)
        return [w, h];
      const sepSize = obj(this.level.separator.style).size;
      const fallback = this.level.direction === "h" ? [SEPARATOR_THICKNESS, h] : [w, SEPARATOR_THICKNESS];
      return Array.isArray(sepSize) ? sizeOf(sepSize, fallback) : fallback;
    }

    // Whether the item's content sizes it: a separator with a text grows to show it
    // (along the level; down a level its text wraps within the level's width), an
    // item of an automatically sized level (PRO) grows to its content's height.
    fits() {
      if (this.separator)
        return has(this.level.separator.text);
      return this.level.menu.edition.autosize && toFlag(this.ownStyle().autosize, false);
    }

    // Writes the styles the content is measured in, from the base size [w, h]; the
    // element is made (the level's measure(items)).
    fit([w, h]) {
      const style = this.element.style;
      if (this.separator) {
        const across = this.level.direction === "h";
        style.width = across ? "auto" : w + "px";
        style.height = across ? h + "px" : "auto";
        return;
      }
      style.width = w + "px";
      style.height = "auto";
      style.minHeight = h + "px";
      style.whiteSpace = "normal";
    }

    // Whether the content makes the item wider (a separator across a level) rather
    // than taller.
    growsAcross() {
      return this.separator && this.level.direction === "h";
    }

    // The size the content takes, never below the base size [w, h].
    fitted([w, h]) {
      const el = this.element;
      if (!this.separator)
        return [w, Math.max(h, el.scrollHeight)];
      return this.level.direction === "h" ? [Math.max(w, el.offsetWidth), h] : [w, Math.max(h, el.offsetHeight)];
    }

    enter() {
      const menu = this.level.menu;
      menu.keepOpen();
      this.over = true;
      this.render();
      run(this.action.over);
      // A moment later this item's submenu opens and a sibling's closes.
      menu.schedule(() => {
        if (!this.over)
          return;
        if (this.level.openItem && this.level.openItem !== this)
          this.level.openItem.closeSubmenu();
        this.openSubmenu();
      });
    }

    leave() {
      this.over = false;
      this.render();
      run(this.action.out);
    }

    // A click opens the submenu at once, switches a Boolean item and runs the action:
    // its code first, whose false keeps the URL from being followed.
    click(e) {
      e.stopPropagation();
      const menu = this.level.menu;
      menu.keepOpen();
      if (this.hasSubmenu)
        this.openSubmenu();
      if (this.bool) {
        this.on = !this.on;
        this.render();
        run(this.on ? this.action.on : this.action.off);
      }
      const follow = run(this.action.js);
      if (has(this.action.url) && follow !== false) {
        const target = text(this.action.target);
        if (target)
          global.open(String(this.action.url), target);
        else
          global.location.href = String(this.action.url);
      }
      if (!this.bool && !this.hasSubmenu)
        menu.closeAll();
    }

    openSubmenu() {
      if (!this.hasSubmenu || this.open)
        return;
      this.level.openItem = this;
      this.submenu.openAt(this);
      this.render();
    }

    closeSubmenu() {
      if (!this.hasSubmenu)
        return;
      this.submenu.close();
      if (this.level.openItem === this)
        this.level.openItem = null;
      this.render();
    }
  }

  // ------------------------------------------------------------------------------------
  // The menu

  class KsMenuView {
    constructor(def, name, edition) {
      this.def = obj(def);
      this.name = text(name) || "menu";
      this.edition = Object.assign({ types: ["bar", "popup", "dropdown"], autosize: false }, edition);
      const type = text(this.def.type).toLowerCase();
      this.type = this.edition.types.includes(type) ? type : "bar";
      this.timer = Math.max(0, toInt(this.def.timer, 1000));
      this.openTime = Math.max(0, toInt(this.def.otime, 100));
      this.autoClose = toFlag(this.def.autoclose, false);
      this.top = new MenuLevel(this, this.def, null);
      this.holder = null;
      // Where a popup opened, in the page.
      this.popupAt = null;
      this.closeTimer = 0;
      this.openTimer = 0;
      this.shown = false;
      // Where Home or End sent the view ("start", "end"), until it moves otherwise.
      this.heading = null;
      // Whether a scroll bar is held; whether a close waits for the pointer to leave one.
      this.barHeld = false;
      this.closeWaits = false;
      // The element the pointer last pressed, where a key's scroll starts when no
      // element has the focus (scrollByKey).
      this.pressed = null;
    }

    // Builds the top level: beside the script that calls it when the menu is placed
    // relatively, else in the page's body.
    create() {
      whenBody((script) => this.createAt(script));
    }

    createAt(script) {
      addCss("ksm", DEFAULT_CSS);
      const el = this.top.build();
      el.id = this.name;
      const pos = this.top.position;
      const relative = this.edition.relative && has(pos.absolute) && !toFlag(pos.absolute, true) &&
        this.type !== "popup";
      this.holder = mount(el, relative, "ksm-holder", script);
      this.top.layout();
      this.placeTop();
      document.addEventListener("click", (e) => {
        if (!this.contains(e.target) && !onScrollBar(e.target, e.clientX, e.clientY))
          this.closeAll();
      });
      document.addEventListener("keydown", (e) => {
        if (e.key === "Escape")
          this.closeAll();
        // Home and End send the view to the start or the end of what scrolls; on the
        // way the levels keep their start or their end in place (sightNow).
        const taken = keysTaken.has(e);
        const sends = (taken || !e.defaultPrevented) && !e.altKey && !e.metaKey && !editable(e.target);
        this.heading = sends && e.key === "Home" ? "start" : sends && e.key === "End" ? "end" : null;
        if (sends && !taken && this.scrollByKey(e)) {
          e.preventDefault();
          keysTaken.add(e);
        }
      });
      // Any other way of moving the view (a key above included) keeps what it shows.
      for (const type of ["wheel", "touchstart"])
        document.addEventListener(type, () => { this.heading = null; }, { capture: true, passive: true });
      // A visitor who takes a scroll bar (the page's or a box's) to bring more of a level
      // into sight keeps the menu open while the pointer is on the bar or holds it.
      const passive = { capture: true, passive: true };
      document.addEventListener("pointerdown", (e) => {
        this.heading = null;
        this.pressed = e.target;
        if (onScrollBar(e.target, e.clientX, e.clientY)) {
          this.barHeld = true;
          this.nearBar(true);
        }
      }, passive);
      for (const type of ["pointerup", "pointercancel"])
        document.addEventListener(type, (e) => {
          if (!this.barHeld)
            return;
          this.barHeld = false;
          this.nearBar(type === "pointerup" && onScrollBar(e.target, e.clientX, e.clientY));
        }, passive);
      document.addEventListener("pointermove", (e) => {
        if (this.closeTimer || this.closeWaits)
          this.nearBar(onScrollBar(e.target, e.clientX, e.clientY));
      }, passive);
      global.addEventListener("resize", () => this.placeTop());
      // Items come near as the page or a box around the menu scrolls.
      whenViewMoves(() => {
        for (const level of this.openLevels())
          level.makeNear();
      });
    }

    // Scrolls by the key of the event E the box (or the window) that scrolls an open
    // level measured as it comes near, where the key scrolls that box along the level:
    // at once, by what the browser moves it by that key. Answers whether it did. The
    // browser's own scroll would run on over frames while the level, measuring what
    // comes near, keeps its sight (keepSight) under it, and a busy machine's late frames
    // leave such a scroll short of where the key sends it.
    scrollByKey(e) {
      const key = SCROLL_KEYS[e.key];
      const space = e.key === " ";
      if (!key || e.ctrlKey || (e.shiftKey && !space))
        return false;
      const focused = document.activeElement;
      const onPage = !focused || focused === document.body || focused === document.documentElement;
      // Space on a control presses it.
      if (space && !onPage)
        return false;
      const [along, by, on] = key;
      const toward = space && e.shiftKey ? -on : on;
      const across = along === "h";
      const from = onPage ? (this.pressed && this.pressed.isConnected ? this.pressed : null) : focused;
      const box = keyScroller(from, across, toward);
      const long = (level) => level.el && level.box && level.fitting && level.fitting.length > MEASURED_AT_ONCE &&
        (level.direction === "h") === across && getComputedStyle(level.el).visibility === "visible";
      if (!this.openLevels().some((level) => long(level) && level.scroller() === box))
        return false;
      const root = document.documentElement;
      const scroller = box || root;
      const length = box ? (across ? box.clientWidth : box.clientHeight) : (across ? root.clientWidth : root.clientHeight);
      const to = { behavior: "instant" };
      const side = across ? "left" : "top";
      if (by === "end") {
        to[side] = toward < 0 ? 0 : across ? scroller.scrollWidth : scroller.scrollHeight;
        (box || global).scrollTo(to);
        return true;
      }
      to[side] = toward * (by === "line" ? LINE_STEP : Math.max(1, Math.floor(length * PAGE_STEP)));
      (box || global).scrollBy(to);
      return true;
    }

    // Shows the menu: at once, or for a popup at each right click on the page.
    run() {
      if (!this.top.el) {
        document.addEventListener("DOMContentLoaded", () => this.run(), { once: true });
        return;
      }
      if (this.type === "popup") {
        document.addEventListener("contextmenu", (e) => {
          e.preventDefault();
          this.popup(e.pageX, e.pageY);
        });
        return;
      }
      this.top.el.style.visibility = "visible";
      this.shown = true;
    }

    // Opens the popup with its anchor-side point at page point (x, y), moved by the
    // menu offset.
    popup(x, y) {
      this.closeAll();
      this.popupAt = [x, y];
      this.top.placeSelf();
      this.top.makeNear();
      this.top.el.style.visibility = "visible";
      this.shown = true;
      if (this.autoClose)
        this.leave();
    }

    // The top level at its coordinates, aligned to the window's edges when asked.
    placeTop() {
      if (!this.top.el || this.type === "popup")
        return;
      this.putTop();
      this.top.makeNear();
    }

    // Puts the top level where it belongs for its size now: a popup's anchor-side
    // point at the point it opened at, moved by the menu offset; any other at its
    // coordinates, aligned to the window's edges when asked, its holder (a menu
    // placed relatively) as large as the level.
    putTop() {
      const pos = this.top.position;
      if (this.type === "popup") {
        if (!this.popupAt)
          return;
        const [sx, sy] = corner(pos.anchor_side || "nw", 0, 0, this.top.width, this.top.height);
        const [mx, my] = pair(pos.menuoffset);
        place(this.top.el, this.popupAt[0] - sx + mx, this.popupAt[1] - sy + my);
        return;
      }
      if (this.holder) {
        this.holder.style.width = this.top.width + "px";
        this.holder.style.height = this.top.height + "px";
      }
      let [x, y] = pair(pos.pos);
      if (this.edition.align && !this.holder) {
        const align = text(pos.align).toLowerCase();
        const valign = text(pos.valign).toLowerCase();
        const freeX = document.documentElement.clientWidth - this.top.width;
        const freeY = document.documentElement.clientHeight - this.top.height;
        if (align === "right")
          x = freeX - x;
        else if (align === "center")
          x += freeX / 2;
        if (valign === "bottom")
          y = freeY - y;
        else if (valign === "center")
          y += freeY / 2;
      }
      place(this.top.el, Math.round(x), Math.round(y));
    }

    contains(node) {
      for (let level of this.openLevels())
        if (level.el && level.el.contains(node))
          return true;
      return false;
    }

    openLevels() {
      const levels = [];
      for (let level = this.top; level; level = level.openItem ? level.openItem.submenu : null)
        levels.push(level);
      return levels;
    }

    schedule(action) {
      clearTimeout(this.openTimer);
      this.openTimer = setTimeout(action, this.openTime);
    }

    keepOpen() {
      clearTimeout(this.closeTimer);
      this.closeTimer = 0;
      this.closeWaits = false;
    }

    // The mouse left the menu (the event E, if any): after the timer every submenu
    // closes (a popup too). Where the mouse went onto a scroll bar, or one is held, the
    // close waits until it leaves the bar (nearBar).
    leave(e) {
      this.keepOpen();
      if (this.barHeld || (e && onScrollBar(e.relatedTarget, e.clientX, e.clientY))) {
        this.closeWaits = true;
        return;
      }
      this.closeTimer = setTimeout(() => this.closeAll(), this.timer);
    }

    // The pointer is on a scroll bar or holds one (On), or not: a close that the
    // pointer's leaving the menu started waits while it is, and starts after.
    nearBar(on) {
      if (on || this.barHeld) {
        if (this.closeTimer) {
          this.keepOpen();
          this.closeWaits = true;
        }
      } else if (this.closeWaits) {
        this.leave();
      }
    }

    closeAll() {
      this.keepOpen();
      clearTimeout(this.openTimer);
      this.top.close();
      if (this.type === "popup" && this.top.el) {
        this.top.el.style.visibility = "hidden";
        this.shown = false;
      }
    }

    // A draggable bar moves the top level with the mouse.
    startDrag(e) {
      if (e.button !== 0)
        return;
      e.preventDefault();
      this.closeAll();
      const el = this.top.el;
      const startX = e.clientX - el.offsetLeft;
      const startY = e.clientY - el.offsetTop;
      const move = (m) => {
        place(el, m.clientX - startX, m.clientY - startY);
        this.top.makeNear();
      };
      const stop = () => {
        document.removeEventListener("mousemove", move);
        document.removeEventListener("mouseup", stop);
      };
      document.addEventListener("mousemove", move);
      document.addEventListener("mouseup", stop);
    }

    // The menu class of one edition: the same view with the edition's menu types and
    // features.
    static edition(features) {
      return class CMenu extends KsMenuView {
        constructor(def, name) {
          super(def, name, features);
        }
      };
    }
  }

  global.KsMenuView = KsMenuView;
})(window);
