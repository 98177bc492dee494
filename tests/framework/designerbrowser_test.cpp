// The designer's preview in the embedded browser: the freshness flags follow the
// page's script errors.
#include "designer_fixture.h"

#include "kspaths.h"
#include "kswebbrowser.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <functional>

namespace {

bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 30000)
{
    QElapsedTimer Timer;
    Timer.start();
    while (!Done()) {
        if (Timer.elapsed() > TimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return true;
}

// A designer that shows its page, as the component designers do.
class BrowserDesigner : public TTestDesigner
{
public:
    BrowserDesigner()
    {
        Browser.resize(400, 300);
        ConnectPreviewBrowser(&Browser);
        QObject::connect(&Browser, &TksPreviewBrowser::PreviewLoaded, [this](bool) { ++Loads; });
    }
    bool RefreshDesigner() override
    {
        if (!TksBasePluginForm::RefreshDesigner())
            return false;
        QString Script;
        BuildPreview(false, true, Mode == pmNormal && PreviewOutOfDate, &Browser, QStringLiteral("img"),
                     GetMainScriptFileName(), GetStylesFileName(), GetIndexFileName(), ItemInfo.InternalCode,
                     LastPagePath, Script);
        return true;
    }
    TksScriptText WriteMainScript() override
    {
        if (!Problem.isEmpty())
            AddScriptProblem(Problem);
        return Broken ? QStringLiteral("var test = ;") : TTestDesigner::WriteMainScript();
    }
    // Refreshes and waits for the page.
    bool Show()
    {
        const int Before = Loads;
        FullRefresh();
        return WaitFor([&] { return Loads > Before; });
    }

    TksPreviewBrowser Browser;
    bool Broken = false;
    QString Problem; // what the script leaves out, as a property writer tells it
    int Loads = 0;
};

TEST(DesignerBrowser, ThePreviewIsUpToDateExactlyWhenItsPageRanWithoutError)
{
    TTestInstallation Install;
    {
        QFile Page(SystemFolder() + QStringLiteral("Test/index.html"));
        ASSERT_TRUE(Page.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Page.write("<html><head><script src=\"test.js\"></script></head><body>test</body></html>\r\n");
    }
    BrowserDesigner D;
    TTestInstallation::SetItemInfo(D);
    D.Browser.show();
    ASSERT_TRUE(D.New(false));
    EXPECT_TRUE(D.PreviewOutOfDate);

    ASSERT_TRUE(D.Show());
    EXPECT_FALSE(D.ScriptErrorSeen) << D.Browser.ErrorPanel()->MessageText().toStdString() << " | "
                                    << D.Browser.ErrorPanel()->LineText().toStdString() << " | "
                                    << D.GenerateMainScript().toStdString();
    EXPECT_FALSE(D.PreviewOutOfDate);
    EXPECT_FALSE(D.Browser.ErrorPanel()->isVisible());

    D.Broken = true;
    ASSERT_TRUE(D.Show());
    EXPECT_TRUE(D.ScriptErrorSeen);
    EXPECT_TRUE(D.PreviewOutOfDate);
    EXPECT_TRUE(D.Browser.ErrorPanel()->isVisible());

    // The next build starts clean; a sound page brings the preview up to date again.
    D.Broken = false;
    ASSERT_TRUE(D.Show());
    EXPECT_FALSE(D.ScriptErrorSeen);
    EXPECT_FALSE(D.PreviewOutOfDate);

    // Any change leaves it out of date until the page is shown again.
    D.DoChange();
    EXPECT_TRUE(D.PreviewOutOfDate);

    // What the writers left out of the script is the page's first error, named by
    // the script's file, even when the page then fails too.
    for (bool Broken : {false, true}) {
        SCOPED_TRACE(Broken ? "broken page" : "sound page");
        D.Problem = QStringLiteral("Grid data is not an array of values");
        D.Broken = Broken;
        ASSERT_TRUE(D.Show());
        EXPECT_TRUE(D.ScriptErrorSeen);
        EXPECT_TRUE(D.PreviewOutOfDate);
        EXPECT_TRUE(D.Browser.ErrorPanel()->isVisible());
        EXPECT_EQ(D.Browser.ErrorPanel()->MessageText(), D.Problem);
        EXPECT_EQ(D.Browser.ErrorPanel()->FileText(), QStringLiteral("test.js"));
    }
    D.Problem.clear();
    D.Broken = false;
    ASSERT_TRUE(D.Show());
    EXPECT_FALSE(D.ScriptErrorSeen);
    EXPECT_FALSE(D.Browser.ErrorPanel()->isVisible());
}

} // namespace
