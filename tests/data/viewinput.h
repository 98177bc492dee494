#pragma once
// A component's page shown in a view of the embedded browser and driven as a person
// drives it: the mouse moves onto an element and presses there, double-clicks, and
// keys go to the view's input widget. What the page shows is read by scripts.
#include "previewpage.h"

#include <QTest>
#include <QWindow>
#include <QWebEngineView>

namespace previewpage {

class ViewInputTest : public PreviewPageTest
{
protected:
    void SetUp() override
    {
        PreviewPageTest::SetUp();
        view = std::make_unique<QWebEngineView>();
        view->setPage(page.get());
        view->resize(900, 600);
        view->show();
    }
    void TearDown() override
    {
        view.reset();
        PreviewPageTest::TearDown();
    }

    // Loads the page; true once the view takes input (its input widget is there and
    // has the focus).
    bool show(const QString& file)
    {
        page->errors.clear();
        if (file.isEmpty() || !load(file))
            return false;
        for (int i = 0; i < 100 && !view->focusProxy(); ++i)
            wait(20);
        if (!input())
            return false;
        view->activateWindow();
        input()->setFocus();
        return true;
    }

    QWidget* input() const { return view->focusProxy(); }

    // The view's point at the centre of the element Element (a script) answers, scrolled
    // into sight; (-1, -1) when there is none.
    QPoint centre(const QString& element)
    {
        const QVariantList box =
            eval("(() => { const e = " + element + "; if (!e) return []; e.scrollIntoView({block: 'nearest'});"
                 " const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                .toList();
        return box.size() == 2 ? QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble())) : QPoint(-1, -1);
    }

    // The mouse moves onto the element and clicks it; ClickCount 2: a double-click, given
    // to the view's window as the platform gives it (press, release, press, release).
    void click(const QString& element, int clickCount = 1)
    {
        const QPoint at = centre(element);
        QTest::mouseMove(input(), at);
        wait(30);
        if (clickCount == 2)
            QTest::mouseDClick(view->window()->windowHandle(), Qt::LeftButton, {}, input()->mapTo(view->window(), at));
        else
            QTest::mouseClick(input(), Qt::LeftButton, {}, at);
        wait(30);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {})
    {
        QTest::keyClick(input(), k, m);
        wait(30);
    }
    void type(const QString& keys)
    {
        QTest::keyClicks(input(), keys);
        wait(30);
    }

    // A script's value as text once it equals Expected, or its last value after five
    // seconds.
    std::string soon(const QString& script, const std::string& expected)
    {
        std::string now;
        for (int i = 0; i < 250; ++i) {
            now = text(script);
            if (now == expected)
                break;
            wait(20);
        }
        return now;
    }

    std::unique_ptr<QWebEngineView> view;
};

} // namespace previewpage
