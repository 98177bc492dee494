/*
 * Kestrova side-bar runtime, the standard edition: CXPBar is the side-bar view of
 * kestrovasdk.js with its groups one below the other, always placed at its
 * coordinates.
 */
(function (global) {
  "use strict";

  global.CXPBar = global.KsXPBarView.edition({
    direction: false, opacity: false, shadow: false, relative: false, align: false
  });
})(window);
