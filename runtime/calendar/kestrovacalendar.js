// Kestrova Calendar: a date field with a button that opens a calendar layer.
//
//   var c1 = new KestrovaCalendar(CalendarDef);
//   c1.create(document, "id1");   // the field "id1" and its button, after this script
//
// The definition is the designer's (kestrovaci.js); a key left out, or a value of
// the wrong kind, means its default. Each edition file ends by setting
// KestrovaCalendar.pro: the PRO edition also honours highlight_css, preview_css and
// opacity. Plain JavaScript, no libraries, nothing loaded from the network.
//
// The calendar opens on its button and closes on a day picked, on Escape, on a press
// anywhere outside it, or on the button again. The studio's preview opens it as the
// page loads (the preview page's own line).

function KestrovaCalendar(def) {
  this.def = (def && typeof def == "object") ? def : {};
  this.field = null;
  this.layer = null;
  this.shown = null;     // the first day of the month shown
  this.picked = [];      // the dates picked (multi) or the one date
}

KestrovaCalendar.pro = false;

KestrovaCalendar.defaults = {
  monthnames: ["January", "February", "March", "April", "May", "June", "July", "August", "September",
               "October", "November", "December"],
  daynames: ["Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"],
  txt: ["Previous year", "Previous month", "Next month", "Next year", "Apply"],
  yearrange: [2004, 2007]
};

// The day Month (0-11) Day of Year, at the start of the day; a month or day past its
// end runs on into the next (month 12 is January of the year after, day 0 the last
// day of the month before), as Date's own constructor takes them. A year below 100
// stays that year, where Date's constructor takes it for 1900 to 1999.
KestrovaCalendar.day = function (year, month, day) {
  var date = new Date(2000, 0, 1);
  date.setFullYear(year, month, day);
  return date;
};

// --- reading the definition ----------------------------------------------------------

KestrovaCalendar.prototype.num = function (value, fallback, low, high) {
  var n = typeof value == "number" ? value : (typeof value == "string" && /^\s*-?\d+\s*$/.test(value) ? +value : NaN);
  if (!isFinite(n) || Math.floor(n) != n || (low != null && n < low) || (high != null && n > high))
    return fallback;
  return n;
};

KestrovaCalendar.prototype.str = function (value, fallback) {
  return typeof value == "string" || typeof value == "number" ? String(value) : fallback;
};

KestrovaCalendar.prototype.bool = function (value) {
  return value === true || value === "true";
};

// An array of n texts: the definition's where it has them, else the default's.
KestrovaCalendar.prototype.texts = function (value, fallback) {
  var result = [];
  for (var i = 0; i < fallback.length; i++) {
    var v = value && typeof value == "object" ? value[i] : undefined;
    result.push(typeof v == "string" || typeof v == "number" ? String(v) : fallback[i]);
  }
  return result;
};

KestrovaCalendar.prototype.settings = function () {
  var d = this.def, header = d.headerstyle && typeof d.headerstyle == "object" ? d.headerstyle : {};
  var range = header.yearrange && typeof header.yearrange == "object" ? header.yearrange : [];
  var s = {
    firstday: this.num(d.firstday, 0, 0, 6),
    dtype: this.str(d.dtype, "MM/dd/yyyy") || "MM/dd/yyyy",
    width: this.num(d.width, 250, 1),
    windoww: this.num(d.windoww, 270, 1),
    windowh: this.num(d.windowh, 170, 1),
    border: this.num(d.border_width, 0, 0),
    bordercolor: this.str(d.border_color, ""),
    multi: this.bool(d.multi),
    spr: this.str(d.spr, ",") || ",",
    preview: this.bool(d.preview),
    showtime: this.bool(d.showtime),
    monthnames: this.texts(d.monthnames, KestrovaCalendar.defaults.monthnames),
    daynames: this.texts(d.daynames, KestrovaCalendar.defaults.daynames),
    txt: this.texts(d.txt, KestrovaCalendar.defaults.txt),
    type: header.type == "buttons" || header.type == "comboboxes" ? header.type : "",
    imgpath: this.str(d.img_path, "").trim() || "img/",
    opacity: 100
  };
  s.yearfrom = this.num(range[0], KestrovaCalendar.defaults.yearrange[0], 1, 9999);
  s.yearto = this.num(range[1], KestrovaCalendar.defaults.yearrange[1], 1, 9999);
  if (s.yearto < s.yearfrom) {
    s.yearfrom = KestrovaCalendar.defaults.yearrange[0];
    s.yearto = KestrovaCalendar.defaults.yearrange[1];
  }
  s.img = {
    prevy: header.imgprevy, prevm: header.imgprevm, nextm: header.imgnextm, nexty: header.imgnexty,
    apply: d.imgapply
  };
  s.css = {
    header: header.css, dn: d.dn_css, cd: d.cd_css, tw: d.tw_css, wd: d.wd_css, we: d.we_css,
    wdom: d.wdom_css, weom: d.weom_css, time: d.time_css
  };
  if (KestrovaCalendar.pro) {
    s.css.highlight = d.highlight_css;
    s.css.preview = d.preview_css;
    s.opacity = this.num(d.opacity, 100, 0, 100);
  }
  return s;
};

// The years the header offers: the year range, widened to take in this year (where
// the calendar opens). A range that ends before this year is widened to the year
// after it, so that a visitor can always move a year past today; a range that holds
// this year or lies ahead keeps its last year. The list holds them, and no button
// moves past them.
KestrovaCalendar.prototype.years = function (s) {
  var now = new Date().getFullYear();
  return { from: Math.min(s.yearfrom, now), to: s.yearto < now ? now + 1 : s.yearto };
};

// True when moving the month shown by months stays within the years offered: a move
// forward never passes the last year, a move back never the first.
KestrovaCalendar.prototype.canMove = function (months, s) {
  var years = this.years(s);
  var year = KestrovaCalendar.day(this.shown.getFullYear(), this.shown.getMonth() + months, 1).getFullYear();
  return months > 0 ? year <= years.to : months < 0 ? year >= years.from : true;
};

// The address of an image of the definition: a bare file name is in the image folder
// (img_path, else the img folder the studio writes); a path or an address of its own
// is taken as it stands.
KestrovaCalendar.prototype.imageUrl = function (name, s) {
  if (/[\/\\:]/.test(name))
    return name;
  return s.imgpath + (/[\/\\]$/.test(s.imgpath) ? "" : "/") + name;
};

// A style of the definition on an element: a class name, or an object of style
// properties.
KestrovaCalendar.prototype.look = function (el, style) {
  if (typeof style == "string" && style)
    el.className = (el.className ? el.className + " " : "") + style;
  else if (style && typeof style == "object")
    for (var name in style)
      if (Object.prototype.hasOwnProperty.call(style, name) && typeof style[name] != "object")
        try { el.style[name] = String(style[name]); } catch (e) {}
};

// --- the page ----------------------------------------------------------------------------

// The look of what the definition leaves unset, first in the head so that the page's
// own sheets come later and win; the rules weigh nothing (:where), so any class of the
// definition (dn_css, cd_css, ...) and any style object win over them. The font is the
// one sans-serif stack of every component. The header's row is a flex box: the title
// takes what the buttons leave and shortens with an ellipsis, so it never wraps.
KestrovaCalendar.css = [
  ":where(.kscalendar,.kscalendar-table){font:12px Tahoma,Verdana,Arial,sans-serif}",
  ":where(.kscalendar-open){margin-left:2px;padding:0 4px;font:inherit}",
  ":where(.kscalendar-layer){box-sizing:border-box;padding:2px;background:#fff;color:#000;border:1px solid #808080;" +
    "box-shadow:2px 2px 4px rgba(0,0,0,.25);text-align:left}",
  ":where(.kscalendar-table){border-collapse:separate;border-spacing:0;margin:0 auto;color:#000}",
  ":where(.kscalendar-table td){padding:0;text-align:center}",
  ":where(.kscalendar-header){padding:2px;background:#316AC5;color:#fff;border-bottom:1px solid #0A246A}",
  ":where(.kscalendar-head){display:flex;align-items:center;gap:2px;min-height:18px}",
  ":where(.kscalendar-title){flex:1 1 auto;min-width:0;overflow:hidden;text-overflow:ellipsis;white-space:nowrap;" +
    "font-weight:bold;text-align:center}",
  ":where(.kscalendar-head select){flex:1 1 auto;min-width:0;font:inherit;color:#000}",
  ":where(.kscalendar-button){flex:none;cursor:pointer}",
  ":where(button.kscalendar-button){box-sizing:border-box;min-width:20px;height:18px;margin:0;padding:0 3px;" +
    "border:1px solid transparent;border-radius:2px;background:transparent;color:inherit;font:bold 13px/14px " +
    "Tahoma,Verdana,Arial,sans-serif}",
  ":where(button.kscalendar-button:enabled:hover){border-color:#fff;background:rgba(255,255,255,.2)}",
  ":where(img.kscalendar-button){border:0;vertical-align:middle}",
  ":where(.kscalendar-button:disabled,.kscalendar-off){opacity:.4;cursor:default}",
  ":where(.kscalendar-dayname){padding:2px 0;background:#ECE9D8;color:#404040;font-weight:bold;" +
    "border-bottom:1px solid #A0A0A0}",
  ":where(.kscalendar-week){background:#F2F6FC}",
  ":where(.kscalendar-day){height:18px;cursor:pointer}",
  ":where(.kscalendar-weekend){color:#C00000}",
  ":where(.kscalendar-other){color:#A0A0A0}",
  ":where(.kscalendar-other.kscalendar-weekend){color:#E0A0A0}",
  ":where(.kscalendar-day:hover){background:#C8D8F0}",
  ":where(.kscalendar-today){box-shadow:inset 0 0 0 1px #316AC5;font-weight:bold}",
  ":where(.kscalendar-picked){background:#316AC5;color:#fff}",
  ":where(.kscalendar-preview){margin-top:2px;padding:1px 4px;border-top:1px solid #A0A0A0;color:#404040;" +
    "text-align:center;white-space:nowrap;overflow:hidden}",
  ":where(.kscalendar-time){margin-top:2px;text-align:center}",
  ":where(.kscalendar-time select){font:inherit}",
  ":where(.kscalendar-apply){display:block;margin:3px auto 0}",
  ":where(button.kscalendar-apply){height:auto;min-width:60px;padding:1px 8px;border:1px solid #808080;" +
    "border-radius:2px;background:#ECE9D8;color:#000;font:12px Tahoma,Verdana,Arial,sans-serif}",
  ":where(button.kscalendar-apply:hover){border-color:#316AC5;background:#C8D8F0}"
].join("\n");

KestrovaCalendar.prototype.addCss = function (doc) {
  if (doc.getElementById("kscalendar-css"))
    return;
  var style = doc.createElement("style");
  style.id = "kscalendar-css";
  style.appendChild(doc.createTextNode(KestrovaCalendar.css));
  var head = doc.head || doc.documentElement;
  head.insertBefore(style, head.firstChild);
};

KestrovaCalendar.prototype.create = function (doc, id) {
  doc = doc || document;
  var s = this.settings(), self = this;
  this.addCss(doc);
  var box = doc.createElement("span");
  box.className = "kscalendar";
  var field = doc.createElement("input");
  field.type = "text";
  field.id = String(id);
  field.name = String(id);
  var button = doc.createElement("button");
  button.type = "button";
  button.className = "kscalendar-open";
  button.appendChild(doc.createTextNode("..."));
  button.onclick = function () { self.toggle(); };
  box.appendChild(field);
  box.appendChild(button);
  var layer = doc.createElement("div");
  layer.className = "kscalendar-layer";
  layer.style.position = "absolute";
  layer.style.display = "none";
  layer.style.width = s.windoww + "px";
  // The window grows to hold a preview or time area rather than scroll.
  layer.style.minHeight = s.windowh + "px";
  layer.style.overflowX = "auto";
  layer.style.zIndex = "1000";
  if (s.opacity < 100)
    layer.style.opacity = String(s.opacity / 100);
  box.appendChild(layer);
  // After the script that calls create, else at the end of the page.
  var script = doc.currentScript;
  if (script && script.parentNode)
    script.parentNode.insertBefore(box, script.nextSibling);
  else
    (doc.body || doc.documentElement).appendChild(box);
  this.doc = doc;
  this.box = box;
  this.field = field;
  this.button = button;
  this.layer = layer;
  this.listen(doc);
  return field;
};

// Escape, or a press anywhere outside the field, its button and the calendar, closes
// an open calendar. The page's own handlers still get the key and the press.
KestrovaCalendar.prototype.listen = function (doc) {
  var self = this;
  doc.addEventListener("keydown", function (e) {
    if ((e.key == "Escape" || e.key == "Esc") && self.isOpen()) {
      var inside = self.layer.contains(doc.activeElement);
      self.close();
      if (inside)
        self.button.focus();
    }
  }, true);
  doc.addEventListener("mousedown", function (e) {
    if (self.isOpen() && !self.box.contains(e.target))
      self.close();
  }, true);
};

KestrovaCalendar.prototype.isOpen = function () {
  return !!this.layer && this.layer.style.display != "none";
};

KestrovaCalendar.prototype.toggle = function () {
  if (!this.layer)
    return;
  if (this.layer.style.display == "none")
    this.open();
  else
    this.close();
};

KestrovaCalendar.prototype.open = function () {
  if (!this.layer)
    return;
  var now = new Date();
  this.shown = this.shown || KestrovaCalendar.day(now.getFullYear(), now.getMonth(), 1);
  this.hour = this.hour == null ? now.getHours() : this.hour;
  this.layer.style.display = "block";
  this.draw();
};

KestrovaCalendar.prototype.close = function () {
  if (this.layer)
    this.layer.style.display = "none";
};

KestrovaCalendar.prototype.move = function (months) {
  if (!this.canMove(months, this.settings()))
    return;
  this.shown = KestrovaCalendar.day(this.shown.getFullYear(), this.shown.getMonth() + months, 1);
  this.redraw();
};

// --- drawing -------------------------------------------------------------------------------

// The whole calendar, as it opens: the header, the days of the month shown and the
// areas below them. A move to another month then changes the header in place and
// draws the days again (redraw), so that a list or a button of the header keeps the
// focus and what the keys have typed into it.
KestrovaCalendar.prototype.draw = function () {
  var s = this.settings(), doc = this.doc, self = this;
  var layer = this.layer;
  while (layer.firstChild)
    layer.removeChild(layer.firstChild);
  var table = doc.createElement("table");
  table.className = "kscalendar-table";
  table.style.width = s.width + "px";
  table.border = String(s.border);
  if (s.bordercolor)
    table.style.borderColor = s.bordercolor;
  table.cellSpacing = "0";
  layer.appendChild(table);
  this.table = table;

  var headRow = table.insertRow(-1);
  var head = headRow.insertCell(-1);
  head.colSpan = 7;
  head.className = "kscalendar-header";
  this.look(head, s.css.header);
  this.header(head, s);
  this.days(s);

  if (s.preview) {
    this.previewArea = doc.createElement("div");
    this.previewArea.className = "kscalendar-preview";
    this.look(this.previewArea, s.css.preview);
    // The date under the pointer; until the pointer is over a day, today.
    this.previewArea.appendChild(doc.createTextNode(this.format(new Date(), s)));
    layer.appendChild(this.previewArea);
  } else {
    this.previewArea = null;
  }
  if (s.showtime) {
    var time = doc.createElement("div");
    time.className = "kscalendar-time";
    this.look(time, s.css.time);
    var hours = doc.createElement("select");
    for (var h = 0; h < 24; h++)
      hours.options[h] = new Option((h < 10 ? "0" : "") + h, String(h));
    hours.value = String(this.hour);
    hours.onchange = function () { self.hour = +this.value; };
    time.appendChild(hours);
    layer.appendChild(time);
  }
  if (s.multi) {
    var apply = this.control(s.txt[4], s.img.apply, s, function () { self.apply(); });
    apply.className += " kscalendar-apply";
    layer.appendChild(apply);
  }
};

// The month shown changed, or the days picked: the header brought up to date in
// place, the days drawn again.
KestrovaCalendar.prototype.redraw = function () {
  if (!this.table || this.table.parentNode != this.layer)
    return this.draw();
  var s = this.settings();
  this.showHeader(s);
  while (this.table.rows.length > 1)
    this.table.deleteRow(-1);
  this.days(s);
};

// The row of day names and six weeks of days, from the week of the first of the
// month shown, after the header's row.
KestrovaCalendar.prototype.days = function (s) {
  var doc = this.doc, table = this.table, day = KestrovaCalendar.day;
  var names = table.insertRow(-1);
  for (var i = 0; i < 7; i++) {
    var name = names.insertCell(-1);
    name.className = "kscalendar-dayname";
    name.appendChild(doc.createTextNode(s.daynames[(s.firstday + i) % 7]));
    this.look(name, s.css.dn);
  }

  var year = this.shown.getFullYear(), month = this.shown.getMonth();
  var today = new Date();
  var offset = (day(year, month, 1).getDay() - s.firstday + 7) % 7;
  var date = day(year, month, 1 - offset);
  for (var week = 0; week < 6; week++) {
    var row = table.insertRow(-1);
    var rowStart = date;
    if (today >= rowStart && today < day(rowStart.getFullYear(), rowStart.getMonth(), rowStart.getDate() + 7)) {
      row.className = "kscalendar-week";
      this.look(row, s.css.tw);
    }
    for (var d = 0; d < 7; d++) {
      var cell = row.insertCell(-1);
      var inMonth = date.getMonth() == month;
      var weekend = date.getDay() == 0 || date.getDay() == 6;
      var isToday = date.toDateString() == today.toDateString();
      cell.className = "kscalendar-day" + (inMonth ? "" : " kscalendar-other") + (weekend ? " kscalendar-weekend" : "") +
                       (isToday ? " kscalendar-today" : "") + (this.isPicked(date) ? " kscalendar-picked" : "");
      cell.appendChild(doc.createTextNode(String(date.getDate())));
      this.look(cell, inMonth ? (weekend ? s.css.we : s.css.wd) : (weekend ? s.css.weom : s.css.wdom));
      if (isToday)
        this.look(cell, s.css.cd);
      cell.style.cursor = "pointer";
      this.dayEvents(cell, date, s);
      date = day(date.getFullYear(), date.getMonth(), date.getDate() + 1);
    }
  }
};

// Text, buttons or lists in the header, in one row; showHeader brings them up to
// date.
KestrovaCalendar.prototype.header = function (cell, s) {
  var doc = this.doc, self = this;
  var head = doc.createElement("div");
  head.className = "kscalendar-head";
  cell.appendChild(head);
  this.head = { months: null, years: null, title: null, buttons: [] };
  if (s.type == "comboboxes") {
    var months = doc.createElement("select"), years = doc.createElement("select");
    for (var m = 0; m < 12; m++)
      months.options[m] = new Option(s.monthnames[m], String(m));
    months.onchange = years.onchange = function () {
      self.shown = KestrovaCalendar.day(+years.value, +months.value, 1);
      self.redraw();
    };
    head.appendChild(months);
    head.appendChild(years);
    this.head.months = months;
    this.head.years = years;
  } else {
    var title = doc.createElement("span");
    title.className = "kscalendar-title";
    title.appendChild(doc.createTextNode(""));
    this.head.title = title;
    if (s.type != "buttons") {
      head.appendChild(title);
    } else {
      // Each button shows its image, else a sign; its text is its title.
      var buttons = [[s.txt[0], s.img.prevy, -12, "\u00ab"], [s.txt[1], s.img.prevm, -1, "\u2039"],
                     [s.txt[2], s.img.nextm, 1, "\u203a"], [s.txt[3], s.img.nexty, 12, "\u00bb"]];
      for (var i = 0; i < buttons.length; i++) {
        if (i == 2)
          head.appendChild(title);
        var b = buttons[i];
        var control = this.control(b[0], b[1], s, (function (by) { return function () { self.move(by); }; })(b[2]), b[3]);
        head.appendChild(control);
        this.head.buttons.push({ el: control, months: b[2] });
      }
    }
  }
  this.showHeader(s);
};

// The header shows the month shown: the lists' choices, the title's text, the
// buttons that would leave the years offered off. Each part is changed in place,
// and only where it shows something else, so that a list keeps its focus and the
// browser's search for what is typed into it goes on over the next key.
KestrovaCalendar.prototype.showHeader = function (s) {
  var head = this.head, year = this.shown.getFullYear(), month = this.shown.getMonth();
  if (head.months) {
    if (head.months.value != String(month))
      head.months.value = String(month);
    var years = head.years, range = this.years(s), from = Math.min(range.from, year), to = Math.max(range.to, year);
    var count = to - from + 1;
    if (years.options.length != count || years.options[0].value != String(from)) {
      years.options.length = 0;
      for (var y = from; y <= to; y++)
        years.options[years.options.length] = new Option(String(y), String(y));
    }
    if (years.value != String(year))
      years.value = String(year);
  }
  if (head.title) {
    var text = s.monthnames[month] + " " + year;
    if (head.title.firstChild.nodeValue != text)
      head.title.firstChild.nodeValue = text;
  }
  for (var i = 0; i < head.buttons.length; i++)
    this.setOff(head.buttons[i].el, !this.canMove(head.buttons[i].months, s));
};

// A button titled Text, showing the image Image (imageUrl) or else Sign (Text when
// there is none).
KestrovaCalendar.prototype.control = function (text, image, s, run, sign) {
  var doc = this.doc, el;
  if (typeof image == "string" && image) {
    el = doc.createElement("img");
    el.src = this.imageUrl(image, s);
    el.alt = text;
  } else {
    el = doc.createElement("button");
    el.type = "button";
    el.appendChild(doc.createTextNode(sign || text));
    if (sign)
      el.setAttribute("aria-label", text);
  }
  el.title = text;
  el.className = "kscalendar-button";
  el.onclick = function () {
    if (!el.disabled && !/\bkscalendar-off\b/.test(el.className))
      run();
  };
  return el;
};

// A button that would leave the years offered (Off): shown, but it does nothing.
KestrovaCalendar.prototype.setOff = function (el, off) {
  if (el.tagName == "BUTTON")
    el.disabled = off;
  var on = el.className.replace(/\s*\bkscalendar-off\b/g, "");
  el.className = off ? on + " kscalendar-off" : on;
};

KestrovaCalendar.prototype.dayEvents = function (cell, date, s) {
  var self = this, base = cell.className;
  cell.onmouseover = function () {
    if (s.css.highlight)
      self.look(cell, s.css.highlight);
    if (self.previewArea)
      self.previewArea.firstChild.nodeValue = self.format(date, s);
  };
  cell.onmouseout = function () {
    if (s.css.highlight && typeof s.css.highlight == "string")
      cell.className = base;
  };
  cell.onclick = function () { self.pick(date); };
};

// --- picking and the output ------------------------------------------------------------

KestrovaCalendar.prototype.isPicked = function (date) {
  for (var i = 0; i < this.picked.length; i++)
    if (this.picked[i].toDateString() == date.toDateString())
      return true;
  return false;
};

KestrovaCalendar.prototype.pick = function (date) {
  var s = this.settings();
  if (!s.multi) {
    this.picked = [date];
    this.apply();
    return;
  }
  var kept = [];
  for (var i = 0; i < this.picked.length; i++)
    if (this.picked[i].toDateString() != date.toDateString())
      kept.push(this.picked[i]);
  if (kept.length == this.picked.length)
    kept.push(date);
  this.picked = kept;
  this.redraw();
};

KestrovaCalendar.prototype.apply = function () {
  var s = this.settings(), texts = [];
  for (var i = 0; i < this.picked.length; i++)
    texts.push(this.format(this.picked[i], s));
  if (this.field)
    this.field.value = texts.join(s.spr);
  this.close();
};

// The date in dtype: MM month, dd day, HH hour (two digits each), yyyy year (four
// digits: the year 50 is 0050).
KestrovaCalendar.prototype.format = function (date, s) {
  var two = function (n) { return (n < 10 ? "0" : "") + n; };
  var hour = s.showtime ? this.hour : 0;
  return s.dtype.replace(/yyyy|MM|dd|HH/g, function (token) {
    switch (token) {
      case "yyyy":
        var year = String(date.getFullYear());
        while (year.length < 4)
          year = "0" + year;
        return year;
      case "MM": return two(date.getMonth() + 1);
      case "dd": return two(date.getDate());
      default: return two(hour);
    }
  });
};
