#pragma once
// Helpers of the export tests: whole files in and out, the marked lines of a
// wizard editor, and a written page run in the studio's browser.
#include "kswebbrowser.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <QWebEnginePage>
#include <gtest/gtest.h>

namespace exporttest {

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes a file, making its folder first.
inline void Write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// "line:markers" for every marked line of the editor (1-based lines; the
// markers as a bit mask, part 0 is 1, part 1 is 2, part 2 is 4).
inline QString MarkedLines(QsciScintilla* editor)
{
    QStringList out;
    for (int line = 0; line < editor->lines(); ++line)
        if (const unsigned m = editor->markersAtLine(line)) out << QString("%1:%2").arg(line + 1).arg(m);
    return out.join(' ');
}

// A page as the studio's browser shows it: whether it loaded, the script errors it
// reported, and what Script, run in it once loaded, answered (as text).
struct PageRun {
    bool loaded = false;
    QStringList errors;
    QString answer;
};
inline PageRun RunPage(const QString& page, const QString& script)
{
    PageRun run;
    TksWebBrowser browser;
    QObject::connect(&browser, &TksWebBrowser::ScriptError, [&](const TksScriptError& e) { run.errors << e.Message; });
    QEventLoop loop;
    QObject::connect(&browser, &TksWebBrowser::DownloadComplete, &loop, [&](bool ok) { run.loaded = ok; loop.quit(); });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    browser.Navigate(page);
    loop.exec();
    if (!run.loaded) return run;
    bool answered = false;
    browser.page()->runJavaScript(script, [&](const QVariant& v) {
        run.answer = v.toString();
        answered = true;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (!answered) loop.exec();
    return run;
}

} // namespace exporttest
