// The tab strip's page of the installation, laid out as the designer writes its
// preview folder (runtime files, kstabdef.js, styles.css), run in the embedded
// browser: new tab sets of both editions, clicks and hovers with their actions, the
// tab the address names, the layouts of each edition, sizes, borders and classes.
#include "pageview.h"

#include <QFileInfo>

namespace {

using namespace previewpage;

class TabPreview : public PreviewPageTest
{
protected:
    // Loads the page of item kind Code with the fixture Definition as its script, or
    // with Script when it is given.
    bool open(const QString& code, const char* definition, const QByteArray& script = {})
    {
        page->errors.clear();
        const QString index = layOutPreview(tmp, code, QString::fromLatin1(definition), "kstabdef.js", "Images");
        if (index.isEmpty())
            return false;
        if (!script.isEmpty()) {
            QFile file(QFileInfo(index).absolutePath() + "/kstabdef.js");
            if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
                return false;
        }
        return load(index);
    }
    // The texts of the tabs joined by "|", the active one in brackets, then " / " and
    // the hint area's HTML.
    std::string shown()
    {
        return text("[...document.querySelectorAll('.kst-tab')].map(t => t.classList.contains('kst-curr') ?"
                    " '[' + t.textContent + ']' : t.textContent).join('|') + ' / '"
                    " + document.querySelector('.kst-hint').innerHTML");
    }
    void mouse(int tab, const char* type)
    {
        eval(QStringLiteral("document.querySelectorAll('.kst-tab')[%1].dispatchEvent(new MouseEvent('%2'))")
                 .arg(tab)
                 .arg(QString::fromLatin1(type)));
    }
    // Left, top, width and height of an element on the page, joined by ",".
    std::string box(const char* selector)
    {
        return text(QStringLiteral("(() => { const r = document.querySelector('%1').getBoundingClientRect();"
                                   " return [r.left, r.top, r.width, r.height].join(','); })()")
                        .arg(QString::fromLatin1(selector)));
    }
};

const QByteArray kTwoTabs = "var tabDef = { width: 300, height: 120, offset: 10, spacing: 4, tabs: [ "
                            "{ text: 'One', hint: '<i>first</i>', action: { js: 'window.clicked = 1' } }, "
                            "{ text: 'Two', hint: 'second', width: 60, "
                            "action: { js: 'window.clicked = 2', jsover: 'window.over = 2', jsout: 'window.out = 2' } } ] };";

TEST_F(TabPreview, ANewTabSetOfEachEditionShowsItsTabAndHint)
{
    for (const char* code : {"Tab", "TabPro"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(open(QString::fromLatin1(code), std::string(code) == "Tab" ? "kstabdef_tab.js" : "kstabdef_tabpro.js"));
        EXPECT_EQ(errors(), "");
        EXPECT_EQ(shown(), "[Item] / Hint");
        // The set's size; the tab's default size; the border of the definition.
        EXPECT_EQ(text("document.getElementById('ts').querySelector('.kst-set').getBoundingClientRect().width"), "450");
        EXPECT_EQ(text("document.querySelector('.kst-set').getBoundingClientRect().height"), "100");
        EXPECT_EQ(text("[document.querySelector('.kst-tab').getBoundingClientRect().width,"
                       " document.querySelector('.kst-tab').getBoundingClientRect().height].join('x')"),
                  "150x20");
        EXPECT_EQ(text("getComputedStyle(document.querySelector('.kst-hint')).borderTopColor"), "rgb(0, 0, 0)");
    }
}

TEST_F(TabPreview, AClickShowsTheTabsHintAndRunsItsActions)
{
    ASSERT_TRUE(open("Tab", "kstabdef_tab.js", kTwoTabs));
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(shown(), "[One]|Two / <i>first</i>");
    mouse(1, "mouseenter");
    EXPECT_EQ(text("window.over + ',' + document.querySelectorAll('.kst-tab')[1].classList.contains('kst-over')"),
              "2,true");
    mouse(1, "click");
    EXPECT_EQ(shown(), "One|[Two] / second");
    EXPECT_EQ(text("String(window.clicked)"), "2");
    mouse(1, "mouseleave");
    EXPECT_EQ(text("window.out + ',' + document.querySelectorAll('.kst-tab')[1].classList.contains('kst-over')"),
              "2,false");
    // Tabs stand after the offset, with the spacing between them, in their widths.
    EXPECT_EQ(text("[...document.querySelectorAll('.kst-tab')].map(t => { const r = t.getBoundingClientRect();"
                   " return (r.left - document.querySelector('.kst-set').getBoundingClientRect().left) + '+'"
                   " + r.width; }).join(' ')"),
              "10+150 164+60");
    EXPECT_EQ(errors(), "");
}

TEST_F(TabPreview, TheAddressNamesTheTabShownFirst)
{
    struct Case {
        const char* Query;
        const char* Shown;
    };
    ASSERT_TRUE(open("Tab", "kstabdef_tab.js",
                     "var tabDef = { urlparam: 'tab', tabs: [ { text: 'A', hint: 'a' }, {}, { text: 'C', hint: 'c' } ] };"));
    EXPECT_EQ(shown(), "[A]||C / a");
    // The view is made again for each address; the empty tab keeps the third one's index.
    for (const Case& C : {Case{"?tab=2", "A||[C] / c"}, Case{"?x=1&tab=0", "[A]||C / a"}, Case{"?tab=1", "A|[]|C / "},
                          Case{"?tab=3", "[A]||C / a"}, Case{"?tab=-1", "[A]||C / a"}, Case{"?tab=x", "[A]||C / a"}}) {
        SCOPED_TRACE(C.Query);
        eval(QStringLiteral("history.replaceState(null, '', '%1'); ts = new CTabSet('ts'); ts.create(tabDef);")
                 .arg(QString::fromLatin1(C.Query)));
        EXPECT_EQ(shown(), C.Shown);
    }
    EXPECT_EQ(errors(), "");
}

// The PRO edition lays the tabs out on any side of the hint area; the standard one
// always on top.
TEST_F(TabPreview, EachEditionLaysItsTabsOut)
{
    struct Case {
        const char* Code;
        const char* Layout;
        const char* Where; // where the tab is, seen from the hint area
    };
    const QString Where = QStringLiteral(
        "(() => { const t = document.querySelector('.kst-tab').getBoundingClientRect(),"
        " h = document.querySelector('.kst-hint').getBoundingClientRect();"
        " return t.bottom <= h.top ? 'above' : t.top >= h.bottom ? 'below' : t.right <= h.left ? 'left' :"
        " t.left >= h.right ? 'right' : 'inside'; })()");
    for (const Case& C : {Case{"Tab", "left", "above"}, Case{"Tab", "bottom", "above"}, Case{"TabPro", "top", "above"},
                          Case{"TabPro", "bottom", "below"}, Case{"TabPro", "left", "left"},
                          Case{"TabPro", "right", "right"}}) {
        SCOPED_TRACE(std::string(C.Code) + " " + C.Layout);
        ASSERT_TRUE(open(QString::fromLatin1(C.Code), "kstabdef_tab.js",
                         "var tabDef = { layout: '" + QByteArray(C.Layout) + "', tabs: [ { text: 'A', hint: 'a' } ] };"));
        EXPECT_EQ(errors(), "");
        EXPECT_EQ(text(Where), C.Where);
    }
}

// Classes and borders: the set's for every tab, a tab's own in the PRO edition only;
// the border of the hint area only with borderonlyhint; a percentage width.
TEST_F(TabPreview, LooksComeFromTheSetAndInPROFromTheTab)
{
    const QByteArray Script =
        "var tabDef = { width: '50%', css: 'setc', csscurr: 'cur', csshint: 'hin', borderonlyhint: true,"
        " border: { width: 3, color: 'red' }, align: 'left', tabs: ["
        " { text: 'A', hint: 'a', css: 'own', align: 'right', border: { width: 2, color: 'blue' } },"
        " { text: 'B', hint: 'b' } ] };";
    const QString Looks = QStringLiteral(
        "[...document.querySelectorAll('.kst-tab')].map(t => [...t.classList].join('.') + ':'"
        " + getComputedStyle(t).borderTopWidth + ':' + t.style.justifyContent).join(' ')"
        " + ' / ' + [...document.querySelector('.kst-hint').classList].join('.') + ':'"
        " + getComputedStyle(document.querySelector('.kst-hint')).borderTopWidth");
    struct Case {
        const char* Code;
        const char* Expected;
    };
    for (const Case& C : {Case{"Tab", "kst-tab.setc.kst-curr.cur:1px:flex-start kst-tab.setc:1px:flex-start / kst-hint.hin:3px"},
                          Case{"TabPro", "kst-tab.own.kst-curr.cur:2px:flex-end kst-tab.setc:1px:flex-start / "
                                         "kst-hint.hin:3px"}}) {
        SCOPED_TRACE(C.Code);
        ASSERT_TRUE(open(QString::fromLatin1(C.Code), "kstabdef_tab.js", Script));
        EXPECT_EQ(errors(), "");
        EXPECT_EQ(text(Looks), C.Expected);
        EXPECT_EQ(text("document.querySelector('.kst-set').getBoundingClientRect().width * 2 ==="
                       " document.getElementById('ts').getBoundingClientRect().width"),
                  "true");
    }
}

// A PRO tab carries its own align and border from the designer even where they
// hold their defaults (center; 1, Black): only what it changed counts, the set's
// align and border reach the rest, as in the standard edition, and stay on the tabs
// as the mouse shows another one.
TEST_F(TabPreview, ATabsOwnAlignAndBorderWinOnlyWhereTheyDifferFromTheDefaults)
{
    const QByteArray Tabs =
        " tabs: [ { text: 'A', align: 'center', border: { width: 1, color: 'Black' } },"
        " { text: 'B', align: 'left', border: { width: 2, color: 'Black' } },"
        " { text: 'C', align: 'Center', border: { width: '1', color: 'blue' } }, { text: 'D' } ] };";
    const QString Looks = QStringLiteral(
        "[...document.querySelectorAll('.kst-tab')].map(t => { const s = getComputedStyle(t);"
        " return t.style.justifyContent + ':' + s.borderTopWidth + ':' + s.borderTopColor; }).join(' ')");
    struct Case {
        const char* Code;
        const char* Set;
        const char* Expected;
    };
    for (const Case& C :
         {Case{"TabPro", "align: 'right', border: { width: 3, color: 'red' },",
               "flex-end:3px:rgb(255, 0, 0) flex-start:2px:rgb(255, 0, 0) flex-end:3px:rgb(0, 0, 255)"
               " flex-end:3px:rgb(255, 0, 0)"},
          Case{"Tab", "align: 'right', border: { width: 3, color: 'red' },",
               "flex-end:3px:rgb(255, 0, 0) flex-end:3px:rgb(255, 0, 0) flex-end:3px:rgb(255, 0, 0)"
               " flex-end:3px:rgb(255, 0, 0)"},
          // No align of the set; its border is the hint area's only: what a tab
          // changed stands with its own other value, the rest has the default look.
          Case{"TabPro", "borderonlyhint: true, border: { width: 3, color: 'red' },",
               "center:1px:rgb(128, 128, 128) flex-start:2px:rgb(0, 0, 0) center:1px:rgb(0, 0, 255)"
               " center:1px:rgb(128, 128, 128)"}}) {
        SCOPED_TRACE(std::string(C.Code) + " " + C.Set);
        ASSERT_TRUE(open(QString::fromLatin1(C.Code), "kstabdef_tab.js",
                         "var tabDef = { " + QByteArray(C.Set) + Tabs));
        EXPECT_EQ(errors(), "");
        EXPECT_EQ(text(Looks), C.Expected);
        PageView View(page.get());
        ASSERT_TRUE(View.hoverAndClick("document.querySelectorAll('.kst-tab')[2]"));
        EXPECT_EQ(shown(), "A|B|[C]|D / ");
        EXPECT_EQ(text(Looks), C.Expected);
    }
}

// Tabs keep their widths while they fit the set and shrink together to fit it when
// they would stick out, across and down; a tab's own width still counts in PRO.
TEST_F(TabPreview, TabsShrinkToFitTheSet)
{
    const QString Fit = QStringLiteral(
        "(() => { const s = document.querySelector('.kst-set').getBoundingClientRect();"
        " const t = [...document.querySelectorAll('.kst-tab')].map(e => e.getBoundingClientRect());"
        " const across = t.length < 2 || t[1].left > t[0].left;"
        " const out = across ? t[t.length - 1].right - s.right : t[t.length - 1].bottom - s.bottom;"
        " return t.map(r => Math.round(across ? r.width : r.height)).join(',') + (out > 0.5 ? ' out' : ' in'); })()");
    struct Case {
        const char* Code;
        const char* Definition;
        const char* Expected;
    };
    const Case Cases[] = {
        // 10 + 3 * 150 + 2 * 5 = 470 pixels of tabs in a set of 450.
        {"Tab", "tabs: [ { text: 'A' }, { text: 'B' }, { text: 'C' } ]", "143,143,143 in"},
        {"Tab", "tabs: [ { text: 'A' }, { text: 'B' } ]", "150,150 in"},
        {"TabPro", "layout: 'left', height: 60, tabs: [ { text: 'A' }, { text: 'B' }, { text: 'C' } ]", "13,13,13 in"},
        {"TabPro", "tabs: [ { text: 'A', width: 300 }, { text: 'B' }, { text: 'C' } ]", "214,108,108 in"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Code) + " " + C.Definition);
        ASSERT_TRUE(open(QString::fromLatin1(C.Code), "kstabdef_tab.js",
                         "var tabDef = { " + QByteArray(C.Definition) + " };"));
        EXPECT_EQ(errors(), "");
        EXPECT_EQ(text(Fit), C.Expected);
    }
}

} // namespace
