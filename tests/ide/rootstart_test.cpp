// Started by root the studio runs its browser without the sandbox, which the engine
// refuses to start as root, and says so once; otherwise nothing changes.
#include "ksrootstart.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

std::string Written(std::FILE* File)
{
    // The function under test left the position at the end of what it wrote, so the file is
    // rewound before it is read.
    std::rewind(File);
    std::string Text;
    for (int C; (C = std::fgetc(File)) != EOF;) Text += char(C);
    return Text;
}

TEST(RootStart, TheBrowserRunsWithoutItsSandboxOnlyForRoot)
{
    // The value from before the test is restored after the loop.
    const QByteArray Saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const struct {
        const char* Name;
        bool Root;
        const char* Before; // nullptr: not set
        bool Set;
        const char* After;
    } Cases[] = {
        {"root", true, nullptr, true, "1"},
        {"root, the variable empty", true, "", true, "1"},
        {"root, the person's own choice", true, "1", false, "1"},
        {"an ordinary user", false, nullptr, false, nullptr},
    };
    // Cases: an empty variable is set to "1" just like a missing one. A variable that is already
    // "1" is left as it is, with nothing written. An ordinary user never gets the variable.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        if (C.Before)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArray(C.Before));
        else
            qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        std::FILE* Err = std::tmpfile();
        ASSERT_NE(Err, nullptr);
        // The result is true only when the call set the variable itself.
        EXPECT_EQ(KsPrepareBrowserForRoot(C.Root, Err), C.Set);
        EXPECT_EQ(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), C.After != nullptr);
        if (C.After) EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), C.After);
        const std::string Text = Written(Err);
        std::fclose(Err);
        if (C.Set) {
            EXPECT_NE(Text.find("runs as root"), std::string::npos) << Text;
            // The notice is one line only.
            EXPECT_EQ(std::count(Text.begin(), Text.end(), '\n'), 1) << "one line";
        } else {
            EXPECT_EQ(Text, "");
        }
    }
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", Saved);
}

} // namespace
