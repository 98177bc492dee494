#pragma once
// A page of the embedded browser shown in a view and driven as a person drives it:
// the mouse moves onto an element (found by a script) and clicks or double-clicks
// there, keys go to the view's input widget, and the wheel turns through the browser's
// debugging protocol (ksdevtools.h). Each of these returns once the page
// has handled what it was given: its own listeners have run, and what they put off to
// the next turn of its event loop (the page says so, in a log of its input kept apart
// from its own scripts). So a check right after an action that nothing changed sees
// the page after the input, not before it. What the page shows is read by scripts.
//
//     previewpage::PageView View(page);           // shows the page (800 x 600); made
//                                                 // after the page, gone before it
//     ASSERT_TRUE(View.click("document.querySelector('.kst-tab')"));
//
// Fixtures that own their page derive from PageViewTest, which shows PreviewPageTest's
// page and answers the same calls.
#include "previewpage.h"

#include "ksdevtools.h"

#include <QJsonObject>
#include <QTest>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWindow>

#include <optional>

namespace previewpage {

// Lets the page's timers and input run for ms milliseconds.
inline void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The page's log of the input it has handled, in a world of scripts of its own: per
// kind of event how many the page has handled, and where the pointer was for the last
// of them. An event counts once the page's listeners have run and a turn of its event
// loop after them (so what they put off with a timer of no delay has run too); a turn
// of the wheel once two frames have been drawn after it besides, so that the scroll it
// made and what the page does as it scrolls are done, however late the frames come.
// Every document starts a log of its own, named by a random number.
inline const char* const kInputLog = R"(
(() => {
  if (window.ksInputLog)
    return;
  const log = window.ksInputLog = {document: Math.random(), pointermove: 0, pointerup: 0, keyup: 0, wheel: 0,
                                   x: -1, y: -1};
  const frames = (n, then) => n ? requestAnimationFrame(() => frames(n - 1, then)) : then();
  for (const type of ["pointermove", "pointerup", "keyup", "wheel"])
    addEventListener(type, e => {
      if (!e.isTrusted)
        return;
      const at = type === "keyup" ? null : [Math.round(e.clientX), Math.round(e.clientY)];
      frames(type === "wheel" ? 2 : 0, () => setTimeout(() => setTimeout(() => {
        log[type]++;
        if (at)
          [log.x, log.y] = at;
      })));
    }, {capture: true, passive: true});
})())";

class PageView
{
public:
    explicit PageView(QWebEnginePage* page, QSize size = {800, 600}) : page(page)
    {
        const QString name = QStringLiteral("ksInputLog");
        if (page->scripts().find(name).isEmpty()) {
            QWebEngineScript log;
            log.setName(name);
            log.setSourceCode(QString::fromLatin1(kInputLog));
            log.setInjectionPoint(QWebEngineScript::DocumentCreation);
            log.setWorldId(QWebEngineScript::ApplicationWorld);
            page->scripts().insert(log);
        }
        // The page may be there already.
        page->runJavaScript(QString::fromLatin1(kInputLog), QWebEngineScript::ApplicationWorld);
        view.setPage(page);
        view.resize(size);
        view.show();
    }

    // The widget that takes the view's input (there once a page is shown).
    QWidget* input() const { return view.focusProxy(); }

    // True once the view takes input: its input widget is there and has the focus.
    bool takeInput()
    {
        for (int i = 0; i < 100 && !input(); ++i)
            settle(20);
        if (!input())
            return false;
        view.activateWindow();
        input()->setFocus();
        return true;
    }

    // The view's point at the centre of the element Part (a script) answers, scrolled
    // into sight first; null when there is none.
    QPoint centre(const QString& part)
    {
        const QVariantList box =
            evalIn(*page, "(() => { const e = " + part + "; if (!e) return []; e.scrollIntoView({block: 'nearest'});"
                          " const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                .toList();
        return box.size() == 2 ? QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble())) : QPoint();
    }

    // The mouse moves onto Point and rests a moment there, as a hand does: the page has
    // handled the move, and what it does after a while under the mouse (a menu opening
    // its submenu) has had the time to run.
    void moveTo(QPoint point)
    {
        const QPoint near = point - QPoint(3, 3);
        if (view.rect().contains(near)) {
            const QVariantMap before = inputLog();
            QTest::mouseMove(input(), near);
            handled(before, "pointermove", 1, near);
        }
        const QVariantMap before = inputLog();
        QTest::mouseMove(input(), point);
        handled(before, "pointermove", 1, point);
        settle(300);
    }

    // The mouse comes onto the element Part answers and rests there; answers the point,
    // null when there is no such element.
    QPoint hover(const QString& part)
    {
        const QPoint point = centre(part);
        if (!point.isNull() && input())
            moveTo(point);
        return point;
    }

    // The mouse moves to Point and clicks there; ClickCount 2: a double-click, given to
    // the view's window as the platform gives it (press, release, press, release in
    // quick succession, which the engine counts as one double-click).
    void clickAt(QPoint point, int clickCount = 1)
    {
        const QVariantMap before = inputLog();
        QTest::mouseMove(input(), point);
        if (clickCount == 2)
            QTest::mouseDClick(view.window()->windowHandle(), Qt::LeftButton, {}, input()->mapTo(view.window(), point));
        else
            QTest::mouseClick(input(), Qt::LeftButton, {}, point);
        handled(before, "pointerup", clickCount, point);
    }

    // The mouse clicks (ClickCount 2: double-clicks) the element Part answers; false
    // when there is no such element.
    bool click(const QString& part, int clickCount = 1)
    {
        const QPoint point = centre(part);
        if (point.isNull() || !input())
            return false;
        clickAt(point, clickCount);
        return true;
    }
    bool doubleClick(const QString& part) { return click(part, 2); }

    // The wheel turns at Point by Pixels, down and across: (0, 600) scrolls toward the
    // page's end, (600, 0) toward its right. The turn comes through the browser's
    // debugging protocol, which takes a page's first turn as surely as its later ones.
    // Returns once the page has scrolled by it and handled that.
    void wheel(QPoint point, QPoint pixels)
    {
        if (!devtools) {
            devtools = std::make_unique<ksdevtools::Session>();
            if (!devtools->Attach(page)) {
                devtools.reset();
                return;
            }
        }
        drawn();
        const QVariantMap before = inputLog();
        devtools->Send(QStringLiteral("Input.dispatchMouseEvent"),
                       QJsonObject{{"type", "mouseWheel"}, {"x", point.x()}, {"y", point.y()},
                                   {"deltaX", pixels.x()}, {"deltaY", pixels.y()}});
        handled(before, "wheel", 1, point);
    }

    // The mouse comes onto the element Part answers, rests there (its hover runs, and a
    // view just shown has settled) and clicks it; false when there is no such element.
    bool hoverAndClick(const QString& part)
    {
        const QPoint point = hover(part);
        if (point.isNull() || !input())
            return false;
        const QVariantMap before = inputLog();
        QTest::mouseClick(input(), Qt::LeftButton, {}, point);
        handled(before, "pointerup", 1, point);
        return true;
    }

    // A key with modifiers: the modifier keys go down before it and up after it.
    void key(Qt::Key k, Qt::KeyboardModifiers m = {})
    {
        const QVariantMap before = inputLog();
        QTest::keyClick(input(), k, m);
        int keys = 1;
        for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier})
            keys += m.testFlag(modifier) ? 1 : 0;
        handled(before, "keyup", keys);
    }
    void type(const QString& keys)
    {
        const QVariantMap before = inputLog();
        QTest::keyClicks(input(), keys);
        handled(before, "keyup", int(keys.size()));
    }
    // Replaces the text of the field that has the focus by Typed and ends it with Enter:
    // Ctrl+A, the keys (Delete for no text), Enter.
    void retype(const QString& typed)
    {
        key(Qt::Key_A, Qt::ControlModifier);
        if (typed.isEmpty())
            key(Qt::Key_Delete);
        else
            type(typed);
        key(Qt::Key_Return);
    }

    // The probe's value as text once it equals Expected, or its last value after ten
    // seconds.
    std::string soon(const QString& probe, const std::string& expected)
    {
        std::string now;
        for (int i = 0; i < 200; ++i) {
            now = evalIn(*page, probe).toString().toStdString();
            if (now == expected)
                break;
            settle(50);
        }
        return now;
    }

    QWebEngineView view;

    // Returns once the page has drawn two frames since: what it shows is on the screen,
    // where the browser finds what scrolls under the pointer (a page just loaded may
    // not have drawn yet). Fails the running test when it has not after ten seconds.
    bool drawn()
    {
        const QString mark = QString::number(++frameMarks);
        evalIn(*page, "requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(() => { window.ksDrawn = " + mark + "; })))",
               QWebEngineScript::ApplicationWorld);
        for (int i = 0; i < 500; ++i) {
            if (evalIn(*page, "String(window.ksDrawn)", QWebEngineScript::ApplicationWorld).toString() == mark)
                return true;
            settle(20);
        }
        ADD_FAILURE() << "the page has not drawn a frame in ten seconds";
        return false;
    }

private:
    // The page's input log as it stands (empty while its document has none).
    QVariantMap inputLog()
    {
        return evalIn(*page, QStringLiteral("window.ksInputLog ? {...window.ksInputLog} : null"),
                      QWebEngineScript::ApplicationWorld)
            .toMap();
    }

    // Waits until the page has handled Count more events of Kind than its log Before
    // holds, the last of them at Point when one is named (or until another document has
    // come). Fails the running test when it has not after ten seconds.
    bool handled(const QVariantMap& before, const char* kind, int count, std::optional<QPoint> point = {})
    {
        const QString key = QString::fromLatin1(kind);
        for (int i = 0; i < 500; ++i) {
            const QVariantMap now = inputLog();
            if (!now.isEmpty() && now.value("document") != before.value("document"))
                return true;
            if (now.value(key).toInt() >= before.value(key).toInt() + count
                && (!point || QPoint(now.value("x").toInt(), now.value("y").toInt()) == *point))
                return true;
            settle(20);
        }
        ADD_FAILURE() << "the page has not handled " << count << " " << kind << " in ten seconds";
        return false;
    }

    QWebEnginePage* page;
    int frameMarks = 0;
    // The debugging session that turns the wheel, once the page has been turned.
    std::unique_ptr<ksdevtools::Session> devtools;
};

// PreviewPageTest's page shown in a PageView of ViewSize.
class PageViewTest : public PreviewPageTest
{
protected:
    explicit PageViewTest(QSize viewSize = {800, 600}) : viewSize(viewSize) {}

    void SetUp() override
    {
        PreviewPageTest::SetUp();
        showPage();
    }
    void TearDown() override
    {
        view.reset();
        PreviewPageTest::TearDown();
    }

    // Shows the fixture's page (again, after a fixture has put another page in).
    void showPage() { view = std::make_unique<PageView>(page.get(), viewSize); }

    // Loads the file; true once the view takes input.
    bool show(const QString& file)
    {
        page->errors.clear();
        return !file.isEmpty() && load(file) && view->takeInput();
    }

    QWidget* input() const { return view->input(); }
    QPoint centre(const QString& part) { return view->centre(part); }
    void moveTo(QPoint point) { view->moveTo(point); }
    QPoint hover(const QString& part) { return view->hover(part); }
    bool hoverAndClick(const QString& part) { return view->hoverAndClick(part); }
    void clickAt(QPoint point) { view->clickAt(point); }
    bool click(const QString& part, int clickCount = 1) { return view->click(part, clickCount); }
    bool doubleClick(const QString& part) { return view->doubleClick(part); }
    void wheel(QPoint point, QPoint pixels) { view->wheel(point, pixels); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { view->key(k, m); }
    void type(const QString& keys) { view->type(keys); }
    void retype(const QString& typed) { view->retype(typed); }
    std::string soon(const QString& probe, const std::string& expected) { return view->soon(probe, expected); }

    const QSize viewSize;
    std::unique_ptr<PageView> view;
};

} // namespace previewpage
