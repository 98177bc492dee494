// Values in the grid and the table of a page, typed and pasted by the keys and the
// mouse: a value a cell takes is shown, stored, exported and taken again by a copy
// unchanged, in the form its column holds; a value its column cannot hold exactly is
// refused with the reason. The test runs in New York's time zone (the test's
// environment), where a date written with a zone may fall on the day before.
#include "pageview.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

using namespace previewpage;

enum Kind { Grid, Table };

class Values : public PageViewTest
{
protected:
    Values() : PageViewTest({1000, 600}) {}

    // The page of Kind's PRO edition with the values fixture, Format as its
    // DATE_FORMAT and the script Extra after the definition (its object is named def).
    bool open(Kind kind, const char* format = "mm/dd/yyyy", const QByteArray& extra = {})
    {
        this->kind = kind;
        const bool grid = kind == Grid;
        const QString main = grid ? "ksgriddef.js" : "kstabledef.js";
        const QString index = layOutPreview(tmp, grid ? "GridPro" : "TablePro",
                                            grid ? "ksgriddef_values.js" : "kstabledef_values.js", main, "Images/Grid");
        if (index.isEmpty())
            return false;
        QFile file(QFileInfo(index).absolutePath() + "/" + main);
        if (!file.open(QIODevice::ReadWrite))
            return false;
        QByteArray script = file.readAll().replace("\"mm/dd/yyyy\"", QByteArray("\"") + format + "\"");
        if (!extra.isEmpty())
            script += "\n(function (def) {\n" + extra + "\n})(" + (grid ? "gridDef" : "tableDef") + ");\n";
        if (!file.resize(0) || file.write(script) != script.size())
            return false;
        file.close();
        return show(index);
    }

    QString cell(int row, int col) const
    {
        return kind == Grid ? QStringLiteral("document.querySelector(\"#g td[data-pos='%1'][data-col='%2']\")").arg(row).arg(col)
                            : QStringLiteral("document.querySelector('#KestrovaTable tbody tr[data-row=\"%1\"]').cells[%2]")
                                  .arg(row).arg(col + 1);
    }
    QString editInput(int col) const
    {
        return QStringLiteral("document.querySelector('#KestrovaTable [data-part=editRow]').cells[%1]"
                              ".querySelector('input')").arg(col + 1);
    }
    std::string shown(int row, int col) { return text(cell(row, col) + ".textContent"); }
    QString stored(int row, int col) const
    {
        return QStringLiteral("String(%1.rows[%2][%3])").arg(kind == Grid ? "g" : "KestrovaTable").arg(row).arg(col);
    }
    // The Name of every row shown, "|" between them.
    QString names() const
    {
        return kind == Grid
                   ? "[...document.querySelectorAll(\"#g tbody td[data-col='0']\")].map(c => c.textContent).join('|')"
                   : "[...document.querySelectorAll('#KestrovaTable tbody tr')].map(r => r.cells[1].textContent).join('|')";
    }
    // Sorts the rows by Qty as a person does: the grid's sortasc button on a cell of the
    // column, the sign in the table's title of the column (at the title's start, however
    // wide the column grows).
    void sortByQty()
    {
        click(cell(0, 1));
        click(kind == Grid ? "document.querySelector('#g .ksg-button[data-code=sortasc]')"
                           : "document.querySelector('#KestrovaTable thead tr:first-child th:nth-child(3) .kst-sort')");
    }
    QString message() const
    {
        return kind == Grid ? "document.querySelector('#g [data-part=message]').textContent"
                            : "document.querySelector('#KestrovaTable [data-part=message]').textContent";
    }
    // Whether a refused value still waits to be mended: the grid's editor is open, the
    // table's input is marked invalid.
    bool refused()
    {
        return eval(kind == Grid ? QStringLiteral("!!document.querySelector('#g .ksg-editor')")
                                 : editInput(0) + ".closest('tr').querySelector('[aria-invalid]') !== null").toBool();
    }

    // Types Typed into the cell as a person does: the grid's cell is clicked and the
    // keys start its editor; the table's row is clicked and its input in the edit row
    // retyped. Enter ends both (each key returns once the page has handled it).
    void enter(int row, int col, const QString& typed)
    {
        click(cell(row, col));
        if (kind == Table) {
            click(editInput(col));
            key(Qt::Key_A, Qt::ControlModifier);
        }
        type(typed);
        key(Qt::Key_Return);
    }

    // Copies the cell of From and pastes it into the cell of To in the same column: the
    // grid's copy and paste buttons (with Keys, Ctrl+C and Ctrl+V in its editor), Ctrl+C
    // and Ctrl+V in the table's edit row.
    void copyPaste(int from, int to, int col, bool keys = false)
    {
        click(cell(from, col));
        if (kind == Grid && keys) {
            key(Qt::Key_F2);
            key(Qt::Key_A, Qt::ControlModifier);
            key(Qt::Key_C, Qt::ControlModifier);
            key(Qt::Key_Escape);
            click(cell(to, col));
            key(Qt::Key_F2);
            key(Qt::Key_A, Qt::ControlModifier);
            key(Qt::Key_V, Qt::ControlModifier);
            key(Qt::Key_Return);
            return;
        }
        if (kind == Grid) {
            click("document.querySelector('#g .ksg-button[data-code=copy]')");
            click(cell(to, col));
            click("document.querySelector('#g .ksg-button[data-code=paste]')");
            moveTo(QPoint(990, 590)); // off the button, whose name the status bar shows
            return;
        }
        click(editInput(col));
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_C, Qt::ControlModifier);
        click(cell(to, col));
        click(editInput(col));
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_V, Qt::ControlModifier);
        key(Qt::Key_Return);
    }

    // The value of data row Row, column Col in the grid's CSV, XML and HTML exports.
    std::string exported(int row, int col)
    {
        return text(QStringLiteral(
            "(() => { const r = %1, c = %2;"
            " const csv = g.exportText('CSV').split('\\r\\n')[r + 1].split(',')[c];"
            " const xml = new DOMParser().parseFromString(g.exportText('XML'), 'application/xml')"
            "   .querySelectorAll('row')[r].children[c].textContent;"
            " const html = new DOMParser().parseFromString(g.exportText('HTML'), 'text/html')"
            "   .querySelectorAll('tbody tr')[r].cells[c].textContent;"
            " return [csv, xml, html].join('|'); })()").arg(row).arg(col));
    }

    // Types each value of a table of cases into the cells of the grid or the table (K).
    void typeEach(Kind k);

    Kind kind = Grid;
};

const char* kLong = "mm/dd/yyyy";
const char* kShort = "mm/dd/yy";

// What the fixture's cells show as written: numbers with all their digits, amounts
// with at least two decimals, dates as the day written (a zone moves none to the day
// before), the year 50 as it is, an impossible date as text.
TEST_F(Values, CellsShowTheValuesAsWritten)
{
    struct Case { int col; const char* shown; };
    const Case cases[] = {
        {1, "10|9007199254740993||"},
        {2, "3.50 $|12.00 $||"},
        {3, "03/01/2024|12/31/1999|03/01/0050|"},
        {4, "03/01/2024|03/01/2024|2023-02-29|"},
    };
    for (Kind k : {Grid, Table}) {
        SCOPED_TRACE(k == Grid ? "grid" : "table");
        ASSERT_TRUE(open(k));
        ASSERT_EQ(text("Intl.DateTimeFormat().resolvedOptions().timeZone"), "America/New_York");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.col);
            std::string column;
            for (int row = 0; row < 4; ++row)
                column += (row ? "|" : "") + shown(row, c.col);
            EXPECT_EQ(column, c.shown);
        }
        EXPECT_EQ(errors(), "");
    }
}

// A value typed into a cell is shown, stored and exported in the form its column
// holds, and its copy pasted into the empty row is taken as the same value; a value
// the column cannot hold exactly is refused with the reason and changes nothing. The
// grid and the table run the cases in a test each, which halves the longest.
TEST_F(Values, ATypedValueComesBackUnchangedOrIsRefusedInTheGrid)
{
    typeEach(Grid);
}

TEST_F(Values, ATypedValueComesBackUnchangedOrIsRefusedInTheTable)
{
    typeEach(Table);
}

void Values::typeEach(Kind k)
{
    struct Case {
        const char* format; // the page's DATE_FORMAT
        int row, col;
        const char* typed;
        const char* shown;   // the cell afterwards (refused: as before)
        const char* stored;  // the value afterwards (refused: as before)
        const char* refusal; // the status bar's reason
    };
    const Case cases[] = {
        {kLong, 0, 1, "0.0000001", "0.0000001", "0.0000001", ""},
        {kLong, 0, 1, "1000000000000000000000", "1000000000000000000000", "1000000000000000000000", ""},
        {kLong, 0, 1, "-007.50", "-7.5", "-7.5", ""},
        {kLong, 0, 1, "123456789012345678901234", "10", "10",
         "\"123456789012345678901234\" has more digits than a number holds"},
        {kLong, 0, 1, "0.30000000000000001", "10", "10", "\"0.30000000000000001\" has more digits than a number holds"},
        // Numbers a double holds exactly, written with all their digits.
        {kLong, 0, 1, "18446744073709551616", "18446744073709551616", "18446744073709551616", ""},
        {kLong, 0, 1, "1152921504606846976", "1152921504606846976", "1152921504606846976", ""},
        {kLong, 0, 1, "0.3000000000000000444089209850062616169452667236328125",
         "0.3000000000000000444089209850062616169452667236328125",
         "0.3000000000000000444089209850062616169452667236328125", ""},
        {kLong, 0, 1, "18446744073709551615", "10", "10", "\"18446744073709551615\" has more digits than a number holds"},
        {kLong, 0, 2, "0.0000001", "0.0000001 $", "0.0000001", ""},
        {kLong, 0, 2, "12.5 $", "12.50 $", "12.5", ""},
        {kLong, 0, 2, "9007199254740993 $", "3.50 $", "3.5", "\"9007199254740993 $\" has more digits than an amount holds"},
        {kLong, 0, 0, "0.0000001", "0.0000001", "0.0000001", ""},
        // Born holds ISO dates, Seen dates in the page's form (and one with a month name).
        {kLong, 0, 3, "03/02/2024", "03/02/2024", "2024-03-02", ""},
        {kLong, 2, 3, "3/2/0050", "03/02/0050", "0050-03-02", ""},
        {kLong, 0, 3, "02/30/2024", "03/01/2024", "2024-03-01", "\"02/30/2024\" is not a date in the form mm/dd/yyyy"},
        {kLong, 0, 4, "03/02/2024", "03/02/2024", "03/02/2024", ""},
        {kLong, 1, 4, "3/2/2024", "03/02/2024", "03/02/2024", ""},
        // A two-digit year is the one nearest the date edited; where the page's form
        // would read it as another year it is stored with four digits.
        {kShort, 1, 3, "01/01/99", "01/01/99", "1999-01-01", ""},
        {kShort, 0, 3, "03/01/30", "03/01/30", "2030-03-01", ""},
        {kShort, 1, 4, "03/02/99", "03/02/99", "03/02/99", ""},
        {kShort, 2, 4, "01/02/1930", "01/02/30", "01/02/1930", ""},
        // A form that ISO dates read in too: what is typed comes back as typed, and the
        // column of ISO dates stores the day in ISO form.
        {"yyyy-dd-mm", 1, 3, "2024-03-01", "2024-03-01", "2024-01-03", ""},
        {"yyyy-dd-mm", 1, 3, "2024-01-13", "1999-31-12", "1999-12-31", "\"2024-01-13\" is not a date in the form yyyy-dd-mm"},
        // Years past four digits are kept whole; one past the days a date holds is refused.
        {kLong, 0, 4, "12/31/-0001", "12/31/-0001", "12/31/-0001", ""},
        {kLong, 0, 4, "01/01/10000", "01/01/10000", "01/01/10000", ""},
        {kLong, 0, 3, "01/01/300000", "03/01/2024", "2024-03-01", "\"01/01/300000\" is not a date in the form mm/dd/yyyy"},
    };
    const int empty = 3; // the row the copies go to
    for (const auto& [format, row, col, typed, shownAfter, storedAfter, refusal] : cases) {
        SCOPED_TRACE(std::string(k == Grid ? "grid " : "table ") + format + " " + typed);
        ASSERT_TRUE(open(k, format));
        enter(row, col, QString::fromUtf8(typed));
        if (*refusal) {
            EXPECT_EQ(soon(message(), refusal), refusal);
            EXPECT_TRUE(refused());
            key(Qt::Key_Escape);
        } else {
            EXPECT_FALSE(refused()) << text(message());
        }
        EXPECT_EQ(soon(stored(row, col), storedAfter), storedAfter);
        EXPECT_EQ(shown(row, col), shownAfter);
        if (*refusal)
            continue;
        if (k == Grid) {
            const std::string three = std::string(storedAfter) + "|" + storedAfter + "|" + storedAfter;
            EXPECT_EQ(exported(row, col), three);
        }
        copyPaste(row, empty, col);
        EXPECT_EQ(soon(stored(empty, col), storedAfter), storedAfter) << text(message());
        EXPECT_EQ(shown(empty, col), shownAfter);
        EXPECT_EQ(errors(), "");
    }
}

// A copy of a number with more digits than a number holds is refused where it is
// pasted, never rounded; a number typed with many decimals sorts among the numbers.
TEST_F(Values, ALongNumberIsNeverRoundedAndATinyOneSortsAsANumber)
{
    const std::string refusal = "\"9007199254740993\" has more digits than a number holds";
    for (Kind k : {Grid, Table}) {
        SCOPED_TRACE(k == Grid ? "grid" : "table");
        ASSERT_TRUE(open(k));
        QGuiApplication::clipboard()->clear();
        copyPaste(1, 3, 1);
        EXPECT_EQ(soon(message(), refusal), refusal);
        EXPECT_EQ(text(stored(3, 1)), "");
        if (k == Table)
            key(Qt::Key_Escape);

        enter(0, 1, "0.0000001");
        sortByQty();
        EXPECT_EQ(soon(names(), "Cid|Dee|Ann|Bob"), "Cid|Dee|Ann|Bob");
        EXPECT_EQ(errors(), "");
    }
}

// Rows of dates a Date holds past four-digit years: the first day of the year -1 (Eve)
// and of the year 10000 (Fay), as the page's own script may give them.
const QByteArray kFarYears = R"(
    var before = new Date(2000, 0, 1), after = new Date(2000, 0, 1);
    before.setFullYear(-1);
    after.setFullYear(10000);
    def.data.push(["Eve", "", "", before.getTime(), ""], ["Fay", "", "", after.getTime(), ""]);
)";

// A copy carries its date: pasted anywhere (over a date of another century too) it is
// the day copied, also where the cells show two-digit years and past four-digit ones,
// by the grid's buttons and the keys of its editor and the table's edit row. What a
// cell shows of a year past four digits is the whole year.
TEST_F(Values, ACopiedDateIsPastedAsTheSameDayOverAnyOther)
{
    struct Case {
        const char* format;
        int from;
        const char* typedFrom; // typed into From first ("" for none)
        const char* shownFrom; // what From shows
        int to;
        const char* typedTo;   // typed into To first
        const char* stored;    // To's value after the paste
        const char* shownTo;
    };
    const Case cases[] = {
        {kShort, 0, "06/15/1974", "06/15/74", 3, "01/01/2049", "1974-06-15", "06/15/74"},
        {kShort, 1, "", "12/31/99", 3, "01/01/2149", "1999-12-31", "12/31/99"},
        {kLong, 4, "", "01/01/-0001", 3, "", "-000001-01-01", "01/01/-0001"},
        {kLong, 5, "", "01/01/10000", 0, "", "+010000-01-01", "01/01/10000"},
        {kShort, 4, "", "01/01/99", 3, "01/01/2049", "-000001-01-01", "01/01/99"},
        {"dd.mm.yyyy", 5, "", "01.01.10000", 3, "", "+010000-01-01", "01.01.10000"},
    };
    const int born = 3;
    for (Kind k : {Grid, Table}) {
        for (bool keys : {false, true}) {
            if (k == Table && !keys)
                continue; // the table copies by its edit row's keys alone
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(k == Grid ? "grid " : "table ") + (keys ? "keys " : "buttons ") + c.format
                             + " " + c.shownFrom + " over " + c.typedTo);
                ASSERT_TRUE(open(k, c.format, kFarYears));
                if (*c.typedFrom)
                    enter(c.from, born, c.typedFrom);
                if (*c.typedTo)
                    enter(c.to, born, c.typedTo);
                EXPECT_EQ(soon(QString("String(%1.textContent)").arg(cell(c.from, born)), c.shownFrom), c.shownFrom);
                copyPaste(c.from, c.to, born, keys);
                EXPECT_EQ(soon(stored(c.to, born), c.stored), c.stored) << text(message());
                EXPECT_EQ(shown(c.to, born), c.shownTo);
                EXPECT_EQ(errors(), "");
            }
        }
    }
}

// Number texts of a hundred thousand digits, one a number and one not, sort and show
// in linear time: the page handles the click that sorts its rows and the one that
// turns to the page of these two in well under a second, however loaded the machine,
// where a pattern that tries each place again over what follows it takes minutes.
// The time is the page's own, from the click's arrival to the end of its handling,
// the browser's layout of the long texts after it left out.
TEST_F(Values, AHundredThousandDigitNumberTextSortsAndShowsInLinearTime)
{
    const QByteArray longTexts = R"(
    var digits = ["1" + "0".repeat(99998) + "1", "1".repeat(100000) + "x"];
    def.data.push(["Eve", digits[0], digits[0], "", ""], ["Fay", digits[1], digits[1], "", ""]);
    def.amountPerPage = 4;
    def.pageTurnBar = {text:"Page", width:65, height:14};
    window.handled = [];
    addEventListener("click", function () { window.clickAt = performance.now(); }, true);
    addEventListener("click", function () { handled.push(Math.round(performance.now() - clickAt)); });
)";
    const QString nextPage[] = {"document.querySelector('#g .ksg-pagebar span:last-child')",
                                "document.querySelector('#KestrovaTable [data-part=nextPage]')"};
    for (Kind k : {Grid, Table}) {
        SCOPED_TRACE(k == Grid ? "grid" : "table");
        ASSERT_TRUE(open(k, kLong, longTexts));
        sortByQty();
        EXPECT_EQ(soon(names(), "Cid|Dee|Ann|Bob"), "Cid|Dee|Ann|Bob");
        click(nextPage[k]);
        EXPECT_EQ(soon(names(), "Eve|Fay"), "Eve|Fay");
        const QString lengths = QString("[%1, %2, %3].map(c => c.textContent.length).join()")
                                    .arg(cell(4, 1), cell(4, 2), cell(5, 1));
        EXPECT_EQ(text(lengths), "100000,100005,100001"); // the amount with its decimals and sign
        const double slowest = eval("Math.max(...handled)").toDouble();
        EXPECT_LT(slowest, 1000) << text("handled.join(' ms, ')") << " ms";
        EXPECT_EQ(errors(), "");
    }
}

} // namespace
