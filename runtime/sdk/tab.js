/*
 * Kestrova runtime, the tab strip view shared by both editions (kestrovasdk.js after
 * the common helpers). The edition file (kestrovatabstd.js or kestrovatabpro.js)
 * turns the view into CTabSet with the layouts and features the edition knows.
 *
 * A page uses it as the designer's page parts do:
 *     var ts = new CTabSet("ts");   // the name: the id of the element it is drawn into
 *     ts.create(tabDef);            // the definition of kstabdef.js
 *
 * The definition: the set's "width" and "height" (pixels, or a text such as "50%"),
 * "offset" before the first tab, "spacing" between tabs, "padding" inside the hint
 * area, "layout" (top, bottom, right, left), "align" of the tab texts, the classes
 * "css", "cssover", "csscurr" and "csshint", the "border" ({width, color}) around the
 * tabs and the hint area or, with "borderonlyhint", around the hint area only, the
 * "urlparam" whose value in the page's address is the index of the tab shown first,
 * and its "tabs"; a tab has "text" and "hint" (HTML), "width", "height", "action"
 * ({js, jsover, jsout, url, target}) and, read by the PRO edition only, its own
 * classes, "border" and "align". "x" and "y" place the set in old browsers only; here
 * it stands where the page has the element of its name, or where the page creates
 * it. A missing key means its default.
 *
 * The designer writes a PRO tab's "align" and "border" even while they hold their
 * defaults (center; width 1, colour Black), so a tab's own value counts only where
 * it differs from that default: the set's "align" and "border" reach every tab that
 * was left as it came.
 */
(function (global) {
  "use strict";

  const { isObject, obj, toInt, toFlag, toLength, hasLook, applyLook, make, addCss, FONT } = global.KsSdk;

  // The look of what the definition leaves unset. The rules weigh nothing (:where),
  // so the definition's values and the page's own classes win.
  const DEFAULT_CSS = [
    ":where(.kst-set){display:flex;box-sizing:border-box;font:" + FONT + ";color:#000}",
    ":where(.kst-strip){display:flex;flex:none;box-sizing:border-box;min-width:0;min-height:0}",
    // Tabs keep their widths while they fit and shrink together when they would
    // stick out of the set; a cut text ends in an ellipsis.
    ":where(.kst-tab){display:flex;flex:0 1 auto;min-width:0;min-height:0;align-items:center;" +
      "box-sizing:border-box;overflow:hidden;white-space:nowrap;text-overflow:ellipsis;padding:0 4px;" +
      "background:#E4E4E4;border:1px solid #808080;cursor:pointer}",
    ":where(.kst-over){background:#F0F0F0}",
    ":where(.kst-curr){background:#fff;font-weight:bold}",
    ":where(.kst-hint){flex:1 1 auto;min-width:0;min-height:0;box-sizing:border-box;overflow:auto;" +
      "background:#fff;border:1px solid #808080}"
  ].join("\n");

  const DEFAULTS = { width: 450, height: 100, offset: 10, spacing: 5, padding: 5, tabWidth: 150, tabHeight: 20 };
  // Per layout: the set's direction, the strip's direction, the side the offset
  // stands on, and where the tabs sit in the strip.
  const LAYOUTS = {
    top: { set: "column", strip: "row", offset: "paddingLeft", align: "flex-end" },
    bottom: { set: "column-reverse", strip: "row", offset: "paddingLeft", align: "flex-start" },
    left: { set: "row", strip: "column", offset: "paddingTop", align: "flex-end" },
    right: { set: "row-reverse", strip: "column", offset: "paddingTop", align: "flex-start" }
  };
  const JUSTIFY = { left: "flex-start", center: "center", right: "flex-end" };
  // What a PRO tab of the designer holds until its own values are changed.
  const TAB_ALIGN = "center";
  const TAB_BORDER = { width: 1, color: "black" };

  function has(value) {
    return value !== undefined && value !== null && String(value).trim() !== "";
  }

  function text(value) {
    return has(value) ? String(value) : "";
  }

  function run(code) {
    return has(code) ? (0, eval)(String(code)) : undefined;
  }

  // A length of the definition: pixels or a percentage; Fallback when it is none.
  function length(value, fallback) {
    return toLength(value) || toLength(fallback);
  }

  // The first look of Candidates that is set, as classes or inline styles.
  function firstLook(candidates) {
    return candidates.find(hasLook);
  }

  // The border of a tab from its own and the set's (none when the set's is the hint
  // area's only): a tab left at its default has the set's; a changed one has what
  // it changed, and the set's, else its own, for the rest.
  function tabBorder(own, set) {
    const mine = obj(own);
    const base = obj(set);
    const changed = {
      width: has(mine.width) && toInt(mine.width, TAB_BORDER.width) !== TAB_BORDER.width,
      color: has(mine.color) && String(mine.color).trim().toLowerCase() !== TAB_BORDER.color
    };
    if (!changed.width && !changed.color)
      return base;
    const pick = (key) => (changed[key] || !has(base[key]) ? mine[key] : base[key]);
    return { width: pick("width"), color: pick("color") };
  }

  // A border of the definition ({width, color}) on an element; false when it gives none.
  function paintBorder(el, border) {
    if (!isObject(border) || (!has(border.width) && !has(border.color)))
      return false;
    el.style.borderStyle = "solid";
    el.style.borderWidth = Math.max(0, toInt(border.width, 1)) + "px";
    if (has(border.color))
      el.style.borderColor = String(border.color);
    return true;
  }

  // The index the page's address gives under Name, when it names a tab.
  function indexFromAddress(name, count) {
    if (!has(name))
      return -1;
    let value = null;
    try {
      value = new URLSearchParams(global.location.search).get(String(name));
    } catch (e) {
      return -1;
    }
    if (value === null || !/^\s*\d+\s*$/.test(value))
      return -1;
    const index = parseInt(value, 10);
    return index < count ? index : -1;
  }

  class KsTabView {
    constructor(name, edition) {
      this.name = text(name) || "ts";
      this.edition = Object.assign({ layouts: ["top"], ownLooks: false }, edition);
      this.def = {};
      this.tabs = [];
      this.current = -1;
      this.host = null;
    }

    // Builds the tab set of Def and shows its first tab (or the one the address names).
    create(def) {
      addCss("kst-default", DEFAULT_CSS);
      this.def = obj(def);
      const d = this.def;
      const layoutName = String(d.layout || "top").trim().toLowerCase();
      this.layout = this.edition.layouts.includes(layoutName) ? layoutName : "top";
      const layout = LAYOUTS[this.layout];

      this.host = document.getElementById(this.name);
      if (!this.host) {
        this.host = make("div");
        this.host.id = this.name;
        document.body.appendChild(this.host);
      }
      const set = make("div", "kst-set");
      set.dataset.layout = this.layout;
      set.style.flexDirection = layout.set;
      set.style.width = length(d.width, DEFAULTS.width);
      set.style.height = length(d.height, DEFAULTS.height);
      if (hasLook(d.css))
        applyLook(set, d.css);

      const strip = make("div", "kst-strip");
      strip.style.flexDirection = layout.strip;
      strip.style.alignItems = layout.align;
      strip.style.gap = Math.max(0, toInt(d.spacing, DEFAULTS.spacing)) + "px";
      strip.style[layout.offset] = Math.max(0, toInt(d.offset, DEFAULTS.offset)) + "px";

      this.hint = make("div", "kst-hint");
      this.hint.style.padding = Math.max(0, toInt(d.padding, DEFAULTS.padding)) + "px";

      const list = Array.isArray(d.tabs) ? d.tabs : [];
      this.tabs = list.map((t, index) => this.makeTab(obj(t), index));
      for (const tab of this.tabs)
        strip.appendChild(tab.el);
      set.appendChild(strip);
      set.appendChild(this.hint);
      this.set = set;
      this.host.replaceChildren(set);

      const first = indexFromAddress(d.urlparam, this.tabs.length);
      this.select(first >= 0 ? first : 0);
      return this;
    }

    makeTab(def, index) {
      const tab = { def, index, over: false, el: make("div", "kst-tab") };
      tab.el.innerHTML = text(def.text);
      tab.el.dataset.index = String(index);
      tab.el.addEventListener("click", () => this.click(tab));
      tab.el.addEventListener("mouseenter", () => {
        tab.over = true;
        this.paintTab(tab);
        run(obj(def.action).jsover);
      });
      tab.el.addEventListener("mouseleave", () => {
        tab.over = false;
        this.paintTab(tab);
        run(obj(def.action).jsout);
      });
      return tab;
    }

    // A tab's own setting: read by the PRO edition only.
    mine(tab, key) {
      return this.edition.ownLooks ? tab.def[key] : undefined;
    }

    paintTab(tab) {
      const el = tab.el;
      const d = this.def;
      el.className = "kst-tab";
      el.removeAttribute("style");
      el.style.width = length(tab.def.width, DEFAULTS.tabWidth);
      el.style.height = length(tab.def.height, DEFAULTS.tabHeight);
      const own = String(this.mine(tab, "align") || "").trim().toLowerCase();
      const set = String(d.align || "").trim().toLowerCase();
      const align = JUSTIFY[own] && own !== TAB_ALIGN ? own : JUSTIFY[set] ? set : TAB_ALIGN;
      el.style.justifyContent = JUSTIFY[align];
      el.style.textAlign = align;
      // A tab's own border, over the set's unless that is the hint area's only.
      paintBorder(el, tabBorder(this.mine(tab, "border"), toFlag(d.borderonlyhint, false) ? {} : d.border));
      const looks = [["", "css"], ["kst-over", "cssover"], ["kst-curr", "csscurr"]];
      const states = [true, tab.over, tab.index === this.current];
      looks.forEach(([state, key], i) => {
        if (!states[i])
          return;
        if (state)
          el.classList.add(state);
        const look = firstLook([this.mine(tab, key), d[key]]);
        if (look)
          applyLook(el, look);
      });
    }

    paintHint() {
      const el = this.hint;
      const tab = this.tabs[this.current];
      const padding = el.style.padding;
      el.className = "kst-hint";
      el.removeAttribute("style");
      el.style.padding = padding;
      paintBorder(el, this.def.border);
      const look = firstLook([tab && this.mine(tab, "csshint"), this.def.csshint]);
      if (look)
        applyLook(el, look);
      el.innerHTML = tab ? text(tab.def.hint) : "";
    }

    // Shows the tab of Index and its hint; an index that names no tab changes nothing.
    select(index) {
      if (!(index >= 0 && index < this.tabs.length)) {
        this.paintHint();
        return false;
      }
      this.current = index;
      for (const tab of this.tabs)
        this.paintTab(tab);
      this.paintHint();
      return true;
    }

    // A click shows the tab, runs its code, then opens its URL (in its target frame
    // when it names one).
    click(tab) {
      this.select(tab.index);
      const action = obj(tab.def.action);
      run(action.js);
      if (has(action.url)) {
        const target = text(action.target);
        if (target)
          global.open(String(action.url), target);
        else
          global.location.href = String(action.url);
      }
    }

    // The tab set class of one edition: the same view with the edition's layouts and
    // whether a tab's own looks count.
    static edition(features) {
      return class CTabSet extends KsTabView {
        constructor(name) {
          super(name, features);
        }
      };
    }
  }

  global.KsTabView = KsTabView;
})(window);
