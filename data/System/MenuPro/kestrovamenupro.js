/*
 * Kestrova menu runtime, the PRO edition: CMenu is the menu view of kestrovasdk.js
 * with the toolbar besides the bar, popup and dropdown menus, items sized by their
 * content, and menus placed where the page puts them or aligned to the window.
 */
(function (global) {
  "use strict";

  global.CMenu = global.KsMenuView.edition({
    types: ["toolbar", "bar", "popup", "dropdown"],
    autosize: true, relative: true, align: true
  });
})(window);
