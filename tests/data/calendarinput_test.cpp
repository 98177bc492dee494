// The calendar's installed page (the page an export writes) in a view of the
// embedded browser, driven by a person's mouse and keys through the view's input
// widget and the browser's debugging protocol: the calendar opens on its button and
// closes on Escape, on a press outside it and on its button; the header's buttons
// move the month shown, never past the year range; its lists take the keys typed
// into them, and every year of the range, the years below 100 too, is itself.
#include "calendarhand.h"
#include "ksdevtools.h"
#include "pageview.h"

#include <QDate>
#include <QLocale>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <functional>
#include <vector>

namespace {

using namespace previewpage;

using calendarhand::kButton;
using calendarhand::kShown;
const char* kTitle = "document.querySelector('.kscalendar-title').textContent";

class CalendarInput : public PageViewTest
{
protected:
    // The installed page of Code with the definition Script.
    bool open(const QString& code, const QByteArray& script)
    {
        page->errors.clear();
        return load(layOutCalendar(tmp, code, script)) && input();
    }

    // The page's clock stands at noon of Today from the next page loaded on: a date
    // made without arguments is that moment.
    void setToday(QDate today)
    {
        QWebEngineScript clock;
        clock.setName("clock");
        clock.setInjectionPoint(QWebEngineScript::DocumentCreation);
        clock.setWorldId(QWebEngineScript::MainWorld);
        clock.setSourceCode(QStringLiteral("(() => { const Real = Date, now = new Real(%1, %2, %3, 12).getTime();"
                                           " window.Date = class extends Real {"
                                           " constructor(...a) { a.length ? super(...a) : super(now); }"
                                           " static now() { return now; } }; })();")
                                .arg(today.year())
                                .arg(today.month() - 1)
                                .arg(today.day()));
        for (const QWebEngineScript& old : page->scripts().find("clock"))
            page->scripts().remove(old);
        page->scripts().insert(clock);
    }
};

TEST_F(CalendarInput, OpensOnItsButtonAndClosesOnEscapeAPressOutsideOrTheButton)
{
    using namespace calendarhand;
    const Hand hand{[&](const QString& part) { ASSERT_TRUE(click(part)) << part.toStdString(); }, [&] { clickAt(QPoint(700, 500)); },
                    [&] { key(Qt::Key_Escape); }};
    ExpectOpenAndClose(
        hand, [&](const char* code) { return open(code, kDefinition); },
        [&](const char* script, const std::string& expected) { return soon(script, expected); },
        [&] { return errors(); });
}

// The year range [this year - 1, this year + 1]: the buttons move the month shown
// up to its ends and no further; a button that would pass an end does nothing.
TEST_F(CalendarInput, HeaderButtonsStayWithinTheYearRange)
{
    const int year = QDate::currentDate().year();
    const QString month = QLocale::c().monthName(QDate::currentDate().month());
    const auto title = [&](const char* monthName, int y) {
        return (monthName ? QString::fromLatin1(monthName) : month).toStdString() + " " + std::to_string(y);
    };
    const QString button = QStringLiteral("document.querySelectorAll('.kscalendar-header .kscalendar-button')[%1]");
    enum { PrevYear, PrevMonth, NextMonth, NextYear };
    struct Step {
        int button;
        int times;
        std::string title;
    };
    const std::vector<Step> steps = {
        {NextYear, 1, title(nullptr, year + 1)},    {NextYear, 1, title(nullptr, year + 1)},
        {PrevYear, 3, title(nullptr, year - 1)},    {PrevMonth, 13, title("January", year - 1)},
        {NextYear, 2, title("January", year + 1)},  {NextMonth, 13, title("December", year + 1)},
    };
    ASSERT_TRUE(open("Calendar", QStringLiteral("var CalendarDef = {headerstyle: {type: 'buttons', yearrange: [%1, %2]}};")
                                     .arg(year - 1)
                                     .arg(year + 1)
                                     .toUtf8()));
    click(kButton);
    ASSERT_EQ(soon(kShown, "block"), "block");
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.button) + " x" + std::to_string(step.times));
        for (int i = 0; i < step.times; ++i)
            click(button.arg(step.button));
        EXPECT_EQ(soon(kTitle, step.title), step.title);
    }
    // At the last month both forward buttons are off, the back ones on.
    EXPECT_EQ(text("[...document.querySelectorAll('.kscalendar-header button')].map(b => b.disabled).join(' ')"),
              "false false true true");
    EXPECT_EQ(errors(), "");
}

// Whatever year range a calendar has, a visitor can move a year past today: a range
// that ended before this year is widened to the next year; one that holds this year
// or lies ahead keeps its last year as the stop.
TEST_F(CalendarInput, AVisitorCanMoveAYearPastTodayUnlessTheRangeStopsEarlier)
{
    enum { PrevYear, PrevMonth, NextMonth, NextYear };
    struct Case {
        const char* what;
        QDate today;
        int from, to;
        std::vector<int> clicks;    // the buttons clicked, in turn
        const char* title;          // the month shown then
        const char* forward;        // whether "Next month" and "Next year" are off then
    };
    const std::vector<Case> cases = {
        {"a new calendar in December", {2026, 12, 15}, 2004, 2007, {}, "December 2026", "false false"},
        {"a month on", {2026, 12, 15}, 2004, 2007, {NextMonth}, "January 2027", "false true"},
        {"a year on", {2026, 12, 15}, 2004, 2007, {NextYear}, "December 2027", "true true"},
        {"a year on by months", {2026, 12, 15}, 2004, 2007, std::vector<int>(13, NextMonth), "December 2027",
         "true true"},
        {"in June", {2026, 6, 15}, 2004, 2007, {NextYear, NextMonth}, "July 2027", "false true"},
        {"a range that ended last year", {2026, 12, 15}, 2020, 2025, {NextYear}, "December 2027", "true true"},
        {"a range that holds today", {2026, 12, 15}, 2025, 2026, {NextMonth}, "December 2026", "true true"},
        {"a range that ends next year", {2026, 12, 15}, 2020, 2027, {NextYear, NextMonth}, "December 2027",
         "true true"},
        {"a range ahead", {2026, 12, 15}, 2030, 2032, {NextYear, NextYear, NextYear}, "December 2029", "false false"},
    };
    const QString button = QStringLiteral("document.querySelectorAll('.kscalendar-header .kscalendar-button')[%1]");
    const char* forward = "[...document.querySelectorAll('.kscalendar-header button')].slice(2)"
                          ".map(b => b.disabled).join(' ')";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setToday(c.today);
        ASSERT_TRUE(open("Calendar", QStringLiteral("var CalendarDef = {headerstyle: {type: 'buttons', yearrange: [%1, %2]}};")
                                         .arg(c.from)
                                         .arg(c.to)
                                         .toUtf8()));
        click(kButton);
        ASSERT_EQ(soon(kShown, "block"), "block");
        for (const int b : c.clicks)
            click(button.arg(b));
        EXPECT_EQ(soon(kTitle, c.title), c.title);
        EXPECT_EQ(text(forward), c.forward);
        EXPECT_EQ(errors(), "");
    }
    // The list of years of a new calendar runs from its first year to the year after this one.
    setToday({2026, 12, 15});
    ASSERT_TRUE(open("CalendarPro", "var CalendarDef = {headerstyle: {type: 'comboboxes', yearrange: [2004, 2007]}};"));
    click(kButton);
    ASSERT_EQ(soon(kShown, "block"), "block");
    EXPECT_EQ(text("(o => o[0].text + '-' + o[o.length - 1].text + ' ' + o[o.selectedIndex].text)"
                   "(document.querySelectorAll('.kscalendar-header select')[1].options)"),
              "2004-2027 2026");
}

// The header's lists over the years 1 to 2030, reached by Tab from the calendar's
// button as a person reaches them, today the 15th of December 2026.
const QByteArray kLongRange =
    "var CalendarDef = {dtype: 'MM/dd/yyyy', headerstyle: {type: 'comboboxes', yearrange: [1, 2030]}};";
const char* kMonths = "document.querySelectorAll('.kscalendar-header select')[0]";
const char* kYears = "document.querySelectorAll('.kscalendar-header select')[1]";
// A list's choice, and whether it has the focus.
QString choice(const char* list)
{
    return QStringLiteral("(l => l.value + (document.activeElement === l ? ' focused' : ''))(%1)").arg(list);
}
// The weekday of the first of the month drawn (0 Sunday): the days of the month before
// in its week.
const char* kFirstWeekday =
    "String([...document.querySelectorAll('.kscalendar-day')].findIndex(c => !c.classList.contains('kscalendar-other')))";
const char* kThe15th =
    "[...document.querySelectorAll('.kscalendar-day')].find(c => c.textContent === '15' && !c.matches('.kscalendar-other'))";

class CalendarLists : public CalendarInput
{
protected:
    static void SetUpTestSuite() { ksdevtools::EnableRemoteDebugging(); }

    // The page of Code with kLongRange, its calendar opened by a click on its button and
    // the year list reached by Tab.
    bool openOnTheYears(const char* code)
    {
        setToday({2026, 12, 15});
        session = std::make_unique<ksdevtools::Session>();
        if (!open(code, kLongRange) || !session->Attach(page.get()))
            return false;
        session->Click(session->CenterOf(kButton));
        session->Key("Tab");
        session->Key("Tab");
        return value(choice(kYears)) == "2026 focused";
    }

    std::string value(const QString& js) { return session->Eval(js).toVariant().toString().toStdString(); }

    std::unique_ptr<ksdevtools::Session> session;
};

// Home in the year list picks the year 1, which the list, the days drawn (the first
// of December 1 is a Saturday, of December 1901 a Sunday) and the value written keep.
TEST_F(CalendarLists, TheYearOneIsItselfInTheListsTheDaysAndTheValue)
{
    for (const char* code : {"Calendar", "CalendarPro"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(openOnTheYears(code));
        session->Key("Home");
        EXPECT_EQ(value(choice(kYears)), "1 focused");
        EXPECT_EQ(value(choice(kMonths)), "11");
        EXPECT_EQ(value(kFirstWeekday), "6");
        session->Click(session->CenterOf(kThe15th));
        EXPECT_EQ(value(calendarhand::kField), "12/15/0001");
        EXPECT_EQ(errors(), "");
    }
}

// A list keeps the focus and what was typed into it while the calendar draws the month
// chosen: "50" in the year list picks the year 50, "June" in the month list June.
TEST_F(CalendarLists, TheListsKeepTheKeysTypedIntoThem)
{
    for (const char* code : {"Calendar", "CalendarPro"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(openOnTheYears(code));
        session->Type("50");
        EXPECT_EQ(value(choice(kYears)), "50 focused");
        EXPECT_EQ(value(kFirstWeekday), "4"); // the first of December 50 was a Thursday
        session->Key("Tab", ksdevtools::Shift);
        session->Type("June");
        EXPECT_EQ(value(choice(kMonths)), "5 focused");
        EXPECT_EQ(value(choice(kYears)), "50");
        EXPECT_EQ(value(kFirstWeekday), "3"); // the first of June 50 was a Wednesday
        session->Click(session->CenterOf(kThe15th));
        EXPECT_EQ(value(calendarhand::kField), "06/15/0050");
        EXPECT_EQ(errors(), "");
    }
}

} // namespace
