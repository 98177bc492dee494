// Export to a folder with the test plug-in: what lands in the folder (and what
// does not land anywhere else), the program-folder question, the folder browser
// and the main window's commands.
#include "exporttest.h"
#include "fakeplugin.h"
#include "ksassoc.h"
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
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace exporttest;
using Files = QMap<QString, QByteArray>; // path below the root -> content

struct Entry {
    QString name;
    OleVariant value;
};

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
    };
    const std::vector<Case> cases = {
        {"a normal entry and one image", {{"ksgriddef.js", Bytes("var a;")}}, {{"a.gif", Bytes("GIF")}}, true,
         {},
         {{"ksgriddef.js", "var a;"}, {"img/", ""}, {"img/a.gif", "GIF"}}},
        {"an entry without a body deletes its file, with or without a value kind",
         {{"kestrovasdk.js", none}, {"index.html", OleVariant::null()}, {"styles.css", Bytes("x")}}, {}, true,
         {{"kestrovasdk.js", "old"}, {"index.html", "<p>old</p>"}, {"other.js", "mine"}},
         {{"styles.css", "x"}, {"other.js", "mine"}, {"img/", ""}}},
        {"an existing file is replaced", {{"styles.css", Bytes("new")}}, {}, false,
         {{"styles.css", "old"}},
         {{"styles.css", "new"}}},
        {"names with folders keep only their file name; empty and .. are skipped",
         {{"../x.js", Bytes("x")}, {"..", Bytes("dots")}, {"", Bytes("empty")}, {"a/b.js", Bytes("b")}}, {}, false,
         {},
         {{"x.js", "x"}, {"b.js", "b"}}},
        {"image names from other systems and outside the folder",
         {},
         {{"C:\\p\\a.gif", Bytes("A")}, {"/abs/b.png", Bytes("B")}, {"../../c.gif", Bytes("C")}, {"x/..", Bytes("X")}},
         true,
         {},
         {{"img/", ""}, {"img/a.gif", "A"}, {"img/b.png", "B"}, {"img/c.gif", "C"}}},
        {"two images with one file name: the first in the list is written",
         {}, {{"one/d.gif", Bytes("first")}, {"two/D.gif", Bytes("second")}, {"three/d.gif", none}}, true,
         {},
         {{"img/", ""}, {"img/d.gif", "first"}}},
        {"an image without a body deletes its file", {}, {{"e.gif", none}}, true,
         {{"img/e.gif", "old"}},
         {{"img/", ""}}},
        {"without images no img folder is made", {{"s.js", Bytes("s")}}, {{"a.gif", Bytes("GIF")}}, false,
         {},
         {{"s.js", "s"}}},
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

        auto dialog = Dialog(out);
        dialog->WithImages()->setChecked(c.withImages);
        dialog->ExportButton()->click();

        ASSERT_EQ(prompt.Messages.size(), 1u);
        EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Information);
        EXPECT_EQ(prompt.Messages[0].text, "Export complete to directory \"" + out + "\"");
        EXPECT_FALSE(dialog->isVisible()) << "the dialog closes";
        Files expected{{"sentinel/", ""}, {"sentinel/keep.js", "keep"}, {"x.js", "outside"}, {"out/", ""},
                       {"out/deep/", ""}};
        for (auto it = c.after.begin(); it != c.after.end(); ++it) expected["out/deep/" + it.key()] = it.value();
        EXPECT_EQ(Show(Tree(dir.path())), Show(expected));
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
    EXPECT_EQ(prompt.Messages[0].text, "Cannot create folder " + root.filePath("file/sub") + "/");
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(FolderExport, DialogTextsAndTheFolderBrowser)
{
    TfrmExport dialog(images.get(), item.get());
    EXPECT_EQ(dialog.windowTitle(), "Export to separate JS file");
    EXPECT_EQ(dialog.Pages()->count(), 1);
    EXPECT_EQ(dialog.Pages()->tabText(0), "General");
    EXPECT_EQ(dialog.FolderBox()->text(), UserDocumentsFolder()) << "not the read-only program folder";
    EXPECT_TRUE(dialog.FolderBox()->isReadOnly());
    EXPECT_TRUE(dialog.WithImages()->isChecked());
    EXPECT_EQ(dialog.WithImages()->text(), "Export with images");
    EXPECT_EQ(dialog.ExportButton()->text(), "Export");
    EXPECT_EQ(dialog.CancelButton()->text(), "Cancel");
    dialog.show();

    // Enter in the box opens the browser at the box's text and exports nothing.
    prompt.FileAnswers = {root.filePath("chosen")};
    QTest::keyClick(dialog.FolderBox(), Qt::Key_Return);
    ASSERT_EQ(prompt.FileDialogs.size(), 1u);
    EXPECT_EQ(prompt.FileDialogs[0].Title, "Select destination directory");
    EXPECT_EQ(prompt.FileDialogs[0].InitialDir, UserDocumentsFolder());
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
        QString shown;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = dialog->windowTitle();
                dialog->reject();
            }
        });
        window.Action(action)->trigger();
        EXPECT_EQ(shown, caption);
        EXPECT_EQ(item->Calls, QStringList{"PrepareImageList"});
    }
    EXPECT_TRUE(prompt.Messages.empty());
}

} // namespace
