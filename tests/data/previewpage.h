#pragma once
// A component's preview page in the embedded browser's engine, as the designer lays
// out its preview folder (the installed runtime files of the item kind, the
// definition script, styles.css, img/): the console errors it reports and the
// values of scripts run in it.
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineProfile>

#include <memory>

namespace previewpage {

inline const QString kSource = QStringLiteral(KS_SOURCE_DIR);

class ConsolePage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;
    QStringList errors;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override
    {
        if (level == ErrorMessageLevel)
            errors << QStringLiteral("%1:%2: %3").arg(source).arg(line).arg(message);
    }
};

// Copies one file, following links (the editions share runtime files through them).
inline bool copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// Copies the installed files of the item kind `code` (System/<code>/) into dir.
inline bool copySystemFiles(const QString& code, const QString& dir)
{
    const QDir system(QStringLiteral(KS_BIN_DIR "/System/") + code);
    if (!QDir().mkpath(dir))
        return false;
    for (const QString& name : system.entryList(QDir::Files))
        if (!copyFile(system.filePath(name), dir + "/" + name))
            return false;
    return true;
}

// The preview folder of the item kind `code` in tmp: its installed files, the
// pictures of `images` (a folder of the installation data) in img/, the fixture
// `definition` as `mainScript` and an empty style sheet. Answers its index.html.
inline QString layOutPreview(const QTemporaryDir& tmp, const QString& code, const QString& definition,
                             const QString& mainScript, const QString& images)
{
    const QString dir = tmp.filePath(code);
    const QDir pictures(kSource + "/data/" + images);
    if (!QDir().mkpath(dir + "/img") || !copySystemFiles(code, dir))
        return {};
    for (const QString& name : pictures.entryList({"*.gif"}, QDir::Files))
        if (!copyFile(pictures.filePath(name), dir + "/img/" + name))
            return {};
    if (!copyFile(kSource + "/tests/data/fixtures/" + definition, dir + "/" + mainScript))
        return {};
    QFile css(dir + "/styles.css");
    if (!css.open(QIODevice::WriteOnly) || css.write("\r\n") != 2)
        return {};
    return dir + "/index.html";
}

// A page of its own, Html, written as `name` beside the index.html of a preview folder
// (layOutPreview), so that it loads the folder's runtime files. Answers its path;
// empty when the folder or the file fails.
inline QString pageBeside(const QString& index, const QString& name, const QByteArray& html)
{
    if (index.isEmpty())
        return {};
    QFile file(QFileInfo(index).absolutePath() + "/" + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size())
        return {};
    return file.fileName();
}

// The preview folder of the calendar's item kind Code with the definition Script as
// its kestrovaci.js: the page an export writes. Answers its index.html; empty when a
// file fails.
inline QString layOutCalendar(const QTemporaryDir& tmp, const QString& code, const QByteArray& script)
{
    const QString index = layOutPreview(tmp, code, QStringLiteral("kestrovaci_calendar.js"), "kestrovaci.js", "Images");
    if (index.isEmpty())
        return {};
    QFile file(QFileInfo(index).absolutePath() + "/kestrovaci.js");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(script) != script.size())
        return {};
    return index;
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One component of a page: its item kind, its definition fixture, the name the page
// loads it by and the installation folder of its pictures.
struct PageComponent {
    QString code;
    QString definition;
    QString mainScript;
    QString images = QStringLiteral("Images");
};

// The preview folder of First (as layOutPreview lays it out) with the installed
// files and the definition of Second added, and the page Html as page.html: the
// folder an export of two components onto one page writes. Answers the page; empty
// when a file fails or the two kinds' kestrovasdk.js differ (an export writes one
// file for both).
inline QString layOutSharedPage(const QTemporaryDir& tmp, const PageComponent& first, const PageComponent& second,
                                const QByteArray& html)
{
    const QString index = layOutPreview(tmp, first.code, first.definition, first.mainScript, first.images);
    if (index.isEmpty())
        return {};
    const QString dir = QFileInfo(index).absolutePath();
    const QByteArray sdk = readFile(dir + "/kestrovasdk.js");
    if (!copySystemFiles(second.code, dir) || readFile(dir + "/kestrovasdk.js") != sdk
        || !copyFile(kSource + "/tests/data/fixtures/" + second.definition, dir + "/" + second.mainScript))
        return {};
    QFile page(dir + "/page.html");
    if (!page.open(QIODevice::WriteOnly) || page.write(html) != html.size())
        return {};
    return page.fileName();
}

// Loads the file into the page and waits until it has loaded (a minute at most).
inline bool loadPage(QWebEnginePage& page, const QString& file)
{
    QEventLoop loop;
    bool ok = false;
    auto done = QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, [&](bool result) {
        ok = result;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    page.load(QUrl::fromLocalFile(file));
    loop.exec();
    QObject::disconnect(done);
    return ok;
}

// The value of a script run in the page (half a minute at most), in the page's own
// world of scripts or in World.
inline QVariant evalIn(QWebEnginePage& page, const QString& script, quint32 world = QWebEngineScript::MainWorld)
{
    auto state = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    page.runJavaScript(script, world, [state, guard](const QVariant& v) {
        *state = {true, v};
        if (guard)
            guard->quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (!state->first)
        loop.exec();
    return state->second;
}

class PreviewPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        page = std::make_unique<ConsolePage>(&profile);
    }
    void TearDown() override { page.reset(); }

    bool load(const QString& file) { return loadPage(*page, file); }
    QVariant eval(const QString& script) { return evalIn(*page, script); }

    // Lets the page's timers run for ms milliseconds.
    static void wait(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // A script's value as text, and the console errors so far, for readable failures.
    std::string text(const QString& script) { return eval(script).toString().toStdString(); }
    std::string errors() const { return page->errors.join('\n').toStdString(); }

    QTemporaryDir tmp;
    QWebEngineProfile profile; // off the record: nothing is kept between runs
    std::unique_ptr<ConsolePage> page;
};

} // namespace previewpage
