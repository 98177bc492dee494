// The grid preview page of the installation, laid out as the designer writes its preview
// folder (runtime files, ksgriddef.js, styles.css, img/), loaded in the embedded browser.
#include "previewpage.h"

#include <QFileInfo>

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
                  "Field:A1Value:");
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
              "Field:B7Value:Gus");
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

} // namespace
