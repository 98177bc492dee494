// The automatic filter of the grid and of the table, driven by the keys and the mouse:
// a chosen value that no row holds any more, once the rows holding it are edited,
// stays shown and chosen in the list, and the status says the filter is on (over an
// empty body too); once another choice is made, the value leaves the list.
#include "pageview.h"

#include <vector>

namespace {

using namespace previewpage;

class FilterInput : public PageViewTest
{
protected:
    FilterInput() : PageViewTest({900, 600}) {}
};

// An edit: a click on Cell, then on Input (none: F2 opens the grid's editor), the text
// replaced by Typed and Enter; what shows afterwards.
struct Edit {
    QString cell;
    QString input;
    const char* typed;
    const char* names;
    const char* options;
    const char* message;
};

struct Case {
    const char* name;
    PageComponent page;
    QString id;        // the element the component is drawn into
    QString list;      // the filter list
    QString focusFrom; // a field from which Tab keys reach the list
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> toList;
    int downs;         // Down keys on the list: the value chosen
    const char* chosen; // its index and value
    const char* names;
    const char* message;
    std::vector<Edit> edits;
    const char* all;     // the names shown once the filter is off
    const char* options; // the list then
    const char* offMessage;
};

QString query(const QString& selector) { return "document.querySelector(\"" + selector + "\")"; }

TEST_F(FilterInput, AChosenValueNoRowHoldsStaysShownAndTheStatusSaysTheFilterIsOn)
{
    const QString gridCell = query("#g td[data-pos='0'][data-col='3']");
    const QString tableInput = query("#KestrovaTable [data-part=editRow]") + ".cells[6].querySelector('input')";
    const Case cases[] = {
        {"grid", {"GridPro", "ksgriddef_typed.js", "ksgriddef.js", "Images/Grid"}, "g", "#g select", "#after",
         {{Qt::Key_Tab, Qt::ShiftModifier}}, 1, "1 3", "Dee", "Filtered by Qty: 1 of 5 rows",
         // The grid keeps an edited row in sight.
         {{gridCell, "", "9", "Dee", "(all)|3|7|9|12", "Filtered by Qty: 1 of 5 rows"}},
         "Ann|Bob|Cid", "(all)|7|9|12", "5 rows"},
        {"table", {"TablePro", "kstabledef_typed.js", "kstabledef.js", "Images/Grid"}, "KestrovaTable",
         "#KestrovaTable [data-part=filter]", "#KestrovaTable [data-part=searchText]",
         {{Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}}, 3, "3 Kyiv", "Dan|Fay", "Filtered by City: 2 of 7 rows",
         {{query("#KestrovaTable tr[data-row='3']"), tableInput, "Lviv", "Fay", "(all)|Athens|Boston|Kyiv|Lviv",
           "Filtered by City: 1 of 7 rows"},
          {query("#KestrovaTable tr[data-row='5']"), tableInput, "Lviv", "", "(all)|Athens|Boston|Kyiv|Lviv",
           "Filtered by City: 0 of 7 rows"}},
         "Ann|Bob|Cid|Dan|Eve|Fay|Gus", "(all)|Athens|Boston|Lviv", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(show(layOutPreview(tmp, c.page.code, c.page.definition, c.page.mainScript, c.page.images)));
        const QString names = "[...document.querySelectorAll('#" + c.id
                              + " tbody tr')].map(r => r.cells[1].textContent).join('|')";
        const QString list = query(c.list);
        const QString options = "[..." + list + ".options].map(o => o.text).join('|')";
        const QString chosen = "(s => s.selectedIndex + ' ' + s.value)(" + list + ")";
        const QString message = query("#" + c.id + " [data-part=message]");
        const auto toList = [&] {
            click(query(c.focusFrom));
            for (const auto& [k, m] : c.toList)
                key(k, m);
            EXPECT_EQ(soon("String(document.activeElement === " + list + ")", "true"), "true");
        };
        toList();
        for (int i = 0; i < c.downs; ++i)
            key(Qt::Key_Down);
        EXPECT_EQ(soon(names, c.names), c.names);
        EXPECT_EQ(text(chosen), c.chosen);
        EXPECT_EQ(text(message + ".textContent"), c.message);

        for (const Edit& e : c.edits) {
            SCOPED_TRACE(e.typed);
            click(e.cell);
            if (e.input.isEmpty())
                key(Qt::Key_F2);
            else
                click(e.input);
            key(Qt::Key_A, Qt::ControlModifier);
            type(e.typed);
            key(Qt::Key_Return);
            EXPECT_EQ(soon(options, e.options), e.options);
            EXPECT_EQ(soon(names, e.names), e.names);
            EXPECT_EQ(text(chosen), c.chosen);
            EXPECT_EQ(text(message + ".textContent"), e.message);
            EXPECT_NE(text("getComputedStyle(" + message + ").display"), "none");
        }

        toList();
        key(Qt::Key_Home);
        EXPECT_EQ(soon(names, c.all), c.all);
        EXPECT_EQ(text(options), c.options);
        EXPECT_EQ(text(message + ".textContent"), c.offMessage);
        EXPECT_EQ(errors(), "");
    }
}

// The table's status names a search that is on beside the filter, as the grid's
// does: the rows it counts are those both leave.
TEST_F(FilterInput, TheTablesStatusNamesASearchBesideItsFilter)
{
    ASSERT_TRUE(show(layOutPreview(tmp, "TablePro", "kstabledef_typed.js", "kstabledef.js", "Images/Grid")));
    const QString names = "[...document.querySelectorAll('#KestrovaTable tbody tr')].map(r => r.cells[1].textContent)"
                          ".join('|')";
    const QString message = query("#KestrovaTable [data-part=message]") + ".textContent";
    const QString search = query("#KestrovaTable [data-part=searchText]");
    click(search);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Down);
    EXPECT_EQ(soon(names, "Dan|Fay"), "Dan|Fay");
    EXPECT_EQ(text(message), "Filtered by City: 2 of 7 rows");
    click(search);
    type("Fay");
    key(Qt::Key_Return);
    EXPECT_EQ(soon(names, "Fay"), "Fay");
    EXPECT_EQ(text(message), "Search \"Fay\", filtered by City: 1 of 7 rows");
    EXPECT_EQ(errors(), "");
}

} // namespace
