// The studio with the real menu plug-in, headless: every editable row of every node
// of a new menu, of both editions, takes a new value through its editor in the
// inspector (studiorowedits.h). The standard edition shows no PRO row.
#include "studiorowedits.h"

namespace {

using namespace studiorowedits;

class MenuRowEdits : public ::testing::TestWithParam<const char*>
{
};

TEST_P(MenuRowEdits, EveryRowTakesANewValueShowsItAfterReloadAndChangesTheScript)
{
    const QString code = GetParam();
    RunEveryRowEdits({"ksMenuPlugin", code, "kestrovami.js", {},
                      code == "Menu" ? RowCounts{32, 97, 5, 22, 11, 20, 3, 1} : RowCounts{54, 341, 19, 89, 27, 60, 9, 1}, 2});
}

INSTANTIATE_TEST_SUITE_P(BothEditions, MenuRowEdits, ::testing::Values("Menu", "MenuPro"));

} // namespace
