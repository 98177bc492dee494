/*
 * Kestrova tree runtime, the PRO edition: CTree is the tree view of kestrovasdk.js
 * that also gives the items and the tree the CSS classes of their styles.
 */
(function (global) {
  "use strict";

  global.CTree = global.KsTreeView.edition({ css: true });
})(window);
