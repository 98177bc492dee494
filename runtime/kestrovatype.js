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

  function asNumber(value) {
    if (typeof value === "number")
      return value;
    const t = text(value).trim();
    return t !== "" && Number.isFinite(Number(t)) ? Number(t) : NaN;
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

  function dateFormat(format) {
    const pattern = text(format === undefined ? global.KsSdk.globalValue("DATE_FORMAT", "") : format);
    return pattern.trim() === "" ? "mm/dd/yyyy" : pattern;
  }

  // A date written in the format's own form (yyyy or yy, mm, dd in any order, other
  // characters as they stand), else an ISO date, else a date with a month name.
  function readDate(value, format) {
    if (value instanceof Date)
      return value;
    if (typeof value === "number")
      return new Date(value);
    const t = text(value).trim();
    const parts = [];
    const source = dateFormat(format).replace(/yyyy|yy|mm|dd|[^ymd]+|[ymd]/gi, token => {
      const lower = token.toLowerCase();
      if (lower === "yyyy" || lower === "yy" || lower === "mm" || lower === "dd") {
        parts.push(lower);
        return lower === "yyyy" ? "(\\d{4})" : "(\\d{1,2})";
      }
      return token.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
    });
    const own = new RegExp("^" + source + "$").exec(t);
    if (own && parts.includes("mm") && parts.includes("dd") && (parts.includes("yyyy") || parts.includes("yy"))) {
      const at = name => Number(own[parts.indexOf(name) + 1]);
      const year = parts.includes("yyyy") ? at("yyyy") : 2000 + at("yy");
      const date = new Date(year, at("mm") - 1, at("dd"));
      if (date.getMonth() === at("mm") - 1 && date.getDate() === at("dd"))
        return date;
    }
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

  // Shows one value in its cell by the column's type.
  function render(td, value, col) {
    td.textContent = "";
    const t = text(value);
    if (t === "")
      return;
    switch (text(col && col.type).toLowerCase()) {
      case "number": {
        const n = asNumber(value);
        td.textContent = Number.isNaN(n) ? t : String(n);
        break;
      }
      case "currency":
        td.textContent = formatCurrency(value);
        break;
      case "date":
        td.textContent = formatDate(value);
        break;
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
      default:
        td.textContent = t;
    }
  }

  global.compare = compare;
  global.formatDate = formatDate;
  global.formatCurrency = formatCurrency;
  global.KsType = { compare, formatDate, formatCurrency, render };
})(window);
