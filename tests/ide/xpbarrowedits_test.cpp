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
                      code == "XPBar" ? RowCounts{24, 267, 2, 52, 14, 96, 13, 1}
                                      : RowCounts{24, 277, 3, 52, 19, 96, 13, 1},
                      2});
}

INSTANTIATE_TEST_SUITE_P(BothEditions, XPBarRowEdits, ::testing::Values("XPBar", "XPBarPro"));

} // namespace
