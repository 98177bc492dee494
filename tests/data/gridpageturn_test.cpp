// A grid's page turned by a person's click (through the browser's debugging protocol)
// and what it costs the browser to lay the new page out. A turn changes the text of
// every cell on the page; the browser lays out a cell whose content is lower than its
// row once for its content and once more at the row's height, so the cells of one
// line of text are as high as the row the definition gives, and the browser lays each
// out once a turn. That holds of every row the turn shows, whatever its height; a
// look the page gives the cells, and cells that hold more than text, keep the heights
// they had. A click on the grid's page bar, or on the table's page controls, selects
// no text: the browser sets no caret in the item pressed, which it would otherwise
// work out and report at every press. A turn puts every text it changes (cells, row
// heads, page items, the status bar, the table's page text) into the text node there
// is: a node made anew is styled, given a layout object and laid out from nothing. The
// browser's work is counted in what decides it (the rows' heights with and without the
// row height, the selection, the nodes a turn adds or takes out), not on the clock.
#include "ksdevtools.h"
#include "pageview.h"

namespace {

using namespace previewpage;

// The page: build(def) draws a grid "g" of Def (data and colDef made here when the
// definition has none) in place of the one before, and answers once it is drawn.
// The class "big" names a font the install script provides: the browser's default
// font is whatever the machine has, and its line height with it.
const char* kPage = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<style>.pad { padding: 3px 4px } .big { font-size: 20px; font-family: "DejaVu Sans" }</style>
<script src="kestrovasdk.js"></script><script src="kestrovagridpro.js"></script>
<script src="kestrovatype.js"></script></head>
<body style="margin:0"><div id="g"></div><script>
var DATE_FORMAT = "dd.mm.yyyy";
function bold(td, value) { td.innerHTML = "<b>" + value + "</b>"; }
function build(def) {
  const words = ["alpha", "bravo", "charlie", "delta", "echo"];
  def.data = Array.from({ length: 95 }, (_, i) => [String(i + 1), words[i % 5] + " " + i, "0" + (i % 9) + ".03.2024"]);
  def.colDef = def.colDef || ["Number", "String", "Date"].map((type, i) => ({ title: "C" + i, type: type, width: 90 }));
  def.amountPerPage = def.amountPerPage || 30;
  def.tableStyle = Object.assign({ x: 0, y: 0, width: 500, height: 1400 }, def.tableStyle);
  def.pageTurnBar = { text: "Page", width: 65, height: 14 };
  window.g = new CKestrovaGrid("g", 0, 0);
  g.init(def);
  g.doAction();
  return new Promise(done => requestAnimationFrame(() => setTimeout(done)));
}
// The text of the first row's second cell, the heights of the body's rows ("h" when
// all are h) as drawn and with their row height taken off (as high as their cells'
// content), and the line heights of the body's cells.
function heights() {
  const rows = [...document.querySelectorAll("#g tbody tr")];
  const of = () => [...new Set(rows.map(r => Math.round(r.getBoundingClientRect().height)))].join(",");
  const drawn = of();
  const set = rows.map(r => r.style.height);
  rows.forEach(r => (r.style.height = "auto"));
  const own = of();
  rows.forEach((r, i) => (r.style.height = set[i]));
  const lines = [...new Set([...document.querySelectorAll("#g tbody td, #g tbody th")]
    .map(c => getComputedStyle(c).lineHeight))].join(",");
  return rows[0].cells[1].textContent + " " + drawn + "/" + own + " " + lines;
}
</script></body></html>
)html";

// From now on, nodesMade counts the nodes added to the page or taken out of it.
const char* kCountNodes = R"js(
window.nodesMade = 0;
window.nodeCounter = window.nodeCounter || new MutationObserver(
  list => list.forEach(m => (nodesMade += m.addedNodes.length + m.removedNodes.length)));
nodeCounter.observe(document.body, { childList: true, subtree: true });
)js";

class GridPageTurn : public PageViewTest
{
protected:
    GridPageTurn() : PageViewTest({900, 700}) {}

    static void SetUpTestSuite() { ksdevtools::EnableRemoteDebugging(); }

    bool open()
    {
        const QString file = pageBeside(
            layOutPreview(tmp, "GridPro", "ksgriddef_typed.js", "ksgriddef.js", "Images/Grid"), "turn.html", kPage);
        return show(file) && session.Attach(page.get());
    }

    ksdevtools::Session session;
};

TEST_F(GridPageTurn, ACellOfOneLineIsAsHighAsItsRowOnEveryPageTurned)
{
    ASSERT_TRUE(open());
    struct Case {
        const char* name;
        const char* def;      // the definition's keys beside the data
        const char* expected; // heights() after the turn to the second page
    };
    const Case cases[] = {
        {"the grid's own look", "{}", "31 22/22 21px"},
        {"taller rows", "{ rowStyle: { height: 40 } }", "31 40/40 39px"},
        {"without row heads", "{ useRCID: false }", "alpha 30 22/22 21px"},
        // The page's look and rows lower than the text keep the heights they had.
        {"cells of the page's class", "{ tableStyle: { tdClass: 'pad' } }", "31 22/21 normal"},
        {"the page's font", "{ tableStyle: { tableClass: 'big' } }", "31 25/25 normal"},
        {"rows lower than the text", "{ rowStyle: { height: 12 } }", "31 15/15 normal"},
        // A column of a user function holds what the function made of the cell.
        {"a user function's column",
         "{ colDef: [{ title: 'N', type: 'Number', width: 90 }, { title: 'B', width: 90, userFunction: 'bold' }] }",
         "31 22/22 21px,normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Eval(QStringLiteral("build(%1)").arg(c.def));
        const QPointF next = session.CenterOf("g.drawn.pageItems.find(item => item.page === 1).el");
        ASSERT_FALSE(next.isNull());
        session.Click(next);
        session.NextFrame();
        EXPECT_EQ(session.Eval("heights()").toString().toStdString(), c.expected);
        EXPECT_EQ(session.Eval("getSelection().type").toString().toStdString(), "None");
    }
    EXPECT_EQ(errors(), "");
}

TEST_F(GridPageTurn, APageTurnChangesTextsInPlaceAndMakesNoNode)
{
    ASSERT_TRUE(open());
    struct Case {
        const char* name;
        const char* def;      // the definition's keys beside the data
        int from;             // the page shown before the click on the next one
        const char* expected; // what the new page shows, see below
    };
    // The page bar of 19 pages keeps its items and the gaps between them as it moves on.
    const Case cases[] = {
        {"row heads, page bar and status bar", "{ amountPerPage: 5, statusBar: { height: 29 } }", 8,
         "46 | 46 | A46 | Page 1,\u2026,Page 6,Page 7,Page 8,Page 9,Page 10,Page 11,Page 12,Page 13,Page 14,\u2026,Page 19"},
        {"without row heads", "{ amountPerPage: 5, useRCID: false, statusBar: { height: 29 } }", 11,
         "61 | alpha 60 | A61 | Page 1,\u2026,Page 9,Page 10,Page 11,Page 12,Page 13,Page 14,Page 15,Page 16,Page 17,\u2026,Page 19"},
        {"pages of 30 rows", "{}", 1, "61 | 61 |  | Page 1,Page 2,Page 3,Page 4"},
    };
    // The first row's first and second cells (the row head first, where there is one),
    // the status bar's cell and the page bar's items.
    const char* shown = "(() => { const cells = document.querySelector('#g tbody tr').cells;"
                        " const field = document.querySelector('#g .ksg-field');"
                        " return [cells[0].textContent, cells[1].textContent, field ? field.textContent : '',"
                        " g.drawn.pageItems.map(item => item.el.textContent).join()].join(' | '); })()";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Eval(QStringLiteral("build(%1)").arg(c.def));
        session.Eval(QStringLiteral("g.goToPage(%1)").arg(c.from));
        session.NextFrame();
        const QPointF next = session.CenterOf(
            QStringLiteral("g.drawn.pageItems.find(item => item.page === %1).el").arg(c.from + 1));
        ASSERT_FALSE(next.isNull());
        session.Eval(kCountNodes);
        session.Click(next);
        session.NextFrame();
        EXPECT_EQ(session.Eval(shown).toString().toStdString(), QString(c.expected).toStdString());
        EXPECT_EQ(session.Eval("nodesMade").toInt(-1), 0);
    }
    EXPECT_EQ(errors(), "");
}

// The table's page controls, pressed as a person does.
const char* kTablePage = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<script src="kestrovasdk.js"></script><script src="kestrovatablepro.js"></script>
<script src="kestrovatype.js"></script></head>
<body style="margin:0"><div id="t"></div><script>
const t = new CKestrovaTable("t");
t.loadData({ amountPerPage: 10, colDef: [{ title: "N", type: "Number" }],
             data: Array.from({ length: 45 }, (_, i) => [String(i + 1)]) });
t.doAction();
</script></body></html>
)html";

TEST_F(GridPageTurn, APressOnTheTablesPageControlsSelectsNoText)
{
    const QString file = pageBeside(
        layOutPreview(tmp, "TablePro", "kstabledef_typed.js", "kstabledef.js", "Images/Grid"), "turn.html", kTablePage);
    ASSERT_TRUE(show(file) && session.Attach(page.get()));
    for (const char* part : {"nextPage", "lastPage", "prevPage", "firstPage"}) {
        SCOPED_TRACE(part);
        const QPointF at = session.CenterOf(QStringLiteral("document.querySelector('#t [data-part=%1]')").arg(part));
        ASSERT_FALSE(at.isNull());
        session.Click(at);
        EXPECT_EQ(session.Eval("getSelection().type").toString().toStdString(), "None");
    }
    EXPECT_EQ(session.Eval("document.querySelector('#t tbody td:last-child').textContent").toString().toStdString(), "1");
    EXPECT_EQ(errors(), "");
}

// The table's rows and its page text take the next page's texts in place.
TEST_F(GridPageTurn, ATurnOfTheTablesPageMakesNoNode)
{
    const QString file = pageBeside(
        layOutPreview(tmp, "TablePro", "kstabledef_typed.js", "kstabledef.js", "Images/Grid"), "turn.html", kTablePage);
    ASSERT_TRUE(show(file) && session.Attach(page.get()));
    const QPointF next = session.CenterOf("document.querySelector('#t [data-part=nextPage]')");
    ASSERT_FALSE(next.isNull());
    for (const char* expected : {"11 Page 2 of 5", "21 Page 3 of 5"}) {
        SCOPED_TRACE(expected);
        session.Eval(kCountNodes);
        session.Click(next);
        session.NextFrame();
        EXPECT_EQ(session.Eval("document.querySelector('#t tbody td').textContent + ' ' +"
                               " document.querySelector('#t [data-part=pageText]').textContent")
                      .toString().toStdString(),
                  expected);
        EXPECT_EQ(session.Eval("nodesMade").toInt(-1), 0);
    }
    EXPECT_EQ(errors(), "");
}

} // namespace
