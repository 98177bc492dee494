#pragma once
// What a person does with the calendar's installed page (the page an export writes),
// and whether the calendar is shown after each step: one list for every way of
// sending the mouse and the keys (QTest on the view, the browser's debugging port).
#include <gtest/gtest.h>

#include <QString>

#include <string>

#include <functional>
#include <vector>

namespace calendarhand {

inline const char* const kButton = "document.querySelector('.kscalendar-open')";
inline const char* const kShown = "document.querySelector('.kscalendar-layer').style.display";
inline const char* const kField = "document.getElementById('id1').value";
// The definition the steps are taken on: the 15th goes into the field as "15".
inline const char* const kDefinition = "var CalendarDef = {dtype: 'dd', headerstyle: {type: 'buttons'}};";

// The hand: a click on the element a script answers, a click on the page far from
// the calendar, and the Escape key.
struct Hand {
    std::function<void(const QString& part)> click;
    std::function<void()> clickOutside;
    std::function<void()> escape;
};

struct Step {
    const char* what;
    std::function<void()> act;
    const char* shown; // the layer's display once the page has acted
};

// Opens on its button only; Escape, a press outside and the button close it; presses
// on the field and inside the calendar leave it open; a day picked closes it.
inline std::vector<Step> OpenAndCloseSteps(const Hand& hand)
{
    const auto on = [hand](const char* part) { return [hand, part] { hand.click(QString::fromLatin1(part)); }; };
    return {
        {"loaded", [] {}, "none"},
        {"the button", on(kButton), "block"},
        {"Escape", hand.escape, "none"},
        {"the button again", on(kButton), "block"},
        {"a press on the field", on("document.getElementById('id1')"), "block"},
        {"a press on the day names", on("document.querySelector('.kscalendar-dayname')"), "block"},
        {"a header button", on("document.querySelector('.kscalendar-header button')"), "block"},
        {"a press outside", hand.clickOutside, "none"},
        {"the button", on(kButton), "block"},
        {"the button to close", on(kButton), "none"},
        {"the button", on(kButton), "block"},
        {"the 15th", on("[...document.querySelectorAll('.kscalendar-day')].find(c => c.textContent === '15')"), "none"},
    };
}

// Takes the steps on the page of both editions: Open loads the page of an item kind
// with kDefinition, Probe answers what a script gives once it is the answer expected
// (or once the driver gives up waiting), Errors the console's errors.
inline void ExpectOpenAndClose(const Hand& hand, const std::function<bool(const char* code)>& open,
                               const std::function<std::string(const char* script, const std::string& expected)>& probe,
                               const std::function<std::string()>& errors)
{
    for (const char* code : {"Calendar", "CalendarPro"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(open(code));
        for (const Step& step : OpenAndCloseSteps(hand)) {
            SCOPED_TRACE(step.what);
            step.act();
            EXPECT_EQ(probe(kShown, step.shown), step.shown);
        }
        EXPECT_EQ(probe(kField, "15"), "15");
        EXPECT_EQ(errors(), "");
    }
}

} // namespace calendarhand
