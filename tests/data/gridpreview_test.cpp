// The grid preview page of the installation, laid out as the designer writes its preview
// folder (runtime files, ksgriddef.js, styles.css, img/), loaded in the embedded browser.
#include "pageview.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QWebEngineDownloadRequest>

#include <cctype>
#include <sstream>

namespace {

using namespace previewpage;

class GridPreview : public PreviewPageTest
{
};

// The preview folder of one grid item kind with the given definition script.
QString layOutPreview(const QTemporaryDir& tmp, const QString& code, const QString& definition)
{
    return previewpage::layOutPreview(tmp, code, definition, "ksgriddef.js", "Images/Grid");
}

// Toolbar pictures that have loaded as 16 x 16 images.
const char* kPictures =
    "[...document.querySelectorAll('.ksg-toolbar img')]"
    ".filter(i => i.complete && i.naturalWidth === 16 && i.naturalHeight === 16).length";
// The body rows of the page shown, cells joined by "|", rows by "/".
const char* kBody = "[...document.querySelectorAll('#g tbody tr')]"
                    ".map(r => [...r.cells].map(c => c.textContent).join('|')).join('/')";

TEST_F(GridPreview, NewGridOfEachEditionRunsAndShowsItsToolbarPictures)
{
    struct Case { const char* code; const char* definition; int pictures; };
    for (const Case& c : {Case{"Grid", "ksgriddef_grid.js", 13},
                          Case{"GridPro", "ksgriddef_gridpro.js", 22}}) {
        SCOPED_TRACE(c.code);
        page->errors.clear();
        const QString index = layOutPreview(tmp, c.code, c.definition);
        ASSERT_FALSE(index.isEmpty());
        ASSERT_TRUE(load(index));
        EXPECT_EQ(errors(), "");
        EXPECT_EQ(eval(kPictures).toInt(), c.pictures);
        EXPECT_EQ(eval("document.querySelectorAll('.ksg-toolbar .ksg-button').length").toInt(),
                  c.pictures);
        // One column under its title, five blank rows, one page, the status labels.
        EXPECT_EQ(text("[...document.querySelectorAll('#g thead th')].map(t => t.textContent).join('|')"),
                  "|A||Column");
        EXPECT_EQ(text(kBody), "1|/2|/3|/4|/5|");
        EXPECT_EQ(text("document.querySelector('.ksg-pagebar').textContent"), "Page 1");
        EXPECT_EQ(text("document.querySelector('.ksg-statusbar').textContent"),
                  "Field:A1Value:5 rows");
    }
}

TEST_F(GridPreview, DefinitionWithVariablesDataAndPagingIsDrawnAsWritten)
{
    const QString index = layOutPreview(tmp, "Grid", "ksgriddef_data.js");
    ASSERT_FALSE(index.isEmpty());
    ASSERT_TRUE(load(index));
    EXPECT_EQ(errors(), "");

    // Title and width from variables, the hidden column left out, types formatted.
    EXPECT_EQ(text("[...document.querySelectorAll('#g thead tr:last-child th')]"
                   ".map(t => t.textContent).join('|')"),
              "|No|Name|Price|Date");
    EXPECT_EQ(text("document.querySelectorAll('#g col')[2].style.width"), "120px");
    EXPECT_EQ(text(kBody),
              "1|1|Ann|3.50 $|11.02.2024/2|2|Bob|4.00 $|12.03.2024/3|3|Cid|5.00 $|13.04.2024");
    EXPECT_TRUE(eval("document.querySelector('#g > div').classList.contains('mygrid')").toBool());
    EXPECT_EQ(text("document.querySelector('.ksg-pagebar').textContent"),
              "Page 1Page 2Page 3");

    // The last page holds the one remaining row; a clicked cell shows in the status bar.
    eval("document.querySelectorAll('.ksg-pagebar span')[2].click()");
    EXPECT_EQ(text(kBody), "7|7|Gus|9.00 $|17.08.2024");
    eval("document.querySelectorAll('#g tbody td')[1].click()");
    EXPECT_EQ(text("document.querySelector('.ksg-statusbar').textContent"),
              "Field:B7Value:Gus7 rows");

    // Many pages: the first, the last and those around the page shown, gaps between.
    eval("var h = new CKestrovaGrid('h', 0, 0); h.init({data: Array.from({length: 50}, (_, i) => [String(i)]),"
         " amountPerPage: 1, pageTurnBar: {text: ''}}); h.page = 20; h.doAction();");
    EXPECT_EQ(text("[...document.querySelectorAll('#h .ksg-pagebar span')].map(s => s.textContent).join('|')"),
              "1|\u2026|17|18|19|20|21|22|23|24|25|\u2026|50");
    EXPECT_EQ(errors(), "");
}

// A user's partial looks: a style object or class changes only what it sets, a bar's
// class wins over its Bgcolor, overflow "visible" lets the rows make the grid taller
// (the bars stay below them), and dates are read in DATE_FORMAT's own form too.
TEST_F(GridPreview, PartialLooksOverflowAndDatesAreDrawnAsDesigned)
{
    const QString index = layOutPreview(tmp, "Grid", "ksgriddef_looks.js");
    ASSERT_FALSE(index.isEmpty());
    QFile css(QFileInfo(index).absolutePath() + "/styles.css");
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    css.write(".mybar {background-color: rgb(1, 2, 3);}\r\n");
    css.close();
    ASSERT_TRUE(load(index));
    EXPECT_EQ(errors(), "");

    const auto style = [&](const char* selector, const char* property) {
        return text(QStringLiteral("getComputedStyle(document.querySelector('%1')).%2")
                        .arg(QLatin1String(selector), QLatin1String(property)));
    };
    // Only the border colour is the table's own: the default font and background stay.
    EXPECT_EQ(style("#g > div", "borderTopColor"), "rgb(255, 0, 0)");
    EXPECT_EQ(style("#g > div", "fontSize"), "12px");
    EXPECT_NE(style("#g > div", "fontFamily").find("Tahoma"), std::string::npos);
    EXPECT_EQ(style("#g > div", "backgroundColor"), "rgb(255, 255, 255)");
    // Only the header's background is its own: the default borders stay.
    EXPECT_EQ(style("#g thead th", "backgroundColor"), "rgb(0, 255, 0)");
    EXPECT_EQ(style("#g thead th", "borderTopStyle"), "solid");
    // The toolbar's class wins over its Bgcolor, and so does the table's header look that
    // the status bar takes; a bar with neither shows its Bgcolor.
    EXPECT_EQ(style(".ksg-toolbar", "backgroundColor"), "rgb(1, 2, 3)");
    EXPECT_EQ(style(".ksg-statusbar", "backgroundColor"), "rgb(0, 255, 0)");
    eval("var h = new CKestrovaGrid('h', 1, 1); h.init({statusBar:{height:29, bgcolor:'#D4D0C8'}}); h.doAction();");
    EXPECT_EQ(style("#h .ksg-statusbar", "backgroundColor"), "rgb(212, 208, 200)");
    // Ten rows in a grid 120 pixels high: the page bar lies below the last row.
    EXPECT_GE(eval("document.querySelector('.ksg-pagebar').getBoundingClientRect().top >= "
                   "[...document.querySelectorAll('#g tbody tr')].pop().getBoundingClientRect().bottom").toBool(),
              true);
    // Dates in the format's own form and in ISO form; no date and an impossible one as typed.
    EXPECT_EQ(text("[...document.querySelectorAll('#g tbody tr')].slice(0, 4)"
                   ".map(r => r.cells[1].textContent).join('|')"),
              "24.12.2024|25.12.2024|31.02.2024|x");
    // An empty date format is the default one, not an empty cell.
    EXPECT_EQ(text("DATE_FORMAT = ''; formatDate('2024-12-25')"), "12/25/2024");
    EXPECT_EQ(text("formatDate('12/24/2024', '')"), "12/24/2024");
    EXPECT_EQ(errors(), "");
}

// A preview page in a shown view, driven by real input: mouse clicks at an element's
// place and keys sent to the view's focus proxy. The page's prompts take the answers
// queued in Answers; downloads are saved into the test's folder.
class GridInput : public PageViewTest
{
protected:
    class PromptPage : public ConsolePage
    {
    public:
        using ConsolePage::ConsolePage;
        QStringList answers;

    protected:
        bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString* result) override
        {
            if (answers.isEmpty())
                return false;
            *result = answers.takeFirst();
            return true;
        }
    };

    GridInput() : PageViewTest({900, 600}) {}

    void SetUp() override
    {
        PreviewPageTest::SetUp();
        page = std::make_unique<PromptPage>(&profile);
        showPage();
        QObject::connect(&profile, &QWebEngineProfile::downloadRequested, [this](QWebEngineDownloadRequest* d) {
            d->setDownloadDirectory(tmp.filePath("downloads"));
            d->accept();
            downloads << d;
        });
    }

    PromptPage* prompts() { return static_cast<PromptPage*>(page.get()); }

    bool open(const char* code, const char* definition) { return show(layOutPreview(tmp, code, definition)); }

    // The first element Selector finds.
    static QString at(const QString& selector) { return "document.querySelector(\"" + selector + "\")"; }
    // The cell of shown row Row (from 0) and data column Col.
    void clickCell(int row, int col) { click(at(QStringLiteral("#g td[data-pos='%1'][data-col='%2']").arg(row).arg(col))); }
    void button(const QString& code) { click(at("#g .ksg-button[data-code=" + code + "]")); }

    // The bytes of the next finished download, named Name.
    QByteArray downloaded(const QString& name)
    {
        for (int i = 0; i < 250 && (downloads.isEmpty() || !downloads.last()->isFinished()); ++i)
            wait(20);
        if (downloads.isEmpty() || !downloads.last()->isFinished())
            return "(no download)";
        QWebEngineDownloadRequest* d = downloads.takeLast();
        if (d->downloadFileName() != name)
            return "(named " + d->downloadFileName().toUtf8() + ")";
        return readFile(QDir(d->downloadDirectory()).filePath(d->downloadFileName()));
    }

    QList<QWebEngineDownloadRequest*> downloads;
};

// The first shown column's values, "|" between them; the titles of the shown columns;
// the current cell of the status bar; the status bar's message.
const char* kNames = "[...document.querySelectorAll('#g tbody tr')].map(r => r.cells[1].textContent).join('|')";
const char* kTitles = "[...document.querySelectorAll('#g thead tr:last-child th')].map(t => t.textContent).join('|')";
const char* kField = "document.querySelector('#g .ksg-statusbar .ksg-field').textContent";
const char* kMessage = "document.querySelector('#g [data-part=message]').textContent";
const char* kOnButtons = "[...document.querySelectorAll('#g .ksg-button[data-state=on]')].map(b => b.dataset.code).join(' ')";

// Every code of the PRO toolbar clicked on a clicked cell: steps are cells ("row,col")
// and button codes, the answer goes to a prompt, the script's text is what shows after.
TEST_F(GridInput, EveryToolbarCodeActsOnTheCurrentCell)
{
    const char* firstRow = "[...document.querySelector('#g tbody tr').cells].map(c => c.textContent).join('|')";
    const char* currentStyle = "(s => [s.fontWeight, s.fontStyle, s.textDecorationLine, s.textAlign].join(' '))"
                               "(getComputedStyle(document.querySelector('#g td.ksg-curr')))";
    struct Case { const char* steps; const char* answer; const char* script; const char* expected; };
    const Case cases[] = {
        // Rows before and after the current one, and its deletion.
        {"1,0 addrowto", "", kNames, "Cid||ann|Bob|Dee"},
        {"1,0 addrowto", "", kField, "A2"},
        {"1,0 addrowafter", "", kNames, "Cid|ann||Bob|Dee"},
        {"1,0 delrow", "", kNames, "Cid|Bob|Dee"},
        {"3,0 delrow", "", kField, "A3"},
        // Columns of the default definition before and after the current one, an empty
        // value in every row; deletion takes the column's values along.
        {"0,1 addcolto", "", kTitles, "|Name|New|Qty|Price|Date|Code"},
        {"0,1 addcolto", "", firstRow, "1|Cid||10|5.00 $|13.04.2024|zz"},
        {"0,1 addcolafter", "", firstRow, "1|Cid|10||5.00 $|13.04.2024|zz"},
        {"0,1 delcol", "", firstRow, "1|Cid|5.00 $|13.04.2024|zz"},
        {"0,1 delcol", "", kTitles, "|Name|Price|Date|Code"},
        // Sorting by the type's order (numbers, dates), by a page function, keys added
        // by multisort, and the loaded order back.
        {"0,1 sortasc", "", kNames, "ann|Dee|Cid|Bob"},
        {"0,3 sortdesc", "", kNames, "Cid|Bob|ann|Dee"},
        {"0,4 sortasc", "", kNames, "Bob|Cid|ann|Dee"},
        {"0,1 sortasc 0,0 multisortdesc", "", kNames, "Dee|ann|Cid|Bob"},
        {"0,1 sortasc 0,0 multisortasc", "", kNames, "ann|Dee|Cid|Bob"},
        {"0,1 sortdesc resetsort", "", kNames, "Cid|ann|Bob|Dee"},
        // A row added to sorted rows stays where it was put, whatever comes next.
        {"0,0 sortdesc 2,0 addrowafter addcolafter", "", kNames, "Dee|Cid|Bob||ann"},
        // The clipboard: a value copied and pasted; one its column cannot hold refused.
        {"2,0 copy 0,0 paste", "", kNames, "Bob|ann|Bob|Dee"},
        {"0,0 copy 0,1 paste", "", kMessage, "\"Cid\" is not a number"},
        {"0,0 copy 0,1 paste", "", firstRow, "1|Cid|10|5.00 $|13.04.2024|zz"},
        // Formats toggled on the current cell, alignments set.
        {"0,0 formatbold", "", currentStyle, "700 normal none start"},
        {"0,0 formatbold formatbold formatitalic formatunderline", "", currentStyle, "400 italic underline start"},
        {"0,0 alignright", "", currentStyle, "400 normal none right"},
        {"0,0 aligncenter alignleft", "", currentStyle, "400 normal none left"},
        // A search asked for, shown in the status bar, and reset.
        {"setsearch", "B", kNames, "Bob"},
        {"setsearch", "B", kMessage, "Search \"B\": 1 of 4 rows"},
        {"setsearch resetsearch", "b", kNames, "Cid|ann|Bob|Dee"},
        // Rows per page chosen; a choice that is no number changes nothing.
        {"setamount", "3", "document.querySelector('.ksg-pagebar').textContent", "Page 1Page 2"},
        {"setamount", "x", kMessage, "\"x\" is not a number of rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        ASSERT_TRUE(open("GridPro", "ksgriddef_acts.js"));
        prompts()->answers = QStringList{QString::fromUtf8(c.answer)};
        std::istringstream steps(c.steps);
        for (std::string step; steps >> step;) {
            int row = 0, col = 0;
            if (std::sscanf(step.c_str(), "%d,%d", &row, &col) == 2)
                clickCell(row, col);
            else
                button(QString::fromStdString(step));
        }
        // Off the buttons, whose hover messages would cover the status bar's own.
        QTest::mouseMove(input(), QPoint(890, 590));
        EXPECT_EQ(soon(c.script, c.expected), c.expected);
        EXPECT_EQ(errors(), "");
    }
}

// A button is on when it can act now; the standard edition's PRO codes stay off and
// do nothing when clicked.
TEST_F(GridInput, ButtonsAreOnOnlyWhenTheyCanActAndTheStandardEditionLacksTheProCodes)
{
    ASSERT_TRUE(open("GridPro", "ksgriddef_acts.js"));
    const std::string pro = "addrowto addrowafter delrow addcolto addcolafter delcol sortasc sortdesc "
                            "multisortasc multisortdesc copy paste formatbold formatitalic formatunderline "
                            "alignleft aligncenter alignright setsearch setamount";
    EXPECT_EQ(text(kOnButtons), pro);
    // Nothing to reset shows its off picture and does nothing; a sort turns reset on.
    button("resetsort");
    EXPECT_EQ(text(kNames), "Cid|ann|Bob|Dee");
    button("sortdesc");
    const QString resetOn = QStringLiteral("String((%1).split(' ').includes('resetsort'))").arg(kOnButtons);
    EXPECT_EQ(soon(resetOn, "true"), "true");
    // The read-only column takes no paste.
    clickCell(0, 4);
    EXPECT_EQ(soon("document.querySelector('#g [data-code=paste]').dataset.state", "off"), "off");
    // The hover message of a button, gone when the mouse leaves.
    QTest::mouseMove(input(), centre(at("#g [data-code=copy]")));
    EXPECT_EQ(soon(kMessage, "copy"), "copy");
    QTest::mouseMove(input(), centre(at("#g tbody td")));
    EXPECT_EQ(soon(kMessage, "4 rows"), "4 rows");

    ASSERT_TRUE(open("Grid", "ksgriddef_acts.js"));
    EXPECT_EQ(text(kOnButtons), "addrowto addrowafter delrow addcolto addcolafter delcol formatbold "
                                "formatitalic formatunderline alignleft aligncenter alignright setamount");
    button("sortdesc");
    EXPECT_EQ(text(kNames), "Cid|ann|Bob|Dee");
    EXPECT_EQ(errors(), "");
}

// Typing, Enter and a double-click open the editor; a value the column's type holds
// is kept, any other is refused with the reason while the editor stays open.
TEST_F(GridInput, CellsTakeTypedValuesTheirColumnsCanHold)
{
    const char* cell = "document.querySelector('#g td.ksg-curr').textContent";
    const char* editor = "document.querySelectorAll('#g .ksg-editor').length";
    struct Case { int col; const char* typed; const char* shown; const char* refusal; };
    const Case cases[] = {
        {0, "=1+2", "=1+2", ""},                    // text stays text, never run
        {0, "<b>x</b>", "<b>x</b>", ""},
        {1, "12.5", "12.5", ""},
        {1, "12a", "10", "\"12a\" is not a number"},
        {1, "-.5", "-0.5", ""},
        {1, "0x10", "10", "\"0x10\" is not a number"},
        {1, "1e3", "10", "\"1e3\" is not a number"},
        {1, "Infinity", "10", "\"Infinity\" is not a number"},
        {2, "7.25 $", "7.25 $", ""},
        {2, "1e3 $", "5.00 $", "\"1e3 $\" is not an amount"},
        {2, "seven", "5.00 $", "\"seven\" is not an amount"},
        {3, "02.03.2024", "02.03.2024", ""},
        {3, "2024-03-02", "13.04.2024", "\"2024-03-02\" is not a date in the form dd.mm.yyyy"},
        {3, "31.02.2024", "13.04.2024", "\"31.02.2024\" is not a date in the form dd.mm.yyyy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(open("GridPro", "ksgriddef_acts.js"));
        clickCell(0, c.col);
        type(QString::fromUtf8(c.typed));
        key(Qt::Key_Return);
        if (*c.refusal) {
            EXPECT_EQ(soon(kMessage, c.refusal), c.refusal);
            EXPECT_EQ(text(editor), "1");
            key(Qt::Key_Escape);
        }
        EXPECT_EQ(soon(editor, "0"), "0");
        EXPECT_EQ(text(cell), c.shown);
        EXPECT_EQ(errors(), "");
    }

    // A double-click edits the cell's value; Tab keeps it and moves on; Esc drops it.
    ASSERT_TRUE(open("GridPro", "ksgriddef_acts.js"));
    doubleClick(at("#g td[data-pos='1'][data-col='0']"));
    EXPECT_EQ(soon("document.querySelector('#g .ksg-editor').value", "ann"), "ann");
    type("e");
    key(Qt::Key_Tab);
    EXPECT_EQ(soon(kField, "B2"), "B2");
    EXPECT_EQ(text(kNames), "Cid|anne|Bob|Dee");
    key(Qt::Key_Return);
    type("77");
    key(Qt::Key_Escape);
    EXPECT_EQ(soon(cell, "9"), "9");
    // A read-only column opens no editor and says why.
    clickCell(0, 4);
    type("q");
    EXPECT_EQ(soon(kMessage, "Column Code is read-only"), "Column Code is read-only");
    EXPECT_EQ(text(editor), "0");
    EXPECT_EQ(text(cell), "zz");
    EXPECT_EQ(errors(), "");
}

TEST_F(GridInput, KeysMoveTheCurrentCellAndTurnPages)
{
    ASSERT_TRUE(open("GridPro", "ksgriddef_acts.js"));
    prompts()->answers = QStringList{"2"};
    button("setamount");
    clickCell(0, 0);
    struct Step { Qt::Key key; Qt::KeyboardModifiers mods; const char* field; const char* names; };
    const Step steps[] = {
        {Qt::Key_Down, {}, "A2", "Cid|ann"},
        {Qt::Key_Right, {}, "B2", "Cid|ann"},
        {Qt::Key_Tab, {}, "C2", "Cid|ann"},
        {Qt::Key_Tab, Qt::ShiftModifier, "B2", "Cid|ann"},
        {Qt::Key_PageDown, {}, "B4", "Bob|Dee"},
        {Qt::Key_Down, {}, "B4", "Bob|Dee"},
        {Qt::Key_Up, {}, "B3", "Bob|Dee"},
        {Qt::Key_Up, {}, "B2", "Cid|ann"},
        {Qt::Key_Left, {}, "A2", "Cid|ann"},
        {Qt::Key_Left, {}, "A2", "Cid|ann"},
        {Qt::Key_Tab, Qt::ShiftModifier, "E1", "Cid|ann"},
        {Qt::Key_PageUp, {}, "E1", "Cid|ann"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.field);
        key(s.key, s.mods);
        EXPECT_EQ(soon(kField, s.field), s.field);
        EXPECT_EQ(text(kNames), s.names);
    }
    // The page bar turns pages too, and the current cell goes along to the same place
    // of the page: the keys go on from there.
    click(at("#g .ksg-pagebar span:last-child"));
    EXPECT_EQ(soon(kNames, "Bob|Dee"), "Bob|Dee");
    EXPECT_EQ(text(kField), "E3");
    key(Qt::Key_Down);
    EXPECT_EQ(soon(kField, "E4"), "E4");
    EXPECT_EQ(text(kNames), "Bob|Dee");
    click(at("#g .ksg-pagebar span:first-child"));
    EXPECT_EQ(soon(kField, "E2"), "E2");
    key(Qt::Key_Up);
    EXPECT_EQ(soon(kField, "E1"), "E1");
    EXPECT_EQ(text(kNames), "Cid|ann");
    EXPECT_EQ(errors(), "");
}

// The grid of ksgriddef_typed.js: what its cells show, the editor, the focus.
const char* kEditor = "(e => e ? e.value : 'none')(document.querySelector('#g .ksg-editor'))";
const char* kEditing = "String(Boolean(document.querySelector('#g .ksg-editor')))";
const char* kValueBox = "document.querySelectorAll('#g .ksg-statusbar .ksg-field')[1].textContent";
const char* kFocus = "(e => e.id || e.tagName)(document.activeElement)";
QString typedCell(int row, int col) { return QStringLiteral("#g td[data-pos='%1'][data-col='%2']").arg(row).arg(col); }

// A double-click opens the editor on the cell under the pointer, current or not: a
// click marks the cell in place, so the second click lands on the same node. The
// editor holds what the cell shows, and that text, kept as it is, keeps the value.
TEST_F(GridInput, ADoubleClickEditsTheTextTheCellShows)
{
    struct Case { int row, col; const char* editor; const char* stored; };
    const Case cases[] = {
        {0, 0, "Ann", "Ann"},
        {1, 1, "03/05/2024", "2024-03-05"},
        {1, 2, "$ 12.50", "12.5"},
        {2, 3, "7", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(typedCell(c.row, c.col).toStdString());
        ASSERT_TRUE(open("GridPro", "ksgriddef_typed.js"));
        eval("window.kept = document.querySelector(\"" + typedCell(c.row, c.col) + "\"); 0");
        doubleClick(at(typedCell(c.row, c.col)));
        EXPECT_EQ(soon(kEditor, c.editor), c.editor);
        EXPECT_TRUE(eval("kept.isConnected && kept.contains(document.querySelector('#g .ksg-editor'))").toBool());
        key(Qt::Key_Return);
        EXPECT_EQ(soon(kEditor, "none"), "none");
        EXPECT_EQ(text(kMessage), "5 rows");
        EXPECT_EQ(text(QStringLiteral("String(g.rows[%1][%2])").arg(c.row).arg(c.col)), c.stored);
        EXPECT_EQ(errors(), "");
    }
}

// Dates stored in ISO form: F2 and Enter, copy and paste within the column, and the
// status bar all go by the form the cells show.
TEST_F(GridInput, DatesGoByTheFormTheCellsShow)
{
    ASSERT_TRUE(open("GridPro", "ksgriddef_typed.js"));
    clickCell(0, 1);
    EXPECT_EQ(soon(kValueBox, "03/01/2024"), "03/01/2024");
    key(Qt::Key_F2);
    EXPECT_EQ(soon(kEditor, "03/01/2024"), "03/01/2024");
    key(Qt::Key_Return);
    EXPECT_EQ(soon(kEditor, "none"), "none");
    EXPECT_EQ(text(kMessage), "5 rows");
    // Typed anew in the shown form it is stored in the ISO form of the column's dates.
    key(Qt::Key_F2);
    key(Qt::Key_Backspace);
    type("5");
    key(Qt::Key_Return);
    EXPECT_EQ(soon(kEditor, "none"), "none");
    EXPECT_EQ(text("document.querySelector('#g td.ksg-curr').textContent"), "03/01/2025");
    EXPECT_EQ(text("g.rows[0][1]"), "2025-03-01");
    button("copy");
    clickCell(2, 1);
    button("paste");
    EXPECT_EQ(soon("document.querySelector('#g td.ksg-curr').textContent", "03/01/2025"), "03/01/2025");
    QTest::mouseMove(input(), QPoint(890, 590));
    EXPECT_EQ(soon(kMessage, "5 rows"), "5 rows");
    EXPECT_EQ(errors(), "");
}

// Search finds the text the cells show: dates in their format, amounts with their sign.
TEST_F(GridInput, SearchFindsTheTextCellsShow)
{
    const char* names = "[...document.querySelectorAll('#g tbody tr')].map(r => r.cells[1].textContent).join('|')";
    struct Case { const char* needle; const char* names; };
    const Case cases[] = {
        {"03/0", "Ann|Bob|Eve"},
        {"$ 1", "Bob|Dee"},
        {"12/24/2023", "Dee"},
        {"0.5", "Cid"},
        {"2024-03", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needle);
        ASSERT_TRUE(open("GridPro", "ksgriddef_typed.js"));
        prompts()->answers = QStringList{QString::fromUtf8(c.needle)};
        button("setsearch");
        EXPECT_EQ(soon(names, c.names), c.names);
        EXPECT_EQ(errors(), "");
    }
}

// The keys of the automatic filter's list are the list's own: arrows and letters
// pick values there, and never move the current cell or open the editor.
TEST_F(GridInput, TheFilterListKeepsItsKeys)
{
    ASSERT_TRUE(open("GridPro", "ksgriddef_typed.js"));
    click(at("#after"));
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(soon(kFocus, "SELECT"), "SELECT");
    key(Qt::Key_Down);
    EXPECT_EQ(soon(kNames, "Dee"), "Dee");
    EXPECT_EQ(text(kFocus), "SELECT");
    type("1");
    EXPECT_EQ(soon(kNames, "Ann|Eve"), "Ann|Eve");
    EXPECT_EQ(text(kEditor), "none");
    EXPECT_EQ(text(kField), "A1");
    EXPECT_EQ(errors(), "");
}

// An edit in a column with an automatic filter changes the list in place: a value no
// row holds any more leaves it, a new one comes in at its place, and the list acts.
TEST_F(GridInput, TheFilterListFollowsEditedCells)
{
    const char* options = "[...document.querySelectorAll('#g select option')].map(o => o.text).join('|')";
    ASSERT_TRUE(open("GridPro", "ksgriddef_typed.js"));
    EXPECT_EQ(text(options), "(all)|3|7|12");
    eval("window.listBefore = document.querySelector('#g select')");
    struct Edit { int row; const char* typed; const char* options; };
    for (const Edit& e : {Edit{0, "9", "(all)|3|7|9|12"}, Edit{1, "12", "(all)|3|7|9|12"},
                         Edit{2, "1", "(all)|1|3|9|12"}}) {
        SCOPED_TRACE(e.typed);
        clickCell(e.row, 3);
        key(Qt::Key_F2);
        EXPECT_EQ(soon(kEditing, "true"), "true");
        key(Qt::Key_A, Qt::ControlModifier);
        type(e.typed);
        key(Qt::Key_Return);
        EXPECT_EQ(soon(options, e.options), e.options);
    }
    EXPECT_EQ(text("String(document.querySelector('#g select') === window.listBefore)"), "true") << "changed in place";
    click(at("#after"));
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(soon(kFocus, "SELECT"), "SELECT");
    type("9");
    EXPECT_EQ(soon(kNames, "Ann"), "Ann");
    EXPECT_EQ(errors(), "");
}

// A value the column refuses, left by a click on another cell, on a page or outside
// the grid, is dropped, and why stays in the status bar, as it does while the editor
// stays open (Enter, Tab), until a value is taken.
TEST_F(GridInput, WhyARefusedValueWasDroppedStaysInSight)
{
    const std::string refusal = "\"abc\" is not a number";
    // Moved: the current cell after a click on the page's first cell and Down, which
    // keep the message too (none: the case leaves an editor open with another value).
    struct Case {
        const char* name;
        QString leave;
        int clicks;
        Qt::Key key;
        const char* editor;
        const char* field;
        const char* moved;
    };
    const QString page2 = at("#g .ksg-pagebar span:last-child");
    const Case cases[] = {
        {"Enter", "", 0, Qt::Key_Return, "abc", "D1", "A2"},
        {"Tab", "", 0, Qt::Key_Tab, "abc", "D1", "A2"},
        {"a click outside", at("#after"), 1, {}, "none", "D1", "A2"},
        {"a click on another cell", at(typedCell(1, 0)), 1, {}, "none", "A2", "A2"},
        {"a double-click on another cell", at(typedCell(2, 1)), 2, {}, "04/02/2024", "B3", nullptr},
        {"a click on Page 2", page2, 1, {}, "none", "D4", "A5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open("GridPro", "ksgriddef_typed.js"));
        clickCell(0, 3);
        type("abc");
        if (c.clicks)
            click(c.leave, c.clicks);
        else
            key(c.key);
        EXPECT_EQ(soon(kMessage, refusal), refusal);
        EXPECT_EQ(soon(kEditor, c.editor), c.editor);
        EXPECT_EQ(text(kField), c.field);
        EXPECT_EQ(text("g.rows[0][3]"), "12");
        // A key that moves on keeps it too; a value taken ends it.
        if (c.moved) {
            click(at("#g tbody td"));
            key(Qt::Key_Down);
            EXPECT_EQ(soon(kField, c.moved), c.moved);
            EXPECT_EQ(text(kMessage), refusal);
            key(Qt::Key_F2);
            key(Qt::Key_Return);
            EXPECT_EQ(soon(kMessage, "5 rows"), "5 rows");
        }
        EXPECT_EQ(errors(), "");
    }
}

// A cell drawn again, by an edit, a refused edit dropped, or a page turn that puts
// another row into its node, ends as the cell drawn anew: nothing a column's user
// function set for the value before stays, and the listeners it adds do not pile up.
TEST_F(GridInput, ACellDrawnAgainEndsAsACellDrawnAnew)
{
    struct Case { const char* name; const char* steps; int row; const char* colour; };
    const Case cases[] = {
        {"-5 edited to 7", "0 F2 =7 Enter", 0, "rgb(0, 0, 0)"},
        {"7 edited to -5", "1 F2 =-5 Enter", 1, "rgb(255, 0, 0)"},
        {"-5 edited to -6", "0 F2 =-6 Enter", 0, "rgb(255, 0, 0)"},
        {"a refused value dropped", "0 F2 =abc Escape", 0, "rgb(255, 0, 0)"},
        {"the node of -5 shows 3 on page 2", "0 Page2", 3, "rgb(0, 0, 0)"},
        {"and -5 again on page 1", "0 Page2 3 Page1", 0, "rgb(255, 0, 0)"},
        {"edited twice", "0 F2 =7 Enter F2 =-1 Enter F2 =2 Enter", 0, "rgb(0, 0, 0)"},
    };
    // The function marks negative values and counts the clicks on the cells it draws.
    const QString paint =
        "window.clicks = 0; window.paint = (td, value) => {"
        " if (Number(value) < 0) { td.style.color = 'rgb(255, 0, 0)'; td.classList.add('minus'); td.title = 'below zero'; }"
        " td.addEventListener('click', () => ++clicks); };"
        " gridDef.colDef[3].userFunction = 'paint'; gridDef.data[0][3] = '-5'; g.init(gridDef); g.doAction(); 0";
    const QString body = "document.querySelector('#g tbody').outerHTML";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open("GridPro", "ksgriddef_typed.js"));
        eval(paint);
        std::istringstream steps(c.steps);
        for (std::string step; steps >> step;) {
            if (std::isdigit(static_cast<unsigned char>(step[0])))
                clickCell(std::stoi(step), 3);
            else if (step == "F2")
                key(Qt::Key_F2);
            else if (step == "Enter")
                key(Qt::Key_Return);
            else if (step == "Escape")
                key(Qt::Key_Escape);
            else if (step[0] == '=') {
                key(Qt::Key_A, Qt::ControlModifier);
                type(QString::fromStdString(step.substr(1)));
            } else
                click(at("#g .ksg-pagebar span:" + QString(step == "Page1" ? "first" : "last") + "-child"));
        }
        EXPECT_EQ(soon(kEditor, "none"), "none");
        const QString cell = at(typedCell(c.row, 3));
        eval("clicks = 0");
        click(cell);
        EXPECT_EQ(soon("String(clicks)", "1"), "1");
        EXPECT_EQ(text("getComputedStyle(" + cell + ").color"), c.colour);
        const std::string drawn = text(body);
        eval("g.render()");
        EXPECT_EQ(text(body), drawn);
        EXPECT_EQ(errors(), "");
    }
}

// A page turn puts the rows of the page into the row nodes there are and the pages
// around it into the page bar's items: a click or a double-click on a reused node
// acts on the row it shows now, a click on a reused item turns to the page it shows
// now.
TEST_F(GridInput, ReusedNodesActOnWhatTheyShowNow)
{
    ASSERT_TRUE(open("GridPro", "ksgriddef_typed.js"));
    eval("window.nodes = [...document.querySelectorAll('#g tbody tr')]; 0");
    const QString sameNodes = "(() => { const now = [...document.querySelectorAll('#g tbody tr')];"
                              " return String(now.every((n, i) => n === nodes[i])); })()";
    clickCell(1, 0);
    click(at("#g .ksg-pagebar span:last-child"));
    EXPECT_EQ(soon(kNames, "Dee|Eve"), "Dee|Eve");
    EXPECT_EQ(text(sameNodes), "true");
    EXPECT_EQ(text("document.querySelector('#g tbody tr').cells[0].textContent"), "4");
    click(at("#g tbody tr:nth-child(2) td:nth-of-type(2)"));
    EXPECT_EQ(soon(kField, "B5"), "B5");
    EXPECT_EQ(text(kValueBox), "03/09/2024");
    doubleClick(at("#g tbody tr:first-child td"));
    EXPECT_EQ(soon(kEditor, "Dee"), "Dee");
    key(Qt::Key_Escape);
    click(at("#g .ksg-pagebar span:first-child"));
    EXPECT_EQ(soon(kNames, "Ann|Bob|Cid"), "Ann|Bob|Cid");
    EXPECT_EQ(text(sameNodes + " + document.querySelectorAll('#g tbody tr').length"), "true3");
    doubleClick(at("#g tbody tr:nth-child(3) td:nth-of-type(3)"));
    EXPECT_EQ(soon(kEditor, "$ 0.50"), "$ 0.50");
    key(Qt::Key_Escape);

    // Forty pages: the items of the pages around the one shown move on with it.
    eval("g.init(Object.assign({}, gridDef, {amountPerPage: 1,"
         " data: Array.from({length: 40}, (_, i) => ['n' + (i + 1), '', '', String(i)])})); g.doAction();"
         " window.items = [...document.querySelectorAll('#g .ksg-pagebar span')]; 0");
    const QString items = "[...document.querySelectorAll('#g .ksg-pagebar span')].map(s => s.textContent).join('|')";
    const QString item = "document.querySelectorAll('#g .ksg-pagebar span')[%1]";
    EXPECT_EQ(text(items), "Page 1|Page 2|Page 3|Page 4|Page 5|\u2026|Page 40");
    click(item.arg(4));
    EXPECT_EQ(soon(kNames, "n5"), "n5");
    EXPECT_EQ(text(items), "Page 1|Page 2|Page 3|Page 4|Page 5|Page 6|Page 7|Page 8|Page 9|\u2026|Page 40");
    click(item.arg(8));
    EXPECT_EQ(soon(kNames, "n9"), "n9");
    EXPECT_EQ(text(items), "Page 1|\u2026|Page 5|Page 6|Page 7|Page 8|Page 9|Page 10|Page 11|Page 12|Page 13|\u2026|Page 40");
    EXPECT_EQ(text("String(items.every((s, i) => s === document.querySelectorAll('#g .ksg-pagebar span')[i]))"), "true");
    click(item.arg(8));
    EXPECT_EQ(soon(kNames, "n11"), "n11");
    const std::string around11 = "Page 1|\u2026|Page 7|Page 8|Page 9|Page 10|Page 11|Page 12|Page 13|Page 14|Page 15|\u2026|Page 40";
    EXPECT_EQ(text(items), around11);
    click(item.arg(1)); // a gap
    EXPECT_EQ(text(items), around11);
    EXPECT_EQ(text(kNames), "n11");
    EXPECT_EQ(errors(), "");
}

// Tab and Shift+Tab go from cell to cell, on to the next or previous row, and let the
// focus leave the grid only after its last cell and before its first.
TEST_F(GridInput, TabLeavesTheGridOnlyAtItsEnds)
{
    struct Case { const char* page; int row, col; bool edit; Qt::KeyboardModifiers mods; const char* field; const char* focus; };
    const Case cases[] = {
        {"first", 0, 3, false, {}, "A2", "g"},
        {"first", 1, 0, false, Qt::ShiftModifier, "D1", "g"},
        {"first", 0, 0, false, Qt::ShiftModifier, "A1", "before"},
        {"last", 4, 3, false, {}, "D5", "after"},
        {"last", 4, 3, true, {}, "D5", "after"},
        {"last", 3, 0, true, Qt::ShiftModifier, "D3", "g"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col) + (c.edit ? " editing" : ""));
        ASSERT_TRUE(open("GridPro", "ksgriddef_typed.js"));
        click(at(QStringLiteral("#g .ksg-pagebar span:%1-child").arg(c.page)));
        clickCell(c.row, c.col);
        if (c.edit) {
            key(Qt::Key_F2);
            EXPECT_EQ(soon(kEditing, "true"), "true");
        }
        key(Qt::Key_Tab, c.mods);
        EXPECT_EQ(soon(kFocus, c.focus), c.focus);
        EXPECT_EQ(text(kField), c.field);
        EXPECT_EQ(text(kEditor), "none");
        EXPECT_EQ(errors(), "");
    }
}

// Each export downloads every row (not only the page) of the shown columns, named
// after the grid: CSV quotes what needs it and keeps formulas text, XML and HTML escape.
TEST_F(GridInput, ExportBarDownloadsTheRowsAsTheyStand)
{
    ASSERT_TRUE(open("GridPro", "ksgriddef_export.js"));
    EXPECT_EQ(text(kNames), "=HYPERLINK(\"x\")");
    click(at("#g [data-export=CSV]"));
    EXPECT_EQ(downloaded("g.csv").toStdString(),
              "\xEF\xBB\xBF" "Name,\"Note, \"\"quoted\"\"\"\r\n"
              "\"'=HYPERLINK(\"\"x\"\")\",-5\r\n"
              "\"say \"\"hi\"\", ok\",\"'@SUM(A1)\"\r\n"
              "\"two\r\nlines\",<b>&</b>\r\n");
    click(at("#g [data-export=XML]"));
    EXPECT_EQ(downloaded("g.xml").toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<grid name=\"g\">\n  <columns>\n"
              "    <column id=\"A\">Name</column>\n    <column id=\"B\">Note, &quot;quoted&quot;</column>\n"
              "  </columns>\n"
              "  <row>\n    <cell column=\"A\">=HYPERLINK(&quot;x&quot;)</cell>\n    <cell column=\"B\">-5</cell>\n  </row>\n"
              "  <row>\n    <cell column=\"A\">say &quot;hi&quot;, ok</cell>\n    <cell column=\"B\">@SUM(A1)</cell>\n  </row>\n"
              "  <row>\n    <cell column=\"A\">two\r\nlines</cell>\n    <cell column=\"B\">&lt;b&gt;&amp;&lt;/b&gt;</cell>\n  </row>\n"
              "</grid>\n");
    click(at("#g [data-export=HTML]"));
    const std::string html = downloaded("g.html").toStdString();
    EXPECT_NE(html.find("<tr><th>Name</th><th>Note, &quot;quoted&quot;</th></tr>"), std::string::npos) << html;
    EXPECT_NE(html.find("<tr><td>two\r\nlines</td><td>&lt;b&gt;&amp;&lt;/b&gt;</td></tr>"), std::string::npos) << html;
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_EQ(errors(), "");
}

} // namespace
