// The studio with the real grid plug-in, headless: a value typed into an
// inspector row reaches the preview script, is saved with the project and
// shows again after reopening.
#include "ksassoc.h"
#include "ksobjectinspector.h"
#include "ksotcontrol.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ufrmmain.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What the value column of the row shows; "<no row>" when the inspector lacks it.
QString RowText(TfrmKSIDE& window, const QString& path)
{
    TksObjectInspector* view = window.Inspector();
    TksOIRow* row = view->Loader().FindRow(path);
    if (!row) return "<no row>";
    return view->RowModel()->data(view->RowModel()->IndexOf(row, 1), Qt::DisplayRole).toString();
}

// Types Text into the row's editor and commits it, as a person does.
void TypeIntoRow(TfrmKSIDE& window, const QString& path, const QString& text)
{
    TksObjectInspector* view = window.Inspector();
    TksOIRow* row = view->Loader().FindRow(path);
    ASSERT_NE(row, nullptr) << path.toStdString();
    const QModelIndex index = view->RowModel()->IndexOf(row, 1);
    view->SetFocusedRow(row);
    QWidget* editor = view->itemDelegate()->createEditor(view->viewport(), QStyleOptionViewItem(), index);
    ASSERT_NE(editor, nullptr);
    view->itemDelegate()->setEditorData(editor, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) line = editor->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    line->setText(text);
    view->itemDelegate()->setModelData(editor, view->model(), index);
    delete editor;
}

TEST(GridInspector, ValueTypedInARowReachesThePreviewAndSurvivesSaveAndReopen)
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
        TksPluginItem* grid = nullptr;
        for (TksPluginItem* item : window.Plugins()->AllItems())
            if (item->Info.InternalCode == "Grid") grid = item;
        ASSERT_NE(grid, nullptr);
        window.NewProject(grid->HostID);
        ASSERT_EQ(window.CurrentItem(), grid);

        TksTreeNode* node = window.ObjectTree()->FindNodeByCaption("Grid");
        ASSERT_NE(node, nullptr);
        window.SelectNodeByID(window.ObjectTree()->GetNodeObjectID(node));
        EXPECT_EQ(RowText(window, "AmountPerPage"), "30");

        TypeIntoRow(window, "AmountPerPage", "50");
        EXPECT_EQ(RowText(window, "AmountPerPage"), "50");
        EXPECT_TRUE(grid->StateFlags & sfModified);
        const QString script = ReadText(PreviewFolder() + "Grid/ksgriddef.js");
        EXPECT_TRUE(script.contains("amountPerPage:50")) << script.toStdString();

        prompt.FileAnswers = {dir.filePath("paged.ksg")};
        ASSERT_TRUE(window.SaveProject(grid, true));
        window.CloseProject();
        EXPECT_EQ(RowText(window, "AmountPerPage"), "<no row>") << "a closed project leaves no rows";

        window.OpenRecentFile(dir.filePath("paged.ksg"));
        ASSERT_EQ(window.CurrentItem(), grid);
        node = window.ObjectTree()->FindNodeByCaption("Grid");
        ASSERT_NE(node, nullptr);
        window.SelectNodeByID(window.ObjectTree()->GetNodeObjectID(node));
        EXPECT_EQ(RowText(window, "AmountPerPage"), "50");
        for (const auto& m : prompt.Messages) ADD_FAILURE() << "asked: " << m.text.toStdString();
    }
    SetProgramFolder(QString());
}

} // namespace
