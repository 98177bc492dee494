// Unpacking a downloaded package into the update folder, and deciding whether an
// entry of the list needs an update.
#include "ksupdatefiles.h"
#include "updatetestfolders.h"
#include "updatetestkit.h"

#include <sys/stat.h>

namespace {

// Program() and Update() give paths in the fixture's folders, the update folder lying inside the
// program folder as Update/.
class UnpackTest : public UpdateFoldersTest {};

TEST_F(UnpackTest, OnlyAVerifiedPackageWithOneSafeMatchingEntryIsUnpacked)
{
    const QByteArray file = "var kestrova = 1;";
    struct Case {
        const char* name;
        QList<TestZipEntry> entries;
        const char* error; // empty: unpacked
        // wrongArcSha makes the entry carry the checksum of other bytes instead of the package's;
        // wrongSha marks the case whose archived file differs from the listed one.
        bool wrongArcSha = false;
        bool wrongSha = false;
    } cases[] = {
        {"good", {{"readme.txt", "other"}, {"kestrovasdk.js", file}}, ""},
        {"wrong ArcSha256", {{"kestrovasdk.js", file}}, "Invalid checksum of package \"kestrovasdk.js.zip\"", true},
        {"parent entry", {{"kestrovasdk.js", file}, {"../x", "evil"}}, "unsafe entry \"../x\""},
        {"deep parent entry", {{"kestrovasdk.js", file}, {"a/../../x", "evil"}}, "unsafe entry"},
        {"absolute entry", {{"kestrovasdk.js", file}, {"/x", "evil"}}, "unsafe entry \"/x\""},
        {"drive entry", {{"kestrovasdk.js", file}, {"C:/x", "evil"}}, "unsafe entry"},
        {"symlink entry", {{"kestrovasdk.js", "/etc/passwd", true}}, "unsafe entry"},
        {"file missing", {{"other.js", file}}, "File \"kestrovasdk.js\" not found in archive"},
        {"file in a folder only", {{"sub/kestrovasdk.js", file}}, "File \"kestrovasdk.js\" not found in archive"},
        {"file under another letter case", {{"KestrovaSDK.js", file}}, "not found"},
        {"wrong Sha256", {{"kestrovasdk.js", "var kestrova = 2;"}}, "Invalid checksum of file \"kestrovasdk.js\"", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh update folder per case, so Files(Update()) sees only this case's result.
        QDir(Update()).removeRecursively();
        QDir().mkpath(Update());
        const QByteArray package = MakeZip(c.entries);
        // The entry always lists the bytes of file, so only the case whose archive holds other
        // bytes fails the file checksum.
        TksULFileInfo e = MakeEntry("System/Grid", "kestrovasdk.js", file, c.wrongArcSha ? QByteArray("other") : package);
        const QString p = Update("download.zip");
        WriteFile(p, package);

        QString error;
        const bool ok = UnpackUpdate(p, e, &error);
        EXPECT_FALSE(QFileInfo::exists(p)); // never left behind
        // An empty expected error marks the one case that must unpack.
        if (QByteArray(c.error).isEmpty()) {
            EXPECT_TRUE(ok) << error.toStdString();
            // Only the entry's file is taken, placed under the entry's folder; the good case's
            // readme.txt stays in the archive.
            EXPECT_EQ(Files(Update()), QStringList{"System/Grid/kestrovasdk.js"});
            EXPECT_EQ(ReadFile(Update("System/Grid/kestrovasdk.js")), file);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
            // A refused package leaves the update folder empty, not even keeping kestrovasdk.js
            // from the cases that also hold an unsafe entry.
            EXPECT_TRUE(Files(Update()).isEmpty()) << Files(Update()).join(",").toStdString();
        }
        // Unpacking only stages files: every file in the program folder lies under Update/.
        for (const QString& f : Files(Program())) EXPECT_TRUE(f.startsWith("Update/")) << f.toStdString(); // nothing installed
    }
}

TEST_F(UnpackTest, ARefusedPackageKeepsTheFileAlreadyWaiting)
{
    const QByteArray waiting = "waiting";
    WriteFile(Update("a.txt"), waiting);
    const QByteArray package = MakeZip({{"a.txt", "new bytes"}});
    // The entry's hash is of "something else", so the archive's a.txt fails its check, and the
    // file already waiting under that name must keep its bytes.
    TksULFileInfo e = MakeEntry("", "a.txt", "something else", package);
    WriteFile(Update("p.zip"), package);
    QString error;
    EXPECT_FALSE(UnpackUpdate(Update("p.zip"), e, &error));
    EXPECT_EQ(ReadFile(Update("a.txt")), waiting);
}

TEST_F(UnpackTest, SameFileNameInTwoFoldersStaysApart)
{
    const QByteArray grid = "grid", pro = "pro";
    const QByteArray gridZip = MakeZip({{"kestrovasdk.js", grid}}), proZip = MakeZip({{"kestrovasdk.js", pro}});
    WriteFile(Update("1.zip"), gridZip);
    WriteFile(Update("2.zip"), proZip);
    QString error;
    // Both packages hold kestrovasdk.js; the entry's folder decides where each goes, so the second
    // does not overwrite the first.
    ASSERT_TRUE(UnpackUpdate(Update("1.zip"), MakeEntry("System/Grid", "kestrovasdk.js", grid, gridZip), &error));
    ASSERT_TRUE(UnpackUpdate(Update("2.zip"), MakeEntry("System/GridPro", "kestrovasdk.js", pro, proZip), &error));
    EXPECT_EQ(ReadFile(Update("System/Grid/kestrovasdk.js")), grid);
    EXPECT_EQ(ReadFile(Update("System/GridPro/kestrovasdk.js")), pro);
}

TEST_F(UnpackTest, NoSymlinkInsideTheUpdateFolderIsFollowed)
{
    QTemporaryDir outside;
    // Update/System is made a link to a folder outside, so an unpack that followed it would write
    // there.
    ASSERT_TRUE(QFile::link(outside.path(), Update("System")));
    const QByteArray package = MakeZip({{"a.js", "a"}});
    WriteFile(Update("p.zip"), package);
    QString error;
    // Refused rather than written through the link; the outside folder stays empty.
    EXPECT_FALSE(UnpackUpdate(Update("p.zip"), MakeEntry("System", "a.js", "a", package), &error));
    EXPECT_TRUE(Files(outside.path()).isEmpty());
}

TEST_F(UnpackTest, AFullDiskIsNamedAndNothingHalfWrittenStays)
{
    // 16 KiB of space for a 64 KiB file, so writing it must fail partway.
    SmallDisk disk(16 * 1024);
    if (!disk.IsValid()) GTEST_SKIP() << "a small file system needs the right to mount";
    const QByteArray big(64 * 1024, 'k');
    const QByteArray package = MakeZip({{"big.js", big}});
    WriteFile(Update("p.zip"), package);
    QString error;
    // The fourth argument has the file unpacked onto the small disk instead of the update folder.
    EXPECT_FALSE(UnpackUpdate(Update("p.zip"), MakeEntry("System", "big.js", big, package), &error, disk.Path()));
    EXPECT_EQ(error, "The disk is full: file \"big.js\" cannot be unpacked") << error.toStdString();
    EXPECT_TRUE(Files(disk.Path()).isEmpty()) << Files(disk.Path()).join(",").toStdString();
    EXPECT_FALSE(QFileInfo::exists(Update("p.zip")));
}

TEST_F(UnpackTest, PackageNameKeepsTheWholeFileName)
{
    TksULFileInfo e;
    // Files of one folder that differ only in their extension get packages of their own.
    for (const auto& [name, package] : {std::pair{"kestrovasdk.js", "kestrovasdk.js.zip"}, {"KSStudio", "KSStudio.zip"},
                                        {"index.html", "index.html.zip"}, {"index.js", "index.js.zip"},
                                        {"lib.so.1", "lib.so.1.zip"}, {".hidden", ".hidden.zip"}}) {
        // The whole name gets .zip appended, so index.html and index.js give index.html.zip and
        // index.js.zip rather than one shared index.zip.
        e.FileName = name;
        EXPECT_EQ(PackageName(e), package);
    }
}

class UpdateNeedTest : public UpdateFoldersTest {};

// What is offered: a file whose SHA-256 differs from the list's, except that a file
// with a version record is offered only for a newer version; a ready pending file
// with the listed hash waits, any other pending file is dropped.
TEST_F(UpdateNeedTest, Table)
{
    const QByteArray newFile = Versioned("2.3.0.0");
    const QByteArray plainNew = "fixed";
    using N = KsUpdateNeed;
    struct Case {
        const char* name;
        QByteArray listed;    // the list's file
        QByteArray installed; // empty: not installed
        QByteArray pending;   // empty: nothing waiting
        bool ready;
        // The list's version; empty for the rows without a version record, where the SHA-256 alone
        // decides.
        const char* version;
        N need;
        // Whether the pending file still exists after UpdateNeed, which removes the ones it does
        // not keep.
        bool pendingKept;
    } cases[] = {
        {"newer version", newFile, Versioned("2.2.0.0"), {}, false, "2.3.0.0", N::Available, false},
        {"same version, other build bytes", newFile, Versioned("2.3.0.0") + "x", {}, false, "2.3.0.0", N::UpToDate, false},
        {"older version", newFile, Versioned("2.4.0.0"), {}, false, "2.3.0.0", N::UpToDate, false},
        {"the listed file", newFile, newFile, {}, false, "2.3.0.0", N::UpToDate, false},
        {"not installed", newFile, {}, {}, false, "2.3.0.0", N::Available, false},
        {"ready pending", newFile, Versioned("2.2.0.0"), newFile, true, "2.3.0.0", N::Waiting, true},
        {"pending, not ready", newFile, Versioned("2.2.0.0"), newFile, false, "2.3.0.0", N::Available, false},
        {"stale ready pending", newFile, Versioned("2.2.0.0"), Versioned("2.2.5.0"), true, "2.3.0.0", N::Available, false},
        {"no version, same size, other bytes", plainNew, "broke", {}, false, "", N::Available, false},
        {"no version, same bytes", plainNew, plainNew, {}, false, "", N::UpToDate, false},
        {"no version, other size", plainNew, "the old file", {}, false, "", N::Available, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the pending and the installed copy are cleared, so no case sees the files of the
        // one before.
        QDir(Update()).removeRecursively();
        QFile::remove(Program("System/a.so"));
        TksULFileInfo e = MakeEntry("System", "a.so", c.listed, "zip");
        e.Version = c.version;
        if (!c.installed.isEmpty()) WriteFile(Program("System/a.so"), c.installed);
        if (!c.pending.isEmpty()) WriteFile(Update("System/a.so"), c.pending);
        // The record must name the pending file for it to count as ready.
        if (c.ready) ASSERT_TRUE(WriteReadyUpdateFiles({Update("System/a.so")}, nullptr));
        EXPECT_EQ(UpdateNeed(e), c.need);
        EXPECT_EQ(QFileInfo::exists(Update("System/a.so")), c.pendingKept);
    }
}

// The record of a waiting release is its owner's alone to write from the moment it
// has its name, whatever the umask and whatever a record before it allowed, so that
// no moment leaves a record the updater would refuse.
TEST_F(UpdateNeedTest, TheReadyRecordIsWrittenAsTheInstallationsOwn)
{
    WriteFile(Update("System/a.so"), "a");
    const QString record = UpdateReadyFile();
    // Three umasks, each with and without an earlier record: six runs in all.
    for (const mode_t mask : {022, 002, 000}) {
        for (const bool before : {false, true}) {
            SCOPED_TRACE("umask " + std::to_string(mask) + (before ? ", over a record others may write" : ""));
            // Starting without a record checks a newly made one; starting with one checks that its
            // loose mode is not kept.
            QFile::remove(record);
            if (before) {
                WriteFile(record, "{}");
                QFile::setPermissions(record, QFile::permissions(record) | QFile::WriteGroup | QFile::WriteOther);
            }
            // umask is process-wide, so it is set only around the write and restored before any
            // assertion can return.
            const mode_t old = ::umask(mask);
            const bool written = WriteReadyUpdateFiles({Update("System/a.so")}, nullptr);
            ::umask(old);
            ASSERT_TRUE(written);
            struct stat info{};
            ASSERT_EQ(::stat(QFile::encodeName(record).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, 0600u) << "the program folder's group may not change it";
            EXPECT_TRUE(IsInstallationOwn(record));
            // The record stores the canonical path of the pending file.
            EXPECT_EQ(ReadyUpdateFiles(), QStringList{QFileInfo(Update("System/a.so")).canonicalFilePath()});
        }
    }
}

} // namespace
