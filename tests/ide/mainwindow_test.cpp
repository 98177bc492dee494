/*
 * Drives the studio's main window TfrmKSIDE through GoogleTest, against fake plug-ins, a scripted
 * prompt service and project files in a temporary folder. The MainWindow fixture clears the stored
 * settings, then builds the window with a callback that adds a grid plug-in and a one-item menu
 * plug-in, and reads each item's HostID back from the window so tests can address items by ID.
 * Answers to questions and file dialogs are queued on the prompt service before the call that
 * asks, and what was shown is read back afterwards; where nothing is queued, the tests rely on the
 * default answer (Cancel or No). Most tests then call a window method or trigger an action and
 * compare the fakes' call logs, the tree captions, the caption, flags and menus. The free tests at
 * the end check start-up without the fixture, and the pure helpers for dialog filters, save
 * targets and the recent list.
 */
#include "fakeplugin.h"
#include "ksobjectinspector.h"
#include "ksoiloader.h"
#include "oitestprops.h"
#include "ksassoc.h"
#include "ksotcontrol.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ksregistry.h"
#include "ufrmmain.h"
#include "ufrmprojectimages.h"
#include "ufrmsplash.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The captions of a tree panel, depth first, children indented by two blanks.
QStringList TreeCaptions(TksOTControl* tree)
{
    QStringList out;
    // A std::function lets the lambda call itself. Each child's caption is added with twice its
    // depth in blanks, and its own children follow before the next sibling, so the order is depth
    // first: root, Grid, Column gives "Grid", "  Column".
    std::function<void(TksTreeNode*, int)> walk = [&](TksTreeNode* node, int depth) {
        for (int i = 0; i < node->ChildCount(); ++i) {
            TksTreeNode* child = node->Child(i);
            out << QString(depth * 2, ' ') + child->Info()->Caption;
            walk(child, depth + 1);
        }
    };
    // The root itself is not listed, so a tree with no nodes gives an empty list, which
    // ExpectStartState relies on.
    walk(tree->Model()->Root(), 0);
    return out;
}

// Lists a menu's action texts in order, with each separator written as "-", so a whole menu layout
// can be compared in one expectation.
QStringList MenuTexts(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QString("-") : a->text());
    return out;
}

// Each test gets a fresh window over the same fakes. prompt and scope are declared before window,
// and TearDown resets window explicitly, so the window goes while the scripted prompt, the fakes
// and the temporary folder still exist.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Deletes the stored settings so recent files and remembered folders of an earlier test do
        // not leak in; the empty recent lists and the documents folder as first dialog folder
        // depend on this.
        KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, "Software\\Kestrova\\Studio");
        grid = MakeFakeGridPlugin();
        menu = KsMakeObject<FakePlugin>();
        // Project extension ksm and template extension tksm; these are the Menu entries and
        // filters the tests expect.
        menu->Items.push_back(KsMakeObject<FakeItem>("Menu", "Menu", "ksm", "tksm"));
        // Import makes this the only entry of File > Import.
        menu->Items[0]->Import = true;
        // Plug-ins are added in this order, so Plugin(0) is the grid and Plugin(1) the menu, which
        // the HostID lookups below depend on.
        window = std::make_unique<TfrmKSIDE>([this](TksPlugins& plugins) {
            AddFakePlugin(plugins, grid, "Kestrova Grid");
            AddFakePlugin(plugins, menu, "Kestrova Menu");
        });
        // HostIDs are handed out by the window, so they are read back instead of written in;
        // gridID is the grid plug-in's item 0 and gridProID its item 1.
        gridID = window->Plugins()->Plugin(0)->Items[0]->HostID;
        gridProID = window->Plugins()->Plugin(0)->Items[1]->HostID;
        menuID = window->Plugins()->Plugin(1)->Items[0]->HostID;
    }
    void TearDown() override { window.reset(); }

    // The fake behind gridID; its call log, hooks and recorded updates are what most tests look
    // at.
    FakeItem* Grid() const { return grid->Items[0].get(); }
    QString Caption() const { return window->windowTitle(); }
    // Writes a project file of the fake plug-ins and answers its path.
    QString MakeFile(const QString& name)
    {
        // Writing the file makes it exist on disk; a name used twice is simply overwritten, which
        // FailedOpenLeavesTheStartState relies on when it makes first.ksg in every case.
        const QString path = dir.filePath(name);
        QFile file(path);
        // EXPECT rather than ASSERT, since ASSERT returns from the function and cannot be used
        // where a value is returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Project/>");
        return path;
    }
    // Types Text into the inspector's editor of Row (not confirmed); answers the editor.
    QLineEdit* TypeIntoInspector(const char* row, const QString& text)
    {
        TksObjectInspector* inspector = window->Inspector();
        // The inspector takes the focus first so that the editor it opens ends up as
        // QApplication::focusWidget.
        inspector->setFocus();
        inspector->SetFocusedRow(nullptr); // the editor opens when the row becomes current
        inspector->SetFocusedRow(inspector->Loader().FindRow(row));
        // Lets the editor open and take the focus before it is looked up.
        QApplication::processEvents();
        // Null when no line editor has the focus, for instance when the row opened none; callers
        // assert on that.
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (line) {
            // Selecting all first makes the typed text replace the row's value: "100" then typing
            // "250" leaves "250", not "100250".
            line->selectAll();
            QTest::keyClicks(line, text);
        }
        return line;
    }
    // The no-project state that start-up, CloseProject and every failed New, Open or import must
    // return to.
    void ExpectStartState()
    {
        EXPECT_EQ(window->CurrentItem(), nullptr);
        EXPECT_FALSE(window->StartPage()->isHidden());
        EXPECT_EQ(Caption(), "Kestrova Studio");
        EXPECT_TRUE(TreeCaptions(window->ObjectTree()).isEmpty());
        EXPECT_TRUE(window->PluginButtons().isEmpty());
        EXPECT_FALSE(window->Action("actCloseProject")->isEnabled());
        EXPECT_FALSE(window->Action("actSave")->isEnabled());
    }

    // Queues answers (FileAnswers for file dialogs, Answers for questions) and records FileDialogs
    // and Messages that the window showed.
    KsScriptedPromptService prompt;
    // Routes the window's prompts to the scripted service for the fixture's lifetime.
    KsPromptScope scope{prompt};
    QTemporaryDir dir;
    ComPtr<FakePlugin> grid, menu;
    std::unique_ptr<TfrmKSIDE> window;
    // Filled in SetUp once the window has assigned them.
    int gridID = 0, gridProID = 0, menuID = 0;
};

TEST_F(MainWindow, StartsWithItemMenusAndNoProject)
{
    // New lists each item, a separator between plug-ins, another before "From template ..."; Open
    // has the same items without the template entry.
    EXPECT_EQ(MenuTexts(window->NewMenu()), QStringList({"Grid", "Grid PRO", "-", "Menu", "-", "From template ..."}));
    EXPECT_EQ(MenuTexts(window->OpenMenu()), QStringList({"Grid", "Grid PRO", "-", "Menu"}));
    EXPECT_EQ(MenuTexts(window->ImportMenu()), QStringList({"Menu"}));
    // The entry's object name carries the item's HostID, so it has to be built from gridProID.
    EXPECT_EQ(window->NewMenu()->actions()[1]->objectName(), "frmKSIDEbbtnNew" + QString::number(gridProID));
    EXPECT_EQ(grid->Prepared + menu->Prepared, 0) << "the loader decides about PrepareItems";
    // Constructing the window alone must leave no project, in the same state a closed project
    // leaves.
    ExpectStartState();
    EXPECT_EQ(window->DesignerCaption(), "Get Started");
    EXPECT_EQ(window->OpenFilter(), "");
    EXPECT_EQ(window->Action("actSaveAs")->shortcut(), QKeySequence("Ctrl+Shift+S"));
    EXPECT_EQ(window->Action("actShowProjectImages")->shortcut(), QKeySequence("Ctrl+I"));
}

// File > Import shows exactly when an item offers the import.
TEST_F(MainWindow, ImportSubmenuShowsOnlyWithAnImportingItem)
{
    EXPECT_TRUE(window->ImportMenu()->menuAction()->isVisible());
    // Rebuilds the window with only the grid plug-in, which has no item with Import set.
    window.reset();
    window = std::make_unique<TfrmKSIDE>([this](TksPlugins& plugins) { AddFakePlugin(plugins, grid, "Kestrova Grid"); });
    EXPECT_TRUE(window->ImportMenu()->isEmpty());
    EXPECT_FALSE(window->ImportMenu()->menuAction()->isVisible());
}

TEST_F(MainWindow, CommandsAndTheWindowHaveTheirPictures)
{
    // Every window action must carry an icon; the message names the action without one.
    for (QAction* action : window->actions())
        EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
    auto* tools = window->findChild<QToolBar*>("barTools");
    ASSERT_NE(tools, nullptr);
    for (QAction* button : tools->actions())
        if (!button->isSeparator()) EXPECT_FALSE(button->icon().isNull()) << button->text().toStdString();
    // Each program picture size must render at its own full size from the window icon.
    for (const int size : KsProgramPictureSizes)
        EXPECT_EQ(window->windowIcon().pixmap(size, size).size(), QSize(size, size)) << size;
    auto* pathIcon = window->findChild<QLabel*>("lblPathIcon");
    ASSERT_NE(pathIcon, nullptr);
    EXPECT_FALSE(pathIcon->pixmap().isNull());
    EXPECT_FALSE(pathIcon->isVisibleTo(window.get())) << "no property path yet";

    // The keyboard-state panel takes the room its indicators need.
    window->show();
    // Layout and visible regions only exist once the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (const char* name : {"lblNumLock", "lblInsert"}) {
        auto* indicator = window->findChild<QLabel*>(name);
        // Polls for up to 3000 ms, since the status bar settles through events; an empty visible
        // region means the indicator got no room.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !indicator->visibleRegion().isEmpty(); }, 3000)) << name;
    }
}

TEST_F(MainWindow, NewProjectEmbedsTheDesignerAndShowsTheTreeSentDuringNew)
{
    // New prepares the item, shows its designer and then calls New, in that order in the call log.
    window->NewProject(gridID);
    TksPluginItem* item = window->CurrentItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->HostID, gridID);
    EXPECT_EQ(Grid()->Calls, QStringList({"PrepareItem", "Show", "New"}));
    // The tree the fake sends from inside New is the one shown: two top nodes, with Column
    // indented under Grid.
    EXPECT_EQ(TreeCaptions(window->ObjectTree()), QStringList({"Global variables", "Grid", "  Column"}));
    EXPECT_EQ(Grid()->Activated, std::vector<int>({1})) << "the first node is activated after New";
    EXPECT_EQ(Caption(), "Kestrova Studio - Untitled");
    // A new project starts at 7, while an opened one starts at 2, as OpenChoosesTheItemByExtension
    // checks.
    EXPECT_EQ(item->StateFlags, 7);
    EXPECT_EQ(window->StatusIndicator(), 0);
    EXPECT_TRUE(window->StartPage()->isHidden());
    EXPECT_EQ(window->DesignerCaption(), "Designer");
    ASSERT_TRUE(Grid()->Designer);
    EXPECT_EQ(Grid()->Designer->parentWidget(), window->DesignerPanel());
    window->show(); // a hidden panel gets its resize only when shown
    window->DesignerPanel()->resize(400, 300);
    EXPECT_EQ(Grid()->Designer->geometry(), QRect(0, 0, 400, 300)) << "the designer fills its panel";
    EXPECT_TRUE(window->Action("actSave")->isEnabled());
    EXPECT_TRUE(window->Action("actCopy")->isEnabled());
    // Paste stays off while the property clipboard is empty.
    EXPECT_FALSE(window->Action("actPaste")->isEnabled());
    // The item's filters in the pipe syntax; the dialogs get them converted, as
    // FiltersInTheDialogSyntax checks.
    EXPECT_EQ(window->OpenFilter(), "Kestrova Grid (*.ksg)|*.ksg|Kestrova Grid Template (*.tksg)|*.tksg");
    EXPECT_EQ(window->SaveFilter(), "Kestrova Grid (*.ksg)|*.ksg");

    // Selecting a node by its ID activates it on the item.
    window->SelectNodeByID(2);
    EXPECT_EQ(Grid()->Activated.back(), 2);
}

TEST_F(MainWindow, ToolbarCommandRaisingEventsInsideTheCall)
{
    // Toolbar item with ID 5, a caption and a command name; the shortcut text becomes the button's
    // key sequence.
    auto add = KsMakeObject<FakeToolbarItem>(5, "Add column", "AddColumn");
    add->ShortCut = "Ctrl+Alt+A";
    auto hidden = KsMakeObject<FakeToolbarItem>(6, "Hidden", "Hidden");
    // A hidden item still gets a button, only an invisible one, so two buttons are expected.
    hidden->Visible = false;
    Grid()->Toolbar->Items = {add, hidden};
    // OnAction runs inside the window's click handler, so the events fired here reach the window
    // before PluginToolbarClick returns.
    Grid()->OnAction = [](FakeItem& item, int, int, const QString&) {
        // The item posts the open editor and reports a new column, inside the call.
        item.Fire(Iks_BasePluginItemEvents::DISPID_OnPostValue);
        auto parent = KsMakeObject<FakeTreeItem>(2, "Grid", "Grid");
        auto added = KsMakeObject<FakeTreeItem>(9, "Column 2", "Column");
        // OnAddOTItem carries the parent and the new node; parent ID 2 is Grid, so Column 2 lands
        // under Grid after Column.
        item.Fire(Iks_BasePluginItemEvents::DISPID_OnAddOTItem, {OleVariant(static_cast<IDispatch*>(parent.get())),
                                                               OleVariant(static_cast<IDispatch*>(added.get()))});
    };
    window->NewProject(gridID);
    const QList<QAction*> buttons = window->PluginButtons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), "Add column");
    EXPECT_EQ(buttons[0]->shortcut(), QKeySequence("Ctrl+Alt+A"));
    EXPECT_TRUE(buttons[0]->objectName().startsWith("bbtn"));
    EXPECT_EQ(buttons[0]->objectName().size(), 16);
    EXPECT_FALSE(buttons[1]->isVisible());
    // The same action object serves the toolbar, the Project menu and the tree's popup menu.
    EXPECT_TRUE(window->ProjectMenu()->actions().contains(buttons[0]));
    EXPECT_TRUE(window->ObjectTreePopup()->actions().contains(buttons[0]));
    // The group start sits right before the first visible plug-in button.
    const QList<QAction*> bar = window->ToolsBar()->actions();
    const int at = bar.indexOf(buttons[0]);
    ASSERT_GT(at, 0);
    EXPECT_TRUE(bar[at - 1]->isSeparator());
    EXPECT_TRUE(bar[at - 1]->isVisible());

    window->CurrentItem()->StateFlags = 2; // as after Open
    // Sets the indicator to 0 before the click, against which the value after the click is
    // checked.
    window->UpdateStatusIndicator(0);
    window->PluginToolbarClick(buttons[0]);
    EXPECT_TRUE(Grid()->Calls.contains("Action 1 100000005 AddColumn"));
    EXPECT_EQ(TreeCaptions(window->ObjectTree()), QStringList({"Global variables", "Grid", "  Column", "  Column 2"}));
    EXPECT_EQ(window->ObjectTree()->GetNodeObjectID(), 9) << "the added node is selected";
    EXPECT_EQ(Grid()->Activated.back(), 9) << "and activated";
    // The added column marks the project: flags 2 become 2 | 4, that is 6.
    EXPECT_EQ(window->CurrentItem()->StateFlags, 2 | 4);
    EXPECT_EQ(window->StatusIndicator(), 31);

    // A second build for the same IDs keeps caption and shortcut and only updates the state.
    add->Caption = "Renamed";
    add->Enabled = false;
    hidden->Visible = true;
    // The same toolbar item objects, so the same IDs: the buttons are reused, the new caption is
    // ignored, and only Enabled and Visible are read again.
    window->BuildPluginToolbar(Grid()->Toolbar.get());
    ASSERT_EQ(window->PluginButtons().size(), 2);
    EXPECT_EQ(buttons[0]->text(), "Add column");
    EXPECT_FALSE(buttons[0]->isEnabled());
    EXPECT_TRUE(buttons[1]->isVisible());

    window->CloseProject(); // modified: asked, and the default answer (Cancel) keeps it
    EXPECT_NE(window->CurrentItem(), nullptr);
    // No to the save question closes the project without saving.
    prompt.Answers = {KsMsgResult::No};
    window->CloseProject();
    ExpectStartState();
    EXPECT_TRUE(Grid()->Calls.endsWith("Close"));
    EXPECT_FALSE(Grid()->Designer) << "the item freed its designer after the window let it go";
}

TEST_F(MainWindow, ToolbarImagesAreSharedByNameAndButtonsLastUntilClose)
{
    // Builds a 16x16 BMP as bytes in a variant, the form in which the toolbar item hands over its
    // picture.
    auto bitmap = [](QColor color) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(color);
        image.setPixelColor(0, 15, Qt::white); // the corner colour becomes transparent
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return OleVariant::fromBytes(bytes);
    };
    auto red = KsMakeObject<FakeToolbarItem>(1, "Red", "R");
    red->ImageName = "add";
    red->Image = bitmap(Qt::red);
    auto blue = KsMakeObject<FakeToolbarItem>(2, "Blue", "B");
    // Differs from "add" only in case; both buttons show red, so names match regardless of case
    // and the first loaded picture wins.
    blue->ImageName = "ADD";
    blue->Image = bitmap(Qt::blue);
    Grid()->Toolbar->Items = {red, blue};
    window->NewProject(gridID);
    const QList<QAction*> buttons = window->PluginButtons();
    ASSERT_EQ(buttons.size(), 2);
    // Samples the centre pixel, away from the corner that is made transparent.
    auto centre = [](QAction* a) { return a->icon().pixmap(16, 16).toImage().pixelColor(8, 8); };
    EXPECT_EQ(centre(buttons[0]), QColor(Qt::red));
    EXPECT_EQ(centre(buttons[1]), QColor(Qt::red)) << "the name keeps the image loaded first";

    // A later collection without the first item leaves its button alone.
    Grid()->Toolbar->Items = {blue};
    window->BuildPluginToolbar(Grid()->Toolbar.get());
    // The button of the dropped item stays, so two remain until the project closes.
    EXPECT_EQ(window->PluginButtons().size(), 2);
    prompt.Answers = {KsMsgResult::No};
    // Closing the project takes every plug-in button off the bar and out of both menus.
    window->CloseProject();
    EXPECT_TRUE(window->PluginButtons().isEmpty());
    EXPECT_TRUE(window->ProjectMenu()->actions().isEmpty());
    EXPECT_TRUE(window->ObjectTreePopup()->actions().isEmpty());
}

TEST_F(MainWindow, ToolbarItemFailingHalfWayLeavesTheBarPainting)
{
    // get_Caption fails, so reading this item throws halfway through building the bar.
    struct BrokenCaption : FakeToolbarItem {
        using FakeToolbarItem::FakeToolbarItem;
        HRESULT get_Caption(BSTR*) override { return E_FAIL; }
    };
    window->NewProject(gridID);
    Grid()->Toolbar->Items = {KsMakeObject<BrokenCaption>(7, "Broken", "Broken")};
    // The build throws, yet updates of the tool bar must be switched on again, or it would stop
    // painting.
    EXPECT_ANY_THROW(window->BuildPluginToolbar(Grid()->Toolbar.get()));
    EXPECT_TRUE(window->ToolsBar()->updatesEnabled());
}

TEST_F(MainWindow, EventsEditTheTree)
{
    window->NewProject(gridID);
    // Fires an item event with its arguments at the window, as the plug-in's event source does.
    auto fire = [&](DISPID id, std::initializer_list<OleVariant> args) { Grid()->Fire(id, args); };
    window->SelectNodeByID(3);
    // Flags as after Open, so the 6 below shows the rename marked the project.
    window->CurrentItem()->StateFlags = 2;
    // Arguments are the node ID and its new caption.
    fire(Iks_BasePluginItemEvents::DISPID_OnChangeOTItemCaption, {OleVariant(3), OleVariant("First column")});
    EXPECT_EQ(TreeCaptions(window->ObjectTree())[2], "  First column");
    EXPECT_EQ(window->CurrentItem()->StateFlags, 6);
    // Node 3 moves out of Grid to the top level, after Grid.
    fire(Iks_BasePluginItemEvents::DISPID_OnMoveToParentOTItem, {OleVariant(3)});
    EXPECT_EQ(TreeCaptions(window->ObjectTree()), QStringList({"Global variables", "Grid", "First column"}));
    // Moving up among its siblings puts it ahead of Grid.
    fire(Iks_BasePluginItemEvents::DISPID_OnMoveUpOTItem, {OleVariant(3)});
    EXPECT_EQ(TreeCaptions(window->ObjectTree()), QStringList({"Global variables", "First column", "Grid"}));
    const std::size_t activations = Grid()->Activated.size();
    // Deleting the selected node activates its neighbour, node 2, exactly once.
    fire(Iks_BasePluginItemEvents::DISPID_OnDeleteOTItem, {OleVariant(3)});
    EXPECT_EQ(TreeCaptions(window->ObjectTree()), QStringList({"Global variables", "Grid"}));
    EXPECT_EQ(Grid()->Activated.size(), activations + 1) << "the next node is activated";
    EXPECT_EQ(Grid()->Activated.back(), 2);

    // A new tree keeps the selection when its ID is still there, without activating it again.
    const std::size_t before = Grid()->Activated.size();
    // SendTree resends the fake's usual three-node tree; node 2 is still in it, so it stays
    // selected and is not activated again.
    Grid()->SendTree();
    EXPECT_EQ(window->ObjectTree()->GetNodeObjectID(), 2);
    EXPECT_EQ(Grid()->Activated.size(), before);
    // A null tree argument leaves the tree from SendTree in place, still three captions.
    fire(Iks_BasePluginItemEvents::DISPID_OnReceiveObjectTree, {OleVariant::null()});
    EXPECT_EQ(TreeCaptions(window->ObjectTree()).size(), 3);
}

TEST_F(MainWindow, TreeSentWhileADeletedNodesNeighbourIsActivated)
{
    // The item deletes the column; activating the next node, it sends its new tree.
    window->NewProject(gridID);
    window->SelectNodeByID(3);
    // The replacement tree no longer has node 3.
    Grid()->MakeTree = [] {
        auto tree = KsMakeObject<FakeTree>();
        tree->Add(1, "Global variables", "Vars");
        tree->Add(2, "Grid", "Grid");
        return tree;
    };
    // Activating any node makes the item send that tree, so the tree is replaced while the window
    // is still handling the delete.
    Grid()->OnActivated = [](FakeItem& item, int) { item.SendTree(); };
    Grid()->Fire(Iks_BasePluginItemEvents::DISPID_OnDeleteOTItem, {OleVariant(3)});
    // The result is the item's tree, with neither the deleted column nor a duplicate left over.
    EXPECT_EQ(TreeCaptions(window->ObjectTree()), QStringList({"Global variables", "Grid"}));
    EXPECT_EQ(Grid()->Activated.back(), 2);
}

TEST_F(MainWindow, SaveOfAnUntitledProjectAsksAndForcesTheExtension)
{
    window->NewProject(gridID);
    // Queued answer for the Save dialog; its .txt is replaced by the item's project extension.
    prompt.FileAnswers = {dir.filePath("x.txt")};
    ASSERT_TRUE(window->SaveProject(window->CurrentItem(), false));
    ASSERT_EQ(prompt.FileDialogs.size(), 1u);
    EXPECT_EQ(prompt.FileDialogs[0].Title, "Save");
    EXPECT_EQ(prompt.FileDialogs[0].Filter, "Kestrova Grid (*.ksg)");
    EXPECT_EQ(prompt.FileDialogs[0].InitialDir, UserDocumentsFolder()) << "the program folder is read-only";
    // x.txt becomes x.ksg, the rule SaveTargetTakesTheProjectExtension checks for the helper.
    const QString written = dir.filePath("x.ksg");
    EXPECT_EQ(Grid()->SavedFiles, QStringList({written}));
    EXPECT_EQ(Caption(), "Kestrova Studio - x.ksg");
    EXPECT_EQ(window->RecentFiles(), QStringList({written}));
    // Saved: flags drop from 7 to 2, the same as a freshly opened project.
    EXPECT_EQ(window->CurrentItem()->StateFlags, 2);
    EXPECT_EQ(window->CurrentItem()->ProjectFile, written);
    EXPECT_EQ(window->StatusIndicator(), -1);
    EXPECT_FALSE(window->Action("actSave")->isEnabled());

    // Save again: no dialog, same file.
    window->SetModified(false);
    ASSERT_TRUE(window->SaveProject(window->CurrentItem(), false));
    EXPECT_EQ(prompt.FileDialogs.size(), 1u);
    EXPECT_EQ(Grid()->SavedFiles.size(), 2);
}

TEST_F(MainWindow, OverwriteQuestionNamesTheFileReallyWritten)
{
    window->NewProject(gridID);
    const QString existing = MakeFile("y.ksg");
    // One dialog answer per Save As call; each y.txt turns into y.ksg, which already exists.
    prompt.FileAnswers = {dir.filePath("y.txt"), dir.filePath("y.txt")};
    // No to the overwrite question: nothing is written and the flags stay 7.
    prompt.Answers = {KsMsgResult::No};
    EXPECT_FALSE(window->SaveProject(window->CurrentItem(), true));
    // The dialog's own overwrite prompt is off, since it would judge y.txt while y.ksg is what
    // gets written; the window asks with the real name instead.
    EXPECT_FALSE(prompt.FileDialogs[0].OverwritePrompt);
    ASSERT_EQ(prompt.Messages.size(), 1u);
    EXPECT_TRUE(prompt.Messages[0].text.contains(existing)) << prompt.Messages[0].text.toStdString();
    EXPECT_TRUE(Grid()->SavedFiles.isEmpty());
    EXPECT_EQ(window->CurrentItem()->StateFlags, 7);

    prompt.Answers = {KsMsgResult::Yes};
    EXPECT_TRUE(window->SaveProject(window->CurrentItem(), true));
    EXPECT_EQ(Grid()->SavedFiles, QStringList({existing}));
}

TEST_F(MainWindow, SaveOfAnOpenedTemplateAsksBeforeReplacingTheProject)
{
    // Opened through an Open entry, a template is titled: Save writes the project
    // beside it without a dialog, but not over an existing project unasked.
    const QString templ = MakeFile("blue.tksg");
    const QString project = MakeFile("blue.ksg");
    // Opening the .tksg through the recent path gives a titled project, so Save needs no dialog.
    window->OpenRecentFile(templ);
    // Unmodified, so only the replacement question can stop this save.
    window->SetModified(false);
    EXPECT_FALSE(window->SaveProject(window->CurrentItem(), false)) << "the default answer is No";
    ASSERT_EQ(prompt.Messages.size(), 1u);
    EXPECT_TRUE(prompt.Messages[0].text.contains(project));
    EXPECT_TRUE(prompt.FileDialogs.empty());
    prompt.Answers = {KsMsgResult::Yes};
    EXPECT_TRUE(window->SaveProject(window->CurrentItem(), false));
    EXPECT_EQ(Grid()->SavedFiles, QStringList({project}));
    // Saving the project over itself asks nothing.
    window->SetModified(false);
    EXPECT_TRUE(window->SaveProject(window->CurrentItem(), false));
    // Still two messages: the two earlier questions and no new one.
    EXPECT_EQ(prompt.Messages.size(), 2u);
}

TEST_F(MainWindow, FailedSaveKeepsTheProjectModifiedAndUntitled)
{
    window->NewProject(gridID);
    // SaveError makes the fake's save report this text, which the window raises as KsException.
    Grid()->SaveError = "Disk full";
    prompt.FileAnswers = {dir.filePath("z.ksg")};
    // Called directly, SaveProject lets the exception out; FAIL marks a missing throw.
    try {
        window->SaveProject(window->CurrentItem(), false);
        FAIL() << "the error is raised";
    } catch (const KsException& e) {
        EXPECT_EQ(e.message(), "Disk full");
    }
    // None of the save took effect: still 7, untitled, absent from the recent list, indicator
    // unchanged at 0.
    EXPECT_EQ(window->CurrentItem()->StateFlags, 7);
    EXPECT_EQ(window->CurrentItem()->ProjectFile, "");
    EXPECT_EQ(Caption(), "Kestrova Studio - Untitled");
    EXPECT_TRUE(window->RecentFiles().isEmpty());
    EXPECT_EQ(window->StatusIndicator(), 0);

    // Through the menu entry the same failure reaches the person as an error box.
    prompt.FileAnswers = {dir.filePath("z.ksg")};
    // Through the action, the same exception is caught and shown as an error message.
    window->Action("actSave")->trigger();
    ASSERT_FALSE(prompt.Messages.empty());
    EXPECT_EQ(prompt.Messages.back().type, KsMsgType::Error);
    EXPECT_EQ(prompt.Messages.back().text, "Disk full");
}

TEST_F(MainWindow, OpenChoosesTheItemByExtension)
{
    // Upper-case KSGP still picks the grid PRO item, so extensions match regardless of case.
    const QString file = MakeFile("my project.KSGP");
    window->OpenRecentFile(file);
    TksPluginItem* item = window->CurrentItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->HostID, gridProID);
    EXPECT_EQ(item->StateFlags, 2);
    EXPECT_EQ(item->ProjectFile, file);
    EXPECT_EQ(Caption(), "Kestrova Studio - my project.KSGP");
    EXPECT_EQ(window->Inspector()->Loader().ItemCode, "GridPro") << "the inspector's style group";
    EXPECT_EQ(window->RecentFiles(), QStringList({file}));
    EXPECT_EQ(TreeCaptions(window->ObjectTree()).size(), 3);
    EXPECT_EQ(window->StatusIndicator(), -1);

    // Through an item's Open entry: the folder is remembered for the entry's item.
    const QString other = MakeFile("other.ksg");
    prompt.FileAnswers = {other};
    // The menu item's Open entry with a .ksg answer: the file's extension, not the entry, picks
    // the item, so the grid item opens.
    window->OpenProjectOfItem(menuID);
    EXPECT_EQ(window->CurrentItem()->HostID, gridID);
    EXPECT_EQ(prompt.FileDialogs.back().Title, "Open");
    EXPECT_EQ(prompt.FileDialogs.back().InitialDir, UserDocumentsFolder()) << "no folder stored yet";
    EXPECT_EQ(prompt.FileDialogs.back().Filter, "Kestrova Menu (*.ksm);;Kestrova Menu Template (*.tksm)");
    // The chosen file's folder is stored under the menu item, whose entry was used, not the grid
    // item that opened the file.
    EXPECT_EQ(QDir(window->LoadLastOpenDir(window->Plugins()->FindItemByID(menuID))), QDir(dir.path()));
    // The recent list is newest first.
    EXPECT_EQ(window->RecentFiles(), QStringList({other, file}));

    // Unknown extensions (from the command line, the recent list) and missing files.
    window->OpenRecentFile(MakeFile("notes.txt"));
    EXPECT_EQ(window->CurrentItem()->HostID, gridID) << "skipped silently";
    // A missing file with a known extension throws.
    EXPECT_THROW(window->OpenRecentFile(dir.filePath("gone.ksg")), KsException);
}

// File > Open with a file no installed component opens names the extensions they
// do open; the project that was open stays.
TEST_F(MainWindow, OpenWithAnUnknownExtensionSaysWhatTheComponentsOpen)
{
    const QString project = MakeFile("kept.ksg");
    window->OpenRecentFile(project);
    // %1 takes each file name; the list holds every item's project and template extensions, in
    // plug-in order.
    const QString opened = "File \"%1\" cannot be opened. The installed components open these files: "
                           "*.ksg, *.tksg, *.ksgp, *.tksgp, *.ksm, *.tksm";
    // A foreign extension, none at all, and .kst, which only resembles the known ones, all fail
    // the same way.
    for (const char* name : {"tree1.txt", "noextension", "tree1.kst"}) {
        SCOPED_TRACE(name);
        prompt.FileAnswers = {MakeFile(name)};
        try {
            window->OpenProjectOfItem(menuID);
            ADD_FAILURE() << "no error";
        } catch (const KsException& e) {
            EXPECT_EQ(e.message(), opened.arg(name));
        }
        // The project open before the failed attempt stays open, on its own file.
        ASSERT_NE(window->CurrentItem(), nullptr);
        EXPECT_EQ(window->CurrentItem()->ProjectFile, project);
    }
    // Through the menu entry the person sees it in an error box.
    prompt.FileAnswers = {dir.filePath("tree1.txt")};
    // The last Open entry belongs to the menu item; through the menu the exception becomes an
    // error box.
    window->OpenMenu()->actions().last()->trigger();
    ASSERT_FALSE(prompt.Messages.empty());
    EXPECT_EQ(prompt.Messages.back().type, KsMsgType::Error);
    EXPECT_EQ(prompt.Messages.back().text, opened.arg("tree1.txt"));
}

TEST_F(MainWindow, RecentEntryShowsItsPathAsItIs)
{
    // An "&" in a menu text marks a mnemonic, so this name tests the escaping of recent entries.
    const QString file = MakeFile("R&D & sales.ksg");
    window->OpenRecentFile(file);
    window->CloseProject();
    auto* recent = window->findChild<QMenu*>("bsiRecent");
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->actions().size(), 1);
    QAction* entry = recent->actions().front();
    // Each "&" is doubled: nothing is underlined, and undoubling gives the path back.
    EXPECT_TRUE(QKeySequence::mnemonic(entry->text()).isEmpty()) << "no letter is underlined";
    EXPECT_EQ(QString(entry->text()).replace("&&", "&"), file) << "shown with its own \"&\"";
    // Triggering the entry opens the real path, not its escaped text.
    entry->trigger();
    ASSERT_NE(window->CurrentItem(), nullptr);
    EXPECT_EQ(window->CurrentItem()->ProjectFile, file);
}

TEST_F(MainWindow, FailedOpenLeavesTheStartState)
{
    window->OpenRecentFile(MakeFile("first.ksg"));
    const QStringList recent = window->RecentFiles();
    // Two failures: the item's open reports an error text, or the open call itself fails.
    const struct {
        const char* name;
        bool failCall;
        const char* message;
    } cases[] = {
        {"broken.ksg", false, "Not a grid project"},
        {"crash.ksg", true, "open call failed"},
    };
    for (const auto& c : cases) {
        // Each case starts from an open project, and the failure must still end in the start
        // state.
        window->OpenRecentFile(MakeFile("first.ksg"));
        // OpenError is set only for the reported case, FailOpenCall only for the failing call.
        Grid()->OpenError = c.failCall ? "" : c.message;
        Grid()->FailOpenCall = c.failCall;
        const QString file = MakeFile(c.name);
        try {
            window->OpenRecentFile(file);
            ADD_FAILURE() << c.name << ": the error is raised";
        } catch (const KsException& e) {
            // The item's own text names the file it could not read.
            EXPECT_EQ(e.message(), c.failCall ? QString(c.message)
                                              : QString(c.message) + "\n\n" + QDir::toNativeSeparators(file));
        }
        ExpectStartState();
        // The failed file never enters the recent list.
        EXPECT_EQ(window->RecentFiles(), recent) << c.name;
        EXPECT_TRUE(Grid()->Calls.endsWith("Close")) << c.name << ": the prepared item is closed";
        EXPECT_FALSE(Grid()->Designer);
        // Reset so that the next case can open first.ksg again.
        Grid()->OpenError.clear();
        Grid()->FailOpenCall = false;
    }
}

TEST_F(MainWindow, FailedNewReturnsToTheStartState)
{
    // New answering false closes the prepared item and ends in the start state without an
    // exception.
    Grid()->NewResult = false;
    window->NewProject(gridID);
    ExpectStartState();
    EXPECT_TRUE(Grid()->Calls.endsWith("Close"));

    Grid()->NewResult = true;
    // A failing PrepareItem throws and also leaves the start state.
    Grid()->FailPrepare = true;
    EXPECT_THROW(window->NewProject(gridID), KsException);
    ExpectStartState();

    // A failure after the designer was made closes it again.
    Grid()->FailPrepare = false;
    // A null tree and no toolbar are allowed: the project still opens.
    Grid()->MakeTree = [] { return ComPtr<FakeTree>(); };
    Grid()->Toolbar.reset();
    window->NewProject(gridID);
    EXPECT_NE(window->CurrentItem(), nullptr) << "an item may send no tree and no toolbar";
}

TEST_F(MainWindow, SwitchingItemsOfOnePluginMovesTheSink)
{
    window->NewProject(gridID);
    window->NewProject(gridProID); // a new project is modified: Cancel (the default answer) keeps it
    ASSERT_NE(window->CurrentItem(), nullptr);
    EXPECT_EQ(window->CurrentItem()->HostID, gridID);
    // No to the save question lets the second New replace the first project.
    prompt.Answers = {KsMsgResult::No};
    window->NewProject(gridProID);
    ASSERT_NE(window->CurrentItem(), nullptr);
    EXPECT_EQ(window->CurrentItem()->HostID, gridProID);
    // Both items belong to the grid plug-in; the event connection moves from the old item to the
    // new one.
    EXPECT_FALSE(Grid()->Events()->isConnected());
    EXPECT_TRUE(grid->Items[1]->Events()->isConnected());
    Grid()->SendTree(); // nobody listens any more
    EXPECT_EQ(TreeCaptions(window->ObjectTree()).size(), 3);
}

// A project made from a template is an untitled project: no file of its own, the
// template nowhere in the recent list, and Save asks for a project name.
TEST_F(MainWindow, NewFromTemplateSavesAsUntitled)
{
    const QString templ = MakeFile("Blue.tksg");
    // Opening from a template gives flags 7, no project file and an unchanged recent list.
    window->NewFromTemplateFile(gridID, templ);
    TksPluginItem* item = window->CurrentItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->StateFlags, 7);
    EXPECT_EQ(item->ProjectFile, "");
    EXPECT_EQ(Caption(), "Kestrova Studio - Untitled");
    EXPECT_TRUE(window->RecentFiles().isEmpty());
    EXPECT_EQ(window->SaveFilter(), "Kestrova Grid (*.ksg)|*.ksg");
    // An answer without an extension; the item's ksg is appended.
    prompt.FileAnswers = {dir.filePath("mine")};
    ASSERT_TRUE(window->SaveProject(item, false));
    ASSERT_EQ(prompt.FileDialogs.size(), 1u) << "Save asks for a name";
    EXPECT_EQ(prompt.FileDialogs[0].Filter, "Kestrova Grid (*.ksg)");
    EXPECT_EQ(prompt.FileDialogs[0].DefaultExt, "ksg");
    EXPECT_EQ(Grid()->SavedFiles, QStringList({dir.filePath("mine.ksg")}));
    EXPECT_EQ(window->RecentFiles(), QStringList({dir.filePath("mine.ksg")}));
    EXPECT_EQ(Caption(), "Kestrova Studio - mine.ksg");
}

TEST_F(MainWindow, ClipboardExportReportsWhatHappened)
{
    window->NewProject(gridID);
    // An empty variant is reported as KsException, without a message box.
    Grid()->FilesBody = OleVariant(); // nothing to export
    EXPECT_THROW(window->ExportToClipboard(), KsException);
    EXPECT_TRUE(prompt.Messages.empty());

    // Elements (1,0) and (2,0) are filled: the first names a file and the second holds its bytes,
    // whose text is what lands on the clipboard.
    OleVariant body = OleVariant::createArray(VT_VARIANT, {{1, 2}, {0, 0}});
    body.setElement(1, 0, OleVariant("ksgriddef.js"));
    body.setElement(2, 0, OleVariant::fromBytes("var grid = 1;"));
    Grid()->FilesBody = body;
    window->ExportToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), "var grid = 1;");
    ASSERT_EQ(prompt.Messages.size(), 1u);
    EXPECT_EQ(prompt.Messages[0].text, "Export complete to clipboard");
}

TEST_F(MainWindow, ClosingTheWindowAsksAndStoresTheRecentList)
{
    window->OpenRecentFile(MakeFile("a.ksg"));
    // Even with the project unmodified, the default answer keeps the window open.
    window->SetModified(false);
    window->show();
    EXPECT_FALSE(window->close()) << "Cancel keeps the window";
    EXPECT_FALSE(window->IsClosing());
    // No closes the project and lets the window close.
    prompt.Answers = {KsMsgResult::No};
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(window->IsClosing());
    EXPECT_EQ(window->CurrentItem(), nullptr);
    // On close the recent list is written to the settings key that SetUp cleared.
    EXPECT_EQ(KsRegistry::instance().value(HKEY_CURRENT_USER, "Software\\Kestrova\\Studio\\Settings", "RecentFileList"),
              dir.filePath("a.ksg"));
}

TEST_F(MainWindow, ZoomStaysBetween40And300)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // Loading an image resets the zoom to 100.
    window->ShowImageValue(OleVariant::fromBytes(png));
    EXPECT_EQ(window->Zoom(), 100);
    // More steps than can fit: the zoom stops at 300 and Zoom In is switched off.
    for (int i = 0; i < 12; ++i) window->ZoomIn();
    EXPECT_EQ(window->Zoom(), 300);
    EXPECT_FALSE(window->Action("actZoomIn")->isEnabled());
    // Twenty steps down stop at 40, with Zoom Out off and Zoom In on again.
    for (int i = 0; i < 20; ++i) window->ZoomOut();
    EXPECT_EQ(window->Zoom(), 40);
    EXPECT_FALSE(window->Action("actZoomOut")->isEnabled());
    EXPECT_TRUE(window->Action("actZoomIn")->isEnabled());
    // Clearing the image switches zooming off.
    window->ShowImageValue(OleVariant::null());
    EXPECT_FALSE(window->Action("actZoomIn")->isEnabled());
}

TEST_F(MainWindow, PropertyClipboardCopiesBetweenObjectsOfOneKind)
{
    KsRegisterBaseLibrary(KS_BIN_DIR); // the clipboard is the base library's collection
    Grid()->MakeTree = [] {
        // Node 1 has an empty code; nodes 2 and 3 share the code Column, so only between them can
        // properties be pasted.
        auto tree = KsMakeObject<FakeTree>();
        tree->Add(1, "No kind", "");
        tree->Add(2, "Column A", "Column");
        tree->Add(3, "Column B", "Column");
        return tree;
    };
    window->NewProject(gridID);
    EXPECT_FALSE(window->Action("actClearClipboard")->isEnabled());
    window->CopyProperties(); // node 1 has no code: a clipboard nobody can paste
    ASSERT_NE(window->PropertyClipboard(), nullptr);
    EXPECT_TRUE(window->Action("actClearClipboard")->isEnabled());
    EXPECT_FALSE(window->Action("actPaste")->isEnabled());

    window->SelectNodeByID(2);
    // Copying from a Column asks the item for node 2's properties.
    window->CopyProperties();
    EXPECT_TRUE(Grid()->Calls.contains("RequestOTProperties 2"));
    EXPECT_TRUE(window->Action("actPaste")->isEnabled());
    window->SelectNodeByID(3);
    window->CurrentItem()->StateFlags = 2;
    // Pasting onto another Column sends node 3 with its code, and marks the project: 2 becomes 6.
    window->PasteProperties();
    EXPECT_TRUE(Grid()->Calls.contains("UpdateOTItemProperties 3 Column"));
    EXPECT_EQ(window->CurrentItem()->StateFlags, 6);

    // The clipboard outlives the project.
    prompt.Answers = {KsMsgResult::No};
    window->CloseProject();
    EXPECT_NE(window->PropertyClipboard(), nullptr);
    EXPECT_FALSE(window->Action("actPaste")->isEnabled()) << "nothing is loaded";
    window->ClearPropertyClipboard();
    EXPECT_EQ(window->PropertyClipboard(), nullptr);
    EXPECT_FALSE(window->Action("actClearClipboard")->isEnabled());
}

TEST_F(MainWindow, InspectorShowsTheSelectedObjectAndReportsEdits)
{
    // Each object's Width is 100 plus its node ID, so the shown value tells which object the
    // inspector holds: node 1 gives 101, node 2 gives 102.
    Grid()->MakeProperties = [](int id) {
        auto prop = [](const char* name, ksPropType type, const QString& value, int propID) {
            PropDef p;
            p.Name = name;
            p.Type = type;
            p.Value = value;
            p.ID = propID;
            return p;
        };
        PropDef width = prop("Width", ptInteger, QString::number(100 + id), 11);
        width.Description = "Width of the object";
        return MakeProperties({width, prop("Picture", ptImage, "a.png", 12), prop("Style", ptStyle, "grid.header", 13)});
    };
    window->NewProject(gridID);
    TksOILoader& loader = window->Inspector()->Loader();
    ASSERT_EQ(loader.TopRowCount(), 3);
    // Node 1, code Vars, is the one shown right after New.
    EXPECT_EQ(loader.LastObjectCode(), "Vars");
    auto* width = static_cast<TksEditorRow*>(loader.FindRow("Width"));
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->Value, "101");
    window->SelectNodeByID(2);
    EXPECT_EQ(static_cast<TksEditorRow*>(loader.FindRow("Width"))->Value, "102");
    EXPECT_EQ(loader.LastObjectCode(), "Grid");

    // Focusing a row shows its description and path and fetches its extra value.
    window->CurrentItem()->StateFlags = 2;
    // Calls the row-changed handler directly with the Width row.
    window->vgOIItemChanged(loader.FindRow("Width"));
    EXPECT_EQ(window->PropertyDescription(), "Width of the object");
    EXPECT_EQ(window->StatusText(), "Current property path: Width");
    EXPECT_TRUE(window->findChild<QLabel*>("lblPathIcon")->isVisibleTo(window.get())) << "the path's sign";
    // The request names node 2, the Width property ID 11 and its value 102.
    EXPECT_TRUE(Grid()->Calls.contains("RequestExtValue 2 11 102"));

    // An edit goes to the item and marks the project.
    loader.EditValue(loader.FindRow("Width"), "250");
    ASSERT_FALSE(Grid()->Updates.empty());
    EXPECT_EQ(Grid()->Updates.back(), std::make_pair(11, QString("250")));
    EXPECT_EQ(window->CurrentItem()->StateFlags, 6);

    // Shift+Del empties an image row (the old path goes with an Unassigned extra
    // value) and a style row (an empty text as extra value).
    const struct {
        const char* row;
        QString sent;
        bool extIsText;
    } clears[] = {{"Picture", "a.png", false}, {"Style", "", true}};
    for (const auto& c : clears) {
        TksOIRow* row = loader.FindRow(c.row);
        window->Inspector()->SetFocusedRow(row);
        ASSERT_TRUE(window->ClearFocusedRowValue()) << c.row;
        // The row's Tag is the property ID that goes with the update.
        EXPECT_EQ(Grid()->Updates.back(), std::make_pair(row->Tag, c.sent)) << c.row;
        EXPECT_EQ(Grid()->UpdateExtValues.back().vt(), c.extIsText ? VT_BSTR : VT_EMPTY) << c.row;
        EXPECT_EQ(static_cast<TksEditorRow*>(row)->Value, "") << c.row;
    }
    window->Inspector()->SetFocusedRow(loader.FindRow("Width"));
    EXPECT_FALSE(window->ClearFocusedRowValue()) << "other rows keep their value";

    // Closing clears the inspector.
    prompt.Answers = {KsMsgResult::No};
    // No to the save question; closing then empties the inspector.
    window->CloseProject();
    EXPECT_EQ(loader.TopRowCount(), 0);
}

// A value typed into the inspector and not yet confirmed with Enter is part of
// the project: Ctrl+S saves it, and closing the window asks to save it.
TEST_F(MainWindow, AValueStillInTheEditorIsSavedAndAskedFor)
{
    // One integer row, property ID 11, value 100.
    Grid()->MakeProperties = [](int) { return MakeProperties({Prop("Width", ptInteger, "100", 11)}); };
    const QString file = MakeFile("typed.ksg");
    window->OpenRecentFile(file);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << "shortcuts need the active window";
    const auto type = [&](const QString& text) { return TypeIntoInspector("Width", text); };
    QLineEdit* line = type("250");
    ASSERT_NE(line, nullptr) << "no editor opened on the row";
    ASSERT_TRUE(Grid()->Updates.empty()) << "nothing is committed while typing";
    // Ctrl+S while the editor has the focus: the typed 250 is committed first, then the file is
    // saved, so the save clears the modified flag.
    QTest::keyClick(line, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(Grid()->Updates.size(), 1u);
    EXPECT_EQ(Grid()->Updates.back(), std::make_pair(11, QString("250")));
    EXPECT_EQ(Grid()->SavedFiles, QStringList({file}));
    EXPECT_FALSE(window->CurrentItem()->StateFlags & sfModified) << "the value went in before the save";
    EXPECT_TRUE(prompt.Messages.empty());

    // Typing 300 without Enter is enough for close to ask about saving.
    line = type("300");
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(window->close()) << "the default answer (Cancel) keeps the window";
    ASSERT_EQ(prompt.Messages.size(), 1u);
    EXPECT_EQ(prompt.Messages[0].text, "Save changes to project ?");
    // The typed value reached the item by the time of the question.
    EXPECT_EQ(Grid()->Updates.back(), std::make_pair(11, QString("300")));
}

// The window's short-cuts work while an inspector editor has the focus: Ctrl+I
// opens the project images, with the typed value given to the item first.
TEST_F(MainWindow, ShortcutsWorkFromTheInspectorsEditor)
{
    Grid()->MakeProperties = [](int) { return MakeProperties({Prop("Width", ptInteger, "100", 11)}); };
    window->OpenRecentFile(MakeFile("typed.ksg"));
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << "shortcuts need the active window";
    QLineEdit* line = TypeIntoInspector("Width", "250");
    ASSERT_NE(line, nullptr);
    QStringList seen;
    // The dialog is modal, so keyClick returns only after it closes; the zero timer fires inside
    // its event loop, records how many updates the item had by then, and rejects it.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<TfrmProjectImages*>(QApplication::activeModalWidget())) {
            seen << "dialog" << QString::number(Grid()->Updates.size());
            dialog->reject();
        }
    });
    QTest::keyClick(line, Qt::Key_I, Qt::ControlModifier);
    // One update before the dialog: the typed value was committed first.
    EXPECT_EQ(seen, QStringList({"dialog", "1"}));
    ASSERT_EQ(Grid()->Updates.size(), 1u);
    EXPECT_EQ(Grid()->Updates.back(), std::make_pair(11, QString("250")));
}

TEST_F(MainWindow, ImportMakesANewProjectFromTheScript)
{
    FakeItem* menuItem = menu->Items[0].get();
    const QString script = MakeFile("menu def.js");
    prompt.FileAnswers = {script};
    // Asks for a script file, makes a new project of the menu item and imports the script into it.
    window->ImportScriptFile(menuID);
    ASSERT_NE(window->CurrentItem(), nullptr);
    EXPECT_EQ(window->CurrentItem()->HostID, menuID);
    EXPECT_EQ(prompt.FileDialogs.back().Filter, "Script file (*.js)");
    EXPECT_EQ(prompt.FileDialogs.back().DefaultExt, "js");
    EXPECT_EQ(prompt.FileDialogs.back().InitialDir, UserDocumentsFolder());
    EXPECT_TRUE(menuItem->Calls.contains("New"));
    EXPECT_TRUE(menuItem->Calls.contains("ImportScript " + script));

    // With an import error the project is dropped and the error shown; No is queued for the save
    // question this run raises.
    menuItem->ImportError = "Line 3: syntax error";
    prompt.Answers = {KsMsgResult::No};
    prompt.FileAnswers = {script};
    window->ImportScriptFile(menuID);
    ExpectStartState();
    EXPECT_EQ(prompt.Messages.back().type, KsMsgType::Error);
    EXPECT_EQ(prompt.Messages.back().text, "Line 3: syntax error");

    window->ImportScriptFile(gridID); // the grid offers no import
    EXPECT_EQ(window->CurrentItem(), nullptr);
}

// An item whose import looks at the window while its script runs.
class WatchedImportItem : public FakeItem {
public:
    using FakeItem::FakeItem;
    // Runs at the start of ImportScript, before the fake's own work, while the window is waiting
    // on the call.
    std::function<void()> WhileImporting;
    HRESULT ImportScript(const BSTR& script, BSTR* raisedError, VARIANT_BOOL* v) override
    {
        if (WhileImporting) WhileImporting();
        return FakeItem::ImportScript(script, raisedError, v);
    }
};

// While the script runs the window shows the busy cursor and says what it does;
// both go when it ends, whether the import worked or not.
TEST_F(MainWindow, ImportShowsItIsBusyWhileTheScriptRuns)
{
    auto watched = KsMakeObject<WatchedImportItem>("Menu", "Menu", "ksm", "tksm");
    watched->Import = true;
    // Replaces the menu's item before a new window is built, since the window reads the items when
    // it is constructed.
    menu->Items[0] = ComPtr<FakeItem>(watched.get());
    // make_unique builds the new window first; the assignment then destroys the fixture's first
    // one.
    window = std::make_unique<TfrmKSIDE>([this](TksPlugins& plugins) {
        AddFakePlugin(plugins, grid, "Kestrova Grid");
        AddFakePlugin(plugins, menu, "Kestrova Menu");
    });
    const int watchedID = window->Plugins()->Plugin(1)->Items[0]->HostID;
    const QString script = MakeFile("slow menu.js");
    // Once with success and once with an error: the cursor and status must be reset on both paths.
    for (const QString error : {"", "Script timed out"}) {
        SCOPED_TRACE(error.toStdString());
        watched->ImportError = error;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        QString status;
        watched->WhileImporting = [&] {
            // Records the override cursor at that moment, or an arrow when none is set.
            cursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
            status = window->StatusText();
        };
        prompt.FileAnswers = {script};
        prompt.Answers = {KsMsgResult::No};
        window->ImportScriptFile(watchedID);
        EXPECT_EQ(cursor, Qt::WaitCursor);
        EXPECT_EQ(status, "Importing script slow menu.js ...");
        // After the import no override cursor is left and the status text has changed.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_NE(window->StatusText(), status);
    }
}

TEST_F(MainWindow, FileOnTheCommandLineOpensOnFirstShow)
{
    const QString file = MakeFile("with blanks in name.ksg");
    // A path with blanks together with a /ASSOC switch; the file is still found.
    window->SetCommandLine({file, "/ASSOC"});
    window->show();
    // The open happens after the first show, so events are processed before checking.
    QCoreApplication::processEvents();
    ASSERT_NE(window->CurrentItem(), nullptr);
    EXPECT_EQ(window->CurrentItem()->ProjectFile, file);
    EXPECT_EQ(Caption(), "Kestrova Studio - with blanks in name.ksg");
    window->hide();
    prompt.Answers = {KsMsgResult::No};
}

TEST_F(MainWindow, MissingOrForeignCommandLineFilesAreIgnored)
{
    // A missing file on the command line.
    window->SetCommandLine({dir.filePath("missing.ksg")});
    window->show();
    QCoreApplication::processEvents();
    window->hide();
    // A second window, with only the grid plug-in, gets a .txt file that no item opens.
    window = std::make_unique<TfrmKSIDE>([this](TksPlugins& plugins) { AddFakePlugin(plugins, grid, "Kestrova Grid"); });
    window->SetCommandLine({MakeFile("readme.txt")});
    window->show();
    QCoreApplication::processEvents();
    // Neither window opened a project or showed a message.
    EXPECT_EQ(window->CurrentItem(), nullptr);
    EXPECT_TRUE(prompt.Messages.empty());
}

TEST(MainWindowStart, SplashFollowsTheConstruction)
{
    KsScriptedPromptService prompt;
    KsPromptScope scope(prompt);
    // frmSplash is a guarded pointer that the window writes its status to during construction.
    frmSplash = new TfrmSplash;
    QString duringLoad;
    {
        // The plug-in callback runs while the splash says "Loading plugins"; once construction is
        // over it says "Loading templates".
        TfrmKSIDE window([&](TksPlugins&) { duringLoad = frmSplash->Status(); });
        EXPECT_EQ(duringLoad, "  Loading plugins");
        EXPECT_EQ(frmSplash->Status(), "  Loading templates");
    }
    // Deleting through data() nulls the guarded pointer, so the next window finds no splash.
    delete frmSplash.data();
    EXPECT_TRUE(frmSplash.isNull());
    TfrmKSIDE window([](TksPlugins&) {}); // no splash: nothing to tell
}

TEST(MainWindowStart, ReadsThePluginsThroughTheBaseLibrary)
{
    KsRegisterBaseLibrary(KS_BIN_DIR);
    QTemporaryDir empty;
    // An empty program folder: the default constructor finds no plug-ins.
    SetProgramFolder(empty.path());
    KsScriptedPromptService prompt;
    KsPromptScope scope(prompt);
    {
        TfrmKSIDE window; // the registry reads the (empty) program folder
        EXPECT_EQ(window.Plugins()->Count(), 0);
        // With no plug-ins New keeps only the separator and the template entry, and Open is empty.
        EXPECT_EQ(MenuTexts(window.NewMenu()), QStringList({"-", "From template ..."}));
        EXPECT_TRUE(MenuTexts(window.OpenMenu()).isEmpty());
    }
    // Clears the program folder for later tests.
    SetProgramFolder(QString());
    EXPECT_TRUE(prompt.Messages.empty());
}

TEST(MainWindowStart, AFailingPluginFailsTheConstruction)
{
    KsScriptedPromptService prompt;
    KsPromptScope scope(prompt);
    auto broken = KsMakeObject<FakePlugin>();
    broken->Items.push_back(KsMakeObject<FakeItem>("A", "A", "a", "ta"));
    // The exception from CreatePlugin escapes the constructor as KsException.
    EXPECT_THROW(TfrmKSIDE([&](TksPlugins& plugins) {
                     TksPlugin* plugin = plugins.Add();
                     plugin->Info.ClassGUID = ks_guid("{00000000-0000-0000-0000-0000000000AA}");
                     plugin->CreatePlugin(0); // not registered
                 }),
                 KsException);
}

TEST(MainWindowRules, FiltersInTheDialogSyntax)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Kestrova Grid (*.ksg)|*.ksg", "Kestrova Grid (*.ksg)"},
        {"Kestrova Grid (*.ksg)|*.ksg|Kestrova Grid Template (*.tksg)|*.tksg",
         "Kestrova Grid (*.ksg);;Kestrova Grid Template (*.tksg)"},
        {"All (*.gif;*.jpg;*.jpeg;*.png)|*.gif;*.jpg;*.jpeg;*.png|PNG Image File (*.png)|*.png",
         "All (*.gif *.jpg *.jpeg *.png);;PNG Image File (*.png)"},
        {"Script file|*.js", "Script file (*.js)"},
        {"All files (*.*)|*.*", "All files (*.*)"},
        {"", ""},
    };
    // Pipe pairs of caption and pattern become "caption (patterns)" joined by ";;": "Script
    // file|*.js" gains "(*.js)", while a caption listing its patterns keeps them, with ";" turned
    // into blanks.
    for (const auto& c : cases) EXPECT_EQ(KsFilterToQt(c.in), c.out) << c.in;
}

TEST(MainWindowRules, SaveTargetTakesTheProjectExtension)
{
    const struct {
        const char* name;
        const char* ext;
        const char* target;
    } cases[] = {
        {"/p/x.txt", "ksg", "/p/x.ksg"},
        {"/p/x", "ksg", "/p/x.ksg"},
        {"/p/x.KSG", "ksg", "/p/x.ksg"},
        {"/p/x.tar.gz", "ksg", "/p/x.tar.ksg"},
        {"/p.d/x", "ksg", "/p.d/x.ksg"},
        {"/p/my grid.txt", "ksgp", "/p/my grid.ksgp"},
        {"/p/x.txt", "ksm;ksmx", "/p/x.ksm"},
    };
    // Only the last suffix of the file name is replaced, by the first extension of the list:
    // x.tar.gz becomes x.tar.ksg, a dot in a folder name is left, KSG becomes ksg, and ksm;ksmx
    // gives ksm.
    for (const auto& c : cases) EXPECT_EQ(KsProjectSaveTarget(c.name, c.ext), c.target) << c.name;
}

TEST(MainWindowRules, RecentListKeepsNineWithoutDuplicates)
{
    QStringList list;
    // Ten adds leave the newest nine, newest first: /f10.ksg down to /f2.ksg.
    for (int i = 1; i <= 10; ++i) KsAddRecentFile(list, QString("/f%1.ksg").arg(i));
    ASSERT_EQ(list.size(), 9);
    EXPECT_EQ(list.first(), "/f10.ksg");
    EXPECT_EQ(list.last(), "/f2.ksg") << "the oldest went";
    // Matching ignores case: /F6.KSG replaces /f6.ksg and moves to the front, keeping nine.
    KsAddRecentFile(list, "/F6.KSG");
    EXPECT_EQ(list.size(), 9);
    EXPECT_EQ(list.first(), "/F6.KSG");
    EXPECT_EQ(list.count("/f6.ksg"), 0);
    // Adding the front entry again changes nothing in size.
    KsAddRecentFile(list, "/F6.KSG");
    EXPECT_EQ(list.size(), 9);
}

} // namespace
