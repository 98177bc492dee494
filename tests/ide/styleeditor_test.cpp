// The style editor and the repository viewer, driven through their commands
// with scripted questions: names are checked trimmed, the repository is written
// only when it should be and never loses what it held, and the viewer's list
// follows renames and deletes.
#include "../contract/basepluginlib.h"
#include "ksobjectinspector.h"
#include "kspaths.h"
#include "ksregistryini.h"
#include "ksprompt.h"
#include "ksstylelistcontrol.h"
#include "kswebbrowser.h"
#include "modalanswer.h"
#include "ufrmksinputtextbox.h"
#include "ufrmseparsefromtext.h"
#include "ufrmstyleeditor.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

// Three styles: two in group "Grid" and one with an empty group, which the viewer shows at its
// root. Tests compare the file's bytes with this text to prove a step wrote nothing.
const char* const Stored = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<Project xmlns=\"Kestrova\" Type=\"Style Repository\"><__Styles>"
                           "<__Style Name=\"Title\" Group=\"Grid\">color=red</__Style>"
                           "<__Style Name=\"Cell\" Group=\"Grid\">font-weight=bold</__Style>"
                           "<__Style Name=\"Loose\" Group=\"\">zoom=2</__Style>"
                           "</__Styles></Project>";

struct StyleEditorTest : ::testing::Test {
    KsScriptedPromptService Prompt;
    KsPromptScope Scope{Prompt};

    // Each test starts with no user folder, so there is no repository file unless the test writes
    // one. The program folder points at the build's binaries, where the viewer's
    // System/NoSelection.htm is found.
    void SetUp() override
    {
        registerBasePlugin();
        SetProgramFolder(KS_BIN_DIR); // the installation's System/NoSelection.htm
        QDir(UserFolder()).removeRecursively();
    }
    void TearDown() override { SetProgramFolder(QString()); }
    // A file that cannot be opened reads as "<missing>", so comparing it fails instead of matching
    // an empty expected text.
    static QByteArray ReadFile(const QString& Name)
    {
        QFile File(Name);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
    }
    // The folder is created first because SetUp removed it. A failed ASSERT here returns only from
    // this helper.
    static void WriteRepository(const QByteArray& Data)
    {
        QDir().mkpath(UserFolder());
        QFile File(StyleRepositoryFile());
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Data);
    }
    // The texts asked since the last call, and forgets them.
    QStringList Asked()
    {
        QStringList Texts;
        for (const auto& M : Prompt.Messages) Texts << M.text;
        Prompt.Messages.clear();
        return Texts;
    }
    // An editor as the inspector opens it, shown and prepared.
    static std::unique_ptr<TfrmStyleEditor> Open(const QString& Name, const QString& Text, bool Viewer = false)
    {
        // The viewer flag goes to the constructor. The name, text and group are set before show
        // and Prepare, and the first test shows the name box and code view reflecting them
        // afterwards.
        auto Editor = std::make_unique<TfrmStyleEditor>(nullptr, Viewer);
        Editor->RepositoryGroup = "Grid";
        Editor->StyleName = Name;
        Editor->StyleText = Text;
        Editor->show();
        Editor->Prepare();
        return Editor;
    }
    static QAction* Command(TfrmStyleEditor& Viewer, const char* Name)
    {
        // Actions are named after the list: for Name "Rename" the object name is the list's
        // objectName followed by "actRename".
        return Viewer.StyleList()->FindAction(Viewer.StyleList()->objectName() + "act" + Name);
    }
    static TksTreeNode* Node(TfrmStyleEditor& Viewer, const char* Caption)
    {
        // Yields null when no node has this caption; tests check that with ASSERT_TRUE before they
        // use a node.
        return Viewer.StyleList()->FindNodeByCaption(Caption);
    }
    // Renames the focused style through the input box, typing Text.
    static void Rename(TfrmStyleEditor& Viewer, const QString& Text)
    {
        // Answers only the input box: it types Text and clicks Ok. Any refusal then arrives as a
        // prompt message that the caller reads with Asked.
        ModalAnswer Answer(
            [&](QDialog* Dialog) {
                auto* Box = qobject_cast<TfrmKSInputTextBox*>(Dialog);
                if (!Box) return false;
                Box->Edit()->setText(Text);
                Box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                return true;
            },
            true);
        Command(Viewer, "Rename")->trigger();
        // False when the command opened no input box, for example when Rename was disabled.
        EXPECT_TRUE(Answer.Answered) << "no input box";
    }
};

TEST_F(StyleEditorTest, OpensTheStyleAndShowsItsSample)
{
    // The code view upper-cases the name and lists one declaration per line. The lines are
    // separated by ";" and CRLF, and the last one has no ";".
    auto Editor = Open("grid.title", "background-color=#FF0000|font-family=Arial");
    EXPECT_EQ(Editor->windowTitle(), "Style Editor");
    EXPECT_EQ(Editor->NameEdit()->text(), "grid.title");
    EXPECT_EQ(Editor->CodeView()->text(),
              "GRID.TITLE {\r\n    background-color: #FF0000;\r\n    font-family: Arial\r\n}");
    ASSERT_FALSE(Editor->PreviewFile().isEmpty());
    EXPECT_TRUE(QFileInfo(Editor->PreviewFile()).fileName().startsWith("p123"));
    // The sample page applies the same declarations to BODY and TD, around a one-cell table
    // holding "Text Sample".
    EXPECT_EQ(ReadFile(Editor->PreviewFile()),
              "<html><head>\r\n<style type=\"text/css\">\r\nBODY, TD {\r\n    background-color: #FF0000;\r\n"
              "    font-family: Arial\r\n}</style></head>\r\n<body>\r\n<table><tr><td>Text Sample</td></tr></table>\r\n"
              "</body></html>\r\n");
    // The property names show whole ("background-attachment" among them).
    EXPECT_GE(Editor->Inspector()->NameColumnWidth(), qMin(Editor->Inspector()->NameColumnFit(), 240));
    EXPECT_GT(Editor->Inspector()->NameColumnWidth(), 144);
    // The rows carry their group icons; cursor has none.
    TksOILoader& Loader = Editor->Inspector()->Loader();
    // Index 3 belongs to the background-color row and 5 to the z-index row. Cursor gets -1 because
    // it is the one row whose group is empty in the style table (see styleprops_test).
    EXPECT_EQ(Loader.FindRow("background-color")->ImageIndex, 3);
    EXPECT_EQ(Loader.FindRow("z-index")->ImageIndex, 5);
    EXPECT_EQ(Loader.FindRow("cursor")->ImageIndex, -1);
    EXPECT_FALSE(Editor->Inspector()->RowModel()->data(Editor->Inspector()->RowModel()->IndexOf(Loader.FindRow("font-family"), 0),
                                                       Qt::DecorationRole).isNull());

    // A row edited in the inspector changes the model and the sample.
    Loader.EditValue(Loader.FindRow("font-weight"), "bold");
    EXPECT_TRUE(ReadFile(Editor->PreviewFile()).contains("    font-weight: bold\r\n}"));
    // The style text comes out in table order, so font-weight follows font-family even though it
    // was edited last.
    Editor->OkClick();
    EXPECT_EQ(Editor->result(), QDialog::Accepted);
    EXPECT_EQ(Editor->StyleText, "background-color=#FF0000|font-family=Arial|font-weight=bold");
    // The window keeps its placement and the sizes of its code and property panels.
    const TksRegistryIniFile Settings(HKEY_CURRENT_USER, KsStudioRegistryKey);
    for (const char* Value : {"Geometry", "dpStyleCode.Height", "dpStyleProps.Width"})
        EXPECT_TRUE(Settings.ValueExists("StyleEditor", Value)) << Value;

    // The sample page goes with the window; an empty style shows no declarations.
    const QString Page = Editor->PreviewFile();
    // Destroying the editor removes its sample file, so Page must be copied before reset.
    Editor.reset();
    EXPECT_FALSE(QFile::exists(Page));
    auto Empty = Open("x", "");
    // With no values, the block is just the upper-cased name with an empty pair of braces.
    EXPECT_EQ(Empty->CodeView()->text(), "X {\r\n}");
    EXPECT_TRUE(Asked().isEmpty());
}

TEST_F(StyleEditorTest, ParseFromTextReadsARuleOnOneLineOrSaysThatThereIsNone)
{
    struct Case {
        const char* what;
        const char* css;
        const char* name;      // in the name box afterwards
        const char* style;     // the style afterwards
        const char* message;   // empty: none
    };
    // A failed parse leaves both the name box ("old") and the style (font-family=Arial) as they
    // were. A rule whose only property is unknown counts as no style, and a pasted control
    // character is refused with a message naming its code point.
    const Case cases[] = {
        {"a rule on one line", "a { color: red }", "a", "color=red", ""},
        {"its selector on the line of its {", ".title {\n  font-weight: bold;\n  zoom: 2;\n}", "title",
         "font-weight=bold|zoom=2", ""},
        {"no rule at all", "just some words", "old", "font-family=Arial", "No style was found in the text."},
        {"a rule of unknown properties", "a { colr: red }", "old", "font-family=Arial", "No style was found in the text."},
        {"a pasted control character", "a { color: r\x01" "ed }", "old", "font-family=Arial",
         "The text holds a control character (U+0001), which a style cannot hold; the style was not changed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto Editor = Open("old", "font-family=Arial");
        // The answer fills the parse dialog with the case's CSS and returns true only for that
        // dialog, so Answered proves the dialog opened.
        ModalAnswer Answer([&](QDialog* Dialog) {
            auto* Parse = qobject_cast<TfrmSEParseFromText*>(Dialog);
            if (Parse) Parse->SetText(c.css);
            return Parse != nullptr;
        });
        Editor->ParseFromText();
        EXPECT_TRUE(Answer.Answered);
        EXPECT_EQ(Editor->NameEdit()->text(), c.name);
        EXPECT_EQ(Editor->StyleModel().WriteStyleText(), c.style);
        EXPECT_EQ(Asked().join(""), c.message);
    }
}

TEST_F(StyleEditorTest, NamesAreCheckedTrimmed)
{
    auto Editor = Open("", "color=red");
    // Blank, or holding what no file can hold.
    for (const char* Blank : {"", "   ", "a\x01b"}) {
        Editor->NameEdit()->setText(Blank);
        Editor->OkClick();
        Editor->SaveStyleToRepository();
        EXPECT_EQ(Asked(), QStringList({"Invalid style name", "Invalid style name"}));
        EXPECT_TRUE(Editor->isVisible()) << "the editor stays open";
    }
    // None of the refused saves created the repository file that SetUp removed.
    EXPECT_FALSE(QFile::exists(StyleRepositoryFile()));

    // The padding is trimmed before saving. The entry takes its group "Grid" from RepositoryGroup,
    // which Open set.
    Editor->NameEdit()->setText("  grid.title  ");
    Editor->SaveStyleToRepository();
    EXPECT_EQ(Asked(), QStringList{"Style with name \"grid.title\" saved to repository."});
    EXPECT_TRUE(ReadFile(StyleRepositoryFile()).contains("<__Style Name=\"grid.title\" Group=\"Grid\">color=red<"));
    Editor->OkClick();
    // OK also stores the trimmed name.
    EXPECT_EQ(Editor->StyleName, "grid.title");
}

TEST_F(StyleEditorTest, SavingAsksBeforeReplacingAndRefusesAnEmptyStyle)
{
    WriteRepository(Stored);
    // "TITLE" matches the stored "Title" regardless of case, so saving asks before replacing it.
    auto Editor = Open("TITLE", "color=blue");

    Prompt.Answers = {KsMsgResult::No};
    Editor->SaveStyleToRepository();
    EXPECT_EQ(Asked(), QStringList{"Style with name \"TITLE\" already exists. Would you like to replace the existing "
                                   "style ?"});
    // Answering No leaves the file byte for byte as it was written.
    EXPECT_EQ(ReadFile(StyleRepositoryFile()), Stored);

    Prompt.Answers = {KsMsgResult::Yes};
    Editor->SaveStyleToRepository();
    EXPECT_EQ(Asked().last(), "Style with name \"TITLE\" saved to repository.");
    const QByteArray Saved = ReadFile(StyleRepositoryFile());
    // Yes replaces the value but keeps the stored spelling "Title". The count of 3 shows the entry
    // was replaced rather than added beside it.
    EXPECT_TRUE(Saved.contains("<__Style Name=\"Title\" Group=\"Grid\">color=blue</__Style>")) << Saved.toStdString();
    EXPECT_EQ(Saved.count("__Style Name="), 3);

    // A style without values would not be written: it is refused, nothing changes.
    Editor->StyleModel().ClearValues();
    Editor->SaveStyleToRepository();
    EXPECT_EQ(Asked(), QStringList{"Style with name \"TITLE\" has no values."});
    EXPECT_EQ(ReadFile(StyleRepositoryFile()), Saved);
}

TEST_F(StyleEditorTest, AFailedSaveReportsNoSuccessAndKeepsTheRepository)
{
    // The user folder lies below a regular file: nothing can be written there,
    // whoever runs the test.
    QTemporaryDir Dir;
    QFile Blocker(Dir.filePath("file"));
    ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly));
    Blocker.close();
    // The variable is changed only around the construction and then restored, so the editor built
    // here gets a user folder below a regular file while everything after it sees the original
    // value.
    const QByteArray Home = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", Dir.filePath("file/data").toUtf8());
    auto Editor = std::make_unique<TfrmStyleEditor>(nullptr);
    qputenv("XDG_DATA_HOME", Home);
    Editor->StyleName = "fresh";
    Editor->StyleText = "color=red";
    Editor->show();
    Editor->Prepare();
    // Added in memory before the save, so the test can show that the failed save takes back only
    // the new style.
    TksStyleHolderItem* Before = Editor->Repository().Styles().Add();
    Before->Name = "before";
    Before->Value = "zoom=1";

    Editor->SaveStyleToRepository();
    const QStringList Texts = Asked();
    ASSERT_EQ(Texts.size(), 1);
    EXPECT_FALSE(Texts[0].contains("saved to repository")) << Texts[0].toStdString();
    // After the failed save only "before" remains, and "fresh" cannot be found by name.
    ASSERT_EQ(Editor->Repository().Styles().Count(), 1) << "the new style was taken back";
    EXPECT_EQ(Editor->Repository().Styles().GetItem(0)->Name, "before");
    EXPECT_FALSE(Editor->Repository().Styles().FindByName("fresh"));
}

TEST_F(StyleEditorTest, ViewerRenamesAndDeletesInItsRepository)
{
    WriteRepository(Stored);
    auto Viewer = Open("", "", true);
    EXPECT_EQ(Viewer->windowTitle(), "Style repository viewer");
    // In viewer mode the name box is hidden and the style list is shown in its place.
    EXPECT_FALSE(Viewer->NameEdit()->isVisible());
    EXPECT_TRUE(Viewer->StyleList()->isVisible());
    EXPECT_FALSE(Viewer->RepositoryChanged) << "opening changes nothing";
    ASSERT_TRUE(Node(*Viewer, "Grid"));
    // Styles hang under a node for their group; "Loose", whose group is empty, sits directly under
    // the root.
    EXPECT_EQ(Node(*Viewer, "Title")->Parent(), Node(*Viewer, "Grid"));
    EXPECT_EQ(Node(*Viewer, "Loose")->Parent(), Viewer->StyleList()->Model()->Root());

    // Rename and Delete are off on a group node; OK there names no style.
    Viewer->StyleList()->SelectNode(Node(*Viewer, "Grid"), true);
    EXPECT_FALSE(Command(*Viewer, "Rename")->isEnabled());
    EXPECT_FALSE(Command(*Viewer, "Delete")->isEnabled());

    Viewer->StyleList()->SelectNode(Node(*Viewer, "Title"), true);
    EXPECT_TRUE(Command(*Viewer, "Rename")->isEnabled());
    EXPECT_TRUE(Viewer->CodeView()->text().startsWith("TITLE {"));
    // "grid" matches the group caption "Grid" and "CELL" matches "Cell", so both count as taken
    // regardless of case. " title " trims to "title", the selected style's own name, which is
    // refused too. The message quotes the trimmed name, and the repository stays unchanged.
    for (const char* Taken : {"grid", "CELL", " title "}) {
        Rename(*Viewer, Taken);
        EXPECT_EQ(Asked(), QStringList{QString("Style with name \"%1\" already exists.").arg(QString(Taken).trimmed())});
        EXPECT_FALSE(Viewer->RepositoryChanged);
    }
    // A name no file can hold is refused as a taken one is.
    const struct {
        QString Typed;
        const char* Said;
    } Unwritable[] = {
        {"Ti\x01tle", "a control character (U+0001)"},
        {QStringLiteral("T") + QChar(0xFFFF), "a noncharacter (U+FFFF)"},
    };
    for (const auto& U : Unwritable) {
        Rename(*Viewer, U.Typed);
        EXPECT_EQ(Asked(), QStringList{QString("The style name holds %1, which the style repository cannot hold.")
                                           .arg(QLatin1String(U.Said))});
        EXPECT_FALSE(Viewer->RepositoryChanged);
        EXPECT_TRUE(Viewer->Repository().Styles().FindByName("Title"));
    }
    // "  Heading " is trimmed and accepted: the list node and the repository entry both take the
    // new name, and RepositoryChanged is set.
    Rename(*Viewer, "  Heading ");
    EXPECT_TRUE(Asked().isEmpty());
    EXPECT_TRUE(Viewer->RepositoryChanged);
    EXPECT_TRUE(Node(*Viewer, "Heading"));
    EXPECT_TRUE(Viewer->Repository().Styles().FindByName("Heading"));
    EXPECT_FALSE(Viewer->Repository().Styles().FindByName("Title"));

    // Deleting a group's last style takes the group too; deleting the last
    // style shows the no-selection page.
    for (const char* Name : {"Heading", "Cell", "Loose"}) {
        Viewer->StyleList()->SelectNode(Node(*Viewer, Name), true);
        Prompt.Answers = {KsMsgResult::Yes};
        Command(*Viewer, "Delete")->trigger();
        EXPECT_EQ(Asked(), QStringList{QString("Are you sure to delete style \"%1\" from repository ?").arg(Name)});
    }
    EXPECT_EQ(Viewer->StyleList()->Model()->Root()->ChildCount(), 0) << "the emptied group went too";
    EXPECT_EQ(Viewer->Repository().Styles().Count(), 0);
    // The page loads asynchronously, so this waits up to 20000 ms for the browser to show the
    // no-selection page from the program folder set in SetUp.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Viewer->Browser()->url().toLocalFile().endsWith("/System/NoSelection.htm"); },
                                20000))
        << Viewer->Browser()->url().toString().toStdString();
    EXPECT_TRUE(Viewer->CodeView()->text().isEmpty());

    // OK on the changed viewer writes the repository with no styles left. No style is selected, so
    // StyleName is empty.
    Viewer->OkClick();
    EXPECT_EQ(Viewer->result(), QDialog::Accepted);
    EXPECT_EQ(Viewer->StyleName, "");
    EXPECT_FALSE(ReadFile(StyleRepositoryFile()).contains("__Style "));
}

TEST_F(StyleEditorTest, ViewerOkOnAGroupNamesNoStyle)
{
    WriteRepository(Stored);
    auto Viewer = Open("", "", true);
    Viewer->StyleList()->SelectNode(Node(*Viewer, "Grid"), true);
    // A group node is not a style, so OK names none. The repository was not changed, so the file
    // keeps its bytes.
    Viewer->OkClick();
    EXPECT_EQ(Viewer->StyleName, "");
    EXPECT_EQ(ReadFile(StyleRepositoryFile()), Stored) << "an unchanged viewer writes nothing";
}

TEST_F(StyleEditorTest, LoadingFromTheRepositoryKeepsTheNameBox)
{
    WriteRepository(Stored);
    auto Editor = Open("mine", "color=green");
    // The nested viewer is prepared by the answer itself. The answer then selects "Cell" and
    // clicks OK, and returns false for any dialog that is not a viewer.
    ModalAnswer Answer(
        [](QDialog* Dialog) {
            auto* Viewer = qobject_cast<TfrmStyleEditor*>(Dialog);
            if (!Viewer || !Viewer->ViewerMode()) return false;
            Viewer->Prepare();
            Viewer->StyleList()->SelectNode(Viewer->StyleList()->FindNodeByCaption("Cell"), true);
            Viewer->OkClick();
            return true;
        },
        true);
    Editor->LoadStyleFromRepository();
    EXPECT_TRUE(Answer.Answered);
    // Loading replaces the values but not the name box. The code view shows the loaded style's
    // name "CELL" while the name box keeps "mine".
    EXPECT_EQ(Editor->NameEdit()->text(), "mine");
    EXPECT_EQ(Editor->StyleModel().WriteStyleText(), "font-weight=bold");
    EXPECT_TRUE(Editor->CodeView()->text().startsWith("CELL {"));
    // The loaded value lands in the font-weight row, which uses the combo editor kind.
    EXPECT_EQ(Editor->Inspector()->Loader().FindRow("font-weight")->EditorKind, ekCombo);
    EXPECT_EQ(static_cast<TksEditorRow*>(Editor->Inspector()->Loader().FindRow("font-weight"))->Value, "bold");
    EXPECT_TRUE(Asked().isEmpty());
}

TEST_F(StyleEditorTest, ACorruptRepositoryIsReportedOnceAndNeverLost)
{
    WriteRepository("garbage, not a repository");
    auto Editor = Open("title", "color=red");
    // The unreadable file is reported once, when the editor opens, with its path in native
    // separators, and the repository starts empty.
    EXPECT_EQ(Asked(), QStringList{"Invalid file format or file is corrupt\n\n"
                                   + QDir::toNativeSeparators(StyleRepositoryFile())});
    EXPECT_EQ(Editor->Repository().Styles().Count(), 0);

    Editor->SaveStyleToRepository();
    const QStringList Texts = Asked();
    // Saving first says the old file could not be read, then reports the save. The old bytes are
    // moved aside to a single ksStyles.ksst.*.bad file in the user folder rather than overwritten.
    ASSERT_EQ(Texts.size(), 2);
    EXPECT_TRUE(Texts[0].contains("could not be read")) << Texts[0].toStdString();
    EXPECT_EQ(Texts[1], "Style with name \"title\" saved to repository.");
    const QStringList Bad = QDir(UserFolder()).entryList({"ksStyles.ksst.*.bad"}, QDir::Files);
    ASSERT_EQ(Bad.size(), 1);
    EXPECT_EQ(ReadFile(UserFolder() + Bad[0]), "garbage, not a repository");
}

TEST_F(StyleEditorTest, TheSampleShowsTheStyle)
{
    auto Editor = Open("sample", "background-color=#FF0000");
    QSignalSpy Loaded(Editor->Browser(), &QWebEngineView::loadFinished);
    // Waits up to 20 s for the sample page to finish loading before querying it.
    if (Loaded.isEmpty()) ASSERT_TRUE(Loaded.wait(20000)) << "the sample page did not load";
    QString Colour;
    bool Done = false;
    // runJavaScript answers through a callback, so the loop below polls up to 200 times 50 ms for
    // Done. The computed colour of #FF0000 reads as "rgb(255, 0, 0)".
    Editor->Browser()->page()->runJavaScript(
        "getComputedStyle(document.querySelector('td')).backgroundColor", [&](const QVariant& V) {
            Colour = V.toString();
            Done = true;
        });
    for (int I = 0; I < 200 && !Done; ++I) QTest::qWait(50);
    EXPECT_EQ(Colour, "rgb(255, 0, 0)");
}

} // namespace
