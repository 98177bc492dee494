// The studio with the real tab strip plug-in, headless: every editable row of every
// node of a new tab set, of both editions, takes a new value through its editor in
// the inspector (studiorowedits.h). The standard edition shows none of a tab's own
// classes, border and alignment.
#include "studiorowedits.h"

namespace {

using namespace studiorowedits;

class TabRowEdits : public ::testing::TestWithParam<const char*>
{
};

TEST_P(TabRowEdits, EveryRowTakesANewValueShowsItAfterReloadAndChangesTheScript)
{
    const QString code = GetParam();
    // The standard tab set's only layout is "top".
    RunEveryRowEdits({"ksTabPlugin", code, "kstabdef.js", {},
                      code == "Tab" ? RowCounts{3, 10, 1, 1, 2, 0, 4, 5} : RowCounts{3, 11, 1, 2, 3, 0, 8, 5}, 3,
                      code == "Tab" ? std::vector<NoScriptRow>{{"Tab", "Layout", "the only layout"}}
                                    : std::vector<NoScriptRow>{}});
}

INSTANTIATE_TEST_SUITE_P(BothEditions, TabRowEdits, ::testing::Values("Tab", "TabPro"));

} // namespace
