/*
 * Kestrova grid runtime, the standard edition: CKestrovaGrid is the grid view of
 * kestrovasdk.js with the toolbar codes this edition knows; style values are
 * inline style objects or class names.
 */
(function (global) {
  "use strict";

  global.CKestrovaGrid = global.KsGridView.edition([
    "addrowto", "addrowafter", "delrow", "addcolto", "addcolafter", "delcol",
    "formatbold", "formatitalic", "formatunderline", "alignleft", "aligncenter", "alignright",
    "setamount"
  ]);
})(window);
