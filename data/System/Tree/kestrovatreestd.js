/*
 * Kestrova tree runtime, the standard edition: CTree is the tree view of
 * kestrovasdk.js; a definition's CSS classes are left alone.
 */
(function (global) {
  "use strict";

  global.CTree = global.KsTreeView.edition({ css: false });
})(window);
