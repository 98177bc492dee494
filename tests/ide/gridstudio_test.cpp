// The studio with the real grid plug-in, headless: New Grid, Save, reopen.
// Skipped while the grid plug-in is not part of the build.
#include "ksassoc.h"
#include "ksotcontrol.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ufrmmain.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

int ChildCount(TksOTControl* tree, const QString& caption)
{
    TksTreeNode* node = tree->FindNodeByCaption(caption);
    return node ? node->ChildCount() : -1;
}

TEST(GridStudio, NewGridSaveAndReopen)
{
    const QString bin = KS_BIN_DIR;
    if (!QFileInfo::exists(bin + "/ksGridPlugin.so")) GTEST_SKIP() << "ksGridPlugin.so is not built";
    KsRegisterBaseLibrary(bin);
    SetProgramFolder(bin);
    KsScriptedPromptService prompt;
    KsPromptScope scope(prompt);
    QTemporaryDir dir;
    {
        TfrmKSIDE window;
        QStringList entries;
        for (QAction* a : window.NewMenu()->actions()) entries << a->text();
        EXPECT_TRUE(entries.contains("Grid"));
        EXPECT_TRUE(entries.contains("Grid PRO"));
        TksPluginItem* grid = nullptr;
        for (TksPluginItem* item : window.Plugins()->AllItems())
            if (item->Info.InternalCode == "Grid") grid = item;
        ASSERT_NE(grid, nullptr);

        window.NewProject(grid->HostID);
        ASSERT_EQ(window.CurrentItem(), grid);
        TksOTControl* tree = window.ObjectTree();
        for (const char* caption : {"Global variables", "Grid", "Columns", "Column", "Toolbar", "Statusbar", "PageTurnbar"})
            EXPECT_NE(tree->FindNodeByCaption(caption), nullptr) << caption;
        EXPECT_EQ(ChildCount(tree, "Toolbar"), 13);
        // Node pictures are keyed out by their bottom-left pixel.
        const QImage picture = tree->NodeImages()->Image(tree->FindNodeByCaption("Columns")->Info()->ImageIndex).toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(qAlpha(picture.pixel(0, picture.height() - 1)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 255);
        EXPECT_FALSE(window.PluginButtons().isEmpty());
        EXPECT_EQ(window.windowTitle(), "Kestrova Studio - Untitled");
        window.resize(1280, 860);
        window.show();
        QCoreApplication::processEvents();
        window.grab().save(qEnvironmentVariable("KS_TEST_HOME") + "/newgrid.png");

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

} // namespace
