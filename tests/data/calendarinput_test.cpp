// The calendar's installed page (the page an export writes) in a view of the
// embedded browser, driven by a person's mouse and keys through the view's input
// widget: the calendar opens on its button and closes on Escape, on a press outside
// it and on its button; the header's buttons move the month shown, never past the
// year range.
#include "calendarhand.h"
#include "pageview.h"

#include <QDate>
#include <QLocale>
#include <QTest>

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

} // namespace
