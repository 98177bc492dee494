#pragma once
// A program folder and an empty update folder of its own for each test.
#include "kspaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class UpdateFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.isValid());
        SetProgramFolder(m_program.path());
        QDir(UpdateFolder()).removeRecursively();
        QDir().mkpath(UpdateFolder());
        QFile::remove(UpdateManifestFile());
        QFile::remove(UpdateSignatureFile());
    }
    void TearDown() override { SetProgramFolder({}); }

    static void WriteFile(const QString& path, const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(data);
    }
    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Bytes that carry a version record, as every binary of the build does.
    static QByteArray Versioned(const QByteArray& version)
    {
        return QByteArray("binary ") + "\x01KSVER" + "REC\x02" + version + "\x03 end";
    }
    // Every file below a folder, relative names sorted.
    static QStringList Files(const QString& folder)
    {
        QStringList names;
        QDir dir(folder);
        for (const QFileInfo& i : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            if (i.isDir() && !i.isSymLink()) {
                for (const QString& n : Files(i.filePath())) names << i.fileName() + "/" + n;
            } else {
                names << i.fileName();
            }
        }
        names.sort();
        return names;
    }

    // The files of the update folder apart from what stays there between runs: the
    // stored update list and the lock.
    static QStringList UpdateFiles()
    {
        QStringList names = Files(UpdateFolder());
        for (const char* kept : {"kssupdate.xml", "kssupdate.xml.sig", "ksupdate.lock"}) names.removeAll(kept);
        return names;
    }

    QString Program(const QString& name = {}) const { return ProgramFolder() + name; }
    QString Update(const QString& name = {}) const { return UpdateFolder() + name; }

    QTemporaryDir m_program;
};
