/*
 * Kestrova grid runtime, the standard edition: CKestrovaGrid is the grid view of
 * kestrovasdk.js with the toolbar buttons this edition knows; style values are
 * inline style objects or class names.
 */
(function (global) {
  "use strict";

  global.CKestrovaGrid = global.KsGridView.edition({
    addrowto: "cell", addrowafter: "cell", delrow: "cell",
    addcolto: "cell", addcolafter: "cell", delcol: "cell",
    formatbold: "cell", formatitalic: "cell", formatunderline: "cell",
    alignleft: "cell", aligncenter: "cell", alignright: "cell",
    setamount: "always"
  });
})(window);
