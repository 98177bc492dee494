// Whole-file writes through a temporary file: what the other file tests leave out.
#include "ksshellutils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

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
