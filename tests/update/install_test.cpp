// The updater's work on a program folder: only a whole release of verified files of
// a signed list is installed, and a failure or an interrupted run leaves every old
// file as it was.
#include "ksatomicfile.h"
#include "ksupdatefiles.h"
#include "ksupdateinstall.h"
#include "ksupdatemanifest.h"
#include "updatetestfolders.h"
#include "updatetestprocess.h"
#include "updatetestkit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <acl/libacl.h>
#include <algorithm>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>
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
    // Who owns Path, its group, mode and access list: "daemon:staff 664 u::rw-,g::rw-,o::r--".
    static QString AccessOf(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        struct stat info{};
        if (::lstat(name.constData(), &info) != 0) return "missing";
        acl_t acl = acl_get_file(name.constData(), ACL_TYPE_ACCESS);
        char* text = acl ? acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE) : nullptr;
        const QString access = QStringLiteral("%1:%2 %3 %4").arg(KsUserName(info.st_uid), KsGroupName(info.st_gid),
                                                                QString::number(info.st_mode & 07777, 8), text ? text : "");
        acl_free(text);
        acl_free(acl);
        return access;
    }
    static void SetAccessList(const QString& path, const char* text)
    {
        acl_t acl = acl_from_text(text);
        ASSERT_TRUE(acl) << text;
        EXPECT_EQ(acl_set_file(QFile::encodeName(path).constData(), ACL_TYPE_ACCESS, acl), 0) << text;
        acl_free(acl);
    }
    // The program's files, the update folder's left out.
    QMap<QString, QByteArray> Snapshot() const
    {
        QMap<QString, QByteArray> files;
        for (const QString& name : Files(Program()))
            if (!name.startsWith("Update/")) files.insert(name, ReadFile(Program(name)));
        return files;
    }
    // The program folder holding Files alone, and the release of m_entries waiting.
    void Reset(const QMap<QString, QByteArray>& files)
    {
        QDir(Program()).removeRecursively();
        QDir().mkpath(Program());
        for (const auto& [name, bytes] : files.asKeyValueRange()) WriteFile(Program(name), bytes);
        Prepare(m_key);
    }
    // What each entry of the list needs, as the next check sees it.
    QList<KsUpdateNeed> Needs() const
    {
        QList<KsUpdateNeed> needs;
        for (const TksULFileInfo& e : m_entries) needs << UpdateNeed(e);
        return needs;
    }
    // The program folder of m_entries' release, installed.
    static QMap<QString, QByteArray> NewRelease()
    {
        return {{"KSStudio", "new studio"},
                {"ksupdate.release", "3\n"},
                {"System/Grid/kestrovasdk.js", "new grid"},
                {"System/GridPro/kestrovasdk.js", "new pro"},
                {"System/Tree/kestrovasdk.js", "new tree"}};
    }
    static QByteArray Step(const QString& target, const QString& temp, const QString& backup, bool existed,
                           const QByteArray& sha256 = {})
    {
        return QJsonDocument(QJsonArray{QJsonObject{{"target", target}, {"temp", temp}, {"backup", backup},
                                                    {"existed", existed}, {"sha256", QString::fromLatin1(sha256)}}})
            .toJson();
    }

    // Every run's own trace is gone: only the stored list and the lock stay, and the
    // program folder holds the release of m_entries, number and all.
    void ExpectOneWholeNewRelease()
    {
        EXPECT_EQ(Snapshot(), NewRelease());
        EXPECT_EQ(InstalledRelease(), 3);
        EXPECT_TRUE(UpdateFiles().isEmpty()) << UpdateFiles().join(",").toStdString();
        EXPECT_EQ(Needs(), QList<KsUpdateNeed>(m_entries.size(), KsUpdateNeed::UpToDate));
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
    EXPECT_EQ(Snapshot(), NewRelease());
    EXPECT_EQ(QFile::permissions(Program("KSStudio")), studioPermissions);
    EXPECT_TRUE(UpdateFiles().isEmpty()) << UpdateFiles().join(",").toStdString();
    EXPECT_EQ(QDir(Update()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"kssupdate.xml", "kssupdate.xml.sig", "ksupdate.lock"}))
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
    // The signed list also names LocalPath/Name, which waits among the release's files.
    const auto listAlso = [this](const QString& localPath, const QString& name) {
        QList<TksULFileInfo> entries = m_entries;
        entries.append(MakeEntry(localPath, name, "99\n", "z"));
        const QByteArray manifest = MakeManifest(entries, 3);
        WriteFile(UpdateManifestFile(), manifest);
        WriteFile(UpdateSignatureFile(), m_key.Sign(manifest));
        const QString pending = Update(localPath.isEmpty() ? name : localPath + "/" + name);
        WriteFile(pending, "99\n");
        ASSERT_TRUE(WriteReadyUpdateFiles(ReadyUpdateFiles() << pending, nullptr));
    };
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
        {"a file in the place of the release record", [&] { listAlso("", "ksupdate.release"); },
         "The update list names files the update keeps for itself, so it is not used: ksupdate.release"},
        {"a file in the place of the build's release", [&] { listAlso("", "ksbuild.release"); },
         "so it is not used: ksbuild.release"},
        {"a backup of a file the release puts in", [&] { listAlso("System/Grid", "kestrovasdk.js.ksbackup"); },
         "so it is not used: System/Grid/kestrovasdk.js.ksbackup"},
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

// A validly signed list older than the release the program folder has is refused:
// the release it was built as counts before any update, and a record deleted by hand
// takes it no lower.
TEST_F(InstallTest, AnOlderListIsRefused)
{
    const struct {
        const char* what;
        const char* build;
        const char* record;
    } cases[] = {
        {"a record", nullptr, "4\n"},
        {"a fresh program folder of release 4", "4\n", nullptr},
        {"a record lower than the build", "4\n", "2\n"},
        {"a build lower than the record", "1\n", "4\n"},
    };
    const auto initial = Snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(initial);
        if (c.build) WriteFile(BuildReleaseFile(), c.build);
        if (c.record) WriteFile(InstalledReleaseFile(), c.record);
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
        EXPECT_EQ(ReadFile(InstalledReleaseFile()), "4\n");
    }
}

// The updater stopped dead before each of its steps (removing an earlier run's
// backups, each journal write, each rename, the commit, each step of its cleanup),
// then a start of the studio and a check: the program folder holds the old release
// or the new one whole, with its number, no backup stays, and only a release not
// installed still waits; the next run installs it. Also when an earlier run left its
// backups behind.
TEST_F(InstallTest, StoppedBeforeAnyStepTheNextStartEndsWithOneWholeRelease)
{
    const auto initial = Snapshot();
    const QStringList waiting = {"KSStudio", "System/Grid/kestrovasdk.js", "System/GridPro/kestrovasdk.js",
                                 "System/Tree/kestrovasdk.js", "ksupdate.ready"};
    const QList<KsUpdateNeed> allWaiting(m_entries.size(), KsUpdateNeed::Waiting);
    const QList<KsUpdateNeed> allUpToDate(m_entries.size(), KsUpdateNeed::UpToDate);
    const struct {
        const char* what;
        QMap<QString, QByteArray> left;
    } setups[] = {
        {"a clean program folder", {}},
        {"backups an earlier run left", {{"KSStudio.ksbackup", "older studio"}, {"System/Grid/kestrovasdk.js.ksbackup", "older grid"}}},
    };
    for (const auto& setup : setups) {
        SCOPED_TRACE(setup.what);
        QMap<QString, QByteArray> start = initial;
        start.insert(setup.left);
        int oldEnds = 0, newEnds = 0;
        for (int stopAt = 0;; ++stopAt) {
            SCOPED_TRACE(stopAt);
            Reset(start);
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
                EXPECT_EQ(Snapshot(), NewRelease());
                break;
            }
            const TksRollbackReport rollback = RollBackInterruptedInstall();
            EXPECT_TRUE(rollback.Success) << rollback.Error.toStdString();
            for (const QString& file : rollback.Restored) EXPECT_TRUE(RollbackReportText(rollback).contains(file));
            if (ReadFile(Program("KSStudio")) == "new studio") {
                ++newEnds;
                EXPECT_EQ(Snapshot(), NewRelease());
                EXPECT_EQ(InstalledRelease(), 3);
                EXPECT_TRUE(UpdateFiles().isEmpty()) << UpdateFiles().join(",").toStdString();
                EXPECT_EQ(Needs(), allUpToDate) << "nothing is offered again";
                EXPECT_FALSE(KeepWaitingUpdates(m_entries));
            } else {
                ++oldEnds;
                auto program = Snapshot(); // an earlier run's backups stay only until this run begins
                for (const auto& [name, bytes] : setup.left.asKeyValueRange())
                    if (program.value(name) == bytes) program.remove(name);
                EXPECT_EQ(program, initial);
                EXPECT_EQ(InstalledRelease(), 0);
                EXPECT_EQ(UpdateFiles(), waiting) << "no journal stays; the release still waits";
                EXPECT_EQ(Needs(), allWaiting);
            }
            const TksInstallReport again = InstallPendingUpdates(m_key.PublicKey());
            EXPECT_TRUE(again.Success) << again.Error.toStdString();
            EXPECT_EQ(Snapshot(), NewRelease());
            EXPECT_TRUE(UpdateFiles().isEmpty()) << UpdateFiles().join(",").toStdString();
            EXPECT_EQ(Needs(), allUpToDate);
        }
        EXPECT_GE(oldEnds, 4 * 3 + 1) << "four files and the record: a journal write and two renames each, at least";
        EXPECT_GE(newEnds, 3) << "the commit and the cleanup";
    }
}

// A run that fails after it has changed files puts every one back byte for byte, the
// release record too, and says why; one that cannot begin changes nothing. The
// release still waits for the next try.
TEST_F(InstallTest, AFailureRestoresEveryFileByteForByte)
{
    const QString grid = Program("System/Grid/kestrovasdk.js");
    const struct {
        const char* what;
        std::function<void()> spoil;
        std::function<void(const QString&)> hook;
        QString says;
    } cases[] = {
        {"the second file's waiting copy is gone", [] {},
         [&](const QString& step) {
             if (step == "put in " + Program("KSStudio")) QFile::remove(Update("System/Grid/kestrovasdk.js"));
         },
         "Cannot install \"kestrovasdk.js\": \"" + Update("System/Grid/kestrovasdk.js") + "\" cannot be read"},
        {"the release record cannot be written", [&] { QDir().mkpath(Program("ksupdate.release")); }, {},
         "The release record \"" + Program("ksupdate.release") + "\" cannot be written: \""},
        {"an earlier run's backup cannot be removed", [&] { WriteFile(grid + ".ksbackup/keep", "x"); }, {},
         "The backup \"" + grid + ".ksbackup\" of an earlier update cannot be removed"},
    };
    const auto initial = Snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(initial);
        c.spoil();
        const auto before = Snapshot();
        const auto beforeFolders = QDir(Program()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        SetInstallStepHookForTests(c.hook);
        const TksInstallReport report = InstallPendingUpdates(m_key.PublicKey());
        SetInstallStepHookForTests({});
        EXPECT_FALSE(report.Success);
        EXPECT_TRUE(report.Error.startsWith(c.says)) << report.Error.toStdString();
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(QDir(Program()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), beforeFolders);
        EXPECT_EQ(InstalledRelease(), 0);
        EXPECT_FALSE(QFileInfo::exists(UpdateJournalFile()));
        EXPECT_EQ(ReadFile(Update("KSStudio")), "new studio"); // still waiting for the next try
        EXPECT_EQ(ReadyUpdateFiles().size(), 4);
    }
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

// The report names the files that were there before and are back as they were, and
// the files the run had added and are gone again; never the update's own release
// record.
TEST_F(InstallTest, AnInterruptedRunIsRolledBackAtTheNextStart)
{
    Prepare(m_key);
    // A run that had replaced the studio, created the tree's file and its release
    // record, and then stopped.
    WriteFile(Program("KSStudio.ksbackup"), "old studio");
    WriteFile(Program("KSStudio"), "new studio");
    WriteFile(Program("System/Tree/kestrovasdk.js"), "new tree");
    WriteFile(InstalledReleaseFile(), "3\n");
    WriteFile(Program("System/Grid/.ksupdate-abc123"), "half a copy");
    const auto step = [](const QString& target, const QString& temp, bool existed, const QByteArray& data) {
        return QJsonObject{{"target", target}, {"temp", temp}, {"backup", target + ".ksbackup"}, {"existed", existed},
                           {"sha256", QString::fromLatin1(Sha(data))}};
    };
    const QJsonArray journal{step(Program("KSStudio"), Program(".ksupdate-xyz789"), true, "new studio"),
                             step(Program("System/Tree/kestrovasdk.js"), "", false, "new tree"),
                             step(Program("System/Grid/kestrovasdk.js"), Program("System/Grid/.ksupdate-abc123"), true,
                                  "new grid"),
                             step(InstalledReleaseFile(), "", false, "3\n")};
    WriteFile(UpdateJournalFile(), QJsonDocument(journal).toJson());
    WriteFile(UpdateJournalFile() + ".Ab12Cd", "{\"half\": "); // a journal write that never finished
    WriteFile(UpdateReadyFile() + ".Xy34Zw", "{\"files\": [\"KSSt"); // and a record's

    const TksRollbackReport report = RollBackInterruptedInstall();
    ASSERT_TRUE(report.Success) << report.Error.toStdString();
    EXPECT_EQ(Snapshot(), (QMap<QString, QByteArray>{{"KSStudio", "old studio"},
                                                     {"System/Grid/kestrovasdk.js", "old grid"},
                                                     {"System/GridPro/kestrovasdk.js", "old pro"}}));
    EXPECT_FALSE(QFileInfo::exists(InstalledReleaseFile()));
    EXPECT_EQ(report.Restored, QStringList{Program("KSStudio")});
    EXPECT_EQ(report.Removed, QStringList{Program("System/Tree/kestrovasdk.js")});
    EXPECT_EQ(RollbackReportText(report), "An update was interrupted before it finished. These files were put back as "
                                          "they were:\n" + Program("KSStudio") + "\nThese files it had added were removed:\n" +
                                          Program("System/Tree/kestrovasdk.js"));
    EXPECT_FALSE(QFileInfo::exists(UpdateJournalFile()));
    EXPECT_FALSE(QFileInfo::exists(UpdateJournalFile() + ".Ab12Cd"));
    EXPECT_FALSE(QFileInfo::exists(UpdateReadyFile() + ".Xy34Zw"));
}

// A journal in the installation's update folder that no run of the updater writes,
// or a damaged one, is not followed: no file is deleted or replaced, inside the
// program folder or outside it; the journal is kept aside, the reason said, and the
// next run installs.
TEST_F(InstallTest, AJournalThatIsNotTheUpdatersOwnIsRefusedAndSetAside)
{
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim"), chosen = outside.filePath("chosen");
    const QString studio = Program("KSStudio"), plugin = Program("System/Grid/ksGridPlugin.so");
    ASSERT_TRUE(QFile::link(outside.path(), Program("Linked")));
    WriteFile(plugin, "grid plug-in");
    WriteFile(Program("KSStudio.old"), "older studio");
    Prepare(m_key);
    const QString up = Program("System/../../") + QFileInfo(outside.path()).fileName() + "/victim";
    const char* const foreign = "it names files the update never writes";
    const struct {
        const char* what;
        QByteArray journal;
        const char* why;
    } cases[] = {
        {"a target outside: deleted as new", Step(victim, "", victim + ".ksbackup", false), foreign},
        {"a backup outside replaces a program file", Step(studio, "", chosen, true), foreign},
        {"a target outside replaced by its backup", Step(victim, "", victim + ".ksbackup", true), foreign},
        {"a copy outside", Step(studio, victim, studio + ".ksbackup", true), foreign},
        {"a copy in another program folder", Step(studio, Program("System/Grid/kestrovasdk.js"), studio + ".ksbackup", true), foreign},
        {"a copy of another name beside it", Step(studio, Program("KSStudio.old"), studio + ".ksbackup", true, Sha("new studio")), foreign},
        {"a backup of another name", Step(studio, "", Program("System/Grid/kestrovasdk.js"), true), foreign},
        {"a way out through ..", Step(up, "", up + ".ksbackup", false), foreign},
        {"a folder that links outside", Step(Program("Linked/victim"), "", Program("Linked/victim.ksbackup"), false), foreign},
        {"a relative target", Step("victim", "", "victim.ksbackup", false), foreign},
        {"a program file said to be new", Step(plugin, "", plugin + ".ksbackup", false), "is not the file the update put there"},
        {"a listed file said to be new that is the old one",
         Step(Program("System/Grid/kestrovasdk.js"), "", Program("System/Grid/kestrovasdk.js.ksbackup"), false, Sha("new grid")),
         "is not the file the update put there"},
        {"a journal others may change", {}, "it may be changed by others than who may change the program folder"},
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
        if (c.journal.isEmpty()) { // a journal of the run, writable by everyone
            WriteFile(UpdateJournalFile(), Step(studio, "", studio + ".ksbackup", true, Sha("old studio")));
            QFile::setPermissions(UpdateJournalFile(), QFile::permissions(UpdateJournalFile()) | QFile::WriteOther);
        }
        const TksRollbackReport report = RollBackInterruptedInstall();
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
        if (!c.journal.isEmpty()) EXPECT_EQ(ReadFile(Update(kept[0])), c.journal);
        ASSERT_TRUE(QFile::remove(Update(kept[0])));
    }
    QFile::remove(Program("Linked"));
    const TksInstallReport report = InstallPendingUpdates(m_key.PublicKey());
    EXPECT_TRUE(report.Success) << report.Error.toStdString();
    EXPECT_EQ(ReadFile(studio), "new studio");
    EXPECT_EQ(ReadFile(plugin), "grid plug-in");
}

// Only the journal in the program folder's own update folder is read. One in the
// user's data folder (where earlier versions kept it, and where whoever runs the
// studio may write) is never acted on, whatever it names; nor is another
// installation's, whose files and waiting release stay as they are until it starts.
TEST_F(InstallTest, AJournalElsewhereIsNeverFollowed)
{
    const QString studio = Program("KSStudio"), plugin = Program("ksGridPlugin.so");
    WriteFile(plugin, "grid plug-in");
    Prepare(m_key);
    ASSERT_TRUE(InstallPendingUpdates(m_key.PublicKey()).Success); // the stored list names the installed files
    const QString oldPlace = UserFolder() + "Update/ksupdater.journal";
    const struct {
        const char* what;
        QByteArray journal;
    } planted[] = {
        {"a listed, up-to-date file said to be new", Step(studio, "", studio + ".ksbackup", false, Sha("new studio"))},
        {"a program file said to be new, with its hash", Step(plugin, "", plugin + ".ksbackup", false, Sha("grid plug-in"))},
    };
    for (const auto& c : planted) {
        SCOPED_TRACE(c.what);
        WriteFile(oldPlace, c.journal);
        const auto before = Snapshot();
        const TksRollbackReport report = RollBackInterruptedInstall();
        EXPECT_TRUE(report.Success);
        EXPECT_FALSE(report.Found);
        EXPECT_TRUE(InstallPendingUpdates(m_key.PublicKey()).Success);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(ReadFile(oldPlace), c.journal) << "left alone";
    }

    SCOPED_TRACE("another installation's journal");
    QTemporaryDir other;
    SetProgramFolder(other.path());
    const QMap<QString, QByteArray> initial = {{"KSStudio", "old studio"}, {"System/Grid/kestrovasdk.js", "old grid"}};
    Reset(initial);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SetInstallStepHookForTests([this](const QString& step) {
            if (step == "put in " + Program("System/Grid/kestrovasdk.js")) ::_exit(3);
        });
        ::_exit(InstallPendingUpdates(m_key.PublicKey()).Success ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
    const auto halfway = Snapshot();
    const QStringList otherUpdate = Files(Update());
    ASSERT_EQ(halfway.value("KSStudio"), "new studio");

    SetProgramFolder(m_program.path());
    const auto before = Snapshot();
    const TksRollbackReport report = RollBackInterruptedInstall();
    EXPECT_TRUE(report.Success);
    EXPECT_FALSE(report.Found);
    EXPECT_TRUE(ReadyUpdateFiles().isEmpty()) << "its waiting release is not this one's";
    EXPECT_EQ(Needs(), QList<KsUpdateNeed>(m_entries.size(), KsUpdateNeed::UpToDate));
    EXPECT_EQ(Snapshot(), before);

    SetProgramFolder(other.path());
    EXPECT_EQ(Snapshot(), halfway);
    EXPECT_EQ(Files(Update()), otherUpdate);
    const TksRollbackReport own = RollBackInterruptedInstall();
    EXPECT_TRUE(own.Success) << own.Error.toStdString();
    EXPECT_EQ(own.Restored, (QStringList{Program("System/Grid/kestrovasdk.js"), Program("KSStudio")}));
    EXPECT_EQ(Snapshot(), initial);
    EXPECT_EQ(ReadyUpdateFiles().size(), 4) << "its release still waits";
}

// The updater works only where it may: in a program folder it can write, with an
// update folder that is the installation's own. Otherwise the check says so before
// anything is fetched, and a start touches nothing in that folder.
TEST_F(InstallTest, AnUpdateFolderOthersMayChangeIsNotUsed)
{
    QTemporaryDir outside;
    const QString folder = QDir::cleanPath(Update());
    const QString remake = "Remove it, and the next check for a new version makes it again for everyone who may change "
                           "the program folder";
    const struct {
        const char* what;
        std::function<void()> make;
        QString says;
    } cases[] = {
        {"a program folder that does not exist", [&] { SetProgramFolder(m_program.filePath("missing")); },
         "The program folder \"" + m_program.filePath("missing") + "/\" cannot be written, so no update can be installed there"},
        {"a link to another folder",
         [&] {
             QDir(folder).removeRecursively();
             QFile::link(outside.path(), folder);
             WriteFile(outside.filePath("KSStudio"), "new studio");
             WriteFile(outside.filePath("ksupdate.ready"), "{\"files\": [\"KSStudio\"]}");
         },
         "The update folder \"" + Update() + "\" is no folder of its own; it is not used. " + remake},
        {"a file", [&] { QDir(folder).removeRecursively(); WriteFile(folder, "x"); },
         "The update folder \"" + Update() + "\" is no folder of its own; it is not used. " + remake},
        {"a folder everyone may write",
         [&] { QFile::setPermissions(folder, QFile::permissions(folder) | QFile::WriteOther | QFile::ExeOther); },
         "The update folder \"" + Update() + "\" is not used: everyone may write it, but not everyone may change the "
         "program folder. " + remake},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetProgramFolder(m_program.path());
        Reset(Snapshot());
        WriteFile(UpdateJournalFile(), Step(Program("KSStudio"), "", Program("KSStudio.ksbackup"), false, Sha("old studio")));
        c.make();
        const auto before = Snapshot();
        const QStringList kept = Files(outside.path()) + Files(Update());
        QString error;
        EXPECT_FALSE(CanInstallUpdates(&error));
        EXPECT_EQ(error, c.says);
        const TksInstallReport report = InstallPendingUpdates(m_key.PublicKey());
        EXPECT_TRUE(report.Installed.isEmpty());
        EXPECT_TRUE(ReadyUpdateFiles().isEmpty());
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(Files(outside.path()) + Files(Update()), kept);
        QFile::remove(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// A program folder its group may write is shared by the group's members: an update
// folder that one of them made is the installation's own for every one of them;
// one made by a user outside the group is not used. A start finds an interrupted
// update only where a run left its journal, and says when it cannot follow it.
TEST_F(InstallTest, AnUpdateFolderOfAMemberOfTheProgramFoldersGroupIsUsed)
{
    // Users of the base system: nobody, whose own group is nogroup, and daemon, outside it.
    const struct passwd* user = ::getpwnam("nobody");
    const uid_t member = user ? user->pw_uid : 0;
    const gid_t group = user ? user->pw_gid : 0;
    user = ::getpwnam("daemon");
    const uid_t stranger = user ? user->pw_uid : 0;
    if (::geteuid() != 0 || !member || !stranger || (user && user->pw_gid == group))
        GTEST_SKIP() << "needs root and the users nobody and daemon in groups of their own";
    const QByteArray program = QFile::encodeName(QDir::cleanPath(Program()));
    const QByteArray folder = QFile::encodeName(QDir::cleanPath(Update()));
    ASSERT_TRUE(MakeUpdateFolder());
    ASSERT_EQ(::chown(program.constData(), 0, group), 0);
    ASSERT_EQ(::chmod(program.constData(), 0775), 0);
    const struct {
        const char* what;
        uid_t owner;
        bool used;
        bool run;
        const char* says;
    } cases[] = {
        {"made by a member of the group", member, true, false, ""},
        {"made by a member, with a run in it", member, true, true, ""},
        {"made by a user outside the group", stranger, false, false, ""},
        {"made by a user outside the group, with a run in it", stranger, false, true,
         "is not used: it belongs to user daemon, who may not change the program folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(UpdateJournalFile());
        if (c.run) WriteFile(UpdateJournalFile(), "[]");
        ASSERT_EQ(::chown(folder.constData(), c.owner, group), 0);
        ASSERT_EQ(::chmod(folder.constData(), 0775), 0);
        QString error;
        EXPECT_EQ(CanInstallUpdates(&error), c.used) << error.toStdString();
        const TksRollbackReport report = RollBackInterruptedInstall();
        EXPECT_EQ(report.Found, c.run) << report.Error.toStdString();
        EXPECT_EQ(report.Success, c.used || !c.run) << report.Error.toStdString();
        EXPECT_TRUE(report.Error.contains(c.says)) << report.Error.toStdString();
        EXPECT_EQ(RollbackReportText(report).isEmpty(), !c.run);
    }
    ::chown(folder.constData(), 0, 0);
    ::chown(program.constData(), 0, 0);
}

// The studio and the updater take turns on the installation's one lock. The
// updater held just before its commit, or after removing some of its backups,
// while a studio starts: the start waits, then finds the run finished and changes
// nothing. A start held half way through putting back an interrupted run while the
// updater starts: the updater waits, then installs the whole release. Each ends
// with one whole release and its number.
TEST_F(InstallTest, TheStudioAndTheUpdaterTakeTurnsOnOneLock)
{
    const auto install = [this](const KsLockWait& waiting) {
        const TksInstallReport report = InstallPendingUpdates(m_key.PublicKey(), waiting);
        return report.Success && report.Installed.size() == 4 ? 0 : 1;
    };
    // 0: found nothing, 2: put back what it found, 1: failed.
    const auto start = [](const KsLockWait& waiting) {
        const TksRollbackReport report = RollBackInterruptedInstall(waiting);
        return !report.Success ? 1 : report.Found ? 2 : 0;
    };
    const struct {
        const char* what;
        bool interrupted; // an updater stopped half way first
        std::function<int(const KsLockWait&)> holder;
        QString hold;
        std::function<int(const KsLockWait&)> contender;
        int holderEnds, contenderEnds;
        const char* waitsFor; // what the second is told the first does
    } cases[] = {
        {"the updater held before its commit, a start meanwhile", false, install, "commit", start, 0, 0,
         "which is installing an update"},
        {"the updater held after removing two backups, a start meanwhile", false, install,
         "remove backup " + Program("System/GridPro/kestrovasdk.js.ksbackup"), start, 0, 0, "which is installing an update"},
        {"a start held while it puts back a stopped run, the updater meanwhile", true, start,
         "put back " + Program("System/Grid/kestrovasdk.js"), install, 2, 0, "which is checking for an interrupted update"},
    };
    const auto initial = Snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(initial);
        if (c.interrupted) {
            HeldProcess stopped([&](const KsLockWait&) { return install({}); }, "put in " + Program("System/GridPro/kestrovasdk.js"));
            ASSERT_EQ(stopped.Next(), 'h');
        } // ends it where it was held
        HeldProcess holder(c.holder, c.hold);
        ASSERT_TRUE(holder.IsValid());
        ASSERT_EQ(holder.Next(), 'h');
        HeldProcess contender(c.contender);
        const char said = contender.Next();
        holder.GoOn();
        EXPECT_EQ(said, 'w') << "the second waits for the first";
        EXPECT_TRUE(contender.Holder().startsWith("process ")) << contender.Holder().toStdString();
        EXPECT_TRUE(contender.Holder().endsWith(c.waitsFor)) << contender.Holder().toStdString();
        EXPECT_EQ(holder.Wait(), c.holderEnds);
        EXPECT_EQ(contender.Wait(), c.contenderEnds);
        ExpectOneWholeNewRelease();
    }
}

// A copy that changes after it was written is not put in: it is checked as written,
// right before it takes the file's name, and the run puts every old file back.
TEST_F(InstallTest, ACopyIsCheckedAsWritten)
{
    Prepare(m_key);
    const auto before = Snapshot();
    SetInstallStepHookForTests([this](const QString& step) {
        if (step != "set aside " + Program("KSStudio")) return;
        for (const QString& name : QDir(Program()).entryList({".ksupdate-*"}, QDir::Files | QDir::Hidden)) {
            QFile copy(Program(name));
            if (copy.open(QIODevice::Append)) copy.write(" and a payload");
        }
    });
    const TksInstallReport report = InstallPendingUpdates(m_key.PublicKey());
    SetInstallStepHookForTests({});
    EXPECT_FALSE(report.Success);
    EXPECT_EQ(report.Error, "Cannot install \"KSStudio\": The copy of \"KSStudio\" does not match its checksum; every file "
                            "it had changed was put back as it was");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(ReadyUpdateFiles().size(), 4) << "the release still waits";
}

// A disk that fills up during a run is named as the cause, with the file that did
// not fit, and the person is told that nothing was changed: full before the first
// journal is written, or during the copy. Every old file stays, no journal is left
// and the release still waits.
TEST_F(InstallTest, AFullDiskIsNamedAndNothingIsChanged)
{
    const QByteArray big(72 * 1024, 'n');
    const QString grid = "System/Grid/kestrovasdk.js";
    const struct {
        const char* what;
        qsizetype filler; // bytes written beside the program; -1: as many as fit
        std::function<QString()> says;
    } cases[] = {
        {"during the copy", 40 * 1024, // what is left is less than the file
         [&] { return "the disk is full: the copy of \"" + Program(grid) + "\" cannot be written; nothing was changed"; }},
        {"at the first journal write", -1,
         [&] { return "The update journal \"" + UpdateJournalFile() + "\" cannot be written: the disk is full; nothing was changed"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmallDisk disk(160 * 1024);
        if (!disk.IsValid()) GTEST_SKIP() << "a small file system needs the right to mount";
        SetProgramFolder(disk.Path());
        m_entries = {MakeEntry("System/Grid", "kestrovasdk.js", big, "z")};
        WriteFile(Program(grid), "old grid");
        const QByteArray manifest = MakeManifest(m_entries, 3);
        WriteFile(UpdateManifestFile(), manifest);
        WriteFile(UpdateSignatureFile(), m_key.Sign(manifest));
        WriteFile(Update(grid), big);
        ASSERT_TRUE(WriteReadyUpdateFiles({Update(grid)}, nullptr));
        ASSERT_TRUE(KsUpdateLock().IsHeld()); // the lock file, made while there is room
        QFile filler(Program("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        if (c.filler >= 0) filler.write(QByteArray(c.filler, 'f'));
        else while (filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()) {}
        filler.close();
        const TksInstallReport report = InstallPendingUpdates(m_key.PublicKey());
        EXPECT_FALSE(report.Success);
        EXPECT_EQ(report.Error, "Cannot install \"kestrovasdk.js\": " + c.says());
        EXPECT_EQ(ReadFile(Program(grid)), "old grid");
        EXPECT_EQ(QDir(Program("System/Grid")).entryList(QDir::Files | QDir::Hidden), QStringList{"kestrovasdk.js"});
        EXPECT_FALSE(QFileInfo::exists(UpdateJournalFile()));
        EXPECT_EQ(ReadyUpdateFiles(), QStringList{Update(grid)});
        SetProgramFolder(m_program.path());
    }
}

// Who may use the update folder is exactly who may change the program folder, as the
// system grants it: a program folder of daemon and group bin, mode 0755, 0775, 2775,
// or 0755 with an access entry that lets sys write it. Under each umask each user
// (the owner, a member of the group, sys, root and nobody, outside) makes the update
// folder and a waiting release as a check and a download do; what is made is the
// same whatever the umask. Then each user starts the studio, checks, and either
// replaces the waiting release or tries to write in the folder: every user who may
// change the program folder can use what any other made; nobody else can write in
// it, or take its lock; no start finds an interrupted update.
TEST_F(InstallTest, TheUpdateFolderIsForExactlyWhoMayChangeTheProgramFolder)
{
    QList<TestUser> users;
    for (const char* name : {"daemon", "bin", "sys", "root", "nobody"})
        if (const TestUser user = TestUser::Named(name); user.Valid) users.append(user);
    const struct group* bin = ::getgrnam("bin");
    if (::geteuid() != 0 || users.size() != 5 || !bin || users[1].Gid != bin->gr_gid || users[0].Gid == bin->gr_gid)
        GTEST_SKIP() << "needs root and the users daemon, bin (in group bin), sys and nobody of the base system";
    // A file system of its own, where syncing costs nothing and the table stays quick.
    SmallDisk disk(64 * 1024 * 1024);
    if (!disk.IsValid()) GTEST_SKIP() << "a file system of its own needs the right to mount";
    ASSERT_EQ(::chmod(QFile::encodeName(disk.Path()).constData(), 0755), 0);
    const QString program = disk.Path() + "/program";
    SetProgramFolder(program);
    const struct {
        const char* what;
        mode_t mode;
        const char* acl; // empty: the mode alone
        QStringList changers;
    } rows[] = {
        {"0755", 0755, "", {"daemon", "root"}},
        {"0775", 0775, "", {"daemon", "bin", "root"}},
        {"2775", 02775, "", {"daemon", "bin", "root"}},
        {"0755 and u:sys:rwx", 0755, "u::rwx,u:sys:rwx,g::r-x,m::rwx,o::r-x", {"daemon", "sys", "root"}},
    };
    // What a check and a download do.
    const TksULFileInfo grid = m_entries[1];
    const auto makeRelease = [grid]() -> QString {
        QString error;
        if (!CanInstallUpdates(&error)) return "refused: " + error;
        const KsUpdateLock lock;
        if (!lock.IsHeld()) return "no lock: " + lock.Error();
        const KsInstallationRights rights = InstallationRights();
        const QString staging = MakeStagingFolder(&error);
        if (staging.isEmpty()) return "no download folder: " + error;
        KsAtomicFile file(staging + "kestrovasdk.js", int(rights.FileMode()), rights.PrepareFile());
        if (!file.Open(&error) || !file.Write("new grid") || !file.Commit(&error)) return "not downloaded: " + error;
        if (!AddWaitingUpdates({{staging + "kestrovasdk.js", PendingFile(grid)}}, &error)) return "not added: " + error;
        QDir(staging).removeRecursively();
        return ReadyUpdateFiles().size() == 1 ? "ok" : "not ready";
    };
    // A start, a check, and then the release made again or a try to write in the folder.
    const auto useIt = [&]() -> QString {
        const TksRollbackReport start = RollBackInterruptedInstall();
        QString answer = start.Found ? "start finds an update, " : "";
        if (CanInstallUpdates(nullptr)) return answer + (ReadyUpdateFiles().size() == 1 ? "sees it, " : "") + makeRelease();
        QStringList wrote;
        for (const QString& file : {Update("planted"), Update("System/Grid/planted")})
            if (::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644) >= 0) wrote << file;
        for (const QString& file : {UpdateReadyFile(), UpdateLockFile()})
            if (::open(QFile::encodeName(file).constData(), O_RDONLY) >= 0) wrote << "opens " + file;
        return answer + "refused" + (wrote.isEmpty() ? "" : ", but: " + wrote.join(", "));
    };
    // The update folder as made: each path, its owner, group, mode and access entries.
    const auto made = [&]() {
        QStringList paths;
        for (const QString& name : QStringList{""} + Files(Update()) + QStringList{"System", "System/Grid"}) {
            const QString path = QDir::cleanPath(Update(name));
            QString why = WhyNotInstallationOwn(path);
            paths << QStringLiteral("%1 %2%3").arg(name.isEmpty() ? "Update" : name, AccessOf(path),
                                                   why.isEmpty() ? "" : " NOT OWN: " + why);
        }
        return paths.join("; ");
    };
    QStringList measured, expected;
    for (const auto& row : rows) {
        QDir(program).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(program));
        const QByteArray path = QFile::encodeName(program);
        ASSERT_EQ(::chown(path.constData(), users[0].Uid, bin->gr_gid), 0);
        ASSERT_EQ(::chmod(path.constData(), row.mode), 0);
        if (*row.acl) {
            acl_t acl = acl_from_text(row.acl);
            ASSERT_EQ(acl_set_file(path.constData(), ACL_TYPE_ACCESS, acl), 0);
            acl_free(acl);
        }
        QMap<QString, QString> madeBy; // the first umask's
        for (const mode_t mask : {000, 002, 022, 077}) {
            for (const TestUser& maker : users) {
                QDir(Update()).removeRecursively();
                const QString cell = QStringLiteral("%1, umask %2, made by %3: ").arg(row.what).arg(mask, 3, 8, QChar('0')).arg(maker.Name);
                const bool changer = row.changers.contains(maker.Name);
                QString answer = AsUser(maker, mask, makeRelease);
                if (answer.startsWith("refused: The program folder")) answer = "refused";
                measured << cell + answer;
                expected << cell + (changer ? "ok" : "refused");
                if (!changer) continue;
                const QString folder = made();
                if (!madeBy.contains(maker.Name)) madeBy.insert(maker.Name, folder);
                measured << cell + folder;
                expected << cell + madeBy.value(maker.Name).remove(QRegularExpression(" NOT OWN: [^;]*"));
                // What is made is the same under every umask (above): each user tries it once,
                // under the narrowest.
                if (mask != 077) continue;
                for (const TestUser& user : users) {
                    measured << cell + user.Name + " " + AsUser(user, mask, useIt);
                    expected << cell + user.Name + " " + (row.changers.contains(user.Name) ? "sees it, ok" : "refused");
                }
            }
        }
    }
    EXPECT_EQ(measured, expected) << measured.join("\n").toStdString();
    SetProgramFolder(m_program.path());
}

// A file the update replaces keeps who may write it, whoever installs it: its group
// and access list with its mode. Where the installer may not give its group (no
// member of it), it gets no write for its group or others and the report says
// which. A file or folder the update adds takes its folder's rights. Tried in a
// program folder of root and group staff, 0775 without setgid, whose folders sys may
// change through their access lists, by the members of staff daemon and bin, by root
// and by sys; games is in each of their own groups but not in staff, nobody in none.
// At no moment may anyone but the installer (who may change the program folder, so
// replace any file of it) write a copy or an installed file he could not write
// before, nor a file or folder the update adds if he could not write the folder it
// was made in.
TEST_F(InstallTest, AReplacedFileKeepsWhoMayWriteIt)
{
    QHash<QString, TestUser> user;
    for (const char* name : {"daemon", "bin", "sys", "games", "nobody", "root"}) user.insert(name, TestUser::Named(name));
    const struct group* staff = ::getgrnam("staff");
    if (::geteuid() != 0 || !staff || std::any_of(user.cbegin(), user.cend(), [](const TestUser& u) { return !u.Valid; }))
        GTEST_SKIP() << "needs root, the group staff and the users daemon, bin, sys, games and nobody of the base system";
    const gid_t staffGroup = staff->gr_gid;
    const TestGroupDatabase groups(
        {{"staff", {"daemon", "bin"}}, {"daemon", {"games"}}, {"bin", {"games"}}, {"sys", {"games"}}, {"root", {"games"}}});
    if (!groups.IsValid()) GTEST_SKIP() << "a group database of the test's own needs the right to mount";
    SmallDisk disk(64 * 1024 * 1024);
    if (!disk.IsValid()) GTEST_SKIP() << "a file system of its own needs the right to mount";
    ASSERT_EQ(::chmod(QFile::encodeName(disk.Path()).constData(), 0755), 0);
    SetProgramFolder(disk.Path() + "/program");
    const QString grid = "System/Grid/kestrovasdk.js";
    // The program folder as its administrator keeps it.
    const auto lay = [&] {
        QDir(Program()).removeRecursively();
        for (const char* folder : {"", "System", "System/Grid", "System/GridPro"}) {
            ASSERT_TRUE(QDir().mkpath(Program(folder)));
            ASSERT_EQ(::chown(QFile::encodeName(Program(folder)).constData(), 0, staffGroup), 0);
            SetAccessList(Program(folder), "u::rwx,u:sys:rwx,g::rwx,m::rwx,o::r-x");
        }
        const struct {
            const char* name;
            mode_t mode;
            const char* acl;
        } files[] = {{"KSStudio", 0775, ""},
                     {"System/Grid/kestrovasdk.js", 0664, ""},
                     {"System/GridPro/kestrovasdk.js", 0644, "u::rw-,u:bin:rw-,g::r--,m::rw-,o::r--"}};
        for (const auto& f : files) {
            WriteFile(Program(f.name), "old");
            ASSERT_EQ(::chown(QFile::encodeName(Program(f.name)).constData(), 0, staffGroup), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(Program(f.name)).constData(), f.mode), 0);
            if (*f.acl) SetAccessList(Program(f.name), f.acl);
        }
    };
    // Each path the update writes, and the path that bounds who may write it: the old
    // file, or the folder that was there for what it adds.
    const struct {
        const char* path;
        const char* bound;
    } paths[] = {{"KSStudio", "KSStudio"},
                 {"System/Grid/kestrovasdk.js", "System/Grid/kestrovasdk.js"},
                 {"System/GridPro/kestrovasdk.js", "System/GridPro/kestrovasdk.js"},
                 {"System/Tree", "System"},
                 {"System/Tree/kestrovasdk.js", "System"},
                 {"ksupdate.release", ""}};
    const auto writers = [&](const QString& path, const QString& installer) {
        QStringList names;
        for (const char* probe : {"daemon", "bin", "sys", "games", "nobody"})
            if (probe != installer && MayWrite(user[probe], Program(path))) names << probe;
        return names;
    };
    const QString narrowedBySys = "\n\nThese did not get the group or access list of what they replace or where they were "
                                  "made, so neither their group nor other users may write them:\n"
                                  "KSStudio: user sys may not give it the group staff\n"
                                  "System/Grid/kestrovasdk.js: user sys may not give it the group staff\n"
                                  "System/GridPro/kestrovasdk.js: user sys may not give it the group staff\n"
                                  "System/Tree/: user sys may not give it the group staff\n"
                                  "ksupdate.release: user sys may not give it the group staff";
    const auto byMember = [](const QString& owner) {
        return QStringList{owner + ":staff 775 u::rwx,g::rwx,o::r-x",
                           owner + ":staff 664 u::rw-,g::rw-,o::r--",
                           owner + ":staff 664 u::rw-,u:bin:rw-,g::r--,m::rw-,o::r--",
                           owner + ":staff 775 u::rwx,u:sys:rwx,g::rwx,m::rwx,o::r-x",
                           owner + ":staff 664 u::rw-,u:sys:rw-,g::rw-,m::rw-,o::r--",
                           owner + ":staff 664 u::rw-,u:sys:rw-,g::rw-,m::rw-,o::r--"};
    };
    const struct {
        const char* installer;
        QStringList access; // of each of paths
        QString narrowed;   // the end of the report
    } rows[] = {
        {"daemon", byMember("daemon"), ""},
        {"bin", byMember("bin"), ""},
        {"root", byMember("root"), ""},
        {"sys",
         {"sys:sys 755 u::rwx,g::r-x,o::r-x", "sys:sys 644 u::rw-,g::r--,o::r--",
          "sys:sys 664 u::rw-,u:bin:rw-,g::r--,m::rw-,o::r--", "sys:sys 775 u::rwx,u:sys:rwx,g::r-x,m::rwx,o::r-x",
          "sys:sys 664 u::rw-,u:sys:rw-,g::r--,m::rw-,o::r--", "sys:sys 664 u::rw-,u:sys:rw-,g::r--,m::rw-,o::r--"},
         narrowedBySys},
    };
    QStringList measured, expected;
    for (const auto& row : rows) {
        const QString cell = QStringLiteral("installed by %1: ").arg(row.installer);
        const TestUser installer = user[row.installer];
        lay();
        QHash<QString, QStringList> before;
        for (const auto& p : paths) before.insert(p.path, writers(p.bound, installer.Name));
        ASSERT_EQ(AsUser(installer, 022, [&]() -> QString {
                      Prepare(m_key);
                      return ReadyUpdateFiles().size() == 4 ? "ready" : "not ready";
                  }),
                  "ready");
        int said[2];
        ASSERT_EQ(::pipe(said), 0);
        HeldProcess run(
            [&](const KsLockWait&) {
                if (!BecomeUser(installer)) return 9;
                const TksInstallReport report = InstallPendingUpdates(m_key.PublicKey());
                const QByteArray text = InstallReportText(report).toUtf8();
                (void)!::write(said[1], text.constData(), static_cast<size_t>(text.size()));
                return report.Success ? 0 : 1;
            },
            "set aside " + Program(grid));
        ::close(said[1]);
        ASSERT_EQ(run.Next(), 'h');
        // The copy, whole, beside the old file it is about to replace.
        const QStringList copies = QDir(Program("System/Grid")).entryList({".ksupdate-*"}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(copies.size(), 1);
        const QStringList copyWriters = writers("System/Grid/" + copies[0], installer.Name);
        QStringList copyAllowed = copyWriters;
        copyAllowed.removeIf([&](const QString& name) { return !before[grid].contains(name); });
        measured << cell + "the copy of " + grid + " is written by " + copyWriters.join(",");
        expected << cell + "the copy of " + grid + " is written by " + copyAllowed.join(",");
        run.GoOn();
        measured << cell + "ends " + QString::number(run.Wait());
        expected << cell + "ends 0";
        QByteArray report;
        char buffer[4096];
        for (ssize_t n; (n = ::read(said[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
        ::close(said[0]);
        measured << cell + QString::fromUtf8(report).section("Updated files:\n", 1);
        expected << cell + "KSStudio\nSystem/Grid/kestrovasdk.js\nSystem/GridPro/kestrovasdk.js\nSystem/Tree/kestrovasdk.js"
                + row.narrowed;
        for (size_t i = 0; i < std::size(paths); ++i) {
            const QString path = paths[i].path;
            measured << cell + path + " " + AccessOf(Program(path));
            expected << cell + path + " " + row.access.value(qsizetype(i));
            // Those who write it now, each of whom could write it (or its folder) before.
            const QStringList now = writers(path, installer.Name);
            QStringList allowed = now;
            allowed.removeIf([&](const QString& name) { return !before[path].contains(name); });
            measured << cell + path + " is written by " + now.join(",");
            expected << cell + path + " is written by " + allowed.join(",");
        }
    }
    EXPECT_EQ(measured.join("\n").toStdString(), expected.join("\n").toStdString());
    SetProgramFolder(m_program.path());
}

// On a disk that takes no access list, what names users or groups is given by its
// mode alone: the group has what the list's mask let it have, without write, others
// write nothing, and the file says why. A model of three entries loses nothing.
TEST_F(InstallTest, AnAccessListADiskCannotTakeLeavesNoWriteForGroupOrOthers)
{
    SmallDisk disk(1024 * 1024, "ramfs");
    if (!disk.IsValid()) GTEST_SKIP() << "a file system of its own needs the right to mount";
    const auto entry = [](int tag, unsigned bits, unsigned id = 0) { return KsInstallationRights::Entry{tag, id, bits}; };
    const struct {
        const char* what;
        QList<KsInstallationRights::Entry> entries;
        mode_t mode;
        const char* narrowed;
    } cases[] = {
        {"named users and groups",
         {entry(ACL_USER_OBJ, 6), entry(ACL_USER, 6, 2), entry(ACL_GROUP_OBJ, 6), entry(ACL_GROUP, 6, 1), entry(ACL_MASK, 6),
          entry(ACL_OTHER, 6)},
         0644, "its disk takes no access list"},
        {"a mask below the group's", {entry(ACL_USER_OBJ, 7), entry(ACL_USER, 7, 2), entry(ACL_GROUP_OBJ, 7), entry(ACL_MASK, 5), entry(ACL_OTHER, 5)},
         0755, "its disk takes no access list"},
        {"the mode alone", {entry(ACL_USER_OBJ, 6), entry(ACL_GROUP_OBJ, 6), entry(ACL_OTHER, 4)}, 0664, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const KsInstallationRights::Access model{::geteuid(), ::getegid(), 0, c.entries};
        QString narrowed;
        const QString path = disk.Path() + "/file" + QString::number(++n);
        const int fd = KsCreateFile(path, 0600, [&](int Fd, mode_t* Mode) {
            return KsGiveAccess(Fd, model, KsAccessFrom::Same, Mode, &narrowed);
        });
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ::close(fd);
        struct stat info{};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode) << std::oct << (info.st_mode & 07777);
        EXPECT_EQ(narrowed, c.narrowed);
    }
}

// What a member who may change the program folder is told about an update folder
// root made for itself alone holds: only root can remove it, and the next check makes
// it again for everyone who may change the program folder. Tried where the program
// folder's list lets the group staff change it, except daemon, one of its members:
// once root has removed it, bin's check makes it again, games (another member) can
// use it, daemon and nobody cannot.
TEST_F(InstallTest, TheAdviceAboutAnUpdateFolderOfRootHolds)
{
    QHash<QString, TestUser> user;
    for (const char* name : {"daemon", "bin", "games", "nobody"}) user.insert(name, TestUser::Named(name));
    if (::geteuid() != 0 || !::getgrnam("staff") || std::any_of(user.cbegin(), user.cend(), [](const TestUser& u) { return !u.Valid; }))
        GTEST_SKIP() << "needs root, the group staff and the users daemon, bin, games and nobody of the base system";
    const TestGroupDatabase groups({{"staff", {"daemon", "bin", "games"}}});
    if (!groups.IsValid()) GTEST_SKIP() << "a group database of the test's own needs the right to mount";
    SmallDisk disk(4 * 1024 * 1024);
    if (!disk.IsValid()) GTEST_SKIP() << "a file system of its own needs the right to mount";
    ASSERT_EQ(::chmod(QFile::encodeName(disk.Path()).constData(), 0755), 0);
    SetProgramFolder(disk.Path() + "/program");
    ASSERT_TRUE(QDir().mkpath(Program()));
    SetAccessList(Program(), "u::rwx,u:daemon:r-x,g::r-x,g:staff:rwx,m::rwx,o::r-x");
    ASSERT_TRUE(QDir().mkdir(Update()));
    ASSERT_EQ(::chmod(QFile::encodeName(Update()).constData(), 0700), 0);
    WriteFile(UpdateManifestFile(), "root's list");
    ASSERT_TRUE(KsUpdateLock().IsHeld());

    const auto check = []() -> QString {
        QString error;
        return CanInstallUpdates(&error) ? "may install" : error;
    };
    QStringList measured, expected;
    measured << "bin: " + AsUser(user["bin"], 022, check);
    expected << "bin: The update folder \"" + Update() + "\" belongs to root and cannot be changed by you. Only root can "
                "remove it; the next check for a new version then makes it again for everyone who may change the program "
                "folder";
    ASSERT_TRUE(QDir(Update()).removeRecursively()); // root follows the advice
    const QString refused = "The program folder \"" + Program() + "\" cannot be written, so no update can be installed there";
    for (const auto& [name, says] : {std::pair<QString, QString>{"bin", "may install"}, {"games", "may install"},
                                     {"daemon", refused}, {"nobody", refused}}) {
        measured << name + ": " + AsUser(user[name], 022, check);
        expected << name + ": " + says;
    }
    measured << "made " + AccessOf(Update());
    expected << "made bin:bin 770 u::rwx,u:daemon:---,g::---,g:staff:rwx,m::rwx,o::---";
    EXPECT_EQ(measured.join("\n").toStdString(), expected.join("\n").toStdString());
    SetProgramFolder(m_program.path());
}

} // namespace
