// Levels built when first shown: a tree builds the rows of a closed level when it
// first opens, a menu a submenu when it is first shown, a side bar a group's list
// when it first opens. Driven in a view of the embedded browser by real input (the
// mouse and keys through the view's input widget), they act and look as levels built
// up front; texts without markup are set as text, those with markup stay HTML.
#include "pageview.h"

#include <QFileInfo>
#include <QTest>
#include <QWebEngineSettings>

#include <functional>
#include <vector>

namespace {

using namespace previewpage;

// A lined tree of two levels under "Alpha", with a hovered colour and a last node
// that acts; the icons of the first, middle and last nodes differ.
const char* kTree = R"js(var clicks = [];
var TreeDef = {
  style: { size: [120, 20], color: "black", lined: true, imgline: "img/line.gif",
           imgitem: "img/t-item.gif", imgitem_l: "img/l-item.gif", imgdir: "img/t-folder.gif",
           imgdir_f: "img/folder.gif", imgdir_l: "img/l-folder.gif", imgdiropen: "img/t-folder-open.gif",
           imgdiropen_f: "img/folder-open.gif", imgdiropen_l: "img/l-folder-open.gif" },
  styleover: { color: "red" },
  items: [
    { text: "Alpha", onopen: "clicks.push('open')", menu: { items: [
      { text: "Alpha one" },
      { text: "Alpha two", menu: { style: { color: "green" }, items: [ { text: "Deep" } ] } } ] } },
    { text: "Beta", action: { js: "clicks.push('Beta')" } } ] };
)js";

// A menu whose "File" holds a submenu with a submenu of its own.
const char* kMenu = R"js(var MenuDef = { style: { size: [120, 24] }, imgblank: "img/1x1.gif", itemover: { color: "red" },
  items: [
    { text: "File", menu: { items: [
      { text: "Open", action: { js: "document.title = 'Open'" } },
      { text: "Recent", menu: { items: [ { text: "One", action: { js: "document.title = 'One'" } } ] } } ] } },
    { text: "Help" } ] };
)js";

// A side bar whose second group's list is opened first.
const char* kBar = R"js(var BarDef = { imgblank: "img/1x1.gif", items: [
  { text: "First", menu: { items: [ { text: "F1" } ] } },
  { text: "Second", menu: { items: [ { text: "S1", action: { js: "document.title = 'S1'" } }, { text: "S2" } ] } } ] };
)js";

class LateLevels : public PageViewTest
{
protected:
    // Shows the page of item kind Code with Script as its definition file MainScript
    // in a view of 800 x 600; with Html, that page (page.html, beside the preview's own
    // files) instead of the preview.
    bool open(const char* code, const char* mainScript, const char* images, const char* script,
              const QByteArray& html = {})
    {
        page->errors.clear();
        const QString index = layOutPreview(tmp, QString::fromLatin1(code), QStringLiteral("kestrovati_tree.js"),
                                            QString::fromLatin1(mainScript), QString::fromLatin1(images));
        const QString dir = QFileInfo(index).absolutePath();
        if (index.isEmpty() || !copyFile(QStringLiteral(KS_BIN_DIR "/System/1x1.gif"), dir + "/img/1x1.gif"))
            return false;
        QFile file(dir + "/" + QString::fromLatin1(mainScript));
        const QByteArray text(script);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            return false;
        file.close(); // written out before the page reads it
        if (html.isEmpty())
            return load(index) && input() != nullptr;
        QFile own(dir + "/page.html");
        if (!own.open(QIODevice::WriteOnly | QIODevice::Truncate) || own.write(html) != html.size())
            return false;
        own.close();
        return load(own.fileName()) && input() != nullptr;
    }

    // The mouse comes onto Part and rests there.
    QPoint hover(const QString& part)
    {
        const QPoint point = view->hover(part);
        EXPECT_FALSE(point.isNull()) << part.toStdString();
        return point;
    }

    void click(const QString& part) { EXPECT_TRUE(view->hoverAndClick(part)) << part.toStdString(); }

    // The value of Probe once it holds still for two frames.
    std::string still(const QString& probe)
    {
        std::string was = text(probe);
        for (int i = 0; i < 100; ++i) {
            view->drawn();
            const std::string now = text(probe);
            if (now == was)
                break;
            was = now;
        }
        return was;
    }
};

// The tree's rows: the text part of the row of Text, the rows shown top to bottom
// (text, left, top, icon and colour) and the rows of the document in their order.
QString treeText(const char* text)
{
    return QStringLiteral("[...document.querySelectorAll('.kst-text')].find(e => e.textContent === '%1')")
        .arg(QString::fromLatin1(text));
}
const QString kTreeIcon = "(" + treeText("Alpha two") + ").previousElementSibling";
const char* kTreeShown = "[...document.querySelectorAll('.kst-item')].filter(r => r.style.display !== 'none')"
                         ".sort((a, b) => parseInt(a.style.top) - parseInt(b.style.top))"
                         ".map(r => [r.textContent, r.style.left, r.style.top,"
                         " r.firstChild.getAttribute('src').replace('img/', ''), r.style.color].join(' ')).join('|')";
const char* kTreeRows = "[...document.querySelectorAll('.kst-item')].map(r => r.textContent).join('|') + ' / ' +"
                        " document.querySelectorAll('.kst-line').length + ' lines'";

// The rows shown after each step; the row under the pointer shows its hovered colour.
const char* kAlphaOpen = "Alpha 0px 0px folder-open.gif red|Alpha one 20px 20px t-item.gif black|"
                         "Alpha two 20px 40px l-folder.gif black|Beta 0px 60px l-item.gif black";
const char* kDeepOpen = "Alpha 0px 0px folder-open.gif black|Alpha one 20px 20px t-item.gif black|"
                        "Alpha two 20px 40px l-folder-open.gif red|Deep 40px 60px l-item.gif green|"
                        "Beta 0px 80px l-item.gif black";
const char* kAlphaClosed = "Alpha 0px 0px folder.gif red|Beta 0px 20px l-item.gif black";
const char* kAlphaAgain = "Alpha 0px 0px folder-open.gif red|Alpha one 20px 20px t-item.gif black|"
                          "Alpha two 20px 40px l-folder-open.gif black|Deep 40px 60px l-item.gif green|"
                          "Beta 0px 80px l-item.gif black";

TEST_F(LateLevels, ATreeBuildsALevelWhenItFirstOpensAndItActsAsOneBuiltUpFront)
{
    for (const char* code : {"Tree", "TreePro"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(open(code, "kestrovati.js", "Images/Tree", kTree));
        EXPECT_EQ(text(kTreeRows), "Alpha|Beta / 0 lines") << "the closed level waits";

        click(treeText("Alpha"));
        EXPECT_EQ(soon(kTreeShown, kAlphaOpen), kAlphaOpen);
        // The new rows stand in the document where the tree's order puts them, so that
        // later rows paint over earlier ones as in a tree built at once.
        EXPECT_EQ(text(kTreeRows), "Alpha|Alpha one|Alpha two|Beta / 2 lines");

        // A late row hovers, and its icon opens the next level.
        hover(treeText("Alpha one"));
        EXPECT_EQ(soon("(" + treeText("Alpha one") + ").parentNode.style.color", "red"), "red");
        click(kTreeIcon);
        EXPECT_EQ(soon(kTreeShown, kDeepOpen), kDeepOpen);
        EXPECT_EQ(text(kTreeRows), "Alpha|Alpha one|Alpha two|Deep|Beta / 3 lines");

        // Closed and opened again, the levels keep their rows and their state.
        click(treeText("Alpha"));
        EXPECT_EQ(soon(kTreeShown, kAlphaClosed), kAlphaClosed);
        click(treeText("Alpha"));
        EXPECT_EQ(soon(kTreeShown, kAlphaAgain), kAlphaAgain);
        EXPECT_EQ(text(kTreeRows), "Alpha|Alpha one|Alpha two|Deep|Beta / 3 lines");
        click(treeText("Beta"));
        EXPECT_EQ(soon("clicks.join(',')", "open,open,Beta"), "open,open,Beta");
        EXPECT_EQ(errors(), "");
    }
}

// A flat tree of 300 rows, three times as tall as the view, whose last row is a
// folder; the rows hover red and a click on a row notes it.
const char* kLongTree = R"js(var clicks = [];
var TreeDef = {
  style: { size: [120, 20], color: "black", imgitem: "img/t-item.gif", imgitem_l: "img/l-item.gif",
           imgdir_l: "img/l-folder.gif", imgdiropen_l: "img/l-folder-open.gif" },
  styleover: { color: "red" },
  items: Array.from({ length: 300 }, (_, i) => ({ id: "r" + i, text: "Row " + i,
    action: { js: "clicks.push('Row " + i + "')" },
    menu: i === 299 ? { items: [ { text: "Leaf", action: { js: "clicks.push('Leaf')" } } ] } : undefined })) };
)js";

// The rows made, whether the document holds them in the tree's order, and the
// tree's height.
const char* kLongMade = "(() => { const r = [...document.querySelectorAll('.kst-item')],"
                        " t = r.map(e => parseInt(e.style.top));"
                        " return [r.length < 300 ? 'some' : 'all', t.every((v, i) => !i || v > t[i - 1]),"
                        " document.querySelector('.kst-tree').style.height].join(' '); })()";
// Whether the page stands scrolled to its end.
const char* kAtEnd = "String(Math.ceil(window.scrollY + innerHeight) >= document.documentElement.scrollHeight)";
// A row's place, icon and colour (Text: its row's text).
QString rowLook(const char* text)
{
    return "(() => { const t = " + treeText(text) +
           "; if (!t) return 'none'; const r = t.parentNode; return [r.style.display, r.style.left, r.style.top,"
           " r.firstChild.getAttribute('src').replace('img/', ''), r.style.color].join(' '); })()";
}

TEST_F(LateLevels, AFlatTreeMakesTheRowsNearTheWindowAndTheOthersAsThePageScrolls)
{
    for (const char* code : {"Tree", "TreePro"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(open(code, "kestrovati.js", "Images/Tree", kLongTree));
        EXPECT_EQ(text(kLongMade), "some true 6000px") << "the rows near the window, the tree its full height";
        EXPECT_EQ(text("String(" + treeText("Row 250") + ")"), "undefined");
        // The page scrolls to its end by a key; the last rows are made where they belong.
        ASSERT_TRUE(view->takeInput());
        QTest::keyClick(input(), Qt::Key_End);
        EXPECT_EQ(soon(kAtEnd, "true"), "true");
        EXPECT_EQ(soon(rowLook("Row 298"), " 0px 5960px t-item.gif black"), " 0px 5960px t-item.gif black");
        hover(treeText("Row 298"));
        EXPECT_EQ(soon(rowLook("Row 298"), " 0px 5960px t-item.gif red"), " 0px 5960px t-item.gif red");
        click(treeText("Row 298"));
        // The last row opens its folder, whose row is made below it and acts.
        click(treeText("Row 299"));
        EXPECT_EQ(soon(rowLook("Row 299"), " 0px 5980px l-folder-open.gif red"), " 0px 5980px l-folder-open.gif red");
        EXPECT_EQ(soon(rowLook("Leaf"), " 20px 6000px l-item.gif black"), " 20px 6000px l-item.gif black");
        EXPECT_EQ(text(kLongMade), "some true 6020px");
        QTest::keyClick(input(), Qt::Key_End);
        EXPECT_EQ(soon(kAtEnd, "true"), "true");
        click(treeText("Leaf"));
        EXPECT_EQ(soon("clicks.join(',')", "Row 298,Row 299,Leaf"), "Row 298,Row 299,Leaf");
        // A row asked for by the page is made on the spot, in its place.
        EXPECT_EQ(text("treeVar.nodeById('r150').el.style.top + ' ' + treeVar.nodeById('r150').el.textContent"),
                  "3000px Row 150");
        EXPECT_EQ(text(kLongMade), "some true 6020px");
        // Scrolled back to the middle, the rows there are made and act.
        eval("window.scrollTo(0, 2500)");
        EXPECT_EQ(soon(rowLook("Row 140"), " 0px 2800px t-item.gif black"), " 0px 2800px t-item.gif black");
        click(treeText("Row 140"));
        EXPECT_EQ(soon("clicks.join(',')", "Row 298,Row 299,Leaf,Row 140"), "Row 298,Row 299,Leaf,Row 140");
        EXPECT_EQ(errors(), "");
    }
}

// A lined tree of 20 folders of 30 items, 20 times as tall as the view once every
// folder is open.
const char* kBigTree = R"js(var TreeDef = {
  style: { size: [160, 20], lined: true, imgline: "img/line.gif", imgitem: "img/t-item.gif",
           imgitem_l: "img/l-item.gif", imgdir: "img/t-folder.gif", imgdir_l: "img/l-folder.gif",
           imgdiropen: "img/t-folder-open.gif", imgdiropen_l: "img/l-folder-open.gif" },
  items: Array.from({ length: 20 }, (_, f) => ({ text: "Folder " + f,
    menu: { items: Array.from({ length: 30 }, (_, i) => ({ text: "Item " + f + "." + i })) } })) };
var touched = new Set();
new MutationObserver(list => list.forEach(m => touched.add(m.target)))
  .observe(document.documentElement, { attributes: true, subtree: true });
)js";

// What the big tree shows with the folders Closed (their numbers) closed and the
// others open: the rows shown that stand where the tree's order does not put them
// (text and indent by place), the places within the window that show no row, whether
// the lines are exactly those beside the rows shown of every folder but the last,
// whether the rows shown follow the tree's order in the document, and the rows
// shown; with Whole also the rows made, the lines drawn and the tree's height.
QString bigTree(const QString& closed, bool whole = true)
{
    return QStringLiteral("((closed) => { const want = [];"
           " TreeDef.items.forEach((f, n) => { want.push([f.text, 0, false]); if (!closed.includes(n))"
           "   f.menu.items.forEach(i => want.push([i.text, 20, n < TreeDef.items.length - 1])); });"
           " const tree = document.querySelector('.kst-tree'), top = tree.getBoundingClientRect().top;"
           " const made = [...tree.querySelectorAll('.kst-item')], rows = made.filter(r => r.style.display !== 'none');"
           " const at = r => parseInt(r.style.top) / 20;"
           " const wrong = rows.filter(r => { const w = want[at(r)];"
           "   return !w || w[0] !== r.textContent || parseInt(r.style.left) !== w[1]; }).length;"
           " const places = new Set(rows.map(at)); let missing = 0;"
           " for (let i = Math.max(0, Math.floor(-top / 20)); i < Math.min(want.length, (innerHeight - top) / 20); ++i)"
           "   missing += places.has(i) ? 0 : 1;"
           " const lines = [...tree.querySelectorAll('.kst-line')];"
           " const lineTops = lines.map(l => parseInt(l.style.top) / 20).sort((a, b) => a - b).join();"
           " const beside = rows.map(at).filter(i => want[i] && want[i][2]).sort((a, b) => a - b).join();"
           " const ordered = rows.every((r, i) => !i || at(r) > at(rows[i - 1]));"
           " return [wrong + ' wrong', missing + ' missing', lineTops === beside && lines.every(l => l.style.left === '0px')"
           "   ? 'lines beside' : 'lines astray', ordered ? 'in order' : 'out of order',"
           "   rows.length <= 200 ? 'few shown' : rows.length + ' shown'].concat(")
           + (whole ? "true" : "false") + " ?"
           "   [(made.length >= 500 ? 'most' : 'some') + ' made', lines.length <= 200 ? 'few lines' : lines.length + ' lines',"
           "   tree.style.height] : []).join(', '); })([" + closed + "])";
}
const char* kShownWell = "0 wrong, 0 missing, lines beside, in order, few shown";
// All is well with the big tree of 20 open folders but the Closed ones.
std::string bigTreeWell(int closed, const char* made)
{
    return std::string("0 wrong, 0 missing, lines beside, in order, few shown, ") + made + " made, few lines, "
           + std::to_string((20 + 30 * (20 - closed)) * 20) + "px";
}
// The rows touched since the last call (their attributes changed), of those made.
const char* kTouched = "(() => { const rows = [...touched].filter(e => e.classList && e.classList.contains('kst-item'));"
                       " touched.clear(); return rows.length; })()";

TEST_F(LateLevels, AnOpenTreeShowsOnlyTheRowsNearTheWindowAndAFolderMovesOnlyThose)
{
    ASSERT_TRUE(open("Tree", "kestrovati.js", "Images/Tree", kBigTree));
    ASSERT_TRUE(view->takeInput());
    // A visitor opens every folder, top to bottom, each once the last has opened.
    for (int f = 0; f < 20; ++f) {
        const std::string name = "Folder " + std::to_string(f);
        click(treeText(name.c_str()));
        const QString opened = "(" + treeText(name.c_str()) + ").previousElementSibling.getAttribute('src')";
        const std::string icon = f < 19 ? "img/t-folder-open.gif" : "img/l-folder-open.gif";
        ASSERT_EQ(soon(opened, icon), icon) << name;
    }
    EXPECT_EQ(soon(bigTree("", false), kShownWell), kShownWell);

    // The wheel takes the page to its end; on the way the rows near the window show,
    // the others are hidden and their lines dropped.
    const QPoint middle(400, 300);
    for (int turn = 0; turn < 200 && eval(kAtEnd).toString() != "true"; ++turn) {
        wheel(middle, QPoint(0, 600));
        settle(60);
        if (turn % 8 == 7) {
            EXPECT_EQ(soon(bigTree("", false), kShownWell), kShownWell) << "turn " << turn;
        }
    }
    EXPECT_EQ(soon(kAtEnd, "true"), "true");
    EXPECT_EQ(soon(bigTree(""), bigTreeWell(0, "most")), bigTreeWell(0, "most"));

    // Each step, then what shows and how many rows it changed: a folder opened or
    // closed moves the rows near the window below it, never the rows made far away.
    struct Step {
        const char* what;
        std::function<void()> act;
        QString closed;
        int closedCount;
    };
    const auto folder = [this](const char* name) { return [this, name] { click(treeText(name)); }; };
    const std::vector<Step> steps = {
        {"Home", [this] { key(Qt::Key_Home); }, "", 0},
        {"the first folder closed", folder("Folder 0"), "0", 1},
        {"End", [this] { key(Qt::Key_End); }, "0", 1},
        {"the last folder closed", folder("Folder 19"), "0, 19", 2},
        {"the page scrolled to the middle", [this] { eval("window.scrollTo(0, 5500)"); }, "0, 19", 2},
        {"a folder in the middle closed", folder("Folder 10"), "0, 10, 19", 3},
        {"the view grown", [this] { view->view.resize(800, 900); }, "0, 10, 19", 3},
        {"the folder opened again", folder("Folder 10"), "0, 19", 2},
        {"Home", [this] { key(Qt::Key_Home); }, "0, 19", 2},
        {"the first folder opened", folder("Folder 0"), "19", 1},
    };
    eval(kTouched);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        const std::string well = bigTreeWell(step.closedCount, "most");
        EXPECT_EQ(soon(bigTree(step.closed), well), well);
        EXPECT_LE(eval(kTouched).toInt(), 250) << "rows changed";
    }
    EXPECT_EQ(errors(), "");
}

// The menu's levels in the document: each level's items, or "hidden".
const char* kMenuLevels = "[...document.querySelectorAll('.ksm-level')].map(l => getComputedStyle(l).visibility"
                          " !== 'visible' ? 'hidden' : [...l.querySelectorAll(':scope > .ksm-item')]"
                          ".map(i => i.textContent).join(',')).join(' | ')";
QString menuItem(const char* text)
{
    return QStringLiteral("[...document.querySelectorAll('.ksm-item')].find(e => e.textContent === '%1' &&"
                          " getComputedStyle(e.parentNode).visibility === 'visible')")
        .arg(QString::fromLatin1(text));
}

TEST_F(LateLevels, AMenuBuildsASubmenuWhenItIsFirstShownAndItActsOnMouseAndKeys)
{
    for (const char* code : {"Menu", "MenuPro"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(open(code, "kestrovami.js", "Images", kMenu));
        EXPECT_EQ(text(kMenuLevels), "File,Help");

        hover(menuItem("File"));
        EXPECT_EQ(soon(kMenuLevels, "File,Help | Open,Recent"), "File,Help | Open,Recent");
        // The late submenu glues to its item as one built up front: beside it, top to top.
        EXPECT_EQ(text("(() => { const i = document.querySelector('.ksm-item').getBoundingClientRect(),"
                       " l = document.querySelectorAll('.ksm-level')[1].getBoundingClientRect();"
                       " return [l.left - i.right, l.top - i.top].join(','); })()"),
                  "0,0");
        hover(menuItem("Recent"));
        EXPECT_EQ(soon(kMenuLevels, "File,Help | Open,Recent | One"), "File,Help | Open,Recent | One");
        EXPECT_EQ(soon("(" + menuItem("Recent") + ").style.color", "red"), "red");
        click(menuItem("One"));
        EXPECT_EQ(soon("document.title", "One"), "One");
        EXPECT_EQ(soon(kMenuLevels, "File,Help | hidden | hidden"), "File,Help | hidden | hidden");

        // Shown again, the submenus are the same elements; Escape closes them.
        hover(menuItem("File"));
        hover(menuItem("Recent"));
        EXPECT_EQ(soon(kMenuLevels, "File,Help | Open,Recent | One"), "File,Help | Open,Recent | One");
        key(Qt::Key_Escape);
        EXPECT_EQ(soon(kMenuLevels, "File,Help | hidden | hidden"), "File,Help | hidden | hidden");
        EXPECT_EQ(errors(), "");
    }
}

// A menu of 300 items in one level, twelve times as tall as the view: item 120 is
// a separator with a text (sized by its content), the last item holds a submenu.
const char* kLongMenu = R"js(var MenuDef = { style: { size: [120, 24] }, imgblank: "img/1x1.gif",
  itemover: { color: "red" }, separator: { text: "Middle" },
  items: Array.from({ length: 300 }, (_, i) => i === 120 ? { type: "separator" } : ({ text: "Item " + i,
    action: { js: "document.title = 'Item " + i + "'" },
    menu: i === 299 ? { items: [ { text: "Leaf", action: { js: "document.title = 'Leaf'" } } ] } : undefined })) };
)js";
// The separator's height: its text's line, more than a bare separator's 8 px.
const int kSeparator = 14;
// A dropdown whose top level runs 100 items of 120 px across.
const char* kWideMenu = R"js(var MenuDef = { type: "dropdown", style: { size: [120, 24] }, imgblank: "img/1x1.gif",
  items: Array.from({ length: 100 }, (_, i) => ({ text: "Item " + i })) };
)js";

// The top level's items made, whether the document holds them in the menu's order,
// and the level's size.
const char* kMenuMade = "(() => { const l = document.querySelector('.ksm-level'),"
                        " n = [...l.querySelectorAll(':scope > .ksm-item')].map(e => Number(e.dataset.index));"
                        " return [n.length < l.ksCount ? 'some' : 'all', n.every((v, i) => !i || v > n[i - 1]),"
                        " l.style.width, l.style.height].join(' '); })()";
// An item's place and colour in the top level (Text: its text); "none" when not made.
QString menuItemLook(const char* text)
{
    return QStringLiteral("(() => { const e = [...document.querySelector('.ksm-level').children].find(e =>"
                          " e.textContent === '%1'); return e ? [e.style.left, e.style.top, e.style.color].join(' ')"
                          " : 'none'; })()")
        .arg(QString::fromLatin1(text));
}

TEST_F(LateLevels, ALongMenuLevelMakesTheItemsNearTheWindowAndTheOthersAsThePageScrolls)
{
    for (const char* code : {"Menu", "MenuPro"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(open(code, "kestrovami.js", "Images", kLongMenu));
        eval("document.querySelector('.ksm-level').ksCount = 300");
        EXPECT_EQ(text(kMenuMade), "some true 120px " + std::to_string(299 * 24 + kSeparator) + "px")
            << "the items near the window; the level its full size, the separator grown to its text";
        EXPECT_EQ(text(menuItemLook("Middle")), "0px 2880px ") << "an item sized by its content is made at once";
        EXPECT_EQ(text(menuItemLook("Item 250")), "none");
        // The page scrolls to its end by a key; the last items are made in their places.
        ASSERT_TRUE(view->takeInput());
        QTest::keyClick(input(), Qt::Key_End);
        EXPECT_EQ(soon(kAtEnd, "true"), "true");
        const std::string last = "0px " + std::to_string(298 * 24 + kSeparator) + "px ";
        EXPECT_EQ(soon(menuItemLook("Item 299"), last), last);
        hover(menuItem("Item 298"));
        EXPECT_EQ(soon("(" + menuItem("Item 298") + ").style.color", "red"), "red");
        hover(menuItem("Item 299"));
        EXPECT_EQ(soon("String(Boolean(" + menuItem("Leaf") + "))", "true"), "true");
        click(menuItem("Leaf"));
        EXPECT_EQ(soon("document.title", "Leaf"), "Leaf");
        // An item asked for by the page is made on the spot, in its place.
        EXPECT_EQ(text("menuVar.top.items[150].el.style.top + ' ' + menuVar.top.items[150].el.textContent"),
                  std::to_string(149 * 24 + kSeparator) + "px Item 150");
        // Scrolled back to the middle, the items there are made and act.
        eval("window.scrollTo(0, 2000)");
        EXPECT_EQ(soon(menuItemLook("Item 100"), "0px 2400px "), "0px 2400px ");
        click(menuItem("Item 100"));
        EXPECT_EQ(soon("document.title", "Item 100"), "Item 100");
        EXPECT_EQ(text(kMenuMade), "some true 120px " + std::to_string(299 * 24 + kSeparator) + "px");

        // Across: a level wider than the view makes the items beyond its right edge as
        // the page scrolls there.
        ASSERT_TRUE(open(code, "kestrovami.js", "Images", kWideMenu));
        eval("document.querySelector('.ksm-level').ksCount = 100");
        EXPECT_EQ(text(kMenuMade), "some true 12000px 24px");
        EXPECT_EQ(text(menuItemLook("Item 99")), "none");
        eval("window.scrollTo(11000, 0)");
        EXPECT_EQ(soon(menuItemLook("Item 99"), "11880px 0px "), "11880px 0px ");
        click(menuItem("Item 99"));
        EXPECT_EQ(soon(menuItemLook("Item 99"), "11880px 0px "), "11880px 0px ");
        EXPECT_EQ(errors(), "");
    }
}

// A PRO menu level of 60 items 100 px wide, every fifth a separator whose text is
// wider than the level; the items sized by their content or not (Autosize), down or
// across (Direction). Every item notes its click in the title.
QByteArray contentMenu(const char* direction, bool autosize)
{
    return QByteArray("var MenuDef = { style: { size: [100, 22], direction: '") + direction + "', autosize: "
           + (autosize ? "true" : "false") + R"js( }, imgblank: "img/1x1.gif", itemover: { color: "red" },
  separator: { text: "Recent files and folders" },
  items: Array.from({ length: 60 }, (_, i) => i % 5 === 4 ? { type: "separator" } : ({
    text: "Item " + i + (i % 2 ? "" : " with a text that needs two lines"), action: { js: "document.title = 'Item " + i + "'" } })) };
)js";
}
// Of the top level's items made: those whose text is cut (the separators' always
// counts, the items' where their content sizes them), the neighbours that overlap or
// leave a gap (down or across the level), and whether the level (its border aside)
// ends where its last item does.
// (WithEnd false: of the items made alone, none other made to see where the last ends;
// Level: the level's place among those made, with WithEnd false.)
QString contentMenuProbe(bool across, bool autosize, bool withEnd = true, int level = 0)
{
    return QStringLiteral(
               "(() => { const level = document.querySelectorAll('.ksm-level')[%4], box = level.getBoundingClientRect();"
               " const made = [...level.querySelectorAll(':scope > .ksm-item')];"
               " const cut = made.filter(e => { if (!e.classList.contains('ksm-sep') && !%2) return false;"
               "   const t = e.querySelector('.ksm-text'), r = e.getBoundingClientRect(), l = t.getBoundingClientRect();"
               "   return t.scrollWidth > t.clientWidth || t.scrollHeight > t.clientHeight || l.right > r.right + 0.5"
               "     || l.bottom > r.bottom + 0.5 || l.top < r.top - 0.5; }).length;"
               " let apart = 0; made.forEach((e, i) => { const p = made[i - 1];"
               "   if (!p || +p.dataset.index !== e.dataset.index - 1) return;"
               "   const a = p.getBoundingClientRect(), b = e.getBoundingClientRect();"
               "   apart += Math.abs(%1 ? b.left - a.right : b.top - a.bottom) > 0.5 ? 1 : 0; });"
               " if (!%3) return [cut + ' cut', apart + ' apart'].join(', ');"
               " const items = menuVar.top.items, last = items[items.length - 1].el.getBoundingClientRect();"
               " return [cut + ' cut', apart + ' apart', Math.abs((%1 ? box.right - last.right : box.bottom - last.bottom) - 1)"
               "   < 0.5 ? 'the level ends with its last item' : 'the level ends elsewhere'].join(', '); })()")
        .arg(across ? "true" : "false", autosize ? "true" : "false", withEnd ? "true" : "false")
        .arg(level);
}

TEST_F(LateLevels, ItemsSizedByTheirContentShowItWholeAndStandOneAfterTheOther)
{
    const char* const well = "0 cut, 0 apart, the level ends with its last item";
    for (const char* direction : {"v", "h"})
        for (const bool autosize : {true, false}) {
        SCOPED_TRACE(std::string(direction) + (autosize ? " autosize" : ""));
        const bool across = *direction == 'h';
        ASSERT_TRUE(open("MenuPro", "kestrovami.js", "Images", contentMenu(direction, autosize).constData()));
        EXPECT_EQ(text(contentMenuProbe(across, autosize)), well);
        // Down the level a separator keeps the level's width and its text wraps.
        if (!across) {
            EXPECT_EQ(text("(s => [s.style.width, s.getBoundingClientRect().height > 22].join(' '))"
                           "(document.querySelector('.ksm-sep'))"),
                      "100px true");
        }
        // The items after the separators stand where the mouse finds them.
        // (the page loaded again stands where the last one was scrolled to)
        eval("window.scrollTo(0, 0)");
        for (const char* item : {"Item 5", across ? "Item 15" : "Item 55"}) {
            ASSERT_EQ(soon("String(Boolean(" + menuItem(item) + "))", "true"), "true") << item;
            hover(menuItem(item));
            EXPECT_EQ(soon("(" + menuItem(item) + ").style.color", "red"), "red") << item;
            click(menuItem(item));
            EXPECT_EQ(soon("document.title", item), item);
        }
        EXPECT_EQ(errors(), "");
        }
}

// A long PRO or Standard menu level of Count items 100 px wide whose items sized by
// their content are too many to be measured up front: the items sized by their
// content (Autosize), or every Every-th a separator with a text, down or across
// (Direction). One item in three holds a text of two lines, one in seven of three.
// Options: more of the menu's options, each followed by a comma.
QByteArray longContentMenu(const char* direction, bool autosize, int every, int count, const char* options = "")
{
    return QStringLiteral(R"js(var MenuDef = { %5 style: { size: [100, 22], direction: '%1', autosize: %2 },
  imgblank: "img/1x1.gif", separator: { text: "Recent files and folders" },
  items: Array.from({ length: %4 }, (_, i) => %3 && i % %3 === %3 - 1 ? { type: "separator" } : ({
    text: "Item " + i + (i % 3 ? "" : " with a text that needs two lines") + (i % 7 ? "" : " and a third one at least"),
    action: { js: "document.title = 'Item " + i + "'" } })) };
)js")
        .arg(QString::fromLatin1(direction), autosize ? "true" : "false")
        .arg(every)
        .arg(count)
        .arg(QString::fromLatin1(options))
        .toUtf8();
}

// The number of the menu item at Point of the view, "" where there is none.
QString itemAt(QPoint point)
{
    return QStringLiteral("(() => { const e = document.elementFromPoint(%1, %2);"
                          " const i = e && e.closest('.ksm-item'); return i ? i.dataset.index : ''; })()")
        .arg(point.x())
        .arg(point.y());
}

// A PRO menu whose item "Long" opens a submenu of Count items sized by their content,
// as longContentMenu's, which closes a moment (Timer ms) after the mouse leaves it.
QByteArray longContentSubmenu(int count, int timer)
{
    return QStringLiteral(R"js(var MenuDef = { timer: %2, style: { size: [100, 22] }, imgblank: "img/1x1.gif",
  itemover: { color: "red" },
  items: [ { text: "Long", menu: { style: { autosize: true }, items: Array.from({ length: %1 }, (_, i) => ({
    text: "Item " + i + (i % 3 ? "" : " with a text that needs two lines") + (i % 7 ? "" : " and a third one at least"),
    action: { js: "document.title = 'Item " + i + "'" } })) } }, { text: "Other" } ] };
)js")
        .arg(count)
        .arg(timer)
        .toUtf8();
}

// The PRO menu of Script placed where the page puts it, in a box 400 px high that
// scrolls its content, in a page longer than the window.
QByteArray boxPage()
{
    return R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><link href="styles.css" rel="stylesheet" type="text/css">
<script src="kestrovasdk.js"></script><script src="kestrovamenupro.js"></script><script src="kestrovami.js"></script>
</head><body style="margin:0">
<div style="height:40px">Above the box</div>
<div id="box" style="width:300px;height:400px;overflow:auto;border:1px solid #808080">
<script>var menuVar = new CMenu(MenuDef, "menuVar"); menuVar.create(); menuVar.run();</script>
</div>
<div style="height:3000px">Below the box</div>
</body></html>
)";
}

TEST_F(LateLevels, ALevelOfManyItemsSizedByTheirContentMeasuresThemAsTheyComeNearAndKeepsTheSight)
{
    struct Case {
        const char* code;
        const char* direction;
        bool autosize;
        int every;
        int count;
        const char* nearEnd; // an item of one line near the level's end
        bool box;            // in a box of the page that scrolls, rather than the window
    };
    const std::vector<Case> cases = {
        {"MenuPro", "v", true, 0, 900, "Item 898", false},
        {"Menu", "v", false, 2, 1100, "Item 1096", false},
        {"MenuPro", "h", false, 2, 1100, "Item 1096", false},
        {"MenuPro", "v", true, 0, 900, "Item 898", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.direction + (c.autosize ? " autosize" : "") + (c.box ? " in a box" : ""));
        const bool across = *c.direction == 'h';
        const QByteArray script = longContentMenu(c.direction, c.autosize, c.every, c.count,
                                                  c.box ? "position: { absolute: false }," : "");
        ASSERT_TRUE(open(c.code, "kestrovami.js", "Images", script, c.box ? boxPage() : QByteArray()));
        ASSERT_TRUE(view->takeInput());
        eval(QStringLiteral("document.querySelector('.ksm-level').ksCount = %1").arg(c.count));
        EXPECT_EQ(text(kMenuMade).substr(0, 9), "some true") << "the items near the window alone are made";
        const std::string madeWell = "0 cut, 0 apart";
        EXPECT_EQ(text(contentMenuProbe(across, c.autosize, false)), madeWell);
        // The level's length along it, in its first frame.
        const QString length = QStringLiteral("String(parseInt(document.querySelector('.ksm-level').style.%1))")
                                   .arg(across ? "width" : "height");
        const int firstLength = std::stoi(text(length));

        // The point in the middle of the view, the item there and where an item shows
        // from the view's start, along the level.
        const QPoint middle = c.box ? QPoint(50, 240) : across ? QPoint(400, 11) : QPoint(50, 300);
        const QString sight = itemAt(middle);
        const QString viewStart = c.box ? "(box.getBoundingClientRect().top + box.clientTop)" : "0";
        const auto at = [&](const std::string& index) {
            return QStringLiteral("String(Math.round(menuVar.top.items[%1].element.getBoundingClientRect().%2 - %3))")
                .arg(QString::fromStdString(index), across ? "left" : "top", viewStart);
        };
        // A turn toward the level's start (1) or its end (-1).
        const auto turn = [&](int toward) { wheel(middle, across ? QPoint(-1800 * toward, 0) : QPoint(0, -1800 * toward)); };
        const QString scrolled = c.box ? "String(Math.round(box.scrollTop))"
                                 : across ? "String(Math.round(window.scrollX))" : "String(Math.round(window.scrollY))";
        const QString atEnd = c.box ? "String(Math.ceil(box.scrollTop + box.clientHeight) >= box.scrollHeight)"
                              : across ? "String(Math.ceil(window.scrollX + innerWidth) >= document.documentElement.scrollWidth)"
                                       : kAtEnd;

        // What one turn of the wheel moves the level by, where nothing above the view grows.
        const std::string first = text(sight);
        const int start = std::stoi(text(at(first)));
        turn(-1);
        const int step = start - std::stoi(still(at(first)));
        ASSERT_GT(step, 0);
        if (across)
            eval("window.scrollTo(0, 0)");
        else if (c.box)
            turn(1);
        else
            key(Qt::Key_Home);
        ASSERT_EQ(soon(scrolled, "0"), "0");

        // The view's end (by a key down the level; in the box, once a click beside the
        // level has made the box what keys scroll): the level's end shows, its last
        // items whole.
        if (across) {
            eval("window.scrollTo(document.documentElement.scrollWidth, 0)");
        } else {
            if (c.box)
                clickAt(QPoint(200, 240));
            key(Qt::Key_End);
        }
        EXPECT_EQ(soon(atEnd, "true"), "true");
        still(scrolled);
        EXPECT_EQ(text(contentMenuProbe(across, c.autosize, false)), madeWell) << "at the end";
        click(menuItem(c.nearEnd));
        EXPECT_EQ(soon("document.title", c.nearEnd), c.nearEnd);

        // Back to the start by the wheel: the items above the view are measured as they
        // come near, and the item in the view's middle moves by the turn alone.
        int turns = 0;
        for (; turns < 400 && text(scrolled) != "0"; ++turns) {
            const std::string item = text(sight);
            ASSERT_FALSE(item.empty()) << "turn " << turns;
            const int before = std::stoi(text(at(item)));
            turn(1);
            const std::string after = still(at(item));
            if (text(scrolled) == "0")
                break;
            ASSERT_EQ(after, std::to_string(before + step)) << "turn " << turns << ", item " << item;
        }
        EXPECT_LT(turns, 400);
        // Every item has come near on the way: all are made, whole, one after the other,
        // and the level ends with its last item. It was about as long in its first
        // frame, its items not measured then taking what the first measured grew.
        EXPECT_EQ(text(kMenuMade).substr(0, 8), "all true");
        EXPECT_EQ(text(contentMenuProbe(across, c.autosize, true)), madeWell + ", the level ends with its last item");
        const int finalLength = std::stoi(text(length));
        EXPECT_LE(std::abs(finalLength - firstLength), finalLength / 50) << firstLength << " px, then " << finalLength;
        EXPECT_EQ(text(at("0")), "1");
        click(menuItem("Item 4"));
        EXPECT_EQ(soon("document.title", "Item 4"), "Item 4");
        if (c.box) {
            EXPECT_EQ(text("String(window.scrollY)"), "0") << "the window keeps its place";
        }
        EXPECT_EQ(errors(), "");
    }
}

// Page Down, End, Page Up and Home on a long level sized by its content, in a view
// that scrolls by them smoothly as browsers do: each takes the view where it sends it
// at one press, however the items measured on the way grow. A page's move shows what
// followed (or went before) what showed, the same amount each time.
TEST_F(LateLevels, KeysTakeTheViewOfALongLevelSizedByItsContentWhereTheySendItAtOnePress)
{
    page->settings()->setAttribute(QWebEngineSettings::ScrollAnimatorEnabled, true);
    struct Case {
        const char* code;
        bool autosize;
        int every;
    };
    const int count = 5000;
    for (const Case& c : {Case{"MenuPro", true, 0}, Case{"Menu", false, 2}}) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(open(c.code, "kestrovami.js", "Images", longContentMenu("v", c.autosize, c.every, count)));
        ASSERT_TRUE(view->takeInput());
        const QString sight = itemAt(QPoint(50, 300));
        const auto top = [](const std::string& index) {
            return QStringLiteral("String(Math.round(menuVar.top.items[%1].element.getBoundingClientRect().top))")
                .arg(QString::fromStdString(index));
        };
        const QString scrolled = "String(Math.round(window.scrollY))";
        // Presses Key; answers how far it moved the item in the view's middle up.
        const auto press = [&](Qt::Key k) {
            const std::string item = text(sight);
            EXPECT_FALSE(item.empty());
            const int before = item.empty() ? 0 : std::stoi(text(top(item)));
            key(k);
            still(scrolled);
            return item.empty() ? 0 : before - std::stoi(text(top(item)));
        };

        int page = 0;
        for (int n = 0; n < 3; ++n) {
            const int moved = press(Qt::Key_PageDown);
            page = n ? page : moved;
            EXPECT_EQ(moved, page) << "Page Down " << n;
        }
        ASSERT_GT(page, 0);
        key(Qt::Key_End);
        still(scrolled);
        EXPECT_EQ(text(kAtEnd), "true");
        const QString lastWhole = QStringLiteral("(e => e ? String(e.getBoundingClientRect().top >= 0 &&"
                                                 " e.getBoundingClientRect().bottom <= innerHeight) : 'not made')"
                                                 "(menuVar.top.items[%1].element)").arg(count - 1);
        EXPECT_EQ(text(lastWhole), "true") << "the level's end in sight";
        EXPECT_EQ(text(contentMenuProbe(false, c.autosize, false)), "0 cut, 0 apart");
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(press(Qt::Key_PageUp), -page) << "Page Up " << n;
        }
        key(Qt::Key_Home);
        EXPECT_EQ(still(scrolled), "0");
        EXPECT_EQ(text(top("0")), "1");
        EXPECT_EQ(errors(), "");
    }
}

// The scroll bar (the page's, or that of the box the level is in) taken by its thumb on
// a long level sized by its content (down, across, a submenu, in a box) and dragged by
// 40 moves of 2 px: the thumb follows the pointer, every move scrolling, however the
// items measured on the way grow; it is under the pointer still at the end. A submenu
// stays open while the pointer is on the bar or holds it, for longer than its timer,
// and closes once the pointer leaves both.
TEST_F(LateLevels, AScrollBarHeldOnALongLevelFollowsThePointerAndClosesNoLevel)
{
    struct Case {
        const char* what;
        QByteArray script;
        bool across;
        bool submenu;
        bool box;
    };
    const std::vector<Case> cases = {
        {"down", longContentMenu("v", true, 0, 2000), false, false, false},
        {"across", longContentMenu("h", false, 2, 2000), true, false, false},
        {"a submenu", longContentSubmenu(2000, 400), false, true, false},
        {"in a box", longContentMenu("v", true, 0, 2000, "position: { absolute: false },"), false, false, true},
    };
    const QString submenuShown = "getComputedStyle(document.querySelectorAll('.ksm-level')[1]).visibility";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(open("MenuPro", "kestrovami.js", "Images", c.script.constData(), c.box ? boxPage() : QByteArray()));
        ASSERT_TRUE(view->takeInput());
        if (c.submenu) {
            hover(menuItem("Long"));
            ASSERT_EQ(soon(submenuShown, "visible"), "visible");
            hover(menuItem("Item 4"));
        }
        const QString scroller = c.box ? "box" : "document.documentElement";
        const QString scrolled = QStringLiteral("String(Math.round(%1.%2))").arg(scroller, c.across ? "scrollLeft" : "scrollTop");
        // The bar: its breadth, and a point on its thumb, at the bar's start.
        const QVariantList bar = eval(QStringLiteral(
            "(e => { const r = e.getBoundingClientRect(), box = e === document.documentElement;"
            " const left = box ? 0 : r.left + e.clientLeft, top = box ? 0 : r.top + e.clientTop;"
            " const breadth = %1 ? (box ? innerHeight : e.offsetHeight - e.clientTop * 2) - e.clientHeight"
            "                    : (box ? innerWidth : e.offsetWidth - e.clientLeft * 2) - e.clientWidth;"
            " return [left, top, e.clientWidth, e.clientHeight, breadth]; })(%2)").arg(c.across ? "true" : "false", scroller)).toList();
        ASSERT_EQ(bar.size(), 5);
        const int left = bar[0].toInt(), top = bar[1].toInt(), breadth = bar[4].toInt();
        ASSERT_GT(breadth, 0);
        QPoint point = c.across ? QPoint(left + breadth + 4, top + bar[3].toInt() + breadth / 2)
                                : QPoint(left + bar[2].toInt() + breadth / 2, top + breadth + 4);
        const QPoint move = c.across ? QPoint(2, 0) : QPoint(0, 2);
        moveTo(point);
        if (c.submenu) {
            settle(600);
            EXPECT_EQ(text(submenuShown), "visible") << "with the pointer on the bar";
        }

        QTest::mousePress(input(), Qt::LeftButton, {}, point);
        view->drawn();
        int idle = 0;
        for (int n = 0; n < 40; ++n) {
            const std::string before = text(scrolled);
            point += move;
            QTest::mouseMove(input(), point);
            std::string now = before;
            for (int i = 0; i < 100 && now == before; ++i) {
                settle(20);
                now = text(scrolled);
            }
            idle += now == before ? 1 : 0;
            view->drawn();
        }
        QTest::mouseRelease(input(), Qt::LeftButton, {}, point);
        EXPECT_EQ(idle, 0) << "moves that scrolled nothing";
        // A press on the thumb scrolls nothing; one beside it, on the bar's track, would
        // move a page.
        view->drawn();
        const std::string held = text(scrolled);
        QTest::mousePress(input(), Qt::LeftButton, {}, point);
        view->drawn();
        view->drawn();
        EXPECT_EQ(text(scrolled), held) << "the thumb has left the pointer";
        QTest::mouseRelease(input(), Qt::LeftButton, {}, point);
        EXPECT_EQ(text(contentMenuProbe(c.across, !c.across, false, c.submenu ? 1 : 0)), "0 cut, 0 apart");

        if (c.submenu) {
            settle(600);
            EXPECT_EQ(text(submenuShown), "visible") << "after the drag";
            // Back on the submenu, then off it onto the page: it closes.
            const std::string item = text(itemAt(QPoint(150, 300)));
            ASSERT_FALSE(item.empty());
            moveTo(QPoint(150, 300));
            EXPECT_EQ(soon("menuVar.top.items[0].submenu.items[" + QString::fromStdString(item) + "].element.style.color",
                           "red"), "red");
            moveTo(QPoint(600, 300));
            EXPECT_EQ(soon(submenuShown, "hidden"), "hidden");
        }
        EXPECT_EQ(errors(), "");
    }
}

TEST_F(LateLevels, ASideBarBuildsAListWhenItFirstOpens)
{
    const char* lists = "[...document.querySelectorAll('.ksx-group')].map(g => g.textContent + (g.nextElementSibling"
                        " && g.nextElementSibling.classList.contains('ksx-list') ? '(' + (getComputedStyle("
                        "g.nextElementSibling).display === 'none' ? '' : g.nextElementSibling.textContent) + ')' :"
                        " '')).join('|')";
    for (const char* code : {"XPBar", "XPBarPro"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(open(code, "kestrovaxpbi.js", "Images", kBar));
        EXPECT_EQ(text(lists), "First|Second") << "no list is built before it opens";
        click("document.querySelectorAll('.ksx-group')[1]");
        EXPECT_EQ(soon(lists, "First|Second(S1S2)"), "First|Second(S1S2)");
        click("document.querySelector('.ksx-item')");
        EXPECT_EQ(soon("document.title", "S1"), "S1");
        click("document.querySelectorAll('.ksx-group')[0]");
        EXPECT_EQ(soon(lists, "First(F1)|Second(S1S2)"), "First(F1)|Second(S1S2)");
        // The first group's list stands below it and pushes the second group down.
        EXPECT_EQ(text("(() => { const g = document.querySelectorAll('.ksx-group'),"
                       " l = document.querySelector('.ksx-list').getBoundingClientRect();"
                       " return [l.top === g[0].getBoundingClientRect().bottom,"
                       " g[1].getBoundingClientRect().top >= l.bottom].join(','); })()"),
                  "true,true");
        EXPECT_EQ(errors(), "");
    }
}

// A text key is "text or HTML": markup stays HTML, entities are read, and what has
// neither shows as written.
struct TextCase {
    const char* key;   // the key's value, as JavaScript source
    const char* shown; // the label's text
    const char* tags;  // the label's elements, by tag
};
const std::vector<TextCase> kTexts = {
    {"'Plain  text'", "Plain  text", ""},
    {"'Fish &amp; chips'", "Fish & chips", ""},
    {"'<b>Bold</b> and <i>italic</i>'", "Bold and italic", "B,I"},
    {"'a < b'", "a < b", ""},
    {"'line\\r\\nbreak'", "line\nbreak", ""},
};

TEST_F(LateLevels, TextsWithoutMarkupShowAsWrittenAndMarkupStaysHtml)
{
    QByteArray tree = "var TreeDef = { items: [";
    QByteArray menu = "var MenuDef = { imgblank: 'img/1x1.gif', items: [";
    for (const TextCase& c : kTexts) {
        tree += QByteArray("{ text: ") + c.key + " },";
        menu += QByteArray("{ text: ") + c.key + " },";
    }
    tree += "] };";
    menu += "] };";
    struct Page {
        const char* code;
        const char* mainScript;
        const char* images;
        QByteArray script;
        const char* labels;
    };
    for (const Page& p : {Page{"TreePro", "kestrovati.js", "Images/Tree", tree, ".kst-text"},
                          Page{"MenuPro", "kestrovami.js", "Images", menu, ".ksm-text"}}) {
        SCOPED_TRACE(p.code);
        ASSERT_TRUE(open(p.code, p.mainScript, p.images, p.script.constData()));
        for (std::size_t i = 0; i < kTexts.size(); ++i) {
            SCOPED_TRACE(kTexts[i].key);
            const QString label = QStringLiteral("document.querySelectorAll('%1')[%2]")
                                      .arg(QString::fromLatin1(p.labels))
                                      .arg(i);
            EXPECT_EQ(text(label + ".textContent"), kTexts[i].shown);
            EXPECT_EQ(text("[..." + label + ".querySelectorAll('*')].map(e => e.tagName).join(',')"), kTexts[i].tags);
        }
        EXPECT_EQ(errors(), "");
    }
}

} // namespace
