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
  // "Infinity") are no numbers here. The pattern reads each character once, also
  // where it fails, so a text of any length is read in one pass.
  const DECIMAL = /^[+-]?(\d+(\.\d*)?|\.\d+)$/;
  function asNumber(value) {
    if (typeof value === "number")
      return Number.isFinite(value) ? value : NaN;
    const t = text(value).trim();
    return DECIMAL.test(t) ? Number(t) : NaN;
  }

  // A decimal text (with or without an exponent, as JavaScript writes numbers) as
  // { negative, digits, exponent }: its value is the digits, without leading or
  // trailing zeros, times ten to the exponent; zero has no digits and no sign.
  function decimalParts(t) {
    const m = /^([+-]?)(\d*)(?:\.(\d*))?(?:e([+-]?\d+))?$/i.exec(t);
    const fraction = m[3] || "";
    let digits = (m[2] + fraction).replace(/^0+/, "");
    let exponent = Number(m[4] || 0) - fraction.length;
    // The trailing zeros, counted rather than matched: a pattern anchored at the end
    // tries every run of zeros again up to it.
    let end = digits.length;
    while (end > 0 && digits.charCodeAt(end - 1) === 48)
      --end;
    exponent += digits.length - end;
    digits = digits.slice(0, end);
    return digits === "" ? { negative: false, digits: "", exponent: 0 }
      : { negative: m[1] === "-", digits: digits, exponent: exponent };
  }

  // The parts written out in plain decimal form, never with an exponent: "0.0000001",
  // "1000000000000000000000", "-2.5", "0".
  function plainText(parts) {
    const { negative, digits, exponent } = parts;
    if (digits === "")
      return "0";
    let t;
    if (exponent >= 0) {
      t = digits + "0".repeat(exponent);
    } else {
      const point = digits.length + exponent;
      t = point > 0 ? digits.slice(0, point) + "." + digits.slice(point) : "0." + "0".repeat(-point) + digits;
    }
    return negative ? "-" + t : t;
  }

  // A number as the cells show it, in plain decimal form: a JavaScript number by the
  // shortest digits that read back as it, a decimal text by its own digits (never
  // rounded to what a JavaScript number holds); "" for anything else.
  function plainNumber(value) {
    if (typeof value === "number")
      return Number.isFinite(value) ? plainText(decimalParts(String(value))) : "";
    const t = text(value).trim();
    return DECIMAL.test(t) ? plainText(decimalParts(t)) : "";
  }

  // The exact value of a finite JavaScript number as decimal parts (see decimalParts):
  // a number is a whole number times a power of two, and so has a decimal of finitely
  // many digits (0.1 is 0.1000000000000000055511151231257827021181583404541015625).
  function heldParts(n) {
    const bits = new DataView(new ArrayBuffer(8));
    bits.setFloat64(0, n);
    const high = bits.getUint32(0), low = bits.getUint32(4);
    const biased = (high >>> 20) & 0x7ff;
    let whole = (BigInt(high & 0xfffff) << 32n) | BigInt(low);
    let power = -1074;
    if (biased !== 0) {
      whole |= 1n << 52n;
      power = biased - 1075;
    }
    // Whole times two to Power: times five to -Power over ten to -Power when Power < 0.
    const text = power >= 0 ? (whole << BigInt(power)).toString() : (whole * 5n ** BigInt(-power)) + "e" + power;
    return decimalParts((high >>> 31 ? "-" : "") + text);
  }

  // The most significant digits the exact decimal of a JavaScript number has (those
  // of the largest number below the normal range, 2.225073858507201e-308).
  const HELD_DIGITS = 767;

  function sameParts(a, b) {
    return a.digits === b.digits && a.exponent === b.exponent && a.negative === b.negative;
  }

  // A typed decimal text as the column stores it, when it names the JavaScript number
  // it reads as: the number's shortest form ("0.1", "0.30000000000000004") or its exact
  // value ("18446744073709551616", "0.3000000000000000444089209850062616169452667236328125").
  // { value } in plain decimal form with the digits typed, { inexact: true } when the
  // number would round it ("9007199254740993", "0.30000000000000001", digits past the
  // largest number), null when it is no decimal text.
  function exactNumber(t) {
    if (!DECIMAL.test(t))
      return null;
    const n = Number(t);
    if (!Number.isFinite(n))
      return { inexact: true };
    const typed = decimalParts(t);
    const held = sameParts(typed, decimalParts(String(n)))
      || (typed.digits.length <= HELD_DIGITS && sameParts(typed, heldParts(n)));
    return held ? { value: plainText(typed) } : { inexact: true };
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

  // The type of Col, a column or the name of a type, in lower case.
  function kindOf(col) {
    return col && typeof col === "object" ? typeOf(col) : text(col).trim().toLowerCase();
  }

  // The key a value sorts by in column Col (a column, or the name of its type),
  // [rank, key]: empty values first, then what the type reads (numbers; amounts
  // without their currency sign; dates as the column reads them, columnForm) in their
  // order, then any other text in text order (ignoring case; texts of plain ASCII
  // characters compare by character, which is quick, others in the order of the
  // language). Image, HTML, Email and URL values are texts.
  function sortKey(value, col) {
    const t = text(value).trim();
    if (t === "")
      return [0, 0];
    switch (kindOf(col)) {
      case "date": {
        const time = readDate(value, undefined, columnForm(col)).getTime();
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

  // The comparison of two values of column Col (a column, or the name of its type):
  // -1, 0 or 1.
  function compareAs(col) {
    return (op1, op2) => compareKeys(sortKey(op1, col), sortKey(op2, col));
  }

  // An amount as typed, without the CURRENCY_FORMAT sign it may have.
  function amountText(value) {
    const t = text(value).trim();
    const sign = text(global.KsSdk.globalValue("CURRENCY_FORMAT", "")).trim();
    if (sign !== "" && t.endsWith(sign))
      return t.slice(0, -sign.length).trim();
    if (sign !== "" && t.startsWith(sign))
      return t.slice(sign.length).trim();
    return t;
  }

  // An amount as typed: a number, with or without the CURRENCY_FORMAT sign.
  function readAmount(value) {
    return asNumber(amountText(value));
  }

  // Text typed into a cell of column Col (a column or its type), whose stored value
  // is Stored, among the column's Rows: { value } to store, or { error } when the
  // type cannot hold it. Numbers and amounts are read in the decimal form the cells
  // show them (an amount with or without its sign) and stored in plain decimal form;
  // one that a number cannot hold exactly is refused, never rounded. Dates are read
  // in the form they are typed in (typedForm) and stored in the form the column reads
  // its dates in (columnForm; for a type named alone, the form Stored is in); an
  // empty text empties any cell.
  function parseValue(typed, col, stored, rows) {
    const t = text(typed).trim();
    const kind = kindOf(col);
    if (!["number", "currency", "date"].includes(kind))
      return { value: text(typed) };
    if (t === "")
      return { value: "" };
    if (kind === "number" || kind === "currency") {
      const read = exactNumber(kind === "number" ? t : amountText(t));
      const what = kind === "number" ? "a number" : "an amount";
      if (!read)
        return { error: "\"" + t + "\" is not " + what };
      return read.inexact ? { error: "\"" + t + "\" has more digits than " + what + " holds" } : read;
    }
    const format = dateFormat(), typedIn = typedForm(format);
    const form = col && typeof col === "object" ? columnForm(col, rows) : formOfTexts([[stored]], 0, format);
    const near = readDate(stored, format, form);
    const date = readOwnDate(t, typedIn, Number.isNaN(near.getTime()) ? undefined : near.getFullYear());
    if (!date)
      return { error: "\"" + t + "\" is not a date in the form " + typedIn };
    return { value: writeDate(date, form, format) };
  }

  function dateFormat(format) {
    const pattern = text(format === undefined ? global.KsSdk.globalValue("DATE_FORMAT", "") : format);
    return pattern.trim() === "" ? "mm/dd/yyyy" : pattern;
  }

  // Dates are calendar days: a Date at the start of the day, year, month (1-12) and
  // day as written, years 0 to 99 included (which Date's own constructor takes for
  // 1900 to 1999) and years before 0; null for a day the calendar lacks (2023-02-29)
  // or one past the days a Date holds.
  function calendarDay(year, month, day) {
    const date = new Date(year, month - 1, day);
    if (year < 100)
      date.setFullYear(year, month - 1, day);
    return date.getFullYear() === year && date.getMonth() === month - 1 && date.getDate() === day ? date : null;
  }

  // The year of a two-digit year: the one nearest Near (the year of the date being
  // edited), else within eighty years before and twenty after this year.
  function fullYear(twoDigits, near) {
    const pivot = near === undefined ? new Date().getFullYear() - 30 : near;
    return twoDigits + 100 * Math.round((pivot - twoDigits) / 100);
  }

  // The pattern of a date format, [regular expression, the order of its parts], or
  // null when the format lacks a part; kept per format, as sorting reads many dates.
  // A year has four digits or more and may have a minus sign, as yearText writes it;
  // a two-digit year (yy) may also be written so. The fewest digits that let the rest
  // match make the year, so that "yyyymmdd" reads "20240301" as the first of March.
  const datePatterns = new Map();
  function datePattern(format) {
    if (datePatterns.has(format))
      return datePatterns.get(format);
    const parts = [];
    const source = format.replace(/yyyy|yy|mm|dd|[^ymd]+|[ymd]/gi, token => {
      const lower = token.toLowerCase();
      if (lower === "yyyy" || lower === "yy" || lower === "mm" || lower === "dd") {
        parts.push(lower);
        return lower === "yyyy" ? "(-?\\d{4,}?)" : lower === "yy" ? "(\\d{1,2}|-?\\d{4,}?)" : "(\\d{1,2})";
      }
      return token.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
    });
    const whole = parts.includes("mm") && parts.includes("dd") && (parts.includes("yyyy") || parts.includes("yy"));
    const pattern = whole ? [new RegExp("^" + source + "$"), parts] : null;
    datePatterns.set(format, pattern);
    return pattern;
  }

  // A date written in the format's own form, or null; a two-digit year is read by
  // fullYear(year, Near).
  function readOwnDate(t, format, near) {
    const pattern = datePattern(dateFormat(format));
    const own = pattern && pattern[0].exec(t);
    if (!own)
      return null;
    const parts = pattern[1];
    const at = name => own[parts.indexOf(name) + 1];
    const year = parts.includes("yyyy") ? Number(at("yyyy"))
      : at("yy").length > 2 ? Number(at("yy")) : fullYear(Number(at("yy")), near);
    return calendarDay(year, Number(at("mm")), Number(at("dd")));
  }

  // A date in ISO form ("2024-03-01", a time of day may follow; a year past 0 to 9999
  // with its sign and six digits, "+010000-01-01"), or null.
  const ISO_DATE = /^(\d{4}|[+-]\d{6})-(\d{1,2})-(\d{1,2})(?=$|[T\s])/;
  function readIsoDate(t) {
    const iso = ISO_DATE.exec(t);
    return iso && calendarDay(Number(iso[1]), Number(iso[2]), Number(iso[3]));
  }

  // A date written with its month's name ("Fri, 01 Mar 2024 00:00:00 GMT", "March 1,
  // 2024", "1 Mar 2024"), or null: the day as written, whatever time and time zone
  // follow it, so that no zone moves it to another day.
  const MONTHS = ["january", "february", "march", "april", "may", "june", "july", "august", "september",
                  "october", "november", "december"];
  const WEEKDAYS = ["sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"];
  const named = (names, word) => names.findIndex(n => word === n || word === n.slice(0, 3));
  function readNamedDate(t) {
    let year = null, month = -1, day = null;
    for (const token of t.replace(/\([^)]*\)/g, " ").split(/[\s,/-]+/)) {
      const word = token.toLowerCase().replace(/\.$/, "");
      if (word === "")
        continue;
      if (/^\d{1,2}:\d{2}/.test(word))
        break; // the time of day and its zone
      if (/^\d{4}$/.test(word) && year === null)
        year = Number(word);
      else if (/^\d{1,2}$/.test(word) && day === null)
        day = Number(word);
      else if (month < 0 && (named(MONTHS, word) >= 0 || word === "sept"))
        month = word === "sept" ? 8 : named(MONTHS, word);
      else if (named(WEEKDAYS, word) < 0)
        return null;
    }
    return year !== null && month >= 0 && day !== null ? calendarDay(year, month + 1, day) : null;
  }

  // A date as a column in Form reads it ("iso": an ISO date first, "own": one in the
  // format's own form first, see columnForm), else one in the other of these forms,
  // else a date with a month name; an invalid Date for anything else. Without a form,
  // the format's own form comes first.
  function readDate(value, format, form) {
    if (value instanceof Date)
      return value;
    if (typeof value === "number")
      return new Date(value);
    const t = text(value).trim();
    const date = (form === "iso" ? readIsoDate(t) || readOwnDate(t, format) : readOwnDate(t, format) || readIsoDate(t))
      || (/[a-z]/i.test(t) ? readNamedDate(t) : null);
    return date || new Date(NaN);
  }

  // The form a column reads its dates in. Where DATE_FORMAT's form and ISO's overlap
  // (yyyy-dd-mm), one text is two days, 2000-01-05 the fifth of January in ISO form
  // and the first of May in the page's; a column reads every one of its texts one
  // way, so that its cells show, sort, filter and take their days alike. The form is
  // "iso" unless a text of the column is written in DATE_FORMAT's form and reads as
  // no ISO date (2000-20-01 there), "own" then; a column without dates is "iso", so
  // that the first date typed into it reads back as the day typed. Dates of any other
  // form (with a month name) read alike in both.
  //
  // A page's view says which rows a column's values are in (useRows; a column met
  // first in parseValue takes the rows given there); the form is worked out from them
  // when first asked, once per DATE_FORMAT, and then kept while the column's cells
  // are edited: an edit writes the column's form and never turns the column's other
  // texts into other days. A column of no rows known reads DATE_FORMAT's form first.
  const columnRows = new WeakMap();  // column -> the rows its values are in
  const columnForms = new WeakMap(); // column -> { format, form }

  function useRows(cols, rows) {
    for (const col of cols) {
      if (col && typeof col === "object" && Array.isArray(rows)) {
        columnRows.set(col, rows);
        columnForms.delete(col);
      }
    }
  }

  function columnForm(col, rows) {
    if (!col || typeof col !== "object")
      return "own";
    if (!columnRows.has(col) && Array.isArray(rows))
      columnRows.set(col, rows);
    const held = columnRows.get(col);
    if (!held)
      return "own";
    const format = dateFormat();
    let known = columnForms.get(col);
    if (!known || known.format !== format)
      columnForms.set(col, (known = { format: format, form: formOfTexts(held, col.index, format) }));
    return known.form;
  }

  // The form of the texts at Index of Rows (see columnForm). Numbers and Date objects
  // are moments, the same in both.
  function formOfTexts(rows, index, format) {
    const pattern = datePattern(format);
    if (pattern) {
      for (const row of rows) {
        const value = row ? row[index] : undefined;
        if (typeof value !== "string")
          continue;
        const t = value.trim();
        if (pattern[0].test(t) && readOwnDate(t, format) && !readIsoDate(t))
          return "own";
      }
    }
    return "iso";
  }

  function sameDay(a, b) {
    return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
  }

  // Date written in Form ("iso" or "own", DATE_FORMAT's) so that a column of that
  // form reads it back as the same day: in ISO form, or in DATE_FORMAT's form, with a
  // two-digit year written whole where it would be read as another year. A day that
  // no form of DATE_FORMAT reads back (it lacks a part) is written in ISO form.
  function writeDate(date, form, format) {
    if (form === "own")
      for (const t of [writeDateAs(date, format), writeDateAs(date, wholeYear(format))])
        if (sameDay(readDate(t, format, form), date))
          return t;
    return isoText(date);
  }

  // The format with its year written whole (yy as yyyy).
  function wholeYear(format) {
    return format.replace(/yyyy|yy/gi, token => (token.length === 2 ? "yyyy" : token));
  }

  // The form dates are typed in: DATE_FORMAT's, or ISO's where that lacks a part.
  function typedForm(format) {
    return datePattern(format) ? format : "yyyy-mm-dd";
  }

  // A year as yyyy writes it: four digits at least, all of them past 9999, with a
  // minus sign before the year 0 ("-0001").
  function yearText(year) {
    return (year < 0 ? "-" : "") + String(Math.abs(year)).padStart(4, "0");
  }

  function isoText(date) {
    const year = date.getFullYear();
    if (year >= 0 && year <= 9999)
      return writeDateAs(date, "yyyy-mm-dd");
    return (year < 0 ? "-" : "+") + String(Math.abs(year)).padStart(6, "0") + writeDateAs(date, "-mm-dd");
  }

  function writeDateAs(date, pattern) {
    const two = n => String(n).padStart(2, "0");
    return pattern.replace(/yyyy|yy|mm|dd/gi, token => {
      switch (token.toLowerCase()) {
        case "yyyy": return yearText(date.getFullYear());
        case "yy": return two(((date.getFullYear() % 100) + 100) % 100);
        case "mm": return two(date.getMonth() + 1);
        default: return two(date.getDate());
      }
    });
  }

  // Formats a date with the tokens yyyy, yy, mm and dd (any case); an empty format is
  // "mm/dd/yyyy"; values that are no date are shown as they are. A text is read as a
  // column of Form reads it (readDate).
  function formatDate(value, format, form) {
    const pattern = dateFormat(format);
    const date = readDate(value, pattern, form);
    return Number.isNaN(date.getTime()) ? text(value) : writeDateAs(date, pattern);
  }

  // The amount in plain decimal form with at least two decimals, never rounded, and
  // the currency sign: a format ending in a blank ("$ ") goes in front, any other
  // (" $") after the number.
  function formatCurrency(value, format) {
    const plain = plainNumber(value);
    if (plain === "")
      return text(value);
    const sign = text(format === undefined ? global.KsSdk.globalValue("CURRENCY_FORMAT", "") : format);
    const point = plain.indexOf(".");
    const amount = point < 0 ? plain + ".00" : plain.padEnd(point + 3, "0");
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
      case "number": return plainNumber(value) || t;
      case "currency": return formatCurrency(value);
      case "date": return formatDate(value, undefined, columnForm(col));
      case "html": return markupText(t);
      default: return t;
    }
  }

  // The text an editor of column Col starts with for Value, and what a copy takes: the
  // shown text of numbers, amounts and dates, which parseValue reads back as the same
  // value wherever it is pasted, else the value. A date is written in the form it is
  // typed in with its year whole: a two-digit year would be read as the year nearest
  // the date it is pasted over.
  function editText(value, col) {
    const type = typeOf(col);
    if (type === "date" && text(value).trim() !== "") {
      const format = dateFormat();
      const date = readDate(value, format, columnForm(col));
      if (!Number.isNaN(date.getTime()))
        return writeDateAs(date, wholeYear(typedForm(format)));
    }
    return ["number", "currency", "date"].includes(type) ? shownText(value, col) : text(value);
  }

  // The text a list of the values of column Col (its filter) shows for Value: a date
  // as its cells show it, where the text stored could read as another day; any other
  // value as it is.
  function listText(value, col) {
    return typeOf(col) === "date" ? shownText(value, col) : text(value);
  }

  // Types whose cells hold more than their shown text.
  const RICH = new Set(["image", "html", "email", "url"]);

  // Shows one value in its cell by the column's type.
  function render(td, value, col) {
    const t = text(value);
    const type = typeOf(col);
    if (t === "" || !RICH.has(type)) {
      global.KsSdk.setText(td, shownText(value, col));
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
  global.formatDate = (value, format) => formatDate(value, format);
  global.formatCurrency = formatCurrency;
  global.KsType = {
    compare, compareAs, sortKey, compareKeys, parseValue, formatDate: global.formatDate, formatCurrency, shownText,
    editText, listText, render, useRows
  };
})(window);
