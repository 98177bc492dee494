#pragma once
// Drives a page of the embedded browser as a person does, through the browser's own
// remote debugging protocol: the mouse and the keys arrive through its input domain,
// so the page sees trusted events with the browser's own timing (a click that redraws
// the cell under the pointer loses the double-click here exactly as it does for a
// person). Scripts run only to find where things are and what the page shows.
//
//   A test program that links the driver has the browser's debugging port opened on a
//   free port of 127.0.0.1 before its main runs. With a page shown in a view
//   (QWebEngineView::show()) and loaded:
//       ksdevtools::Session s;
//       ASSERT_TRUE(s.Attach(view.page()));
//       s.DoubleClick(s.CenterOf("document.querySelector('td.cell')"));
//       s.Type("12"); s.Key("Enter");
//       EXPECT_EQ(s.Eval("grid.value(0, 1)").toString(), "12");
//
// Every call waits for the browser's answer (running the event loop meanwhile), so
// the next call sees what the last one did; a call that gets no answer in time
// fails the running test and answers an empty value.
#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QString>

#include <memory>

class QWebEnginePage;

namespace ksdevtools {

// Fails the running test when the debugging port could not be opened (it is opened
// as the program starts; calling this is optional).
void EnableRemoteDebugging();

// Key modifiers, as the protocol numbers them; or them together.
enum Modifier { Alt = 1, Ctrl = 2, Meta = 4, Shift = 8 };

class Session
{
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Attaches to the target showing `page` (found by its URL, so load it first).
    bool Attach(QWebEnginePage* page, int timeoutMs = 10000);

    // One protocol command; answers its result (empty on an error, which fails the test).
    QJsonObject Send(const QString& method, const QJsonObject& params = {}, int timeoutMs = 10000);

    // Runtime.evaluate with the value returned and promises awaited.
    QJsonValue Eval(const QString& js);
    // Returns once the page has drawn the frame after what it was given and the tasks
    // of that frame have run.
    void NextFrame();
    // The centre, in CSS pixels of the viewport, of the element the expression answers
    // (scrolled into view first); a null point when there is none.
    QPointF CenterOf(const QString& jsElementExpr);

    void Move(QPointF p);
    // mousePressed and mouseReleased with this click count (left button).
    void Click(QPointF p, int clickCount = 1, int modifiers = 0);
    // A person's double-click: a click with count 1, then one with count 2.
    void DoubleClick(QPointF p);
    // One key by its DOM name ("Enter", "Tab", "Escape", "F2", "ArrowDown", "Home",
    // "Delete", "Backspace", "a", "$"): keyDown (with its text where it types one)
    // and keyUp.
    void Key(const QString& key, int modifiers = 0);
    // One key for every character.
    void Type(const QString& text);

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace ksdevtools
