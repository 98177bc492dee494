// The project images panel and dialog: deleting keeps nodes and entries together
// (also for names that differ only in case), a second image of the same file name
// is refused, saving writes the stored bytes, and the main window hands the list
// back to the item only after OK.
#include "fakeplugin.h"
#include "ksassoc.h"
#include "ksprimgscontrol.h"
#include "ksprompt.h"
#include "ksxmlwriter.h"
#include "ufrmmain.h"
#include "ufrmprojectimages.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Tests for the project images panel and the dialog that the main window opens with Ctrl+I. The
// ProjectImages fixture puts a panel in a main window, records each preview the panel raises in
// Previews, and answers each request for a file with Requested. Load builds a fresh image list
// whose bodies are the names' own bytes, so nodes, list entries and previews can all be compared
// by name. A scripted prompt service records warnings and file dialogs without showing them.
// ProjectImagesCommand opens the real dialog from the main window, works on it from a zero-delay
// timer, and then checks what reached the item.
QByteArray ReadBytes(const QString& Path)
{
    QFile File(Path);
    // A file that cannot be opened gives an empty array, so a save that wrote nothing fails
    // against any non-empty expected bytes.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void WriteBytes(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    // Inside a void helper, a failed ASSERT returns only from this helper, and the calling test
    // goes on.
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
}

class ProjectImages : public ::testing::Test {
protected:
    // The base library is registered once for the suite, before any panel is built.
    static void SetUpTestSuite() { KsRegisterBaseLibrary(KS_BIN_DIR); }
    void SetUp() override
    {
        // Parented to Form, so each test's panel is destroyed with that test's fixture.
        Panel = new TksPrImControl(&Form);
        Panel->setObjectName("ksPrImControl");
        Form.setCentralWidget(Panel);
        // The handlers are set after Loaded, so only previews raised from this point on are
        // recorded.
        Panel->Loaded();
        Panel->OnSelectImage = [this](QObject*, const OleVariant& Body) {
            Previews << (Body.isEmpty() ? QStringLiteral("<none>") : QString::fromLatin1(Body.toBytes()));
        };
        // Each AddImage is answered with the path in Requested, so a test picks the file before it
        // runs the command.
        Panel->OnRequestImage = [this](QObject*, QString& FileName) { FileName = Requested; };
    }
    // A list of images whose bodies are their names' last letters.
    void Load(const QStringList& Names)
    {
        // Each call starts a new list, so Load can be repeated inside a loop of cases.
        List = Coks_ImageList::Create();
        for (const QString& Name : Names) {
            ComPtr<IDispatch> Added;
            // Add hands back the new entry as IDispatch, and the next line converts it to
            // Iks_ImageItem for naming.
            ASSERT_EQ(List->Add(Added.put()), S_OK);
            ComPtr<Iks_ImageItem> Image = Added.as<Iks_ImageItem>();
            Image->put_Name(Name);
            // The body is the Latin-1 bytes of the whole name: "img/a.gif" has the bytes
            // "img/a.gif". Those are the values the Previews checks and the saved files are
            // compared with.
            Image->put_Body(OleVariant::fromBytes(Name.toLatin1()));
        }
        Panel->Images = List;
        Panel->LoadTree();
        // Previews are cleared so that any preview raised by LoadTree does not count.
        Previews.clear();
    }
    QStringList ListNames() const
    {
        QStringList Names;
        // KsEntries walks the list in order, so ListNames can be compared as a whole with
        // NodeCaptions.
        for (const ComPtr<Iks_ImageItem>& Image : KsEntries<Iks_ImageItem>(List.get())) {
            QString Name;
            Image->get_Name(&Name);
            Names << Name;
        }
        return Names;
    }
    QStringList NodeCaptions() const
    {
        QStringList Captions;
        for (int I = 0; I < Panel->Model()->Root()->ChildCount(); ++I)
            Captions << Panel->Model()->Root()->Child(I)->Info()->Caption;
        return Captions;
    }
    // Selects the Row-th top-level node. The panel then raises OnSelectImage for it, as
    // SelectingShowsEachNodesOwnImage shows.
    void Focus(int Row) { Panel->SelectNode(Panel->Model()->Root()->Child(Row), true); }
    // Empty when no node has focus, as after deleting the only image.
    QString Focused() const { return Panel->FocusedNode() ? Panel->FocusedNode()->Info()->Caption : QString(); }
    // Action names are "ksPrImControlact" plus the command, for example
    // "ksPrImControlactDelImage".
    void Run(const char* Command) { Panel->FindAction(QString("ksPrImControlact") + Command)->trigger(); }

    QMainWindow Form;
    TksPrImControl* Panel = nullptr;
    ComPtr<Iks_ImageList> List;
    QStringList Previews;
    QString Requested;
    KsScriptedPromptService Prompt;
    // Declared after Prompt, so the service is built before the scope that installs it and
    // destroyed after it.
    KsPromptScope Scope{Prompt};
};

// Every row shows its image's file name, however long the shared folder; the full
// path is the row's hint. The view shows what the model gives.
TEST_F(ProjectImages, RowsShowTheFileNameAndThePathOnHover)
{
    // A long shared folder shows that the shown text depends only on the part after the last
    // separator.
    const QString Folder = "/usr/share/kestrova-studio/Images/Grid/very/long/install/folder/";
    Load({Folder + "up.gif", Folder + "down.gif", "C:\\Images\\logo.png", "plain.jpg"});
    const QStringList Shown = {"up.gif", "down.gif", "logo.png", "plain.jpg"};
    const QStringList Paths = {Folder + "up.gif", Folder + "down.gif", "C:\\Images\\logo.png", "plain.jpg"};
    for (int Row = 0; Row < Shown.size(); ++Row) {
        SCOPED_TRACE(Row);
        // Column 1 holds the file name, and its tool tip holds the full path. "C:\Images\logo.png"
        // shows as "logo.png", so a backslash also ends the folder part.
        const QModelIndex Cell = Panel->Model()->index(Row, 1, {});
        EXPECT_EQ(Cell.data(Qt::DisplayRole).toString(), Shown[Row]);
        EXPECT_EQ(Cell.data(Qt::ToolTipRole).toString(), Paths[Row]);
    }
    EXPECT_EQ(NodeCaptions(), Paths) << "the nodes keep the names the images are matched by";
}

TEST_F(ProjectImages, DeletingKeepsNodesAndEntriesTogether)
{
    struct Case {
        const char* What;
        QStringList Names;
        int Row;
        QStringList Left;
        QString Selected;
        QString Preview;
    };
    const Case Cases[] = {
        {"middle of three", {"img/a.gif", "img/b.gif", "img/c.gif"}, 1, {"img/a.gif", "img/c.gif"}, "img/c.gif",
         "img/c.gif"},
        {"last of three", {"img/a.gif", "img/b.gif", "img/c.gif"}, 2, {"img/a.gif", "img/b.gif"}, "img/b.gif",
         "img/b.gif"},
        {"the only one", {"img/a.gif"}, 0, {}, "", "<none>"},
        {"second of two names differing in case", {"a/Logo.gif", "a/logo.gif"}, 1, {"a/Logo.gif"}, "a/Logo.gif",
         "a/Logo.gif"},
        {"first of two names differing in case", {"a/Logo.gif", "a/logo.gif"}, 0, {"a/logo.gif"}, "a/logo.gif",
         "a/logo.gif"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        Load(C.Names);
        Focus(C.Row);
        // Cleared after Focus, so the last preview is the one raised by the deletion.
        Previews.clear();
        Run("DelImage");
        EXPECT_EQ(ListNames(), C.Left);
        EXPECT_EQ(NodeCaptions(), C.Left);
        EXPECT_EQ(Focused(), C.Selected);
        // The deletion must raise at least one preview before the last one can be checked.
        ASSERT_FALSE(Previews.isEmpty());
        EXPECT_EQ(Previews.last(), C.Preview) << "the preview shows the selected node's own bytes";
    }
}

TEST_F(ProjectImages, SelectingShowsEachNodesOwnImage)
{
    Load({"a/Logo.gif", "a/logo.gif"});
    // Two names equal apart from case. Each selection must show that node's own bytes, in the
    // order selected.
    Focus(1);
    Focus(0);
    EXPECT_EQ(Previews, QStringList({"a/logo.gif", "a/Logo.gif"}));
}

TEST_F(ProjectImages, AddingChecksTheFileNameAndDeletingTheNewOneRestoresTheList)
{
    QTemporaryDir Dir;
    // The temporary folder holds logo.gif, other.png and y/LOGO.gif, each with distinct bytes.
    for (const char* Name : {"logo.gif", "other.png"}) WriteBytes(Dir.filePath(Name), QByteArray("bytes of ") + Name);
    ASSERT_TRUE(QDir(Dir.path()).mkdir("y"));
    WriteBytes(Dir.filePath("y/LOGO.gif"), "another logo");
    // The list already holds "x/logo.gif", which the next request clashes with.
    Load({"x/logo.gif", "img/b.gif"});

    // A second image that would land on img/logo.gif is refused with the designer's warning.
    Requested = Dir.filePath("y/LOGO.gif");
    // The file name is compared without its folder and without case, so "LOGO.gif" meets
    // "logo.gif" and the warning names the requested spelling.
    Run("AddImage");
    ASSERT_EQ(Prompt.Messages.size(), 1u);
    EXPECT_EQ(Prompt.Messages[0].type, KsMsgType::Warning);
    EXPECT_EQ(Prompt.Messages[0].text, "The project already has an image with the file name \"LOGO.gif\".");
    EXPECT_EQ(ListNames(), QStringList({"x/logo.gif", "img/b.gif"}));

    // So is a file whose name (the image's name in the project) holds a character no
    // project file can hold, though the file system takes it.
    const QString R(QChar::ReplacementCharacter);
    // One case holds U+001B and one holds U+FFFE. Both are names the file system accepts.
    const struct {
        QString Name;
        QString Said;
    } Unwritable[] = {
        {"a\x1b" "b.png", "a control character (U+001B)"},
        {QStringLiteral("c") + QChar(0xFFFE) + ".png", "a noncharacter (U+FFFE)"},
    };
    for (const auto& U : Unwritable) {
        SCOPED_TRACE(U.Said.toStdString());
        Requested = Dir.filePath(U.Name);
        // The file is written first, so the refusal comes from its name and not from a missing
        // file.
        WriteBytes(Requested, "picture");
        Prompt.Messages.clear();
        Run("AddImage");
        ASSERT_EQ(Prompt.Messages.size(), 1u);
        EXPECT_EQ(Prompt.Messages[0].text, "The file name \"" + XmlShownText(Requested) + "\" holds " + U.Said
                                               + ", which a project file cannot hold; the image was not added.");
        // Neither the fixed text nor the described character contains a replacement character, so
        // it must come from the shown name that XmlShownText returns.
        EXPECT_TRUE(Prompt.Messages[0].text.contains(R));
        EXPECT_EQ(ListNames(), QStringList({"x/logo.gif", "img/b.gif"}));
    }

    Requested = Dir.filePath("missing.gif");
    Run("AddImage");
    // Only the list is checked here; no message is expected to be counted.
    EXPECT_EQ(ListNames(), QStringList({"x/logo.gif", "img/b.gif"})) << "a file that does not exist";

    Requested = Dir.filePath("other.png");
    Run("AddImage");
    // The new entry is named by the full requested path and is added at the end.
    EXPECT_EQ(ListNames(), QStringList({"x/logo.gif", "img/b.gif", Requested}));
    TksTreeNode* Added = Panel->Model()->Root()->Child(2);
    EXPECT_EQ(Added->Info()->State, 2) << "marked new";
    // The new node takes focus, so the following DelImage removes exactly that node.
    EXPECT_EQ(Focused(), Requested);
    Run("DelImage");
    EXPECT_EQ(ListNames(), QStringList({"x/logo.gif", "img/b.gif"}));
    // After the deletion, list and tree agree again.
    EXPECT_EQ(NodeCaptions(), ListNames());
}

TEST_F(ProjectImages, SaveWritesTheStoredBytes)
{
    QTemporaryDir Dir;
    // ".." has no file name after a folder, and the last case shows what that suggests.
    Load({"img/a.gif", "a/Logo.gif", "a/logo.gif", ".."});
    struct Case {
        int Row;
        QString Suggested;
        QString Extension;
        QByteArray Bytes;
    };
    // Row 2 ("a/logo.gif") suggests "logo.gif" with extension "gif". Row 1 keeps its own case,
    // "Logo.gif". Row 3 ("..") suggests an empty name and extension. The bytes written are the
    // body, which is the name.
    for (const Case& C : {Case{2, "logo.gif", "gif", "a/logo.gif"}, Case{1, "Logo.gif", "gif", "a/Logo.gif"},
                          Case{3, "", "", ".."}}) {
        SCOPED_TRACE(C.Row);
        Focus(C.Row);
        const QString Target = Dir.filePath("saved" + QString::number(C.Row));
        // The single queued answer to the save dialog is the target path.
        Prompt.FileAnswers = {Target};
        Prompt.FileDialogs.clear();
        Run("SaveImage");
        ASSERT_EQ(Prompt.FileDialogs.size(), 1u);
        EXPECT_EQ(Prompt.FileDialogs[0].Title, "Save image");
        EXPECT_EQ(Prompt.FileDialogs[0].FileName, C.Suggested);
        EXPECT_EQ(Prompt.FileDialogs[0].DefaultExt, C.Extension);
        EXPECT_EQ(ReadBytes(Target), C.Bytes);
    }
}

// --- the main window's command ---------------------------------------------------------------

class ProjectImagesCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() { KsRegisterBaseLibrary(KS_BIN_DIR); }
    void SetUp() override
    {
        Plugin = KsMakeObject<FakePlugin>();
        Item = KsMakeObject<FakeItem>("Grid", "Grid", "ksg", "tksg");
        // Two images with the bodies "A" and "B", which OK must hand back minus the deleted one.
        Item->Images = {{"img/a.gif", OleVariant::fromBytes("A")}, {"img/b.gif", OleVariant::fromBytes("B")}};
        Plugin->Items.push_back(Item);
        // The window is built with a callback that registers the fake plugin, so the plugin is
        // found as plugin 0.
        Window = std::make_unique<TfrmKSIDE>([this](TksPlugins& P) { AddFakePlugin(P, Plugin, "Kestrova Grid"); });
        Window->SetCommandLine({});
        Window->NewProject(Window->Plugins()->Plugin(0)->Items[0]->HostID);
        // The modified flag is cleared, so the tests can tell whether the command set it.
        Window->CurrentItem()->StateFlags &= ~sfModified;
        // Refreshes action states, so the images command is enabled for the open project.
        Window->UpdateActions();
    }
    // Runs Ctrl+I; Act works on the open dialog and closes it.
    void RunCommand(const std::function<void(TfrmProjectImages&)>& Act)
    {
        bool Seen = false;
        // Queued before the trigger. The modal dialog's event loop runs the timer while the
        // trigger has not returned, and activeModalWidget is then the dialog.
        QTimer::singleShot(0, Window.get(), [&] {
            auto* Dialog = qobject_cast<TfrmProjectImages*>(QApplication::activeModalWidget());
            // When no images dialog is modal, Act is skipped and Seen stays false, which the check
            // after the trigger reports.
            if (!Dialog) return;
            Seen = true;
            Act(*Dialog);
        });
        QAction* Command = Window->Action("actShowProjectImages");
        // In this void helper, a failed ASSERT returns before the trigger.
        ASSERT_TRUE(Command->isEnabled());
        EXPECT_EQ(Command->shortcut(), QKeySequence("Ctrl+I"));
        Command->trigger();
        EXPECT_TRUE(Seen);
    }
    bool PreviewShown() const
    {
        auto* View = Window->ImagePreviewPanel()->findChild<QGraphicsView*>();
        // The preview counts as shown only when its view has a scene holding at least one item.
        return View && View->scene() && !View->scene()->items().isEmpty();
    }

    ComPtr<FakePlugin> Plugin;
    ComPtr<FakeItem> Item;
    std::unique_ptr<TfrmKSIDE> Window;
    KsScriptedPromptService Prompt;
    KsPromptScope Scope{Prompt};
};

TEST_F(ProjectImagesCommand, CancelKeepsTheItemsImagesAndClearsThePreview)
{
    // One image whose bytes are decoded from an inline Base64 string. The test expects the preview
    // to draw it once the image is selected.
    Item->Images = {{"img/a.gif", OleVariant::fromBytes(QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs="))}};
    RunCommand([&](TfrmProjectImages& Dialog) {
        TksPrImControl* Panel = Dialog.ImagesControl();
        EXPECT_EQ(Dialog.windowTitle(), "Project Images");
        ASSERT_EQ(Panel->Model()->Root()->ChildCount(), 1);
        Panel->SelectNode(Panel->Model()->Root()->Child(0), true);
        EXPECT_TRUE(PreviewShown()) << "the selected image in the main window's preview";
        Panel->FindAction("ksPrImControlactDelImage")->trigger();
        // The deletion happens before reject: the item keeps its image, gets no update, stays
        // unmodified, and the preview is cleared.
        Dialog.reject();
    });
    EXPECT_EQ(Item->ImageUpdates, 0);
    EXPECT_EQ(Item->Images.size(), 1u);
    EXPECT_FALSE(PreviewShown());
    EXPECT_FALSE(Window->CurrentItem()->StateFlags & sfModified);
}

TEST_F(ProjectImagesCommand, OKHandsTheEditedListBack)
{
    RunCommand([&](TfrmProjectImages& Dialog) {
        TksPrImControl* Panel = Dialog.ImagesControl();
        Panel->SelectNode(Panel->Model()->Root()->Child(0), true);
        Panel->FindAction("ksPrImControlactDelImage")->trigger();
        // On accept the edited list goes back to the item in one update, and the item is marked
        // modified.
        Dialog.accept();
    });
    EXPECT_EQ(Item->ImageUpdates, 1);
    ASSERT_EQ(Item->Images.size(), 1u);
    EXPECT_EQ(Item->Images[0].first, "img/b.gif");
    EXPECT_EQ(Item->Images[0].second.toBytes(), "B");
    EXPECT_TRUE(Window->CurrentItem()->StateFlags & sfModified);
}

} // namespace
