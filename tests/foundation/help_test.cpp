// Help pages by context number.
#include "kshelp.h"
#include "kspaths.h"
#include "ksprompt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Touch creates an empty file, making missing parent folders first so pages can be put into a help
// folder that does not exist yet; a failed ASSERT here returns only from Touch, not from the
// calling test.
void Touch(const QString& Path)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
}

TEST(Help, AContextShowsItsPageOrTheIndex)
{
    QTemporaryDir Program;
    // The program folder points at an empty temporary folder, so HelpFolder lies below it and
    // starts without any page; it is reset to an empty text at the end.
    SetProgramFolder(Program.path());
    std::vector<QUrl> Shown;
    // The recording opener keeps every requested URL and reports success; the previous opener is
    // kept so it can be restored at the end.
    const KsHelpOpener Previous = SetHelpOpener([&](const QUrl& Page) {
        Shown.push_back(Page);
        return true;
    });

    // No help at all: nothing to show.
    EXPECT_EQ(HelpPageOfContext(15), QString());
    EXPECT_FALSE(ShowHelpContext(15));
    EXPECT_TRUE(Shown.empty());

    // Once index.html exists, a context without a page of its own falls back to it.
    Touch(HelpFolder() + QStringLiteral("index.html"));
    Touch(HelpFolder() + QStringLiteral("265.html"));
    QDir().mkpath(HelpFolder() + QStringLiteral("7.html")); // a folder is no page
    struct Case {
        int Context;
        const char* Page;
    };
    // 265 has its own page, 15 has none, 7 names a folder and -1 is negative, so the last three
    // all resolve to index.html.
    for (const Case& C : {Case{265, "265.html"}, Case{15, "index.html"}, Case{7, "index.html"}, Case{-1, "index.html"}}) {
        SCOPED_TRACE(C.Context);
        EXPECT_EQ(HelpPageOfContext(C.Context), HelpFolder() + QString::fromLatin1(C.Page));
        Shown.clear();
        EXPECT_TRUE(ShowHelpContext(C.Context));
        ASSERT_EQ(Shown.size(), 1u);
        EXPECT_EQ(Shown[0], QUrl::fromLocalFile(HelpFolder() + QString::fromLatin1(C.Page)));
    }

    // No browser to show it: the person is told which page it was.
    KsScriptedPromptService Prompt;
    KsPromptScope Scope(Prompt);
    // With an opener that always fails and the scripted prompt service in scope, ShowHelpContext
    // returns false and records exactly one warning naming the page.
    SetHelpOpener([](const QUrl&) { return false; });
    EXPECT_FALSE(ShowHelpContext(265));
    ASSERT_EQ(Prompt.Messages.size(), 1u);
    EXPECT_EQ(Prompt.Messages[0].type, KsMsgType::Warning);
    EXPECT_EQ(Prompt.Messages[0].text,
              "No web browser could be started to show \"" + HelpFolder() + "265.html\".");

    // Restoring the opener and the default program folder keeps later tests from seeing this
    // test's setup.
    SetHelpOpener(Previous);
    SetProgramFolder(QString());
}

} // namespace
