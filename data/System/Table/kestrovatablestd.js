/*
 * Kestrova table runtime, the standard edition: CKestrovaTable is the table view of
 * kestrovasdk.js with pages, the amount of rows per page and the edit row; sorting,
 * searching and resetting belong to the PRO edition.
 */
(function (global) {
  "use strict";

  global.CKestrovaTable = global.KsTableView.edition(false);
})(window);
