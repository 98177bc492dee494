#include "kswebbrowser.h"
#include "ksprompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWebEnginePage>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Runs the event loop until Done answers true or TimeoutMs pass.
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!Done()) {
        if (timer.elapsed() > TimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return true;
}

void WriteFile(const QString& Path, const QByteArray& Body)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Path.toStdString();
    f.write(Body);
}

class PreviewBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Preview.resize(600, 400);
        Preview.show();
        QObject::connect(&Preview, &TksPreviewBrowser::PreviewLoaded, [this](bool) { ++Loads; });
    }

    QString Path(const QString& Name) const { return QDir(Dir.path()).filePath(Name); }

    // Navigates and waits until the page has finished loading.
    bool Load(const QString& Page)
    {
        const int before = Loads;
        Preview.Navigate(Path(Page));
        return WaitFor([&] { return Loads > before; });
    }

    QTemporaryDir Dir;
    TksPreviewBrowser Preview;
    int Loads = 0;
};

// The page script is loaded by relative path, as preview pages load their
// definition script.
const QByteArray IndexPage = "<html><head>\n"
                             "<script src=\"def.js\"></script>\n"
                             "</head><body><p>preview</p></body></html>\n";

} // namespace

TEST_F(PreviewBrowser, ScriptErrorShowsPanelAndCleanPageHidesIt)
{
    WriteFile(Path("index.html"), IndexPage);
    WriteFile(Path("def.js"), "var a = 1;\n\nmissingFunction();\n");
    ASSERT_TRUE(Load("index.html"));
    // The error may be reported just after the load finished.
    ASSERT_TRUE(WaitFor([&] { return Preview.ErrorPanel()->isVisible(); }, 10000));
    EXPECT_TRUE(Preview.ScriptErrorSeen());
    EXPECT_EQ(Preview.ErrorPanel()->LineText(), "3");
    EXPECT_EQ(Preview.ErrorPanel()->CodeText(), "ReferenceError");
    EXPECT_TRUE(Preview.ErrorPanel()->MessageText().contains("missingFunction is not defined"))
        << Preview.ErrorPanel()->MessageText().toStdString();

    // The same page, its script rewritten: the reload must not use the old script.
    WriteFile(Path("def.js"), "var a = 1;\n");
    ASSERT_TRUE(Load("index.html"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(Preview.ScriptErrorSeen());
    EXPECT_FALSE(Preview.ErrorPanel()->isVisible());

    WriteFile(Path("def.js"), "var a = 1;\nnull.x = 2;\n");
    ASSERT_TRUE(Load("index.html"));
    ASSERT_TRUE(WaitFor([&] { return Preview.ErrorPanel()->isVisible(); }, 10000));
    EXPECT_EQ(Preview.ErrorPanel()->LineText(), "2");
    EXPECT_EQ(Preview.ErrorPanel()->CodeText(), "TypeError");

    Preview.HideErrorPanel();
    EXPECT_FALSE(Preview.ErrorPanel()->isVisible());
}

// A broken definition script and the error it causes in the page: the panel keeps
// the first one and names its file.
TEST_F(PreviewBrowser, ThePanelKeepsTheFirstErrorOfALoadAndNamesItsFile)
{
    WriteFile(Path("index.html"), "<html><head>\n<script src=\"def.js\"></script>\n"
                                  "</head><body><script>\nvar copy = gridDef;\n</script></body></html>\n");
    WriteFile(Path("def.js"), "var gridDef = {\n  a: 1,,\n};\n");
    ASSERT_TRUE(Load("index.html"));
    ASSERT_TRUE(WaitFor([&] { return Preview.ErrorPanel()->isVisible(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(Preview.ErrorPanel()->CodeText(), "SyntaxError");
    EXPECT_EQ(Preview.ErrorPanel()->FileText(), "def.js");
    EXPECT_EQ(Preview.ErrorPanel()->LineText(), "2");
}

TEST_F(PreviewBrowser, LocalPageNeitherReachesTheNetworkNorClosesTheWindow)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray remote = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
    WriteFile(Path("remote.html"),
              "<html><head><script src=\"" + remote + "/x.js\"></script>\n"
              "<link rel=\"stylesheet\" href=\"" + remote + "/x.css\"></head>\n"
              "<body><img src=\"" + remote + "/x.png\">\n"
              "<iframe src=\"" + remote + "/frame.html\"></iframe>\n"
              "<script>fetch('" + remote + "/fetch').catch(function(){});\n"
              "var r = new XMLHttpRequest(); try { r.open('GET', '" + remote + "/xhr'); r.send(); } catch (e) {}\n"
              "window.close();</script></body></html>\n");
    const int before = Loads;
    Preview.Navigate(Path("remote.html"));
    ASSERT_TRUE(WaitFor([&] { return Loads > before || server.hasPendingConnections(); }));
    // Give late requests their chance to arrive.
    WaitFor([&] { return server.hasPendingConnections(); }, 1500);
    EXPECT_FALSE(server.hasPendingConnections()) << "the local page reached a remote address";
    EXPECT_TRUE(Preview.Browser()->isVisible());
    EXPECT_EQ(Preview.Browser()->url(), QUrl::fromLocalFile(Path("remote.html")));
}

// A file the page makes (an export) goes where the person chooses, named as the page
// suggests; cancelling the question leaves every file as it was.
TEST_F(PreviewBrowser, FileThePageHandsOutIsSavedWhereThePersonChooses)
{
    WriteFile(Path("hands.html"),
              "<html><body><script>\n"
              "const a = document.createElement('a');\n"
              "a.href = URL.createObjectURL(new Blob(['a,b\\r\\n1,2\\r\\n'], {type: 'text/csv'}));\n"
              "a.download = 'g.csv'; document.body.appendChild(a); a.click();\n"
              "</script></body></html>\n");
    struct Case { const char* Answer; const char* Expected; };
    for (const Case& C : {Case{"", "old"}, Case{"chosen.csv", "a,b\r\n1,2\r\n"}}) {
        SCOPED_TRACE(C.Answer);
        WriteFile(Path("chosen.csv"), "old");
        KsScriptedPromptService Prompts;
        KsPromptScope Scope(Prompts);
        Prompts.FileAnswers.push_back(*C.Answer ? Path(C.Answer) : QString());
        ASSERT_TRUE(Load("hands.html"));
        ASSERT_TRUE(WaitFor([&] { return !Prompts.FileDialogs.empty(); }));
        EXPECT_EQ(Prompts.FileDialogs[0].FileName, QStringLiteral("g.csv"));
        QFile File(Path("chosen.csv"));
        WaitFor([&] { return File.open(QIODevice::ReadOnly) && File.readAll() == C.Expected; }, 5000);
        File.close();
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        EXPECT_EQ(File.readAll().toStdString(), C.Expected);
    }
}

TEST(WebBrowser, ErrorKindIsTakenFromTheEngineMessage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Uncaught ReferenceError: foo is not defined", "ReferenceError"},
        {"Uncaught SyntaxError: Unexpected token ';'", "SyntaxError"},
        {"TypeError: x is null", "TypeError"},
        {"Uncaught 42", ""},
        {"something went wrong: badly", ""},
        {"", ""},
    };
    for (const auto& [message, code] : cases)
        EXPECT_EQ(TksWebBrowser::ErrorCodeOf(message), QString::fromLatin1(code)) << message;
}

namespace {

// Ends the page's process from outside, as the system does under memory pressure.
bool EndPageProcess(QWebEnginePage* Page)
{
    const qint64 pid = Page->renderProcessPid();
    return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0;
}

// What the page's script answers, or an empty value when it does not answer in time.
QVariant PageValue(QWebEnginePage* Page, const QString& Script)
{
    QVariant value;
    bool done = false;
    Page->runJavaScript(Script, [&](const QVariant& v) { value = v, done = true; });
    WaitFor([&] { return done; }, 10000);
    return value;
}

} // namespace

TEST_F(PreviewBrowser, PageWhoseProcessEndsIsLoadedAgainByItself)
{
    WriteFile(Path("index.html"), IndexPage);
    WriteFile(Path("def.js"), "var answer = 42;\n");
    ASSERT_TRUE(Load("index.html"));
    TksWebBrowser* browser = Preview.Browser();
    const qint64 first = browser->page()->renderProcessPid();
    std::vector<std::pair<QString, bool>> ends;
    QObject::connect(browser, &TksWebBrowser::PageProcessEnded,
                     [&](const QString& Cause, bool Stopped) { ends.emplace_back(Cause, Stopped); });

    const int loads = Loads;
    ASSERT_TRUE(EndPageProcess(browser->page()));
    ASSERT_TRUE(WaitFor([&] { return Loads > loads; }));
    EXPECT_EQ(PageValue(browser->page(), "answer").toInt(), 42);
    EXPECT_NE(browser->page()->renderProcessPid(), first);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0].first.startsWith("was killed")) << ends[0].first.toStdString();
    EXPECT_FALSE(ends[0].second);
    EXPECT_FALSE(browser->StoppedPanel()->isVisible());
}

TEST_F(PreviewBrowser, ProcessEndingAgainSoonStopsThePreviewUntilAPersonReloadsIt)
{
    WriteFile(Path("index.html"), IndexPage);
    WriteFile(Path("def.js"), "var answer = 42;\n");
    ASSERT_TRUE(Load("index.html"));
    TksWebBrowser* browser = Preview.Browser();

    int loads = Loads;
    ASSERT_TRUE(EndPageProcess(browser->page()));
    ASSERT_TRUE(WaitFor([&] { return Loads > loads; }));
    ASSERT_TRUE(EndPageProcess(browser->page()));
    ASSERT_TRUE(WaitFor([&] { return browser->StoppedPanel()->isVisible(); }));
    EXPECT_TRUE(browser->StoppedText().startsWith("The preview stopped: its browser process was killed"))
        << browser->StoppedText().toStdString();

    // The panel's button brings the page back.
    auto* reload = browser->StoppedPanel()->findChild<QPushButton*>("btnReloadPreview");
    ASSERT_NE(reload, nullptr);
    loads = Loads;
    QTest::mouseClick(reload, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Loads > loads; }));
    EXPECT_FALSE(browser->StoppedPanel()->isVisible());
    EXPECT_EQ(PageValue(browser->page(), "answer").toInt(), 42);
}

// The browser says what happened as a status tip: the main window it is in shows it
// in its status bar, and a window it is not in hears nothing of it.
TEST_F(PreviewBrowser, TheWindowTheBrowserIsInShowsWhatHappened)
{
    WriteFile(Path("index.html"), IndexPage);
    WriteFile(Path("def.js"), "var answer = 42;\n");
    QMainWindow host;
    auto* hosted = new TksPreviewBrowser;
    host.setCentralWidget(hosted);
    host.statusBar();
    host.resize(600, 400);
    host.show();
    bool loaded = false;
    QObject::connect(hosted, &TksPreviewBrowser::PreviewLoaded, [&](bool) { loaded = true; });
    hosted->Navigate(Path("index.html"));
    ASSERT_TRUE(WaitFor([&] { return loaded; }));

    loaded = false;
    ASSERT_TRUE(EndPageProcess(hosted->Browser()->page()));
    ASSERT_TRUE(WaitFor([&] { return loaded; }));
    EXPECT_EQ(host.statusBar()->currentMessage(), "The preview was loaded again.");

    // The fixture's preview is a window of its own.
    host.statusBar()->clearMessage();
    ASSERT_TRUE(Load("index.html"));
    const int loads = Loads;
    ASSERT_TRUE(EndPageProcess(Preview.Browser()->page()));
    ASSERT_TRUE(WaitFor([&] { return Loads > loads; }));
    EXPECT_EQ(host.statusBar()->currentMessage(), "");
}

namespace {

// The processes below this one whose command line holds Marker.
QList<pid_t> OwnProcesses(const QByteArray& Marker)
{
    const auto parentOf = [](pid_t Pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
        if (!stat.open(QIODevice::ReadOnly)) return pid_t(0);
        const QByteArray text = stat.readAll();
        return pid_t(text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toInt());
    };
    QList<pid_t> found;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(name.toInt(&number));
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(name));
        if (!number || !command.open(QIODevice::ReadOnly) || !command.readAll().contains(Marker)) continue;
        for (pid_t up = parentOf(pid); up > 1; up = parentOf(up))
            if (up == ::getpid()) {
                found.append(pid);
                break;
            }
    }
    return found;
}

} // namespace

// Run as a separate process by the next test, since it leaves the process without
// the engine's helpers: the zygote processes the engine starts every page process
// from (this process's own children) are ended.
TEST_F(PreviewBrowser, ChildProcessWithoutPageProcessHelpers)
{
    if (qEnvironmentVariableIsEmpty("KS_BROWSER_CHILD")) GTEST_SKIP() << "runs only as a child process";
    WriteFile(Path("index.html"), IndexPage);
    WriteFile(Path("def.js"), "var answer = 42;\n");
    ASSERT_TRUE(Load("index.html"));
    const QList<pid_t> zygotes = OwnProcesses("--type=zygote");
    ASSERT_FALSE(zygotes.isEmpty());
    for (pid_t pid : zygotes) ::kill(pid, SIGKILL);
    ASSERT_TRUE(EndPageProcess(Preview.Browser()->page()));

    // The reload the browser makes by itself cannot start a page process: the panel
    // says the preview is gone for this run of the studio, and offers no reload.
    const QString gone = "The preview cannot come back until Kestrova Studio is started again.";
    TksWebBrowser* browser = Preview.Browser();
    ASSERT_TRUE(WaitFor([&] { return browser->StoppedText().endsWith(gone); }, 20000)) << browser->StoppedText().toStdString();
    EXPECT_TRUE(browser->StoppedText().contains("could not be started")) << browser->StoppedText().toStdString();
    EXPECT_FALSE(browser->StoppedPanel()->findChild<QPushButton*>("btnReloadPreview")->isVisible());

    // So does a preview opened afterwards, at once.
    TksPreviewBrowser later;
    later.resize(300, 200);
    later.show();
    later.Navigate(Path("index.html"));
    EXPECT_TRUE(WaitFor([&] { return later.Browser()->StoppedText().endsWith(gone); }, 20000))
        << later.Browser()->StoppedText().toStdString();
}

TEST(PreviewBrowserHelpers, APreviewWhoseProcessCannotStartSaysItIsGoneUntilTheStudioStartsAgain)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KS_BROWSER_CHILD", "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=PreviewBrowser.ChildProcessWithoutPageProcessHelpers"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray out = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}
