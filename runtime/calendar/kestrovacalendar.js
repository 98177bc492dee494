// Kestrova Calendar: a date field with a button that opens a calendar layer.
//
//   var c1 = new KestrovaCalendar(CalendarDef);
//   c1.create(document, "id1");   // the field "id1" and its button, after this script
//
// The definition is the designer's (kestrovaci.js); a key left out, or a value of
// the wrong kind, means its default. Each edition file ends by setting
// KestrovaCalendar.pro: the PRO edition also honours highlight_css, preview_css and
// opacity. Plain JavaScript, no libraries, nothing loaded from the network.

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
    imgpath: this.str(d.img_path, ""),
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
// own sheets come later and win; the rules weigh nothing (:where). The font is the
// one sans-serif stack of every component.
KestrovaCalendar.css = ":where(.kscalendar,.kscalendar-table){font:12px Tahoma,Verdana,Arial,sans-serif}";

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
  layer.style.height = s.windowh + "px";
  layer.style.overflow = "auto";
  layer.style.background = "white";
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
  this.field = field;
  this.layer = layer;
  return field;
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
  this.shown = this.shown || new Date(now.getFullYear(), now.getMonth(), 1);
  this.hour = this.hour == null ? now.getHours() : this.hour;
  this.layer.style.display = "block";
  this.draw();
};

KestrovaCalendar.prototype.close = function () {
  if (this.layer)
    this.layer.style.display = "none";
};

KestrovaCalendar.prototype.move = function (months) {
  this.shown = new Date(this.shown.getFullYear(), this.shown.getMonth() + months, 1);
  this.draw();
};

// --- drawing -------------------------------------------------------------------------------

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

  var headRow = table.insertRow(-1);
  var head = headRow.insertCell(-1);
  head.colSpan = 7;
  head.className = "kscalendar-header";
  this.look(head, s.css.header);
  this.header(head, s);

  var names = table.insertRow(-1);
  for (var i = 0; i < 7; i++) {
    var name = names.insertCell(-1);
    name.appendChild(doc.createTextNode(s.daynames[(s.firstday + i) % 7]));
    this.look(name, s.css.dn);
  }

  var year = this.shown.getFullYear(), month = this.shown.getMonth();
  var today = new Date();
  var offset = (new Date(year, month, 1).getDay() - s.firstday + 7) % 7;
  var day = new Date(year, month, 1 - offset);
  var thisWeek = false;
  for (var week = 0; week < 6; week++) {
    var row = table.insertRow(-1);
    var rowStart = new Date(day.getFullYear(), day.getMonth(), day.getDate());
    thisWeek = today >= rowStart && today < new Date(rowStart.getFullYear(), rowStart.getMonth(), rowStart.getDate() + 7);
    if (thisWeek)
      this.look(row, s.css.tw);
    for (var d = 0; d < 7; d++) {
      var cell = row.insertCell(-1);
      var inMonth = day.getMonth() == month;
      var weekend = day.getDay() == 0 || day.getDay() == 6;
      cell.appendChild(doc.createTextNode(String(day.getDate())));
      this.look(cell, inMonth ? (weekend ? s.css.we : s.css.wd) : (weekend ? s.css.weom : s.css.wdom));
      if (day.toDateString() == today.toDateString())
        this.look(cell, s.css.cd);
      if (this.isPicked(day))
        cell.style.fontWeight = "bold";
      cell.style.cursor = "pointer";
      this.dayEvents(cell, new Date(day.getFullYear(), day.getMonth(), day.getDate()), s);
      day = new Date(day.getFullYear(), day.getMonth(), day.getDate() + 1);
    }
  }

  if (s.preview) {
    this.previewArea = doc.createElement("div");
    this.previewArea.className = "kscalendar-preview";
    this.look(this.previewArea, s.css.preview);
    this.previewArea.appendChild(doc.createTextNode("\u00a0"));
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

// Text, buttons or lists in the header.
KestrovaCalendar.prototype.header = function (head, s) {
  var doc = this.doc, self = this;
  var year = this.shown.getFullYear(), month = this.shown.getMonth();
  if (s.type == "comboboxes") {
    var months = doc.createElement("select"), years = doc.createElement("select");
    for (var m = 0; m < 12; m++)
      months.options[m] = new Option(s.monthnames[m], String(m));
    months.value = String(month);
    var from = Math.min(s.yearfrom, year), to = Math.max(s.yearto, year);
    for (var y = from; y <= to; y++)
      years.options[years.options.length] = new Option(String(y), String(y));
    years.value = String(year);
    months.onchange = years.onchange = function () {
      self.shown = new Date(+years.value, +months.value, 1);
      self.draw();
    };
    head.appendChild(months);
    head.appendChild(years);
    return;
  }
  var title = doc.createElement("span");
  title.className = "kscalendar-title";
  title.appendChild(doc.createTextNode(s.monthnames[month] + " " + year));
  if (s.type != "buttons") {
    head.appendChild(title);
    return;
  }
  head.appendChild(this.control(s.txt[0], s.img.prevy, s, function () { self.move(-12); }));
  head.appendChild(this.control(s.txt[1], s.img.prevm, s, function () { self.move(-1); }));
  head.appendChild(title);
  head.appendChild(this.control(s.txt[2], s.img.nextm, s, function () { self.move(1); }));
  head.appendChild(this.control(s.txt[3], s.img.nexty, s, function () { self.move(12); }));
};

// A button titled Text, or showing the image Image of the image folder.
KestrovaCalendar.prototype.control = function (text, image, s, run) {
  var doc = this.doc, el;
  if (typeof image == "string" && image) {
    el = doc.createElement("img");
    el.src = s.imgpath + image;
    el.alt = text;
    el.title = text;
  } else {
    el = doc.createElement("button");
    el.type = "button";
    el.title = text;
    el.appendChild(doc.createTextNode(text));
  }
  el.className = "kscalendar-button";
  el.style.cursor = "pointer";
  el.onclick = run;
  return el;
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
  this.draw();
};

KestrovaCalendar.prototype.apply = function () {
  var s = this.settings(), texts = [];
  for (var i = 0; i < this.picked.length; i++)
    texts.push(this.format(this.picked[i], s));
  if (this.field)
    this.field.value = texts.join(s.spr);
  this.close();
};

// The date in dtype: MM month, dd day, yyyy year, HH hour (two digits each).
KestrovaCalendar.prototype.format = function (date, s) {
  var two = function (n) { return (n < 10 ? "0" : "") + n; };
  var hour = s.showtime ? this.hour : 0;
  return s.dtype.replace(/yyyy|MM|dd|HH/g, function (token) {
    switch (token) {
      case "yyyy": return String(date.getFullYear());
      case "MM": return two(date.getMonth() + 1);
      case "dd": return two(date.getDate());
      default: return two(hour);
    }
  });
};
