// The grid page of an export (the item's runtime files, its index.html and the
// definition script) driven through the browser's debugging protocol: the mouse and
// the keys arrive as a person's do, double-clicks and focus moves included.
#include "ksdevtools.h"
#include "pageview.h"

#include <vector>

namespace {

using namespace previewpage;

// One thing a person does: a double-click or a click on the element an expression
// answers, a key with its modifiers, or typed text.
struct Step {
    enum Action { DoubleClick, Click, Key, Type } action;
    QString what;
    int modifiers = 0;
};

QString cell(int row, int col)
{
    return QStringLiteral("document.querySelector(\"#g td[data-pos='%1'][data-col='%2']\")").arg(row).arg(col);
}
const QString kPage2 = "document.querySelector('#g .ksg-pagebar span:last-child')";
const QString kAfter = "document.getElementById('after')";

// What the page shows: the editor's text, the current cell, the message, the focus.
const char* kEditor = "(e => e ? e.value : 'none')(document.querySelector('#g .ksg-editor'))";
const char* kField = "document.querySelector('#g .ksg-statusbar .ksg-field').textContent";
const char* kMessage = "document.querySelector('#g [data-part=message]').textContent";
const char* kFocus = "(e => e.id || e.tagName)(document.activeElement)";

class GridDevTools : public PageViewTest
{
protected:
    GridDevTools() : PageViewTest({900, 600}) {}

    void SetUp() override
    {
        ksdevtools::EnableRemoteDebugging();
        PageViewTest::SetUp();
    }

    void run(ksdevtools::Session& s, const Step& step)
    {
        switch (step.action) {
        case Step::DoubleClick: s.DoubleClick(s.CenterOf(step.what)); break;
        case Step::Click: s.Click(s.CenterOf(step.what)); break;
        case Step::Key: s.Key(step.what, step.modifiers); break;
        case Step::Type: s.Type(step.what); break;
        }
    }
};

TEST_F(GridDevTools, TheGridActsOnAPersonsMouseAndKeys)
{
    using S = Step;
    struct Case { const char* name; std::vector<Step> steps; QString probe; const char* expected; };
    const Case cases[] = {
        {"a double-click edits the date as the cell shows it", {{S::DoubleClick, cell(1, 1)}}, kEditor, "03/05/2024"},
        {"the date kept as shown keeps its value",
         {{S::DoubleClick, cell(1, 1)}, {S::Key, "Enter"}},
         QString(kEditor) + " + '|' + g.rows[1][1] + '|' + " + kMessage, "none|2024-03-05|5 rows"},
        {"F2 and a typed date in the shown form",
         {{S::Click, cell(0, 1)}, {S::Key, "F2"}, {S::Key, "Backspace"}, {S::Type, "5"}, {S::Key, "Enter"}},
         cell(0, 1) + ".textContent", "03/01/2025"},
        {"a number JavaScript reads but the cells never show is refused",
         {{S::Click, cell(0, 3)}, {S::Type, "0x10"}, {S::Key, "Enter"}}, kMessage, "\"0x10\" is not a number"},
        {"Tab at a row's end goes on to the next row", {{S::Click, cell(0, 3)}, {S::Key, "Tab"}},
         QString(kField) + " + ' ' + " + kFocus, "A2 g"},
        {"Shift+Tab on the first cell leaves the grid", {{S::Click, cell(0, 0)}, {S::Key, "Tab", ksdevtools::Shift}},
         kFocus, "before"},
        {"Tab on the last cell leaves the grid",
         {{S::Click, kPage2}, {S::Click, cell(4, 3)}, {S::Key, "Tab"}}, kFocus, "after"},
        {"the filter list keeps its keys",
         {{S::Click, kAfter}, {S::Key, "Tab", ksdevtools::Shift}, {S::Key, "ArrowDown"}},
         "[...document.querySelectorAll('#g tbody tr')].map(r => r.cells[1].textContent).join('|') + ' ' + "
             + QString(kEditor) + " + ' ' + " + kFocus,
         "Dee none SELECT"},
        {"a page turned takes the current cell along", {{S::Click, kPage2}, {S::Key, "ArrowDown"}}, kField, "A5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->errors.clear();
        const QString index = layOutPreview(tmp, "GridPro", "ksgriddef_typed.js", "ksgriddef.js", "Images/Grid");
        ASSERT_FALSE(index.isEmpty());
        ASSERT_TRUE(load(index));
        ksdevtools::Session session;
        ASSERT_TRUE(session.Attach(page.get()));
        for (const Step& step : c.steps)
            run(session, step);
        EXPECT_EQ(session.Eval(c.probe).toString().toStdString(), c.expected);
        EXPECT_EQ(errors(), "");
    }
}

} // namespace
