#pragma once
// Levels built when first shown, driven in a view of the embedded browser by real
// input: the fixture that shows a component's preview with a definition of the test's
// own, and the probes its tests share (latelevels_test.cpp, contentlevels_test.cpp).
#include "pageview.h"

#include <QFileInfo>

namespace previewpage {

class LateLevels : public PageViewTest
{
protected:
    // Shows the page of item kind Code with Script as its definition file MainScript
    // in a view of 800 x 600; with Html, that page (page.html, beside the preview's own
    // files) instead of the preview.
    bool open(const char* code, const char* mainScript, const char* images, const char* script,
              const QByteArray& html = {})
    {
        page->errors.clear();
        const QString index = layOutPreview(tmp, QString::fromLatin1(code), QStringLiteral("kestrovati_tree.js"),
                                            QString::fromLatin1(mainScript), QString::fromLatin1(images));
        const QString dir = QFileInfo(index).absolutePath();
        if (index.isEmpty() || !copyFile(QStringLiteral(KS_BIN_DIR "/System/1x1.gif"), dir + "/img/1x1.gif"))
            return false;
        QFile file(dir + "/" + QString::fromLatin1(mainScript));
        const QByteArray text(script);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            return false;
        file.close(); // written out before the page reads it
        if (html.isEmpty())
            return load(index) && input() != nullptr;
        QFile own(dir + "/page.html");
        if (!own.open(QIODevice::WriteOnly | QIODevice::Truncate) || own.write(html) != html.size())
            return false;
        own.close();
        return load(own.fileName()) && input() != nullptr;
    }

    // The mouse comes onto Part and rests there.
    QPoint hover(const QString& part)
    {
        const QPoint point = view->hover(part);
        EXPECT_FALSE(point.isNull()) << part.toStdString();
        return point;
    }

    void click(const QString& part) { EXPECT_TRUE(view->hoverAndClick(part)) << part.toStdString(); }

    // The value of Probe once it holds still for four frames (a scroll the compositor
    // animates may hold for two on a busy machine, then go on).
    std::string still(const QString& probe)
    {
        std::string was = text(probe);
        for (int i = 0, same = 0; i < 100 && same < 2; ++i) {
            view->drawn();
            const std::string now = text(probe);
            same = now == was ? same + 1 : 0;
            was = now;
        }
        return was;
    }

    // The value of Probe once it has left Before and then holds still (still):
    // the browser starts the smooth scroll of a key some frames after the key, the
    // later the busier the machine.
    std::string stillAfter(const QString& probe, const std::string& before)
    {
        for (int i = 0; i < 200 && text(probe) == before; ++i)
            view->drawn();
        return still(probe);
    }
};

// Whether the page stands scrolled to its end.
inline const char* const kAtEnd = "String(Math.ceil(window.scrollY + innerHeight) >= document.documentElement.scrollHeight)";
// The menu item of Text, in a level shown.
inline QString menuItem(const char* text)
{
    return QStringLiteral("[...document.querySelectorAll('.ksm-item')].find(e => e.textContent === '%1' &&"
                          " getComputedStyle(e.parentNode).visibility === 'visible')")
        .arg(QString::fromLatin1(text));
}
// The top level's items made, whether the document holds them in the menu's order,
// and the level's size.
inline const char* const kMenuMade = "(() => { const l = document.querySelector('.ksm-level'),"
                                     " n = [...l.querySelectorAll(':scope > .ksm-item')].map(e => Number(e.dataset.index));"
                                     " return [n.length < l.ksCount ? 'some' : 'all', n.every((v, i) => !i || v > n[i - 1]),"
                                     " l.style.width, l.style.height].join(' '); })()";

} // namespace previewpage
