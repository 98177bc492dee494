// The tree's page of the installation, laid out as the designer writes its preview
// folder (runtime files, kestrovati.js, styles.css, img/ with the default icons),
// run in the embedded browser: new trees of both editions, folders opening and
// closing on a click, styles, hover, actions, lines and the PRO edition's classes.
#include "previewpage.h"

#include <QFileInfo>

namespace {

using namespace previewpage;

class TreePreview : public PreviewPageTest
{
protected:
    // Loads the page of item kind Code with the fixture Definition as its script.
    bool open(const QString& code, const char* definition)
    {
        page->setVisible(true);
        page->errors.clear();
        const QString index =
            layOutPreview(tmp, code, QString::fromLatin1(definition), "kestrovati.js", "Images/Tree");
        return !index.isEmpty() && load(index);
    }
    // A script's value on the row of Text (the rows are found by their text).
    std::string row(const char* text, const QString& script)
    {
        return this->text(QStringLiteral("(() => { const r = [...document.querySelectorAll('.kst-item')]"
                                         ".find(e => e.textContent === '%1'); if (!r) return 'none'; %2 })()")
                              .arg(QString::fromLatin1(text), script));
    }
    // The texts of the rows shown, top to bottom, joined by "|".
    std::string shown()
    {
        return text(QStringLiteral(
            "[...document.querySelectorAll('.kst-item')].filter(e => e.style.display !== 'none')"
            ".sort((a, b) => parseInt(a.style.top) - parseInt(b.style.top)).map(e => e.textContent).join('|')"));
    }
    void mouse(const char* text, const char* type, const char* part = ".kst-text")
    {
        row(text, QStringLiteral("r.querySelector('%1').dispatchEvent(new MouseEvent('%2', {bubbles: true}));"
                                 " return 'ok';")
                      .arg(QString::fromLatin1(part), QString::fromLatin1(type)));
    }
    std::string clicks() { return text(QStringLiteral("clicks.join('|')")); }
};

TEST_F(TreePreview, ANewTreeOfEachEditionRunsAndShowsItsNodeWithItsPicture)
{
    for (const char* code : {"Tree", "TreePro"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(open(QString::fromLatin1(code), "kestrovati_tree.js"));
        EXPECT_EQ(errors(), "");
        EXPECT_EQ(shown(), "Tree node");
        // The only node is the first of the tree: its icon is the corner opening down.
        EXPECT_EQ(row("Tree node", "const i = r.querySelector('img'); return i.getAttribute('src') + ' ' +"
                                   " i.complete + ' ' + i.naturalWidth + 'x' + i.naturalHeight;"),
                  "img/item.gif true 20x20");
        EXPECT_EQ(row("Tree node", "const b = r.getBoundingClientRect(); return [b.width, b.height].join('x');"),
                  "100x20");
        EXPECT_EQ(text("getComputedStyle(document.getElementById('treeVar')).position"), "absolute");
    }
}

TEST_F(TreePreview, FoldersOpenAndCloseOnAClickAndKeepOneOpenInASingleColumn)
{
    ASSERT_TRUE(open("TreePro", "kestrovati_nested.js"));
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(shown(), "A|B|C");
    EXPECT_EQ(row("A", "return r.querySelector('img').getAttribute('src');"), "img/folder.gif");
    EXPECT_EQ(row("C", "return r.querySelector('img').getAttribute('src');"), "img/l-item.gif");

    mouse("A", "click");
    EXPECT_EQ(shown(), "A|A1|A2|B|C");
    EXPECT_EQ(row("A", "return r.querySelector('img').getAttribute('src');"), "img/folder-open.gif");
    // One step in, lined up below each other; the line goes on beside A's subtree.
    EXPECT_EQ(row("A1", "return [r.style.left, r.style.top, r.style.width].join(',');"), "20px,20px,120px");
    EXPECT_EQ(row("B", "return r.style.top;"), "60px");
    EXPECT_EQ(text("document.querySelectorAll('.kst-line').length"), "2");
    // The icon clicked acts as the text does.
    mouse("B", "click", "img");
    EXPECT_EQ(shown(), "A|B|B1|C") << "A closes when B opens";
    // B's subtree opens its folders on hover; the tree's top level does not.
    mouse("B1", "mouseenter");
    EXPECT_EQ(shown(), "A|B|B1|B11|C");
    mouse("A", "mouseenter");
    EXPECT_EQ(shown(), "A|B|B1|B11|C");
    mouse("B", "click");
    EXPECT_EQ(shown(), "A|B|C");
    EXPECT_EQ(clicks(), "open A|close A");
    EXPECT_EQ(text("document.querySelectorAll('.kst-line').length"), "0");
    EXPECT_EQ(text("(() => { const r = document.getElementById('treeVar').getBoundingClientRect();"
                   " return [r.left, r.top, r.height].join(','); })()"),
              "10,30,60");
    EXPECT_EQ(errors(), "");
}

TEST_F(TreePreview, StylesHoverAndActionsFollowTheirNodes)
{
    for (const char* code : {"Tree", "TreePro"}) {
        SCOPED_TRACE(code);
        const bool pro = std::string(code) == "TreePro";
        ASSERT_TRUE(open(QString::fromLatin1(code), "kestrovati_nested.js"));
        mouse("A", "click");
        // The subtree's own colour, the node's own colour, the tree's colour.
        EXPECT_EQ(row("A1", "return r.style.color;"), "green");
        EXPECT_EQ(row("C", "return r.style.color;"), "blue");
        EXPECT_EQ(row("B", "return r.style.color;"), "rgb(0, 0, 128)");
        EXPECT_EQ(row("A1", "return r.title;"), "first child");
        EXPECT_EQ(row("C", "return r.querySelector('b') ? 'html' : 'text';"), "html");

        mouse("C", "mouseenter");
        EXPECT_EQ(row("C", "return r.style.color;"), "red");
        mouse("C", "mouseleave");
        EXPECT_EQ(row("C", "return r.style.color;"), "blue");
        // A form item takes no hover and no action.
        mouse("A2", "mouseenter");
        EXPECT_EQ(row("A2", "return r.style.color;"), "green");
        mouse("A2", "click");
        mouse("A1", "click");
        EXPECT_EQ(clicks(), "open A|over C|out C|A1");

        // Only the PRO edition gives the styles' classes.
        EXPECT_EQ(row("C", "return r.classList.contains('own');"), pro ? "true" : "false");
        EXPECT_EQ(text("document.getElementById('treeVar').classList.contains('tcls')"), pro ? "true" : "false");
        EXPECT_EQ(errors(), "");
    }
}

TEST_F(TreePreview, OptionsOfTheTreeAsAWhole)
{
    ASSERT_TRUE(open("Tree", "kestrovati_options.js"));
    EXPECT_EQ(errors(), "");
    // In the page's own element, in its flow, with its fixed room.
    EXPECT_EQ(text("(() => { const t = document.getElementById('treeVar'); return [t.parentNode.id,"
                   " getComputedStyle(t).position, t.style.left, t.style.width, t.style.height].join(','); })()"),
              "holder,relative,5px,300px,100px");
    // The icon only opens a folder: no action, no hover.
    mouse("A", "mouseenter", "img");
    EXPECT_EQ(shown(), "A|B");
    mouse("A", "click", "img");
    EXPECT_EQ(shown(), "A|A1|B");
    EXPECT_EQ(clicks(), "");
    // One style for the whole tree: neither the subtree's nor the node's own colour.
    EXPECT_EQ(row("A1", "return r.style.color;"), "black");
    mouse("A", "click", "img");
    EXPECT_EQ(shown(), "A|B");
    // Hovering the text opens the folder; a click on it closes it and acts.
    mouse("A", "mouseenter");
    EXPECT_EQ(shown(), "A|A1|B");
    mouse("A", "click");
    EXPECT_EQ(shown(), "A|B");
    mouse("B", "click");
    EXPECT_EQ(clicks(), "A|B");
    EXPECT_EQ(text("location.hash"), "#b");
    EXPECT_EQ(errors(), "");
}

} // namespace
