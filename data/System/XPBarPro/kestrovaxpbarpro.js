/*
 * Kestrova side-bar runtime, the PRO edition: CXPBar is the side-bar view of
 * kestrovasdk.js with groups side by side when asked, opacity and shadows, bars in
 * the page's flow and bars aligned to the window.
 */
(function (global) {
  "use strict";

  global.CXPBar = global.KsXPBarView.edition({
    direction: true, opacity: true, shadow: true, relative: true, align: true
  });
})(window);
