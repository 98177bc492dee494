// The table page of each edition in a view of the embedded browser, driven by the
// mouse and the keys: the search finds what the cells show, the edit row keeps values
// a column's type cannot hold out of the table, a click or a double-click on a row
// changes it in place, and an edited row finds its place in the order shown.
#include "pageview.h"

#include <vector>

namespace {

using namespace previewpage;

class TableInput : public PageViewTest
{
protected:
    TableInput() : PageViewTest({900, 600}) {}

    // The page counts the Enter keys it has had, so that a test knows when its keys
    // have arrived.
    bool open(const char* code)
    {
        return show(layOutPreview(tmp, code, "kstabledef_typed.js", "kstabledef.js", "Images/Grid"))
            && eval("window.enters = 0; document.addEventListener('keyup', e => { if (e.key === 'Enter') ++enters; }, true);"
                    " enters").toInt() == 0;
    }

    // Replaces the text of the input the element script answers by Typed, as a person
    // does: a click into it, Ctrl+A, the keys, Enter; answers once the page has had them.
    void retype(const QString& element, const QString& typed)
    {
        const std::string enters = std::to_string(eval("enters").toInt() + 1);
        click(element);
        view->retype(typed);
        EXPECT_EQ(soon("String(enters)", enters), enters);
    }
};

// The Name of every row shown, "|" between them.
const char* kNames = "[...document.querySelectorAll('#KestrovaTable tbody tr')].map(r => r.cells[1].textContent)"
                     ".join('|')";
const char* kMessage = "document.querySelector('#KestrovaTable [data-part=message]').textContent";
QString row(int r) { return QStringLiteral("document.querySelector('#KestrovaTable tbody tr[data-row=\"%1\"]')").arg(r); }
QString editInput(int column)
{
    return QStringLiteral("document.querySelector('#KestrovaTable [data-part=editRow]').cells[%1]"
                          ".querySelector('input')").arg(column);
}

TEST_F(TableInput, SearchFindsTheTextTheCellsShow)
{
    ASSERT_TRUE(open("TablePro"));
    struct Case {
        const char* needle;
        const char* names;
    };
    const Case cases[] = {
        {"$", "Ann|Bob|Cid|Dan|Eve|Fay"},   // amounts show their sign
        {"3.50", "Ann"},                     // stored as 3.5
        {"100.00 $", "Dan"},
        {"01.03", "Ann|Cid"},                // one stored ISO, one in the page's form
        {"31.12.2022", "Dan"},
        {"2024-03", ""},                     // the stored form is not shown
        {"bold one", "Ann"},                 // the text of HTML, not its markup
        {"<b>", ""},
        {"BOSTON", "Bob|Eve"},
        {"", "Ann|Bob|Cid|Dan|Eve|Fay|Gus"},
    };
    const QString box = "document.querySelector('#KestrovaTable [data-part=searchText]')";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needle);
        retype(box, QString::fromUtf8(c.needle));
        EXPECT_EQ(soon(kNames, c.names), c.names);
    }
    EXPECT_EQ(errors(), "");
}

TEST_F(TableInput, TheEditRowTakesOnlyWhatTheColumnTypeHolds)
{
    struct Case {
        int column; // the edit row's cell (0 the title)
        const char* typed;
        const char* message;
        const char* shown; // Ann's cell in that column afterwards
        const char* indicator;
    };
    const Case cases[] = {
        {2, "abc", "\"abc\" is not an amount", "3.50 $", ""},
        {4, "abc", "\"abc\" is not a number", "10", ""},
        {4, "0x10", "\"0x10\" is not a number", "10", ""},
        {4, "1e3", "\"1e3\" is not a number", "10", ""},
        {3, "31.02.2024", "\"31.02.2024\" is not a date in the form dd.mm.yyyy", "01.03.2024", ""},
        {3, "01.03.2024", "", "01.03.2024", ""}, // the form shown of a stored ISO date
        {2, "3.50 $", "", "3.50 $", ""},
        {2, "7.25 $", "", "7.25 $", "*"},
        {2, "4", "", "4.00 $", "*"},
        {3, "2.3.2024", "", "02.03.2024", "*"},
        {4, "12", "", "12", "*"},
        {4, "", "", "", "*"},
        {1, "Ann Lee", "", "Ann Lee", "*"},
    };
    for (const char* code : {"Table", "TablePro"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(open(code));
        for (const auto& [column, typed, message, shown, indicator] : cases) {
            SCOPED_TRACE(std::to_string(column) + " " + typed);
            eval("KestrovaTable.loadData(tableDef); KestrovaTable.doAction()"); // the written data again
            click(row(0));
            ASSERT_EQ(soon(editInput(1) + ".value", "Ann"), "Ann");
            retype(editInput(column), QString::fromUtf8(typed));
            EXPECT_EQ(soon(kMessage, message), message);
            EXPECT_EQ(soon(row(0) + ".cells[" + QString::number(column) + "].textContent", shown), shown);
            EXPECT_EQ(soon(row(0) + ".cells[0].textContent", indicator), indicator);
            const std::string invalid = *message ? "true" : "";
            EXPECT_EQ(soon(editInput(column) + ".getAttribute('aria-invalid') || ''", invalid), invalid);
            EXPECT_EQ(errors(), "");
        }
    }
}

TEST_F(TableInput, ARefusedValueStaysToBeMendedAndEscapeBringsTheStoredOneBack)
{
    ASSERT_TRUE(open("TablePro"));
    click(row(1));
    retype(editInput(2), "12,50");
    EXPECT_EQ(soon(kMessage, "\"12,50\" is not an amount"), "\"12,50\" is not an amount");
    EXPECT_EQ(soon(editInput(2) + ".value", "12,50"), "12,50");
    key(Qt::Key_Escape);
    EXPECT_EQ(soon(editInput(2) + ".value", "12.00 $"), "12.00 $");
    EXPECT_EQ(soon(kMessage, ""), "");
    EXPECT_EQ(text("String(document.activeElement === " + editInput(2) + ")"), "true");

    // A click on another row drops what was refused; the reason stays in sight.
    retype(editInput(2), "x");
    EXPECT_EQ(soon(kMessage, "\"x\" is not an amount"), "\"x\" is not an amount");
    click(row(3));
    EXPECT_EQ(soon(kMessage, "\"x\" is not an amount"), "\"x\" is not an amount");
    EXPECT_EQ(soon(editInput(2) + ".getAttribute('aria-invalid') || ''", ""), "");
    EXPECT_EQ(soon(editInput(2) + ".value", "100.00 $"), "100.00 $");
    EXPECT_EQ(soon(row(1) + ".cells[2].textContent", "12.00 $"), "12.00 $");
    EXPECT_EQ(errors(), "");
}

// A click marks the row and makes it the edit row's, changing classes only: every row
// stays the node it was, so the second click of a double-click reaches the same row.
// An edit draws again only the row it changes.
TEST_F(TableInput, ClicksAndEditsChangeRowsInPlace)
{
    ASSERT_TRUE(open("TablePro"));
    eval("window.dbl = []; document.addEventListener('dblclick', e => dbl.push(e.target.closest('tr').dataset.row));"
         "window.nodes = [...document.querySelectorAll('#KestrovaTable tr'), document.querySelector('#KestrovaTable table')];");
    const QString same = "String(nodes.every(n => n.isConnected))";
    const QString marked = "[...document.querySelectorAll('#KestrovaTable tbody tr.kst-mark')].map(r => r.dataset.row).join()";
    const QString current = "document.querySelector('#KestrovaTable tr.kst-current').dataset.row";

    click(row(1), 2);
    EXPECT_EQ(soon("dbl.join()", "1"), "1");
    EXPECT_EQ(soon(marked, ""), ""); // marked by the first click, unmarked by the second
    EXPECT_EQ(soon(current, "1"), "1");
    EXPECT_EQ(soon(editInput(1) + ".value", "Bob"), "Bob");
    click(row(2));
    EXPECT_EQ(soon(marked, "2"), "2");
    EXPECT_EQ(soon(current, "2"), "2");
    EXPECT_EQ(soon(same, "true"), "true");

    retype(editInput(4), "30");
    EXPECT_EQ(soon(row(2) + ".cells[4].textContent", "30"), "30");
    EXPECT_EQ(soon(row(2) + ".cells[0].textContent", "*"), "*");
    EXPECT_EQ(soon(same, "true"), "true");
    EXPECT_EQ(soon("document.querySelectorAll('#KestrovaTable tbody .kst-indicator:not(:empty)').length", "1"), "1");
    EXPECT_EQ(errors(), "");
}

// A page turn puts the new page's rows into the row nodes the page had: a click, a
// double-click and the hover on such a node act on the row it shows now, marks and the
// current row go with the rows, and a short last page leaves nodes out that the next
// full page takes back.
TEST_F(TableInput, ReusedRowNodesActOnTheRowsTheyShowNow)
{
    ASSERT_TRUE(open("TablePro"));
    eval("tableDef.amountPerPage = 3; KestrovaTable.loadData(tableDef); KestrovaTable.doAction();"
         "window.dbl = []; document.addEventListener('dblclick', e => dbl.push(e.target.closest('tr').dataset.row));"
         "window.nodes = [...document.querySelectorAll('#KestrovaTable tbody tr')];");
    const QString sameNodes = "(() => { const now = [...document.querySelectorAll('#KestrovaTable tbody tr')];"
                              " return String(now.length === nodes.length && now.every((n, i) => n === nodes[i])); })()";
    const QString marked = "[...document.querySelectorAll('#KestrovaTable tbody tr.kst-mark')].map(r => r.dataset.row).join()";
    const QString hovered = "[...document.querySelectorAll('#KestrovaTable tbody tr.kst-hover')].map(r => r.dataset.row).join()";
    const QString current = "[...document.querySelectorAll('#KestrovaTable tr.kst-current')].map(r => r.dataset.row).join()";
    const QString next = "document.querySelector('#KestrovaTable [data-part=nextPage]')";
    const QString prev = "document.querySelector('#KestrovaTable [data-part=prevPage]')";

    click(row(1));
    EXPECT_EQ(soon(marked, "1"), "1");
    click(next);
    EXPECT_EQ(soon(kNames, "Dan|Eve|Fay"), "Dan|Eve|Fay");
    EXPECT_EQ(text(sameNodes), "true");
    EXPECT_EQ(text(marked + " + '/' + " + current + " + '/' + " + hovered), "//");

    click(row(4), 2);
    EXPECT_EQ(soon("dbl.join()", "4"), "4");
    EXPECT_EQ(soon(current, "4"), "4");
    EXPECT_EQ(soon(editInput(1) + ".value", "Eve"), "Eve");
    EXPECT_EQ(soon(marked, ""), "");
    click(row(5));
    EXPECT_EQ(soon(marked, "5"), "5");
    EXPECT_EQ(soon(editInput(1) + ".value", "Fay"), "Fay");
    hover(row(3));
    EXPECT_EQ(soon(hovered, "3"), "3");

    // The mouse rests on the node of Dan while the page turns under it: the hover goes
    // with the node to Gus, and leaves him when the mouse moves on.
    eval("KestrovaTable.goToPage(2)");
    EXPECT_EQ(soon(kNames, "Gus"), "Gus");
    EXPECT_EQ(soon(hovered, "6"), "6");
    EXPECT_EQ(text("String(document.querySelector('#KestrovaTable tbody tr') === nodes[0])"), "true");
    moveTo(centre(next) + QPoint(0, 40));
    EXPECT_EQ(soon(hovered, ""), "");

    click(prev);
    click(prev);
    EXPECT_EQ(soon(kNames, "Ann|Bob|Cid"), "Ann|Bob|Cid");
    EXPECT_EQ(text(sameNodes), "true");
    EXPECT_EQ(text(marked), "1");
    click(row(2));
    EXPECT_EQ(soon(marked, "1,2"), "1,2");
    EXPECT_EQ(soon(editInput(1) + ".value", "Cid"), "Cid");
    EXPECT_EQ(text(current), "2");
    EXPECT_EQ(text("KestrovaTable.getKeyArray().join()"), "1,2,5");
    EXPECT_EQ(errors(), "");
}

// A click on a row below the current one, while a value typed in the edit row waits
// (no Tab, no Enter), stores the value and acts on the row pressed, also where that
// edit moves the rows below or filters some out: the rows stay where they stand under
// the pointer until the click has acted, then take their places.
TEST_F(TableInput, AClickThatEndsAnEditActsOnTheRowPressed)
{
    struct Case {
        const char* name;
        const char* setUp; // a script putting the table into its state
        int column;        // the edit row's cell Ann's new value is typed into
        const char* typed;
        int pressed;       // the row clicked
        const char* pressedName;
        const char* names; // the rows shown afterwards
        const char* marked;
    };
    const Case cases[] = {
        {"sorted: Ann goes to the end", "KestrovaTable.sortBy(0)", 1, "Zed", 2, "Cid", "Bob|Cid|Dan|Eve|Fay|Gus|Zed", "0,2"},
        {"filtered: Ann leaves", "KestrovaTable.setFilter(5, 'Athens')", 6, "Kyiv", 6, "Gus", "Cid|Gus", "0,6"},
    };
    const QString marked = "KestrovaTable.getKeyArray().join()";
    const QString current = "[...document.querySelectorAll('#KestrovaTable tr.kst-current')].map(r => r.dataset.row).join()";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open("TablePro"));
        eval(c.setUp);
        click(row(0));
        ASSERT_EQ(soon(editInput(1) + ".value", "Ann"), "Ann");
        click(editInput(c.column));
        key(Qt::Key_A, Qt::ControlModifier);
        type(c.typed);
        click(row(c.pressed));
        EXPECT_EQ(soon(marked, c.marked), c.marked);
        EXPECT_EQ(soon(editInput(1) + ".value", c.pressedName), c.pressedName);
        EXPECT_EQ(text(current), std::to_string(c.pressed));
        EXPECT_EQ(soon(kNames, c.names), c.names);
        EXPECT_EQ(text("KestrovaTable.rows[0][" + QString::number(c.column - 1) + "]"), c.typed);
        EXPECT_EQ(errors(), "");
    }
}

// Once sorted, searched or filtered, the rows shown stay as they were worked out while
// rows are clicked and pages turned; an edited row leaves them, or goes to its place,
// as working them out again would put it.
TEST_F(TableInput, AnEditedRowFindsItsPlaceInTheRowsShown)
{
    struct Edit {
        int row;
        int column; // index of the data column
        const char* value;
        const char* names; // the rows shown afterwards
    };
    struct Case {
        const char* name;
        const char* setUp; // a script putting the table into its state
        std::vector<Edit> edits;
    };
    const Case cases[] = {
        {"by name", "KestrovaTable.sortBy(0)",
         {{0, 0, "Zed", "Bob|Cid|Dan|Eve|Fay|Gus|Zed"}, {6, 0, "Abe", "Abe|Bob|Cid|Dan|Eve|Fay|Zed"}}},
        {"by price, descending; equal amounts keep the rows' order", "KestrovaTable.sortBy(1); KestrovaTable.sortBy(1)",
         {{6, 1, "1000", "Gus|Dan|Bob|Fay|Eve|Ann|Cid"}, {4, 1, "12", "Gus|Dan|Bob|Eve|Fay|Ann|Cid"},
          {1, 1, "", "Gus|Dan|Eve|Fay|Ann|Cid|Bob"}}},
        {"by date", "KestrovaTable.sortBy(2)",
         {{3, 2, "01.01.2025", "Fay|Gus|Eve|Bob|Ann|Cid|Dan"}, {6, 2, "1.1.2030", "Fay|Eve|Bob|Ann|Cid|Dan|Gus"},
          {5, 2, "1.1.2022", "Eve|Fay|Bob|Ann|Cid|Dan|Gus"}}},
        {"searched", "KestrovaTable.setSearch('kyiv')",
         {{3, 5, "Lviv", "Fay"}, {0, 5, "Kyiv", "Ann|Fay"}, {6, 5, "KYIV", "Ann|Fay|Gus"}}},
        {"filtered and sorted by number", "KestrovaTable.setFilter(5, 'Athens'); KestrovaTable.sortBy(3)",
         {{2, 3, "50", "Ann|Gus|Cid"}, {6, 5, "Kyiv", "Ann|Cid"}, {4, 5, "Athens", "Eve|Ann|Cid"}}},
    };
    // The rows shown as kept, and as worked out again from nothing.
    const QString kept = "KestrovaTable.shownRows().join()";
    const QString fresh = "(() => { const kept = KestrovaTable.view; KestrovaTable.view = null;"
                          " const rows = KestrovaTable.shownRows().join(); KestrovaTable.view = kept; return rows; })()";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open("TablePro"));
        eval(c.setUp);
        eval("window.view = KestrovaTable.shownRows()");
        click(row(eval("KestrovaTable.shownRows()[1]").toInt()));
        eval("KestrovaTable.goToPage(0)");
        EXPECT_EQ(text("String(KestrovaTable.shownRows() === view)"), "true");
        for (const Edit& e : c.edits) {
            SCOPED_TRACE(std::string(e.value));
            eval(QStringLiteral("KestrovaTable.current = %1; KestrovaTable.enter(KestrovaTable.columns[%2], '%3')")
                     .arg(e.row).arg(e.column).arg(QString::fromUtf8(e.value)));
            EXPECT_EQ(text(kNames), e.names);
            EXPECT_EQ(text(kept), text(fresh));
        }
        EXPECT_EQ(errors(), "");
    }
}

} // namespace
