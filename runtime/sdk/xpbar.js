/*
 * Kestrova runtime, the side-bar view shared by both editions (kestrovasdk.js after
 * the common helpers). The edition file (kestrovaxpbarstd.js or kestrovaxpbarpro.js)
 * turns the view into CXPBar with the features the edition knows.
 *
 * A page uses it as the designer's page parts do:
 *     var barVar = new CXPBar(BarDef, "barVar");   // the definition of kestrovaxpbi.js, the variable's name
 *     barVar.create();                             // builds the bar, hidden
 *     barVar.run();                                // shows it
 *
 * The definition: the bar's options ("imgblank", "style", "itemover", "itemon",
 * "scroller", "position", "defaction") and its "items", the groups; a group has
 * "text", "style", "styleover", "styleon", "action", "type" and, for a list of
 * items, "menu" (the bar's options without "imgblank", and its "items"); an item has
 * the same keys but no "menu". A missing key means its default.
 *
 *   - The groups stand one below the other (PRO "direction": "h", side by side), each
 *     as large as the style's "size", shifted by "itemoffset"; a click on a group
 *     opens or closes its list below it, moved by the list's "position.menuoffset";
 *     with "radio" on, opening a group closes the others.
 *   - Looks: a style's "css" class, "color", "bgcolor", "align" and icons belong to
 *     each group or item; "bgimg", "border", "shadow" and "opacity" to the bar or a
 *     list; "z" is the bar's z-index. A group's list takes the bar's style under its
 *     own; hovered groups and items add "itemover" and their "styleover", open groups
 *     and Boolean items that are on add "itemon" and their "styleon".
 *   - Icons: "imgitem"/"imgitemend" left and right of a plain item or a group without
 *     a list, "imgdir"/"imgendoff" of a closed group, "imgdiropen"/"imgendon" of an
 *     open one, "imgspace" pixels on both sides; the blank image keeps the place of an
 *     icon another state shows.
 *   - "type": "separator" draws a rule, "bool" switches the item on and off.
 *   - Actions: a list's "defaction" goes on to its items, the bar's to everything;
 *     a click runs "js" (its false keeps "url" from being followed) and opens "url" in
 *     "target"; "title" is the tooltip; "over" and "out" run on hover, "on" and "off"
 *     when a Boolean item switches.
 *   - The scroller: a list of more than "len" items (len > 0) shows "len" of them
 *     between an up and a down picture ("up", "down", as large as the scroller's
 *     style "size", "offset" pixels from the items, in its "style" and, hovered, its
 *     "styleover"); a click moves the items by "step" (at least 1), and while the
 *     mouse rests on a picture the items move again every "time" ms (0: on clicks
 *     only).
 *   - Position: "pos" [x, y] on the page; PRO "align" ("left", "right", "center")
 *     aligns the bar to the window, "absolute": false puts it in the page's flow where
 *     it is created; "fixwidth" and "fixheight" fix the bar's size.
 */
(function (global) {
  "use strict";

  const { isObject, obj, toInt, toFlag, addCss, applyLook, merge, has, text, pair, sizeOf, place, rgba, url, run,
    whenBody, mount, iconOf, make, EntryFace, FONT } = global.KsSdk;

  // The look of what the definition leaves unset. The rules weigh nothing (:where),
  // so the definition's values and the page's own classes win.
  const DEFAULT_CSS = [
    ":where(.ksx-bar){position:absolute;box-sizing:content-box;background:#C6D3F7}",
    ":where(.ksx-list){position:absolute;box-sizing:content-box;overflow:hidden;background:#EEF3FF}",
    ":where(.ksx-group,.ksx-item,.ksx-scroll){position:absolute;box-sizing:border-box;display:flex;" +
      "align-items:center;overflow:hidden;white-space:nowrap;padding:0 6px;" +
      "font:" + FONT + ";color:#215DC6;cursor:pointer}",
    // A group reads as a header; one with a list shows a chevron that turns up
    // while the list is open.
    ":where(.ksx-group){font-weight:bold;background:linear-gradient(to right,#fff,#C6D3F7);padding:0 8px;" +
      "border-bottom:1px solid #A8B8E8}",
    ":where(.ksx-sign)::after{content:\"\";flex:none;width:5px;height:5px;margin:0 2px 3px 6px;" +
      "border:solid currentColor;border-width:0 2px 2px 0;transform:rotate(45deg)}",
    ":where(.ksx-sign.ksx-open)::after{margin:3px 2px 0 6px;transform:rotate(-135deg)}",
    ":where(.ksx-over){color:#428EFF}",
    ":where(.ksx-on){font-weight:bold}",
    ":where(.ksx-sep){cursor:default}",
    ":where(.ksx-scroll){justify-content:center;padding:0}",
    ":where(.ksx-text){flex:1 1 auto;overflow:hidden}",
    ":where(.ksx-icon){flex:none;border:0}",
    ":where(.ksx-rule){flex:1 1 auto;border-top:1px solid #A0A0A0;border-bottom:1px solid #fff}"
  ].join("\n");

  const DEFAULT_SIZE = [100, 22];
  const SEPARATOR_HEIGHT = 8;
  const SCROLLER_HEIGHT = 16;

  // Puts the settings of a box (the bar or a list) on its element.
  function paintBox(el, style, edition) {
    el.style.backgroundColor = text(style.bgcolor);
    el.style.backgroundImage = has(style.bgimg) ? url(style.bgimg) : "";
    el.style.opacity = edition.opacity && has(style.opacity) ? String(toInt(style.opacity, 100) / 100) : "";
    const shadow = obj(style.shadow);
    const width = edition.shadow ? toInt(shadow.width, 0) : 0;
    el.style.boxShadow = width > 0 ? width + "px " + width + "px 0 " + rgba(shadow.color || "#808080") : "";
    const border = obj(style.border);
    el.style.border = Object.keys(border).length
      ? toInt(border.width, 1) + "px solid " + (text(border.color) || "#808080") : "";
    if (has(style.css))
      applyLook(el, String(style.css));
  }

  function image(src, spec, space) {
    const img = document.createElement("img");
    img.className = "ksx-icon";
    img.src = String(src);
    img.alt = "";
    if (has(spec.width))
      img.width = toInt(spec.width, 0);
    if (has(spec.height))
      img.height = toInt(spec.height, 0);
    img.style.margin = "0 " + space + "px";
    return img;
  }

  // ------------------------------------------------------------------------------------
  // A group or an item: one line of the bar or of a group's list

  class Entry {
    // Looks: the box's style, hovered and "on" styles it inherits; Action: the
    // default action it inherits.
    constructor(bar, def, looks, action, isGroup) {
      this.bar = bar;
      this.def = obj(def);
      this.looks = looks;
      this.isGroup = isGroup;
      const type = text(this.def.type).toLowerCase();
      this.separator = type === "separator";
      this.bool = type === "bool";
      this.on = false;
      this.over = false;
      this.action = merge(action, this.def.action);
      this.list = null;
      if (isGroup) {
        const menu = obj(this.def.menu);
        if (Array.isArray(menu.items) && menu.items.length)
          this.list = new GroupList(bar, this, menu);
      }
      this.el = null;
    }

    get open() {
      return !!this.list && this.list.open;
    }

    styleNow() {
      const d = this.def;
      const parts = [this.looks.style, d.style];
      if (this.on || this.open)
        parts.push(this.looks.on, d.styleon);
      if (this.over)
        parts.push(this.looks.over, d.styleover);
      return merge(...parts);
    }

    size() {
      const [w, h] = sizeOf(merge(this.looks.style, this.def.style).size, DEFAULT_SIZE);
      return this.separator ? [w, SEPARATOR_HEIGHT] : [w, h];
    }

    build() {
      const el = make("div", this.isGroup ? "ksx-group" : "ksx-item");
      this.el = el;
      if (this.separator) {
        el.className += " ksx-sep";
        el.appendChild(make("span", "ksx-rule"));
        return el;
      }
      if (has(this.action.title))
        el.title = String(this.action.title);
      el.addEventListener("mouseenter", () => this.hover(true));
      el.addEventListener("mouseleave", () => this.hover(false));
      el.addEventListener("click", (e) => this.click(e));
      this.face = new EntryFace(el, "ksx");
      // A group with a list shows whether it is open by a sign of its own unless an
      // icon of the definition does.
      const d = this.def;
      const looks = [this.looks.style, d.style, this.looks.over, d.styleover, this.looks.on, d.styleon];
      this.sign = !!this.list && [0, 1].every(side => !iconOf({}, looks, true, false, side, "-"));
      this.render();
      return el;
    }

    // Draws the text, icons and look of the state, in place: hovering changes
    // classes and styles and never the nodes under the pointer.
    render() {
      const el = this.el;
      const style = this.styleNow();
      el.className = (this.isGroup ? "ksx-group" : "ksx-item") + (this.over ? " ksx-over" : "") +
        (this.on || this.open ? " ksx-on" : "") + (this.sign ? (this.open ? " ksx-sign ksx-open" : " ksx-sign") : "");
      if (has(style.css))
        applyLook(el, String(style.css));
      el.style.color = text(style.color);
      el.style.backgroundColor = text(style.bgcolor);
      el.style.backgroundImage = has(style.bgimg) ? url(style.bgimg) : "";
      const space = Math.max(0, toInt(style.imgspace, 0));
      this.face.label.style.textAlign = text(style.align);
      this.face.setText(this.def.text);
      for (const side of [0, 1]) {
        const img = this.face.setIcon(side, this.icon(style, side));
        if (img)
          img.style.margin = "0 " + space + "px";
      }
    }

    // The left (0) or right (1) icon of the state as [src, spec], or null; the blank
    // image keeps the place of an icon another state shows on that side, so that the
    // text stays put.
    icon(style, side) {
      const d = this.def;
      const looks = this.looks;
      return iconOf(style, [looks.style, d.style, looks.over, d.styleover, looks.on, d.styleon], !!this.list,
                    this.open, side, text(this.bar.def.imgblank) || "img/1x1.gif");
    }

    hover(over) {
      this.over = over;
      this.render();
      run(over ? this.action.over : this.action.out);
    }

    // A click opens or closes a group's list, switches a Boolean item and runs the
    // action: its code first, whose false keeps the URL from being followed.
    click(e) {
      e.stopPropagation();
      if (this.list)
        this.bar.toggle(this);
      if (this.bool) {
        this.on = !this.on;
        run(this.on ? this.action.on : this.action.off);
      }
      this.render();
      const follow = run(this.action.js);
      if (has(this.action.url) && follow !== false) {
        const target = text(this.action.target);
        if (target)
          global.open(String(this.action.url), target);
        else
          global.location.href = String(this.action.url);
      }
    }
  }

  // ------------------------------------------------------------------------------------
  // A group's list of items, with its scroller

  class GroupList {
    constructor(bar, group, def) {
      this.bar = bar;
      this.group = group;
      this.def = def;
      this.open = false;
      this.first = 0;
      this.scrollTimer = 0;
      const top = bar.looks;
      // The bar's style goes on to the list; its own fixed sizes are the bar's alone.
      const own = obj(def.style);
      this.style = merge(top.style, own);
      delete this.style.fixwidth;
      delete this.style.fixheight;
      this.boxStyle = own;
      this.looks = { style: this.style, over: merge(top.over, def.itemover), on: merge(top.on, def.itemon) };
      const action = merge(bar.action, def.defaction);
      this.items = def.items.map(itemDef => new Entry(bar, itemDef, this.looks, action, false));
      const scroller = obj(bar.def.scroller);
      this.scroller = scroller;
      this.len = Math.max(0, toInt(scroller.len, 0));
      this.scrolls = this.len > 0 && this.items.length > this.len;
      this.el = null;
    }

    // The list's element, built when the list first opens, right after its group's.
    build() {
      const el = make("div", "ksx-list");
      el.style.display = "none";
      paintBox(el, this.boxStyle, this.bar.edition);
      const items = document.createDocumentFragment();
      for (const item of this.items)
        items.appendChild(item.build());
      el.appendChild(items);
      if (this.scrolls) {
        this.up = this.buildScroller("up", -1);
        this.down = this.buildScroller("down", 1);
        el.appendChild(this.up);
        el.appendChild(this.down);
      }
      this.el = el;
      this.group.el.after(el);
      return el;
    }

    buildScroller(name, direction) {
      const el = make("div", "ksx-scroll ksx-" + name);
      const show = (over) => {
        const style = over ? merge(this.scroller.style, this.scroller.styleover) : obj(this.scroller.style);
        el.style.backgroundColor = text(style.bgcolor);
        el.style.color = text(style.color);
        if (has(style.css))
          applyLook(el, String(style.css));
      };
      show(false);
      if (has(this.scroller[name]))
        el.appendChild(image(this.scroller[name], {}, 0));
      else
        el.textContent = direction < 0 ? "\u25B2" : "\u25BC";
      const time = Math.max(0, toInt(this.scroller.time, 0));
      el.addEventListener("click", (e) => {
        e.stopPropagation();
        this.scroll(direction);
      });
      el.addEventListener("mouseenter", () => {
        show(true);
        if (time > 0)
          this.scrollTimer = setInterval(() => this.scroll(direction), time);
      });
      el.addEventListener("mouseleave", () => {
        show(false);
        clearInterval(this.scrollTimer);
      });
      return el;
    }

    // Moves the shown items by the scroller's step.
    scroll(direction) {
      const step = Math.max(1, toInt(this.scroller.step, 1));
      const first = Math.min(Math.max(0, this.first + direction * step), this.items.length - this.len);
      if (first === this.first)
        return;
      this.first = first;
      this.bar.layout();
    }

    // Places the items from (0, 0) of the list; answers the list's size.
    layout(width) {
      const [ox, oy] = pair(this.style.itemoffset);
      const [from, to] = this.scrolls ? [this.first, this.first + this.len] : [0, this.items.length];
      const scrollSize = sizeOf(obj(this.scroller.style).size, [width, SCROLLER_HEIGHT]);
      const gap = toInt(this.scroller.offset, 0);
      let y = oy;
      let extent = 0;
      if (this.scrolls) {
        place(this.up, ox, y, scrollSize[0], scrollSize[1]);
        y += scrollSize[1] + gap;
        extent = ox + scrollSize[0];
      }
      for (const [index, item] of this.items.entries()) {
        const visible = index >= from && index < to;
        item.el.style.display = visible ? "" : "none";
        if (!visible)
          continue;
        const [w, h] = item.size();
        place(item.el, ox, y, w, h);
        y += h + oy;
        extent = Math.max(extent, ox + w);
      }
      if (this.scrolls) {
        y += gap;
        place(this.down, ox, y, scrollSize[0], scrollSize[1]);
        y += scrollSize[1] + oy;
      }
      return [extent + ox, y];
    }
  }

  // ------------------------------------------------------------------------------------
  // The bar

  class KsXPBarView {
    constructor(def, name, edition) {
      this.def = obj(def);
      this.name = text(name) || "xpbar";
      this.edition = Object.assign({ direction: false, opacity: false, shadow: false, relative: false,
                                     align: false }, edition);
      const style = obj(this.def.style);
      this.looks = { style: style, over: obj(this.def.itemover), on: obj(this.def.itemon) };
      this.action = obj(this.def.defaction);
      this.across = this.edition.direction && text(style.direction).toLowerCase() === "h";
      this.radio = toFlag(style.radio, false);
      this.position = obj(this.def.position);
      this.groups = (Array.isArray(this.def.items) ? this.def.items : [])
        .map(groupDef => new Entry(this, groupDef, this.looks, this.action, true));
      this.el = null;
      this.holder = null;
    }

    // Builds the bar, hidden: beside the script that calls it when it is placed
    // relatively, else in the page's body.
    create() {
      whenBody((script) => this.createAt(script));
    }

    createAt(script) {
      addCss("ksx", DEFAULT_CSS);
      const el = make("div", "ksx-bar");
      el.id = this.name;
      el.style.visibility = "hidden";
      el.style.zIndex = String(toInt(this.looks.style.z, 1));
      paintBox(el, this.looks.style, this.edition);
      for (const group of this.groups)
        el.appendChild(group.build());
      this.el = el;
      const relative = this.edition.relative && has(this.position.absolute) &&
        !toFlag(this.position.absolute, true);
      this.holder = mount(el, relative, "ksx-holder", script);
      this.layout();
      global.addEventListener("resize", () => this.placeBar());
    }

    run() {
      if (!this.el) {
        document.addEventListener("DOMContentLoaded", () => this.run(), { once: true });
        return;
      }
      this.el.style.visibility = "visible";
    }

    // Opens or closes the list of Group; in radio mode the others close.
    toggle(group) {
      const opening = !group.list.open;
      if (opening && this.radio)
        for (const other of this.groups)
          if (other !== group && other.list && other.list.open) {
            other.list.open = false;
            other.render();
          }
      group.list.open = opening;
      this.layout();
    }

    // Places the groups and the open lists and sizes the bar.
    layout() {
      const [ox, oy] = pair(this.looks.style.itemoffset);
      let x = ox;
      let y = oy;
      let width = 0;
      let height = 0;
      let row = 0;
      for (const group of this.groups) {
        const [w, h] = group.size();
        place(group.el, x, y, w, h);
        let bottom = y + h;
        row = Math.max(row, bottom);
        const list = group.list;
        if (list && list.open && !list.el)
          list.build();
        if (list && list.el) {
          list.el.style.display = list.open ? "" : "none";
          if (list.open) {
            const [mx, my] = pair(obj(list.def.position).menuoffset);
            const [lx, ly] = pair(obj(list.def.position).pos);
            const [lw, lh] = list.layout(w);
            place(list.el, x + mx + lx, bottom + my + ly, lw, lh);
            bottom += my + ly + lh;
            width = Math.max(width, x + mx + lx + lw);
          }
        }
        width = Math.max(width, x + w);
        height = Math.max(height, bottom);
        if (this.across)
          x += w + ox;
        else
          y = bottom + oy;
      }
      width += ox;
      height += oy;
      width = toInt(this.looks.style.fixwidth, 0) > 0 ? toInt(this.looks.style.fixwidth, 0) : width;
      height = toInt(this.looks.style.fixheight, 0) > 0 ? toInt(this.looks.style.fixheight, 0) : height;
      this.el.style.width = width + "px";
      // Side by side, the bar's box holds the row of groups and the open lists hang
      // below it, so that nothing shows under a closed group.
      this.el.style.height = (this.across && !(toInt(this.looks.style.fixheight, 0) > 0) ? row + oy : height) + "px";
      this.width = width;
      this.height = height;
      if (this.holder) {
        this.holder.style.width = width + "px";
        this.holder.style.height = height + "px";
      }
      this.placeBar();
    }

    // The bar at its coordinates, aligned to the window's edges when asked.
    placeBar() {
      let [x, y] = pair(this.position.pos);
      if (this.edition.align && !this.holder) {
        const align = text(this.position.align).toLowerCase();
        const free = document.documentElement.clientWidth - this.width;
        if (align === "right")
          x = free - x;
        else if (align === "center")
          x += free / 2;
      }
      place(this.el, Math.round(x), Math.round(y));
    }

    // The bar class of one edition: the same view with the edition's features.
    static edition(features) {
      return class CXPBar extends KsXPBarView {
        constructor(def, name) {
          super(def, name, features);
        }
      };
    }
  }

  global.KsXPBarView = KsXPBarView;
})(window);
