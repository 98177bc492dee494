// The studio with the real grid plug-in, headless: a PRO grid's class row is
// edited in the style editor behind its ellipsis; the row shows the class, the
// preview's style sheet holds the declarations, and both survive save and reopen.
#include "ksprompt.h"
#include "studiorowedits.h"
#include "ufrmstyleeditor.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace studiorowedits;

TEST(StyleStudio, ClassRowEditedInTheStyleEditorReachesThePreviewAndTheProject)
{
    // Without the built grid plug-in there is nothing to edit, so the test is skipped rather than
    // failed.
    if (!PrepareGridProgramFolder()) GTEST_SKIP() << "ksGridPlugin.so is not built";
    KsScriptedPromptService prompt;
    KsPromptScope scope(prompt);
    QTemporaryDir dir;
    // The user folder is emptied so that styles left by earlier runs cannot reach the editor or
    // the preview.
    QDir(UserFolder()).removeRecursively();
    {
        TfrmKSIDE window;
        TksPluginItem* grid = FindItem(window, "GridPro");
        ASSERT_NE(grid, nullptr);
        window.NewProject(grid->HostID);
        ASSERT_EQ(window.CurrentItem(), grid);
        SelectNode(window, window.ObjectTree()->FindNodeByCaption("Grid PRO"));
        TksObjectInspector* view = window.Inspector();
        // dynamic_cast gives nullptr if the row is not an editor row, and the next line fails on
        // that.
        auto* row = dynamic_cast<TksEditorRow*>(view->Loader().FindRow("TableStyle.TableClass"));
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->EditorKind, ekStyle);
        ASSERT_FALSE(row->ExternalStyle);

        QString group;
        ModalAnswer answer(
            [&](QDialog* dialog) {
                auto* editor = qobject_cast<TfrmStyleEditor*>(dialog);
                // Dialogs other than the style editor are not handled by this callback.
                if (!editor) return false;
                editor->Prepare();
                group = editor->RepositoryGroup;
                editor->NameEdit()->setText("frame");
                TksOILoader& loader = editor->Inspector()->Loader();
                loader.EditValue(loader.FindRow("font-weight"), "bold");
                // The colour goes in as the decimal form of 0x0C0B0A, and the style sheet shows
                // #0A0B0C: the low byte ends up first in the written colour.
                loader.EditColor(loader.FindRow("background-color"), QString::number(0x0C0B0A));
                editor->OkClick();
                return editor->result() == QDialog::Accepted;
            },
            true);
        WithEditor(view, row, false, ClickEllipsis);
        ASSERT_TRUE(answer.Answered) << "no style editor";
        EXPECT_EQ(group, "GridPro");
        EXPECT_EQ(RowText(window, "TableStyle.TableClass"), "frame");
        // The preview's style sheet uses CRLF line ends and upper-case property names.
        const QString css = ReadText(PreviewFolder() + "GridPro/styles.css");
        EXPECT_TRUE(css.contains(".frame\r\n{\r\n    BACKGROUND-COLOR: #0A0B0C;\r\n    FONT-WEIGHT: bold;\r\n}"))
            << css.toStdString();
        EXPECT_TRUE(ReadText(PreviewFolder() + "GridPro/ksgriddef.js").contains("tableClass:\"frame\""));

        // Scripted answer for the save dialog's file question.
        prompt.FileAnswers = {dir.filePath("styled.ksgp")};
        ASSERT_TRUE(window.SaveProject(grid, true));
        window.CloseProject();
        window.OpenRecentFile(dir.filePath("styled.ksgp"));
        ASSERT_EQ(window.CurrentItem(), grid);
        SelectNode(window, window.ObjectTree()->FindNodeByCaption("Grid PRO"));
        EXPECT_EQ(RowText(window, "TableStyle.TableClass"), "frame");
        EXPECT_TRUE(ReadText(PreviewFolder() + "GridPro/styles.css").contains("FONT-WEIGHT: bold;"));

        // The editor opens again with the style the project keeps.
        row = dynamic_cast<TksEditorRow*>(view->Loader().FindRow("TableStyle.TableClass"));
        ASSERT_NE(row, nullptr);
        QString reopened;
        ModalAnswer again(
            [&](QDialog* dialog) {
                auto* editor = qobject_cast<TfrmStyleEditor*>(dialog);
                if (!editor) return false;
                editor->Prepare();
                // Only the stored style text is captured; nothing is edited here.
                reopened = editor->StyleModel().WriteStyleText();
                return false;
            });
        WithEditor(view, row, false, ClickEllipsis);
        EXPECT_EQ(reopened, "background-color=#0A0B0C|font-weight=bold");
        // Any prompt shown during the run counts as a failure.
        for (const auto& m : prompt.Messages) ADD_FAILURE() << "asked: " << m.text.toStdString();
    }
    // Clears the program folder setting so that later tests do not inherit it.
    SetProgramFolder(QString());
}

} // namespace
