// The small dialogs of the style editor and the inspector: the one-line input
// box, the choice among styles of one class name and the text editors.
#include "ksprompt.h"
#include "modalanswer.h"
#include "ufrmksinputtextbox.h"
#include "ufrmselectstyle.h"
#include "ufrmhtmleditor.h"
#include "ufrmseparsefromtext.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

namespace {

// Prompt is declared before Scope, so it is built before and destroyed after the scope that refers
// to it; each test reads what the dialogs asked from Prompt.Messages.
struct StyleDialogsTest : ::testing::Test {
    KsScriptedPromptService Prompt;
    KsPromptScope Scope{Prompt};
};

// Takes the first QDialogButtonBox found among the dialog's children and returns its standard Ok
// button, which the tests click as a user would.
QPushButton* OkOf(QDialog* Dialog)
{
    return Dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

TEST_F(StyleDialogsTest, InputBoxChecksTheTrimmedTextAndKeepsTheValueOnCancel)
{
    // Value is the caller's variable after the box closed, and Asked is the single message
    // expected, or nullptr when none may be shown.
    struct Case {
        const char* What;
        bool AllowEmpty;
        const char* Typed;
        bool Accepted;
        const char* Value; // after the box closed
        const char* Asked; // nullptr: nothing
    };
    // " title " trims to a non-empty name, so it is accepted and stored as typed, padding
    // included. "   " trims to nothing, so it is refused with "Invalid name" and Value stays
    // "old". With AllowEmpty the same blanks are accepted.
    const Case Cases[] = {
        {"a name", false, " title ", true, " title ", nullptr},
        {"blanks refused", false, "   ", false, "old", "Invalid name"},
        {"blanks allowed", true, "  ", true, "  ", nullptr},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // Cleared per case so the message count below sees only this case's messages.
        Prompt.Messages.clear();
        QString Value = "old";
        QString Caption;
        int MaxLength = 0;
        // Answers the modal box when it opens. It returns false for any dialog that is not the
        // input box. For the box, it checks that the box starts with the caller's current value,
        // types the case's text, clicks Ok and reports whether the box ended Accepted.
        ModalAnswer Answer(
            [&](QDialog* Dialog) {
                auto* Box = qobject_cast<TfrmKSInputTextBox*>(Dialog);
                if (!Box) return false;
                Caption = Box->windowTitle();
                MaxLength = Box->Edit()->maxLength();
                EXPECT_EQ(Box->Edit()->text(), "old");
                Box->Edit()->setText(C.Typed);
                OkOf(Box)->click();
                return Box->result() == QDialog::Accepted;
            },
            true);
        // Value is passed in and out; the caption, the prompt text and the limit 32 are checked
        // against what the box showed.
        const int Result = ShowInputBox("Style name", "Enter new style name:", Value, C.AllowEmpty, 32);
        EXPECT_EQ(Result == QDialog::Accepted, C.Accepted);
        EXPECT_EQ(Value, C.Value);
        EXPECT_EQ(Caption, "Style name");
        EXPECT_EQ(MaxLength, 32);
        EXPECT_EQ(Prompt.Messages.size(), C.Asked ? 1u : 0u);
        // The size check comes first so that a missing message fails the test instead of indexing
        // an empty list.
        if (C.Asked && !Prompt.Messages.empty()) EXPECT_EQ(Prompt.Messages[0].text, C.Asked);
    }
}

TEST_F(StyleDialogsTest, SelectStyleOffersTheNamesAndMayForbidCancelling)
{
    TfrmSelectStyle Dialog;
    EXPECT_EQ(Dialog.windowTitle(), "Select style for editing");
    Dialog.SetNames({"grid.header", "bar.header"});
    Dialog.SetAllowCancel(false);
    Dialog.show();
    // Showing the dialog selects row 0, so Ok works without a click in the list.
    EXPECT_EQ(Dialog.SelectedIndex(), 0) << "the first name is selected";
    EXPECT_FALSE(Dialog.CancelButton()->isEnabled());
    // The key press is sent straight to the dialog. With cancelling forbidden, Esc neither rejects
    // nor hides it.
    QKeyEvent Esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&Dialog, &Esc);
    EXPECT_TRUE(Dialog.isVisible()) << "Esc does nothing when cancelling is forbidden";

    // With no row selected, Ok says "Style not selected" and keeps the dialog open, so the user
    // can still choose.
    Dialog.List()->clearSelection();
    Dialog.OkButton()->click();
    ASSERT_EQ(Prompt.Messages.size(), 1u);
    EXPECT_EQ(Prompt.Messages[0].text, "Style not selected");
    EXPECT_TRUE(Dialog.isVisible());

    // Row 1 is "bar.header". Ok then accepts, and SelectedIndex reports that row.
    Dialog.List()->setCurrentRow(1);
    Dialog.OkButton()->click();
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Dialog.SelectedIndex(), 1);

    // With no names there is nothing to pick, so Ok is disabled. Cancelling is allowed by default,
    // so the same Esc event rejects and hides this dialog.
    TfrmSelectStyle Empty;
    Empty.show();
    EXPECT_FALSE(Empty.OkButton()->isEnabled());
    EXPECT_TRUE(Empty.CancelButton()->isEnabled());
    QApplication::sendEvent(&Empty, &Esc);
    EXPECT_FALSE(Empty.isVisible());
    EXPECT_EQ(Empty.result(), QDialog::Rejected);
}

// Esc typed in the editor of "Editor" (long texts) and of "Parse from text" closes
// the dialog as Cancel, though the editor takes every key it knows; other keys
// stay the editor's.
TEST_F(StyleDialogsTest, EscInTheEditorOfATextDialogCancelsIt)
{
    // Each dialog is checked with its own editor, so both the long-text editor and the CSS editor
    // must pass Esc on to their dialog.
    TfrmHTMLEditor Long;
    TfrmSEParseFromText Css;
    const struct {
        QDialog* Dialog;
        QsciScintilla* Editor;
    } Cases[] = {{&Long, Long.Editor()}, {&Css, Css.Editor()}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Dialog->windowTitle().toStdString());
        C.Dialog->show();
        C.Editor->setFocus();
        // Typing "ab" shows that ordinary keys reach the editor and leave the dialog open before
        // Esc is tried.
        QTest::keyClicks(C.Editor, "ab");
        EXPECT_EQ(C.Editor->text(), "ab");
        EXPECT_TRUE(C.Dialog->isVisible());
        QTest::keyClick(C.Editor, Qt::Key_Escape);
        EXPECT_FALSE(C.Dialog->isVisible());
        EXPECT_EQ(C.Dialog->result(), QDialog::Rejected);
    }
}

} // namespace
