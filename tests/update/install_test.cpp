// The updater's work on a program folder: only verified files of a signed list are
// installed, and a failure or an interrupted run leaves every old file as it was.
#include "ksupdateinstall.h"
#include "ksupdatemanifest.h"
#include "updatetestfolders.h"
#include "updatetestkit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class InstallTest : public UpdateFoldersTest {
protected:
    void SetUp() override
    {
        UpdateFoldersTest::SetUp();
        WriteFile(Program("KSStudio"), "old studio");
        WriteFile(Program("System/Grid/kestrovasdk.js"), "old grid");
        WriteFile(Program("System/GridPro/kestrovasdk.js"), "old pro");
        QFile::setPermissions(Program("KSStudio"), QFile::permissions(Program("KSStudio")) | QFile::ExeOwner);
        m_entries = {MakeEntry("", "KSStudio", "new studio", "z"), MakeEntry("System/Grid", "kestrovasdk.js", "new grid", "z"),
                     MakeEntry("System/GridPro", "kestrovasdk.js", "new pro", "z"),
                     MakeEntry("System/Tree", "kestrovasdk.js", "new tree", "z")};
    }
    // The signed list of m_entries and their pending files.
    void Prepare(const TestSigningKey& signer)
    {
        const QByteArray manifest = MakeManifest(m_entries);
        WriteFile(UpdateManifestFile(), manifest);
        WriteFile(UpdateSignatureFile(), signer.Sign(manifest));
        WriteFile(Update("KSStudio"), "new studio");
        WriteFile(Update("System/Grid/kestrovasdk.js"), "new grid");
        WriteFile(Update("System/GridPro/kestrovasdk.js"), "new pro");
        WriteFile(Update("System/Tree/kestrovasdk.js"), "new tree");
    }
    QMap<QString, QByteArray> Snapshot() const
    {
        QMap<QString, QByteArray> files;
        for (const QString& name : Files(Program())) files.insert(name, ReadFile(Program(name)));
        return files;
    }

    TestSigningKey m_key;
    QList<TksULFileInfo> m_entries;
};

TEST_F(InstallTest, InstallsEveryVerifiedFileAndCleansUp)
{
    Prepare(m_key);
    const QFile::Permissions studioPermissions = QFile::permissions(Program("KSStudio"));
    const TksInstallReport report = InstallPendingUpdates(m_key.PublicKey());
    ASSERT_TRUE(report.Success) << report.Error.toStdString();
    EXPECT_EQ(report.Installed.size(), 4);
    EXPECT_TRUE(report.Refused.isEmpty());
    EXPECT_EQ(Snapshot(), (QMap<QString, QByteArray>{{"KSStudio", "new studio"},
                                                     {"System/Grid/kestrovasdk.js", "new grid"},
                                                     {"System/GridPro/kestrovasdk.js", "new pro"},
                                                     {"System/Tree/kestrovasdk.js", "new tree"}}));
    EXPECT_EQ(QFile::permissions(Program("KSStudio")), studioPermissions);
    EXPECT_TRUE(Files(Update()).isEmpty()) << Files(Update()).join(",").toStdString();
}

TEST_F(InstallTest, NothingIsInstalledUnderABadSignature)
{
    TestSigningKey other;
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        Prepare(variant == 0 ? other : m_key);
        if (variant == 1) WriteFile(UpdateManifestFile(), ReadFile(UpdateManifestFile()).replace("GridPro", "GridPrO"));
        if (variant == 2) QFile::remove(UpdateSignatureFile());
        const auto before = Snapshot();
        const TksInstallReport report = InstallPendingUpdates(m_key.PublicKey());
        EXPECT_FALSE(report.Success);
        EXPECT_EQ(report.Error, "The update list is not signed correctly");
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(InstallTest, AFileThatDoesNotMatchItsEntryIsLeftOutAndDeleted)
{
    Prepare(m_key);
    WriteFile(Update("System/Grid/kestrovasdk.js"), "tampered grid");
    WriteFile(Update("unlisted.sh"), "#!/bin/sh\necho run me");
    const TksInstallReport report = InstallPendingUpdates(m_key.PublicKey());
    ASSERT_TRUE(report.Success) << report.Error.toStdString();
    ASSERT_EQ(report.Refused.size(), 1);
    EXPECT_TRUE(report.Refused[0].contains("kestrovasdk.js"));
    EXPECT_EQ(ReadFile(Program("System/Grid/kestrovasdk.js")), "old grid");
    EXPECT_EQ(ReadFile(Program("System/GridPro/kestrovasdk.js")), "new pro");
    EXPECT_FALSE(QFileInfo::exists(Program("unlisted.sh")));
    EXPECT_EQ(Files(Update()), QStringList{"unlisted.sh"}); // never run, never installed
}

TEST_F(InstallTest, AFailureOnTheSecondFileRestoresTheFirstByteForByte)
{
    Prepare(m_key);
    // The grid file cannot be set aside: its backup name is taken by a folder.
    WriteFile(Program("System/Grid/kestrovasdk.js.ksbackup/keep"), "x");
    const auto before = Snapshot();
    const TksInstallReport report = InstallPendingUpdates(m_key.PublicKey());
    EXPECT_FALSE(report.Success);
    EXPECT_TRUE(report.Error.contains("kestrovasdk.js")) << report.Error.toStdString();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(QFileInfo::exists(UpdateJournalFile()));
    EXPECT_EQ(ReadFile(Update("KSStudio")), "new studio"); // still waiting for the next try
}

TEST_F(InstallTest, ASymlinkedFolderIsRefused)
{
    QTemporaryDir outside;
    QDir(Program("System/GridPro")).removeRecursively();
    ASSERT_TRUE(QFile::link(outside.path(), Program("System/GridPro")));
    Prepare(m_key);
    const TksInstallReport report = InstallPendingUpdates(m_key.PublicKey());
    ASSERT_TRUE(report.Success) << report.Error.toStdString();
    ASSERT_EQ(report.Refused.size(), 1);
    EXPECT_TRUE(report.Refused[0].contains("symbolic link"));
    EXPECT_TRUE(Files(outside.path()).isEmpty());
    EXPECT_EQ(ReadFile(Program("System/Grid/kestrovasdk.js")), "new grid");
}

TEST_F(InstallTest, AnInterruptedRunIsRolledBackAtTheNextStart)
{
    // A run that had replaced the studio, created the tree's file and then stopped.
    WriteFile(Program("KSStudio.ksbackup"), "old studio");
    WriteFile(Program("KSStudio"), "new studio");
    WriteFile(Program("System/Tree/kestrovasdk.js"), "new tree");
    WriteFile(Program("System/Grid/.ksupdate-abc123"), "half a copy");
    const auto step = [](const QString& target, const QString& temp, bool existed) {
        return QJsonObject{{"target", target}, {"temp", temp}, {"backup", target + ".ksbackup"}, {"existed", existed}};
    };
    const QJsonArray journal{step(Program("KSStudio"), Program("KSStudio.tmp"), true),
                             step(Program("System/Tree/kestrovasdk.js"), "", false),
                             step(Program("System/Grid/kestrovasdk.js"), Program("System/Grid/.ksupdate-abc123"), true)};
    WriteFile(UpdateJournalFile(), QJsonDocument(journal).toJson());

    QString error;
    ASSERT_TRUE(RollBackInterruptedInstall(&error)) << error.toStdString();
    EXPECT_EQ(Snapshot(), (QMap<QString, QByteArray>{{"KSStudio", "old studio"},
                                                     {"System/Grid/kestrovasdk.js", "old grid"},
                                                     {"System/GridPro/kestrovasdk.js", "old pro"}}));
    EXPECT_FALSE(QFileInfo::exists(UpdateJournalFile()));
}

// A planted journal that names anything but the updater's own files is not followed:
// nothing outside the program folder is deleted or replaced, the journal is kept aside
// and the next run installs.
TEST_F(InstallTest, AJournalNamingOtherFilesIsRefusedAndSetAside)
{
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim"), chosen = outside.filePath("chosen");
    const QString studio = Program("KSStudio");
    ASSERT_TRUE(QFile::link(outside.path(), Program("Linked")));
    const auto step = [](const QString& target, const QString& temp, const QString& backup, bool existed) {
        return QJsonObject{{"target", target}, {"temp", temp}, {"backup", backup}, {"existed", existed}};
    };
    const QString up = Program("System/../../") + QFileInfo(outside.path()).fileName() + "/victim";
    const struct {
        const char* what;
        QJsonObject step;
    } cases[] = {
        {"a target outside: deleted as new", step(victim, "", victim + ".ksbackup", false)},
        {"a backup outside replaces a program file", step(studio, "", chosen, true)},
        {"a target outside replaced by its backup", step(victim, "", victim + ".ksbackup", true)},
        {"a copy outside", step(studio, victim, studio + ".ksbackup", true)},
        {"a copy in another program folder", step(studio, Program("System/Grid/kestrovasdk.js"), studio + ".ksbackup", true)},
        {"a backup of another name", step(studio, "", Program("System/Grid/kestrovasdk.js"), true)},
        {"a way out through ..", step(up, "", up + ".ksbackup", false)},
        {"a folder that links outside", step(Program("Linked/victim"), "", Program("Linked/victim.ksbackup"), false)},
        {"a relative target", step("victim", "", "victim.ksbackup", false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(victim, "victim");
        WriteFile(chosen, "chosen");
        WriteFile(victim + ".ksbackup", "chosen");
        const auto before = Snapshot();
        WriteFile(UpdateJournalFile(), QJsonDocument(QJsonArray{c.step}).toJson());
        QString error;
        EXPECT_FALSE(RollBackInterruptedInstall(&error));
        EXPECT_TRUE(error.startsWith("The update journal \"" + UpdateJournalFile() + "\" names files the update never "
                                     "writes; it was not followed and was kept as \"" + UpdateJournalFile() + ".refused-"))
            << error.toStdString();
        EXPECT_EQ(ReadFile(victim), "victim");
        EXPECT_EQ(ReadFile(chosen), "chosen");
        EXPECT_EQ(Snapshot(), before);
        EXPECT_FALSE(QFileInfo::exists(UpdateJournalFile()));
        const QStringList kept = QDir(Update()).entryList({"ksupdater.journal.refused-*"}, QDir::Files);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(ReadFile(Update(kept[0])), QJsonDocument(QJsonArray{c.step}).toJson());
        ASSERT_TRUE(QFile::remove(Update(kept[0])));
    }
    QFile::remove(Program("Linked"));
    Prepare(m_key);
    const TksInstallReport report = InstallPendingUpdates(m_key.PublicKey());
    EXPECT_TRUE(report.Success) << report.Error.toStdString();
    EXPECT_EQ(ReadFile(studio), "new studio");
}

} // namespace
