/*
 * Kestrova table runtime, the PRO edition: CKestrovaTable is the table view of
 * kestrovasdk.js with sorting (by one column or several), the search panel, the
 * reset panel and the icons of the definition.
 */
(function (global) {
  "use strict";

  global.CKestrovaTable = global.KsTableView.edition(true);
})(window);
