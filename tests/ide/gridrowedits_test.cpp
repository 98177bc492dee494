// The studio with the real grid plug-in, headless: every editable row of every
// node of a new grid, of both editions, takes a new value through its editor in
// the inspector (studiorowedits.h).
#include "studiorowedits.h"

namespace {

using namespace studiorowedits;

class GridRowEdits : public ::testing::TestWithParam<const char*>
{
};

TEST_P(GridRowEdits, EveryRowTakesANewValueShowsItAfterReloadAndChangesTheScript)
{
    const QString code = GetParam();
    // (The grid has no large-text property.)
    RunEveryRowEdits({"ksGridPlugin", code, "ksgriddef.js",
                      {{"Global variables", "DefaultResult",
                        "kept in the model and the project file; no line of the global variables carries it"}},
                      code == "Grid" ? RowCounts{25, 67, 26, 3, 22, 28, 21} : RowCounts{34, 103, 35, 3, 31, 46, 21},
                      7});
}

INSTANTIATE_TEST_SUITE_P(BothEditions, GridRowEdits, ::testing::Values("Grid", "GridPro"));

} // namespace
