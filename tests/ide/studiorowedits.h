#pragma once
// The every-row test of a component in the studio, headless: every editable row
// of every node of a new project of one item takes a new value through its editor
// in the inspector, as a person gives it (typed, picked from a list, or through
// the file, colour and style dialogs behind the ellipsis buttons). Each edit
// reports no error, the row shows the value again after the node is loaded anew,
// and the definition script in the preview folder holds the new value (except for
// the rows the component lists). Last the project is saved and reopened and the
// script comes back the same. A component's test gives its values:
//
//     TEST_P(MenuRowEdits, EveryRowTakesANewValueShowsItAfterReloadAndChangesTheScript)
//     {
//         RunEveryRowEdits({"ksMenuPlugin", GetParam(), "kestrovami.js", {},
//                           GetParam() == QString("Menu") ? RowCounts{...} : RowCounts{...}, 2});
//     }
#include "gridstudiotest.h"
#include "ksprompt.h"
#include "modalanswer.h"

#include <QRegularExpression>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace studiorowedits {

using namespace gridstudiotest;

// A row whose value the definition script does not carry.
struct NoScriptRow {
    QString node;   // the node's caption
    QString path;   // the row's path
    QString reason;
};

// Rows per editor kind a new project of the item shows (and the test edits).
struct RowCounts {
    int text, integer, boolean, colour, combo, image, style;
    int largeText = 0;
};

// What the every-row test needs to know of one item kind.
struct RowEditsComponent {
    QString Library;                   // "ksGridPlugin"
    QString Code;                      // the item's internal code: "Grid"
    QString ScriptFile;                // the definition script: "ksgriddef.js"
    std::vector<NoScriptRow> NoScript; // rows that write no script
    RowCounts Rows;
    size_t MinNodes = 1;               // nodes a new project has at least
    // Choice rows whose only choice is their value (an edition's single layout):
    // counted and checked to offer just that value, not edited.
    std::vector<NoScriptRow> OneChoice = {};

    static bool Lists(const std::vector<NoScriptRow>& rows, const QString& node, const QString& path)
    {
        for (const NoScriptRow& row : rows)
            if (node == row.node && path == row.path) return true;
        return false;
    }
    bool WritesNoScript(const QString& node, const QString& path) const { return Lists(NoScript, node, path); }
};


// The grid's style dialog: its "padding" setting gets Padding.
inline bool FillStyleDialog(QDialog* dialog, const QString& padding)
{
    if (auto* table = dialog->findChild<QTableWidget*>())
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 0) && table->item(r, 0)->text() == "padding" && table->item(r, 1)) {
                table->item(r, 1)->setText(padding);
                return true;
            }
    return false;
}

// The colour dialog: red, green and blue 10, 11 and 12 in its number boxes.
inline constexpr TColor kPicked = 0x0C0B0A;
inline bool FillColorDialog(QDialog* dialog)
{
    const QList<QSpinBox*> boxes = dialog->findChildren<QSpinBox*>();
    if (boxes.size() != 3) return false;
    for (int i = 0; i < 3; ++i) boxes[i]->setValue(10 + i);
    return true;
}

inline const char* KindName(int kind)
{
    switch (kind) {
    case ekText: return "text";
    case ekLargeText: return "large text";
    case ekInteger: return "integer";
    case ekColor: return "colour";
    case ekBoolean: return "Boolean";
    case ekImage: return "image";
    case ekCombo: return "combo";
    case ekStyle: return "style";
    default: return "complex";
    }
}

// The row's path for FindRow: its captions joined by ".".
inline QString PathOf(TksOILoader& loader, const TksOIRow* row)
{
    QString path = loader.GetRowFullPath(row);
    path.chop(1);
    return path;
}

// The rows a person can give a value: visible editor rows, read-only ones only
// where an ellipsis edits them (image and external style rows). (The grid's
// complex rows all force the variable flag off: none has a check box.)
// A row the inspector shows: neither it nor a block above it is hidden.
inline bool Shown(const TksOIRow* row)
{
    for (; row; row = row->Parent())
        if (row->Hidden || !row->Visible) return false;
    return true;
}

inline QStringList EditablePaths(TksOILoader& loader)
{
    QStringList paths;
    for (TksOIRow* row : loader.AllRows()) {
        auto* editor = dynamic_cast<TksEditorRow*>(row);
        if (!editor || !Shown(row)) continue;
        if (editor->ReadOnly && row->EditorKind != ekImage && row->EditorKind != ekStyle) continue;
        paths << PathOf(loader, row);
    }
    return paths;
}

// Opens the row's editor as the inspector does when a person enters the cell,
// lets Act work on it, then (with Commit) leaves the cell, which commits.
inline void WithEditor(TksObjectInspector* view, TksOIRow* row, bool commit, const std::function<void(QWidget*)>& act)
{
    const QModelIndex index = view->RowModel()->IndexOf(row, 1);
    view->SetFocusedRow(row);
    std::unique_ptr<QWidget> editor(
        view->itemDelegate()->createEditor(view->viewport(), QStyleOptionViewItem(), index));
    ASSERT_NE(editor, nullptr);
    view->itemDelegate()->setEditorData(editor.get(), index);
    act(editor.get());
    if (commit) view->itemDelegate()->setModelData(editor.get(), view->model(), index);
}

// Types or picks Text in the editor's field.
inline void Enter(QWidget* editor, const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo) combo = editor->findChild<QComboBox*>();
    if (combo) {
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text));
        ASSERT_EQ(combo->currentText(), text);
        return;
    }
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) line = editor->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    line->setText(text);
}

// The ellipsis button of the editor.
inline void ClickEllipsis(QWidget* editor)
{
    auto* button = editor->findChild<QToolButton*>();
    ASSERT_NE(button, nullptr) << "the editor has no ellipsis";
    button->click();
}

// Shift+Del in the row's open editor, then a click on another row, as a
// person empties an image or style row.
inline void PressShiftDel(TfrmKSIDE& window, TksOIRow* row)
{
    TksObjectInspector* view = window.Inspector();
    const QModelIndex index = view->RowModel()->IndexOf(row, 1);
    view->setCurrentIndex(index);
    view->edit(index);
    QWidget* editor = view->indexWidget(index);
    ASSERT_NE(editor, nullptr) << "no editor opens";
    QWidget* field = editor->findChild<QLineEdit*>();
    if (!field) field = editor;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier);
    QApplication::sendEvent(field, &press);
    view->setCurrentIndex(view->RowModel()->IndexOf(view->Loader().TopRow(0), 0));
}

inline constexpr TColor kRgb010203 = 0x030201;
inline constexpr TColor kRed = 0x0000FF;

// What the edit shows and writes: the value the row is to show (for the style
// dialog's result, a text the value holds) and a text the script holds once
// more after the edit.
struct Edited {
    QString shown;
    QString written;
};

// How often the script holds what an edit writes. An integer or Boolean (":" and
// its value) counts as a value of its own after its key's ":" or inside an array
// ("[" or ","): a size written as "size:[101,26]" holds "101" once.
inline qsizetype Occurrences(const QString& script, const QString& written)
{
    if (!written.startsWith(':')) return script.count(written, Qt::CaseInsensitive);
    const QRegularExpression value("[:\\[,]\\s*" + QRegularExpression::escape(written.mid(1)) + "(?![0-9A-Za-z_.])",
                                   QRegularExpression::CaseInsensitiveOption);
    return script.count(value);
}

// Gives the row a new valid value through its editor, as a person does.
inline Edited EditRow(TfrmKSIDE& window, KsScriptedPromptService& prompt, TksEditorRow* row)
{
    TksObjectInspector* view = window.Inspector();
    QString expected;
    QString typed;
    switch (row->EditorKind) {
    case ekText:
    case ekLargeText:
        typed = expected = row->Value.isEmpty() ? QString("edited") : row->Value + "X";
        break;
    case ekInteger:
        typed = expected = row->Value.isEmpty() ? QString("7") : QString::number(row->Value.toInt() + 1);
        break;
    case ekBoolean:
        typed = expected = row->Value == "true" ? "false" : "true";
        break;
    case ekColor:
        // A colour of the list by its name, or one typed as "#RRGGBB".
        if (row->Value == QString::number(kRgb010203)) {
            typed = "red";
            expected = QString::number(kRed);
        } else {
            typed = "#010203";
            expected = QString::number(kRgb010203);
        }
        break;
    case ekCombo:
        for (const QString& item : row->Items)
            if (!item.isEmpty() && item != row->Value) {
                typed = expected = item;
                break;
            }
        if (expected.isEmpty() && row->FreeText) typed = expected = row->Value + "edited";
        EXPECT_FALSE(expected.isEmpty()) << "a combo row without another choice";
        break;
    case ekImage: {
        expected = row->Value.compare("DelCol.gif", Qt::CaseInsensitive) == 0 ? "DelRow.gif" : "DelCol.gif";
        prompt.FileAnswers = {QString(KS_SOURCE_DIR) + "/data/Images/Grid/" + expected};
        WithEditor(view, row, false, ClickEllipsis);
        EXPECT_TRUE(prompt.FileAnswers.empty()) << "the file dialog was not asked";
        return {expected, "img/" + expected};
    }
    case ekStyle:
        if (row->ExternalStyle) {
            expected = row->Value.contains("3px") ? "4px" : "3px";
            ModalAnswer answer([&](QDialog* dialog) { return FillStyleDialog(dialog, expected); });
            WithEditor(view, row, false, ClickEllipsis);
            EXPECT_TRUE(answer.Answered) << "no style dialog";
            return {expected, expected};
        }
        typed = expected = row->Value == "editedClass" ? "otherClass" : "editedClass";
        break;
    default:
        ADD_FAILURE() << "unexpected editor kind " << int(row->EditorKind);
        return {};
    }
    WithEditor(view, row, true, [&](QWidget* editor) { Enter(editor, typed); });
    switch (row->EditorKind) {
    case ekInteger:
    case ekBoolean: return {expected, ":" + expected};
    case ekColor: return {expected, typed == "red" ? "red" : "#010203"};
    default: return {expected, expected};
    }
}

// A colour row's ellipsis: the colour dialog, answered with kPicked.
inline Edited PickCustomColor(TfrmKSIDE& window, KsScriptedPromptService&, TksEditorRow* row)
{
    ModalAnswer answer(FillColorDialog);
    WithEditor(window.Inspector(), row, false, ClickEllipsis);
    EXPECT_TRUE(answer.Answered) << "no colour dialog";
    return {QString::number(kPicked), "#0a0b0c"};
}

using Editing = Edited (*)(TfrmKSIDE&, KsScriptedPromptService&, TksEditorRow*);

inline void RunEveryRowEdits(const RowEditsComponent& component)
{
    if (!PrepareProgramFolder(component.Library)) GTEST_SKIP() << component.Library.toStdString() << ".so is not built";
    const QString& code = component.Code;
    KsScriptedPromptService prompt;
    KsPromptScope scope(prompt);
    std::map<int, int> covered; // editor kind -> rows edited
    QTemporaryDir dir;
    {
        TfrmKSIDE window;
        TksPluginItem* item = FindItem(window, code);
        ASSERT_NE(item, nullptr);
        window.NewProject(item->HostID);
        ASSERT_EQ(window.CurrentItem(), item);
        const QString scriptFile = PreviewScriptPath(code, component.ScriptFile);
        ASSERT_FALSE(ReadText(scriptFile).isEmpty()) << scriptFile.toStdString();

        const std::vector<int> ids = NodeIDs(window);
        ASSERT_GE(ids.size(), component.MinNodes);

        TksOILoader& loader = window.Inspector()->Loader();
        int cleared = 0;
        for (int id : ids) {
            TksTreeNode* node = window.ObjectTree()->FindNodeByID(id);
            ASSERT_NE(node, nullptr);
            const QString caption = node->Info()->Caption;
            SCOPED_TRACE(caption.toStdString());
            // Another node to leave for, so that coming back loads the rows anew.
            const int elsewhere = id == ids.front() ? ids.back() : ids.front();
            window.SelectNodeByID(id);
            for (const QString& path : EditablePaths(loader)) {
                SCOPED_TRACE(path.toStdString());
                auto* first = dynamic_cast<TksEditorRow*>(loader.FindRow(path));
                ASSERT_NE(first, nullptr);
                const int kind = first->EditorKind;
                if (RowEditsComponent::Lists(component.OneChoice, caption, path)) {
                    ++covered[kind];
                    QStringList choices = first->Items;
                    choices.removeAll(QString());
                    EXPECT_EQ(choices, QStringList({first->Value})) << "more than its one choice";
                    continue;
                }
                // A colour row takes a typed colour, then one from the colour dialog.
                std::vector<Editing> edits = {EditRow};
                if (kind == ekColor) edits.push_back(PickCustomColor);
                for (Editing edit : edits) {
                    auto* row = dynamic_cast<TksEditorRow*>(loader.FindRow(path));
                    ASSERT_NE(row, nullptr);
                    const QString before = row->Value;
                    const QString scriptBefore = ReadText(scriptFile);
                    const size_t asked = prompt.Messages.size();

                    const Edited edited = edit(window, prompt, row);
                    const QString& expected = edited.shown;
                    if (edit == edits.front()) ++covered[kind];
                    for (size_t m = asked; m < prompt.Messages.size(); ++m)
                        ADD_FAILURE() << KindName(kind) << " row reported: " << prompt.Messages[m].text.toStdString();

                    // The column's Title and the button's Name are the captions of their nodes.
                    if (!path.contains('.') && before == caption) {
                        TksTreeNode* renamed = window.ObjectTree()->FindNodeByID(id);
                        ASSERT_NE(renamed, nullptr);
                        EXPECT_EQ(renamed->Info()->Caption.toStdString(), expected.toStdString()) << "the node keeps its caption";
                    }
                    const QString scriptAfter = ReadText(scriptFile);
                    if (component.WritesNoScript(caption, path))
                        EXPECT_EQ(scriptAfter, scriptBefore) << KindName(kind) << " row wrote script";
                    else
                        EXPECT_GT(Occurrences(scriptAfter, edited.written), Occurrences(scriptBefore, edited.written))
                            << KindName(kind) << " row did not write " << edited.written.toStdString() << "\n"
                            << scriptAfter.toStdString();

                    const quint64 loads = loader.Generation();
                    window.SelectNodeByID(elsewhere);
                    window.SelectNodeByID(id);
                    EXPECT_NE(loader.Generation(), loads) << "the node was not loaded anew";
                    row = dynamic_cast<TksEditorRow*>(loader.FindRow(path));
                    ASSERT_NE(row, nullptr) << "the row is gone after the reload";
                    if (kind == ekStyle && row->ExternalStyle)
                        EXPECT_TRUE(row->Value.contains(expected)) << row->Value.toStdString();
                    else
                        EXPECT_EQ(row->Value.toStdString(), expected.toStdString()) << KindName(kind) << " row, was " << before.toStdString();
                    EXPECT_NE(row->Value.toStdString(), before.toStdString());

                    // Every other image and style row is emptied again with Shift+Del;
                    // the others keep their values for the save below.
                    if ((kind == ekImage || kind == ekStyle) && cleared++ % 2 == 0) {
                        const size_t asked = prompt.Messages.size();
                        PressShiftDel(window, row);
                        for (size_t m = asked; m < prompt.Messages.size(); ++m)
                            ADD_FAILURE() << "Shift+Del reported: " << prompt.Messages[m].text.toStdString();
                        EXPECT_EQ(ReadText(scriptFile).count(edited.written), scriptBefore.count(edited.written))
                            << "Shift+Del left " << edited.written.toStdString() << " in the script";
                        window.SelectNodeByID(elsewhere);
                        window.SelectNodeByID(id);
                        row = dynamic_cast<TksEditorRow*>(loader.FindRow(path));
                        ASSERT_NE(row, nullptr);
                        EXPECT_EQ(row->Value.toStdString(), "") << "after Shift+Del";
                    }
                }
            }
        }

        // Every value survives saving and reopening: the script comes back the same.
        const QString edited = ReadText(scriptFile);
        prompt.FileAnswers = {dir.filePath("edited")};
        ASSERT_TRUE(window.SaveProject(item, true));
        ASSERT_FALSE(window.RecentFiles().isEmpty());
        const QString saved = window.RecentFiles().first();
        window.CloseProject();
        window.OpenRecentFile(saved);
        ASSERT_EQ(window.CurrentItem(), item);
        EXPECT_EQ(ReadText(scriptFile).toStdString(), edited.toStdString());
        for (const auto& m : prompt.Messages) ADD_FAILURE() << "asked: " << m.text.toStdString();
    }
    // Rows per editor kind: every property a person can edit shows as a row.
    const RowCounts& rows = component.Rows;
    EXPECT_EQ(covered[ekText], rows.text);
    EXPECT_EQ(covered[ekLargeText], rows.largeText);
    EXPECT_EQ(covered[ekInteger], rows.integer);
    EXPECT_EQ(covered[ekBoolean], rows.boolean);
    EXPECT_EQ(covered[ekColor], rows.colour);
    EXPECT_EQ(covered[ekCombo], rows.combo);
    EXPECT_EQ(covered[ekImage], rows.image);
    EXPECT_EQ(covered[ekStyle], rows.style);
    SetProgramFolder(QString());
}

} // namespace studiorowedits
