/*
 * Kestrova runtime, kestrovatype.js: column types. A column's type (String, Number,
 * Currency, Date, Image, HTML, Email, URL, User Defined) says how its cells show their
 * values; DATE_FORMAT and CURRENCY_FORMAT of the definition script give the default
 * date and currency formats, read when a cell is drawn.
 */
(function (global) {
  "use strict";

  function text(value) {
    return value === undefined || value === null ? "" : String(value);
  }

  // A number written as the cells show numbers: decimal digits with an optional sign
  // and fraction ("12", "-3.5", ".5"). Other forms JavaScript reads ("0x10", "1e3",
  // "Infinity") are no numbers here.
  const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)$/;
  function asNumber(value) {
    if (typeof value === "number")
      return Number.isFinite(value) ? value : NaN;
    const t = text(value).trim();
    return DECIMAL.test(t) ? Number(t) : NaN;
  }

  // The built-in comparison of two values of one type: -1, 0 or 1. Numbers compare
  // as numbers, anything else as text.
  function compare(op1, op2) {
    const a = asNumber(op1), b = asNumber(op2);
    if (!Number.isNaN(a) && !Number.isNaN(b))
      return a < b ? -1 : a > b ? 1 : 0;
    const c = text(op1).localeCompare(text(op2));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }

  const collator = new Intl.Collator();
  const ascii = /^[\x20-\x7e]*$/;

  // The key a value sorts by in a column of Type, [rank, key]: empty values first,
  // then what the type reads (numbers; amounts without their currency sign; dates in
  // DATE_FORMAT's form or ISO form) in their order, then any other text in text order
  // (ignoring case; texts of plain ASCII characters compare by character, which is
  // quick, others in the order of the language). Image, HTML, Email and URL values
  // are texts.
  function sortKey(value, type) {
    const t = text(value).trim();
    if (t === "")
      return [0, 0];
    switch (text(type).trim().toLowerCase()) {
      case "date": {
        const time = readDate(value).getTime();
        return Number.isNaN(time) ? textKey(t) : [1, time];
      }
      case "currency": {
        const n = readAmount(t);
        return Number.isNaN(n) ? textKey(t) : [1, n];
      }
      case "image": case "html": case "email": case "url":
        return textKey(t);
      default: {
        const n = asNumber(t);
        return Number.isNaN(n) ? textKey(t) : [1, n];
      }
    }
  }

  function textKey(t) {
    return [2, t.toLowerCase(), t, ascii.test(t)];
  }

  function compareKeys(a, b) {
    if (a[0] !== b[0])
      return a[0] < b[0] ? -1 : 1;
    if (a[0] === 2 && !(a[3] && b[3]))
      return Math.sign(collator.compare(a[2], b[2]));
    if (a[1] !== b[1])
      return a[1] < b[1] ? -1 : 1;
    return a[0] === 2 && a[2] !== b[2] ? (a[2] < b[2] ? -1 : 1) : 0;
  }

  // The comparison of two values of a column of Type: -1, 0 or 1.
  function compareAs(type) {
    return (op1, op2) => compareKeys(sortKey(op1, type), sortKey(op2, type));
  }

  // An amount as typed: a number, with or without the CURRENCY_FORMAT sign.
  function readAmount(value) {
    let t = text(value).trim();
    const sign = text(global.KsSdk.globalValue("CURRENCY_FORMAT", "")).trim();
    if (sign !== "" && t.endsWith(sign))
      t = t.slice(0, -sign.length).trim();
    else if (sign !== "" && t.startsWith(sign))
      t = t.slice(sign.length).trim();
    return asNumber(t);
  }

  // Text typed into a cell of a column of Type: { value } to store, or { error } when
  // the type cannot hold it. Numbers and amounts are read in the decimal form the
  // cells show them (an amount with or without its sign) and stored as numbers' texts,
  // dates as typed in DATE_FORMAT's form; an empty text empties any cell.
  function parseValue(typed, type) {
    const t = text(typed).trim();
    const kind = text(type).trim().toLowerCase();
    if (t === "" || !["number", "currency", "date"].includes(kind))
      return { value: kind === "number" || kind === "currency" || kind === "date" ? "" : text(typed) };
    if (kind === "number") {
      const n = asNumber(t);
      return Number.isNaN(n) ? { error: "\"" + t + "\" is not a number" } : { value: String(n) };
    }
    if (kind === "currency") {
      const n = readAmount(t);
      return Number.isNaN(n) ? { error: "\"" + t + "\" is not an amount" } : { value: String(n) };
    }
    const format = dateFormat();
    return readOwnDate(t, format)
      ? { value: t } : { error: "\"" + t + "\" is not a date in the form " + format };
  }

  function dateFormat(format) {
    const pattern = text(format === undefined ? global.KsSdk.globalValue("DATE_FORMAT", "") : format);
    return pattern.trim() === "" ? "mm/dd/yyyy" : pattern;
  }

  // A date written in the format's own form (yyyy or yy, mm, dd in any order, other
  // characters as they stand), else an ISO date, else a date with a month name.
  // The pattern of a date format, [regular expression, the order of its parts], or
  // null when the format lacks a part; kept per format, as sorting reads many dates.
  const datePatterns = new Map();
  function datePattern(format) {
    if (datePatterns.has(format))
      return datePatterns.get(format);
    const parts = [];
    const source = format.replace(/yyyy|yy|mm|dd|[^ymd]+|[ymd]/gi, token => {
      const lower = token.toLowerCase();
      if (lower === "yyyy" || lower === "yy" || lower === "mm" || lower === "dd") {
        parts.push(lower);
        return lower === "yyyy" ? "(\\d{4})" : "(\\d{1,2})";
      }
      return token.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
    });
    const whole = parts.includes("mm") && parts.includes("dd") && (parts.includes("yyyy") || parts.includes("yy"));
    const pattern = whole ? [new RegExp("^" + source + "$"), parts] : null;
    datePatterns.set(format, pattern);
    return pattern;
  }

  // A date written in the format's own form, or null.
  function readOwnDate(t, format) {
    const pattern = datePattern(dateFormat(format));
    const own = pattern && pattern[0].exec(t);
    if (!own)
      return null;
    const parts = pattern[1];
    const at = name => Number(own[parts.indexOf(name) + 1]);
    const year = parts.includes("yyyy") ? at("yyyy") : 2000 + at("yy");
    const date = new Date(year, at("mm") - 1, at("dd"));
    return date.getMonth() === at("mm") - 1 && date.getDate() === at("dd") ? date : null;
  }

  function readDate(value, format) {
    if (value instanceof Date)
      return value;
    if (typeof value === "number")
      return new Date(value);
    const t = text(value).trim();
    const own = readOwnDate(t, format);
    if (own)
      return own;
    const iso = /^(\d{4})-(\d{1,2})-(\d{1,2})/.exec(t);
    if (iso)
      return new Date(Number(iso[1]), Number(iso[2]) - 1, Number(iso[3]));
    return /[a-z]/i.test(t) ? new Date(t) : new Date(NaN);
  }

  // Formats a date with the tokens yyyy, yy, mm and dd (any case); an empty format is
  // "mm/dd/yyyy"; values that are no date are shown as they are.
  function formatDate(value, format) {
    const pattern = dateFormat(format);
    const date = readDate(value, pattern);
    if (Number.isNaN(date.getTime()))
      return text(value);
    const two = n => String(n).padStart(2, "0");
    return pattern.replace(/yyyy|yy|mm|dd/gi, token => {
      switch (token.toLowerCase()) {
        case "yyyy": return String(date.getFullYear());
        case "yy": return two(date.getFullYear() % 100);
        case "mm": return two(date.getMonth() + 1);
        default: return two(date.getDate());
      }
    });
  }

  // Two decimals and the currency sign: a format ending in a blank ("$ ") goes in front,
  // any other (" $") after the number.
  function formatCurrency(value, format) {
    const n = asNumber(value);
    if (Number.isNaN(n))
      return text(value);
    const sign = text(format === undefined ? global.KsSdk.globalValue("CURRENCY_FORMAT", "") : format);
    const amount = n.toFixed(2);
    return /\s$/.test(sign) ? sign + amount : amount + sign;
  }

  // The scheme of an address as the browser reads it ("javascript:", "http:"), or ""
  // for a relative address.
  function scheme(address) {
    try {
      return new URL(address).protocol;
    } catch (e) {
      return "";
    }
  }

  // A link to href when its scheme is one of schemes ("" for a relative address);
  // anything else (javascript:, data:, file: ...) shows as text and runs nothing.
  function link(td, href, label, schemes) {
    if (!schemes.includes(scheme(href))) {
      td.textContent = label;
      return;
    }
    const a = document.createElement("a");
    a.href = href;
    a.textContent = label;
    td.appendChild(a);
  }

  // The text of a piece of markup, read without running or loading anything.
  let markup = null;
  function markupText(html) {
    markup = markup || document.createElement("template");
    markup.innerHTML = html;
    return markup.content.textContent;
  }

  function typeOf(col) {
    return text(col && col.type).trim().toLowerCase();
  }

  // The text a cell of column Col shows for Value: numbers as numbers, amounts and
  // dates in their formats, the text of HTML, an image's address; what search finds
  // and the status bar shows.
  function shownText(value, col) {
    const t = text(value);
    if (t === "")
      return "";
    switch (typeOf(col)) {
      case "number": {
        const n = asNumber(value);
        return Number.isNaN(n) ? t : String(n);
      }
      case "currency": return formatCurrency(value);
      case "date": return formatDate(value);
      case "html": return markupText(t);
      default: return t;
    }
  }

  // The text an editor of column Col starts with for Value, and what a copy takes: the
  // shown text of numbers, amounts and dates (parseValue reads it back), else the value.
  function editText(value, col) {
    return ["number", "currency", "date"].includes(typeOf(col)) ? shownText(value, col) : text(value);
  }

  // Makes Shown the only content of the cell: one text node, whose text is changed in
  // place when it is there already (nothing at all for an empty text).
  function setText(td, shown) {
    const only = td.firstChild;
    if (only && only === td.lastChild && only.nodeType === Node.TEXT_NODE && shown !== "") {
      if (only.data !== shown)
        only.data = shown;
    } else if (shown !== "" || only) {
      td.textContent = shown;
    }
  }

  // Types whose cells hold more than their shown text.
  const RICH = new Set(["image", "html", "email", "url"]);

  // Shows one value in its cell by the column's type.
  function render(td, value, col) {
    const t = text(value);
    const type = typeOf(col);
    if (t === "" || !RICH.has(type)) {
      setText(td, shownText(value, col));
      return;
    }
    td.textContent = "";
    switch (type) {
      case "image": {
        const img = document.createElement("img");
        img.src = t;
        img.alt = "";
        td.appendChild(img);
        break;
      }
      case "html":
        td.innerHTML = t;
        break;
      case "email":
        // An address, or a mailto: address written out.
        link(td, scheme(t) === "" ? "mailto:" + t : t, t, ["mailto:"]);
        break;
      case "url":
        link(td, t, t, ["http:", "https:", "mailto:", ""]);
        break;
    }
  }

  global.compare = compare;
  global.formatDate = formatDate;
  global.formatCurrency = formatCurrency;
  global.KsType = {
    compare, compareAs, sortKey, compareKeys, parseValue, formatDate, formatCurrency, shownText, editText, render
  };
})(window);
