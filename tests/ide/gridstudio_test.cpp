// The studio with the real grid plug-in, headless: New Grid, Save, reopen.
// Skipped while the grid plug-in is not part of the build.
#include "gridstudiotest.h"
#include "ksassoc.h"
#include "ksobjecttreeaccess.h"
#include "ksotcontrol.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ksprimgscontrol.h"
#include "ufrmmain.h"
#include "ufrmprojectimages.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns -1 when no node has the caption, so a missing node is told apart from one with no
// children.
int ChildCount(TksOTControl* tree, const QString& caption)
{
    TksTreeNode* node = tree->FindNodeByCaption(caption);
    return node ? node->ChildCount() : -1;
}

TEST(GridStudio, NewGridSaveAndReopen)
{
    // KS_BIN_DIR is the build output folder, where the plug-in libraries land.
    const QString bin = KS_BIN_DIR;
    if (!QFileInfo::exists(bin + "/ksGridPlugin.so")) GTEST_SKIP() << "ksGridPlugin.so is not built";
    // These are the same steps PrepareProgramFolder takes: the base library is registered before
    // the program folder is set and the window is created.
    KsRegisterBaseLibrary(bin);
    SetProgramFolder(bin);
    KsScriptedPromptService prompt;
    KsPromptScope scope(prompt);
    QTemporaryDir dir;
    {
        TfrmKSIDE window;
        QStringList entries;
        // Separator actions add empty text here, which the contains checks below ignore.
        for (QAction* a : window.NewMenu()->actions()) entries << a->text();
        EXPECT_TRUE(entries.contains("Grid"));
        EXPECT_TRUE(entries.contains("Grid PRO"));
        TksPluginItem* grid = nullptr;
        // The loop does not stop at a match, so if several items share the code, the last one is
        // used.
        for (TksPluginItem* item : window.Plugins()->AllItems())
            if (item->Info.InternalCode == "Grid") grid = item;
        ASSERT_NE(grid, nullptr);

        window.NewProject(grid->HostID);
        ASSERT_EQ(window.CurrentItem(), grid);
        TksOTControl* tree = window.ObjectTree();
        // Each caption is checked separately, so a failure names the missing node.
        for (const char* caption : {"Global variables", "Grid", "Columns", "Column", "Toolbar", "Statusbar", "PageTurnbar"})
            EXPECT_NE(tree->FindNodeByCaption(caption), nullptr) << caption;
        EXPECT_EQ(ChildCount(tree, "Toolbar"), 13);
        // Node pictures are keyed out by their bottom-left pixel.
        const QImage picture = tree->NodeImages()->Image(tree->FindNodeByCaption("Columns")->Info()->ImageIndex).toImage();
        ASSERT_FALSE(picture.isNull());
        // With the bottom-left pixel as the key colour, that corner must come out fully
        // transparent while the centre stays opaque.
        EXPECT_EQ(qAlpha(picture.pixel(0, picture.height() - 1)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 255);
        EXPECT_FALSE(window.PluginButtons().isEmpty());
        EXPECT_EQ(window.windowTitle(), "Kestrova Studio - Untitled");
        // The window is shown at a fixed size and pending events are processed so the grab
        // captures a laid-out window. The result of save is not checked, so the screenshot cannot
        // fail the test.
        window.resize(1280, 860);
        window.show();
        QCoreApplication::processEvents();
        window.grab().save(qEnvironmentVariable("KS_TEST_HOME") + "/newgrid.png");

        // The answer ends in .txt, but the project is saved as x.ksg and no .txt file appears.
        prompt.FileAnswers = {dir.filePath("x.txt")};
        ASSERT_TRUE(window.SaveProject(grid, true));
        EXPECT_TRUE(QFileInfo::exists(dir.filePath("x.ksg")));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("x.txt")));
        EXPECT_EQ(window.windowTitle(), "Kestrova Studio - x.ksg");

        window.CloseProject();
        window.OpenRecentFile(dir.filePath("x.ksg"));
        ASSERT_EQ(window.CurrentItem(), grid);
        EXPECT_EQ(ChildCount(window.ObjectTree(), "Toolbar"), 13);
        EXPECT_NE(window.ObjectTree()->FindNodeByCaption("PageTurnbar"), nullptr);
        EXPECT_EQ(window.windowTitle(), "Kestrova Studio - x.ksg");
        for (const auto& m : prompt.Messages) ADD_FAILURE() << "asked: " << m.text.toStdString();
    }
    SetProgramFolder(QString());
}

// The names of the images the current project holds.
QStringList ProjectImageNames(TfrmKSIDE& window)
{
    // A new list is filled on every call, so the names reflect the current project at that moment.
    ComPtr<Iks_ImageList> list = Coks_ImageList::Create();
    OleCheck(window.CurrentItem()->GetItemIntf()->PrepareImageList(list.get()));
    QStringList names;
    for (const ComPtr<Iks_ImageItem>& image : KsEntries<Iks_ImageItem>(list.get())) {
        QString name;
        OleCheck(image->get_Name(&name));
        names << name;
    }
    return names;
}

TEST(GridStudio, ImageAddedInProjectImagesIsSavedWithTheProject)
{
    if (!gridstudiotest::PrepareGridProgramFolder()) GTEST_SKIP() << "ksGridPlugin.so is not built";
    KsScriptedPromptService prompt;
    KsPromptScope scope(prompt);
    QTemporaryDir dir;
    const QString logo = dir.filePath("logo.png");
    // A small real image file on disk gives the add-image action something to load.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(logo));
    {
        TfrmKSIDE window;
        TksPluginItem* grid = gridstudiotest::FindItem(window, "Grid");
        ASSERT_NE(grid, nullptr);
        window.NewProject(grid->HostID);
        const QStringList before = ProjectImageNames(window);
        EXPECT_FALSE(before.contains(logo));

        // This answers the file dialog of the add-image action.
        prompt.FileAnswers = {logo};
        bool shown = false;
        // The action opens the dialog modally, so this callback runs inside the dialog's event
        // loop. If the active modal widget is not the project images dialog, shown stays false and
        // the assertion below fails.
        QTimer::singleShot(0, &window, [&] {
            auto* dialog = qobject_cast<TfrmProjectImages*>(QApplication::activeModalWidget());
            if (!dialog) return;
            shown = true;
            TksPrImControl* panel = dialog->ImagesControl();
            // The panel starts with exactly the images the project already holds.
            EXPECT_EQ(panel->Model()->Root()->ChildCount(), before.size());
            panel->FindAction("ksPrImControlactAddImage")->trigger();
            // Accepting the dialog ends its event loop and returns control to the trigger call.
            dialog->accept();
        });
        window.Action("actShowProjectImages")->trigger();
        ASSERT_TRUE(shown);
        // The new image is appended after the existing ones and is named by its full path.
        EXPECT_EQ(ProjectImageNames(window), before + QStringList{logo});

        prompt.FileAnswers = {dir.filePath("images.ksg")};
        ASSERT_TRUE(window.SaveProject(grid, true));
        window.CloseProject();
        window.OpenRecentFile(dir.filePath("images.ksg"));
        ASSERT_EQ(window.CurrentItem(), grid);
        // The image must survive a save and reopen.
        EXPECT_TRUE(ProjectImageNames(window).contains(logo));
        for (const auto& m : prompt.Messages) ADD_FAILURE() << "asked: " << m.text.toStdString();
    }
    SetProgramFolder(QString());
}

} // namespace
