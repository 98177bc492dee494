// The studio with the real grid plug-in, headless: a value typed into an
// inspector row reaches the preview script, is saved with the project and
// shows again after reopening.
#include "gridstudiotest.h"
#include "ksprompt.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace gridstudiotest;

TEST(GridInspector, ValueTypedInARowReachesThePreviewAndSurvivesSaveAndReopen)
{
    // The helper registers the base library and makes the build folder the program folder; it
    // returns false only when the grid library file is absent.
    if (!PrepareGridProgramFolder()) GTEST_SKIP() << "ksGridPlugin.so is not built";
    KsScriptedPromptService prompt;
    KsPromptScope scope(prompt);
    QTemporaryDir dir;
    {
        TfrmKSIDE window;
        TksPluginItem* grid = FindItem(window, "Grid");
        ASSERT_NE(grid, nullptr);
        window.NewProject(grid->HostID);
        ASSERT_EQ(window.CurrentItem(), grid);

        TksTreeNode* node = window.ObjectTree()->FindNodeByCaption("Grid");
        ASSERT_NE(node, nullptr);
        SelectNode(window, node);
        // 30 is the value a new grid shows for this row before any edit.
        EXPECT_EQ(RowText(window, "AmountPerPage"), "30");

        TypeIntoRow(window, "AmountPerPage", "50");
        EXPECT_EQ(RowText(window, "AmountPerPage"), "50");
        // Committing a row edit must mark the item as modified.
        EXPECT_TRUE(grid->StateFlags & sfModified);
        // The edit is written straight into the preview definition script, with the property name
        // in lower camel case.
        const QString script = ReadText(PreviewFolder() + "Grid/ksgriddef.js");
        EXPECT_TRUE(script.contains("amountPerPage:50")) << script.toStdString();

        prompt.FileAnswers = {dir.filePath("paged.ksg")};
        ASSERT_TRUE(window.SaveProject(grid, true));
        window.CloseProject();
        EXPECT_EQ(RowText(window, "AmountPerPage"), "<no row>") << "a closed project leaves no rows";

        window.OpenRecentFile(dir.filePath("paged.ksg"));
        ASSERT_EQ(window.CurrentItem(), grid);
        // Closing and reopening rebuilds the tree, so the earlier node pointer is looked up again
        // rather than reused.
        node = window.ObjectTree()->FindNodeByCaption("Grid");
        ASSERT_NE(node, nullptr);
        SelectNode(window, node);
        EXPECT_EQ(RowText(window, "AmountPerPage"), "50");
        for (const auto& m : prompt.Messages) ADD_FAILURE() << "asked: " << m.text.toStdString();
    }
    // The program folder is reset only after the window in the block above is destroyed.
    SetProgramFolder(QString());
}

} // namespace
