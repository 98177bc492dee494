// Folders, file lists, temporary files, whole-file writes, the log and the shell.
#include "ksatomicfile.h"
#include "ksdebuglog.h"
#include "ksshellutils.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <acl/libacl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// True only when the file opens and every byte is written.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing file reads as text no test expects, so it fails a comparison instead of matching
    // empty contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Registered as a scheme's URL handler, it receives QDesktopServices::openUrl calls for that
// scheme and records the URLs instead of starting desktop programs.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};
} // namespace

TEST(Files, FindFilesListsPlainFilesSortedIgnoringCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Beside the three matches lie a hidden file, names the pattern misses, two folders ending in
    // .so and a dangling link; only plain visible files may be listed.
    for (const char* name : {"b.so", "C.so", "A1.SO", ".hidden.so", "readme.txt", "ksa.so.bak"})
        ASSERT_TRUE(writeFile(dir.filePath(name), "x"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("a.so"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(".cache.so"));
    ASSERT_TRUE(QFile::link(dir.filePath("missing"), dir.filePath("broken.so")));

    // Sorted ignoring case: A1.SO, then b.so, then C.so.
    EXPECT_EQ(FindFiles(dir.path(), "*.so"), QStringList({"A1.SO", "b.so", "C.so"}));
    EXPECT_EQ(FindFiles(dir.path() + "/", "k*"), QStringList({"ksa.so.bak"}));
    EXPECT_TRUE(FindFiles(dir.filePath("nothing-here"), "*").isEmpty());
    // A missing folder or an empty path gives an empty list rather than an error.
    EXPECT_TRUE(FindFiles("", "*").isEmpty());
}

TEST(Files, CreateDirectoryPathMakesEveryMissingFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString deep = dir.filePath("x/y/z");
    ASSERT_TRUE(QDir().mkdir(dir.filePath("x")));
    // Only y and z are missing under x, and both are made.
    EXPECT_TRUE(CreateDirectoryPath(deep));
    EXPECT_TRUE(FolderExists(dir.filePath("x/y")));
    EXPECT_TRUE(FolderExists(deep));
    // An existing path counts as success.
    EXPECT_TRUE(CreateDirectoryPath(deep + "/")); // already there
    ASSERT_TRUE(writeFile(dir.filePath("file"), "x"));
    // A file in the way makes the call fail, and a file never counts as a folder.
    EXPECT_FALSE(CreateDirectoryPath(dir.filePath("file/sub")));
    EXPECT_FALSE(FolderExists(dir.filePath("file")));
    EXPECT_FALSE(FolderExists(""));
}

TEST(Files, TempFilesAreNewUniqueAndEmpty)
{
    // The second argument is the suffix; the prefix of c tries to climb out of the temporary
    // folder.
    const QString a = GetTempFile("ksx"), b = GetTempFile("ksx"), c = GetTempFile("../up/ks", ".html");
    for (const QString& path : {a, b, c}) {
        ASSERT_FALSE(path.isEmpty());
        const QFileInfo info(path);
        EXPECT_TRUE(info.isFile()) << path.toStdString();
        EXPECT_EQ(info.size(), 0);
        EXPECT_EQ(info.absolutePath() + "/", GetTempDirectory()); // a "/" in the prefix cannot leave the folder
        QFile::remove(path);
    }
    EXPECT_NE(a, b);
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith("ksx"));
    EXPECT_TRUE(c.endsWith(".html"));
    EXPECT_TRUE(GetTempDirectory().endsWith('/'));
}

TEST(Files, AppendLogLineAppendsCrLfLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("debug.log");
    AppendLogLine(log, "a");
    AppendLogLine(log, "b");
    // Each line ends with CR LF and is appended, not written over.
    EXPECT_EQ(readFile(log), "a\r\nb\r\n");
    AppendLogLine(log, QString::fromUtf8("größe"));
    EXPECT_EQ(readFile(log), QByteArray("a\r\nb\r\n") + QString::fromUtf8("größe").toUtf8() + "\r\n");
    // A missing folder, or a path that is a folder, makes it throw EInOutError.
    EXPECT_THROW(AppendLogLine(dir.filePath("missing/x.log"), "a"), EInOutError);
    EXPECT_THROW(AppendLogLine(dir.path(), "a"), EInOutError); // a folder is no file
}

TEST(Files, AtomicWriteReplacesTheWholeFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("styles.css");
    ASSERT_TRUE(WriteFileAtomic(path, QByteArray(5000, 'x')));
    EXPECT_EQ(readFile(path), QByteArray(5000, 'x'));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    ASSERT_TRUE(WriteTextFileAtomic(path, QString::fromUtf8("a{}\r\nü")));
    EXPECT_EQ(readFile(path), QString::fromUtf8("a{}\r\nü").toUtf8()); // shorter: truncated, not overlaid
    // The mask 0x0FFF keeps Qt's User, Group and Other flags and drops the Owner flags above it.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0FFF, // the old file's permissions are kept
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
    // Hidden entries are listed too, so a leftover temporary file would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"styles.css"})); // no leftovers
    ASSERT_TRUE(WriteFileAtomic(path, QByteArray()));
    EXPECT_EQ(QFileInfo(path).size(), 0);

    QString error;
    EXPECT_FALSE(WriteFileAtomic(dir.filePath("missing/x.css"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(WriteFileAtomic(dir.path(), "x")); // a folder in the way stays a folder
    EXPECT_TRUE(FolderExists(dir.path()));
}

// A folder held by its handle: walked without following a link, written into
// wherever its path leads afterwards, and the folders it made taken back as they are.
TEST(Files, AFolderHandleFollowsNoLinkAndWritesOnlyIntoItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The canonical path lets failed paths and Path() compare equal to text built from it.
    const QString root = QFileInfo(dir.path()).canonicalFilePath() + "/";
    ASSERT_TRUE(QDir().mkpath(root + "real/sub"));
    ASSERT_TRUE(QFile::link(root + "real", root + "lnk"));
    ASSERT_TRUE(QFile::link(root + "gone", root + "dangling"));
    ASSERT_TRUE(writeFile(root + "file", "f"));
    ASSERT_TRUE(writeFile(root + "victim", "victim"));
    const struct {
        const char* path;
        int error;
        const char* failed;
    } refused[] = {
        {"lnk/sub", ELOOP, "lnk"},
        {"lnk", ELOOP, "lnk"},
        {"dangling/x", ELOOP, "dangling"},
        {"file/x", ENOTDIR, "file"},
        {"real/missing/x", ENOENT, "real/missing"},
    };
    for (const auto& c : refused) {
        QString failed;
        KsMadeFolders made;
        // Missing folders are made only when a KsMadeFolders is given, so real/missing is refused
        // with ENOENT; in the other cases a link or a file stops the walk at that name before
        // anything is made.
        const KsFolderHandle folder = KsFolderHandle::Open(root + c.path, c.error == ENOENT ? nullptr : &made, &failed);
        EXPECT_FALSE(folder.IsOpen()) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
        // The failed output names the path up to the refused step, not the whole request.
        EXPECT_EQ(failed, root + c.failed) << c.path;
        EXPECT_EQ(made.Count(), 0) << c.path;
    }

    KsMadeFolders made;
    const KsFolderHandle folder = KsFolderHandle::Open(root + "new/deep", &made);
    ASSERT_TRUE(folder.IsOpen());
    // Both new and new/deep were missing, so two folders are recorded.
    EXPECT_EQ(made.Count(), 2);
    EXPECT_EQ(folder.Path(), root + "new/deep");
    // Moved, with a link put in its place: the handle still writes where it was opened.
    ASSERT_TRUE(QFile::rename(root + "new", root + "moved"));
    ASSERT_TRUE(QFile::link(root + "real", root + "new"));
    // Path() reports where the held folder lies now, so it follows the rename.
    EXPECT_EQ(folder.Path(), root + "moved/deep");
    // b.txt starts as a link to another file; committing replaces the link itself rather than
    // writing through it.
    ASSERT_TRUE(QFile::link(root + "victim", root + "moved/deep/b.txt"));
    for (const char* name : {"a.txt", "b.txt"}) {
        KsAtomicFile file(folder, name);
        ASSERT_TRUE(file.Open() && file.Write("new") && file.Commit()) << name;
        EXPECT_TRUE(folder.Holds(name, "new")) << name;
        EXPECT_FALSE(QFileInfo(root + "moved/deep/" + name).isSymLink()) << "a link in the place is replaced";
    }
    // Neither the linked file nor the folder now behind new was touched.
    EXPECT_EQ(readFile(root + "victim"), "victim");
    EXPECT_EQ(QDir(root + "real").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"sub"});
    // Holds compares whole contents, so a prefix does not match.
    EXPECT_FALSE(folder.Holds("a.txt", "ne"));
    // A name never leads out of its folder.
    struct stat status;
    EXPECT_FALSE(folder.Stat("../deep", &status));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(KsAtomicFile(folder, "../x").Open());

    // The first TakeBack keeps folders that still hold files; after it the record is spent, so the
    // second call removes nothing.
    made.TakeBack(); // a folder that holds files stays
    EXPECT_TRUE(QFileInfo::exists(root + "moved/deep"));
    ASSERT_TRUE(folder.Remove("a.txt") && folder.Remove("b.txt"));
    made.TakeBack();
    EXPECT_TRUE(QFileInfo::exists(root + "moved/deep")) << "taken back once only";
    KsMadeFolders again;
    const KsFolderHandle deeper = folder.Folder("x/y", &again);
    ASSERT_TRUE(deeper.IsOpen());
    // y and x are removed through the held folder, so the link now named new stays a link.
    again.TakeBack();
    EXPECT_FALSE(QFileInfo::exists(root + "moved/deep/x"));
    EXPECT_TRUE(QFileInfo(root + "new").isSymLink()) << "nothing through the link that took the old place";
}

// A file's access is read from the file itself: through the folder held, whatever its
// path leads to by then, and never through a link in its place. A new file given it
// has its mode and access list, and not the list its folder passes on to new files.
TEST(Files, AFilesAccessIsReadFromTheFileHeldAndGivenWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QFileInfo(dir.path()).canonicalFilePath() + "/";
    // Sets an access or default list from text; errno is left for the skip check.
    const auto setList = [](const QString& path, acl_type_t type, const char* text) {
        acl_t acl = acl_from_text(text);
        const int set = acl_set_file(QFile::encodeName(path).constData(), type, acl);
        acl_free(acl);
        return set == 0;
    };
    // Reads a file's access list as abbreviated text with numeric ids, or a marker when it cannot
    // be read.
    const auto listOf = [](const QString& path) {
        acl_t acl = acl_get_file(QFile::encodeName(path).constData(), ACL_TYPE_ACCESS);
        char* text = acl ? acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS) : nullptr;
        const std::string list = text ? text : "<unreadable>";
        acl_free(text);
        acl_free(acl);
        return list;
    };
    const std::string listed = "u::rw-,u:12345:rw-,g::r--,m::rw-,o::r--";
    ASSERT_TRUE(QDir().mkpath(root + "site"));
    ASSERT_TRUE(writeFile(root + "site/listed", "l") && writeFile(root + "site/plain", "p"));
    ASSERT_EQ(::chmod(QFile::encodeName(root + "site/plain").constData(), 0640), 0);
    // Only ENOTSUP skips the test; any other failure shows at the next check.
    if (!setList(root + "site/listed", ACL_TYPE_ACCESS, listed.c_str()) && errno == ENOTSUP)
        GTEST_SKIP() << "the temporary folder's file system takes no access lists";
    ASSERT_EQ(listOf(root + "site/listed"), listed);
    // The folder's default list names another user, so a new file that inherited it would show
    // u:23456.
    ASSERT_TRUE(setList(root + "site", ACL_TYPE_DEFAULT, "u::rwx,u:23456:rwx,g::r-x,m::rwx,o::r-x"));
    ASSERT_TRUE(QFile::link(root + "site/listed", root + "site/link"));
    const KsFolderHandle folder = KsFolderHandle::Open(root + "site");
    ASSERT_TRUE(folder.IsOpen());
    // Moved, with another folder of the same names put in its place.
    ASSERT_TRUE(QFile::rename(root + "site", root + "moved"));
    ASSERT_TRUE(QDir().mkpath(root + "site"));
    ASSERT_TRUE(writeFile(root + "site/listed", "other") && writeFile(root + "site/plain", "other"));

    KsFileAccess old;
    ASSERT_TRUE(folder.ReadAccess("listed", &old));
    // With an extended list the mode's group bits show the mask, here rw, giving 0664.
    EXPECT_EQ(old.Mode & 07777, 0664u);
    EXPECT_EQ(old.Mask(), 6u);
    EXPECT_TRUE(std::any_of(old.Entries.cbegin(), old.Entries.cend(),
                            [](const KsAccessEntry& e) { return e.Tag == ACL_USER && e.Id == 12345 && e.Bits == 6; }));
    KsFileAccess plain;
    ASSERT_TRUE(folder.ReadAccess("plain", &plain));
    EXPECT_EQ(plain.Mode & 07777, 0640u);
    KsFileAccess refused;
    // A link in the held folder is refused with ELOOP, by handle or by path.
    EXPECT_FALSE(folder.ReadAccess("link", &refused));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_FALSE(KsReadAccess(root + "moved/link", &refused));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_FALSE(folder.ReadAccess("../site", &refused));
    EXPECT_EQ(errno, EINVAL);

    const struct {
        const char* name;
        const KsFileAccess& model;
        mode_t mode;
        std::string list;
    } given[] = {{"listed.new", old, 0664, listed}, {"plain.new", plain, 0640, "u::rw-,g::r--,o::---"}};
    for (const auto& c : given) {
        QString narrowed = "not set";
        // The file is created with 0600, then the callback gives it the model's access through its
        // descriptor.
        const int fd = KsCreateFileAt(folder.Fd(), c.name, 0600, [&](int Fd, mode_t* Mode) {
            return KsGiveAccess(Fd, c.model, KsAccessFrom::Same, Mode, &narrowed);
        });
        ASSERT_GE(fd, 0) << c.name << ": " << std::strerror(errno);
        ::close(fd);
        struct stat status;
        // Checked through moved, where the held folder now lies.
        ASSERT_EQ(::stat(QFile::encodeName(root + "moved/" + c.name).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.mode) << c.name;
        EXPECT_EQ(listOf(root + "moved/" + c.name), c.list) << c.name;
        // narrowed starts as other text, so the call must clear it for these models.
        EXPECT_EQ(narrowed, "") << c.name;
    }
}

TEST(Files, ExecuteFileStartsProgramsWithArgumentListsAndOpensTheRest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A program that records its arguments and its working folder.
    const QString script = dir.filePath("record.sh");
    // The script writes its arguments, each followed by |, then its working folder to args.txt
    // there.
    ASSERT_TRUE(writeFile(script, "#!/bin/sh\nprintf '%s|' \"$@\" > args.txt\npwd >> args.txt\n"));
    ASSERT_TRUE(QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner));
    const QString work = dir.filePath("work");
    ASSERT_TRUE(QDir().mkdir(work));

    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    QDesktopServices::setUrlHandler("https", &recorder, "open");

    // Each argument reaches the program as it stands, so the command substitution, semicolon and
    // star stay literal and no file named hacked appears.
    EXPECT_TRUE(ExecuteFile(script, {"a b", "$(touch hacked)", ";", "*"}, work));
    QElapsedTimer timer;
    timer.start();
    const QString args = work + "/args.txt";
    while (!readFile(args).endsWith('\n') && timer.elapsed() < 10000) QThread::msleep(20);
    EXPECT_EQ(readFile(args), "a b|$(touch hacked)|;|*|" + QDir(work).canonicalPath().toUtf8() + "\n");
    EXPECT_FALSE(QFile::exists(work + "/hacked"));
    EXPECT_TRUE(recorder.urls.isEmpty());

    // A document is opened by the desktop, even when it carries the executable permission.
    const QString page = dir.filePath("index.html");
    ASSERT_TRUE(writeFile(page, "<html><body>x</body></html>\n"));
    ASSERT_TRUE(QFile::setPermissions(page, QFile::permissions(page) | QFileDevice::ExeOwner));
    // The name is taken relative to the folder given, and a document goes to the desktop despite
    // its executable bit.
    EXPECT_TRUE(ExecuteFile("index.html", {}, dir.path())); // relative to the folder
    EXPECT_TRUE(ExecuteFile("https://example.org/help?x=1"));
    ASSERT_EQ(recorder.urls.size(), 2);
    EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(page));
    EXPECT_EQ(recorder.urls[1], QUrl("https://example.org/help?x=1"));

    // A missing file, a Windows path and an empty name are all refused.
    EXPECT_FALSE(ExecuteFile(dir.filePath("missing.exe")));
    EXPECT_FALSE(ExecuteFile("C:\\Program Files\\x.exe"));
    EXPECT_FALSE(ExecuteFile(""));
    // Later tests must not have their opens caught by the recorder.
    QDesktopServices::unsetUrlHandler("file");
    QDesktopServices::unsetUrlHandler("https");
}

TEST(Files, FileIconsComeFromTheNameAlone)
{
    // A path that does not exist still gets an icon, since only its name is used.
    EXPECT_FALSE(GetFileIconIndex("/nowhere/picture.png").isNull());
    EXPECT_FALSE(GetFileIconIndex(QDir::tempPath()).isNull());
}

#include "files_test.moc"
