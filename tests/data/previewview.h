#pragma once
// A component's page (previewpage.h) shown in a view of the embedded browser, for
// tests that send a person's mouse and keys to it.
#include "previewpage.h"

#include <QWebEngineView>

namespace previewpage {

// A page shown in a view of 800 x 600 for a person's input: QTest's mouse and keys go
// to input(), the view's input widget, at points centre() finds.
class PreviewViewTest : public PreviewPageTest
{
protected:
    void SetUp() override
    {
        PreviewPageTest::SetUp();
        view = std::make_unique<QWebEngineView>();
        view->setPage(page.get());
        view->resize(800, 600);
        view->show();
    }
    void TearDown() override
    {
        view.reset();
        PreviewPageTest::TearDown();
    }

    // The widget that takes the view's input (there once a page is shown).
    QWidget* input() const { return view->focusProxy(); }

    // The view's point at the centre of the element Part answers, scrolled into view;
    // null when none.
    QPoint centre(const QString& part)
    {
        const QVariantList box =
            eval(QStringLiteral("(() => { const e = %1; if (!e) return []; e.scrollIntoView({block: 'nearest'});"
                                " const r = e.getBoundingClientRect(); return [r.left + r.width / 2,"
                                " r.top + r.height / 2]; })()")
                     .arg(part))
                .toList();
        return box.size() == 2 ? QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble())) : QPoint();
    }

    // The probe's answer once it is Expected, or after ten seconds.
    std::string soon(const QString& probe, const std::string& expected)
    {
        std::string now = text(probe);
        for (int i = 0; i < 200 && now != expected; ++i) {
            wait(50);
            now = text(probe);
        }
        return now;
    }

    std::unique_ptr<QWebEngineView> view;
};

} // namespace previewpage
