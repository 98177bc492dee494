// The calendar's pages of the installation, laid out as the designer writes its
// preview folder (the edition's file, kestrovaci.js, styles.css, img/), run in the
// embedded browser: the installed page shows the calendar closed until it is opened
// (the preview's line opens it at load), the day names follow firstday, the header
// follows its type, pictures come from the image folder once, days are picked into
// the field in dtype, the default look sets today, weekends and other months apart
// while the page's own classes and styles win, and the PRO file alone honours its
// own settings. Odd values fall back to defaults.
#include "previewpage.h"

#include <QFileInfo>

namespace {

using namespace previewpage;

class CalendarPreview : public PreviewPageTest
{
protected:
    // Loads the page of item kind Code with the definition the designer writes for a
    // new calendar starting on Monday, or with Script when it is given, and the page's
    // own style sheet Css after the head's sheets; then opens the calendar as the
    // preview's page does.
    bool open(const QString& code, const QByteArray& script = {}, const QByteArray& css = {}, bool show = true)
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
        if (!load(index))
            return false;
        if (!css.isEmpty())
            eval(QStringLiteral("document.head.appendChild(document.createElement('style')).textContent = '%1'")
                     .arg(QString::fromUtf8(css)));
        if (show)
            eval("c1.open()");
        return true;
    }
    // The texts of the row of day names.
    std::string dayNames() { return text(kDayNames); }
    static constexpr const char* kDayNames =
        "[...document.querySelectorAll('.kscalendar-table tr')[1].cells].map(c => c.textContent).join(' ')";
};

TEST_F(CalendarPreview, BothEditionsOpenTheCalendarWithTheDayNamesFromTheFirstDay)
{
    const char* const shown = "document.getElementById('id1').tagName + ' ' + document.querySelector('.kscalendar-layer')"
                              ".style.display";
    for (const char* code : {"Calendar", "CalendarPro"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(open(code, {}, {}, false));
        EXPECT_EQ(text(shown), "INPUT none");
        eval("c1.open()");
        EXPECT_EQ(errors(), "");
        EXPECT_EQ(text(shown), "INPUT block");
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
    const char* const kPictures =
        "[...document.querySelectorAll('.kscalendar-layer img')].map(i => i.getAttribute('src')).join(' ')";
    const Case cases[] = {
        {"no definition keys", "var CalendarDef = {};", names, "Su Mo Tu We Th Fr Sa", "Su Mo Tu We Th Fr Sa"},
        {"day names and a first day of 6", "var CalendarDef = {firstday: 6, daynames: ['A','B','C','D','E','F','G']};",
         names, "G A B C D E F", "G A B C D E F"},
        {"odd values fall back", "var CalendarDef = {firstday: 9, width: 'x', daynames: 5, headerstyle: 3};", names,
         "Su Mo Tu We Th Fr Sa", "Su Mo Tu We Th Fr Sa"},
        {"the window and table sizes",
         "var CalendarDef = {windoww: 300, windowh: 200, width: 280, border_width: 2};",
         "(() => { const l = document.querySelector('.kscalendar-layer'), t = l.querySelector('table');"
         " return [l.style.width, l.style.minHeight, t.style.width, t.border].join(' '); })()",
         "300px 200px 280px 2", "300px 200px 280px 2"},
        {"buttons with signs, titled by txt",
         "var CalendarDef = {headerstyle: {type: 'buttons'}, txt: ['Back a year', 'Back', 'On', 'On a year', 'OK']};",
         "[...document.querySelectorAll('.kscalendar-header button')].map(b => b.textContent + '=' + b.title).join(' ')",
         "\u00ab=Back a year \u2039=Back \u203a=On \u00bb=On a year", "\u00ab=Back a year \u2039=Back \u203a=On \u00bb=On a year"},
        {"pictures in the img folder",
         "var CalendarDef = {headerstyle: {type: 'buttons', imgprevy: 'py.gif', imgnexty: 'http://x/ny.gif'}};",
         kPictures, "img/py.gif http://x/ny.gif", "img/py.gif http://x/ny.gif"},
        {"img_path added once",
         "var CalendarDef = {img_path: 'img/', headerstyle: {type: 'buttons', imgprevy: 'py.gif', imgnexty: 'ny.gif'}};",
         kPictures, "img/py.gif img/ny.gif", "img/py.gif img/ny.gif"},
        {"img_path without its slash",
         "var CalendarDef = {img_path: 'pics', headerstyle: {type: 'buttons', imgprevy: 'py.gif', imgnexty: 'ny.gif'},"
         " multi: true, imgapply: 'ok.gif'};",
         kPictures, "pics/py.gif pics/ny.gif pics/ok.gif", "pics/py.gif pics/ny.gif pics/ok.gif"},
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
         "kscalendar-header hd kscalendar-dayname dn kscalendar-preview kscalendar-time tm ",
         "kscalendar-header hd kscalendar-dayname dn kscalendar-preview pv kscalendar-time tm 0.5"},
    };
    for (const Case& c : cases)
        for (const char* code : {"Calendar", "CalendarPro"}) {
            SCOPED_TRACE(std::string(c.name) + " " + code);
            ASSERT_TRUE(open(code, c.definition));
            EXPECT_EQ(errors(), "");
            EXPECT_EQ(text(c.probe), std::string(code) == "Calendar" ? c.standard : c.pro);
        }
}

// The default look, for each header type at the default sizes: today is marked,
// weekends and the days of other months are set apart, the header and the day names
// have a background of their own, and the header is one row that fits the table
// with its title whole. The page's own classes and style objects win over it.
TEST_F(CalendarPreview, TheDefaultLookSetsDaysApartAndGivesWayToThePagesStyles)
{
    const char* const look =
        "(() => { const cs = e => getComputedStyle(e), all = [...document.querySelectorAll('.kscalendar-day')];"
        " const find = (yes, no) => all.find(c => c.matches(yes) && !c.matches(no));"
        " const today = find('.kscalendar-today', '.kscalendar-other'),"
        " work = find('*', '.kscalendar-other,.kscalendar-weekend,.kscalendar-today'),"
        " weekend = find('.kscalendar-weekend', '.kscalendar-other,.kscalendar-today'),"
        " other = find('.kscalendar-other', '.kscalendar-weekend');"
        " const header = document.querySelector('.kscalendar-header'), table = header.closest('table'),"
        " title = header.querySelector('.kscalendar-title'), parts = [...header.querySelector('.kscalendar-head').children];"
        " const top = parts[0].getBoundingClientRect().top, tr = table.getBoundingClientRect();"
        " return ['today ' + (+today.textContent === new Date().getDate() && cs(today).boxShadow !== 'none'"
        "   && cs(work).boxShadow === 'none'),"
        " 'weekend ' + (cs(weekend).color !== cs(work).color), 'other ' + (cs(other).color !== cs(work).color),"
        " 'header ' + (cs(header).backgroundColor !== cs(table).backgroundColor),"
        " 'names ' + (cs(document.querySelector('.kscalendar-dayname')).backgroundColor !== cs(work).backgroundColor),"
        " 'row ' + (header.getBoundingClientRect().height <= 26"
        "   && parts.every(p => Math.abs(p.getBoundingClientRect().top - top) < 4"
        "     && p.getBoundingClientRect().right <= tr.right + 0.5)),"
        " 'title ' + (!title || title.scrollWidth <= title.clientWidth)].join(' '); })()";
    const char* const expected = "today true weekend true other true header true names true row true title true";
    for (const char* code : {"Calendar", "CalendarPro"})
        for (const char* type : {"", "buttons", "comboboxes"}) {
            SCOPED_TRACE(std::string(code) + " '" + type + "'");
            ASSERT_TRUE(open(code, QStringLiteral("var CalendarDef = {firstday: 1, width: 250, windoww: 270, windowh: 170,"
                                                  " headerstyle: {type: '%1', yearrange: [2004, 2007]}};")
                                       .arg(QLatin1String(type))
                                       .toUtf8()));
            EXPECT_EQ(errors(), "");
            EXPECT_EQ(text(look), expected);
        }

    const char* const theirs =
        "(() => { const cs = e => getComputedStyle(e), all = [...document.querySelectorAll('.kscalendar-day')];"
        " const find = (yes, no) => all.find(c => c.matches(yes) && !c.matches(no));"
        " return [find('.kscalendar-today', '.kscalendar-other'), find('*', '.kscalendar-other,.kscalendar-today'),"
        " find('.kscalendar-other', '.kscalendar-weekend')].map(c => cs(c).color)"
        " .concat([cs(document.querySelector('.kscalendar-header')).backgroundColor]).join(' '); })()";
    ASSERT_TRUE(open("Calendar",
                     "var CalendarDef = {wd_css: 'mine', we_css: 'mine', cd_css: 'now', wdom_css: {color: 'rgb(4, 5, 6)'},"
                     " headerstyle: {type: 'buttons', css: 'top'}};",
                     ".mine { color: rgb(1, 2, 3) } .now { color: rgb(7, 8, 9) } .top { background: rgb(10, 11, 12) }"));
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(text(theirs), "rgb(7, 8, 9) rgb(1, 2, 3) rgb(4, 5, 6) rgb(10, 11, 12)");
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
