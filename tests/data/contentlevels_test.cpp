// A menu level whose items are sized by their content, built when first shown, driven
// in a view of the embedded browser by real input (the mouse and keys through the
// view's input widget, the wheel through the browser's debugging protocol): every
// item shows whole and stands after the one before, and a level of many such items
// measures them as they come near, estimating the others, so that it keeps its length,
// the view keeps what it shows, keys and scroll bars take it where they send it, and
// no level closes while the pointer works a scroll bar.
#include "latelevels.h"

#include <QTest>
#include <QWebEngineSettings>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

using namespace previewpage;

// A long level of items sized by their content (longContentMenu), shown in the window
// or in a box of the page (boxPage).
struct LongLevel {
    const char* code;
    const char* direction;
    bool autosize;
    int every;
    int count;
    const char* nearEnd; // an item of one line near the level's end
    bool box;            // in a box of the page that scrolls, rather than the window
    int late = 0;        // the ms of script every frame of the page takes at least
};

// The shared fixture, with the walk over a long level that two tests below take.
class LateLevels : public previewpage::LateLevels
{
protected:
    // The level's first frame, a turn of the wheel, the view's end and the way back to
    // the start by the wheel: the level is about as long from its first frame on, the
    // item in the view's middle moves by each turn alone, and every item ends whole.
    void walk(const LongLevel& c);
    // The keys that scroll a view, on long levels of every kind (below).
    void keys(int late);

    // Every frame of the page takes at least Ms of script from now on, as on a slow machine.
    void lateFrames(int ms)
    {
        eval(QStringLiteral("(function late() { const from = performance.now();"
                            " while (performance.now() - from < %1); requestAnimationFrame(late); })()").arg(ms));
    }
};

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
    for (const LongLevel& c : {LongLevel{"MenuPro", "v", true, 0, 900, "Item 898", false},
                               LongLevel{"Menu", "v", false, 2, 1100, "Item 1096", false},
                               LongLevel{"MenuPro", "h", false, 2, 1100, "Item 1096", false},
                               LongLevel{"MenuPro", "v", true, 0, 900, "Item 898", true}})
        walk(c);
}

// A visitor on a slow machine: the page's frames come late, so its script learns of a
// turn of the wheel after the view has scrolled by it; the view keeps what it shows all
// the same.
TEST_F(LateLevels, ALevelOfManyItemsSizedByTheirContentKeepsTheSightWhenFramesComeLate)
{
    walk({"MenuPro", "v", true, 0, 900, "Item 898", false, 40});
}

void LateLevels::walk(const LongLevel& c)
{
    SCOPED_TRACE(std::string(c.code) + " " + c.direction + (c.autosize ? " autosize" : "") + (c.box ? " in a box" : "")
                 + (c.late ? " with late frames" : ""));
    const bool across = *c.direction == 'h';
    const QByteArray script = longContentMenu(c.direction, c.autosize, c.every, c.count,
                                              c.box ? "position: { absolute: false }," : "");
    ASSERT_TRUE(open(c.code, "kestrovami.js", "Images", script, c.box ? boxPage() : QByteArray()));
    ASSERT_TRUE(view->takeInput());
    if (c.late)
        lateFrames(c.late);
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

// A page longer than the window, whose box 400 px high (as boxPage's) scrolls a long
// content down and another box a wide content across: what the browser's own keys move
// a view by.
const char* const kKeysPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body style="margin:0">
<div style="height:40px">Above the box</div>
<div id="box" style="width:300px;height:400px;overflow:auto;border:1px solid #808080"><div style="height:5000px"></div></div>
<div id="wide" style="width:300px;height:60px;overflow-x:auto"><div style="width:5000px;height:40px"></div></div>
<div style="height:5000px">Below the boxes</div>
</body></html>
)";

// A key with its modifiers, and what it moves the view by along the level, in the
// browser's pages and lines; End and Home take it to the level's end and start.
struct Press {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int pages;
    int lines;
};

// The keys that scroll a view (Page Up and Down, Space, the arrows, End and Home) on a
// long level sized by its content, down, across, a submenu and in a box, in a view that
// scrolls by them smoothly as browsers do (with the page's frames Late ms long at
// least, as on a slow machine): each moves the item in the view's middle by what the
// browser's keys move a view of its own, to the pixel, however the items measured on
// the way grow; End and Home take the view to the level's end and its start at one
// press.
void LateLevels::keys(int late)
{
    page->settings()->setAttribute(QWebEngineSettings::ScrollAnimatorEnabled, true);
    // Presses P; answers how far the value of Probe moved.
    const auto moveBy = [&](const Press& p, const QString& probe) {
        const std::string was = text(probe);
        key(p.key, p.modifiers);
        return std::stoi(stillAfter(probe, was)) - std::stoi(was);
    };
    const Press pageDown{"Page Down", Qt::Key_PageDown, {}, 1, 0};
    ASSERT_TRUE(open("MenuPro", "kestrovami.js", "Images", "var MenuDef = { items: [] };", kKeysPage));
    ASSERT_TRUE(view->takeInput());
    clickAt(QPoint(150, 200));
    const int pageInBox = moveBy(pageDown, "String(Math.round(box.scrollTop))");
    clickAt(QPoint(150, 470));
    const int lineAcross = moveBy({"Right", Qt::Key_Right, {}, 0, 1}, "String(Math.round(wide.scrollLeft))");
    clickAt(QPoint(600, 300));
    const int windowPage = moveBy(pageDown, "String(Math.round(scrollY))");
    const int line = moveBy({"Down", Qt::Key_Down, {}, 0, 1}, "String(Math.round(scrollY))");
    ASSERT_GT(pageInBox, 0);
    ASSERT_GT(windowPage, pageInBox);
    ASSERT_GT(line, 0);
    ASSERT_EQ(lineAcross, line);

    struct Case {
        const char* what;
        const char* code;
        QByteArray script;
        bool across;
        bool autosize; // the items sized by their content, not the separators
        bool submenu;
        bool box;
    };
    const int count = 5000;
    const std::vector<Case> cases = {
        {"down", "MenuPro", longContentMenu("v", true, 0, count), false, true, false, false},
        {"down, the standard edition", "Menu", longContentMenu("v", false, 2, count), false, false, false, false},
        {"across", "MenuPro", longContentMenu("h", false, 2, count), true, false, false, false},
        {"a submenu", "MenuPro", longContentSubmenu(count, 400), false, true, true, false},
        {"in a box", "MenuPro", longContentMenu("v", true, 0, count, "position: { absolute: false },"), false, true, false,
         true},
    };
    const std::vector<Press> down = {
        pageDown, {"Space", Qt::Key_Space, {}, 1, 0}, pageDown, {"End", Qt::Key_End, {}, 0, 0},
        {"Page Up", Qt::Key_PageUp, {}, -1, 0}, {"Shift+Space", Qt::Key_Space, Qt::ShiftModifier, -1, 0},
        {"Page Up", Qt::Key_PageUp, {}, -1, 0}, {"Up", Qt::Key_Up, {}, 0, -1}, {"Up", Qt::Key_Up, {}, 0, -1},
        {"Home", Qt::Key_Home, {}, 0, 0}};
    // Across, far from the start (where a turn of the wheel sends the view): the items
    // before the view come near and are measured as the view goes back.
    const Press left{"Left", Qt::Key_Left, {}, 0, -1};
    const Press right{"Right", Qt::Key_Right, {}, 0, 1};
    const std::vector<Press> across = {left, left, left, right, right};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(open(c.code, "kestrovami.js", "Images", c.script.constData(), c.box ? boxPage() : QByteArray()));
        ASSERT_TRUE(view->takeInput());
        if (late)
            lateFrames(late);
        const QString level = c.submenu ? "menuVar.top.items[0].submenu" : "menuVar.top";
        if (c.submenu) {
            hover(menuItem("Long"));
            ASSERT_EQ(soon("getComputedStyle(document.querySelectorAll('.ksm-level')[1]).visibility", "visible"), "visible");
            hover(menuItem("Item 4"));
        }
        if (c.box)
            clickAt(QPoint(200, 240)); // beside the level, in the box: the box is what keys scroll
        const QPoint middle = c.box ? QPoint(50, 240) : c.across ? QPoint(400, 11) : c.submenu ? QPoint(150, 300) : QPoint(50, 300);
        const QString sight = itemAt(middle);
        const QString viewStart = c.box ? "(box.getBoundingClientRect().top + box.clientTop)" : "0";
        const auto at = [&](const std::string& index) {
            return QStringLiteral("String(Math.round(%1.items[%2].element.getBoundingClientRect().%3 - %4))")
                .arg(level, QString::fromStdString(index), c.across ? "left" : "top", viewStart);
        };
        const QString scrolled = c.box ? "String(Math.round(box.scrollTop))"
                                 : c.across ? "String(Math.round(window.scrollX))" : "String(Math.round(window.scrollY))";
        const std::string start = text(at("0"));
        if (c.across) {
            wheel(middle, QPoint(60000, 0));
            still(scrolled);
            ASSERT_GT(std::stoi(text(scrolled)), 20000);
        }
        const int page = c.box ? pageInBox : windowPage;
        for (const Press& p : c.across ? across : down) {
            SCOPED_TRACE(p.name);
            const std::string item = text(sight);
            ASSERT_FALSE(item.empty());
            const int before = std::stoi(text(at(item)));
            const std::string was = text(scrolled);
            key(p.key, p.modifiers);
            stillAfter(scrolled, was);
            if (p.key == Qt::Key_End) {
                const QString atEnd = c.box ? "String(Math.ceil(box.scrollTop + box.clientHeight) >= box.scrollHeight)" : kAtEnd;
                EXPECT_EQ(text(atEnd), "true");
                const QString lastWhole = QStringLiteral("(e => { if (!e) return 'not made'; const r = e.getBoundingClientRect();"
                                                         " return String(r.top >= %2 && r.bottom <= %2 + %3); })(%1.items[%4].element)")
                                              .arg(level, viewStart, c.box ? "box.clientHeight" : "innerHeight")
                                              .arg(count - 1);
                EXPECT_EQ(text(lastWhole), "true") << "the level's end in sight";
            } else if (p.key == Qt::Key_Home) {
                EXPECT_EQ(text(scrolled), "0");
                EXPECT_EQ(text(at("0")), start);
            } else {
                const int moved = before - std::stoi(text(at(item)));
                const int expected = p.pages * page + p.lines * line;
                EXPECT_LE(std::abs(moved - expected), 1) << "moved " << moved << " of " << expected << ", item " << item;
            }
        }
        EXPECT_EQ(text(contentMenuProbe(c.across, c.autosize, false, c.submenu ? 1 : 0)), "0 cut, 0 apart");
        EXPECT_EQ(errors(), "");
    }
}

TEST_F(LateLevels, KeysTakeTheViewOfALongLevelSizedByItsContentWhereTheySendIt)
{
    keys(0);
}

// A visitor on a slow machine: the page's frames come late, and the keys take the view
// where they send it all the same.
TEST_F(LateLevels, KeysTakeTheViewOfALongLevelSizedByItsContentWhereTheySendItWhenFramesComeLate)
{
    keys(30);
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

} // namespace
