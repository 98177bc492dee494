/*
 * Kestrova menu runtime, the standard edition: CMenu is the menu view of
 * kestrovasdk.js with the bar, popup and dropdown menus, always placed at its
 * coordinates.
 */
(function (global) {
  "use strict";

  global.CMenu = global.KsMenuView.edition({
    types: ["bar", "popup", "dropdown"],
    autosize: false, relative: false, align: false
  });
})(window);
