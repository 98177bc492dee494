/*
 * Kestrova grid runtime, the PRO edition: CKestrovaGrid is the grid view of
 * kestrovasdk.js with the toolbar codes of this edition, sorting, copying and
 * searching among them; style values are class names of the page's style sheet.
 */
(function (global) {
  "use strict";

  global.CKestrovaGrid = global.KsGridView.edition([
    "addrowto", "addrowafter", "delrow", "addcolto", "addcolafter", "delcol",
    "sortasc", "sortdesc", "multisortasc", "multisortdesc", "resetsort", "copy", "paste",
    "formatbold", "formatitalic", "formatunderline", "alignleft", "aligncenter", "alignright",
    "setsearch", "resetsearch", "setamount"
  ]);
})(window);
