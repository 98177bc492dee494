// The signed update list: the signature over the exact bytes, reading the list,
// and the name rules every entry has to keep before anything is written for it.
#include "ksupdatefiles.h"
#include "ksupdatemanifest.h"
#include "updatetestfolders.h"
#include "updatetestkit.h"

namespace {

// Adds nothing to UpdateFoldersTest: each test gets a fresh temporary program folder, an emptied
// update folder, and no stored list or signature file.
class ManifestTest : public UpdateFoldersTest {};

// The check must pass only for the signed bytes under the matching public key. Whitespace around
// the signature text is accepted. A single flipped bit, another signer, another key, an empty or
// truncated signature, a two-character prefix, or a public key cut to 31 bytes must each fail.
TEST_F(ManifestTest, SignatureHoldsOnlyForTheExactBytesAndTheRightKey)
{
    TestSigningKey key, other;
    const QByteArray manifest = MakeManifest({MakeEntry("", "a.txt", "A", "zip")});
    const QByteArray signature = key.Sign(manifest);
    QByteArray changed = manifest;
    // XOR with 1 flips the lowest bit of the middle byte, so the changed list keeps its length but
    // differs from the signed one in exactly one bit.
    changed[changed.size() / 2] = changed[changed.size() / 2] ^ 1;

    EXPECT_TRUE(VerifyManifestSignature(manifest, signature, key.PublicKey()));
    EXPECT_TRUE(VerifyManifestSignature(manifest, "\n " + signature + "\r\n", key.PublicKey()));
    EXPECT_FALSE(VerifyManifestSignature(changed, signature, key.PublicKey()));
    EXPECT_FALSE(VerifyManifestSignature(manifest, other.Sign(manifest), key.PublicKey()));
    EXPECT_FALSE(VerifyManifestSignature(manifest, signature, other.PublicKey()));
    EXPECT_FALSE(VerifyManifestSignature(manifest, "", key.PublicKey()));
    EXPECT_FALSE(VerifyManifestSignature(manifest, signature.left(20), key.PublicKey()));
    EXPECT_FALSE(VerifyManifestSignature(manifest, "!!" + signature, key.PublicKey()));
    EXPECT_FALSE(VerifyManifestSignature(manifest, signature, key.PublicKey().left(31)));
}

// ReadVerifiedManifest reads the list and its signature from disk. It fails with the exact message
// below while no signature file exists. Once a matching signature is written, it returns the same
// bytes that were checked.
TEST_F(ManifestTest, ReadVerifiedManifestAnswersTheBytesItChecked)
{
    TestSigningKey key;
    const QByteArray manifest = MakeManifest({MakeEntry("System", "a.txt", "A", "zip")});
    WriteFile(UpdateManifestFile(), manifest);
    QByteArray bytes;
    QString error;
    // SetUp removed any signature file, so this is the unsigned case rather than a wrong
    // signature.
    EXPECT_FALSE(ReadVerifiedManifest(UpdateManifestFile(), UpdateSignatureFile(), key.PublicKey(), &bytes, &error));
    EXPECT_EQ(error, "The update list is not signed correctly");

    WriteFile(UpdateSignatureFile(), key.Sign(manifest));
    ASSERT_TRUE(ReadVerifiedManifest(UpdateManifestFile(), UpdateSignatureFile(), key.PublicKey(), &bytes, &error));
    EXPECT_EQ(bytes, manifest);
}

// Only File children of the root's first child element become entries, in document order. The
// leading XML comment is skipped, and the File under Other is ignored. Attribute values are kept
// as plain text, and the element text, trimmed of its surrounding spaces, becomes the file name.
TEST_F(ManifestTest, EntriesAreTheChildrenOfTheFirstElementInOrder)
{
    const QByteArray xml = R"(<?xml version="1.0"?>
<Update><!-- files --><Files>
  <File LocalPath="System\Grid\" RemotePath="https://h/u/" Version="2.2.0.1" Size="1,024" Sha256="ab" ArcSha256="cd" ArcSize="12"> kestrovasdk.js </File>
  <File Description="The studio">KSStudio</File>
</Files><Other><File>ignored.txt</File></Other></Update>)";
    QList<TksULFileInfo> entries;
    QString error;
    ASSERT_TRUE(ParseManifest(xml, &entries, &error)) << error.toStdString();
    ASSERT_EQ(entries.size(), 2);
    const TksULFileInfo& sdk = entries[0];
    // A freshly parsed entry comes out marked.
    EXPECT_TRUE(sdk.Marked);
    EXPECT_EQ(sdk.FileName, "kestrovasdk.js");
    EXPECT_EQ(sdk.Description, "kestrovasdk.js"); // no description: the file name
    // Parsing keeps the backslashes and trailing separator as written; only the name rules look at
    // separators.
    EXPECT_EQ(sdk.LocalPath, "System\\Grid\\");
    EXPECT_EQ(sdk.RemotePath, "https://h/u/");
    EXPECT_EQ(sdk.Version, "2.2.0.1");
    // Size stays the text "1,024" here, while the field checks further down refuse a comma in
    // ArcSize.
    EXPECT_EQ(sdk.Size, "1,024");
    EXPECT_EQ(sdk.Sha256, "ab");
    EXPECT_EQ(sdk.ArcSha256, "cd");
    EXPECT_EQ(sdk.ArcSize, "12");
    EXPECT_EQ(entries[1].Description, "The studio");
    // An entry with no LocalPath attribute gets an empty path, which the name rules below allow.
    EXPECT_TRUE(entries[1].LocalPath.isEmpty());

    // A root with no children succeeds with an empty list. Because the two entries from before are
    // gone, the output is replaced rather than appended to.
    EXPECT_TRUE(ParseManifest("<Update/>", &entries, &error));
    EXPECT_TRUE(entries.isEmpty());
    // The File element is never closed, so the XML is malformed; parsing must fail and fill in an
    // error text.
    EXPECT_FALSE(ParseManifest("<Update><Files><File>a</Files>", &entries, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ManifestTest, NameRules)
{
    // Every case starts from this valid entry, so a refusal can come only from the field the case
    // changes.
    const TksULFileInfo good = MakeEntry("System/Grid", "kestrovasdk.js", "data", "zip");
    struct Case {
        const char* localPath;
        const char* fileName;
        bool allowed;
    } cases[] = {
        {"", "KSStudio", true},
        {"System/Grid", "kestrovasdk.js", true},
        {"System\\GridPro\\", "kestrovasdk.js", true},
        {"System/Grid/", "kestrovasdk.js", true},
        {"System", "../KSStudio", false},
        {"System", "sub/a.js", false},
        {"System", "sub\\a.js", false},
        {"System", "C:a.js", false},
        {"System", "..", false},
        {"System", ".", false},
        {"System", "", false},
        {"/etc", "passwd", false},
        {"\\etc", "passwd", false},
        {"System/../..", "a.js", false},
        {"..", "a.js", false},
        {"System/./Grid", "a.js", false},
        {"System//Grid", "a.js", false},
        {"C:\\Program Files", "a.js", false},
        {"System/Grid//", "a.js", false},
    };
    for (const Case& c : cases) {
        TksULFileInfo e = good;
        e.LocalPath = c.localPath;
        e.FileName = c.fileName;
        EXPECT_EQ(CheckEntryFields(e).isEmpty(), c.allowed) << c.localPath << " | " << c.fileName;
        EXPECT_EQ(InstalledFile(e).isEmpty(), !c.allowed) << c.localPath << " | " << c.fileName;
    }
    // The installed path lies under the canonical program folder with forward slashes: System/Grid
    // plus kestrovasdk.js gives <program>/System/Grid/kestrovasdk.js.
    EXPECT_EQ(InstalledFile(good), QFileInfo(Program()).canonicalFilePath() + "/System/Grid/kestrovasdk.js");
    // PendingFile puts the same relative path under the canonical update folder.
    EXPECT_EQ(PendingFile(good), QFileInfo(Update()).canonicalFilePath() + "/System/Grid/kestrovasdk.js");

    // A pointer to member picks the one field to spoil, so the loop can break a single hash or
    // size while the rest of the entry stays valid.
    struct Field {
        QString TksULFileInfo::*field;
        const char* value;
    } fields[] = {
        {&TksULFileInfo::Sha256, ""},
        {&TksULFileInfo::Sha256, "abc"},
        {&TksULFileInfo::Sha256, "zz00000000000000000000000000000000000000000000000000000000000000"},
        {&TksULFileInfo::ArcSha256, ""},
        {&TksULFileInfo::ArcSize, ""},
        {&TksULFileInfo::ArcSize, "-5"},
        {&TksULFileInfo::ArcSize, "1,000"},
    };
    // Each row must be refused. A missing hash, a short hash and a full-length hash with non-hex
    // characters all fail; so do an empty, negative or comma-separated ArcSize.
    for (const Field& f : fields) {
        TksULFileInfo e = good;
        e.*f.field = f.value;
        EXPECT_FALSE(CheckEntryFields(e).isEmpty()) << f.value;
    }
}

// Every folder on the way to the installed file must be a real directory. A symbolic link, a
// dangling link, or a plain file in its place each make InstalledFile return an empty path. A
// folder that does not exist yet is accepted.
TEST_F(ManifestTest, FoldersOnDiskMustBeRealFolders)
{
    TksULFileInfo e = MakeEntry("System/Grid", "kestrovasdk.js", "data", "zip");
    QTemporaryDir outside;
    QDir().mkpath(Program("System"));
    // The link leads to a temporary directory outside the program folder, so following it would
    // put the file outside.
    ASSERT_TRUE(QFile::link(outside.path(), Program("System/Grid")));
    QString error;
    EXPECT_TRUE(InstalledFile(e, &error).isEmpty());
    // The optional error argument gives the symbolic link as the reason.
    EXPECT_TRUE(error.contains("symbolic link")) << error.toStdString();

    // A link to a folder that is gone still counts as a link.
    QFile::remove(Program("System/Grid"));
    // Program("nowhere") does not exist, so this link dangles; it must still be refused.
    ASSERT_TRUE(QFile::link(Program("nowhere"), Program("System/Grid")));
    EXPECT_TRUE(InstalledFile(e).isEmpty());

    QFile::remove(Program("System/Grid"));
    // A regular file now stands where the directory is expected.
    WriteFile(Program("System/Grid"), "a file, not a folder");
    EXPECT_TRUE(InstalledFile(e).isEmpty());

    QFile::remove(Program("System/Grid"));
    EXPECT_FALSE(InstalledFile(e).isEmpty()); // missing folders are created later
}

// Where a release's file would go: a table of places the update keeps for itself,
// in the program folder and in any folder, and of places beside them that stay
// free. A list naming one of the former is not used at all and says which.
TEST_F(ManifestTest, AListNamingTheUpdatesOwnFilesIsRefusedWhole)
{
    // Each row gives the name UpdatersOwnPlace must report, with backslashes turned into slashes
    // and the entry's letter case kept; an empty own marks a free place. Matching ignores case.
    // The release files and Update are reserved only at the top. The .ksbackup suffix and the
    // .ksupdate- prefix are reserved in any folder.
    const struct {
        const char* localPath;
        const char* fileName;
        const char* own; // empty: a place a release may use
    } cases[] = {
        {"", "ksbuild.release", "ksbuild.release"},
        {"", "ksupdate.release", "ksupdate.release"},
        {"", "KSUpdate.Release", "KSUpdate.Release"},
        {"", "Update", "Update"},
        {"Update", "KSStudio", "Update/KSStudio"},
        {"update\\System\\", "a.js", "update/System/a.js"},
        // The update folder's own files, where a file of the program folder would wait.
        {"", "ksupdate.ready", "ksupdate.ready"},
        {"", "ksupdater.journal", "ksupdater.journal"},
        {"", "ksupdater.journal.writing", "ksupdater.journal.writing"},
        {"", "ksupdater.committed", "ksupdater.committed"},
        {"", "kssupdate.xml", "kssupdate.xml"},
        {"ksupdate.ready", "a.js", "ksupdate.ready/a.js"},
        {".download-Ab12Cd/files", "a.js", ".download-Ab12Cd/files/a.js"},
        // Backups and copies, in any folder.
        {"System/Grid", "kestrovasdk.js.ksbackup", "System/Grid/kestrovasdk.js.ksbackup"},
        {"System/a.KSBACKUP", "b.js", "System/a.KSBACKUP/b.js"},
        {"System", ".ksupdate-Ab12Cd", "System/.ksupdate-Ab12Cd"},
        // Free.
        {"", "KSUpdater", ""},
        {"", "KSStudio", ""},
        {"", "Updates", ""},
        {"", "update.js", ""},
        {"System", "ksbuild.release", ""},
        {"System/Update", "a.js", ""},
        {"System", "a.ksbackup.js", ""},
        {"System", "ksupdate-Ab12Cd", ""},
    };
    // This valid entry comes first in every list, so a refusal shows that one reserved name
    // rejects the whole list.
    const TksULFileInfo other = MakeEntry("System/Grid", "kestrovasdk.js", "data", "zip");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.localPath) + " | " + c.fileName);
        const TksULFileInfo entry = MakeEntry(c.localPath, c.fileName, "data", "zip");
        EXPECT_EQ(UpdatersOwnPlace(entry), QString::fromUtf8(c.own));
        QList<TksULFileInfo> entries;
        QString error;
        const bool read = ParseManifest(MakeManifest({other, entry}, 7), &entries, &error);
        // A free place: the list parses with both entries and the entry passes the field checks.
        if (!*c.own) {
            EXPECT_TRUE(read) << error.toStdString();
            EXPECT_EQ(entries.size(), 2);
            EXPECT_EQ(CheckEntryFields(entry), "");
            continue;
        }
        // A reserved place empties the result, and the error names the place. CheckEntryFields,
        // InstalledFile and PendingFile each refuse the entry on its own as well.
        EXPECT_FALSE(read);
        EXPECT_TRUE(entries.isEmpty());
        EXPECT_EQ(error, "The update list names files the update keeps for itself, so it is not used: " + QString(c.own));
        EXPECT_EQ(CheckEntryFields(entry), "\"" + QString(c.own) + "\" is a place the update keeps for itself");
        EXPECT_EQ(InstalledFile(entry), "");
        EXPECT_EQ(PendingFile(entry), "");
    }
}

// The program folder a build makes says which release it is, so that a fresh
// installation uses no older list; the studio reads it as its floor.
TEST(BuildRelease, TheProgramFolderOfABuildCarriesItsReleaseAboveZero)
{
    // Points the program folder at the build's binary folder so the release readers see what the
    // build produced. It is reset before any assertion, so a failure leaves no folder set.
    SetProgramFolder(QStringLiteral(KS_BIN_DIR));
    const qint64 floor = InstalledRelease();
    const bool recordInstalled = QFileInfo::exists(InstalledReleaseFile());
    QFile build(BuildReleaseFile());
    // "<missing>" makes a missing file fail the comparison below instead of matching.
    const QByteArray text = build.open(QIODevice::ReadOnly) ? build.readAll() : QByteArray("<missing>");
    SetProgramFolder({});
    ASSERT_FALSE(recordInstalled) << "a build has installed no update";
    // The file holds exactly the release number and one newline.
    EXPECT_EQ(text, QByteArray::number(KS_RELEASE) + "\n");
    EXPECT_EQ(floor, KS_RELEASE);
    EXPECT_GT(floor, 0);
}

} // namespace
