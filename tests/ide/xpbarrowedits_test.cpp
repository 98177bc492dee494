// The studio with the real side-bar plug-in, headless: every editable row of every
// node of a new side bar, of both editions, takes a new value through its editor in
// the inspector (studiorowedits.h).
#include "studiorowedits.h"

namespace {

using namespace studiorowedits;

class XPBarRowEdits : public ::testing::TestWithParam<const char*>
{
};

TEST_P(XPBarRowEdits, EveryRowTakesANewValueShowsItAfterReloadAndChangesTheScript)
{
    const QString code = GetParam();
    RunEveryRowEdits({"ksXPBarPlugin", code, "kestrovaxpbi.js", {},
                      code == "XPBar" ? RowCounts{24, 96, 1, 21, 8, 35, 7, 1}
                                      : RowCounts{24, 193, 3, 44, 19, 71, 13, 1},
                      2});
}

INSTANTIATE_TEST_SUITE_P(BothEditions, XPBarRowEdits, ::testing::Values("XPBar", "XPBarPro"));

} // namespace
