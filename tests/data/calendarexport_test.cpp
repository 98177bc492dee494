// The calendar's page as an export writes it (the installed page of each edition),
// in the embedded browser, driven by a person's mouse and keys through the browser's
// debugging protocol: the calendar opens on its button only, closes on Escape, on a
// press outside it, on its button and on a day picked, and its year buttons stop at
// the year range.
#include "calendarhand.h"
#include "ksdevtools.h"
#include "pageview.h"

#include <QDate>


namespace {

using namespace previewpage;

using calendarhand::kButton;
using calendarhand::kShown;

class CalendarExport : public PageViewTest
{
protected:
    void SetUp() override
    {
        ksdevtools::EnableRemoteDebugging();
        PageViewTest::SetUp();
    }
    void TearDown() override
    {
        session.reset();
        PageViewTest::TearDown();
    }

    // The installed page of Code with the definition Script, attached to.
    bool open(const QString& code, const QByteArray& script)
    {
        page->errors.clear();
        if (!load(layOutCalendar(tmp, code, script)))
            return false;
        session = std::make_unique<ksdevtools::Session>();
        return session->Attach(page.get());
    }

    void click(const QString& part)
    {
        const QPointF point = session->CenterOf(part);
        ASSERT_FALSE(point.isNull()) << part.toStdString();
        session->Move(point);
        session->Click(point);
    }
    std::string eval(const char* js) { return session->Eval(QString::fromLatin1(js)).toString().toStdString(); }

    std::unique_ptr<ksdevtools::Session> session;
};

TEST_F(CalendarExport, OpensOnItsButtonAndClosesOnEscapeOrAPressOutside)
{
    using namespace calendarhand;
    const Hand hand{[&](const QString& part) { click(part); }, [&] { session->Click(QPointF(700, 500)); },
                    [&] { session->Key("Escape"); }};
    // Every call of the driver waits for the browser's answer: the page has acted.
    ExpectOpenAndClose(
        hand, [&](const char* code) { return open(code, kDefinition); },
        [&](const char* script, const std::string&) { return eval(script); }, [&] { return errors(); });
}

// With the year range [this year - 1, this year + 1], "Next year" stops at the last
// year and "Previous year" at the first.
TEST_F(CalendarExport, YearButtonsStopAtTheEndsOfTheYearRange)
{
    const int year = QDate::currentDate().year();
    ASSERT_TRUE(open("CalendarPro", QStringLiteral("var CalendarDef = {headerstyle: {type: 'buttons', yearrange: [%1, %2]}};")
                                        .arg(year - 1)
                                        .arg(year + 1)
                                        .toUtf8()));
    click(kButton);
    const QString button = QStringLiteral("document.querySelectorAll('.kscalendar-header .kscalendar-button')[%1]");
    const char* const shownYear = "document.querySelector('.kscalendar-title').textContent.split(' ')[1]";
    const struct {
        int button; // 0 previous year, 3 next year
        int times;
        int year;
    } steps[] = {{3, 3, year + 1}, {0, 1, year}, {0, 3, year - 1}};
    for (const auto& step : steps) {
        for (int i = 0; i < step.times; ++i)
            click(button.arg(step.button));
        EXPECT_EQ(eval(shownYear), std::to_string(step.year));
    }
    EXPECT_EQ(eval(kShown), "block");
}

} // namespace
