// The designer window: new, open and save of project and template files, the
// object tree operations and the property exchange with the host.
#include "designer_fixture.h"
#include "ks_test_limits.h"
#include "ks_test_memory.h"

#include "ksobjecttreeaccess.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ksscriptwriter.h"
#include "kstypelib.h"
#include "ksvariantutils.h"
#include "ksxmlutils.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <unistd.h>

#include <functional>
#include <sstream>

namespace {

QByteArray ReadAll(const QString& Path)
{
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

void WriteAll(const QString& Path, const QByteArray& Data)
{
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Data);
}

// A document as comparable text: elements with their attributes (sorted), text
// and CDATA; whitespace between elements does not count.
void Canon(pugi::xml_node Node, int Depth, std::ostringstream& Out)
{
    for (pugi::xml_node Child = Node.first_child(); Child; Child = Child.next_sibling()) {
        Out << std::string(std::size_t(Depth) * 2, ' ');
        switch (Child.type()) {
        case pugi::node_declaration:
        case pugi::node_element: {
            Out << (Child.type() == pugi::node_declaration ? "?" : "") << Child.name();
            std::vector<std::string> Attrs;
            for (pugi::xml_attribute A : Child.attributes())
                Attrs.push_back(std::string(A.name()) + "=" + A.value());
            std::sort(Attrs.begin(), Attrs.end());
            for (const std::string& A : Attrs)
                Out << " " << A;
            Out << "\n";
            Canon(Child, Depth + 1, Out);
            break;
        }
        case pugi::node_pcdata:
            Out << "text:" << Child.value() << "\n";
            break;
        case pugi::node_cdata:
            Out << "cdata:" << Child.value() << "\n";
            break;
        default:
            break;
        }
    }
}

std::string CanonText(const pugi::xml_document& Doc)
{
    std::ostringstream Out;
    Canon(Doc, 0, Out);
    return Out.str();
}

std::string CanonFile(const QString& Path)
{
    pugi::xml_document Doc;
    const pugi::xml_parse_result R =
        Doc.load_file(QFile::encodeName(Path).constData(), pugi::parse_default | pugi::parse_declaration);
    EXPECT_TRUE(R) << Path.toStdString();
    return CanonText(Doc);
}

std::string CanonString(const char* Xml)
{
    pugi::xml_document Doc;
    EXPECT_TRUE(Doc.load_string(Xml, pugi::parse_default | pugi::parse_declaration));
    return CanonText(Doc);
}

int IdOf(Iks_ObjectTreeItem* Item)
{
    std::int32_t ID = -1;
    Item->get_ID(&ID);
    return ID;
}

std::vector<ComPtr<Iks_ObjectTreeItem>> Level(Iks_ObjectTree* Tree)
{
    std::vector<ComPtr<Iks_ObjectTreeItem>> Items;
    std::int32_t Count = 0;
    Tree->get_Count(&Count);
    for (std::int32_t I = 0; I < Count; ++I) {
        ComPtr<IDispatch> D;
        Tree->get_Items(I, D.put());
        Items.push_back(D.as<Iks_ObjectTreeItem>());
    }
    return Items;
}

ComPtr<Iks_ObjectTree> Children(Iks_ObjectTreeItem* Item)
{
    ComPtr<Iks_ObjectTree> Tree;
    Item->get_ObjectTree(Tree.put());
    return Tree;
}

OleVariant Bytes(const QByteArray& Data)
{
    return OleVariant::fromBytes(Data);
}

class DesignerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TTestInstallation::SetItemInfo(D);
        ASSERT_TRUE(Dir.isValid());
    }
    QString File(const QString& Name) const { return Dir.filePath(Name); }
    // The top-level level node and its first item after New.
    ComPtr<Iks_ObjectTreeItem> FirstLevel() { return Level(D.ObjectTree.get()).at(0); }
    // The warning an open of Name gives for the values it changed, one line each.
    QString ChangesWarning(const QString& Name, const QStringList& Lines) const
    {
        return "Some values of \"" + File(Name) + "\" could not be read as they are and were changed; the file's "
                                                   "other values are kept.\n\n" + Lines.join(u'\n');
    }
    // D saved to Name and opened in E, which must take the file without a word more;
    // the first level's properties in E.
    TksBaseProperty* SavedAndReopened(const QString& Name, TTestDesigner& E)
    {
        QString Error;
        D.Save(File(Name), Error);
        EXPECT_EQ(Error, QString());
        const std::size_t Said = Prompt.Messages.size();
        TTestInstallation::SetItemInfo(E);
        E.Open(File(Name), Error);
        EXPECT_EQ(Error, QString());
        EXPECT_EQ(Prompt.Messages.size(), Said);
        return E.Root(IdOf(Level(E.ObjectTree.get()).at(0).get()));
    }

    TTestInstallation Install;
    KsScriptedPromptService Prompt;
    KsPromptScope PromptScope{Prompt};
    QTemporaryDir Dir;
    TTestDesigner D;
};

// --- new, save, open ------------------------------------------------------------------

TEST_F(DesignerTest, SaveWritesTheProjectFrameAndTheChangedProperties)
{
    int TreesSent = 0;
    D.OnReceiveObjectTree = [&](Iks_ObjectTree* Tree) {
        ++TreesSent;
        EXPECT_EQ(Tree, D.ObjectTree.get());
    };
    ASSERT_TRUE(D.New(false));
    EXPECT_EQ(TreesSent, 1);

    const int LevelID = IdOf(FirstLevel().get());
    D.Root(LevelID)->Prop("Caption").SetValue(QStringLiteral("Main"));
    D.Root(LevelID)->Prop("Size").Prop("W").SetValue(QStringLiteral("5"));
    D.Images.AddImage(QStringLiteral("pics/a.gif"), Bytes(QByteArray("\x01\xAB", 2)));
    TksStyleHolderItem* Style = D.Styles.Add();
    Style->Name = QStringLiteral("Header");
    Style->Value = QStringLiteral("color=red");

    QString Error;
    D.Save(File("p.ksto"), Error);
    ASSERT_EQ(Error, QString());
    EXPECT_EQ(D.ProjectFileName, File("p.ksto"));

    EXPECT_EQ(CanonFile(File("p.ksto")), CanonString(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
        <Project xmlns="Kestrova" Type="Test">
          <TLevel>
            <Caption>Main</Caption>
            <Size>[Size]<W>5</W></Size>
            <TItem><Text>Item</Text></TItem>
          </TLevel>
          <__Images><__Image Value="pics/a.gif"><![CDATA[01AB]]></__Image></__Images>
          <__Styles><__Style Name="Header">color=red</__Style></__Styles>
        </Project>)"));
}

TEST_F(DesignerTest, SavedFileHasTheBytesOfItsDocument)
{
    // The items' properties go straight into the text: the file must be what pugixml
    // writes of the same document (its layout reads back and writes out the same).
    ASSERT_TRUE(D.New(false));
    const int LevelID = IdOf(FirstLevel().get());
    D.Root(LevelID)->Prop("Caption").SetValue(QString::fromUtf8("Ma\u00efn & <co>"));
    D.Root(LevelID)->Prop("Caption").IsVariable = true;
    D.Root(LevelID)->Prop("Size").Prop("W").SetValue(QStringLiteral("5"));
    ComPtr<Iks_ObjectTreeItem> Second = D.AddEntry(FirstLevel().get(), osNew);
    D.Root(IdOf(Second.get()))->Prop("Url").SetValue(QStringLiteral("  "));
    D.AddEntry(FirstLevel().get(), osNew);
    D.Images.AddImage(QStringLiteral("a.gif"), Bytes("GIF")); // a part the document writes
    QString Error;
    D.Save(File("p.ksto"), Error);
    ASSERT_EQ(Error, QString());

    QFile Saved(File("p.ksto"));
    ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
    const QByteArray Text = Saved.readAll();
    pugi::xml_document Doc;
    ASSERT_TRUE(Doc.load_buffer(Text.constData(), std::size_t(Text.size()), pugi::parse_default | pugi::parse_declaration));
    EXPECT_EQ(XmlDocumentBytes(Doc), Text);
    EXPECT_NE(Text.indexOf("<Size>[Size]<W>5</W>"), -1);
}

TEST_F(DesignerTest, OpenReadsBackWhatSaveWrote)
{
    ASSERT_TRUE(D.New(false));
    const int LevelID = IdOf(FirstLevel().get());
    D.Root(LevelID)->Prop("Caption").SetValue(QStringLiteral("Main"));
    ComPtr<Iks_ObjectTreeItem> Second = D.AddEntry(FirstLevel().get(), osNew);
    D.Root(IdOf(Second.get()))->Prop("Url").SetValue(QStringLiteral("b.html"));
    D.Images.AddImage(QStringLiteral("a.gif"), Bytes("GIF"));
    QString Error;
    D.Save(File("p.ksto"), Error);
    ASSERT_EQ(Error, QString());

    TTestDesigner E;
    TTestInstallation::SetItemInfo(E);
    int TreesSent = 0;
    E.OnReceiveObjectTree = [&](Iks_ObjectTree*) { ++TreesSent; };
    E.Open(File("p.ksto"), Error);
    ASSERT_EQ(Error, QString());
    EXPECT_EQ(TreesSent, 1);
    EXPECT_FALSE(E.TemplateMode);

    const auto Levels = Level(E.ObjectTree.get());
    ASSERT_EQ(Levels.size(), 1u);
    const auto Items = Level(Children(Levels[0].get()).get());
    ASSERT_EQ(Items.size(), 2u);
    EXPECT_EQ(E.Root(IdOf(Levels[0].get()))->Prop("Caption").GetValue(), QStringLiteral("Main"));
    EXPECT_EQ(E.Root(IdOf(Items[1].get()))->Prop("Url").GetValue(), QStringLiteral("b.html"));
    ASSERT_EQ(E.Images.Count(), 1);
    EXPECT_EQ(E.Images.GetItem(0)->ImageBody.toBytes(), QByteArray("GIF"));

    E.Save(File("q.ksto"), Error);
    ASSERT_EQ(Error, QString());
    EXPECT_EQ(CanonFile(File("q.ksto")), CanonFile(File("p.ksto")));
}

TEST_F(DesignerTest, ATemplateKeepsCaptionAndIconThroughOpenAndSave)
{
    ASSERT_TRUE(D.New(true));
    D.TemplateCaption = QStringLiteral("Blue menu");
    D.TemplateIcon = Bytes(QByteArray("\x00\x10\xFF", 3));
    QString Error;
    D.Save(File("t.tkst"), Error);
    ASSERT_EQ(Error, QString());

    pugi::xml_document Doc;
    ASSERT_TRUE(Doc.load_file(QFile::encodeName(File("t.tkst")).constData(), pugi::parse_default | pugi::parse_declaration));
    const pugi::xml_node Root = GetDocumentRootNode(Doc);
    EXPECT_STREQ(Root.attribute("SubType").value(), "Template");
    EXPECT_STREQ(Root.attribute("Caption").value(), "Blue menu");
    EXPECT_EQ(Root.first_child().type(), pugi::node_cdata);
    EXPECT_STREQ(Root.first_child().value(), "0010FF");

    TTestDesigner E;
    TTestInstallation::SetItemInfo(E);
    E.Open(File("t.tkst"), Error);
    ASSERT_EQ(Error, QString());
    EXPECT_TRUE(E.TemplateMode);
    EXPECT_EQ(E.TemplateCaption, QStringLiteral("Blue menu"));
    EXPECT_EQ(E.TemplateIcon.toBytes(), QByteArray("\x00\x10\xFF", 3));

    E.Save(File("u.tkst"), Error);
    ASSERT_EQ(Error, QString());
    EXPECT_EQ(CanonFile(File("u.tkst")), CanonFile(File("t.tkst")));
}

TEST_F(DesignerTest, OpenRefusesWhatIsNoProjectOfTheItemKind)
{
    const QString Invalid = QStringLiteral("Invalid file format or file is corrupt");
    struct Case {
        const char* Name;
        const char* Content; // nullptr: no file
        QString Error;
    };
    const Case Cases[] = {
        {"missing.ksto", nullptr, QStringLiteral("File \"%1\" not found").arg(File("missing.ksto"))},
        {"text.ksto", "this is no XML", Invalid},
        {"other.ksto", R"(<?xml version="1.0"?><Project xmlns="Kestrova" Type="TestPro"/>)", Invalid},
        {"nodecl.ksto", R"(<Project xmlns="Kestrova" Type="Test"/>)", Invalid},
        {"empty.ksto", "", Invalid},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        if (C.Content)
            WriteAll(File(C.Name), C.Content);
        ASSERT_TRUE(D.New(false));
        QString Error;
        D.Open(File(C.Name), Error);
        EXPECT_EQ(Error, C.Error);
        EXPECT_EQ(Level(D.ObjectTree.get()).size(), 0u);
        EXPECT_EQ(D.GetXMLProject(), nullptr);
    }
}

// The bound on what a file may hold holds both ways: a file the studio saved opens, a
// save that would write more is refused and keeps the old file, and an opened file past
// it is refused, named with the bound, and leaves no document.
TEST_F(DesignerTest, AProjectFileHoldsNoMoreThanTheBound)
{
    ASSERT_TRUE(D.New(false));
    TksBaseProperty& Caption = D.Root(IdOf(FirstLevel().get()))->Prop("Caption");
    QString Error;
    Caption.SetValue(QStringLiteral("x"));
    D.Save(File("base.ksto"), Error);
    ASSERT_EQ(Error, QString());
    const qint64 Frame = QFileInfo(File("base.ksto")).size() - 1; // the file but its caption
    const qint64 Limit = Frame + 5000;
    struct Case {
        qint64 FileSize;
        bool Saved;
    };
    const Case Cases[] = {{Limit - 1, true}, {Limit, true}, {Limit + 1, false}, {Limit + 70000, false}};
    KsWithProjectFileLimit(Limit, [&] {
        for (const Case& C : Cases) {
            SCOPED_TRACE(C.FileSize);
            WriteAll(File("p.ksto"), "old");
            Caption.SetValue(QString(C.FileSize - Frame, u'c'));
            D.Save(File("p.ksto"), Error);
            if (!C.Saved) {
                EXPECT_EQ(Error, QStringLiteral("The project would take more than %1 bytes, the most a project file "
                                                "may hold; \"%2\" was not saved.")
                                     .arg(Limit)
                                     .arg(File("p.ksto")));
                EXPECT_EQ(ReadAll(File("p.ksto")), "old");
                continue;
            }
            ASSERT_EQ(Error, QString());
            EXPECT_EQ(QFileInfo(File("p.ksto")).size(), C.FileSize);
            TTestDesigner E;
            TTestInstallation::SetItemInfo(E);
            E.Open(File("p.ksto"), Error);
            ASSERT_EQ(Error, QString());
            EXPECT_TRUE(E.Root(IdOf(Level(E.ObjectTree.get()).at(0).get()))->Prop("Caption").GetValue()
                        == Caption.GetValue());
        }
        // A file one byte past the bound, written by hand.
        QByteArray Past = ReadAll(File("base.ksto"));
        Past.replace("<Caption>x</Caption>", "<Caption>" + QByteArray(Limit - Frame + 1, 'y') + "</Caption>");
        ASSERT_EQ(Past.size(), Limit + 1);
        WriteAll(File("past.ksto"), Past);
        D.Open(File("past.ksto"), Error);
        EXPECT_EQ(Error, QStringLiteral("The file \"%1\" is larger than %2 bytes, the most a project file may hold; "
                                        "it was not opened.")
                             .arg(File("past.ksto"))
                             .arg(Limit));
        EXPECT_EQ(Level(D.ObjectTree.get()).size(), 0u);
        EXPECT_EQ(D.GetXMLProject(), nullptr);
    });
}

// A file far past the bound is refused from its size: nothing of it is read.
TEST_F(DesignerTest, AFileFarPastTheBoundIsRefusedBeforeItIsRead)
{
    {
        QFile Huge(File("huge.ksto"));
        ASSERT_TRUE(Huge.open(QIODevice::WriteOnly));
        Huge.write(R"(<?xml version="1.0"?><Project xmlns="Kestrova" Type="Test"><TLevel><Caption>)");
        ASSERT_TRUE(Huge.resize(KS_MAX_PROJECT_FILE * 4)); // a hole: no disk is used
    }
    ASSERT_TRUE(KsResetPeakMemory());
    const long long Before = KsMemoryKiB("VmRSS");
    QString Error;
    D.Open(File("huge.ksto"), Error);
    EXPECT_EQ(Error, QStringLiteral("The file \"%1\" is larger than 256 MiB, the most a project file may hold; it "
                                    "was not opened.")
                         .arg(File("huge.ksto")));
    EXPECT_LT(KsMemoryKiB("VmHWM") - Before, 16 * 1024);
}

TEST_F(DesignerTest, ImagesOnLoadSkipDuplicatesEmptyBodiesAndNamesWithoutAFileName)
{
    WriteAll(File("i.ksto"), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
        <Project xmlns="Kestrova" Type="Test">
          <TLevel/>
          <__Images>
            <__Image Value="a.gif"><![CDATA[0102]]></__Image>
            <__Image Value="A.GIF"><![CDATA[0304]]></__Image>
            <__Image><![CDATA[05]]></__Image>
            <__Image Value="empty.gif"></__Image>
            <__Image Value="pics/.."><![CDATA[08]]></__Image>
            <__Image Value="c:"><![CDATA[09]]></__Image>
            <__Image Value="b.gif">0607</__Image>
          </__Images>
        </Project>)");
    QString Error;
    D.Open(File("i.ksto"), Error);
    ASSERT_EQ(Error, QString());
    ASSERT_EQ(D.Images.Count(), 2);
    EXPECT_EQ(D.Images.GetItem(0)->ImageName, QStringLiteral("a.gif"));
    EXPECT_EQ(D.Images.GetItem(0)->ImageBody.toBytes(), QByteArray("\x01\x02", 2));
    EXPECT_EQ(D.Images.GetItem(1)->ImageName, QStringLiteral("b.gif"));
    EXPECT_EQ(D.Images.GetItem(1)->ImageBody.toBytes(), QByteArray("\x06\x07", 2));
}

// Text split into several text and CDATA parts (as other writers may store it) reads
// whole: image bodies, style bodies and a template's icon, and a save keeps it whole.
TEST_F(DesignerTest, SplitTextLoadsAndSavesWhole)
{
    WriteAll(File("s.tkst"), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
        <Project xmlns="Kestrova" Type="Test" SubType="Template" Caption="c"><![CDATA[00]]><![CDATA[10FF]]>
          <TLevel/>
          <__Images>
            <__Image Value="a.gif"><![CDATA[01]]>02<![CDATA[03]]></__Image>
          </__Images>
          <__Styles><__Style Name="x">color=red<![CDATA[|width=1px]]></__Style></__Styles>
        </Project>)");
    QString Error;
    D.Open(File("s.tkst"), Error);
    ASSERT_EQ(Error, QString());
    EXPECT_EQ(D.TemplateIcon.toBytes(), QByteArray("\x00\x10\xFF", 3));
    ASSERT_EQ(D.Images.Count(), 1);
    EXPECT_EQ(D.Images.GetItem(0)->ImageBody.toBytes(), QByteArray("\x01\x02\x03", 3));
    ASSERT_EQ(D.Styles.Count(), 1);
    EXPECT_EQ(D.Styles.GetItem(0)->Value, QStringLiteral("color=red|width=1px"));

    D.Save(File("t.tkst"), Error);
    ASSERT_EQ(Error, QString());
    TTestDesigner E;
    TTestInstallation::SetItemInfo(E);
    E.Open(File("t.tkst"), Error);
    ASSERT_EQ(Error, QString());
    EXPECT_EQ(E.TemplateIcon.toBytes(), QByteArray("\x00\x10\xFF", 3));
    EXPECT_EQ(E.Images.GetItem(0)->ImageBody.toBytes(), QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(E.Styles.GetItem(0)->Value, QStringLiteral("color=red|width=1px"));
}

// A value longer than its kind keeps (a number a few dozen characters, which is what
// its editor takes) is cut as it is loaded and named; a text of any length, which its
// editors do not bound, loads whole; the file's other values load.
TEST_F(DesignerTest, OpenCutsOnlyTheKindsItsEditorsBoundAndNamesTheCuts)
{
    struct Case {
        bool InItem;      // in the level's item, else in the level
        const char* Path; // slot names
        QString Text;
        qsizetype Kept; // -1: not cut
    };
    const QString Pair = QString::fromUtf8("\U0001F600");
    const Case Cases[] = {
        {false, "Width", QString(65, u'7'), 64},
        {false, "Size.W", QString(100, QChar(0x2028)), 64},
        {false, "Size.H", QString(KS_SHORT_VALUE_LENGTH, u'8'), -1},
        {false, "Background", QString(3 << 20, u'b'), -1},
        {true, "Url", QString(64 * 1024 + 1, u'u'), -1},
        {true, "Icon", QString(64 * 1024 - 1, u'i') + Pair, -1},
    };
    // The elements of one owner, nested as their paths say.
    const auto Elements = [&](bool InItem) {
        QByteArray Xml;
        for (const Case& C : Cases) {
            if (C.InItem != InItem)
                continue;
            const QList<QByteArray> Names = QByteArray(C.Path).split('.');
            for (const QByteArray& Name : Names)
                Xml += "<" + Name + ">";
            Xml += C.Text.toHtmlEscaped().toUtf8();
            for (auto Name = Names.rbegin(); Name != Names.rend(); ++Name)
                Xml += "</" + *Name + ">";
        }
        return Xml;
    };
    WriteAll(File("long.ksto"), "<?xml version=\"1.0\"?><Project xmlns=\"Kestrova\" Type=\"Test\"><TLevel>"
                                "<Caption>Main</Caption>" + Elements(false) + "<TItem><Text>Link</Text>"
                                + Elements(true) + "</TItem></TLevel></Project>");
    QString Error;
    D.Open(File("long.ksto"), Error);
    ASSERT_EQ(Error, QString());
    const ComPtr<Iks_ObjectTreeItem> Main = FirstLevel();
    TksBaseProperty* Top = D.Root(IdOf(Main.get()));
    TksBaseProperty* Item = D.Root(IdOf(Level(Children(Main.get()).get()).at(0).get()));
    EXPECT_EQ(Top->Prop("Caption").GetValue(), "Main");
    EXPECT_EQ(Item->Prop("Text").GetValue(), "Link");
    QStringList Named;
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Path);
        TksBaseProperty* P = C.InItem ? Item : Top;
        for (const QString& Name : QString::fromLatin1(C.Path).split(u'.'))
            P = &P->Prop(Name);
        EXPECT_TRUE(P->GetValue() == (C.Kept < 0 ? C.Text : C.Text.left(C.Kept))) << P->GetValue().size();
        if (C.Kept >= 0)
            Named << QStringLiteral("%1 \\ %2: %3 characters, cut to %4")
                         .arg(C.InItem ? "Link" : "Main", C.Path)
                         .arg(C.Text.size())
                         .arg(C.Kept);
    }
    ASSERT_EQ(Prompt.Messages.size(), 1u);
    EXPECT_EQ(Prompt.Messages[0].type, KsMsgType::Warning);
    EXPECT_EQ(Prompt.Messages[0].text, ChangesWarning("long.ksto", Named));
    // What was cut is saved cut; opening that file again changes nothing.
    TTestDesigner E;
    const TksBaseProperty* Reopened = SavedAndReopened("cut.ksto", E);
    EXPECT_EQ(Reopened->Prop("Width").GetValue(), QString(64, u'7'));
    EXPECT_TRUE(Reopened->Prop("Background").GetValue() == Cases[3].Text);
}

// A damaged encoding (a reference to a character XML does not allow, bytes that are
// no UTF-8) is read as U+FFFD and named with the other changes; the next save writes
// what was read, and that file opens without a word. A reference in CDATA is text.
TEST_F(DesignerTest, OpenNamesValuesReadFromADamagedEncoding)
{
    struct Case {
        const char* Path;    // in the level
        QByteArray InFile;   // the element's content
        QString Read;
        bool Damaged;
    };
    const QString R(QChar::ReplacementCharacter);
    const Case Cases[] = {
        {"Caption", "a&#0;b", "a" + R + "b", true},
        {"Size.W", "1&#x000;2", "1" + R + "2", true},
        {"Size.H", "&#xD800;", R, true},
        {"ClassName", "x&#1;y&#31;", "x" + R + "y" + R, true},
        {"Width", "p\xc0\x80q\xff", "p" + R + R + "q" + R, true},
        {"Background", "<![CDATA[&#0;]]>&#13;&#9;", "&#0;\r\t", false},
    };
    QByteArray Xml = "<?xml version=\"1.0\"?><Project xmlns=\"Kestrova\" Type=\"Test\"><TLevel>";
    QStringList Named;
    for (const Case& C : Cases) {
        const QList<QByteArray> Names = QByteArray(C.Path).split('.');
        for (const QByteArray& Name : Names)
            Xml += "<" + Name + " Note=\"&#0;\">";
        Xml += C.InFile;
        for (auto Name = Names.rbegin(); Name != Names.rend(); ++Name)
            Xml += "</" + *Name + ">";
        if (C.Damaged)
            Named << QStringLiteral("%1 \\ %2: damaged characters, read as U+FFFD").arg(Cases[0].Read, C.Path);
    }
    // A style's name and text are read so too, and named.
    WriteAll(File("damaged.ksto"),
             Xml + "</TLevel><__Styles><__Style Name=\"s&#1;\">color=red&#2;</__Style></__Styles></Project>");
    Named << "The style \"s" + R + "\": damaged characters, read as U+FFFD";
    QString Error;
    D.Open(File("damaged.ksto"), Error);
    ASSERT_EQ(Error, QString());
    TksBaseProperty* Top = D.Root(IdOf(FirstLevel().get()));
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Path);
        TksBaseProperty* P = Top;
        for (const QString& Name : QString::fromLatin1(C.Path).split(u'.'))
            P = &P->Prop(Name);
        EXPECT_EQ(P->GetValue(), C.Read);
    }
    ASSERT_EQ(Prompt.Messages.size(), 1u);
    EXPECT_EQ(Prompt.Messages[0].text, ChangesWarning("damaged.ksto", Named));
    TTestDesigner E;
    EXPECT_EQ(SavedAndReopened("mended.ksto", E)->Prop("Caption").GetValue(), Cases[0].Read);
    ASSERT_EQ(E.Styles.Count(), 1);
    EXPECT_EQ(E.Styles.GetItem(0)->Name, "s" + R);
    EXPECT_EQ(E.Styles.GetItem(0)->Value, "color=red" + R);
}

// A character reference is read one way wherever a file holds it: a damaged one (zero,
// a surrogate, past U+10FFFF, a number that wraps round to a character in 32 or 64
// bits, overlong digits, no digits or no ";") as one U+FFFD, the text after it kept,
// and each place named. Two style names that differ after the reference stay two.
TEST_F(DesignerTest, EveryDamagedReferenceIsReadAsOneReplacementWhereverItStands)
{
    const char* const References[] = {
        "&#0;", "&#x00;", "&#xD800;", "&#56320;", "&#x110000;", "&#4294967296;", "&#x100000000;", "&#4294967361;",
        "&#18446744073709551616;", "&#x10000000000000041;", "&#0000000000000000000000000000000001;",
        "&#999999999999999999999999;", "&#;", "&#x;", "&#65", "&#x4G;",
    };
    const QString R(QChar::ReplacementCharacter);
    const QString Read = "x-" + R + "-y";
    const auto Damaged = [](const QString& What) { return What + QStringLiteral(": damaged characters, read as U+FFFD"); };
    int N = 0;
    for (const char* Reference : References) {
        SCOPED_TRACE(Reference);
        const QByteArray In = QByteArray("x-") + Reference + "-y";
        const QString Name = QStringLiteral("t%1.tkst").arg(++N);
        WriteAll(File(Name), "<?xml version=\"1.0\"?><Project xmlns=\"Kestrova\" Type=\"Test\" SubType=\"Template\" "
                             "Caption=\"" + In + "\"><TLevel><Caption>Main</Caption><ClassName>" + In
                                 + "</ClassName></TLevel><__Images><__Image Value=\"" + In
                                 + ".gif\"><![CDATA[474946]]></__Image></__Images><__Styles><__Style Name=\"" + In
                                 + "1\">a=1</__Style><__Style Name=\"" + In + "2\">a=2</__Style><__Style Name=\"s\">a="
                                 + In + "</__Style></__Styles></Project>");
        Prompt.Messages.clear();
        TTestDesigner E;
        TTestInstallation::SetItemInfo(E);
        QString Error;
        E.Open(File(Name), Error);
        ASSERT_EQ(Error, QString());
        EXPECT_EQ(E.TemplateCaption, Read);
        EXPECT_EQ(E.Root(IdOf(Level(E.ObjectTree.get()).at(0).get()))->Prop("ClassName").GetValue(), Read);
        ASSERT_EQ(E.Images.Count(), 1);
        EXPECT_EQ(E.Images.GetItem(0)->ImageName, Read + ".gif");
        ASSERT_EQ(E.Styles.Count(), 3);
        EXPECT_EQ(E.Styles.GetItem(0)->Name, Read + "1");
        EXPECT_EQ(E.Styles.GetItem(1)->Name, Read + "2");
        EXPECT_EQ(E.Styles.GetItem(2)->Value, "a=" + Read);
        ASSERT_EQ(Prompt.Messages.size(), 1u);
        EXPECT_EQ(Prompt.Messages[0].text,
                  ChangesWarning(Name, {Damaged("The template's caption"), Damaged("Main \\ ClassName"),
                                        Damaged("The image \"" + Read + ".gif\""), Damaged("The style \"" + Read + "1\""),
                                        Damaged("The style \"" + Read + "2\""), Damaged("The style \"s\"")}));
    }
}

// A text beside the values (the template's caption, an image's name, a style's name or
// text) that no project file can hold stops the save before anything is written, and
// the message names it and says the file was not saved.
TEST_F(DesignerTest, SaveRefusesATextBesideTheValuesNoFileCanHoldAndNamesIt)
{
    ASSERT_TRUE(D.New(true));
    D.TemplateCaption = QStringLiteral("Sample");
    QString Error;
    D.Save(File("kept.tkst"), Error);
    ASSERT_EQ(Error, QString());
    const QByteArray Before = ReadAll(File("kept.tkst"));
    const QString R(QChar::ReplacementCharacter);
    const QString Esc = QStringLiteral("a\x1b" "b.png");
    const QString Nul = QStringLiteral("x=1") + QChar(0) + QStringLiteral("y=2");
    const struct {
        std::function<void()> Spoil;
        QString Message;
    } Cases[] = {
        {[&] { D.TemplateCaption = QStringLiteral("a\x01"); },
         "The caption of the template holds a control character (U+0001)"},
        {[&] { D.TemplateCaption = QStringLiteral("a") + QChar(0xD800); },
         "The caption of the template holds an unpaired surrogate (U+D800)"},
        {[&] { D.Images.AddImage(Esc, OleVariant::fromBytes("GIF")); },
         "The name of the image \"a" + R + "b.png\" holds a control character (U+001B)"},
        {[&] { D.Images.AddImage(QStringLiteral("b") + QChar(0xFFFE) + QStringLiteral(".png"), OleVariant::fromBytes("GIF")); },
         "The name of the image \"b" + R + ".png\" holds a noncharacter (U+FFFE)"},
        {[&] {
             TksStyleHolderItem* S = D.Styles.Add();
             S->Name = QStringLiteral("head\x02" "er");
             S->Value = QStringLiteral("a=1");
         },
         "The name of the style \"head" + R + "er\" holds a control character (U+0002)"},
        {[&] {
             TksStyleHolderItem* S = D.Styles.Add();
             S->Name = QStringLiteral("cut");
             S->Value = Nul;
         },
         "The text of the style \"cut\" holds a NUL character (U+0000)"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Message.toStdString());
        C.Spoil();
        D.Save(File("kept.tkst"), Error);
        EXPECT_EQ(Error, C.Message + ", which a project file cannot hold; the template was not saved.");
        EXPECT_EQ(ReadAll(File("kept.tkst")), Before);
        D.TemplateCaption = QStringLiteral("Sample");
        D.Images.Clear();
        D.Styles.Clear();
    }
    // A project says so of itself.
    D.Images.AddImage(Esc, OleVariant::fromBytes("GIF"));
    D.Save(File("p.ksto"), Error);
    EXPECT_TRUE(Error.endsWith(QStringLiteral("; the project was not saved."))) << Error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(File("p.ksto")));
}

// A value holding a character no project file can hold, or a number longer than a
// file gives back, stops the save, naming the value; the file on disk stays as it was.
TEST_F(DesignerTest, SaveRefusesAValueNoProjectFileCanHoldAndNamesIt)
{
    ASSERT_TRUE(D.New(false));
    QString Error;
    D.Save(File("kept.ksto"), Error);
    ASSERT_EQ(Error, QString());
    const QByteArray Before = ReadAll(File("kept.ksto"));
    TksBaseProperty* Top = D.Root(IdOf(FirstLevel().get()));
    const QString Caption = KsItemCaption(FirstLevel().get());
    struct Case {
        const char* Path;
        QString Value;
        const char* Why;
    };
    const Case Cases[] = {
        {"Size.W", QStringLiteral("1\x01"), "holds a control character (U+0001), which a project file cannot hold"},
        {"Background", QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
         "holds a NUL character (U+0000), which a project file cannot hold"},
        {"ClassName", QString(QChar(0xFFFF)), "holds a noncharacter (U+FFFF), which a project file cannot hold"},
        {"Width", QString(KS_SHORT_VALUE_LENGTH + 1, u'7'),
         "is 65 characters long, and a number holds at most 64 characters"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Path);
        TksBaseProperty* P = Top;
        for (const QString& Name : QString::fromLatin1(C.Path).split(u'.'))
            P = &P->Prop(Name);
        const QString Was = P->GetValue();
        P->SetValue(C.Value);
        D.Save(File("kept.ksto"), Error);
        P->SetValue(Was);
        EXPECT_EQ(Error, QStringLiteral("The value of \"%1 \\ %2\" %3; the project was not saved.")
                             .arg(Caption, C.Path, C.Why));
        EXPECT_EQ(ReadAll(File("kept.ksto")), Before);
    }
}

TEST_F(DesignerTest, AProjectWithoutImagesOrStylesHasNeitherElement)
{
    ASSERT_TRUE(D.New(false));
    QString Error;
    D.Save(File("p.ksto"), Error);
    ASSERT_EQ(Error, QString());
    pugi::xml_document Doc;
    ASSERT_TRUE(Doc.load_file(QFile::encodeName(File("p.ksto")).constData(), pugi::parse_default | pugi::parse_declaration));
    const pugi::xml_node Root = GetDocumentRootNode(Doc);
    EXPECT_FALSE(Root.child("__Images"));
    EXPECT_FALSE(Root.child("__Styles"));
}

// A save that cannot write keeps the file as it was and reports why.
TEST_F(DesignerTest, AFailedSaveKeepsTheOldFile)
{
    ASSERT_TRUE(D.New(false));
    QString Error;
    D.Save(File("p.ksto"), Error);
    ASSERT_EQ(Error, QString());
    const QByteArray Old = ReadAll(File("p.ksto"));
    ASSERT_FALSE(Old.isEmpty());
    D.Root(IdOf(FirstLevel().get()))->Prop("Caption").SetValue(QString(4000, QLatin1Char('x')));

    if (geteuid() != 0) {
        // A folder the user may not write into.
        QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        D.Save(File("p.ksto"), Error);
        QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_NE(Error, QString());
        EXPECT_EQ(ReadAll(File("p.ksto")), Old);
    }
    // A disk that takes no more than the old file held.
    KsWithFileSizeLimit(Old.size() + 16, [&] { D.Save(File("p.ksto"), Error); });
    EXPECT_NE(Error, QString());
    EXPECT_EQ(ReadAll(File("p.ksto")), Old);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("p.ksto")});
}

TEST_F(DesignerTest, SaveAsTemplateWritesATemplateAndLeavesTheDocumentAsItWas)
{
    ASSERT_TRUE(D.New(false));
    QString Error;
    D.Save(File("p.ksto"), Error);
    ASSERT_EQ(Error, QString());

    // The properties dialog is filled and confirmed as soon as it shows.
    auto FillDialog = [](const QString& Name) {
        QTimer::singleShot(0, [Name] {
            auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(Dialog, nullptr);
            Dialog->findChild<QLineEdit*>()->setText(Name);
            for (QPushButton* B : Dialog->findChildren<QPushButton*>())
                if (B->text() == QStringLiteral("OK"))
                    B->click();
        });
    };
    FillDialog(QStringLiteral("Sample"));
    Prompt.FileAnswers.push_back(File("s.tkst"));
    ASSERT_TRUE(D.SaveAsTemplate(Error));
    EXPECT_EQ(Error, QString());
    ASSERT_EQ(Prompt.FileDialogs.size(), 1u);
    EXPECT_EQ(Prompt.FileDialogs[0].Title, QStringLiteral("Save as template"));
    EXPECT_EQ(Prompt.FileDialogs[0].DefaultExt, QStringLiteral("tkst"));
    EXPECT_EQ(Prompt.FileDialogs[0].Filter, QStringLiteral("Test component Template (*.tkst)"));
    EXPECT_EQ(D.ProjectFileName, File("p.ksto"));
    EXPECT_FALSE(D.TemplateMode);
    EXPECT_EQ(D.TemplateCaption, QStringLiteral("Sample"));

    TTestDesigner E;
    TTestInstallation::SetItemInfo(E);
    E.Open(File("s.tkst"), Error);
    ASSERT_EQ(Error, QString());
    EXPECT_TRUE(E.TemplateMode);
    EXPECT_EQ(E.TemplateCaption, QStringLiteral("Sample"));

    // A template that cannot be written: the error is shown and answered.
    FillDialog(QStringLiteral("Sample"));
    Prompt.FileAnswers.push_back(File("no/such/folder/s.tkst"));
    EXPECT_FALSE(D.SaveAsTemplate(Error));
    EXPECT_NE(Error, QString());
    ASSERT_FALSE(Prompt.Messages.empty());
    EXPECT_EQ(Prompt.Messages.back().type, KsMsgType::Error);
    EXPECT_EQ(Prompt.Messages.back().text, Error);
    EXPECT_EQ(D.ProjectFileName, File("p.ksto"));
    EXPECT_FALSE(D.TemplateMode);

    // Cancelling the file dialog writes nothing.
    FillDialog(QStringLiteral("Other"));
    EXPECT_FALSE(D.SaveAsTemplate(Error));
    EXPECT_EQ(Error, QString());
}

// --- object tree ---------------------------------------------------------------------------

TEST_F(DesignerTest, FindAddAndDeleteTreeItems)
{
    ASSERT_TRUE(D.New(false));
    ComPtr<Iks_ObjectTreeItem> L1 = FirstLevel();
    ComPtr<Iks_ObjectTreeItem> L2 = D.AddLevel(osNew);
    ComPtr<Iks_ObjectTreeItem> Deep = D.AddEntry(L2.get(), osNew);

    // Depth first: a child is found before a later sibling of its parent.
    EXPECT_EQ(IdOf(D.FindOTItem(IdOf(Deep.get())).get()), IdOf(Deep.get()));
    EXPECT_FALSE(D.FindOTItem(-5));
    ComPtr<Iks_ObjectTreeItem> Parent;
    ComPtr<Iks_ObjectTree> DeepTree;
    Deep->get_ParentTree(DeepTree.put());
    DeepTree->get_ParentItem(Parent.put());
    EXPECT_EQ(IdOf(Parent.get()), IdOf(L2.get()));

    struct Case {
        bool Ask;
        KsMsgResult Answer;
        bool Result;
    };
    for (const Case& C : {Case{true, KsMsgResult::No, false}, Case{true, KsMsgResult::Yes, true},
                          Case{false, KsMsgResult::No, true}}) {
        ComPtr<Iks_ObjectTreeItem> Victim = D.AddEntry(L1.get(), osNew);
        const int ID = IdOf(Victim.get());
        Prompt.Messages.clear();
        Prompt.Answers.push_back(C.Answer);
        EXPECT_EQ(D.DeleteOTItem(Victim.get(), QStringLiteral("Delete it ?"), C.Ask), C.Result);
        EXPECT_EQ(bool(D.FindOTItem(ID)), !C.Result);
        EXPECT_EQ(Prompt.Messages.size(), C.Ask ? 1u : 0u);
        if (C.Ask) {
            EXPECT_EQ(Prompt.Messages[0].text, QStringLiteral("Delete it ?"));
        }
        Prompt.Answers.clear();
        // The property set stays.
        EXPECT_NE(D.PropSets.FindByID(ID), nullptr);
    }
}

// --- property exchange ------------------------------------------------------------------------

struct ReceivedProperty {
    int ID;
    QString RealName, VisibleName, Value;
    int Nested;
};

std::vector<ReceivedProperty> Entries(Iks_Properties* Props)
{
    std::vector<ReceivedProperty> Result;
    std::int32_t Count = 0;
    Props->get_Count(&Count);
    for (std::int32_t I = 0; I < Count; ++I) {
        ComPtr<IDispatch> D;
        Props->get_Items(I, D.put());
        ComPtr<Iks_Property> P = D.as<Iks_Property>();
        ReceivedProperty R{};
        P->get_ID(reinterpret_cast<std::int32_t*>(&R.ID));
        P->get_RealName(&R.RealName);
        P->get_VisibleName(&R.VisibleName);
        P->get_PropValue(&R.Value);
        ComPtr<Iks_Properties> Nested;
        P->get_Properties(Nested.put());
        std::int32_t N = -1;
        if (Nested)
            Nested->get_Count(&N);
        R.Nested = N;
        Result.push_back(R);
    }
    return Result;
}

TEST_F(DesignerTest, ActivatingAnItemSendsItsPropertySet)
{
    ASSERT_TRUE(D.New(false));
    const int LevelID = IdOf(FirstLevel().get());
    TksBaseProperty* Root = D.Root(LevelID);
    Root->Prop("Caption").SetValue(QStringLiteral("Main"));

    std::vector<ReceivedProperty> Got;
    int Sent = 0;
    D.OnReceiveProperties = [&](Iks_Properties* Props) {
        ++Sent;
        Got = Entries(Props);
    };
    EXPECT_EQ(D.ObjTreeItemActivated(-7), nullptr);
    EXPECT_EQ(Sent, 0);
    EXPECT_EQ(D.CurrentItemID, -1);

    EXPECT_EQ(D.ObjTreeItemActivated(LevelID), D.PropSets.FindByID(LevelID));
    EXPECT_EQ(Sent, 1);
    EXPECT_EQ(D.CurrentItemID, LevelID);
    ASSERT_EQ(Got.size(), std::size_t(Root->SubPropertyCount()));
    for (int I = 0; I < Root->SubPropertyCount(); ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(Got[std::size_t(I)].ID, Root->SubProperty(I)->ID);
        EXPECT_EQ(Got[std::size_t(I)].RealName, Root->SlotName(I));
        EXPECT_EQ(Got[std::size_t(I)].Value, Root->SubProperty(I)->GetValue());
        EXPECT_EQ(Got[std::size_t(I)].Nested, Root->SubProperty(I)->HasSubProperties() ? 2 : -1);
    }
    EXPECT_EQ(Got[0].Value, QStringLiteral("Main"));

    // The same collection is refilled for the host's copy request.
    ComPtr<Iks_Properties> Copy = D.RequestOTProperties(LevelID);
    EXPECT_EQ(Copy.get(), D.Properties.get());
    EXPECT_FALSE(D.RequestOTProperties(-7));
}

TEST_F(DesignerTest, PasteTakesValuesOfTheSameKindAndSendsTheTargetsOwnProperties)
{
    ASSERT_TRUE(D.New(false));
    const int SourceID = IdOf(FirstLevel().get());
    const int TargetID = IdOf(D.AddLevel(osNormal).get());
    const int EntryID = IdOf(Level(Children(FirstLevel().get()).get()).at(0).get());
    D.Root(SourceID)->Prop("Caption").SetValue(QStringLiteral("Copied"));
    D.Root(SourceID)->Prop("Size").Prop("H").SetValue(QStringLiteral("7"));

    // What the host keeps on its clipboard: a copy of the source's collection.
    ComPtr<Iks_Properties> Clip = Coks_Properties::Create();
    Clip->AssignFrom(D.RequestOTProperties(SourceID).get());

    std::vector<ReceivedProperty> Got;
    std::vector<std::pair<int, QString>> Captions;
    int Changes = 0;
    D.OnReceiveProperties = [&](Iks_Properties* Props) { Got = Entries(Props); };
    D.OnChangeOTItemCaption = [&](int ID, const QString& Caption) { Captions.emplace_back(ID, Caption); };
    D.OnChange = [&] { ++Changes; };

    // Properties of another kind of item, no owner code, an unknown item: nothing happens.
    const std::pair<QString, int> Refused[] = {
        {QStringLiteral("TItem"), TargetID}, {QString(), TargetID}, {QStringLiteral("TLevel"), EntryID},
        {QStringLiteral("TLevel"), -9}};
    for (const auto& [Owner, ID] : Refused) {
        Clip->put_OwnerOTCode(Owner);
        D.UpdateOTItemProperties(ID, Clip.get());
    }
    EXPECT_EQ(Changes, 0);
    EXPECT_TRUE(Got.empty());
    EXPECT_EQ(D.Root(TargetID)->Prop("Caption").GetValue(), QStringLiteral("Level"));

    Clip->put_OwnerOTCode(QStringLiteral("tlevel"));
    D.UpdateOTItemProperties(TargetID, Clip.get());
    TksBaseProperty* Target = D.Root(TargetID);
    EXPECT_EQ(Target->Prop("Caption").GetValue(), QStringLiteral("Copied"));
    EXPECT_EQ(Target->Prop("Size").Prop("H").GetValue(), QStringLiteral("7"));
    EXPECT_EQ(Changes, 1);
    ASSERT_FALSE(Got.empty());
    EXPECT_EQ(Got[0].ID, Target->Prop("Caption").ID);
    EXPECT_NE(Got[0].ID, D.Root(SourceID)->Prop("Caption").ID);
    ASSERT_EQ(Captions.size(), 1u);
    EXPECT_EQ(Captions[0], std::make_pair(TargetID, QStringLiteral("Copied")));
}

// A value its property may not hold, set as the inspector sets values or pasted from
// another item, is refused by name before anything changes: not the value, not the
// item's state, not the preview. A paste that holds one takes none of its values.
TEST_F(DesignerTest, AValueThePropertyMayNotHoldIsRefusedBeforeAnythingChanges)
{
    ASSERT_TRUE(D.New(false));
    const ComPtr<Iks_ObjectTreeItem> Main = FirstLevel();
    const int LevelID = IdOf(Main.get());
    TksBaseProperty* Top = D.Root(LevelID);
    const QString Caption = KsItemCaption(Main.get());
    D.ObjTreeItemActivated(LevelID);
    OleCheck(Main->put_State(osNormal));
    struct Case {
        const char* Path;
        QString Value;
        const char* Why;
    };
    const Case Cases[] = {
        {"Width", QString(70000, u'7'), "is 70000 characters long, and a number holds at most 64 characters"},
        {"Size.W", QString(KS_SHORT_VALUE_LENGTH + 1, u'1'), "is 65 characters long, and a number holds at most 64 characters"},
        {"Caption", QStringLiteral("a\x01"), "holds a control character (U+0001), which a project file cannot hold"},
    };
    const auto At = [&](TksBaseProperty* P, const char* Path) {
        for (const QString& Name : QString::fromLatin1(Path).split(u'.'))
            P = &P->Prop(Name);
        return P;
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Path);
        TksBaseProperty* P = At(Top, C.Path);
        const QString Was = P->GetValue();
        const int Refreshes = D.Refreshes;
        D.PreviewOutOfDate = false;
        try {
            D.UpdatePropertyValue(P->ID, C.Value, OleVariant());
            ADD_FAILURE() << "the value was taken";
        } catch (const KsException& E) {
            EXPECT_EQ(E.message(), QStringLiteral("The value of \"%1 \\ %2\" %3; it was not changed.")
                                       .arg(Caption, C.Path, C.Why));
        }
        EXPECT_EQ(P->GetValue(), Was);
        EXPECT_FALSE(D.PreviewOutOfDate);
        EXPECT_EQ(D.Refreshes, Refreshes);
        ksObjectState State = osNew;
        OleCheck(Main->get_State(&State));
        EXPECT_EQ(State, osNormal);
    }
    // The most a number holds is taken.
    D.UpdatePropertyValue(Top->Prop("Width").ID, QString(KS_SHORT_VALUE_LENGTH, u'7'), OleVariant());
    EXPECT_EQ(Top->Prop("Width").GetValue(), QString(KS_SHORT_VALUE_LENGTH, u'7'));

    // A paste whose values came from a source that holds one past the rule.
    const int TargetID = IdOf(D.AddLevel(osNormal).get());
    Top->Prop("Caption").SetValue(QStringLiteral("Copied"));
    Top->Prop("Size").Prop("H").SetValue(QString(KS_SHORT_VALUE_LENGTH + 1, u'2'));
    ComPtr<Iks_Properties> Clip = Coks_Properties::Create();
    Clip->AssignFrom(D.RequestOTProperties(LevelID).get());
    Clip->put_OwnerOTCode(QStringLiteral("TLevel"));
    int Changes = 0;
    D.OnChange = [&] { ++Changes; };
    TksBaseProperty* Target = D.Root(TargetID);
    const QString TargetCaption = Target->Prop("Caption").GetValue();
    try {
        D.UpdateOTItemProperties(TargetID, Clip.get());
        ADD_FAILURE() << "the paste was taken";
    } catch (const KsException& E) {
        EXPECT_EQ(E.message(), QStringLiteral("The value of \"%1 \\ Size.H\" is 65 characters long, and a number "
                                              "holds at most 64 characters; nothing was pasted.")
                                   .arg(TargetCaption));
    }
    EXPECT_EQ(Target->Prop("Caption").GetValue(), TargetCaption);
    EXPECT_EQ(Target->Prop("Width").GetValue(), Target->Prop("Width").Desc().DefaultValue);
    EXPECT_EQ(Changes, 0);
}

TEST_F(DesignerTest, ExtraValuesOfImageAndStyleProperties)
{
    ASSERT_TRUE(D.New(false));
    const int LevelID = IdOf(FirstLevel().get());
    TksBaseProperty* Root = D.Root(LevelID);
    D.Images.AddImage(QStringLiteral("pics/bg.gif"), Bytes("BG"));
    TksStyleHolderItem* Style = D.Styles.Add();
    Style->Name = QStringLiteral("Hot");
    Style->Value = QStringLiteral("color=red");

    const int Background = Root->Prop("Background").ID;
    const int ClassName = Root->Prop("ClassName").ID;
    const int Caption = Root->Prop("Caption").ID;
    EXPECT_EQ(D.RequestExtValue(LevelID, Background, QStringLiteral("PICS/BG.GIF")).toBytes(), QByteArray("BG"));
    EXPECT_EQ(D.RequestExtValue(LevelID, ClassName, QStringLiteral("hot")).toString(), QStringLiteral("color=red"));
    EXPECT_TRUE(D.RequestExtValue(LevelID, Background, QStringLiteral("none.gif")).isEmpty());
    EXPECT_TRUE(D.RequestExtValue(LevelID, Caption, QStringLiteral("Hot")).isEmpty());
    EXPECT_TRUE(D.RequestExtValue(-1, ClassName, QStringLiteral("Hot")).isEmpty());

    EXPECT_EQ(D.RequestPropOIComplexValue(0, Caption), QStringLiteral("Level"));
    EXPECT_EQ(D.RequestPropOIComplexValue(0, -1), QString());
    QString Value = QStringLiteral("kept");
    EXPECT_FALSE(D.EditCustomValue(LevelID, Caption, Value));
    EXPECT_EQ(Value, QStringLiteral("kept"));
}

TEST_F(DesignerTest, TheVariableFlagChangesTheProperty)
{
    ASSERT_TRUE(D.New(false));
    TksBaseProperty& Caption = D.Root(IdOf(FirstLevel().get()))->Prop("Caption");
    const int Before = D.Refreshes;
    D.PreviewOutOfDate = false;
    D.UpdatePropVarFlag(Caption.ID, true);
    EXPECT_TRUE(Caption.IsVariable);
    EXPECT_TRUE(D.PreviewOutOfDate);
    EXPECT_EQ(D.Refreshes, Before + 1);
    D.UpdatePropVarFlag(-3, true);
    EXPECT_EQ(D.Refreshes, Before + 1);
}

TEST_F(DesignerTest, ObjectsScriptJoinsSiblingsAndAppendsChildren)
{
    ASSERT_TRUE(D.New(false));
    ComPtr<Iks_ObjectTreeItem> L1 = FirstLevel();
    ComPtr<Iks_ObjectTreeItem> L2 = D.AddLevel(osNew);
    ComPtr<Iks_ObjectTreeItem> E1 = Level(Children(L1.get()).get()).at(0);
    auto Script = [&](Iks_ObjectTreeItem* Item, int At) {
        return D.Root(IdOf(Item))->WriteSubPropertiesScript(At, &ScriptVariables).ToString();
    };
    EXPECT_EQ(D.BuildObjectsScript(D.ObjectTree.get(), 1, false), Script(L1.get(), 1) + "," + Script(L2.get(), 1));
    EXPECT_EQ(D.BuildObjectsScript(D.ObjectTree.get(), 1, true),
              Script(L1.get(), 1) + Script(E1.get(), 2) + "," + Script(L2.get(), 1));
    // An item without a property set adds nothing, not even a separator.
    D.AddOTItem(nullptr);
    EXPECT_EQ(D.BuildObjectsScript(D.ObjectTree.get(), 1, false), Script(L1.get(), 1) + "," + Script(L2.get(), 1));
}

// An entry written as a block of its own, as the items of the components are.
class TBlockEntry : public TTestEntry
{
    KS_PROPERTY_CLASS(TBlockEntry, TTestEntry)
public:
    explicit TBlockEntry(const TksCreateArgs& Args) : TTestEntry(Args) {}
    TksScriptText WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const override
    {
        TksScriptText Lines = TTestEntry::WriteSubPropertiesScript(Level, VarList);
        return Lines.isEmpty() ? TksScriptText()
                               : WrapScriptBlock(std::move(Lines), Level, QStringLiteral("{"), QStringLiteral("}"));
    }
};
KS_PROPERTY_SLOTS(TBlockEntry)

TEST_F(DesignerTest, DefinitionScriptListsTheChildrenAndKeepsEveryIndex)
{
    // A level with three block entries, the middle one writing nothing; keys quoted,
    // so the definition's object is JSON text.
    QuotePropNames = true;
    D.ClearProject();
    ComPtr<Iks_ObjectTreeItem> L = D.AddLevel(osNew);
    for (const char* Text : {"A", "", "C"}) {
        ComPtr<Iks_ObjectTreeItem> Item = D.AddOTItem(L.get());
        TksPropItem* Set = D.PropSets.Add();
        Set->ItemID = IdOf(Item.get());
        Set->CreateProperty<TBlockEntry>(1, 0)->Prop("Text").SetValue(QString::fromLatin1(Text));
    }
    EXPECT_EQ(KsItemLevel(L.get()), 0);
    EXPECT_EQ(KsItemLevel(Level(Children(L.get()).get()).at(2).get()), 1);

    const QString Script =
        D.GenerateDefinitionScript({QStringLiteral("// Test definition"), QStringLiteral("TestDef")}).ToString();
    const QString Head = QStringLiteral("// Test definition\r\nvar TestDef = ");
    ASSERT_TRUE(Script.startsWith(Head)) << Script.toStdString();
    ASSERT_TRUE(Script.endsWith(QStringLiteral("\r\n};")));
    QJsonParseError Error;
    const QJsonDocument Json = QJsonDocument::fromJson(Script.mid(Head.size()).chopped(1).toUtf8(), &Error);
    ASSERT_EQ(Error.error, QJsonParseError::NoError) << Script.toStdString();
    const QJsonArray Items = Json.object().value(QStringLiteral("items")).toArray();
    ASSERT_EQ(Items.size(), 3);
    EXPECT_EQ(Items[0].toObject().value(QStringLiteral("text")).toString(), QStringLiteral("A"));
    EXPECT_TRUE(Items[1].isObject() && Items[1].toObject().isEmpty());
    EXPECT_EQ(Items[2].toObject().value(QStringLiteral("text")).toString(), QStringLiteral("C"));
    EXPECT_EQ(Json.object().value(QStringLiteral("caption")).toString(), QStringLiteral("Level"));

    // An empty last entry stays too.
    TksBaseProperty* Last = D.Root(IdOf(Level(Children(L.get()).get()).at(2).get()));
    Last->Prop("Text").SetValue(QString());
    EXPECT_TRUE(D.BuildObjectsScript(Children(L.get()).get(), 1, false).ToString().endsWith(QStringLiteral(",    {}")));

    // The children callback answers the same list for a hooked root.
    TksBaseProperty* LevelRoot = D.Root(IdOf(L.get()));
    D.HookChildrenScript(LevelRoot);
    EXPECT_EQ(WriteChildList(LevelRoot->Prop("Caption"), QStringLiteral("items"), 2, 1, QStringLiteral(":")),
              QStringLiteral("    \"items\":[") + D.BuildObjectsScript(Children(L.get()).get(), 2, false)
                  + QStringLiteral("\r\n    ]"));
    QuotePropNames = false;
}

// A text that counts how often its literal is made.
class TCountedText : public TksStrProperty
{
    KS_PROPERTY_CLASS(TCountedText, TksStrProperty)
public:
    explicit TCountedText(const TksCreateArgs& Args) : TksStrProperty(Args) {}
    TksScriptText ScriptTextLiteral(const QString& Text) const override
    {
        ++Made[this];
        return inherited::ScriptTextLiteral(Text);
    }
    static inline QHash<const TksBaseProperty*, int> Made;
};
KS_PROPERTY_SLOTS(TCountedText)

class TCountedEntry : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TCountedEntry, TksSubItemProperty)
public:
    explicit TCountedEntry(const TksCreateArgs& Args) : TksSubItemProperty(Args) {}
};
KS_PROPERTY_SLOTS(TCountedEntry, {"Text", ksSlot<TCountedText>})

// An edit rewrites the preview once and makes the script of the value it changed: a
// long value it leaves alone is written as it was made, however many there are.
TEST_F(DesignerTest, AnEditWritesThePreviewOnceAndMakesOnlyWhatItChanged)
{
    D.ClearProject();
    ComPtr<Iks_ObjectTreeItem> L = D.AddLevel(osNew);
    std::vector<TksBaseProperty*> Texts;
    for (int I = 0; I < 4; ++I) {
        ComPtr<Iks_ObjectTreeItem> Item = D.AddOTItem(L.get());
        TksPropItem* Set = D.PropSets.Add();
        Set->ItemID = IdOf(Item.get());
        Texts.push_back(&Set->CreateProperty<TCountedEntry>(2, 0)->Prop("Text"));
    }
    TCountedText::Made.clear();
    const QString Script = PreviewFolder() + QStringLiteral("Test/test.js");
    // An edit through the inspector's call; the preview holds every value as it is now.
    const auto Edit = [&](int Index, QChar Fill, qsizetype Length) {
        const int Before = D.Refreshes;
        const QString Value = QString(Length, Fill);
        D.UpdatePropertyValue(Texts[std::size_t(Index)]->ID, Value, OleVariant());
        EXPECT_EQ(D.Refreshes, Before + 1);
        const QString Written = QString::fromUtf8(ReadAll(Script));
        for (TksBaseProperty* Text : Texts)
            EXPECT_TRUE(Text->GetValue().isEmpty()
                        || Written.contains(QLatin1Char('"') + Text->GetValue() + QLatin1Char('"')));
    };
    const qsizetype Long = KsKeptLiteralLength;
    for (int I = 0; I < 4; ++I)
        Edit(I, QChar(u'a' + I), Long);
    for (int I = 0; I < 4; ++I)
        EXPECT_EQ(TCountedText::Made.value(Texts[std::size_t(I)]), 1) << I;
    // The second value again and again, also to a text of the same length.
    for (const QChar Fill : {u'x', u'y', u'z'})
        Edit(1, Fill, Long);
    // A short value is made at every writing.
    Edit(2, u's', 10);
    Edit(1, u'x', Long + 1);
    EXPECT_EQ(TCountedText::Made.value(Texts[0]), 1);
    EXPECT_EQ(TCountedText::Made.value(Texts[1]), 5);
    EXPECT_EQ(TCountedText::Made.value(Texts[2]), 3);
    EXPECT_EQ(TCountedText::Made.value(Texts[3]), 1);
}

// An entry that writes its children's list after its text, as a tree's node does.
class TCountedNode : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TCountedNode, TksSubItemProperty)
public:
    explicit TCountedNode(const TksCreateArgs& Args) : TksSubItemProperty(Args) {}
    TksScriptText WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const override
    {
        TksScriptText Text = inherited::WriteSubPropertiesScript(Level, VarList);
        AppendScriptPart(Text, WriteChildList(*this, QStringLiteral("items"), Level + 1, Level, QStringLiteral(":")));
        return Text;
    }
};
KS_PROPERTY_SLOTS(TCountedNode, {"Text", ksSlot<TCountedText>})

// A new node below Parent with its set, its text "text <ID>"; answers it and its text.
std::pair<ComPtr<Iks_ObjectTreeItem>, TksBaseProperty*> AddCountedNode(TTestDesigner& D, Iks_ObjectTreeItem* Parent)
{
    ComPtr<Iks_ObjectTreeItem> Item = D.AddOTItem(Parent);
    TksPropItem* Set = D.PropSets.Add();
    Set->ItemID = IdOf(Item.get());
    TksBaseProperty* Root = Set->CreateProperty<TCountedNode>(2, 0);
    D.HookChildrenScript(Root);
    TksBaseProperty* Text = &Root->Prop("Text");
    Text->SetValue(QStringLiteral("text %1").arg(Set->ItemID));
    return {Item, Text};
}

// An edit through the inspector makes again the scripts of the item it changed and of
// the items above it, and takes every other item's script as it was written: what an
// edit costs does not grow with the items around it. Anything else writes every item.
TEST_F(DesignerTest, AnEditMakesTheScriptsOfItsItemAndOfTheItemsAboveItOnly)
{
    D.ClearProject();
    D.WritesDefinition = true;
    ComPtr<Iks_ObjectTreeItem> L = D.AddLevel(osNew);
    // 20 nodes of 3 children each below the level.
    std::vector<TksBaseProperty*> Nodes, Children;
    const auto Add = [&](Iks_ObjectTreeItem* Parent) { return AddCountedNode(D, Parent); };
    for (int N = 0; N < 20; ++N) {
        const auto [Node, Text] = Add(L.get());
        Nodes.push_back(Text);
        for (int C = 0; C < 3; ++C)
            Children.push_back(Add(Node.get()).second);
    }
    const QString Script = PreviewFolder() + QStringLiteral("Test/test.js");
    const auto Made = [](const std::vector<TksBaseProperty*>& Texts) {
        int Count = 0;
        for (const TksBaseProperty* Text : Texts)
            Count += TCountedText::Made.value(Text);
        return Count;
    };
    // After each step: what the step made, and the preview as every item written afresh
    // writes it.
    struct Step {
        const char* What;
        std::function<void()> Do;
        int NodesMade, ChildrenMade;
    };
    const Step Steps[] = {
        {"a child", [&] { D.UpdatePropertyValue(Children[7]->ID, QStringLiteral("edited"), OleVariant()); }, 1, 1},
        {"the same child again", [&] { D.UpdatePropertyValue(Children[7]->ID, QStringLiteral("again"), OleVariant()); }, 1, 1},
        {"a node", [&] { D.UpdatePropertyValue(Nodes[11]->ID, QStringLiteral("node"), OleVariant()); }, 1, 0},
        {"the level", [&] { D.UpdatePropertyValue(D.Root(IdOf(L.get()))->Prop("Caption").ID, QStringLiteral("L"), OleVariant()); }, 0, 0},
        // A variable's script depends on the variables written before it: made at every write.
        {"a child made a variable", [&] { D.UpdatePropVarFlag(Children[30]->ID, true); }, 1, 1},
        {"a node beside it", [&] { D.UpdatePropertyValue(Nodes[0]->ID, QStringLiteral("first"), OleVariant()); }, 2, 1},
        {"a full refresh", [&] { D.FullRefresh(); }, 20, 60},
        {"a child after it", [&] { D.UpdatePropertyValue(Children[59]->ID, QStringLiteral("last"), OleVariant()); }, 2, 2},
    };
    D.FullRefresh();
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.What);
        TCountedText::Made.clear();
        S.Do();
        EXPECT_EQ(Made(Nodes), S.NodesMade);
        EXPECT_EQ(Made(Children), S.ChildrenMade);
        const QByteArray Written = ReadAll(Script);
        D.FullRefresh();
        EXPECT_EQ(QString::fromUtf8(Written), QString::fromUtf8(ReadAll(Script)));
    }
}

// A level of many nodes below one level item, as a large tree's folder is; node Nested
// has three children of its own. Each node's text names its ID.
struct TManyNodes {
    ComPtr<Iks_ObjectTreeItem> Level;
    std::vector<ComPtr<Iks_ObjectTreeItem>> Nodes, Children;
};
TManyNodes AddManyNodes(TTestDesigner& D, int Count, int Nested)
{
    D.ClearProject();
    D.WritesDefinition = true;
    TManyNodes Made;
    Made.Level = D.AddLevel(osNew);
    const auto Add = [&](Iks_ObjectTreeItem* Parent) { return AddCountedNode(D, Parent).first; };
    Made.Nodes.reserve(std::size_t(Count));
    for (int N = 0; N < Count; ++N)
        Made.Nodes.push_back(Add(Made.Level.get()));
    for (int C = 0; C < 3; ++C)
        Made.Children.push_back(Add(Made.Nodes.at(std::size_t(Nested)).get()));
    return Made;
}

// What an edit looks at, counted in items, is the same in a level of 1,000 nodes as in
// one of 100,000: an edit of a node, of a node's child and of the level item above them
// each joins again the run of the level it changed and takes the others as they were,
// and finds its item and its property set without going over the others. Each edit's
// preview is the one a whole write writes.
TEST_F(DesignerTest, AnEditLooksAtAsManyItemsBesideAThousandNodesAsBesideAHundredThousand)
{
    const QString Script = PreviewFolder() + QStringLiteral("Test/test.js");
    const auto EditsLookedAt = [&](int Count) {
        const TManyNodes Made = AddManyNodes(D, Count, 300);
        D.FullRefresh();
        const auto Text = [&](Iks_ObjectTreeItem* Item, const char* Slot) {
            return D.Root(IdOf(Item))->Prop(Slot).ID;
        };
        struct Edit {
            Iks_ObjectTreeItem* Item;
            int PropertyID;
            QString Value;
        };
        const Edit Edits[] = {
            {Made.Nodes[300].get(), Text(Made.Nodes[300].get(), "Text"), QStringLiteral("node")},
            {Made.Children[1].get(), Text(Made.Children[1].get(), "Text"), QStringLiteral("child")},
            {Made.Nodes[700].get(), Text(Made.Nodes[700].get(), "Text"), QStringLiteral("another")},
            {Made.Level.get(), Text(Made.Level.get(), "Caption"), QStringLiteral("level")},
            {Made.Nodes[300].get(), Text(Made.Nodes[300].get(), "Text"), QStringLiteral("again")},
        };
        std::vector<quint64> LookedAt;
        QStringList Written;
        for (const Edit& E : Edits) {
            const quint64 Before = D.ItemsLookedAt();
            D.ObjTreeItemActivated(IdOf(E.Item));
            D.UpdatePropertyValue(E.PropertyID, E.Value, OleVariant());
            LookedAt.push_back(D.ItemsLookedAt() - Before);
            Written << QString::fromUtf8(ReadAll(Script));
        }
        D.FullRefresh();
        EXPECT_EQ(Written.last().toStdString(), ReadAll(Script).toStdString()) << Count << " nodes";
        return LookedAt;
    };
    const std::vector<quint64> Thousand = EditsLookedAt(1000);
    const std::vector<quint64> HundredThousand = EditsLookedAt(100000);
    EXPECT_EQ(Thousand, HundredThousand);
    // A run and the levels above the item: far fewer than the thousand.
    for (const quint64 Looked : Thousand)
        EXPECT_LT(Looked, 600u);
}

// Seeded edits of values and variable marks over nodes, their children and the level,
// in a level kept in runs of three items: after each edit the preview holds, byte for
// byte, the script every item written afresh writes, also after a node was deleted and
// another added between two edits (which drops what was kept).
TEST_F(DesignerTest, EditsInALevelKeptInRunsWriteWhatAWholeWriteWrites)
{
    const QString Script = PreviewFolder() + QStringLiteral("Test/test.js");
    D.KeptRunLength = 3;
    for (quint32 Seed = 1; Seed <= 8; ++Seed) {
        TManyNodes Made = AddManyNodes(D, 20 + int(Seed), int(Seed) % 7);
        QRandomGenerator Pick(Seed);
        // A few more children here and there, so that runs of several levels change.
        for (int C = 0; C < 12; ++C)
            Made.Children.push_back(AddCountedNode(D, Made.Nodes[Pick.bounded(quint32(Made.Nodes.size()))].get()).first);
        D.FullRefresh();
        QStringList Done;
        for (int Step = 0; Step < 30; ++Step) {
            std::vector<Iks_ObjectTreeItem*> Items{Made.Level.get()};
            for (const auto& Node : Made.Nodes)
                Items.push_back(Node.get());
            for (const auto& Child : Made.Children)
                Items.push_back(Child.get());
            Iks_ObjectTreeItem* Item = Items[Pick.bounded(quint32(Items.size()))];
            TksBaseProperty* Root = D.Root(IdOf(Item));
            TksBaseProperty& Text = Item == Made.Level.get() ? Root->Prop("Caption") : Root->Prop("Text");
            D.ObjTreeItemActivated(IdOf(Item));
            switch (Pick.bounded(8u)) {
            case 0:
                D.UpdatePropVarFlag(Text.ID, !Text.IsVariable);
                Done << QStringLiteral("variable %1").arg(IdOf(Item));
                break;
            case 1: {
                // A node gives way to a new one at the end of the level; the change
                // drops what was kept, and the refresh after it writes it all.
                ComPtr<Iks_ObjectTree> Nodes = Children(Made.Level.get());
                const int From = int(Pick.bounded(quint32(Made.Nodes.size())));
                OleCheck(Nodes->Delete(From));
                Made.Nodes.erase(Made.Nodes.begin() + From);
                Made.Nodes.push_back(AddCountedNode(D, Made.Level.get()).first);
                D.ForgetItemScripts();
                D.FullRefresh();
                Done << QStringLiteral("replaced %1").arg(From);
                break;
            }
            default:
                D.UpdatePropertyValue(Text.ID, QStringLiteral("v%1").arg(Pick.bounded(1000u)), OleVariant());
                Done << QStringLiteral("value %1").arg(IdOf(Item));
            }
            const QString Written = QString::fromUtf8(ReadAll(Script));
            D.FullRefresh();
            ASSERT_EQ(Written.toStdString(), ReadAll(Script).toStdString())
                << "seed " << Seed << ": " << Done.join("; ").toStdString();
        }
    }
}

TEST_F(DesignerTest, DefinitionScriptFrames)
{
    struct Case {
        const char* Name;
        TksDefinitionScript Definition;
        bool Variable;  // the level's caption is a variable
        bool Empty;     // no items at all
        const char* Expected;
    };
    const TksDefinitionScript Listed{QStringLiteral("// Test definition"), QStringLiteral("TestDef")};
    TksDefinitionScript Tabs = Listed;
    Tabs.ListKey = QStringLiteral("tabs");
    Tabs.ListComma = false;
    TksDefinitionScript Unlisted = Listed;
    Unlisted.ListItemType = 5;
    const QString Entry = QStringLiteral("\r\n        text:\"Item\"");
    const Case Cases[] = {
        {"items list", Listed, false, false, "// Test definition\r\nvar TestDef = {\r\n    caption:\"Level\",\r\n    items: [ @\r\n    ]\r\n};"},
        {"list without its own comma", Tabs, false, false, "// Test definition\r\nvar TestDef = {\r\n    caption:\"Level\"\r\n    tabs: [ @\r\n    ]\r\n};"},
        {"children of another item type", Unlisted, false, false, "// Test definition\r\nvar TestDef = {\r\n    caption:\"Level\"@\r\n};"},
        {"variables ahead", Listed, true, false, "// Variable definition\r\nvar CAPTION1 = \"Level\";\r\n// Test definition\r\nvar TestDef = {\r\n    caption:CAPTION1,\r\n    items: [ @\r\n    ]\r\n};"},
        {"nothing written", Listed, false, true, "var TestDef = {};"},
    };
    for (const Case& C : Cases) {
        ASSERT_TRUE(D.New(false));
        if (C.Empty)
            D.ClearProject();
        else
            D.Root(IdOf(FirstLevel().get()))->Prop("Caption").IsVariable = C.Variable;
        EXPECT_EQ(D.GenerateDefinitionScript(C.Definition), QString::fromLatin1(C.Expected).replace(u'@', Entry))
            << C.Name;
    }
}

TEST_F(DesignerTest, StylePropertiesWriteTheBodyOfTheStyleTheyName)
{
    ASSERT_TRUE(D.New(false));
    TksBaseProperty* Root = D.Root(IdOf(FirstLevel().get()));
    TksStyleHolderItem* Style = D.Styles.Add();
    Style->Name = QStringLiteral("Hot");
    Style->Value = QStringLiteral("color=red");

    struct Case {
        TksBaseProperty* Property;
        const char* Name;
        const char* Value;
    };
    for (const Case& C : {Case{&Root->Prop("ClassName"), "hot", "color=red"}, Case{&Root->Prop("ClassName"), "cold", "cold"},
                          Case{&Root->Prop("Caption"), "Hot", "Hot"}, Case{nullptr, "Hot", "Hot"}}) {
        OleVariant Value;
        D.GetStyleValue(C.Property, QString::fromLatin1(C.Name), Value);
        EXPECT_EQ(Value.toString(), QString::fromLatin1(C.Value)) << C.Name;
    }
    // The hooked property of the fixture asks the window.
    OleVariant Asked;
    ASSERT_TRUE(bool(Root->Prop("ClassName").OnRequestValue()));
    Root->Prop("ClassName").OnRequestValue()(&Root->Prop("ClassName"), QStringLiteral("HOT"), Asked);
    EXPECT_EQ(Asked.toString(), QStringLiteral("color=red"));
    EXPECT_FALSE(bool(Root->Prop("Caption").OnRequestValue()));
}

TEST_F(DesignerTest, ToolbarItemsAreFoundByCode)
{
    for (const char* Code : {"ADDITEM", "DeleteItem"}) {
        ComPtr<IDispatch> Entry;
        D.ToolbarItems->Add(Entry.put());
        Entry.as<Iks_ToolbarItem>()->put_Code(QString::fromLatin1(Code));
    }
    ComPtr<Iks_ToolbarItem> Found = FindToolbarItem(D.ToolbarItems.get(), QStringLiteral("deleteitem"));
    ASSERT_TRUE(Found);
    QString Code;
    Found->get_Code(&Code);
    EXPECT_EQ(Code, QStringLiteral("DeleteItem"));
    EXPECT_FALSE(FindToolbarItem(D.ToolbarItems.get(), QStringLiteral("Delete")));
    EXPECT_FALSE(FindToolbarItem(nullptr, QStringLiteral("ADDITEM")));
}

} // namespace
