// The studio program as a person starts it, in a process of its own. In a sanitized
// build it runs under the sanitizers, which end it at their first report: the web
// engine's own new-delete type mismatch, as a preview page goes, must not end it,
// and a mismatch of our own must still be reported.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A project on the command line opens with its preview page; closing the main window
// closes that page, and the program ends with status 0.
TEST(StudioProgram, OpensAProjectWithItsPreviewAndEndsCleanly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath("contacts.ksg");
    ASSERT_TRUE(QFile::copy(KS_SOURCE_DIR "/data/Templates/Grid/Contacts.tksg", project));
    QProcess studio;
    studio.setProcessChannelMode(QProcess::MergedChannels);
    studio.start(KS_BIN_DIR "/KSStudio", {"--quit-after-start", project});
    ASSERT_TRUE(studio.waitForFinished(240000)) << "the studio did not end";
    const std::string output = studio.readAll().toStdString();
    EXPECT_EQ(studio.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(studio.exitCode(), 0) << output;
    EXPECT_NE(output.find("Main window shown with"), std::string::npos) << output;
}

struct Small {
    int value = 0;
};
struct Large : Small {
    char more[64] = {};
};

TEST(StudioProgram, AMismatchOfOurOwnIsStillReported)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Small* object = new Large;
            asm volatile("" : : "r"(object) : "memory"); // kept: the pair is not folded away
            delete object; // sized as a Small
        },
        "new-delete-type-mismatch");
#else
    GTEST_SKIP() << "only a sanitized build checks the sizes of deletes";
#endif
}

} // namespace
