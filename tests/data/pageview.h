#pragma once
// A page of the embedded browser shown in a view and driven as a person drives it:
// the mouse moves onto an element (found by a script) and clicks or double-clicks
// there, and keys go to the view's input widget. What the page shows is read by
// scripts, waiting until the page has caught up.
//
//     previewpage::PageView View(page);           // shows the page (800 x 600); made
//                                                 // after the page, gone before it
//     ASSERT_TRUE(View.click("document.querySelector('.kst-tab')"));
//
// Fixtures that own their page derive from PageViewTest, which shows PreviewPageTest's
// page and answers the same calls.
#include "previewpage.h"

#include <QTest>
#include <QWebEngineView>
#include <QWindow>

namespace previewpage {

// Lets the page's timers and input run for ms milliseconds.
inline void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class PageView
{
public:
    explicit PageView(QWebEnginePage* page, QSize size = {800, 600}) : page(page)
    {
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

    // The mouse moves onto Point and rests a moment there, as a hand does (the page's
    // hover runs first).
    void moveTo(QPoint point)
    {
        QTest::mouseMove(input(), point - QPoint(3, 3));
        settle(50);
        QTest::mouseMove(input(), point);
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
        QTest::mouseMove(input(), point);
        settle(30);
        if (clickCount == 2)
            QTest::mouseDClick(view.window()->windowHandle(), Qt::LeftButton, {}, input()->mapTo(view.window(), point));
        else
            QTest::mouseClick(input(), Qt::LeftButton, {}, point);
        settle(30);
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

    // The mouse comes onto the element Part answers, rests there (its hover runs, and a
    // view just shown has settled) and clicks it; false when there is no such element.
    bool hoverAndClick(const QString& part)
    {
        const QPoint point = hover(part);
        if (point.isNull() || !input())
            return false;
        QTest::mouseClick(input(), Qt::LeftButton, {}, point);
        settle(50);
        return true;
    }

    void key(Qt::Key k, Qt::KeyboardModifiers m = {})
    {
        QTest::keyClick(input(), k, m);
        settle(30);
    }
    void type(const QString& keys)
    {
        QTest::keyClicks(input(), keys);
        settle(30);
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

private:
    QWebEnginePage* page;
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
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { view->key(k, m); }
    void type(const QString& keys) { view->type(keys); }
    std::string soon(const QString& probe, const std::string& expected) { return view->soon(probe, expected); }

    const QSize viewSize;
    std::unique_ptr<PageView> view;
};

} // namespace previewpage
