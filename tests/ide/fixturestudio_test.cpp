// The studio with the test component plug-in of the build, found by the base
// library's discovery in the program folder and driven through the contract
// only: New, the toolbar, Save, Close and Open, as a person would.
#include "ksfixtureinstall.h"
#include "ksobjectinspector.h"
#include "ksoiloader.h"
#include "ksotcontrol.h"
#include "kswindowhandle.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ufrmmain.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Flattens the tree into one caption per node in depth-first order, each indented by two spaces
// per level. Two lists are then equal only when both the captions and the nesting match. The
// model's root adds no line of its own.
QStringList TreeCaptions(TksOTControl* tree)
{
    QStringList out;
    // The walker is held in a std::function so the lambda can call itself through the reference it
    // captures.
    std::function<void(TksTreeNode*, int)> walk = [&](TksTreeNode* node, int depth) {
        for (int i = 0; i < node->ChildCount(); ++i) {
            out << QString(depth * 2, ' ') + node->Child(i)->Info()->Caption;
            walk(node->Child(i), depth + 1);
        }
    };
    walk(tree->Model()->Root(), 0);
    return out;
}

TEST(FixtureStudio, NewSaveCloseAndReopenThroughTheContract)
{
    TFixturePluginInstallation installation; // registers the libraries, gives the plug-in its folder
    // The main window looks for plug-ins in the program folder when it is built, so the folder of
    // the fixture plug-in is set first. It is set back to empty only after the window is
    // destroyed.
    SetProgramFolder(QFileInfo(KsFixturePluginPath()).absolutePath());
    // File dialogs take their answers from FileAnswers, and every message shown is recorded in
    // Messages, which the test checks at the end.
    KsScriptedPromptService prompt;
    KsPromptScope scope(prompt);
    QTemporaryDir dir;
    {
        QElapsedTimer timer;
        timer.start();
        TfrmKSIDE window;
        std::printf("[ timing ] main window with the plug-ins of the folder: %lld ms\n",
                    static_cast<long long>(timer.elapsed()));
        // The only plug-in in the folder is the fixture's, so any other count means discovery
        // picked up something else.
        ASSERT_EQ(window.Plugins()->Count(), 1);
        QStringList entries;
        // Separators have no text, so they are recorded as "-" to keep the menu's layout in the
        // comparison.
        for (QAction* a : window.NewMenu()->actions()) entries << (a->isSeparator() ? "-" : a->text());
        EXPECT_EQ(entries, QStringList({"Test", "Test PRO", "-", "From template ..."}));
        TksPluginItem* test = window.Plugins()->FindItemByExt("ksto");
        ASSERT_NE(test, nullptr);
        EXPECT_GE(test->SmallImageIndex, 0) << "the item's image reached the menu's image list";

        // HostID selects which item of the plug-in the project is created for.
        window.NewProject(test->HostID);
        ASSERT_EQ(window.CurrentItem(), test);
        const QStringList tree = TreeCaptions(window.ObjectTree());
        EXPECT_FALSE(tree.isEmpty());
        // The item's designer is found only through the window handle it reports, and it must have
        // been reparented into the studio's panel.
        QWidget* designer = KsWidgetOfHandle(test->WindowHandle);
        ASSERT_NE(designer, nullptr);
        EXPECT_EQ(designer->parentWidget(), window.DesignerPanel());
        EXPECT_EQ(window.windowTitle(), "Kestrova Studio - Untitled");
        EXPECT_GT(window.Inspector()->Loader().TopRowCount(), 0) << "the first node's properties arrived";

        // The dialog's answer ends in .txt, yet the saved file is x.ksto, so the item's own
        // extension replaces the typed one.
        prompt.FileAnswers = {dir.filePath("x.txt")};
        ASSERT_TRUE(window.SaveProject(test, false));
        EXPECT_TRUE(QFileInfo::exists(dir.filePath("x.ksto")));
        EXPECT_EQ(window.windowTitle(), "Kestrova Studio - x.ksto");

        window.CloseProject();
        EXPECT_EQ(window.CurrentItem(), nullptr);
        // After closing, the item's handle no longer resolves to a widget.
        EXPECT_EQ(KsWidgetOfHandle(test->WindowHandle), nullptr);
        window.OpenRecentFile(dir.filePath("x.ksto"));
        ASSERT_EQ(window.CurrentItem(), test);
        // The reopened project must rebuild exactly the tree the new project had.
        EXPECT_EQ(TreeCaptions(window.ObjectTree()), tree);
        EXPECT_EQ(window.windowTitle(), "Kestrova Studio - x.ksto");
        EXPECT_EQ(window.RecentFiles().value(0), dir.filePath("x.ksto"));
        // Any recorded message means the studio asked the user something unexpected, and each one
        // becomes a failure.
        for (const auto& m : prompt.Messages) ADD_FAILURE() << "asked: " << m.text.toStdString();
    }
    SetProgramFolder(QString());
}

} // namespace
