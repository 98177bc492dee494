// The studio with the real component plug-ins, headless: what the inspector takes is
// what the project file keeps. A number longer than a file gives back is refused at
// the inspector by name, typed or pasted, and changes nothing; and every kind of row,
// given the largest value its editor makes, is saved, opened again, shown, edited
// and saved again without a byte changed.
#include "studiorowedits.h"
#include "ksproperties.h"
#include "ufrmhtmleditor.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QTest>

namespace {

using namespace studiorowedits;

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The row's editor as the inspector shows it, focused: the row made current with
// the block above it open.
QLineEdit* FocusedEditor(TksObjectInspector* view, const QString& path)
{
    view->setFocus();
    view->SetFocusedRow(nullptr);
    TksOIRow* row = view->Loader().FindRow(path);
    if (!row) return nullptr;
    for (TksOIRow* up = row->Parent(); up; up = up->Parent()) view->setExpanded(view->RowModel()->IndexOf(up, 0), true);
    view->SetFocusedRow(row);
    QApplication::processEvents();
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

TEST(StudioValues, ANumberLongerThanAFileKeepsIsRefusedTypedOrPastedAndTheBarOpensAsSaved)
{
    if (!PrepareProgramFolder("ksXPBarPlugin")) GTEST_SKIP() << "ksXPBarPlugin.so is not built";
    KsScriptedPromptService prompt;
    KsPromptScope scope(prompt);
    QTemporaryDir dir;
    {
        TfrmKSIDE window;
        TksPluginItem* bar = FindItem(window, "XPBar");
        ASSERT_NE(bar, nullptr);
        window.NewProject(bar->HostID);
        ASSERT_EQ(window.CurrentItem(), bar);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the keys need the active window";
        const std::vector<int> ids = NodeIDs(window);
        ASSERT_FALSE(ids.empty());
        window.SelectNodeByID(ids.front());
        TksObjectInspector* view = window.Inspector();
        const QString path = "Style.ImgSpace";
        const QString script = PreviewScriptPath("XPBar", "kestrovaxpbi.js");

        // The most a number holds, typed key by key, is taken.
        const QString most(KS_SHORT_VALUE_LENGTH, u'9');
        QLineEdit* line = FocusedEditor(view, path);
        ASSERT_NE(line, nullptr) << "no editor opened on the row";
        QTest::keyClicks(line, most);
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
        for (const auto& m : prompt.Messages) ADD_FAILURE() << "asked: " << m.text.toStdString();
        EXPECT_TRUE(ReadText(script).contains("imgspace:" + most));

        // One digit more, typed, and 70000 pasted: each is refused by name and the bar
        // keeps the number it had.
        const struct {
            const char* what;
            QString text;
            bool paste;
        } tries[] = {{"typed", QString(KS_SHORT_VALUE_LENGTH + 1, u'8'), false}, {"pasted", QString(70000, u'7'), true}};
        for (const auto& attempt : tries) {
            SCOPED_TRACE(attempt.what);
            prompt.Messages.clear();
            line = FocusedEditor(view, path);
            ASSERT_NE(line, nullptr);
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            if (attempt.paste) {
                QGuiApplication::clipboard()->setText(attempt.text);
                QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(line, attempt.text);
            }
            EXPECT_EQ(line->text().size(), attempt.text.size()) << "the box did not take it whole";
            QTest::keyClick(line, Qt::Key_Return);
            QApplication::processEvents();
            ASSERT_EQ(prompt.Messages.size(), 1u);
            EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Error);
            EXPECT_EQ(prompt.Messages[0].text, QStringLiteral("The value of \"ImgSpace\" is %1 characters long, and a "
                                                              "number holds at most 64 characters; it was not changed.")
                                                   .arg(attempt.text.size()));
            EXPECT_EQ(RowText(window, path), most);
            const QString written = ReadText(script);
            EXPECT_TRUE(written.contains("imgspace:" + most + ",") || written.contains("imgspace:" + most + "\r"));
        }

        // Saved and opened again, the bar holds the number as it was, and the open
        // names no change.
        prompt.Messages.clear();
        prompt.FileAnswers = {dir.filePath("bar.ksb")};
        ASSERT_TRUE(window.SaveProject(bar, true));
        EXPECT_TRUE(ReadBytes(dir.filePath("bar.ksb")).contains("<ImgSpace>" + most.toLatin1() + "</ImgSpace>"));
        window.CloseProject();
        window.OpenRecentFile(dir.filePath("bar.ksb"));
        ASSERT_EQ(window.CurrentItem(), bar);
        for (const auto& m : prompt.Messages) ADD_FAILURE() << "asked: " << m.text.toStdString();
        window.SelectNodeByID(NodeIDs(window).front());
        EXPECT_EQ(RowText(window, path), most);
    }
    SetProgramFolder(QString());
}

// ---------------------------------------------------------------------------------------
// Every kind at the largest value its editor makes

struct Component {
    const char* library;
    const char* code;
    const char* ext;
};

const Component kComponents[] = {
    {"ksGridPlugin", "Grid", "ksg"},        {"ksGridPlugin", "GridPro", "ksgp"},
    {"ksTablePlugin", "Table", "ksta"},     {"ksTablePlugin", "TablePro", "kstap"},
    {"ksMenuPlugin", "Menu", "ksm"},        {"ksMenuPlugin", "MenuPro", "ksmp"},
    {"ksXPBarPlugin", "XPBar", "ksb"},      {"ksXPBarPlugin", "XPBarPro", "ksbp"},
    {"ksTreePlugin", "Tree", "kst"},        {"ksTreePlugin", "TreePro", "kstp"},
    {"ksTabPlugin", "Tab", "ksa"},          {"ksTabPlugin", "TabPro", "ksap"},
    {"ksCalendarPlugin", "Calendar", "ksc"}, {"ksCalendarPlugin", "CalendarPro", "kscp"},
};

// A text of at least Length characters of many sorts: letters, blanks, what XML and
// scripts escape, a letter past ASCII and a surrogate pair; with Lines it is lines
// ended by CR LF, indented, with no blank at a line's end (the HTML editor drops those).
QString LongText(qsizetype length, bool lines)
{
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += lines ? QStringLiteral("  <p class=\"c%1\">&amp; 'x' \\ \u00e9\U0001F600</p>\r\n").arg(i)
                      : QStringLiteral("w%1 <b>&amp;\"x\"</b> 'y' \\ \u00e9\U0001F600 ").arg(i);
    return lines ? text.chopped(2) : text.trimmed();
}

class StudioRoundTrip : public ::testing::TestWithParam<Component>
{
};

TEST_P(StudioRoundTrip, EachKindAtTheLargestValueItsEditorMakesIsSavedOpenedShownEditedAndSavedUnchanged)
{
    const Component& component = GetParam();
    if (!PrepareProgramFolder(component.library)) GTEST_SKIP() << component.library << ".so is not built";
    KsScriptedPromptService prompt;
    KsPromptScope scope(prompt);
    QTemporaryDir dir;
    // An image file with a long name.
    const QString image = dir.filePath(QString(200, u'n') + ".gif");
    ASSERT_TRUE(QFile::copy(QString(KS_SOURCE_DIR) + "/data/Images/Grid/DelCol.gif", image));
    {
        TfrmKSIDE window;
        TksPluginItem* item = FindItem(window, component.code);
        ASSERT_NE(item, nullptr);
        window.NewProject(item->HostID);
        ASSERT_EQ(window.CurrentItem(), item);
        TksObjectInspector* view = window.Inspector();
        TksOILoader& loader = view->Loader();

        // One row of each kind (the node it is on and its path); of the style rows
        // one with a list, of the combo rows one that takes any text, when there is one.
        struct Chosen {
            std::size_t node = 0; // its place among the nodes in tree order
            QString path;
            bool preferred = false;
            QString shown; // what the row shows once given its value
        };
        std::map<int, Chosen> chosen;
        const std::vector<int> nodes = NodeIDs(window);
        for (std::size_t node = 0; node < nodes.size(); ++node) {
            window.SelectNodeByID(nodes[node]);
            for (const QString& path : EditablePaths(loader)) {
                auto* row = dynamic_cast<TksEditorRow*>(loader.FindRow(path));
                ASSERT_NE(row, nullptr);
                // A fixed list whose one choice is its value (an edition's single layout)
                // has nothing to give.
                if (row->EditorKind == ekCombo && !row->FreeText
                    && std::none_of(row->Items.begin(), row->Items.end(),
                                    [&](const QString& choice) { return choice != row->Value; }))
                    continue;
                const bool preferred = (row->EditorKind == ekStyle && !row->ExternalStyle)
                                       || (row->EditorKind == ekCombo && row->FreeText);
                const auto had = chosen.find(row->EditorKind);
                if (had == chosen.end() || (preferred && !had->second.preferred))
                    chosen[row->EditorKind] = {node, path, preferred, {}};
            }
        }
        ASSERT_GE(chosen.size(), 5u) << "a component shows rows of most kinds";

        // Each row given the largest value its editor makes, as a person gives it.
        for (auto& [kind, row] : chosen) {
            SCOPED_TRACE((QString(KindName(kind)) + " row " + row.path).toStdString());
            window.SelectNodeByID(nodes[row.node]);
            auto* editor = dynamic_cast<TksEditorRow*>(loader.FindRow(row.path));
            ASSERT_NE(editor, nullptr);
            QString typed;
            switch (kind) {
            case ekText: typed = LongText(70000, false); break;
            case ekInteger: typed = "-" + QString(KS_SHORT_VALUE_LENGTH - 1, u'9'); break;
            case ekColor: typed = QString(KS_SHORT_VALUE_LENGTH, u'c'); break;
            case ekBoolean: typed = editor->Value == "false" ? "true" : "false"; break;
            case ekCombo:
                if (editor->FreeText) {
                    typed = LongText(70000, false);
                } else {
                    for (const QString& choice : editor->Items)
                        if (choice != editor->Value && choice.size() >= typed.size()) typed = choice;
                }
                break;
            case ekStyle:
                typed = editor->ExternalStyle ? QString() : QString(70000, u's');
                break;
            default: break;
            }
            if (kind == ekLargeText) {
                row.shown = LongText(70000, true);
                ModalAnswer answer([&](QDialog* dialog) {
                    auto* html = qobject_cast<TfrmHTMLEditor*>(dialog);
                    if (html) html->SetText(row.shown);
                    return html != nullptr;
                });
                WithEditor(view, editor, false, ClickEllipsis);
                EXPECT_TRUE(answer.Answered) << "no HTML editor";
            } else if (kind == ekImage) {
                prompt.FileAnswers = {image};
                WithEditor(view, editor, false, ClickEllipsis);
                row.shown = QFileInfo(image).fileName();
            } else if (kind == ekStyle && editor->ExternalStyle) {
                ModalAnswer answer([](QDialog* dialog) { return FillStyleDialog(dialog, QString(1000, u'9') + "px"); });
                WithEditor(view, editor, false, ClickEllipsis);
                EXPECT_TRUE(answer.Answered) << "no style dialog";
            } else {
                ASSERT_FALSE(typed.isEmpty());
                WithEditor(view, editor, true, [&](QWidget* field) { Enter(field, typed); });
                row.shown = typed;
            }
            for (const auto& m : prompt.Messages) ADD_FAILURE() << "asked: " << m.text.toStdString();
            prompt.Messages.clear();
            editor = dynamic_cast<TksEditorRow*>(loader.FindRow(row.path));
            ASSERT_NE(editor, nullptr);
            if (row.shown.isEmpty()) row.shown = editor->Value; // the style dialog's text
            EXPECT_TRUE(editor->Value == row.shown) << editor->Value.size() << " characters shown";
        }

        // Saved, opened again: every row shows its value; its editor shows it too and,
        // left as it is, changes nothing; saved again, the file has the same bytes.
        const QString first = dir.filePath(QStringLiteral("first.") + component.ext);
        const QString second = dir.filePath(QStringLiteral("second.") + component.ext);
        prompt.FileAnswers = {first};
        ASSERT_TRUE(window.SaveProject(item, true));
        window.CloseProject();
        window.OpenRecentFile(first);
        ASSERT_EQ(window.CurrentItem(), item);
        for (const auto& m : prompt.Messages) ADD_FAILURE() << "asked: " << m.text.toStdString();
        const std::vector<int> reopened = NodeIDs(window);
        ASSERT_EQ(reopened.size(), nodes.size());
        for (const auto& [kind, row] : chosen) {
            SCOPED_TRACE((QString(KindName(kind)) + " row " + row.path).toStdString());
            window.SelectNodeByID(reopened[row.node]);
            auto* editor = dynamic_cast<TksEditorRow*>(loader.FindRow(row.path));
            ASSERT_NE(editor, nullptr);
            EXPECT_TRUE(editor->Value == row.shown) << editor->Value.size() << " characters shown";
            const QString kept = editor->Value;
            WithEditor(view, editor, true, [&](QWidget* field) {
                auto* line = qobject_cast<QLineEdit*>(field);
                if (!line) line = field->findChild<QLineEdit*>();
                auto* combo = qobject_cast<QComboBox*>(field);
                if (!combo) combo = field->findChild<QComboBox*>();
                const QString inBox = combo ? combo->currentText() : line ? line->text() : QString();
                EXPECT_TRUE(inBox == kept) << inBox.size() << " characters in the box";
            });
            EXPECT_FALSE(item->StateFlags & sfModified) << "leaving the editor as it was changed the project";
        }
        for (const auto& m : prompt.Messages) ADD_FAILURE() << "asked: " << m.text.toStdString();
        prompt.FileAnswers = {second};
        ASSERT_TRUE(window.SaveProject(item, true));
        const QByteArray a = ReadBytes(first), b = ReadBytes(second);
        EXPECT_TRUE(a == b) << "the second save differs: " << a.size() << " and " << b.size() << " bytes";
    }
    SetProgramFolder(QString());
}

INSTANTIATE_TEST_SUITE_P(EveryComponent, StudioRoundTrip, ::testing::ValuesIn(kComponents),
                         [](const ::testing::TestParamInfo<Component>& info) { return std::string(info.param.code); });

} // namespace
