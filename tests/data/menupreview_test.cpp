// The menu's page of the installation, laid out as the designer writes its preview
// folder (runtime files, kestrovami.js, styles.css, img/), run in the embedded
// browser: new menus of both editions, submenus opening on hover, the actions, the
// four menu types, and a page holding a grid and a menu together.
#include "previewpage.h"

#include <QFileInfo>

#include <cstring>

namespace {

using namespace previewpage;

class MenuPreview : public PreviewPageTest
{
protected:
    // Loads the page of item kind Code with the fixture Definition ("kestrovami_menu.js")
    // as its script, or with Script when it is given.
    bool open(const QString& code, const char* definition, const QByteArray& script = {})
    {
        // A page never shown has its timers slowed down to one a second.
        page->setVisible(true);
        page->errors.clear();
        const QString index = layOutPreview(tmp, code, QString::fromLatin1(definition), "kestrovami.js", "Images");
        const QString dir = QFileInfo(index).absolutePath();
        if (index.isEmpty() || !copyFile(QStringLiteral(KS_BIN_DIR "/System/1x1.gif"), dir + "/img/1x1.gif"))
            return false;
        if (!script.isEmpty()) {
            QFile file(dir + "/kestrovami.js");
            if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
                return false;
        }
        return load(index);
    }
    // Runs a mouse event of Type on the Index-th item of the Level-th level.
    void mouse(int level, int index, const char* type)
    {
        eval(QStringLiteral("document.querySelectorAll('.ksm-level')[%1].querySelectorAll(':scope > .ksm-item')[%2]"
                            ".dispatchEvent(new MouseEvent('%3', {bubbles: %4}))")
                 .arg(level)
                 .arg(index)
                 .arg(QString::fromLatin1(type))
                 .arg(QString::fromLatin1(std::string(type) == "click" ? "true" : "false")));
    }
    // The texts of the items of the Level-th level, joined by "|", when it is shown;
    // "hidden" when it is not, "none" when it was never built.
    std::string shown(int level)
    {
        return text(QStringLiteral("(() => { const l = document.querySelectorAll('.ksm-level')[%1];"
                                   " if (!l) return 'none'; if (getComputedStyle(l).visibility !== 'visible')"
                                   " return 'hidden'; return [...l.querySelectorAll(':scope > .ksm-item')]"
                                   ".map(i => i.textContent).join('|'); })()")
                        .arg(level));
    }
    // The same once it is Expected, or after ten seconds (the page's timers run late
    // on a busy machine).
    std::string shownSoon(int level, const std::string& expected)
    {
        std::string now = shown(level);
        for (int i = 0; i < 200 && now != expected; ++i) {
            wait(50);
            now = shown(level);
        }
        return now;
    }
    // Left, top, width and height of an element on the page, joined by ",".
    std::string box(const QString& selector)
    {
        return text("(() => { const r = document.querySelector(\"" + selector
                    + "\").getBoundingClientRect(); return [r.left, r.top, r.width, r.height].join(','); })()");
    }
};

TEST_F(MenuPreview, ANewMenuOfEachEditionRunsAndShowsItsItem)
{
    for (const char* code : {"Menu", "MenuPro"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(open(QString::fromLatin1(code), "kestrovami_menu.js"));
        EXPECT_EQ(errors(), "");
        EXPECT_EQ(shown(0), "Menu item");
        EXPECT_EQ(box(".ksm-item"), "1,1,100,26") << "inside the level's border";
        EXPECT_EQ(text("document.querySelector('.ksm-level').id"), "menuVar");
    }
}

TEST_F(MenuPreview, HoveringOpensSubmenusAndClicksRunTheActions)
{
    ASSERT_TRUE(open("MenuPro", "kestrovami_filemenu.js"));
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(shown(0), "File|Bold||Form ");
    EXPECT_EQ(shown(1), "none") << "submenus are built when they first open";

    // Hovering "File" opens its submenu beside it, at its top right corner.
    mouse(0, 0, "mouseenter");
    EXPECT_EQ(shownSoon(1, "Open|Recent"), "Open|Recent");
    EXPECT_EQ(text("(() => { const i = document.querySelectorAll('.ksm-level')[0].querySelector('.ksm-item')"
                   ".getBoundingClientRect(), s = document.querySelectorAll('.ksm-level')[1]"
                   ".getBoundingClientRect(); return [s.left === i.right, s.top === i.top].join(); })()"),
              "true,true");
    mouse(1, 1, "mouseenter");
    EXPECT_EQ(shownSoon(2, "One"), "One");

    // "Open": its code runs and answers false, so the URL is not followed; the menu closes.
    mouse(1, 0, "click");
    EXPECT_EQ(text("String(window.opened)"), "1");
    EXPECT_EQ(text("location.protocol"), "file:");
    EXPECT_EQ(shown(1), "hidden");
    EXPECT_EQ(shown(2), "hidden");

    // The Boolean item switches on and off, with its "on" text.
    mouse(0, 1, "click");
    EXPECT_EQ(text("String(window.bold)"), "true");
    EXPECT_EQ(text("document.querySelectorAll('.ksm-item')[1].innerHTML.includes('<b>Bold</b>')"), "true");
    mouse(0, 1, "click");
    EXPECT_EQ(text("String(window.bold)"), "false");

    // Leaving the menu closes its submenus when the timer runs out.
    mouse(0, 0, "mouseenter");
    EXPECT_EQ(shownSoon(1, "Open|Recent"), "Open|Recent");
    eval("document.querySelectorAll('.ksm-level')[0].dispatchEvent(new MouseEvent('mouseleave'))");
    EXPECT_EQ(shown(1), "Open|Recent") << "the timer has not run out";
    EXPECT_EQ(shownSoon(1, "hidden"), "hidden");

    // The form item takes no hover; its field stays usable.
    mouse(0, 3, "mouseenter");
    EXPECT_EQ(text("document.querySelectorAll('.ksm-item')[3].className"), "ksm-item ksm-frm");
    EXPECT_EQ(text("document.getElementById('f').tagName"), "INPUT");
    EXPECT_EQ(errors(), "");
}

TEST_F(MenuPreview, EachMenuTypeActsAsItsHintSays)
{
    const QByteArray Items = "items: [ { text: 'A', menu: { items: [ { text: 'A1' } ] } }, { text: 'B' } ]";

    // A dropdown runs across and drops its submenus below.
    ASSERT_TRUE(open("Menu", "kestrovami_menu.js", "var MenuDef = { type: 'dropdown', otime: 0, style: { size: [80, 20] }, " + Items + " };"));
    EXPECT_EQ(box(".ksm-level .ksm-item:nth-child(2)"), "81,1,80,20");
    mouse(0, 0, "mouseenter");
    EXPECT_EQ(shownSoon(1, "A1"), "A1");
    EXPECT_EQ(box(".ksm-level:nth-of-type(2)").substr(0, 5), "1,21,") << box(".ksm-level:nth-of-type(2)");

    // A bar runs down by default.
    ASSERT_TRUE(open("Menu", "kestrovami_menu.js", "var MenuDef = { style: { size: [80, 20] }, " + Items + " };"));
    EXPECT_EQ(box(".ksm-level .ksm-item:nth-child(2)"), "1,21,80,20");

    // A popup is hidden until the page is right-clicked, then opens there.
    ASSERT_TRUE(open("Menu", "kestrovami_menu.js", "var MenuDef = { type: 'popup', " + Items + " };"));
    EXPECT_EQ(shown(0), "hidden");
    eval("document.body.dispatchEvent(new MouseEvent('contextmenu', {bubbles: true, cancelable: true,"
         " clientX: 200, clientY: 150}))");
    EXPECT_EQ(shown(0), "A|B");
    EXPECT_EQ(box(".ksm-level").substr(0, 8), "200,150,");
    eval("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'}))");
    EXPECT_EQ(shown(0), "hidden");

    // A toolbar is dragged by its bar; the standard edition knows no toolbar.
    for (const char* code : {"MenuPro", "Menu"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(open(code, "kestrovami_menu.js", "var MenuDef = { type: 'toolbar', position: { pos: [10, 10] }, " + Items + " };"));
        const bool pro = std::string(code) == "MenuPro";
        EXPECT_EQ(eval("!!document.querySelector('.ksm-bar[data-drag]')").toBool(), pro);
        if (!pro)
            continue;
        eval("(() => { const b = document.querySelector('.ksm-bar').getBoundingClientRect();"
             " const at = (t, dx) => new MouseEvent(t, {bubbles: true, button: 0, clientX: b.left + 2 + dx,"
             " clientY: b.top + 2 + dx});"
             " document.querySelector('.ksm-bar').dispatchEvent(at('mousedown', 0));"
             " document.dispatchEvent(at('mousemove', 40)); document.dispatchEvent(at('mouseup', 40)); })()");
        EXPECT_EQ(box(".ksm-level").substr(0, 6), "50,50,");
    }

    // A PRO menu placed relatively stands in the page's flow where it is created.
    ASSERT_TRUE(open("MenuPro", "kestrovami_menu.js", "var MenuDef = { position: { absolute: false }, " + Items + " };"));
    EXPECT_EQ(text("document.querySelector('.ksm-holder').nextElementSibling.tagName"), "SCRIPT");
    EXPECT_EQ(errors(), "");
}

// An item with a submenu shows an arrow pointing where the submenu opens, unless an
// icon of the definition stands on its right; the item's text is in the runtime's
// sans-serif font, and a class of the page wins over both.
TEST_F(MenuPreview, SubmenuArrowsPointWhereTheSubmenuOpensAndThePagesClassWins)
{
    const char* arrow = "(() => { const i = document.querySelectorAll('.ksm-level')[0]"
                        ".querySelectorAll(':scope > .ksm-item')[%1]; const a = getComputedStyle(i, '::after');"
                        " return ([...i.classList].find(c => c.startsWith('ksm-sub-')) || 'none') + ' ' + a.content; })()";
    struct Case { const char* definition; int item; const char* expected; };
    const Case cases[] = {
        {"items: [ { text: 'A', menu: { items: [ { text: 'A1' } ] } }, { text: 'B' } ]", 0, "ksm-sub-e \"\""},
        {"items: [ { text: 'A', menu: { items: [ { text: 'A1' } ] } }, { text: 'B' } ]", 1, "none none"},
        {"type: 'dropdown', items: [ { text: 'A', menu: { items: [ { text: 'A1' } ] } } ]", 0, "ksm-sub-s \"\""},
        {"items: [ { text: 'A', menu: { position: { anchor: 'nw', anchor_side: 'ne' }, items: [ { text: 'A1' } ] } } ]",
         0, "ksm-sub-w \"\""},
        {"items: [ { text: 'A', menu: { position: { anchor: 'nw', anchor_side: 'sw' }, items: [ { text: 'A1' } ] } } ]",
         0, "ksm-sub-n \"\""},
        {"style: { imgendoff: { src: 'img/1x1.gif' } }, items: [ { text: 'A', menu: { items: [ { text: 'A1' } ] } } ]",
         0, "none none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        ASSERT_TRUE(open("Menu", "kestrovami_menu.js", QByteArray("var MenuDef = { ") + c.definition + " };"));
        EXPECT_EQ(text(QString::fromLatin1(arrow).arg(c.item)), c.expected);
    }

    const char* family = "getComputedStyle(document.querySelectorAll('.ksm-item')[%1]).fontFamily";
    ASSERT_TRUE(open("MenuPro", "kestrovami_menu.js",
                     "document.head.insertAdjacentHTML('beforeend', '<style>.mine { font-family: serif }</style>');"
                     " var MenuDef = { items: [ { text: 'A' }, { text: 'B', style: { css: 'mine' } } ] };"));
    EXPECT_EQ(text(QString::fromLatin1(family).arg(0)), "Tahoma, Verdana, Arial, sans-serif");
    EXPECT_EQ(text(QString::fromLatin1(family).arg(1)), "serif");
    EXPECT_EQ(errors(), "");
}

// A separator with a text grows along its level to show the whole text (down a
// level the text wraps within the level's width); one without keeps its thickness;
// the item after it starts where it ends.
TEST_F(MenuPreview, ASeparatorWithATextGrowsToFitIt)
{
    const QString Probe = QStringLiteral(
        "(() => { const items = [...document.querySelectorAll('.ksm-level')[0].querySelectorAll(':scope > .ksm-item')];"
        " const sep = items[1].getBoundingClientRect(), next = items[2].getBoundingClientRect();"
        " const label = items[1].querySelector('.ksm-text'); let fit = 'none';"
        " if (label) { const l = label.getBoundingClientRect();"
        " fit = l.top >= sep.top - 0.5 && l.bottom <= sep.bottom + 0.5 && l.left >= sep.left - 0.5"
        " && l.right <= sep.right + 0.5 && label.scrollWidth <= label.clientWidth"
        " && label.scrollHeight <= label.clientHeight ? 'fits' : 'cut'; }"
        " const across = next.left >= sep.right - 0.5, down = next.top >= sep.bottom - 0.5;"
        " return fit + ' ' + (across || down ? 'after' : 'overlap') + ' ' + sep.width + 'x' + sep.height; })()");
    struct Case {
        const char* Direction;
        const char* Separator;
        const char* Expected; // the size only where no font decides it
    };
    for (const Case& C : {
             Case{"v", "text: 'Section'", "fits after"},
             // Down the level a text wider than the level wraps within its width.
             Case{"v", "text: 'Recent files and folders'", "fits after"},
             Case{"v", "text: 'Recentfilesandfoldersandmore'", "fits after"},
             Case{"v", "text: '<span style=\"font-size:24px\">Big</span>'", "fits after"},
             Case{"v", "text: 'Section', style: { size: [120, 30] }", "fits after 120x30"},
             Case{"v", "style: { bgcolor: 'red' }", "none after 120x8"},
             Case{"h", "text: 'A longer section title'", "fits after"},
             Case{"h", "", "none after 8x22"},
         }) {
        SCOPED_TRACE(std::string(C.Direction) + " " + C.Separator);
        ASSERT_TRUE(open("MenuPro", "kestrovami_menu.js",
                         "var MenuDef = { style: { size: [120, 22], direction: '" + QByteArray(C.Direction)
                             + "' }, imgblank: 'img/1x1.gif', separator: { " + QByteArray(C.Separator)
                             + " }, items: [ { text: 'One' }, { type: 'separator' }, { text: 'Two' } ] };"));
        EXPECT_EQ(errors(), "");
        const std::string Shown = text(Probe);
        const bool Sized = std::strchr(C.Expected, 'x') != nullptr;
        EXPECT_EQ(Sized ? Shown : Shown.substr(0, Shown.rfind(' ')), C.Expected) << Shown;
    }
}

TEST_F(MenuPreview, AGridAndAMenuShareOnePageAndItsRuntimeFile)
{
    const QString shared = layOutSharedPage(tmp, {"Grid", "ksgriddef_grid.js", "ksgriddef.js", "Images/Grid"},
                                           {"Menu", "kestrovami_menu.js", "kestrovami.js"}, R"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<script language="javascript1.2" src="kestrovasdk.js"></script>
<script language="javascript1.2" src="kestrovagridstd.js"></script>
<script language="javascript1.2" src="kestrovatype.js"></script>
<script language="javascript" src="ksgriddef.js"></script>
<script language="javascript" src="kestrovamenustd.js"></script>
<script language="javascript1.2" src=kestrovami.js></script>
</head><body style="margin:0">
<script>var menuVar = new CMenu(MenuDef, "menuVar");</script>
<script language="javascript">var g = new CKestrovaGrid("g", 5, 6);</script>
<script>menuVar.create(); menuVar.run();</script>
<script language="javascript">g.init(gridDef); g.doAction();</script>
</body></html>
)");
    ASSERT_FALSE(shared.isEmpty()) << "one kestrovasdk.js serves both";
    ASSERT_TRUE(load(shared));
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(shown(0), "Menu item");
    EXPECT_EQ(text("[...document.querySelectorAll('#g thead th')].map(t => t.textContent).join('|')"), "|A||Column");
}

} // namespace
