/*
 * Kestrova tab strip runtime, the standard edition: CTabSet is the tab view of
 * kestrovasdk.js with the tabs on top of the hint area, all in the set's looks.
 */
(function (global) {
  "use strict";

  global.CTabSet = global.KsTabView.edition({ layouts: ["top"], ownLooks: false });
})(window);
