// Dates where the page's form and ISO's overlap (DATE_FORMAT yyyy-dd-mm), in the grid
// and the table of an exported page driven through the browser's debugging protocol:
// a column reads all its texts one way, ISO where they are ISO texts and the page's
// form where one of them is in that form alone, so that its cells show each day in
// the page's form, sort and filter by the day, the editor starts from it, and a day
// typed in the page's form is stored as the column stores its days.
#include "ksdevtools.h"
#include "pageview.h"

#include <vector>

namespace {

using namespace previewpage;

enum Kind { Grid, Table };
enum Column { Name, Day, Seen };
const int kAnn = 1; // Ann's row in the data, and her place until a sort

class ColumnDates : public PageViewTest
{
protected:
    ColumnDates() : PageViewTest({900, 600}) {}

    static void SetUpTestSuite() { ksdevtools::EnableRemoteDebugging(); }

    bool open(Kind k)
    {
        kind = k;
        page->errors.clear();
        session = std::make_unique<ksdevtools::Session>();
        const bool grid = k == Grid;
        return show(layOutPreview(tmp, grid ? "GridPro" : "TablePro", grid ? "ksgriddef_daysforms.js" : "kstabledef_daysforms.js",
                                  grid ? "ksgriddef.js" : "kstabledef.js", "Images/Grid"))
            && session->Attach(page.get());
    }

    std::string value(const QString& js) { return session->Eval(js).toVariant().toString().toStdString(); }

    // The cell of Col at place Pos of the rows shown.
    QString cell(int pos, int col) const
    {
        return kind == Grid ? QStringLiteral("document.querySelector(\"#g td[data-pos='%1'][data-col='%2']\")").arg(pos).arg(col)
                            : QStringLiteral("document.querySelectorAll('#KestrovaTable tbody tr')[%1].cells[%2]").arg(pos).arg(col + 1);
    }
    QString editInput(int col) const
    {
        return QStringLiteral("document.querySelector('#KestrovaTable [data-part=editRow]').cells[%1].querySelector('input')")
            .arg(col + 1);
    }
    // The texts of Col in the rows shown, "|" between them.
    std::string column(int col)
    {
        return value(kind == Grid
                         ? QStringLiteral("[...document.querySelectorAll(\"#g tbody td[data-col='%1']\")].map(c => c.textContent).join('|')").arg(col)
                         : QStringLiteral("[...document.querySelectorAll('#KestrovaTable tbody tr')].map(r => r.cells[%1].textContent).join('|')").arg(col + 1));
    }
    // The entries of Col's filter list.
    std::string filter(int col)
    {
        const QString th = kind == Grid ? QStringLiteral("document.querySelectorAll('#g select')[%1]").arg(col - 1)
                                        : QStringLiteral("document.querySelectorAll('#KestrovaTable [data-part=filter]')[%1]").arg(col - 1);
        return value("[..." + th + ".options].map(o => o.text).join('|')");
    }
    std::string stored(int row, int col)
    {
        return value(QStringLiteral("String(%1.rows[%2][%3])").arg(kind == Grid ? "g" : "KestrovaTable").arg(row).arg(col));
    }
    // The text the editor of Ann's cell of Col starts with: the grid's after F2, the
    // table's edit row once her row is clicked.
    std::string editorStart(int col)
    {
        session->Click(session->CenterOf(cell(kAnn, col)));
        if (kind == Table)
            return value(editInput(col) + ".value");
        session->Key("F2");
        const std::string start = value("document.querySelector('#g .ksg-editor').value");
        session->Key("Escape");
        return start;
    }
    // Sorts the rows by Col as a person does: the grid's sortasc button on a cell of the
    // column, the sign in the table's title of the column.
    void sortBy(int col)
    {
        if (kind == Grid) {
            session->Click(session->CenterOf(cell(0, col)));
            session->Click(session->CenterOf("document.querySelector('#g .ksg-button[data-code=sortasc]')"));
        } else {
            session->Click(session->CenterOf(
                QStringLiteral("document.querySelector('#KestrovaTable thead tr:first-child th:nth-child(%1) .kst-sort')").arg(col + 2)));
        }
    }
    // Types Typed into Ann's cell of Col: the grid's cell takes the keys into its editor,
    // the table's edit row into the column's input; Enter ends both.
    void enter(int col, const QString& typed)
    {
        session->Click(session->CenterOf(cell(kAnn, col)));
        if (kind == Table) {
            session->Click(session->CenterOf(editInput(col)));
            session->Key("a", ksdevtools::Ctrl);
        }
        session->Type(typed);
        session->Key("Enter");
    }

    Kind kind = Grid;
    std::unique_ptr<ksdevtools::Session> session;
};

// Day's ISO texts show in the page's form and sort by their days (Ann the fifth of
// January, Bob the twentieth, Cid the tenth of February); Seen's texts are in the
// page's form already and read in it (Ann the first of May). Each filter lists its
// days as the cells show them, in their order.
TEST_F(ColumnDates, AColumnShowsSortsAndListsItsDaysReadOneWay)
{
    struct Case {
        int col;
        const char* shown;   // in the data's order: Cid, Ann, Bob
        const char* editor;  // Ann's editor at first
        const char* filter;
        const char* sorted;  // the names once sorted by the column
    };
    const Case cases[] = {
        {Day, "2000-10-02|2000-05-01|2000-20-01", "2000-05-01", "(all)|2000-05-01|2000-20-01|2000-10-02", "Ann|Bob|Cid"},
        {Seen, "2000-10-02|2000-01-05|2000-20-01", "2000-01-05", "(all)|2000-20-01|2000-10-02|2000-01-05", "Bob|Cid|Ann"},
    };
    for (Kind k : {Grid, Table}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k == Grid ? "grid " : "table ") + (c.col == Day ? "Day" : "Seen"));
            ASSERT_TRUE(open(k));
            EXPECT_EQ(column(c.col), c.shown);
            EXPECT_EQ(filter(c.col), c.filter);
            EXPECT_EQ(editorStart(c.col), c.editor);
            sortBy(c.col);
            EXPECT_EQ(column(Name), c.sorted);
            EXPECT_EQ(errors(), "");
        }
    }
}

// A day typed in the page's form is stored in the form the column holds its days in,
// and shown as typed: in Day the third of January is 2024-01-03, in Seen 2024-03-01.
// The column goes on reading its texts one way: Ann's new day sorts among the others.
TEST_F(ColumnDates, ATypedDayIsStoredAsTheColumnStoresItsDays)
{
    struct Case {
        int col;
        const char* typed;
        const char* stored;
        const char* sorted; // the names once sorted by the column
    };
    const Case cases[] = {
        {Day, "2024-03-01", "2024-01-03", "Bob|Cid|Ann"},
        {Day, "2024-31-12", "2024-12-31", "Bob|Cid|Ann"},
        {Day, "1999-03-01", "1999-01-03", "Ann|Bob|Cid"},
        {Seen, "2024-03-01", "2024-03-01", "Bob|Cid|Ann"},
        {Seen, "2000-01-02", "2000-01-02", "Bob|Ann|Cid"},
    };
    for (Kind k : {Grid, Table}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k == Grid ? "grid " : "table ") + (c.col == Day ? "Day " : "Seen ") + c.typed);
            ASSERT_TRUE(open(k));
            enter(c.col, c.typed);
            EXPECT_EQ(stored(kAnn, c.col), c.stored);
            EXPECT_EQ(value(cell(kAnn, c.col) + ".textContent"), c.typed);
            sortBy(c.col);
            EXPECT_EQ(column(Name), c.sorted);
            EXPECT_EQ(errors(), "");
        }
    }
}

} // namespace
