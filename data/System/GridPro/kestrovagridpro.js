/*
 * Kestrova grid runtime, the PRO edition: CKestrovaGrid is the grid view of
 * kestrovasdk.js with the toolbar buttons of this edition, sorting, copying and
 * searching among them; style values are class names of the page's style sheet.
 */
(function (global) {
  "use strict";

  global.CKestrovaGrid = global.KsGridView.edition({
    addrowto: "cell", addrowafter: "cell", delrow: "cell",
    addcolto: "cell", addcolafter: "cell", delcol: "cell",
    sortasc: "cell", sortdesc: "cell",
    multisortasc: "multisort", multisortdesc: "multisort", resetsort: "never",
    copy: "cell", paste: "never",
    formatbold: "cell", formatitalic: "cell", formatunderline: "cell",
    alignleft: "cell", aligncenter: "cell", alignright: "cell",
    setsearch: "always", resetsearch: "never", setamount: "always"
  });
})(window);
