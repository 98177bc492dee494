// Levels built when first shown: a tree builds the rows of a closed level when it
// first opens, a menu a submenu when it is first shown, a side bar a group's list
// when it first opens. Driven in a view of the embedded browser by real input (the
// mouse and keys through the view's input widget, the wheel through the browser's
// debugging protocol), they act and look as levels built up front; texts without
// markup are set as text, those with markup stay HTML. The menu's levels of items
// sized by their content are contentlevels_test.cpp's.
#include "latelevels.h"

#include <QTest>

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
