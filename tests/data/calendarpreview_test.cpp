// The calendar's pages of the installation, laid out as the designer writes its
// preview folder (the edition's file, kestrovaci.js, styles.css, img/), run in the
// embedded browser: the page opens the calendar, the day names follow firstday,
// the header follows its type, days are picked into the field in dtype, and the
// PRO file alone honours its own settings. Odd values fall back to defaults.
#include "previewpage.h"

#include <QFileInfo>

namespace {

using namespace previewpage;

class CalendarPreview : public PreviewPageTest
{
protected:
    // Loads the page of item kind Code with the definition the designer writes for a
    // new calendar starting on Monday, or with Script when it is given.
    bool open(const QString& code, const QByteArray& script = {})
    {
        page->errors.clear();
        const QString index = layOutPreview(tmp, code, QStringLiteral("kestrovaci_calendar.js"), "kestrovaci.js",
                                            "Images");
        if (index.isEmpty())
            return false;
        if (!script.isEmpty()) {
            QFile file(QFileInfo(index).absolutePath() + "/kestrovaci.js");
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(script) != script.size())
                return false;
        }
        return load(index);
    }
    // The texts of the row of day names.
    std::string dayNames() { return text(kDayNames); }
    static constexpr const char* kDayNames =
        "[...document.querySelectorAll('.kscalendar-table tr')[1].cells].map(c => c.textContent).join(' ')";
};

TEST_F(CalendarPreview, BothEditionsOpenTheCalendarWithTheDayNamesFromTheFirstDay)
{
    for (const char* code : {"Calendar", "CalendarPro"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(open(code));
        EXPECT_EQ(errors(), "");
        EXPECT_EQ(text("document.getElementById('id1').tagName + ' ' + document.querySelector('.kscalendar-layer')"
                       ".style.display"),
                  "INPUT block");
        EXPECT_EQ(dayNames(), "Mo Tu We Th Fr Sa Su");
        // Its texts are in the components' sans-serif font, not the browser's serif.
        EXPECT_EQ(text("getComputedStyle(document.querySelector('.kscalendar-table td')).fontFamily"),
                  "Tahoma, Verdana, Arial, sans-serif");
        // The field and its button follow the script that created them.
        EXPECT_EQ(text("document.querySelector('.kscalendar').previousElementSibling.textContent.trim()"),
                  "c1.create(document,\"id1\");");
    }
}

// One definition per row, in both editions: what the page shows of it.
TEST_F(CalendarPreview, DefinitionsShowTheirSettings)
{
    struct Case {
        const char* name;
        const char* definition;
        const char* probe;
        const char* standard;
        const char* pro;
    };
    const char* const names = kDayNames;
    const Case cases[] = {
        {"no definition keys", "var CalendarDef = {};", names, "Su Mo Tu We Th Fr Sa", "Su Mo Tu We Th Fr Sa"},
        {"day names and a first day of 6", "var CalendarDef = {firstday: 6, daynames: ['A','B','C','D','E','F','G']};",
         names, "G A B C D E F", "G A B C D E F"},
        {"odd values fall back", "var CalendarDef = {firstday: 9, width: 'x', daynames: 5, headerstyle: 3};", names,
         "Su Mo Tu We Th Fr Sa", "Su Mo Tu We Th Fr Sa"},
        {"the window and table sizes",
         "var CalendarDef = {windoww: 300, windowh: 200, width: 280, border_width: 2};",
         "(() => { const l = document.querySelector('.kscalendar-layer'), t = l.querySelector('table');"
         " return [l.style.width, l.style.height, t.style.width, t.border].join(' '); })()",
         "300px 200px 280px 2", "300px 200px 280px 2"},
        {"buttons with titles",
         "var CalendarDef = {headerstyle: {type: 'buttons'}, txt: ['<<', '<', '>', '>>', 'OK']};",
         "[...document.querySelectorAll('.kscalendar-header button')].map(b => b.textContent).join(' ')",
         "<< < > >>", "<< < > >>"},
        {"comboboxes over the year range",
         "var y = new Date().getFullYear();"
         "var CalendarDef = {headerstyle: {type: 'comboboxes', yearrange: [y - 1, y + 1]}};",
         "(() => { const o = document.querySelectorAll('.kscalendar-header select')[1].options;"
         " return o.length + ' ' + (o[0].text == y - 1) + ' ' + (o[1].selected); })()",
         "3 true true", "3 true true"},
        {"the CSS classes", "var CalendarDef = {dn_css: 'dn', headerstyle: {css: 'hd'}, preview: true, showtime: true,"
                            " time_css: 'tm', preview_css: 'pv', highlight_css: 'hl', opacity: 50};",
         "(() => { const l = document.querySelector('.kscalendar-layer');"
         " return [l.querySelector('tr').cells[0].className, l.querySelectorAll('tr')[1].cells[0].className,"
         " l.querySelector('.kscalendar-preview').className, l.querySelector('.kscalendar-time').className,"
         " l.style.opacity].join(' '); })()",
         "kscalendar-header hd dn kscalendar-preview kscalendar-time tm ",
         "kscalendar-header hd dn kscalendar-preview pv kscalendar-time tm 0.5"},
    };
    for (const Case& c : cases)
        for (const char* code : {"Calendar", "CalendarPro"}) {
            SCOPED_TRACE(std::string(c.name) + " " + code);
            ASSERT_TRUE(open(code, c.definition));
            EXPECT_EQ(errors(), "");
            EXPECT_EQ(text(c.probe), std::string(code) == "Calendar" ? c.standard : c.pro);
        }
}

// Days picked go into the field in dtype, several joined by spr after Apply.
TEST_F(CalendarPreview, PickedDaysGoIntoTheFieldInTheDateType)
{
    const char* const pick = "(() => { const cells = [...document.querySelectorAll('.kscalendar-table td')]"
                             ".filter(c => c.textContent === '%1' && c.style.cursor); cells[%2].click(); })()";
    ASSERT_TRUE(open("CalendarPro", "var CalendarDef = {dtype: 'dd.MM.yyyy HH', showtime: true};"));
    EXPECT_EQ(errors(), "");
    eval(QString::fromLatin1(pick).arg("15").arg(0));
    EXPECT_EQ(text("(() => { const d = new Date(), two = n => (n < 10 ? '0' : '') + n;"
                   " return document.getElementById('id1').value === '15.' + two(d.getMonth() + 1) + '.'"
                   " + d.getFullYear() + ' ' + two(d.getHours()); })()"),
              "true");
    EXPECT_EQ(text("document.querySelector('.kscalendar-layer').style.display"), "none");

    ASSERT_TRUE(open("Calendar", "var CalendarDef = {multi: true, spr: ';', dtype: 'yyyy-MM-dd', txt: [0, 0, 0, 0, 'Use']};"));
    eval(QString::fromLatin1(pick).arg("3").arg(0));
    eval(QString::fromLatin1(pick).arg("20").arg(0));
    eval(QString::fromLatin1(pick).arg("3").arg(0)); // picked again: dropped
    eval(QString::fromLatin1(pick).arg("9").arg(0));
    EXPECT_EQ(text("document.querySelector('.kscalendar-apply').textContent"), "Use");
    eval("document.querySelector('.kscalendar-apply').click()");
    EXPECT_EQ(text("(() => { const d = new Date(), two = n => (n < 10 ? '0' : '') + n,"
                   " p = d.getFullYear() + '-' + two(d.getMonth() + 1) + '-';"
                   " return document.getElementById('id1').value === p + '20;' + p + '09'; })()"),
              "true");
}

} // namespace
