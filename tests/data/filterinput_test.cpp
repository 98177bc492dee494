// The automatic filter of the grid and of the table, driven by the keys and the mouse:
// a chosen value that no row holds any more, once the rows holding it are edited,
// stays shown and chosen in the list, and the status says the filter is on (over an
// empty body too); once another choice is made, the value leaves the list. The value
// of empty cells is an entry of its own, and the list edits change in place is the
// list the rows make afresh.
#include "pageview.h"

#include <random>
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

// A page of one component with a filtered column holding empty cells, and the entry of
// no filter shown as a blank (EMPTY_ROW's value in a new grid).
const char* kEmptiesHead = R"(
var DATE_FORMAT = "mm/dd/yyyy";
var CURRENCY_FORMAT = "";
var EMPTY_ROW = "";
)";
// A field after the grid, from which Shift+Tab reaches the list.
const char* kEmptiesGrid = R"(
document.addEventListener("DOMContentLoaded", function () {
    var after = document.createElement("input");
    after.id = "after";
    document.body.appendChild(after);
});
var DEFAULT_COLDEF = {title:"New", type:"String"};
var gridDef = {
    data:[["Ann","7"],["Bob",""],["Cid","3"],["Dee",""],["Eve","12"],["Fay","7"]],
    amountPerPage:10,
    tableStyle:{x:0, y:0, width:400, height:400, position:0, overflow:"auto"},
    colDef:[{title:"Name", type:"String", width:80}, {title:"Qty", type:"Number", width:80, useAutoFilter:true}],
    statusBar:{height:29}
};
)";
// The City column's values "7" and "07" compare equal, so edits also take the way of
// a list made again.
const char* kEmptiesTable = R"(
var DEFAULT_COLDEF = {title:"Column", type:"String", input:"text"};
var tableDef = {
    datatype:0,
    data:[["Ann","Athens"],["Bob",""],["Cid","Kyiv"],["Dee",""],["Eve","7"],["Fay","Athens"]],
    amountPerPage:10,
    useEdit:true,
    colDef:[{title:"Name"}, {title:"City", useAutoFilter:true}]
};
)";

// One component of the empties page: how a row's cell of the filtered column is
// edited, and where the page keeps what the checks compare.
struct Filtered {
    const char* name;
    PageComponent page;
    const char* definition;
    QString rows;     // the rows shown
    QString list;     // the filter list shown
    QString fresh;    // a list made afresh from the rows (a script making one)
    QString filter;   // the value filtered by, undefined for none
    QString message;
    QString focusFrom; // a field from which Keys reach the list
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    std::vector<const char*> values; // what the edits type (none refused)
    bool grid;
};

// The list shown against one made afresh, and the entry it shows chosen against the
// filter that is on: "same" where they agree, else what each holds.
QString sameAsFresh(const Filtered& f)
{
    return "((shown, fresh, filter) => {"
           " const entries = box => [...box.options].map(o => JSON.stringify([o.text, o.value])).join()"
           "   + ' @' + box.selectedIndex;"
           " const chosen = shown.selectedIndex === 0 ? filter === undefined"
           "   : filter === shown.options[shown.selectedIndex].value;"
           " return entries(shown) === entries(fresh) && chosen ? 'same'"
           "   : entries(shown) + ' / ' + entries(fresh) + ' / ' + JSON.stringify(filter); })("
           + query(f.list) + ", " + f.fresh + ", " + f.filter + ")";
}

// The empty value's entry filters the rows of empty cells and shows itself chosen, so
// that the entry of no filter lifts it; then, over seeded random edits of the column's
// cells and choices from the list, the list changed in place after each is the list
// the rows make afresh, showing the filter that is on.
TEST_F(FilterInput, TheEmptyValueIsAnEntryOfItsOwnAndEditsKeepTheListAsMadeAfresh)
{
    const Filtered components[] = {
        {"grid", {"GridPro", "ksgriddef_typed.js", "ksgriddef.js", "Images/Grid"}, kEmptiesGrid,
         "#g tbody tr", "#g select", "g.filterList(g.columns[1]).box", "g.filters.get(g.columns[1])",
         "#g [data-part=message]", "#after", {{Qt::Key_Tab, Qt::ShiftModifier}}, {"", "3", "7", "12"}, true},
        {"table", {"TablePro", "kstabledef_typed.js", "kstabledef.js", "Images/Grid"}, kEmptiesTable,
         "#KestrovaTable tbody tr", "#KestrovaTable [data-part=filter]",
         "KestrovaTable.filterList(KestrovaTable.columns[1]).box", "KestrovaTable.filters[1]",
         "#KestrovaTable [data-part=message]", "#KestrovaTable [data-part=searchText]",
         {{Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}}, {"", "Athens", "Kyiv", "7", "07"}, false},
    };
    for (const Filtered& f : components) {
        SCOPED_TRACE(f.name);
        const QString index = layOutPreview(tmp, f.page.code, f.page.definition, f.page.mainScript, f.page.images);
        ASSERT_FALSE(index.isEmpty());
        QFile script(QFileInfo(index).absolutePath() + "/" + f.page.mainScript);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(QByteArray(kEmptiesHead) + f.definition);
        script.close();
        ASSERT_TRUE(show(index));

        const QString names = "[...document.querySelectorAll('" + f.rows + "')].map(r => r.cells[1].textContent).join('|')";
        const QString message = query(f.message) + ".textContent";
        const QString same = sameAsFresh(f);
        const QString entries = query(f.list) + ".options.length";
        // Entry Entry of the list, chosen by the keys: Home, then Down.
        const auto choose = [&](int entry) {
            click(query(f.focusFrom));
            for (const auto& [k, m] : f.keys)
                key(k, m);
            EXPECT_EQ(soon("String(document.activeElement === " + query(f.list) + ")", "true"), "true");
            key(Qt::Key_Home);
            for (int i = 0; i < entry; ++i)
                key(Qt::Key_Down);
        };
        // The filtered cell of the row shown at Pos takes Value: the grid's by its editor,
        // the table's by the edit row.
        const auto edit = [&](int pos, const QString& value) {
            const QString row = "document.querySelectorAll('" + f.rows + "')[" + QString::number(pos) + "]";
            if (f.grid) {
                click(row + ".cells[2]");
                key(Qt::Key_F2);
            } else {
                click(row);
                click(query("#KestrovaTable [data-part=editRow]") + ".cells[2].querySelector('input')");
            }
            retype(value);
        };

        choose(1);
        EXPECT_EQ(soon(names, "Bob|Dee"), "Bob|Dee");
        const std::string on = f.grid ? "Filtered by Qty: 2 of 6 rows" : "Filtered by City: 2 of 6 rows";
        EXPECT_EQ(text(message), on);
        EXPECT_EQ(text(query(f.list) + ".selectedIndex"), "1");
        EXPECT_EQ(text(same), "same");
        choose(0);
        EXPECT_EQ(soon(names, "Ann|Bob|Cid|Dee|Eve|Fay"), "Ann|Bob|Cid|Dee|Eve|Fay");
        EXPECT_EQ(text(query(f.list) + ".selectedIndex"), "0");

        std::mt19937 random(51);
        for (int step = 0; step < 36; ++step) {
            const int shown = eval("document.querySelectorAll('" + f.rows + "').length").toInt();
            std::string did;
            if (shown == 0 || random() % 3 == 0) {
                const int entry = int(random() % eval(entries).toUInt());
                did = "entry " + std::to_string(entry);
                choose(entry);
            } else {
                const int pos = int(random() % shown);
                const char* value = f.values[random() % f.values.size()];
                did = "row " + std::to_string(pos) + " takes \"" + value + "\"";
                edit(pos, QString::fromUtf8(value));
            }
            SCOPED_TRACE(std::to_string(step) + ": " + did);
            ASSERT_EQ(soon(same, "same"), "same");
        }
        EXPECT_EQ(errors(), "");
    }
}

} // namespace
