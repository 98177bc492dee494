#pragma once
// A page shown in a view of the embedded browser and driven by real input: the
// mouse moves onto a part (its hover runs as it does for a person) and presses and
// releases there, through the view's input widget, as a person's hand does.
//
//     previewpage::InputView View(page);          // shows the page (800 x 600); made
//                                                 // after the page, gone before it
//     ASSERT_TRUE(View.click("document.querySelector('.kst-tab')"));
#include "previewpage.h"

#include <QTest>
#include <QWebEngineView>

namespace previewpage {

class InputView
{
public:
    explicit InputView(QWebEnginePage* page, QSize size = {800, 600}) : page(page)
    {
        view.setPage(page);
        view.resize(size);
        view.show();
    }

    // The widget that takes the view's input (there once a page is shown).
    QWidget* input() const { return view.focusProxy(); }

    // The view's point at the centre of the element Part (a script) answers,
    // scrolled into view first; null when there is none.
    QPoint centre(const QString& part)
    {
        const QVariantList box =
            evalIn(*page, QStringLiteral("(() => { const e = %1; if (!e) return []; e.scrollIntoView({block: 'nearest'});"
                                         " const r = e.getBoundingClientRect(); return [r.left + r.width / 2,"
                                         " r.top + r.height / 2]; })()")
                              .arg(part))
                .toList();
        return box.size() == 2 ? QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble())) : QPoint();
    }

    // The mouse moves onto Point and rests a moment there.
    void moveTo(QPoint point)
    {
        QTest::mouseMove(input(), point - QPoint(3, 3));
        settle(50);
        QTest::mouseMove(input(), point);
        settle(300);
    }

    // The mouse moves onto the element Part answers and clicks it; false when
    // there is no such element.
    bool click(const QString& part)
    {
        const QPoint point = centre(part);
        if (point.isNull() || !input())
            return false;
        moveTo(point);
        QTest::mouseClick(input(), Qt::LeftButton, {}, point);
        settle(50);
        return true;
    }

    // Lets the page's timers and input run for ms milliseconds.
    static void settle(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    QWebEngineView view;

private:
    QWebEnginePage* page;
};

} // namespace previewpage
