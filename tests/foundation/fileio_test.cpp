// Whole-file writes through a temporary file: what the other file tests leave out.
#include "ksshellutils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>

namespace {
// The syncs of this process, counted as they reach the C library.
std::atomic<int> Syncs{0};
} // namespace

extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    ++Syncs;
    return real(fd);
}

namespace {
QByteArray readAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
} // namespace

TEST(WriteFileAtomic, CreatesAndTruncatesKeepingPermissions)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("out.js");
    ASSERT_TRUE(WriteFileAtomic(name, "first version, long\r\n"));
    EXPECT_EQ(readAll(name), "first version, long\r\n");

    QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(WriteFileAtomic(name, "short"));
    EXPECT_EQ(readAll(name), "short");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_TRUE(WriteFileAtomic(name, QByteArray()));
    EXPECT_EQ(QFileInfo(name).size(), 0);
    // Only the file itself is left in the folder: no temporary files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.js"});
}

TEST(WriteFileAtomic, FailureNamesTheFileAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("missing/out.js");
    QString error;
    EXPECT_FALSE(WriteFileAtomic(name, "x", &error));
    EXPECT_TRUE(error.contains(name)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(name));
    // A folder in the file's place stays a folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    EXPECT_FALSE(WriteFileAtomic(dir.filePath("taken"), "x"));
    EXPECT_TRUE(QFileInfo(dir.filePath("taken")).isDir());
}

// A text is written a slice at a time: a surrogate pair across two slices, or across
// two parts, is written whole, as the text's own UTF-8 would be.
TEST(WriteTextFileAtomic, PartsAndSlicesMakeTheTextsOwnBytes)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("out.js");
    const QString pair = QString::fromUtf8("\U0001F600");
    QString text = QString((1 << 20) - 1, QLatin1Char('a')) + pair + QString::fromUtf8("é\r\n");
    text = text + text; // a pair at the end of each of the first two slices
    ASSERT_TRUE(WriteTextFileAtomic(name, text));
    EXPECT_TRUE(readAll(name) == text.toUtf8());
    ASSERT_TRUE(WriteTextFileAtomic(name, {QStringView(pair).first(1), QStringView(pair).last(1), u"\r\n"}));
    EXPECT_EQ(readAll(name), (pair + "\r\n").toUtf8());
}

// A file written for readers only is not synced, the file nor its folder, and still
// replaces the old one whole, with no temporary file left; a durable write syncs both.
TEST(WriteTextFileAtomic, AFileForReadersOnlyIsReplacedWholeWithoutWaitingForTheDisk)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("preview.js");
    ASSERT_TRUE(WriteTextFileAtomic(name, QStringLiteral("old, and longer than the new\r\n")));
    const struct {
        KsFileSync Sync;
        int Synced;
    } Cases[] = {{KsFileSync::ReadersOnly, 0}, {KsFileSync::Durable, 2}};
    for (const auto& Case : Cases) {
        const int Before = Syncs;
        ASSERT_TRUE(WriteTextFileAtomic(name, {u"var a = ", u"1;", u"\r\n"}, nullptr, Case.Sync));
        EXPECT_EQ(Syncs - Before, Case.Synced);
        EXPECT_EQ(readAll(name), "var a = 1;\r\n");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"preview.js"});
    }
}

TEST(ReadFileBounded, ReadsUpToTheBoundAndNothingPastIt)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("p.ksto");
    ASSERT_TRUE(WriteFileAtomic(name, "0123456789"));
    struct Case {
        qint64 limit;
        KsBoundedRead result;
        QByteArray data;
    };
    const Case cases[] = {
        {10, KsBoundedRead::Read, "0123456789"},
        {1000, KsBoundedRead::Read, "0123456789"},
        {9, KsBoundedRead::TooLarge, {}},
        {0, KsBoundedRead::TooLarge, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        QByteArray data = "left over";
        EXPECT_EQ(ReadFileBounded(name, c.limit, data), c.result);
        EXPECT_EQ(data, c.data);
    }
    QByteArray data;
    EXPECT_EQ(ReadFileBounded(dir.filePath("missing"), 100, data), KsBoundedRead::CannotOpen);
    ASSERT_TRUE(WriteFileAtomic(name, QByteArray()));
    EXPECT_EQ(ReadFileBounded(name, 0, data), KsBoundedRead::Read);
    EXPECT_TRUE(data.isEmpty());
}
