// The studio with the real table plug-in, headless: every editable row of every
// node of a new table, of both editions, takes a new value through its editor in
// the inspector (studiorowedits.h). The standard edition shows no PRO row.
#include "studiorowedits.h"

namespace {

using namespace studiorowedits;

class TableRowEdits : public ::testing::TestWithParam<const char*>
{
};

TEST_P(TableRowEdits, EveryRowTakesANewValueShowsItAfterReloadAndChangesTheScript)
{
    const QString code = GetParam();
    // The standard table shows none of the PRO rows: no sorting, search or reset
    // switches, no table or row style, no PRO control, no icon, no title class.
    RunEveryRowEdits({"ksTablePlugin", code, "kstabledef.js",
                      {{"Global variables", "DefaultResult",
                        "kept in the model and the project file; no line of the global variables carries it"}},
                      code == "Table" ? RowCounts{22, 3, 9, 0, 7, 1, 1} : RowCounts{40, 34, 15, 0, 7, 15, 9},
                      4});
}

INSTANTIATE_TEST_SUITE_P(BothEditions, TableRowEdits, ::testing::Values("Table", "TablePro"));

} // namespace
