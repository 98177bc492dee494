// The table preview page of the installation, laid out as the designer writes its
// preview folder, loaded in the embedded browser: a new table of each edition, a
// definition with data drawn as written, turned a page, sorted, searched, filtered,
// marked and edited, and a grid and a table sharing one folder.
#include "previewpage.h"

#include <tuple>

namespace {

using namespace previewpage;

class TablePreview : public PreviewPageTest
{
protected:
    bool open(const char* code, const char* definition)
    {
        page->errors.clear();
        const QString index = layOutPreview(tmp, code, definition, "kstabledef.js", "Images/Grid");
        return !index.isEmpty() && load(index);
    }
    void click(const QString& selector) { eval("document.querySelector('" + selector + "').click()"); }
    int count(const QString& selector)
    {
        return eval("document.querySelectorAll('" + selector + "').length").toInt();
    }
};

// The titles of the shown columns, "|" between them (the edit column's is empty).
const char* kTitles = "[...document.querySelectorAll('#KestrovaTable thead tr:first-child th')]"
                      ".map(t => t.firstElementChild ? t.firstElementChild.textContent : '').join('|')";
// The body rows of the page shown, cells joined by "|", rows by "/".
const char* kBody = "[...document.querySelectorAll('#KestrovaTable tbody tr')]"
                    ".map(r => [...r.cells].map(c => c.textContent).join('|')).join('/')";
const char* kPageText = "document.querySelector('[data-part=pageText]').textContent";

TEST_F(TablePreview, NewTableOfEachEditionShowsItsColumnAndPanels)
{
    struct Case {
        const char* code;
        const char* definition;
        int proPanels; // search and reset panels, sort marks
    };
    for (const Case& c : {Case{"Table", "kstabledef_table.js", 0}, Case{"TablePro", "kstabledef_tablepro.js", 1}}) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(open(c.code, c.definition));
        EXPECT_EQ(errors(), "");
        EXPECT_EQ(text(kTitles), "Column");
        EXPECT_EQ(text(kBody), "");
        EXPECT_EQ(text(kPageText), "Page 1 of 1");
        EXPECT_EQ(count("[data-part=amount]"), 1);
        EXPECT_EQ(text("document.querySelector('[data-part=amountSelect]').value"), "30");
        EXPECT_EQ(count("[data-part=search]"), c.proPanels);
        EXPECT_EQ(count("[data-part=reset]"), c.proPanels);
        EXPECT_EQ(count("#KestrovaTable .kst-sort"), c.proPanels);
        EXPECT_EQ(count("[data-part=editRow]"), 0);
    }
}

TEST_F(TablePreview, DataIsDrawnAsWrittenAndPagedSortedSearchedAndFiltered)
{
    ASSERT_TRUE(open("TablePro", "kstabledef_data.js"));
    EXPECT_EQ(errors(), "");
    // The hidden column is left out; the edit column comes first; types are formatted.
    EXPECT_EQ(text(kTitles), "|No|Name|Price|City");
    const std::string firstPage = "|3|Cid|5.00 $|Boston/|1|Ann|3.50 $|Athens/|2|Bob|4.00 $|Boston";
    EXPECT_EQ(text(kBody), firstPage);
    EXPECT_EQ(text(kPageText), "Page 1 of 3");
    EXPECT_EQ(text("document.querySelector('#KestrovaTable col:nth-child(3)').style.width"), "20%");
    EXPECT_EQ(text("document.querySelector('#KestrovaTable thead th:nth-child(3)').title"), "Who");
    EXPECT_TRUE(eval("document.querySelector('#KestrovaTable tbody tr').classList.contains('dark')").toBool());

    // Values holding the separators are shown as typed.
    click("[data-part=nextPage]");
    EXPECT_EQ(text(kBody), "|4|A|B|6.00 $|C,D/|5|Eve|7.00 $|Kyiv/|6|Fay|8.00 $|Athens");
    EXPECT_EQ(text(kPageText), "Page 2 of 3");
    click("[data-part=lastPage]");
    EXPECT_EQ(text(kBody), "|7|Gus|9.00 $|Kyiv");

    // Sorting by a title, once ascending, again descending; Price is not sortable; the
    // reset control (its text from the definition) gives the written order back.
    click("#KestrovaTable thead tr:first-child th:nth-child(2)");
    EXPECT_EQ(text(kPageText), "Page 1 of 3");
    EXPECT_EQ(text(kBody), "|1|Ann|3.50 $|Athens/|2|Bob|4.00 $|Boston/|3|Cid|5.00 $|Boston");
    click("#KestrovaTable thead tr:first-child th:nth-child(2)");
    EXPECT_EQ(text(kBody), "|7|Gus|9.00 $|Kyiv/|6|Fay|8.00 $|Athens/|5|Eve|7.00 $|Kyiv");
    EXPECT_EQ(text("document.querySelector('#KestrovaTable thead th:nth-child(2) .kst-sort').dataset.sort"), "desc");
    EXPECT_EQ(count("#KestrovaTable thead th:nth-child(4) .kst-sort"), 0);
    EXPECT_EQ(text("document.querySelector('[data-part=resetSortControl]').textContent"), "Unsort");
    click("[data-part=resetSortControl]");
    EXPECT_EQ(text(kBody), firstPage);

    // Search in every shown column, and its reset.
    eval("document.querySelector('[data-part=searchText]').value = 'bo'");
    click("[data-part=searchControl]");
    EXPECT_EQ(text(kBody), "|3|Cid|5.00 $|Boston/|2|Bob|4.00 $|Boston");
    EXPECT_EQ(text(kPageText), "Page 1 of 1");
    click("[data-part=resetSearchControl]");
    EXPECT_EQ(text(kBody), firstPage);

    // The automatic filter of City.
    EXPECT_EQ(text("[...document.querySelector('[data-part=filter]').options].map(o => o.text).join('|')"),
              "(all)|Athens|Boston|C,D|Kyiv");
    eval("{ const f = document.querySelector('[data-part=filter]'); f.value = 'Kyiv';"
         " f.dispatchEvent(new Event('change')); }");
    EXPECT_EQ(text(kBody), "|5|Eve|7.00 $|Kyiv/|7|Gus|9.00 $|Kyiv");
    eval("{ const f = document.querySelector('[data-part=filter]'); f.value = '';"
         " f.dispatchEvent(new Event('change')); }");
    EXPECT_EQ(errors(), "");
}

TEST_F(TablePreview, MarkedRowsGoToTheRowHandlerAndTheEditRowChangesARow)
{
    ASSERT_TRUE(open("TablePro", "kstabledef_data.js"));
    click("#KestrovaTable tbody tr[data-row=\"2\"]");
    click("#KestrovaTable tbody tr[data-row=\"1\"]");
    EXPECT_EQ(count("#KestrovaTable tbody tr.kst-mark"), 2);
    eval("KestrovaTable.callRawHandler()");
    EXPECT_EQ(text("window.shownKeys"), "1,2");

    // The edit row shows the last row clicked (Ann); a changed value goes into the
    // row, which shows the edit indicator.
    EXPECT_EQ(text("document.querySelector('[data-part=editRow] th').textContent"), "edit");
    EXPECT_EQ(text("[...document.querySelectorAll('[data-part=editRow] [data-part=input]')].map(i => i.value)"
                   ".join('|')"),
              "1|Ann|Athens");
    eval("const i = document.querySelectorAll('[data-part=editRow] [data-part=input]')[1]; i.value = 'A|n,n';"
         "i.dispatchEvent(new Event('change'))");
    EXPECT_EQ(text(kBody), "|3|Cid|5.00 $|Boston/*|1|A|n,n|3.50 $|Athens/|2|Bob|4.00 $|Boston");
    eval("const s = document.querySelector('[data-part=editRow] select'); s.value = 'Kyiv';"
         "s.dispatchEvent(new Event('change'))");
    EXPECT_EQ(text("document.querySelectorAll('#KestrovaTable tbody tr')[1].cells[4].textContent"), "Kyiv");
    EXPECT_EQ(errors(), "");
}

TEST_F(TablePreview, TheStandardEditionNeitherSortsNorSearches)
{
    ASSERT_TRUE(open("Table", "kstabledef_data.js"));
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(count("#KestrovaTable .kst-sort"), 0);
    EXPECT_EQ(count("[data-part=search]"), 0);
    EXPECT_EQ(count("[data-part=reset]"), 0);
    click("#KestrovaTable thead tr:first-child th:nth-child(2)");
    EXPECT_EQ(text(kBody), "|3|Cid|5.00 $|Boston/|1|Ann|3.50 $|Athens/|2|Bob|4.00 $|Boston");
    // Paging and the amount of rows per page are both editions'.
    eval("const a = document.querySelector('[data-part=amountSelect]'); a.value = '5';"
         "a.dispatchEvent(new Event('change'))");
    EXPECT_EQ(text(kPageText), "Page 1 of 2");
    EXPECT_EQ(errors(), "");
}

// A URL cell links only http, https, mailto and relative addresses, an Email cell only
// mailto; any other value (javascript: however it is spelled) is shown as text.
TEST_F(TablePreview, LinkCellsLinkOnlyTheirSchemes)
{
    ASSERT_TRUE(open("TablePro", "kstabledef_data.js"));
    struct Case {
        const char* type;
        const char* value;
        const char* shown; // the link's address, or "text"
    };
    const Case cases[] = {
        {"URL", "http://example.com/a", "http://example.com/a"},
        {"URL", "HTTPS://example.com/", "HTTPS://example.com/"},
        {"URL", "mailto:ann@example.com", "mailto:ann@example.com"},
        {"URL", "docs/page.html?x=1#y", "docs/page.html?x=1#y"},
        {"URL", "/root.html", "/root.html"},
        {"URL", "javascript:window.ran=1", "text"},
        {"URL", " JaVaScRiPt:window.ran=1", "text"},
        {"URL", "java\tscript:window.ran=1", "text"},
        {"URL", "data:text/html,<script>window.ran=1</script>", "text"},
        {"URL", "vbscript:x", "text"},
        {"URL", "file:///etc/passwd", "text"},
        {"Email", "ann@example.com", "mailto:ann@example.com"},
        {"Email", "mailto:ann@example.com", "mailto:ann@example.com"},
        {"Email", "javascript:window.ran=1", "text"},
        {"Email", "http://example.com/", "text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        const QString cell = QStringLiteral("(() => { const td = document.createElement('td');"
                                            " document.body.appendChild(td);"
                                            " KsType.render(td, '%1', {type: '%2'}); window.cell = td; return td; })()")
                                 .arg(QString::fromUtf8(c.value), QString::fromUtf8(c.type));
        eval(cell);
        EXPECT_EQ(text("window.cell.textContent"), text(QStringLiteral("'%1'").arg(QString::fromUtf8(c.value))));
        EXPECT_EQ(text("window.cell.querySelector('a') ? window.cell.querySelector('a').getAttribute('href') : 'text'"),
                  c.shown);
    }

    EXPECT_EQ(errors(), "");
}

// An automatic filter follows the edited cells of its column in place and ends as the
// list made again from the rows would be: its values, their order (equal values in
// the order of the rows that first hold them) and the value it shows, which stays in
// the list when no row holds it any more.
TEST_F(TablePreview, AFilterListFollowsEditedCellsAsIfMadeAgain)
{
    ASSERT_TRUE(open("TablePro", "kstabledef_data.js"));
    struct Case {
        const char* name;
        const char* col;    // the column, as a script
        const char* values; // the column's cells
        const char* shown;  // the value the list shows, as a script
        const char* edits;  // [row, value] in turn
    };
    const Case cases[] = {
        {"texts", "{index: 0, type: 'String'}", "['b', 'd', 'b', 'f', '']", "undefined",
         "[[0, 'c'], [2, 'a'], [4, 'g'], [3, ''], [1, 'b'], [1, 'B'], [0, 'b'], [4, '\u00e9']]"},
        {"numbers, equal ones in several forms", "{index: 0, type: 'Number'}", "['3', '1.0', '2', '1', 'x']",
         "undefined", "[[2, '5'], [3, '01'], [1, '4'], [0, '1'], [4, '1.00'], [0, '7'], [1, '1']]"},
        {"the value shown goes and comes", "{index: 0, type: 'String'}", "['a', 'b', 'c']", "'b'",
         "[[0, 'd'], [1, 'e'], [2, 'b'], [0, 'c'], [2, 'a'], [1, 'b']]"},
        {"the value shown goes beside an equal one, and comes", "{index: 0, type: 'Number'}",
         "['2', '1', '3', '1.0']", "'1'", "[[1, '4'], [3, '1'], [0, '1.00'], [3, '5'], [2, '1']]"},
        {"the value shown was held by no row", "{index: 0, type: 'String'}", "['a', 'c']", "'b'",
         "[[0, 'b'], [0, 'd'], [1, 'b'], [1, 'a']]"},
        {"the page's comparison, by length", "{index: 0, compareFunction: 'byLength'}", "['aa', 'b', 'ccc', 'dd']",
         "undefined", "[[1, 'eee'], [0, 'f'], [3, 'gg'], [2, 'h'], [0, 'ii']]"},
    };
    eval("window.byLength = (a, b) => a.length - b.length;");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString check = QStringLiteral(
            "(() => { const col = %1, rows = %2.map(v => [v]), wrong = [];"
            " const make = () => new KsSdk.FilterList(rows, col, %3, () => {});"
            " const seen = list => JSON.stringify([[...list.box.options].map(o => o.text + '=' + o.value),"
            "                                      list.box.selectedIndex]);"
            " let list = make();"
            " for (const [r, value] of %4) {"
            "   const before = rows[r][0]; rows[r][0] = value;"
            "   if (!list.change(before, value)) list = make();"
            "   if (seen(list) !== seen(make())) wrong.push(r + ' ' + value + ': ' + seen(list));"
            "   if ((list.box.selectedIndex > 0 ? list.box.value : undefined) !== %3) wrong.push(r + ' ' + value + ': not shown');"
            " }"
            " return wrong.join('\\n'); })()")
                                  .arg(c.col, c.values, c.shown, QString::fromUtf8(c.edits));
        EXPECT_EQ(text(check), "");
    }

    // The table's own filter takes an edited city into its list in place.
    eval("window.box = document.querySelector('[data-part=filter]'); KestrovaTable.editCell(1, 3, 'Berlin');");
    EXPECT_EQ(text("String(document.querySelector('[data-part=filter]') === box)"), "true");
    EXPECT_EQ(text("[...box.options].map(o => o.text).join('|')"), "(all)|Athens|Berlin|Boston|C,D|Kyiv");
    EXPECT_EQ(errors(), "");
}

// A cell drawn again over what it showed ends as a cell drawn anew would: the same
// nodes, whatever the value, the type or anything a page's own function put there
// before.
TEST_F(TablePreview, ACellDrawnAgainEndsAsACellDrawnAnew)
{
    ASSERT_TRUE(open("TablePro", "kstabledef_data.js"));
    // [value, type] in the order one cell shows them; a function stands for a page's
    // own change to the cell.
    const char* steps = R"([
        ['Ann', 'String'], ['Ann', 'String'], ['Bob', 'String'], ['', 'String'], ['', 'Number'],
        ['7', 'Number'], ['07.0', 'Number'], ['x', 'Number'], ['3.5', 'Currency'], ['2024-03-01', 'Date'],
        ['<b>bold</b> one', 'HTML'], ['bold one', 'String'], ['img/a.png', 'Image'], ['img/a.png', 'String'],
        ['http://example.com/', 'URL'], ['http://example.com/', 'String'], ['ann@example.com', 'Email'], ['', 'Email'],
        ['Cid', 'User Defined'], td => td.append(' and more'), ['Cid', 'String'],
        td => td.appendChild(document.createElement('span')), ['Dan', 'String'],
        td => td.firstChild.remove(), ['', 'String'], ['Eve', 'String'], td => { td.firstChild.data = 'x'; },
        ['Eve', 'String'], td => td.replaceChildren(document.createComment('c')), ['Fay', 'String']
    ])";
    const QString check = QStringLiteral(
        "(() => { const td = document.createElement('td'), wrong = [];"
        " for (const step of %1) {"
        "   if (typeof step === 'function') { step(td); continue; }"
        "   const fresh = document.createElement('td');"
        "   KsType.render(td, step[0], {type: step[1]}); KsType.render(fresh, step[0], {type: step[1]});"
        "   if (!td.isEqualNode(fresh) || td.childNodes.length !== fresh.childNodes.length)"
        "     wrong.push(step.join(' ') + ': ' + td.innerHTML);"
        " }"
        " return wrong.join('\\n'); })()").arg(QString::fromUtf8(steps));
    EXPECT_EQ(text(check), "");
    EXPECT_EQ(errors(), "");
}

// A grid and a table exported into one folder share its kestrovasdk.js and
// kestrovatype.js (the installation holds the same bytes for both), and both pages
// work from it.
TEST_F(TablePreview, AGridAndATableShareOneFolder)
{
    const QString dir = tmp.filePath("site");
    ASSERT_TRUE(QDir().mkpath(dir + "/img"));
    for (const auto& [code, page, definition, script] :
         {std::tuple{"Grid", "grid.html", "ksgriddef_data.js", "ksgriddef.js"},
          std::tuple{"Table", "table.html", "kstabledef_data.js", "kstabledef.js"}}) {
        const QDir system(QStringLiteral(KS_BIN_DIR "/System/") + code);
        for (const QString& name : system.entryList(QDir::Files)) {
            const QString target = dir + "/" + (name == "index.html" ? QString::fromLatin1(page) : name);
            if (QFile::exists(target)) {
                QFile a(target), b(system.filePath(name));
                ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
                EXPECT_EQ(a.readAll(), b.readAll()) << name.toStdString() << " differs between the components";
            }
            ASSERT_TRUE(copyFile(system.filePath(name), target));
        }
        ASSERT_TRUE(copyFile(kSource + "/tests/data/fixtures/" + definition, dir + "/" + script));
    }
    QFile css(dir + "/styles.css");
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    css.close();
    EXPECT_EQ(QDir(dir).entryList({"kestrovasdk.js"}, QDir::Files).size(), 1);

    ASSERT_TRUE(load(dir + "/grid.html"));
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(count("#g tbody tr"), 3);
    ASSERT_TRUE(load(dir + "/table.html"));
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(text(kBody), "|3|Cid|5.00 $|Boston/|1|Ann|3.50 $|Athens/|2|Bob|4.00 $|Boston");
}

} // namespace
