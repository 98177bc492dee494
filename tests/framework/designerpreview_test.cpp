// The designer window's generated files: the preview folder, the style sheet,
// export bodies, image lists, value changes that rewrite the preview, editor
// settings and help.
#include "designer_fixture.h"

#include "kshelp.h"
#include "ksparams.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ksregistry.h"
#include "ksvariantutils.h"

#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QByteArray ReadAll(const QString& Path)
{
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

void WriteAll(const QString& Path, const QByteArray& Data)
{
    // Creates the parent folders first so a test can plant files in subfolders such as img/ that
    // may not exist yet. ASSERT_TRUE inside a void helper only returns from the helper, so a
    // failed open reports a failure but lets the calling test go on.
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Data);
}

int IdOf(Iks_ObjectTreeItem* Item)
{
    // Starts at -1, so an item whose get_ID leaves the value untouched yields -1.
    std::int32_t ID = -1;
    Item->get_ID(&ID);
    return ID;
}

// Fetches item 0 of the tree as IDispatch and narrows it to Iks_ObjectTreeItem. After New, that
// item is the level whose properties the tests read and change.
ComPtr<Iks_ObjectTreeItem> First(Iks_ObjectTree* Tree)
{
    ComPtr<IDispatch> D;
    Tree->get_Items(0, D.put());
    return D.as<Iks_ObjectTreeItem>();
}

QString PreviewFile(const QString& Name)
{
    // No separator is added here, so PreviewFolder() must end with one. "Test/" is the active
    // designer's preview subfolder.
    return PreviewFolder() + QStringLiteral("Test/") + Name;
}

// Members are built in declaration order and destroyed in reverse. The installation and the prompt
// scope therefore exist before the designer D is constructed and outlive it.
class PreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Item info is set before New(false), which builds the project and writes the preview
        // folder. LevelID then holds the ID of the first tree item.
        TTestInstallation::SetItemInfo(D);
        ASSERT_TRUE(D.New(false));
        LevelID = IdOf(First(D.ObjectTree.get()).get());
    }
    // Returns a reference into the level's root object, so a test can both read a property and
    // change it in place.
    TksBaseProperty& LevelProp(const char* Name) { return D.Root(LevelID)->Prop(QString::fromLatin1(Name)); }
    void AddStyle(const QString& Name, const QString& Value)
    {
        // Value is a '|'-separated list of name=value pairs, as the StyleSheetText cases show.
        TksStyleHolderItem* S = D.Styles.Add();
        S->Name = Name;
        S->Value = Value;
    }

    TTestInstallation Install;
    KsScriptedPromptService Prompt;
    // While the scope lives, warnings and questions land in Prompt.Messages and answers come from
    // Prompt.Answers and Prompt.FileAnswers instead of dialogs.
    KsPromptScope PromptScope{Prompt};
    TTestDesigner D;
    // Stays -1 until SetUp reads the first tree item's ID.
    int LevelID = -1;
};

TEST_F(PreviewTest, NewWritesThePreviewFolder)
{
    // New(false) alone must produce the whole folder: the page path, the runtime copies, the
    // generated script, styles.css and img/. It must also leave both change flags cleared.
    EXPECT_EQ(D.LastPagePath, PreviewFile("index.html"));
    EXPECT_EQ(ReadAll(PreviewFile("testlib.js")), QByteArray("function TestLib() {}\r\n"));
    EXPECT_EQ(ReadAll(PreviewFile("index.html")), ReadAll(SystemFolder() + QStringLiteral("Test/index.html")));
    // The written script is the generated text plus one trailing CRLF; the export and refresh
    // tests expect the same suffix.
    EXPECT_EQ(QString::fromUtf8(ReadAll(PreviewFile("test.js"))), D.GenerateMainScript() + QStringLiteral("\r\n"));
    EXPECT_TRUE(QFileInfo::exists(PreviewFile("styles.css")));
    EXPECT_TRUE(QFileInfo(PreviewFile("img")).isDir());
    EXPECT_FALSE(D.ImagesChanged);
    EXPECT_FALSE(D.StylesChanged);
    // The copies keep the installation's file dates.
    EXPECT_EQ(QFileInfo(PreviewFile("testlib.js")).lastModified(),
              QFileInfo(SystemFolder() + QStringLiteral("Test/testlib.js")).lastModified());
}

TEST_F(PreviewTest, StyleSheetText)
{
    struct Case {
        const char* Name;
        const char* Value;
        const char* Css;
    };
    // Traces of the selector rule. "Header" is no tag name, so it becomes ".header". "TD" and
    // "body" stay tag selectors, in lower case. "Tdx" gets a dot. "Head.Big" already holds a dot
    // and is only lowered. Property names are upper-cased, indented four spaces, and every line
    // ends in CRLF. In "Pairs" the empty segments between '|' are skipped, and only the first '='
    // splits, so "width=1px=2" gives "WIDTH: 1px=2".
    const Case Cases[] = {
        {"Header", "color=red|font-size=10px", ".header\r\n{\r\n    COLOR: red;\r\n    FONT-SIZE: 10px;\r\n}\r\n"},
        {"TD", "color=red", "td\r\n{\r\n    COLOR: red;\r\n}\r\n"},
        {"body", "margin=0", "body\r\n{\r\n    MARGIN: 0;\r\n}\r\n"},
        {"Tdx", "margin=0", ".tdx\r\n{\r\n    MARGIN: 0;\r\n}\r\n"},
        {"Head.Big", "font-weight=bold", "head.big\r\n{\r\n    FONT-WEIGHT: bold;\r\n}\r\n"},
        {"Empty", "", ""},
        {"Pairs", "||width=1px=2|", ".pairs\r\n{\r\n    WIDTH: 1px=2;\r\n}\r\n"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Cleared for each case so the sheet holds exactly one rule.
        D.Styles.Clear();
        AddStyle(QString::fromLatin1(C.Name), QString::fromLatin1(C.Value));
        EXPECT_EQ(D.GenerateStylesCss(), QString::fromLatin1(C.Css));
    }
    // Rules are separated by a blank line; styles without a value leave no trace.
    D.Styles.Clear();
    AddStyle(QStringLiteral("A"), QStringLiteral("color=blue"));
    AddStyle(QStringLiteral("Nothing"), QString());
    // The valueless holder between A and TR must add neither a rule nor an extra blank line.
    AddStyle(QStringLiteral("TR"), QStringLiteral("height=2px"));
    EXPECT_EQ(D.GenerateStylesCss(),
              QStringLiteral("a\r\n{\r\n    COLOR: blue;\r\n}\r\n\r\ntr\r\n{\r\n    HEIGHT: 2px;\r\n}\r\n"));
}

TEST_F(PreviewTest, ExportBodies)
{
    AddStyle(QStringLiteral("Header"), QStringLiteral("color=red"));
    const QByteArray Script = (D.GenerateMainScript() + QStringLiteral("\r\n")).toUtf8();

    TksParams Main;
    // The body is a params list of file name and bytes. SetParams answering S_OK shows it parsed.
    ASSERT_EQ(Main.SetParams(D.GetProjectFilesBody(true)), S_OK);
    ASSERT_EQ(Main.GetCount(), 1);
    EXPECT_EQ(Main.GetName(0), QStringLiteral("test.js"));
    EXPECT_EQ(Main.GetValue(0).toBytes(), Script);

    // With the installed index.html removed, the full export still lists that file with an empty
    // body. It does not drop the entry or fail.
    QFile::remove(SystemFolder() + QStringLiteral("Test/index.html"));
    TksParams All;
    ASSERT_EQ(All.SetParams(D.GetProjectFilesBody(false)), S_OK);
    // The order is runtime library, page, main script, style sheet. The style-sheet body carries
    // the trailing CRLF too.
    ASSERT_EQ(All.GetCount(), 4);
    EXPECT_EQ(All.GetName(0), QStringLiteral("testlib.js"));
    EXPECT_EQ(All.GetValue(0).toBytes(), QByteArray("function TestLib() {}\r\n"));
    EXPECT_EQ(All.GetName(1), QStringLiteral("index.html"));
    EXPECT_TRUE(All.GetValue(1).isEmpty());
    EXPECT_EQ(All.GetName(2), QStringLiteral("test.js"));
    EXPECT_EQ(All.GetValue(2).toBytes(), Script);
    EXPECT_EQ(All.GetName(3), QStringLiteral("styles.css"));
    EXPECT_EQ(All.GetValue(3).toBytes(), (D.GenerateStylesCss() + QStringLiteral("\r\n")).toUtf8());
}

TEST_F(PreviewTest, AValueChangeRewritesThePreviewScript)
{
    std::vector<std::pair<int, QString>> Captions;
    // Records each caption event so the test can check that only a Caption change fires one.
    D.OnChangeOTItemCaption = [&](int ID, const QString& Caption) { Captions.emplace_back(ID, Caption); };
    ComPtr<Iks_ObjectTreeItem> Level = First(D.ObjectTree.get());
    // The item is made normal and activated so the update has a target. The flag is then cleared
    // so the test sees the update set it again.
    Level->put_State(osNormal);
    D.ObjTreeItemActivated(LevelID);
    D.PreviewOutOfDate = false;

    // A Caption change sets PreviewOutOfDate and rewrites test.js. It fires one event with
    // (LevelID, "Renamed"), updates the tree item's caption and moves its state from osNormal to
    // osChanged.
    D.UpdatePropertyValue(LevelProp("Caption").ID, QStringLiteral("Renamed"), OleVariant());
    EXPECT_TRUE(D.PreviewOutOfDate);
    EXPECT_TRUE(ReadAll(PreviewFile("test.js")).contains("Renamed"));
    ASSERT_EQ(Captions.size(), 1u);
    EXPECT_EQ(Captions[0], std::make_pair(LevelID, QStringLiteral("Renamed")));
    QString Caption;
    ksObjectState State = osNormal;
    Level->get_Caption(&Caption);
    Level->get_State(&State);
    EXPECT_EQ(Caption, QStringLiteral("Renamed"));
    EXPECT_EQ(State, osChanged);

    // Not the caption: no caption event; a new item stays new.
    Level->put_State(osNew);
    // Width is not the caption, so Captions keeps its single entry. The script still picks up
    // "250".
    D.UpdatePropertyValue(LevelProp("Width").ID, QStringLiteral("250"), OleVariant());
    EXPECT_TRUE(ReadAll(PreviewFile("test.js")).contains("250"));
    EXPECT_EQ(Captions.size(), 1u);
    Level->get_State(&State);
    EXPECT_EQ(State, osNew);

    // An unknown property still refreshes and changes nothing else.
    const QByteArray Before = ReadAll(PreviewFile("test.js"));
    // -42 matches no property ID. test.js is written again with identical bytes.
    D.UpdatePropertyValue(-42, QStringLiteral("x"), OleVariant());
    EXPECT_EQ(ReadAll(PreviewFile("test.js")), Before);
}

TEST_F(PreviewTest, APasteOfPropertiesRewritesThePreviewScript)
{
    // The host's clipboard: a copy of the level's properties with another caption.
    LevelProp("Caption").SetValue(QStringLiteral("Pasted"));
    // Clip is copied while Caption is "Pasted". The live caption is then set to "Shown" and
    // refreshed, so the preview holds "Shown" before the paste.
    ComPtr<Iks_Properties> Clip = Coks_Properties::Create();
    Clip->AssignFrom(D.RequestOTProperties(LevelID).get());
    Clip->put_OwnerOTCode(QStringLiteral("TLevel"));
    LevelProp("Caption").SetValue(QStringLiteral("Shown"));
    D.RefreshDesigner();
    ASSERT_TRUE(ReadAll(PreviewFile("test.js")).contains("Shown"));
    D.PreviewOutOfDate = false;

    // Applying the clip to the item must rewrite the script, so "Pasted" replaces "Shown".
    D.UpdateOTItemProperties(LevelID, Clip.get());
    EXPECT_TRUE(D.PreviewOutOfDate);
    const QByteArray Script = ReadAll(PreviewFile("test.js"));
    // Streams the script into the failure message so a mismatch shows what was written.
    EXPECT_TRUE(Script.contains("Pasted")) << Script.toStdString();
    EXPECT_FALSE(Script.contains("Shown"));
}

TEST_F(PreviewTest, ImageValues)
{
    const int Background = LevelProp("Background").ID;
    // The full path is stored unchanged in the property. The image is held under its upper-cased
    // name, which the lookup of "/HOME/U/PICS/BG.GIF" shows. Its bytes are written into img/ under
    // the bare file name "bg.gif".
    D.UpdatePropertyValue(Background, QStringLiteral("/home/u/pics/bg.gif"), OleVariant::fromBytes("BG1"));
    EXPECT_EQ(LevelProp("Background").GetValue(), QStringLiteral("/home/u/pics/bg.gif"));
    ASSERT_NE(D.Images.FindByName(QStringLiteral("/HOME/U/PICS/BG.GIF")), nullptr);
    EXPECT_EQ(ReadAll(PreviewFile("img/bg.gif")), QByteArray("BG1"));

    // New bytes for a held name replace them.
    D.UpdatePropertyValue(Background, QStringLiteral("/home/u/pics/bg.gif"), OleVariant::fromBytes("BG2"));
    // The held entry's bytes are replaced; no second entry is added.
    EXPECT_EQ(D.Images.Count(), 1);
    EXPECT_EQ(ReadAll(PreviewFile("img/bg.gif")), QByteArray("BG2"));

    // Without bytes, or with a name that is no file name, the property is cleared.
    for (const auto& [Name, Body] : {std::pair{QStringLiteral("x.gif"), OleVariant()},
                                     std::pair{QStringLiteral("x.gif"), OleVariant::null()},
                                     std::pair{QStringLiteral("pics/.."), OleVariant::fromBytes("X")}}) {
        // The cases are an empty variant, a null variant, and "pics/..", which has no file-name
        // part. Each clears the property, and none adds to the single held image.
        D.UpdatePropertyValue(Background, Name, Body);
        EXPECT_EQ(LevelProp("Background").GetValue(), QString());
    }
    EXPECT_EQ(D.Images.Count(), 1);
}

TEST_F(PreviewTest, StyleValues)
{
    struct Case {
        const char* Slot;
        QString Value;
        OleVariant Ext;
        // Ext carries the style's declarations. PropertyValue is what the property holds after the
        // update.
        QString PropertyValue;      // afterwards
        const char* HeldStyle;      // nullptr: the holder is left alone
        const char* HeldValue;
    };
    // Traces: ".hot" is held as ".hot" with "color=red", and the property keeps "hot". "menu.item"
    // without Ext is held as "menu.item" with an empty value, and the property keeps "item".
    // "plain" has no dot and is stored as given.
    const Case Cases[] = {
        // A class name given with its dot: held under the full name, the property takes the class.
        {"ClassName", QStringLiteral(".hot"), OleVariant(QStringLiteral("color=red")), QStringLiteral("hot"), ".hot", "color=red"},
        {"ClassName", QStringLiteral("menu.item"), OleVariant(), QStringLiteral("item"), "menu.item", ""},
        {"ClassName", QStringLiteral("plain"), OleVariant(QStringLiteral("margin=0")), QStringLiteral("plain"), "plain", "margin=0"},
        // Empty names and styles of an outside sheet are stored as they are.
        {"ClassName", QString(), OleVariant(QStringLiteral("color=red")), QString(), nullptr, nullptr},
        {"OuterStyle", QStringLiteral("site.css.Title"), OleVariant(QStringLiteral("color=red")),
         QStringLiteral("site.css.Title"), nullptr, nullptr},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Value.toStdString());
        // Reset for each case so the count and the flag reflect only this update.
        D.Styles.Clear();
        D.StylesChanged = false;
        TksBaseProperty& P = LevelProp(C.Slot);
        D.UpdatePropertyValue(P.ID, C.Value, C.Ext);
        EXPECT_EQ(P.Value, C.PropertyValue);
        if (!C.HeldStyle) {
            EXPECT_EQ(D.Styles.Count(), 0);
            // Without a holder the sheet is not touched, so StylesChanged stays false.
            EXPECT_FALSE(D.StylesChanged);
            continue;
        }
        ASSERT_EQ(D.Styles.Count(), 1);
        EXPECT_EQ(D.Styles.GetItem(0)->Name, QString::fromLatin1(C.HeldStyle));
        EXPECT_EQ(D.Styles.GetItem(0)->Value, QString::fromLatin1(C.HeldValue));
        // The style sheet was written again.
        EXPECT_FALSE(D.StylesChanged);
        // The file on disk must match the generated sheet plus CRLF, which shows the sheet was
        // written as part of the update.
        EXPECT_EQ(QString::fromUtf8(ReadAll(PreviewFile("styles.css"))), D.GenerateStylesCss() + QStringLiteral("\r\n"));
    }
}

TEST_F(PreviewTest, ASecondBuildWithoutChangesRewritesOnlyTheScript)
{
    D.Images.AddImage(QStringLiteral("a.gif"), OleVariant::fromBytes("A"));
    // The flag is set so this first refresh writes a.gif into img/.
    D.ImagesChanged = true;
    ASSERT_TRUE(D.RefreshDesigner());
    ASSERT_EQ(ReadAll(PreviewFile("img/a.gif")), QByteArray("A"));
    // Old content is planted after the first refresh, so the second refresh shows which files it
    // touches. Only test.js is overwritten, since no change flag is set and both other files
    // exist.
    WriteAll(PreviewFile("styles.css"), "old css");
    WriteAll(PreviewFile("img/a.gif"), "old image");
    WriteAll(PreviewFile("test.js"), "old script");

    ASSERT_TRUE(D.RefreshDesigner());
    EXPECT_EQ(ReadAll(PreviewFile("styles.css")), QByteArray("old css"));
    EXPECT_EQ(ReadAll(PreviewFile("img/a.gif")), QByteArray("old image"));
    EXPECT_EQ(QString::fromUtf8(ReadAll(PreviewFile("test.js"))), D.GenerateMainScript() + QStringLiteral("\r\n"));

    // A style sheet that went missing is written again.
    QFile::remove(PreviewFile("styles.css"));
    ASSERT_TRUE(D.RefreshDesigner());
    EXPECT_TRUE(QFileInfo::exists(PreviewFile("styles.css")));
}

TEST_F(PreviewTest, ImagesAreWrittenUnderTheirFileNameAndTheFirstOfOneNameWins)
{
    D.Images.Clear();
    // File names are taken after the last '\', '/' or ':'. "same.gif" and "SAME.gif" collide
    // regardless of case, and the first added ("ONE") is written. That leaves three files for four
    // images.
    D.Images.AddImage(QStringLiteral("C:\\pics\\win.gif"), OleVariant::fromBytes("WIN"));
    D.Images.AddImage(QStringLiteral("one/same.gif"), OleVariant::fromBytes("ONE"));
    D.Images.AddImage(QStringLiteral("two/SAME.gif"), OleVariant::fromBytes("TWO"));
    D.Images.AddImage(QStringLiteral("disk:odd.gif"), OleVariant::fromBytes("ODD"));
    D.ImagesChanged = true;
    ASSERT_TRUE(D.RefreshDesigner());
    QStringList Files = QDir(PreviewFile("img")).entryList(QDir::Files);
    // Sorted so the comparison does not depend on directory listing order.
    Files.sort();
    EXPECT_EQ(Files, (QStringList{QStringLiteral("odd.gif"), QStringLiteral("same.gif"), QStringLiteral("win.gif")}));
    EXPECT_EQ(ReadAll(PreviewFile("img/same.gif")), QByteArray("ONE"));
    EXPECT_EQ(ReadAll(PreviewFile("img/win.gif")), QByteArray("WIN"));
}

TEST_F(PreviewTest, AddingImageFiles)
{
    QTemporaryDir Files;
    WriteAll(Files.filePath("one/pic.gif"), "P1");
    WriteAll(Files.filePath("two/pic.gif"), "P2");
    WriteAll(Files.filePath("two/other.gif"), "P3");

    // The path is returned when the file is added. A repeat of the same path or a missing file
    // returns empty and stays silent.
    EXPECT_EQ(D.AddImageFile(Files.filePath("one/pic.gif")), Files.filePath("one/pic.gif"));
    EXPECT_EQ(D.AddImageFile(Files.filePath("one/pic.gif")), QString());
    EXPECT_EQ(D.AddImageFile(Files.filePath("missing.gif")), QString());
    EXPECT_TRUE(Prompt.Messages.empty());
    // The same file name from another folder would take the first one's place.
    EXPECT_EQ(D.AddImageFile(Files.filePath("two/pic.gif")), QString());
    ASSERT_EQ(Prompt.Messages.size(), 1u);
    EXPECT_EQ(Prompt.Messages[0].type, KsMsgType::Warning);
    EXPECT_EQ(D.AddImageFile(Files.filePath("two/other.gif")), Files.filePath("two/other.gif"));
    EXPECT_EQ(D.Images.Count(), 2);
    EXPECT_EQ(D.Images.GetItem(0)->ImageBody.toBytes(), QByteArray("P1"));

    // The blank image: added once, its path answered every time.
    const QString Blank = SystemFolder() + QStringLiteral("1x1.gif");
    // The first call adds 1x1.gif from the system folder as the third image. The second call only
    // answers the path, so the count stays 3.
    EXPECT_EQ(D.GetBlankImage(), Blank);
    EXPECT_EQ(D.GetBlankImage(), Blank);
    EXPECT_EQ(D.Images.Count(), 3);
    EXPECT_EQ(D.Images.GetItem(2)->ImageBody.toBytes(), ReadAll(Blank));
}

TEST_F(PreviewTest, ImageListsGoBothWays)
{
    D.Images.AddImage(QStringLiteral("a.gif"), OleVariant::fromBytes("A"));
    D.Images.AddImage(QStringLiteral("b.gif"), OleVariant::fromBytes("B"));
    ComPtr<Iks_ImageList> List = Coks_ImageList::Create();
    D.PrepareImageList(List.get());
    // A second call still leaves two entries, so preparing does not append duplicates.
    D.PrepareImageList(List.get());
    std::int32_t Count = 0;
    List->get_Count(&Count);
    ASSERT_EQ(Count, 2);
    ComPtr<IDispatch> Entry;
    List->get_Items(1, Entry.put());
    QString Name;
    OleVariant Body;
    Entry.as<Iks_ImageItem>()->get_Name(&Name);
    Entry.as<Iks_ImageItem>()->get_Body(&Body);
    EXPECT_EQ(Name, QStringLiteral("b.gif"));
    EXPECT_EQ(Body.toBytes(), QByteArray("B"));

    List->Delete(0);
    // The edited list is copied back. After entry 0 is deleted, the designer holds only b.gif.
    D.UpdateImageList(List.get());
    ASSERT_EQ(D.Images.Count(), 1);
    EXPECT_EQ(D.Images.GetItem(0)->ImageName, QStringLiteral("b.gif"));
}

TEST_F(PreviewTest, AMissingRuntimeFileIsAskedFor)
{
    const QString Installed = SystemFolder() + QStringLiteral("Test/testlib.js");
    // Both the installed and the preview copy are removed, so the refresh has nowhere to take
    // testlib.js from and must ask.
    QFile::remove(Installed);
    QFile::remove(PreviewFile("testlib.js"));

    Prompt.Answers.push_back(KsMsgResult::No);
    // Answering No fails the refresh after one warning that names the file in upper case, and
    // nothing is copied.
    EXPECT_FALSE(D.RefreshDesigner());
    ASSERT_EQ(Prompt.Messages.size(), 1u);
    EXPECT_EQ(Prompt.Messages[0].type, KsMsgType::Warning);
    EXPECT_EQ(Prompt.Messages[0].text,
              QStringLiteral("Can't found file \"TESTLIB.JS\". Would you like to show the way for this file ?"));
    EXPECT_FALSE(QFileInfo::exists(PreviewFile("testlib.js")));

    // Yes, then the file dialog is cancelled.
    Prompt.Answers.push_back(KsMsgResult::Yes);
    // No file answer is queued, so the dialog returns nothing and the refresh fails again.
    EXPECT_FALSE(D.RefreshDesigner());

    QTemporaryDir Elsewhere;
    WriteAll(Elsewhere.filePath("testlib.js"), "found");
    Prompt.Answers.push_back(KsMsgResult::Yes);
    Prompt.FileAnswers.push_back(Elsewhere.filePath("testlib.js"));
    EXPECT_TRUE(D.RefreshDesigner());
    // The second dialog is the successful one. It is titled "Select file", prefilled with the file
    // name and opened on the installation's Test/ folder. The chosen file is copied into the
    // preview and back into the installation.
    ASSERT_EQ(Prompt.FileDialogs.size(), 2u);
    EXPECT_EQ(Prompt.FileDialogs[1].Title, QStringLiteral("Select file"));
    EXPECT_EQ(Prompt.FileDialogs[1].FileName, QStringLiteral("testlib.js"));
    EXPECT_EQ(Prompt.FileDialogs[1].InitialDir, SystemFolder() + QStringLiteral("Test/"));
    EXPECT_EQ(ReadAll(PreviewFile("testlib.js")), QByteArray("found"));
    EXPECT_EQ(ReadAll(Installed), QByteArray("found"));
}

// A template preview must not touch what the active designer shows.
TEST_F(PreviewTest, ABatchDesignerWritesIntoAFolderOfItsOwn)
{
    const QByteArray Active = ReadAll(PreviewFile("test.js"));
    QString BatchFolder;
    {
        TTestDesigner Batch;
        TTestInstallation::SetItemInfo(Batch);
        // Mode is set to pmBatch before New so this designer writes into a folder of its own.
        Batch.Mode = pmBatch;
        int TreesSent = 0;
        Batch.OnReceiveObjectTree = [&](Iks_ObjectTree*) { ++TreesSent; };
        ASSERT_TRUE(Batch.New(false));
        Batch.Root(IdOf(First(Batch.ObjectTree.get()).get()))->Prop("Caption").SetValue(QStringLiteral("Batch"));
        ASSERT_TRUE(Batch.RefreshDesigner());

        // Kept outside the block so the folder can be checked after Batch is destroyed.
        BatchFolder = QFileInfo(Batch.LastPagePath).absolutePath();
        EXPECT_NE(Batch.LastPagePath, D.LastPagePath);
        EXPECT_EQ(QFileInfo(Batch.LastPagePath).fileName(), QStringLiteral("index.html"));
        EXPECT_TRUE(ReadAll(BatchFolder + QStringLiteral("/test.js")).contains("Batch"));
        EXPECT_TRUE(QFileInfo::exists(BatchFolder + QStringLiteral("/testlib.js")));
        // The active designer's script is byte-equal to what it was before the batch run.
        EXPECT_EQ(ReadAll(PreviewFile("test.js")), Active);
    }
    // The host shows the page after it has closed the item.
    EXPECT_TRUE(QFileInfo::exists(BatchFolder + QStringLiteral("/test.js")));
}

// --- editor settings -----------------------------------------------------------------------

class EditorDesigner : public TTestDesigner
{
public:
    // Members that the overrides hand to LoadEditorSettings, so the test can inspect what it
    // applied.
    QsciScintilla Editor;
    QsciLexerJavaScript Lexer;
    QsciLexer* GetHighlighter() override { return &Lexer; }
    QsciScintilla* GetCodeEditor() override { return &Editor; }
};

void WriteSetting(const QString& Name, const QString& Value)
{
    // Writes a string value under the per-user settings key that the designer reads.
    KsRegistry::instance().writeValue(HKEY_CURRENT_USER, QStringLiteral("Software\\Kestrova\\Studio\\Settings"), Name,
                                      Value);
}

TEST(DesignerSettings, EditorSettingsComeFromTheRegistry)
{
    TTestInstallation Install;
    // Deleting the key makes the first designer load defaults. These are: no quoted property
    // names, indent 4, a line-number margin, comments in QColor(0,0x80,0) italic, keywords bold,
    // double-quoted strings QColor(0,0,0x80), and the lexer's default paper for numbers.
    KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Kestrova\\Studio\\Settings"));
    {
        EditorDesigner D;
        D.LoadEditorSettings(false);
        EXPECT_FALSE(QuotePropNames);
        EXPECT_EQ(ExpressionIndent, 4);
        EXPECT_GT(D.Editor.marginWidth(0), 0);
        EXPECT_EQ(D.Lexer.color(QsciLexerJavaScript::Comment), QColor(0, 0x80, 0));
        EXPECT_TRUE(D.Lexer.font(QsciLexerJavaScript::Comment).italic());
        EXPECT_TRUE(D.Lexer.font(QsciLexerJavaScript::Keyword).bold());
        EXPECT_EQ(D.Lexer.color(QsciLexerJavaScript::DoubleQuotedString), QColor(0, 0, 0x80));
        EXPECT_EQ(D.Lexer.paper(QsciLexerJavaScript::Number), static_cast<QsciLexer&>(D.Lexer).defaultPaper());
    }
    WriteSetting(QStringLiteral("PropNameWithComma"), QStringLiteral("1"));
    WriteSetting(QStringLiteral("NextExpressionIndent"), QStringLiteral("2"));
    WriteSetting(QStringLiteral("ShowLineNumbers"), QStringLiteral("0"));
    // Colours are stored as integers in BGR order. 0x0000FF reads back as QColor(0xFF,0,0) on
    // CommentLine, and 0xFFFF00 as QColor(0,0xFF,0xFF) on the Number paper.
    WriteSetting(QStringLiteral("CommentaryFColor"), QString::number(0x0000FF));
    WriteSetting(QStringLiteral("CommentaryIStyle"), QStringLiteral("0"));
    WriteSetting(QStringLiteral("KeywordBStyle"), QStringLiteral("0"));
    WriteSetting(QStringLiteral("KeywordUStyle"), QStringLiteral("1"));
    WriteSetting(QStringLiteral("NumbersBColor"), QString::number(0xFFFF00));
    {
        EditorDesigner D;
        D.LoadEditorSettings(true);
        EXPECT_TRUE(QuotePropNames);
        EXPECT_EQ(ExpressionIndent, 2);
        EXPECT_EQ(D.Editor.marginWidth(0), 0);
        EXPECT_EQ(D.Lexer.color(QsciLexerJavaScript::CommentLine), QColor(0xFF, 0, 0));
        EXPECT_FALSE(D.Lexer.font(QsciLexerJavaScript::Comment).italic());
        EXPECT_FALSE(D.Lexer.font(QsciLexerJavaScript::Keyword).bold());
        EXPECT_TRUE(D.Lexer.font(QsciLexerJavaScript::Keyword).underline());
        EXPECT_EQ(D.Lexer.paper(QsciLexerJavaScript::Number), QColor(0, 0xFF, 0xFF));
    }
    KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Kestrova\\Studio\\Settings"));
    // QuotePropNames and ExpressionIndent are globals, so they are reset to their defaults for
    // later tests.
    QuotePropNames = false;
    ExpressionIndent = 4;
}

// --- help -------------------------------------------------------------------------------------

class HelpDesigner : public TTestDesigner
{
public:
    // Sets the context in the constructor so RunHelp has a page to open.
    HelpDesigner() { HelpContext = 265; }
};

TEST(DesignerHelp, RunHelpShowsThePageOfTheDesignersContext)
{
    TTestInstallation Install;
    std::vector<QUrl> Shown;
    // Replaces the opener with a recorder. Context 265 resolves to HelpFolder() + "265.html",
    // shown as a local file URL.
    const KsHelpOpener Previous = SetHelpOpener([&](const QUrl& Page) {
        Shown.push_back(Page);
        return true;
    });
    WriteAll(HelpFolder() + QStringLiteral("265.html"), "<html>grid</html>");
    HelpDesigner D;
    D.RunHelp();
    EXPECT_TRUE(D.HelpInitialized);
    // Other commands show nothing.
    EXPECT_TRUE(D.AppHelpHook(KS_HELP_CONTEXT + 1, 265));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0], QUrl::fromLocalFile(HelpFolder() + QStringLiteral("265.html")));
    // Restores the previous opener. The recorder captures Shown by reference, and Shown is gone
    // after this test.
    SetHelpOpener(Previous);
}

} // namespace
