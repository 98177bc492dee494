/*
 * Kestrova tab strip runtime, the PRO edition: CTabSet is the tab view of
 * kestrovasdk.js with the tabs on top, below, right or left of the hint area, and
 * each tab in its own classes, border and alignment when it has them.
 */
(function (global) {
  "use strict";

  global.CTabSet = global.KsTabView.edition({ layouts: ["top", "bottom", "right", "left"], ownLooks: true });
})(window);
