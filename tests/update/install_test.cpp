// The updater's work on a program folder: only a whole release of verified files of
// a signed list is installed, and a failure or an interrupted run leaves every old
// file as it was.
#include "ksupdatefiles.h"
#include "ksupdateinstall.h"
#include "ksupdatemanifest.h"
#include "updatetestfolders.h"
#include "updatetestkit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/wait.h>
#include <unistd.h>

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
    // The signed list of m_entries (release 3) and their pending files, ready.
    void Prepare(const TestSigningKey& signer, qint64 release = 3)
    {
        const QByteArray manifest = MakeManifest(m_entries, release);
        WriteFile(UpdateManifestFile(), manifest);
        WriteFile(UpdateSignatureFile(), signer.Sign(manifest));
        const QStringList pending = {Update("KSStudio"), Update("System/Grid/kestrovasdk.js"),
                                     Update("System/GridPro/kestrovasdk.js"), Update("System/Tree/kestrovasdk.js")};
        for (const QString& file : pending) WriteFile(file, "new " + QByteArray(file.contains("Studio") ? "studio" : file.contains("GridPro") ? "pro" : file.contains("Grid") ? "grid" : "tree"));
        ASSERT_TRUE(WriteReadyUpdateFiles(pending, nullptr));
    }
    static QByteArray Sha(const QByteArray& data) { return Sha256Hex(data); }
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
    EXPECT_EQ(Snapshot(), (QMap<QString, QByteArray>{{"KSStudio", "new studio"},
                                                     {"ksupdate.release", "3\n"},
                                                     {"System/Grid/kestrovasdk.js", "new grid"},
                                                     {"System/GridPro/kestrovasdk.js", "new pro"},
                                                     {"System/Tree/kestrovasdk.js", "new tree"}}));
    EXPECT_EQ(QFile::permissions(Program("KSStudio")), studioPermissions);
    EXPECT_TRUE(Files(Update()).isEmpty()) << Files(Update()).join(",").toStdString();
    EXPECT_TRUE(QDir(Update()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << "no empty folder stays";
    EXPECT_EQ(InstalledRelease(), 3);
    EXPECT_EQ(InstallReportText(report), "Kestrova Studio was updated to release 3. Updated files:\nKSStudio\n"
                                         "System/Grid/kestrovasdk.js\nSystem/GridPro/kestrovasdk.js\nSystem/Tree/kestrovasdk.js");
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

// A release is installed whole or not at all: one waiting file that is not what the
// list names, or a listed one missing, and nothing is installed; the waiting
// release is dropped, so that the studio offers it again.
TEST_F(InstallTest, AReleaseWithOneBadFileInstallsNothing)
{
    const struct {
        const char* what;
        std::function<void()> spoil;
        const char* says;
    } cases[] = {
        {"a tampered file", [this] { WriteFile(Update("System/Grid/kestrovasdk.js"), "tampered grid"); },
         "System/Grid/kestrovasdk.js: the waiting file is missing or does not match its checksum"},
        {"a missing file", [this] { QFile::remove(Update("System/Tree/kestrovasdk.js")); },
         "System/Tree/kestrovasdk.js: the waiting file is missing"},
        {"a file the list does not name",
         [this] {
             WriteFile(Update("unlisted.sh"), "#!/bin/sh\necho run me");
             ASSERT_TRUE(WriteReadyUpdateFiles(ReadyUpdateFiles() << Update("unlisted.sh"), nullptr));
         },
         "unlisted.sh: the update list does not name it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Prepare(m_key);
        c.spoil();
        const auto before = Snapshot();
        const TksInstallReport report = InstallPendingUpdates(m_key.PublicKey());
        EXPECT_FALSE(report.Success);
        EXPECT_TRUE(report.Error.contains(c.says)) << report.Error.toStdString();
        EXPECT_EQ(Snapshot(), before);
        EXPECT_FALSE(QFileInfo::exists(Program("unlisted.sh")));
        EXPECT_TRUE(ReadyUpdateFiles().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(Update("KSStudio"))) << "the waiting release is dropped";
        EXPECT_EQ(InstalledRelease(), 0);
        QFile::remove(Update("unlisted.sh"));
    }
}

// A validly signed list older than the release installed last is refused.
TEST_F(InstallTest, AnOlderListIsRefused)
{
    ASSERT_TRUE(WriteInstalledRelease(4, nullptr));
    Prepare(m_key, 3);
    const auto before = Snapshot();
    const TksInstallReport report = InstallPendingUpdates(m_key.PublicKey());
    EXPECT_FALSE(report.Success);
    EXPECT_EQ(report.Error, "The update list is older than the installed release (list release 3, installed release 4); "
                            "it is not used");
    EXPECT_EQ(Snapshot(), before);
    Prepare(m_key, 4); // the same release again is fine
    EXPECT_TRUE(InstallPendingUpdates(m_key.PublicKey()).Success);
    EXPECT_EQ(InstalledRelease(), 4);
}

// The updater stopped dead before each of its steps (each journal write, each
// rename, the commit): the next start puts every old file back and leaves nothing
// behind; the run that is not stopped installs everything.
TEST_F(InstallTest, StoppedAtAnyStepTheNextStartRestoresTheOldFiles)
{
    const auto initial = Snapshot();
    int stops = 0;
    for (int stopAt = 0;; ++stopAt) {
        SCOPED_TRACE(stopAt);
        for (const auto& [name, bytes] : initial.asKeyValueRange()) WriteFile(Program(name), bytes);
        Prepare(m_key);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int step = 0;
            SetInstallStepHookForTests([&](const QString&) {
                if (step++ == stopAt) ::_exit(3);
            });
            ::_exit(InstallPendingUpdates(m_key.PublicKey()).Success ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) != 3) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(ReadFile(Program("System/Tree/kestrovasdk.js")), "new tree");
            EXPECT_EQ(ReadFile(Program("KSStudio")), "new studio");
            break;
        }
        ++stops;
        const TksRollbackReport rollback = RollBackInterruptedInstall(m_key.PublicKey());
        EXPECT_TRUE(rollback.Success) << rollback.Error.toStdString();
        EXPECT_TRUE(rollback.Found);
        EXPECT_EQ(Snapshot(), initial) << Files(Program()).join(",").toStdString();
        EXPECT_EQ(Files(Update()), (QStringList{"KSStudio", "System/Grid/kestrovasdk.js", "System/GridPro/kestrovasdk.js",
                                                "System/Tree/kestrovasdk.js", "ksupdate.ready"}))
            << "no journal or half-written journal stays";
        // The files it put back are said.
        for (const QString& file : rollback.Restored) EXPECT_TRUE(RollbackReportText(rollback).contains(file));
    }
    EXPECT_GE(stops, 4 * 3); // four files: a journal write and two renames each, at least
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
    EXPECT_FALSE(report.Success);
    EXPECT_TRUE(report.Error.contains("symbolic link")) << report.Error.toStdString();
    EXPECT_TRUE(Files(outside.path()).isEmpty());
    EXPECT_EQ(ReadFile(Program("System/Grid/kestrovasdk.js")), "old grid") << "a release goes in whole or not at all";
}

TEST_F(InstallTest, AnInterruptedRunIsRolledBackAtTheNextStart)
{
    Prepare(m_key);
    // A run that had replaced the studio, created the tree's file and then stopped.
    WriteFile(Program("KSStudio.ksbackup"), "old studio");
    WriteFile(Program("KSStudio"), "new studio");
    WriteFile(Program("System/Tree/kestrovasdk.js"), "new tree");
    WriteFile(Program("System/Grid/.ksupdate-abc123"), "half a copy");
    const auto step = [](const QString& target, const QString& temp, bool existed, const QByteArray& data) {
        return QJsonObject{{"target", target}, {"temp", temp}, {"backup", target + ".ksbackup"}, {"existed", existed},
                           {"sha256", QString::fromLatin1(Sha(data))}};
    };
    const QJsonArray journal{step(Program("KSStudio"), Program(".ksupdate-xyz789"), true, "new studio"),
                             step(Program("System/Tree/kestrovasdk.js"), "", false, "new tree"),
                             step(Program("System/Grid/kestrovasdk.js"), Program("System/Grid/.ksupdate-abc123"), true,
                                  "new grid")};
    WriteFile(UpdateJournalFile(), QJsonDocument(journal).toJson());
    WriteFile(UpdateJournalFile() + ".Ab12Cd", "{\"half\": "); // a journal write that never finished

    const TksRollbackReport report = RollBackInterruptedInstall(m_key.PublicKey());
    ASSERT_TRUE(report.Success) << report.Error.toStdString();
    EXPECT_EQ(Snapshot(), (QMap<QString, QByteArray>{{"KSStudio", "old studio"},
                                                     {"System/Grid/kestrovasdk.js", "old grid"},
                                                     {"System/GridPro/kestrovasdk.js", "old pro"}}));
    EXPECT_EQ(report.Restored, (QStringList{Program("System/Tree/kestrovasdk.js"), Program("KSStudio")}));
    EXPECT_EQ(RollbackReportText(report), "An update was interrupted before it finished. These files were put back as "
                                          "they were:\n" + Program("System/Tree/kestrovasdk.js") + "\n" + Program("KSStudio"));
    EXPECT_FALSE(QFileInfo::exists(UpdateJournalFile()));
    EXPECT_FALSE(QFileInfo::exists(UpdateJournalFile() + ".Ab12Cd"));
}

// A planted or damaged journal is not followed: no file is deleted or replaced,
// inside the program folder or outside it; the journal is kept aside, the reason
// said, and the next run installs.
TEST_F(InstallTest, AJournalThatIsNotTheUpdatersOwnIsRefusedAndSetAside)
{
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim"), chosen = outside.filePath("chosen");
    const QString studio = Program("KSStudio"), plugin = Program("System/Grid/ksGridPlugin.so");
    ASSERT_TRUE(QFile::link(outside.path(), Program("Linked")));
    WriteFile(plugin, "grid plug-in");
    WriteFile(Program("KSStudio.old"), "older studio");
    Prepare(m_key);
    const auto step = [](const QString& target, const QString& temp, const QString& backup, bool existed,
                         const QByteArray& sha256 = {}) {
        return QJsonDocument(QJsonArray{QJsonObject{{"target", target}, {"temp", temp}, {"backup", backup},
                                                    {"existed", existed}, {"sha256", QString::fromLatin1(sha256)}}})
            .toJson();
    };
    const QString up = Program("System/../../") + QFileInfo(outside.path()).fileName() + "/victim";
    const char* const foreign = "it names files the update never writes";
    const char* const unlisted = "is not listed with that checksum in the update list";
    const struct {
        const char* what;
        QByteArray journal;
        const char* why;
    } cases[] = {
        {"a target outside: deleted as new", step(victim, "", victim + ".ksbackup", false), foreign},
        {"a backup outside replaces a program file", step(studio, "", chosen, true), foreign},
        {"a target outside replaced by its backup", step(victim, "", victim + ".ksbackup", true), foreign},
        {"a copy outside", step(studio, victim, studio + ".ksbackup", true), foreign},
        {"a copy in another program folder", step(studio, Program("System/Grid/kestrovasdk.js"), studio + ".ksbackup", true), foreign},
        {"a copy of another name beside it", step(studio, Program("KSStudio.old"), studio + ".ksbackup", true, Sha("new studio")), foreign},
        {"a backup of another name", step(studio, "", Program("System/Grid/kestrovasdk.js"), true), foreign},
        {"a way out through ..", step(up, "", up + ".ksbackup", false), foreign},
        {"a folder that links outside", step(Program("Linked/victim"), "", Program("Linked/victim.ksbackup"), false), foreign},
        {"a relative target", step("victim", "", "victim.ksbackup", false), foreign},
        {"a program file said to be new", step(plugin, "", plugin + ".ksbackup", false), unlisted},
        {"a program file said to be new, with its hash", step(plugin, "", plugin + ".ksbackup", false, Sha("grid plug-in")), unlisted},
        {"a listed file said to be new that is the old one",
         step(Program("System/Grid/kestrovasdk.js"), "", Program("System/Grid/kestrovasdk.js.ksbackup"), false, Sha("new grid")),
         "is not the file the update put there"},
        {"no JSON", "{\"target\": \"" + plugin.toUtf8() + "\", ", "it is damaged"},
        {"no list of steps", "{}", "it is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(victim, "victim");
        WriteFile(chosen, "chosen");
        WriteFile(victim + ".ksbackup", "chosen");
        const auto before = Snapshot();
        WriteFile(UpdateJournalFile(), c.journal);
        const TksRollbackReport report = RollBackInterruptedInstall(m_key.PublicKey());
        EXPECT_FALSE(report.Success);
        EXPECT_TRUE(report.Error.startsWith("The update journal \"" + UpdateJournalFile() + "\" was not followed: "))
            << report.Error.toStdString();
        EXPECT_TRUE(report.Error.contains(c.why)) << report.Error.toStdString();
        EXPECT_TRUE(report.Error.contains("; it was kept as \"" + UpdateJournalFile() + ".refused-")) << report.Error.toStdString();
        EXPECT_TRUE(RollbackReportText(report).contains(report.Error));
        EXPECT_EQ(ReadFile(victim), "victim");
        EXPECT_EQ(ReadFile(chosen), "chosen");
        EXPECT_EQ(Snapshot(), before);
        EXPECT_FALSE(QFileInfo::exists(UpdateJournalFile()));
        const QStringList kept = QDir(Update()).entryList({"ksupdater.journal.refused-*"}, QDir::Files);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(ReadFile(Update(kept[0])), c.journal);
        ASSERT_TRUE(QFile::remove(Update(kept[0])));
    }
    QFile::remove(Program("Linked"));
    const TksInstallReport report = InstallPendingUpdates(m_key.PublicKey());
    EXPECT_TRUE(report.Success) << report.Error.toStdString();
    EXPECT_EQ(ReadFile(studio), "new studio");
    EXPECT_EQ(ReadFile(plugin), "grid plug-in");
}

} // namespace
