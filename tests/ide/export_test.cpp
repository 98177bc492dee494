// Export to a folder with the test plug-in: what lands in the folder (and what
// does not land anywhere else), the program-folder question, the folder browser
// and the main window's commands.
#include "exporttest.h"
#include "fakeplugin.h"
#include "ksassoc.h"
#include "ksexportfiles.h"
#include "ksparams.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ufrmexport.h"
#include "ufrmmain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <acl/libacl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>

namespace {

using namespace exporttest;
using Files = QMap<QString, QByteArray>; // path below the root -> content

struct Entry {
    QString name;
    OleVariant value;
};

// The UTF-8 byte-order mark the export puts before scripts and style sheets.
#define BOM "\xEF\xBB\xBF"

// The question before replacing the files Listed (one name a line).
QString Question(const QString& listed)
{
    return "These files already exist and would be replaced:\n\n" + listed + "\n\nDo you want to replace them?";
}

OleVariant Bytes(const char* text)
{
    return OleVariant::fromBytes(QByteArray(text));
}

// An export body as the items answer it.
OleVariant Body(const std::vector<Entry>& entries)
{
    TksParams params;
    for (const Entry& e : entries) params.SetValue(e.name, e.value);
    return params.GetParams();
}

// Every file below Root with its content; folders end with "/".
Files Tree(const QString& root)
{
    Files files;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            files[rel + "/"] = {};
        } else {
            QFile file(path);
            files[rel] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        }
    }
    return files;
}

std::string Show(const Files& files)
{
    QStringList lines;
    for (auto it = files.begin(); it != files.end(); ++it) lines << it.key() + " = " + QString::fromLatin1(it.value());
    return lines.join('\n').toStdString();
}

class FolderExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        KsRegisterBaseLibrary(KS_BIN_DIR);
        item = KsMakeObject<FakeItem>("Grid", "Grid", "ksg", "tksg");
        images = KsCreateComObject<Iks_ImageList>(CLSID_ks_ImageList);
        ASSERT_TRUE(root.isValid());
        Write(root.filePath("sentinel/keep.js"), "keep");
    }

    // A dialog for the item's current body and images, its folder chosen in the browser.
    std::unique_ptr<TfrmExport> Dialog(const QString& folder)
    {
        OleCheck(item->PrepareImageList(images.get()));
        auto dialog = std::make_unique<TfrmExport>(images.get(), item.get());
        prompt.FileAnswers = {folder};
        dialog->FolderButton()->click();
        dialog->show();
        return dialog;
    }

    KsScriptedPromptService prompt;
    KsPromptScope scope{prompt};
    QTemporaryDir root;
    ComPtr<FakeItem> item;
    ComPtr<Iks_ImageList> images;
};

TEST_F(FolderExport, WritesEveryEntryAndImageInsideTheFolderOnly)
{
    const OleVariant none;
    struct Case {
        const char* what;
        std::vector<Entry> body;
        std::vector<Entry> images;
        bool withImages;
        Files before; // below out/
        Files after;  // below out/
        const char* asked; // the files the question lists (answered Yes); "" for no question
    };
    const std::vector<Case> cases = {
        {"a normal entry and one image", {{"ksgriddef.js", Bytes("var a;")}}, {{"a.gif", Bytes("GIF")}}, true,
         {},
         {{"ksgriddef.js", BOM "var a;"}, {"img/", ""}, {"img/a.gif", "GIF"}}, ""},
        {"an entry without a body deletes its file, with or without a value kind",
         {{"kestrovasdk.js", none}, {"index.html", OleVariant::null()}, {"styles.css", Bytes("x")}}, {}, true,
         {{"kestrovasdk.js", "old"}, {"index.html", "<p>old</p>"}, {"other.js", "mine"}},
         {{"styles.css", BOM "x"}, {"other.js", "mine"}, {"img/", ""}},
         "index.html (deleted)"},
        {"an existing file is replaced", {{"styles.css", Bytes("new")}}, {}, false,
         {{"styles.css", "old"}},
         {{"styles.css", BOM "new"}}, "styles.css"},
        {"names with folders keep only their file name; empty and .. are skipped",
         {{"../x.js", Bytes("x")}, {"..", Bytes("dots")}, {"", Bytes("empty")}, {"a/b.js", Bytes("b")}}, {}, false,
         {},
         {{"x.js", BOM "x"}, {"b.js", BOM "b"}}, ""},
        {"image names from other systems and outside the folder",
         {},
         {{"C:\\p\\a.gif", Bytes("A")}, {"/abs/b.png", Bytes("B")}, {"../../c.gif", Bytes("C")}, {"x/..", Bytes("X")}},
         true,
         {},
         {{"img/", ""}, {"img/a.gif", "A"}, {"img/b.png", "B"}, {"img/c.gif", "C"}}, ""},
        {"two images with one file name: the first in the list is written",
         {}, {{"one/d.gif", Bytes("first")}, {"two/D.gif", Bytes("second")}, {"three/d.gif", none}}, true,
         {},
         {{"img/", ""}, {"img/d.gif", "first"}}, ""},
        {"an image without a body deletes its file", {}, {{"e.gif", none}}, true,
         {{"img/e.gif", "old"}},
         {{"img/", ""}}, "img/e.gif (deleted)"},
        {"without images no img folder is made", {{"s.js", Bytes("s")}}, {{"a.gif", Bytes("GIF")}}, false,
         {},
         {{"s.js", BOM "s"}}, ""},
        {"a script or style sheet that has its mark keeps one; a page gets none",
         {{"m.js", Bytes(BOM "m")}, {"p.html", Bytes("<p>")}, {"s.CSS", Bytes("a{}")}}, {}, false,
         {},
         {{"m.js", BOM "m"}, {"p.html", "<p>"}, {"s.CSS", BOM "a{}"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString out = dir.filePath("out/deep");
        Write(dir.filePath("sentinel/keep.js"), "keep");
        Write(dir.filePath("x.js"), "outside");
        for (auto it = c.before.begin(); it != c.before.end(); ++it) Write(out + "/" + it.key(), it.value());
        item->FilesBody = Body(c.body);
        item->Images.clear();
        for (const Entry& e : c.images) item->Images.emplace_back(e.name, e.value);
        prompt.Messages.clear();
        prompt.Answers = {KsMsgResult::Yes};

        auto dialog = Dialog(out);
        dialog->WithImages()->setChecked(c.withImages);
        dialog->ExportButton()->click();

        const bool asked = *c.asked != 0;
        ASSERT_EQ(prompt.Messages.size(), asked ? 2u : 1u);
        if (asked) EXPECT_EQ(prompt.Messages[0].text.toStdString(), Question(c.asked).toStdString());
        EXPECT_EQ(prompt.Messages.back().type, KsMsgType::Information);
        EXPECT_EQ(prompt.Messages.back().text, "Export complete to directory \"" + out + "\"");
        EXPECT_FALSE(dialog->isVisible()) << "the dialog closes";
        Files expected{{"sentinel/", ""}, {"sentinel/keep.js", "keep"}, {"x.js", "outside"}, {"out/", ""},
                       {"out/deep/", ""}};
        for (auto it = c.after.begin(); it != c.after.end(); ++it) expected["out/deep/" + it.key()] = it.value();
        EXPECT_EQ(Show(Tree(dir.path())), Show(expected));
    }
}

// A second component exported into the folder of a first one, beside files of
// the person's own.
TEST_F(FolderExport, AsksOnceBeforeReplacingFilesThatWouldChange)
{
    item->FilesBody = Body({{"kestrovasdk.js", Bytes("sdk 2")},
                            {"kestrovatype.js", Bytes("type")},
                            {"index.html", Bytes("<p>sample</p>")},
                            {"ksgriddef.js", Bytes("var second;")},
                            {"styles.css", Bytes(".second{}")}});
    item->Images = {{"same.gif", Bytes("GIF")}, {"other.gif", Bytes("new")}};
    const Files before = {{"index.html", "<p>first page</p>"},
                          {"styles.css", "body{color:red}"},
                          {"ksgriddef.js", "var first;"},
                          {"kestrovasdk.js", BOM "sdk 1"}, // an older runtime: replaced without asking
                          {"kestrovatype.js", BOM "type"}, // the same bytes
                          {"first.js", "mine"},
                          {"img/", ""},
                          {"img/same.gif", "GIF"},
                          {"img/other.gif", "old"}};
    Files replaced = before;
    replaced["index.html"] = "<p>sample</p>";
    replaced["styles.css"] = BOM ".second{}";
    replaced["ksgriddef.js"] = BOM "var second;";
    replaced["kestrovasdk.js"] = BOM "sdk 2";
    replaced["img/other.gif"] = "new";
    const QString question = Question("index.html\nksgriddef.js\nstyles.css\nimg/other.gif");

    struct Case {
        const char* what;
        KsMsgResult answer;
        const Files& after;
        bool closed;
    };
    for (const Case& c : {Case{"No writes nothing and keeps the dialog", KsMsgResult::No, before, false},
                          Case{"Yes replaces exactly the files listed and the runtime", KsMsgResult::Yes, replaced, true}}) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString out = dir.filePath("out");
        for (auto it = before.begin(); it != before.end(); ++it)
            if (!it.key().endsWith('/')) Write(out + "/" + it.key(), it.value());
        prompt.Messages.clear();
        prompt.Answers = {c.answer};
        auto dialog = Dialog(out);
        dialog->ExportButton()->click();
        ASSERT_GE(prompt.Messages.size(), 1u);
        EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Confirmation);
        EXPECT_EQ(prompt.Messages[0].text, question);
        EXPECT_EQ(prompt.Messages.size(), c.closed ? 2u : 1u);
        EXPECT_EQ(dialog->isVisible(), !c.closed);
        EXPECT_EQ(Show(Tree(out)), Show(c.after));

        if (c.closed) { // the same export again changes nothing and asks nothing
            prompt.Messages.clear();
            Dialog(out)->ExportButton()->click();
            ASSERT_EQ(prompt.Messages.size(), 1u);
            EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Information);
            EXPECT_EQ(Show(Tree(out)), Show(c.after));
        }
    }
}

TEST_F(FolderExport, ALinkOrFolderInAFilesPlaceIsRefusedAndNothingIsWritten)
{
    item->FilesBody = Body({{"kestrovasdk.js", Bytes("sdk")}, {"ksgriddef.js", Bytes("var g;")}, {"styles.css", Bytes("a{}")}});
    item->Images = {{"a.gif", Bytes("GIF")}};
    struct Case {
        const char* what;
        const char* link;   // below the root, made to point at target; or a folder when target is empty
        const char* target; // relative to the link's folder
        const char* named;  // the path the message names, below the root
    };
    const Case cases[] = {
        {"a runtime file linked to a file outside", "out/kestrovasdk.js", "../outside/victim.js", "out/kestrovasdk.js"},
        {"a dangling link named like the definition", "out/ksgriddef.js", "../outside/new.js", "out/ksgriddef.js"},
        {"img linked to a folder outside", "out/img", "../outside", "out/img"},
        {"an image linked to a file outside", "out/img/a.gif", "../../outside/victim.gif", "out/img/a.gif"},
        {"a folder named like the style sheet", "out/styles.css", "", "out/styles.css"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        Write(dir.filePath("outside/victim.js"), "victim");
        Write(dir.filePath("outside/victim.gif"), "victim");
        QDir().mkpath(QFileInfo(dir.filePath(c.link)).absolutePath());
        if (*c.target)
            ASSERT_TRUE(QFile::link(c.target, dir.filePath(c.link)));
        else
            ASSERT_TRUE(QDir().mkpath(dir.filePath(c.link)));
        const Files before = Tree(dir.path());
        prompt.Messages.clear();
        prompt.Answers = {KsMsgResult::Yes, KsMsgResult::Yes};

        auto dialog = Dialog(dir.filePath("out"));
        dialog->ExportButton()->click();
        ASSERT_EQ(prompt.Messages.size(), 1u);
        EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Error);
        EXPECT_TRUE(prompt.Messages[0].text.startsWith("\"" + dir.filePath(c.named) + "\" is "))
            << prompt.Messages[0].text.toStdString();
        EXPECT_TRUE(prompt.Messages[0].text.endsWith("Nothing was written."));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(Show(Tree(dir.path())), Show(before));
        EXPECT_FALSE(QFile::exists(dir.filePath("outside/new.js")));
    }
}

TEST_F(FolderExport, ProgramFolderByAnySpellingAsksFirst)
{
    const QString program = root.filePath("program");
    QDir().mkpath(program);
    ASSERT_TRUE(QFile::link(program, root.filePath("link")));
    SetProgramFolder(program);
    item->FilesBody = Body({{"ksgriddef.js", Bytes("var a;")}});

    auto dialog = Dialog(root.filePath("link"));
    dialog->ExportButton()->click();
    ASSERT_EQ(prompt.Messages.size(), 1u);
    EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Warning);
    EXPECT_EQ(prompt.Messages[0].text, "Are you sure export to Kestrova Studio root directory ?");
    EXPECT_TRUE(dialog->isVisible()) << "No keeps the dialog open";
    EXPECT_TRUE(QDir(program).isEmpty()) << "and writes nothing";

    prompt.Answers = {KsMsgResult::Yes};
    dialog->ExportButton()->click();
    EXPECT_TRUE(QFile::exists(program + "/ksgriddef.js"));
    EXPECT_FALSE(dialog->isVisible());
    SetProgramFolder(QString());
}

TEST_F(FolderExport, FolderThatCannotBeMadeIsReportedAndKeepsTheDialog)
{
    Write(root.filePath("file"), "a file");
    item->FilesBody = Body({{"ksgriddef.js", Bytes("var a;")}});
    auto dialog = Dialog(root.filePath("file/sub"));
    dialog->ExportButton()->click();
    ASSERT_EQ(prompt.Messages.size(), 1u);
    EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Error);
    EXPECT_EQ(prompt.Messages[0].text, "Cannot create folder " + root.filePath("file/sub") + ": \"" +
                                           root.filePath("file") + "\" is not a folder. Nothing was written.");
    EXPECT_TRUE(dialog->isVisible());
}

// A folder whose path leads nowhere is named for what it is; nothing is made.
TEST_F(FolderExport, ALinkThatLeadsNowhereIsNamedAndNothingIsMade)
{
    ASSERT_TRUE(QFile::link(root.filePath("gone/deeper"), root.filePath("out")));
    ASSERT_TRUE(QFile::link(root.filePath("round"), root.filePath("round")));
    item->FilesBody = Body({{"ksgriddef.js", Bytes("var a;")}});
    const struct Case {
        const char* folder; // below the root
        const char* link;
        const char* leads;
    } cases[] = {
        {"out", "out", "nowhere"},
        {"out/site/deep", "out", "nowhere"},
        {"round/site", "round", "round in a circle"},
    };
    const Files before = Tree(root.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        prompt.Messages.clear();
        auto dialog = Dialog(root.filePath(c.folder));
        dialog->ExportButton()->click();
        ASSERT_EQ(prompt.Messages.size(), 1u);
        EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Error);
        EXPECT_EQ(prompt.Messages[0].text, QString("Cannot create folder %1: \"%2\" is a link that leads %3. Nothing was "
                                                   "written.")
                                               .arg(root.filePath(c.folder), root.filePath(c.link), c.leads));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(Show(Tree(root.path())), Show(before));
    }
}

// A small disk of its own mounted on a folder: full or read-only on demand. Mounting
// needs root, as CI runs; elsewhere the test says it was skipped.
class SmallDisk {
public:
    SmallDisk(const QString& folder, int kib) : m_path(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(kib) + "k";
        m_mounted = ::mount("tmpfs", m_path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted) ::umount2(m_path.constData(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    bool MakeReadOnly() { return ::mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    QByteArray m_path;
    bool m_mounted = false;
};

// A failed export says why and leaves the disk as it was: the folders it made go, and
// a folder that was there holds the person's files byte for byte, none replaced, none
// added, none deleted, whichever file the disk had no room for.
TEST_F(FolderExport, AFullOrReadOnlyDiskIsNamedAndTheDiskIsLeftAsItWas)
{
    if (!SmallDisk(root.filePath("probe"), 64).Mounted())
        GTEST_SKIP() << "mounting a small disk needs root: the full and read-only disk cases did not run";
    const QByteArray big(200 * 1024, 'x');
    item->Images = {{"a.gif", Bytes("GIF")}};
    // The person's page, script and image, which the export would replace or delete.
    const Files mine = {{"site/", ""},           {"site/index.html", "<p>mine</p>"}, {"site/small.js", "my small"},
                        {"site/gone.js", "mine"}, {"site/notes.txt", "notes"},        {"site/img/", ""},
                        {"site/img/a.gif", "my gif"}};
    const struct Case {
        const char* what;
        std::vector<Entry> body;
        Files before; // on the disk
        bool readOnly;
        bool withImages;
        const char* folder; // on the disk
        const char* error;  // %1: the disk
    } cases[] = {
        {"a full disk, folders made", {{"small.js", Bytes("s")}, {"big.js", OleVariant::fromBytes(big)}}, {}, false, true,
         "site/deep", "Cannot write file \"%1/site/deep/big.js\": the disk is full. Nothing was written."},
        {"a full disk at the last file, a folder of the person's files it replaces and deletes",
         {{"index.html", Bytes("<p>new</p>")}, {"small.js", Bytes("s")}, {"gone.js", OleVariant()},
          {"big.js", OleVariant::fromBytes(big)}},
         mine, false, true, "site", "Cannot write file \"%1/site/big.js\": the disk is full. Nothing was written."},
        {"a read-only disk, a folder to make", {{"small.js", Bytes("s")}}, {}, true, true, "site",
         "Cannot create folder %1/site: the disk is read-only. Nothing was written."},
        {"a read-only disk, a folder that was there", {{"small.js", Bytes("s")}}, {{"site/old.js", "old"}}, true, false,
         "site", "Cannot write file \"%1/site/small.js\": the disk is read-only. Nothing was written."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString disk = root.filePath("disk");
        SmallDisk mounted(disk, 64);
        ASSERT_TRUE(mounted.Mounted());
        for (auto it = c.before.begin(); it != c.before.end(); ++it)
            if (!it.key().endsWith('/')) Write(disk + "/" + it.key(), it.value());
        const Files before = Tree(disk);
        if (c.readOnly) ASSERT_TRUE(mounted.MakeReadOnly());
        item->FilesBody = Body(c.body);
        prompt.Messages.clear();
        prompt.Answers = {KsMsgResult::Yes};

        auto dialog = Dialog(disk + "/" + c.folder);
        dialog->WithImages()->setChecked(c.withImages);
        dialog->ExportButton()->click();
        ASSERT_EQ(prompt.Messages.size(), c.before.contains("site/index.html") ? 2u : 1u)
            << "the question, when it replaces files";
        EXPECT_EQ(prompt.Messages.back().type, KsMsgType::Error);
        EXPECT_EQ(prompt.Messages.back().text, QString(c.error).arg(disk));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(Show(Tree(disk)), Show(before));
    }
}

// Every file is written before any moves in; a move the system refuses (here: the
// file to move in is gone) puts back what the moves before it replaced and deleted,
// with the permissions it had, and takes away what they added.
TEST_F(FolderExport, AFailedMoveInPutsEveryFileBackAsItWas)
{
    item->FilesBody = Body({{"index.html", Bytes("<p>new</p>")},
                            {"kestrovasdk.js", OleVariant()},
                            {"ksgriddef.js", Bytes("var g;")},
                            {"styles.css", Bytes("a{}")}});
    item->Images = {{"a.gif", Bytes("GIF")}};
    OleCheck(item->PrepareImageList(images.get()));
    const struct Case {
        const char* what;
        const char* folder; // below the root
        Files before;       // below the root
    } cases[] = {
        {"a folder of the person's", "site",
         {{"site/index.html", "<p>mine</p>"}, {"site/kestrovasdk.js", "old sdk"}, {"site/ksgriddef.js", "old"},
          {"site/notes.txt", "notes"}, {"site/img/a.gif", "my gif"}}},
        {"a folder the export makes", "new/site", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        for (auto it = c.before.begin(); it != c.before.end(); ++it) Write(dir.filePath(it.key()), it.value());
        const QString page = dir.filePath("site/index.html");
        ::chmod(QFile::encodeName(page).constData(), 0640);
        const Files before = Tree(dir.path());
        const QString folder = dir.filePath(c.folder);
        const QString last = folder + "/img/a.gif";
        QString refusal;
        try {
            TksExportPlan plan(folder, TksExportKind::Folder);
            plan.AddProjectFiles(item.get());
            plan.AddImages(images.get());
            SetExportWriteHook([&](const QString& checked) {
                if (checked != last) return;
                // Every other file is in by now; the image's new bytes wait beside it.
                const QStringList waiting = QDir(folder + "/img").entryList({"a.gif.*"}, QDir::Files | QDir::Hidden);
                ASSERT_EQ(waiting.size(), 1);
                ASSERT_TRUE(QFile::remove(folder + "/img/" + waiting[0]));
                EXPECT_EQ(ReadAll(folder + "/ksgriddef.js"), BOM "var g;");
            });
            plan.Write();
        } catch (const KsException& e) {
            refusal = e.message();
        }
        SetExportWriteHook({});
        EXPECT_EQ(refusal.toStdString(),
                  ("Cannot write file \"" + last + "\": No such file or directory. Nothing was written.").toStdString());
        EXPECT_EQ(Show(Tree(dir.path())), Show(before));
        struct stat status {};
        if (c.before.contains("site/index.html") && ::stat(QFile::encodeName(page).constData(), &status) == 0)
            EXPECT_EQ(status.st_mode & 07777, 0640u);
    }
}

// The file an export replaces had its permissions from the person: the new one has
// the same mode, owner, group and access list. A list the folder passes on to new
// files is no part of a file that had none; and where the group cannot be given (the
// person is not in it), the new file has no write for group or others, while the
// users and groups its list names keep theirs.
TEST(ExportAccess, AReplacedFileKeepsWhoMayReadAndWriteIt)
{
    if (::getuid() != 0) GTEST_SKIP() << "giving files to other groups and users needs root";
    KsRegisterBaseLibrary(KS_BIN_DIR);
    auto item = KsMakeObject<FakeItem>("Grid", "Grid", "ksg", "tksg");
    item->FilesBody = Body({{"styles.css", Bytes("a{}")}});
    const struct passwd* daemon = ::getpwnam("daemon");
    const struct group* staff = ::getgrnam("staff");
    ASSERT_TRUE(daemon && staff);
    const uid_t person = daemon->pw_uid;
    const gid_t personGroup = daemon->pw_gid, other = staff->gr_gid;
    const struct Case {
        const char* what;
        bool asPerson;        // exported by the user daemon (in its own group alone); else by root
        mode_t mode;          // of the old file
        uid_t owner;          // of the old file
        gid_t group;          // of the old file
        const char* acl;      // of the old file ("": none)
        const char* defaults; // the folder's default list ("": none)
        mode_t newMode;
        gid_t newGroup;
        const char* newAcl = nullptr; // when it is not the old file's
    } cases[] = {
        {"a mode and a group", false, 0640, 0, other, "", "", 0640, other},
        {"another user's file", false, 0664, person, other, "", "", 0664, other},
        {"an access list", false, 0664, 0, 0, "u::rw-,u:bin:rw-,g::r--,m::rw-,o::r--", "", 0664, 0},
        {"a folder's default list", false, 0644, 0, 0, "", "u::rwx,u:bin:rwx,g::r-x,m::rwx,o::r-x", 0644, 0},
        {"a group the person is not in", true, 0666, person, other, "", "", 0644, personGroup},
        {"an access list kept by the person", true, 0660, person, personGroup, "u::rw-,u:bin:rw-,g::rw-,m::rw-,o::---", "",
         0660, personGroup},
        {"an access list of a group the person is not in", true, 0664, person, other,
         "u::rw-,u:bin:rw-,g::rw-,m::rw-,o::r--", "", 0664, personGroup, "u::rw-,u:bin:rw-,g::r--,m::rw-,o::r--"},
    };
    const auto accessList = [](const QString& path) {
        QByteArray list(4096, '\0');
        const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", list.data(), list.size());
        return size < 0 ? QByteArray() : list.left(size);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString site = dir.filePath("site"), file = site + "/styles.css";
        Write(file, "mine");
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        if (c.asPerson) ASSERT_EQ(::chown(QFile::encodeName(site).constData(), person, personGroup), 0);
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
        for (auto [list, type, path] : {std::tuple{c.acl, ACL_TYPE_ACCESS, file}, std::tuple{c.defaults, ACL_TYPE_DEFAULT, site}}) {
            if (!*list) continue;
            acl_t acl = acl_from_text(list);
            const int set = acl_set_file(QFile::encodeName(path).constData(), type, acl);
            acl_free(acl);
            if (set != 0 && errno == ENOTSUP) GTEST_SKIP() << "the temporary folder's file system takes no access lists";
            ASSERT_EQ(set, 0);
        }
        const QByteArray before = accessList(file);

        QString refusal;
        const auto exportAs = [&] {
            try {
                TksExportPlan plan(site, TksExportKind::Folder);
                plan.AddProjectFiles(item.get());
                plan.Write();
            } catch (const KsException& e) {
                refusal = e.message();
            }
        };
        if (c.asPerson) {
            // The effective user and groups alone change: root takes them back after.
            std::vector<gid_t> groups(std::max(::getgroups(0, nullptr), 0));
            ASSERT_EQ(::getgroups(int(groups.size()), groups.data()), int(groups.size()));
            ASSERT_EQ(::setgroups(1, &personGroup), 0);
            ASSERT_EQ(::setegid(personGroup), 0);
            ASSERT_EQ(::seteuid(person), 0);
            exportAs();
            ASSERT_EQ(::seteuid(0), 0);
            ASSERT_EQ(::setegid(0), 0);
            ASSERT_EQ(::setgroups(groups.size(), groups.data()), 0);
        } else {
            exportAs();
        }
        EXPECT_EQ(refusal.toStdString(), "");
        EXPECT_EQ(ReadAll(file), BOM "a{}");
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.newMode);
        EXPECT_EQ(status.st_gid, c.newGroup);
        EXPECT_EQ(status.st_uid, c.owner);
        if (c.newAcl) {
            acl_t acl = acl_get_file(QFile::encodeName(file).constData(), ACL_TYPE_ACCESS);
            ASSERT_TRUE(acl);
            char* text = acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE);
            EXPECT_STREQ(text, c.newAcl);
            acl_free(text);
            acl_free(acl);
        } else {
            EXPECT_EQ(accessList(file), before) << "the same access list, or none";
        }
    }
}

TEST_F(FolderExport, DialogTextsAndTheFolderBrowser)
{
    TfrmExport dialog(images.get(), item.get());
    EXPECT_EQ(dialog.windowTitle(), "Export to separate JS file");
    EXPECT_EQ(dialog.Pages()->count(), 1);
    EXPECT_EQ(dialog.Pages()->tabText(0), "General");
    EXPECT_EQ(dialog.FolderBox()->text(), UserDocumentsFolder() + "Untitled")
        << "a folder of its own in the documents, not the read-only program folder";
    EXPECT_FALSE(dialog.FolderBox()->isReadOnly());
    EXPECT_TRUE(dialog.WithImages()->isChecked());
    EXPECT_EQ(dialog.WithImages()->text(), "Export with images");
    EXPECT_EQ(dialog.ExportButton()->text(), "Export");
    EXPECT_EQ(dialog.CancelButton()->text(), "Cancel");
    dialog.show();

    // The button opens the browser at the box's text; a chosen folder replaces the text.
    prompt.FileAnswers = {root.filePath("chosen")};
    dialog.FolderButton()->click();
    ASSERT_EQ(prompt.FileDialogs.size(), 1u);
    EXPECT_EQ(prompt.FileDialogs[0].Title, "Select destination directory");
    EXPECT_EQ(prompt.FileDialogs[0].InitialDir, UserDocumentsFolder() + "Untitled");
    EXPECT_EQ(dialog.FolderBox()->text(), root.filePath("chosen"));
    EXPECT_TRUE(prompt.Messages.empty());
    EXPECT_TRUE(dialog.isVisible());

    // A cancelled browser keeps the text; the button opens it at the current text.
    dialog.FolderButton()->click();
    EXPECT_EQ(prompt.FileDialogs.back().InitialDir, root.filePath("chosen"));
    EXPECT_EQ(dialog.FolderBox()->text(), root.filePath("chosen"));

    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// Enter in the box takes the text as the Export button does, a folder not made yet
// included; it opens no browser.
TEST_F(FolderExport, EnterInTheFolderBoxExports)
{
    item->FilesBody = Body({{"ksgriddef.js", Bytes("var a;")}});
    TfrmExport dialog(images.get(), item.get(), "shop");
    dialog.show();
    dialog.FolderBox()->setText(root.filePath("new/site"));
    QTest::keyClick(dialog.FolderBox(), Qt::Key_Return);
    EXPECT_TRUE(prompt.FileDialogs.empty());
    ASSERT_EQ(prompt.Messages.size(), 1u);
    EXPECT_EQ(prompt.Messages[0].text, "Export complete to directory \"" + root.filePath("new/site") + "\"");
    EXPECT_EQ(ReadAll(root.filePath("new/site/ksgriddef.js")), BOM "var a;");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The box has the keys as soon as the dialog shows, its proposed folder selected: a
// path typed at once (real keys, to whatever has the focus) replaces it, and Enter
// exports there, never to the proposed folder.
TEST_F(FolderExport, APathTypedAsTheDialogShowsIsWhereEnterExports)
{
    const QByteArray home = qgetenv("HOME");
    const auto restore = qScopeGuard([&] { qputenv("HOME", home); });
    qputenv("HOME", QFile::encodeName(root.filePath("home"))); // where the proposed folder is
    item->FilesBody = Body({{"ksgriddef.js", Bytes("var a;")}});
    TfrmExport dialog(images.get(), item.get(), "shop");
    ASSERT_EQ(dialog.FolderBox()->text(), root.filePath("home/shop"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const QString typed = root.filePath("typed/site");
    for (const QChar key : typed) QTest::keyClick(dialog.windowHandle(), key.toLatin1());
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
    ASSERT_EQ(prompt.Messages.size(), 1u);
    EXPECT_EQ(prompt.Messages[0].text, "Export complete to directory \"" + typed + "\"");
    EXPECT_EQ(ReadAll(typed + "/ksgriddef.js"), BOM "var a;");
    EXPECT_FALSE(QFileInfo::exists(root.filePath("home/shop"))) << "nothing in the proposed folder";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(FolderExport, TheFolderBoxTakesATypedPathAndRefusesARelativeOrASystemOne)
{
    ASSERT_TRUE(QFile::link("/etc", root.filePath("toetc")));
    for (auto [project, folder] : {std::pair{"shop", "shop"}, std::pair{"../up", "up"}, std::pair{"", "Untitled"}})
        EXPECT_EQ(TfrmExport(images.get(), item.get(), project).FolderBox()->text(), UserDocumentsFolder() + folder)
            << project;

    item->FilesBody = Body({{"ksgriddef.js", Bytes("var a;")}});
    struct Case {
        QString typed;
        QString error;    // empty: exported
        QString exported; // the folder it went to, when not the typed one
    };
    // Blanks around a path are no part of it: no folder named "blanks  " is made.
    std::vector<Case> cases = {
        {"", "Choose a folder"},
        {"   ", "Choose a folder"},
        {"relative/out", "Give the folder's full path"},
        {root.filePath("typed"), ""},
        {"  " + root.filePath("blanks") + "  ", "", root.filePath("blanks")},
    };
    const auto refused = [](const QString& folder) {
        return folder + " is the root of a file system or a folder of the system: choose a folder of your own "
                        "for the export. Nothing was written.";
    };
    for (const char* folder : {"/", "/usr", "/etc/site", "/home", "/var", "/usr/local/share/www"})
        cases.push_back({folder, refused("\"" + QDir::cleanPath(folder) + "\"")});
    // Where the system merged its folders, "/bin" is a link to "/usr/bin": the message says so.
    const QString bin = QFileInfo("/bin").canonicalFilePath();
    cases.push_back({"/bin/", refused(bin == "/bin" ? "\"/bin\"" : "\"/bin\" (that is \"" + bin + "\")")});
    // A ".." is named as typed, beside the folder the system finds there.
    cases.push_back({root.filePath("../../etc"), refused("\"" + root.filePath("../../etc") + "\" (that is \"/etc\")")});
    cases.push_back({root.filePath("toetc/site"), refused("\"" + root.filePath("toetc/site") + "\" (that is \"/etc/site\")")});
    cases.push_back({root.filePath("toetc/../etc/site"), refused("\"" + root.filePath("toetc/../etc/site") + "\" (that is \"/etc/site\")")});
    // The system finds nothing past a folder that does not exist, ".." included.
    cases.push_back({root.filePath("nonexist/../dotdot"),
                     "Cannot create folder " + root.filePath("nonexist/../dotdot") + ": \"" + root.filePath("nonexist") +
                         "\" does not exist, so the \"..\" after it leads nowhere. Nothing was written."});
    // A folder that would be made straight in the root is refused as the root is.
    const QString newTop = "/ks-export-new-top";
    cases.push_back({newTop + "/site", "\"" + newTop + "/site\" would be made in the root of the file system: choose a "
                                       "folder of your own for the export. Nothing was written."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        prompt.Messages.clear();
        TfrmExport dialog(images.get(), item.get(), "shop");
        dialog.show();
        dialog.FolderBox()->selectAll();
        QTest::keyClick(dialog.FolderBox(), Qt::Key_Delete);
        QTest::keyClicks(dialog.FolderBox(), c.typed);
        ASSERT_EQ(dialog.FolderBox()->text(), c.typed);
        dialog.ExportButton()->click();
        ASSERT_EQ(prompt.Messages.size(), 1u);
        if (c.error.isEmpty()) {
            const QString folder = c.exported.isEmpty() ? c.typed : c.exported;
            EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Information);
            EXPECT_EQ(prompt.Messages[0].text, "Export complete to directory \"" + folder + "\"");
            EXPECT_EQ(ReadAll(folder + "/ksgriddef.js"), BOM "var a;");
        } else {
            EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Error);
            EXPECT_EQ(prompt.Messages[0].text, c.error);
            EXPECT_TRUE(dialog.isVisible());
        }
    }
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList({"blanks", "sentinel", "toetc", "typed"}));
    EXPECT_FALSE(QFileInfo::exists("relative")) << "nothing in the working folder";
    EXPECT_FALSE(QFileInfo::exists("/ksgriddef.js")) << "nothing in the root";
    EXPECT_FALSE(QFileInfo::exists(newTop)) << "nor a folder made there";
    QDir(newTop).removeRecursively();
}

// The folder is where the system resolves it: a link is followed before the ".."
// after it, and the files land there, not where the text seems to point.
TEST_F(FolderExport, FilesLandWhereTheSystemResolvesTheFolder)
{
    ASSERT_TRUE(QDir().mkpath(root.filePath("elsewhere/inner")));
    ASSERT_TRUE(QFile::link(root.filePath("elsewhere/inner"), root.filePath("lnk")));
    item->FilesBody = Body({{"ksgriddef.js", Bytes("var a;")}});
    item->Images = {{"a.gif", Bytes("GIF")}};
    auto dialog = Dialog(root.filePath("lnk/../site"));
    dialog->ExportButton()->click();
    ASSERT_EQ(prompt.Messages.size(), 1u);
    EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Information);
    EXPECT_EQ(prompt.Messages[0].text, "Export complete to directory \"" + root.filePath("lnk/../site") + "\" (that is \"" +
                                           root.filePath("elsewhere/site") + "\")")
        << "the folder written, as typed and as the system found it";
    EXPECT_EQ(Show(Tree(root.path())), Show({{"sentinel/", ""},
                                             {"sentinel/keep.js", "keep"},
                                             {"lnk/", ""},
                                             {"elsewhere/", ""},
                                             {"elsewhere/inner/", ""},
                                             {"elsewhere/site/", ""},
                                             {"elsewhere/site/ksgriddef.js", BOM "var a;"},
                                             {"elsewhere/site/img/", ""},
                                             {"elsewhere/site/img/a.gif", "GIF"}}));
}

// Another process changes the folder between the export's check and its write: it
// puts a link to the same place in a folder "outside" on the way, in the folder's
// place, in "img"'s or in a file's. No byte lands outside the folder that was
// checked: the export writes into it or refuses, naming the place.
TEST(ExportRace, ALinkPutInPlaceBetweenTheCheckAndTheWriteSendsNothingOutside)
{
    KsRegisterBaseLibrary(KS_BIN_DIR);
    auto item = KsMakeObject<FakeItem>("Grid", "Grid", "ksg", "tksg");
    auto images = KsCreateComObject<Iks_ImageList>(CLSID_ks_ImageList);
    item->FilesBody = Body({{"ksgriddef.js", Bytes("var g;")}, {"styles.css", Bytes("a{}")}});
    item->Images = {{"a.gif", Bytes("GIF")}};
    OleCheck(item->PrepareImageList(images.get()));
    struct Case {
        const char* what;
        const char* at;     // the checked path whose moment the swap takes ("" after Check, before Write)
        const char* folder; // the export's folder
        const char* link;   // moved aside to link + ".checked" when there, and made a link below "outside"
        const char* target; // where the link leads below "outside" ("": the place of the link)
        const char* refused; // the place the refusal names; none: the export wrote
        std::vector<const char*> files; // regular files found after it, "path=content"
    };
    const Case cases[] = {
        {"the folder, before the write", "", "a/out", "a/out", "", "a/out", {"a/out.checked/ksgriddef.js=old"}},
        {"a folder on the way, before the write", "", "a/out", "a", "", "a", {"a.checked/out/ksgriddef.js=old"}},
        {"a folder the export makes, before the write", "", "a/new/site", "a/new", "", "a/new", {}},
        {"img, before the write", "", "a/out", "a/out/img", "", "a/out/img", {"a/out/ksgriddef.js=old"}},
        {"the folder, once held", "a/out/", "a/out", "a/out", "", nullptr,
         {"a/out.checked/ksgriddef.js=" BOM "var g;", "a/out.checked/styles.css=" BOM "a{}", "a/out.checked/img/a.gif=GIF"}},
        {"a folder on the way, once held", "a/out/", "a/out", "a", "", nullptr,
         {"a.checked/out/ksgriddef.js=" BOM "var g;", "a.checked/out/img/a.gif=GIF"}},
        {"a folder the export made, once held", "a/new/site/", "a/new/site", "a/new", "", nullptr,
         {"a/new.checked/site/ksgriddef.js=" BOM "var g;", "a/new.checked/site/img/a.gif=GIF"}},
        {"img, once held", "a/out/img", "a/out", "a/out/img", "", nullptr,
         {"a/out/ksgriddef.js=" BOM "var g;", "a/out/img.checked/a.gif=GIF"}},
        {"a file's place, to a file", "a/out/ksgriddef.js", "a/out", "a/out/ksgriddef.js", "", nullptr,
         {"a/out/ksgriddef.js=" BOM "var g;", "a/out/ksgriddef.js.checked=old"}},
        {"a file's place, to a folder", "a/out/styles.css", "a/out", "a/out/styles.css", "a/out", nullptr,
         {"a/out/styles.css=" BOM "a{}"}},
        {"an image's place", "a/out/img/a.gif", "a/out", "a/out/img/a.gif", "", nullptr, {"a/out/img/a.gif=GIF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString root = QFileInfo(dir.path()).canonicalFilePath() + "/";
        Write(root + "a/out/ksgriddef.js", "old");
        ASSERT_TRUE(QDir().mkpath(root + "a/out/img"));
        for (const char* file : {"ksgriddef.js", "styles.css", "img/a.gif"}) Write(root + "outside/a/out/" + file, "victim");
        ASSERT_TRUE(QDir().mkpath(root + "outside/a/new/site/img"));
        const Files outside = Tree(root + "outside");
        const auto swap = [&] {
            const QString place = root + c.link;
            if (QFileInfo::exists(place)) {
                ASSERT_TRUE(QFile::rename(place, place + ".checked"));
            }
            ASSERT_TRUE(QFile::link(root + "outside/" + (*c.target ? c.target : c.link), place));
        };
        QString refusal;
        try {
            TksExportPlan plan(root + c.folder, TksExportKind::Folder);
            plan.AddProjectFiles(item.get());
            plan.AddImages(images.get());
            plan.Check();
            if (!*c.at) swap();
            SetExportWriteHook([&](const QString& checked) {
                if (*c.at && checked == root + c.at) swap();
            });
            plan.Write();
        } catch (const KsException& e) {
            refusal = e.message();
        }
        SetExportWriteHook({});
        if (c.refused) {
            EXPECT_TRUE(refusal.startsWith("\"" + root + c.refused + "\" is a symbolic link: ")) << refusal.toStdString();
            EXPECT_TRUE(refusal.endsWith("Nothing was written.")) << refusal.toStdString();
        } else {
            EXPECT_EQ(refusal, "");
        }
        EXPECT_EQ(Show(Tree(root + "outside")), Show(outside));
        for (const char* expected : c.files) {
            const QByteArray file(expected);
            const QString path = root + QString::fromUtf8(file.left(file.indexOf('=')));
            EXPECT_TRUE(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink()) << expected;
            EXPECT_EQ(ReadAll(path), file.mid(file.indexOf('=') + 1)) << expected;
        }
    }
}

// The folder held is judged by the one path the system gives for it: a folder on the
// way swapped for a link to a folder of the system right after the folder is held does
// not make the person's own folder "a folder of the system". The files land in the
// folder held, nowhere else.
TEST(ExportRace, AFolderHeldIsJudgedAsItIsNotByItsPathAgain)
{
    KsRegisterBaseLibrary(KS_BIN_DIR);
    auto item = KsMakeObject<FakeItem>("Grid", "Grid", "ksg", "tksg");
    item->FilesBody = Body({{"ksgriddef.js", Bytes("var g;")}});
    QTemporaryDir dir;
    const QString root = QFileInfo(dir.path()).canonicalFilePath() + "/";
    ASSERT_TRUE(QDir().mkpath(root + "a/out"));
    QString refusal;
    try {
        TksExportPlan plan(root + "a/out", TksExportKind::Folder);
        plan.AddProjectFiles(item.get());
        SetExportWriteHook([&](const QString& checked) {
            if (checked != root + "a/out") return;
            ASSERT_TRUE(QFile::rename(root + "a", root + "a.checked"));
            ASSERT_TRUE(QFile::link("/etc", root + "a"));
        });
        plan.Write();
    } catch (const KsException& e) {
        refusal = e.message();
    }
    SetExportWriteHook({});
    EXPECT_EQ(refusal.toStdString(), "");
    EXPECT_EQ(ReadAll(root + "a.checked/out/ksgriddef.js"), BOM "var g;") << Show(Tree(root));
    EXPECT_FALSE(QFileInfo::exists("/etc/out/ksgriddef.js"));
}

TEST(ExportFolders, TheRootOfAFileSystemAndTheSystemsFoldersAreNoPlaceForAnExport)
{
    QTemporaryDir root;
    ASSERT_TRUE(QFile::link("/usr/share", root.filePath("share")));
    struct Case {
        QString folder;
        bool system;
    };
    const Case cases[] = {
        {"/", true},           {"//", true},          {"/usr", true},         {"/etc/", true},
        {"/usr/local/share/www", true},               {"/lib/x86_64-linux-gnu", true},
        {"/home", true},       {"/tmp", true},        {"/var", true},         {"/opt", true},
        {"/usr/../etc", true}, {root.filePath("share/doc/x"), true},
        // The link is followed before "..": the parent of /usr/share.
        {root.filePath("share/../x"), true},          {root.filePath("share/../../home"), true},
        // Made straight in the root.
        {"/ks-export-new-top", true},                 {"/ks-export-new-top/x/y", true},
        {"/var/www/html", false},                     {"/home/me/site", false},
        {"/run/media/me/stick", false},               {"/opt/site", false},   {root.filePath("a/b"), false},
        {root.filePath("mine/../x"), false},          {root.filePath("nowhere/x"), false},
    };
    ASSERT_TRUE(QDir().mkpath(root.filePath("deep/mine")));
    ASSERT_TRUE(QFile::link(root.filePath("deep/mine"), root.filePath("mine")));
    ASSERT_TRUE(QFile::link(root.filePath("gone"), root.filePath("nowhere")));
    for (const Case& c : cases) EXPECT_EQ(IsSystemFolder(c.folder), c.system) << c.folder.toStdString();
}

TEST(ExportCommand, EachCommandShowsItsDialogWithTheItemsImages)
{
    KsRegisterBaseLibrary(KS_BIN_DIR);
    KsScriptedPromptService prompt;
    KsPromptScope scope(prompt);
    auto plugin = KsMakeObject<FakePlugin>();
    plugin->Items.push_back(KsMakeObject<FakeItem>("Grid", "Grid", "ksg", "tksg"));
    FakeItem* item = plugin->Items[0].get();
    item->Images = {{"a.gif", Bytes("GIF")}};
    TfrmKSIDE window([&](TksPlugins& plugins) { AddFakePlugin(plugins, plugin, "Kestrova Grid"); });

    window.Action("actExportToJS")->trigger(); // no project: nothing happens
    window.Action("actExportToHTML")->trigger();
    EXPECT_FALSE(item->Calls.contains("PrepareImageList"));

    window.NewProject(window.Plugins()->Plugin(0)->Items[0]->HostID);
    // The wizard is captioned with its command's caption.
    for (auto [action, caption] : {std::pair{"actExportToJS", "Export to separate JS file"},
                                   std::pair{"actExportToHTML", "To existing HTML file"}}) {
        SCOPED_TRACE(action);
        item->Calls.clear();
        QString shown, folder;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = dialog->windowTitle();
                if (auto* exportDialog = qobject_cast<TfrmExport*>(dialog)) folder = exportDialog->FolderBox()->text();
                dialog->reject();
            }
        });
        window.Action(action)->trigger();
        EXPECT_EQ(shown, caption);
        EXPECT_EQ(item->Calls, QStringList{"PrepareImageList"});
        if (QString(action) == "actExportToJS") EXPECT_EQ(folder, UserDocumentsFolder() + "Untitled") << "a new project";
    }
    EXPECT_TRUE(prompt.Messages.empty());
}

} // namespace
