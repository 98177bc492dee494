// The side bar's page of the installation, laid out as the designer writes its
// preview folder (runtime files, kestrovaxpbi.js, styles.css, img/), run in the
// embedded browser: new bars of both editions, groups opening and closing on
// click, radio mode, items and their actions, the scroller, and a page holding a
// menu and a side bar together.
#include "previewpage.h"

#include <QFileInfo>

namespace {

using namespace previewpage;

class XPBarPreview : public PreviewPageTest
{
protected:
    // Loads the page of item kind Code with the fixture Definition as its script, or
    // with Script when it is given.
    bool open(const QString& code, const char* definition, const QByteArray& script = {})
    {
        page->errors.clear();
        const QString index = layOutPreview(tmp, code, QString::fromLatin1(definition), "kestrovaxpbi.js", "Images");
        const QString dir = QFileInfo(index).absolutePath();
        if (index.isEmpty() || !copyFile(QStringLiteral(KS_BIN_DIR "/System/1x1.gif"), dir + "/img/1x1.gif"))
            return false;
        if (!script.isEmpty()) {
            QFile file(dir + "/kestrovaxpbi.js");
            if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
                return false;
        }
        return load(index);
    }
    // Clicks the Index-th element of Selector.
    void click(const char* selector, int index)
    {
        eval(QStringLiteral("document.querySelectorAll('%1')[%2].dispatchEvent(new MouseEvent('click', "
                            "{bubbles: true}))")
                 .arg(QString::fromLatin1(selector))
                 .arg(index));
    }
    // The texts of the groups and of the items shown under each, as one outline:
    // "Files(Open,-,Bold)|Help|Plain" ("-" a separator).
    std::string shown()
    {
        return text("[...document.querySelectorAll('.ksx-group')].map(g => { const l = g.nextElementSibling;"
                    " const open = l && l.classList.contains('ksx-list') && getComputedStyle(l).display !== 'none';"
                    " return g.textContent + (open ? '(' + [...l.querySelectorAll('.ksx-item')]"
                    ".filter(i => getComputedStyle(i).display !== 'none')"
                    ".map(i => i.classList.contains('ksx-sep') ? '-' : i.textContent).join(',') + ')' : ''); })"
                    ".join('|')");
    }
    // Left, top, width and height of the Index-th element of Selector, joined by ",".
    std::string box(const char* selector, int index = 0)
    {
        return text(QStringLiteral("(() => { const r = document.querySelectorAll('%1')[%2].getBoundingClientRect();"
                                   " return [r.left, r.top, r.width, r.height].join(','); })()")
                        .arg(QString::fromLatin1(selector))
                        .arg(index));
    }
};

TEST_F(XPBarPreview, ANewBarOfEachEditionRunsAndShowsItsGroup)
{
    for (const char* code : {"XPBar", "XPBarPro"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(open(QString::fromLatin1(code), "kestrovaxpbi_bar.js"));
        EXPECT_EQ(errors(), "");
        EXPECT_EQ(shown(), "Group");
        EXPECT_EQ(box(".ksx-group"), "0,0,100,26");
        EXPECT_EQ(text("document.querySelector('.ksx-bar').id + ' ' + getComputedStyle(document.querySelector("
                       "'.ksx-bar')).visibility"),
                  "barVar visible");
    }
}

TEST_F(XPBarPreview, GroupsOpenAndCloseOnClickAndItemsAct)
{
    ASSERT_TRUE(open("XPBar", "kestrovaxpbi_groups.js"));
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(shown(), "Files|Help|Plain");
    EXPECT_EQ(box(".ksx-group"), "12,22,120,24") << "at pos, moved by the item offset";
    EXPECT_EQ(box(".ksx-group", 1), "12,48,120,24");

    // A click opens a group's list below it and pushes the next groups down; a
    // second click closes it; without radio mode groups open side by side.
    click(".ksx-group", 0);
    EXPECT_EQ(shown(), "Files(Open,-,Bold)|Help|Plain");
    EXPECT_EQ(text("document.querySelectorAll('.ksx-item')[0].textContent + ' ' + "
                   "document.querySelectorAll('.ksx-item')[0].title"),
              "Open In Files");
    click(".ksx-group", 1);
    EXPECT_EQ(shown(), "Files(Open,-,Bold)|Help(About)|Plain");
    EXPECT_EQ(text("document.querySelectorAll('.ksx-group')[0].classList.contains('ksx-on')"), "true");
    click(".ksx-group", 0);
    EXPECT_EQ(shown(), "Files|Help(About)|Plain");
    EXPECT_EQ(text("document.querySelectorAll('.ksx-group')[0].classList.contains('ksx-on')"), "false");

    // An item's code runs and answers false, so the URL is not followed.
    click(".ksx-group", 0);
    click(".ksx-item", 0);
    EXPECT_EQ(text("String(window.opened)"), "1");
    EXPECT_EQ(text("location.protocol"), "file:");
    // The Boolean item switches on and off; the bar's default action runs on hover.
    click(".ksx-item", 2);
    EXPECT_EQ(text("String(window.bold) + ' ' + document.querySelectorAll('.ksx-item')[2].className"),
              "true ksx-item ksx-on");
    click(".ksx-item", 2);
    EXPECT_EQ(text("String(window.bold)"), "false");
    eval("document.querySelectorAll('.ksx-item')[0].dispatchEvent(new MouseEvent('mouseenter'))");
    EXPECT_EQ(text("String(window.overs)"), "1");
    EXPECT_EQ(text("document.querySelectorAll('.ksx-item')[0].classList.contains('ksx-over')"), "true");
    EXPECT_EQ(errors(), "");
}

TEST_F(XPBarPreview, RadioModeScrollerAndEditionsActAsTheirHintsSay)
{
    const QByteArray Groups = "items: [ { text: 'A', menu: { items: [ { text: 'A1' }, { text: 'A2' }, { text: 'A3' },"
                              " { text: 'A4' } ] } }, { text: 'B', menu: { items: [ { text: 'B1' } ] } } ]";
    // Radio mode: opening a group closes the other.
    ASSERT_TRUE(open("XPBar", "kestrovaxpbi_bar.js", "var BarDef = { style: { radio: true }, " + Groups + " };"));
    click(".ksx-group", 0);
    click(".ksx-group", 1);
    EXPECT_EQ(shown(), "A|B(B1)");

    // The scroller shows len items and moves them by step.
    ASSERT_TRUE(open("XPBar", "kestrovaxpbi_bar.js",
                     "var BarDef = { scroller: { len: 2, step: 1 }, " + Groups + " };"));
    click(".ksx-group", 0);
    EXPECT_EQ(shown(), "A(A1,A2)|B");
    click(".ksx-down", 0);
    EXPECT_EQ(shown(), "A(A2,A3)|B");
    click(".ksx-down", 0);
    click(".ksx-down", 0);
    EXPECT_EQ(shown(), "A(A3,A4)|B") << "the last items stay";
    click(".ksx-up", 0);
    EXPECT_EQ(shown(), "A(A2,A3)|B");

    // PRO groups side by side; the standard edition keeps them one below the other.
    for (const char* code : {"XPBarPro", "XPBar"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(open(code, "kestrovaxpbi_bar.js",
                         "var BarDef = { style: { size: [80, 20], direction: 'h' }, " + Groups + " };"));
        EXPECT_EQ(box(".ksx-group", 1), std::string(code) == "XPBarPro" ? "80,0,80,20" : "0,20,80,20");
    }

    // A PRO bar placed relatively stands in the page's flow where it is created.
    ASSERT_TRUE(open("XPBarPro", "kestrovaxpbi_bar.js", "var BarDef = { position: { absolute: false }, " + Groups + " };"));
    EXPECT_EQ(text("document.querySelector('.ksx-holder').nextElementSibling.tagName"), "SCRIPT");
    EXPECT_EQ(errors(), "");
}

// What the definition leaves out looks finished: a group with a list shows a sign that
// turns when it opens (none when an icon of the definition shows the state), side by
// side the bar holds the row of groups only, and the hover never replaces the nodes
// under the pointer.
TEST_F(XPBarPreview, DefaultLooksShowTheGroupsStateAndHoverKeepsTheNodes)
{
    const char* sign = "(() => { const g = document.querySelectorAll('.ksx-group')[%1];"
                       " const a = getComputedStyle(g, '::after'); return a.content + ' ' + a.transform; })()";
    auto signOf = [&](int group) { return text(QString::fromLatin1(sign).arg(group)); };
    const QByteArray Groups = "items: [ { text: 'A', menu: { items: [ { text: 'A1' }, { text: 'A2' } ] } },"
                              " { text: 'B' } ]";
    ASSERT_TRUE(open("XPBar", "kestrovaxpbi_bar.js", "var BarDef = { " + Groups + " };"));
    const std::string closed = signOf(0);
    EXPECT_EQ(closed.substr(0, 3), "\"\" ") << "a group with a list shows its sign";
    EXPECT_EQ(signOf(1), "none none") << "a group without a list shows none";
    EXPECT_NE(text("getComputedStyle(document.querySelector('.ksx-group')).backgroundImage"), "none");
    click(".ksx-group", 0);
    EXPECT_NE(signOf(0), closed) << "the sign turns";

    // Hovering changes the look, never the nodes.
    eval("window.label = document.querySelector('.ksx-item .ksx-text');"
         " document.querySelector('.ksx-item').dispatchEvent(new MouseEvent('mouseenter'))");
    EXPECT_EQ(text("document.querySelector('.ksx-item').classList.contains('ksx-over') && window.label.isConnected"),
              "true");

    // An icon of the definition for the group's state replaces the sign.
    ASSERT_TRUE(open("XPBar", "kestrovaxpbi_bar.js",
                     "var BarDef = { style: { imgendoff: { src: 'img/1x1.gif' } }, " + Groups + " };"));
    EXPECT_EQ(signOf(0), "none none");

    // Side by side, nothing shows under a closed group: the bar's box ends below the
    // groups and the open list hangs under its own group.
    ASSERT_TRUE(open("XPBarPro", "kestrovaxpbi_bar.js",
                     "var BarDef = { style: { size: [80, 20], direction: 'h' }, " + Groups + " };"));
    click(".ksx-group", 0);
    EXPECT_EQ(shown(), "A(A1,A2)|B");
    EXPECT_EQ(box(".ksx-bar"), "0,0,160,20");
    EXPECT_EQ(box(".ksx-list"), "0,20,80,40");
    EXPECT_EQ(errors(), "");
}

TEST_F(XPBarPreview, AMenuAndASideBarShareOnePageAndItsRuntimeFile)
{
    const QString shared = layOutSharedPage(tmp, {"XPBar", "kestrovaxpbi_bar.js", "kestrovaxpbi.js"},
                                           {"Menu", "kestrovami_menu.js", "kestrovami.js"}, R"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<script language="javascript1.2" src="kestrovasdk.js"></script>
<script language="javascript1.2" src="kestrovaxpbarstd.js"></script>
<script language="javascript1.2" src="kestrovaxpbi.js"></script>
<script language="javascript" src="kestrovamenustd.js"></script>
<script language="javascript1.2" src=kestrovami.js></script>
</head><body style="margin:0">
<script language="javascript1.2">var barVar = new CXPBar(BarDef, "barVar");</script>
<script>var menuVar = new CMenu(MenuDef, "menuVar");</script>
<script>barVar.create(); barVar.run();</script>
<script>menuVar.create(); menuVar.run();</script>
</body></html>
)");
    ASSERT_FALSE(shared.isEmpty()) << "one kestrovasdk.js serves both";
    ASSERT_TRUE(load(shared));
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(shown(), "Group");
    EXPECT_EQ(text("document.querySelector('.ksm-level .ksm-item').textContent"), "Menu item");
}

} // namespace
