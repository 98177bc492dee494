// The tree library through the plug-in contract alone, the way the host drives it
// (componentplugintest.h): its values and discovery, a new tree's export files, the
// page parts, the commands on nodes of each kind, level and edition, sequences of
// adds, moves and deletes in the script and the saved file, save and reopen,
// templates, the refusal of the other edition's files and damaged files.
#include "componentplugintest.h"
#include "ksobjecttreeaccess.h"
#include "kstreeplugin_tlb.h"

#include <QRegularExpression>

#include <pugixml.hpp>

namespace {

using namespace componentplugintest;

struct Edition {
    int Index;
    const char* Code;
    const char* Library;
    const char* Ext;
};
const Edition kTree{0, "Tree", "kestrovatreestd.js", "kst"};
const Edition kTreePro{1, "TreePro", "kestrovatreepro.js", "kstp"};

class TreePlugin : public ComponentPluginTest
{
protected:
    TreePlugin() : ComponentPluginTest({"ksTreePlugin", "Tree", "kestrovati.js"}) {}

    // The node at Path of the last tree sent: {0} the level, {0, 1} its second node.
    const Node& At(std::initializer_list<int> Path)
    {
        FNodes = Tree();
        const std::vector<Node>* Level = &FNodes;
        const Node* N = nullptr;
        for (const int Index : Path) {
            EXPECT_LT(std::size_t(Index), Level->size());
            N = &(*Level)[std::size_t(Index)];
            Level = &N->Children;
        }
        return *N;
    }
    // The node texts of the saved file as the same outline.
    static QString FileOutline(pugi::xml_node Element)
    {
        QStringList Parts;
        for (pugi::xml_node Item : Element.children("TItem")) {
            const QString Children = FileOutline(Item);
            Parts << QString::fromUtf8(Item.child_value("Text")) + (Children.isEmpty() ? "" : "(" + Children + ")");
        }
        return Parts.join(',');
    }
    QString SavedOutline(Iks_BasePluginItem* I)
    {
        const QString File = Dir.filePath(QStringLiteral("outline.kstp"));
        EXPECT_EQ(Save(I, File), QString());
        pugi::xml_document Doc;
        EXPECT_TRUE(Doc.load_file(File.toUtf8().constData()));
        return FileOutline(Doc.document_element().child("TLevel"));
    }
    // Renames the node at Path through the inspector's way in.
    void Rename(Iks_BasePluginItem* I, std::initializer_list<int> Path, const QString& Text)
    {
        const int ID = At(Path).ID;
        ComPtr<Iks_Properties> Props;
        OleCheck(I->RequestOTProperties(ID, Props.put()));
        for (const auto& P : KsEntries<Iks_Property>(Props.get())) {
            BSTR Name;
            OleCheck(P->get_RealName(&Name));
            if (Name == QLatin1String("Text")) {
                std::int32_t PropID = 0;
                OleCheck(P->get_ID(&PropID));
                OleCheck(I->ObjTreeItemActivated(ID));
                OleCheck(I->UpdatePropertyValue(PropID, Text, OleVariant()));
                return;
            }
        }
        ADD_FAILURE() << "no Text row";
    }

private:
    std::vector<Node> FNodes;
};

TEST_F(TreePlugin, OffersTheStandardThenThePROTreeWithOneOptionsSheet)
{
    // Both items share the options sheet code "Tree", without a page.
    ExpectOffers("Kestrova Tree",
                 {{"Tree", "Tree", "Kestrova Tree", "kst", "tkst", 0},
                  {"TreePro", "Tree PRO", "Kestrova Tree PRO", "kstp", "tkstp", 1}},
                 "Tree");
    EXPECT_EQ(DiscoveredPlugins(QStringLiteral("ksTreePlugin.")),
              QStringList({"ksTreePlugin.ks_TreePlugin Kestrova Tree"}));
    for (int Index : {0, 1}) {
        VARIANT_BOOL Import = VARIANT_TRUE;
        OleCheck(Item(Index)->get_SupportImport(&Import));
        EXPECT_EQ(Import, VARIANT_FALSE);
    }
}

TEST_F(TreePlugin, RegistrationPutsTheThreeClassesIntoTheCategory)
{
    ExpectRegistrationOfTheThreeClasses("Tree", CLSID_ks_TreePluginItem, CLSID_ks_TreePlugin,
                                        CLSID_ks_TreeOptionsSheet);
}

TEST_F(TreePlugin, ANewTreeExportsItsFilesAndItsPagePartsNameThem)
{
    for (const Edition& E : {kTree, kTreePro}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = NewProject(E.Index);
        EXPECT_EQ(Outline(), E.Index ? "Tree PRO(Tree node)" : "Tree(Tree node)");
        EXPECT_EQ(At({0}).Code, "TLevel");
        EXPECT_EQ(At({0, 0}).Code, "TItem");
        const TksParams Params = Files(I.get(), false);
        QStringList Names;
        for (int N = 0; N < Params.GetCount(); ++N)
            Names << Params.GetName(N);
        EXPECT_EQ(Names.mid(0, 2), QStringList({"kestrovasdk.js", E.Library}));
        EXPECT_TRUE(Names.contains("index.html") && Names.contains("styles.css")) << Names.join(' ').toStdString();
        EXPECT_EQ(Script(I.get()), QString::fromUtf8(ReadFile(kSource + "/tests/data/fixtures/kestrovati_tree.js")));

        const auto Part = [&](int P) {
            BSTR Src;
            OleCheck(I->GetScriptPartSrc(ksScriptPart(P), &Src));
            return QString(Src);
        };
        EXPECT_EQ(Part(spFileDefinition),
                  QStringLiteral("<link href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
                                 "<script language=\"javascript1.2\" src=\"kestrovasdk.js\"></script>\r\n"
                                 "<script language=\"javascript\" src=\"%1\"></script>\r\n"
                                 "<script language=\"javascript1.2\" src=kestrovati.js></script>")
                      .arg(QLatin1String(E.Library)));
        EXPECT_EQ(Part(spVarDefinition),
                  QStringLiteral("<script>\r\n  var treeVar = new CTree(TreeDef, \"treeVar\");\r\n</script>"));
        EXPECT_EQ(Part(spCreateDefinition),
                  QStringLiteral("<script>\r\n  treeVar.create();\r\n  treeVar.draw();\r\n</script>"));
        EXPECT_EQ(Part(3), QString());
        // The installed page holds the three parts line by line.
        const QString Page = QString::fromUtf8(ReadFile(QStringLiteral(KS_BIN_DIR "/System/") + E.Code + "/index.html"));
        for (int P : {spFileDefinition, spVarDefinition, spCreateDefinition})
            EXPECT_TRUE(Page.contains(Part(P).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))) << P;
        I->Close();
        Prepared.clear();
    }
}

// Enabled and visible state of the seven commands on each kind and level of node,
// in both editions; the standard tree's add-child rule holds for the action too.
TEST_F(TreePlugin, CommandsFollowTheNodeKindLevelAndEdition)
{
    for (const Edition& E : {kTree, kTreePro}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = NewProject(E.Index);
        const TCommands Commands(I.get());
        EXPECT_EQ(Commands.Codes, QStringList({"ADDTREENODE", "ADDTREECHILDNODE", "DELETETREENODE",
                                               "MOVEDOWNTREENODE", "MOVEUPTREENODE", "MOVETOPARENT",
                                               "SAVEASTEMPLATE"}));
        EXPECT_EQ(Commands.Captions,
                  QStringList({"Add tree node", "Add child tree node", "Delete tree node", "Move down tree node",
                               "Move up tree node", "Move to parent level", "Save as template"}));
        EXPECT_EQ(Commands.ShortCuts, QStringList({"Ins", "Ctrl+Ins", "Ctrl+Del", "Ctrl+Down", "Ctrl+Up", "", "Ctrl+T"}));
        // Level > A > B > C, and A2 after A.
        ASSERT_TRUE(Action(I.get(), At({0, 0}).ID, "ADDTREECHILDNODE"));
        ASSERT_TRUE(Action(I.get(), At({0, 0, 0}).ID, "ADDTREECHILDNODE"));
        ASSERT_TRUE(Action(I.get(), At({0, 0}).ID, "ADDTREENODE"));
        EXPECT_EQ(Outline().section('(', 1), "Tree node(Tree node(Tree node)),Tree node)");
        struct Case {
            std::initializer_list<int> Path;
            const char* Standard;
            const char* Pro;
        };
        const Case Cases[] = {
            {{0}, "V VE V V V V VE", "V VE V V V V VE"},
            {{0, 0}, "VE VE VE VE V V VE", "VE VE VE VE V V VE"},
            {{0, 1}, "VE VE VE V VE V VE", "VE VE VE V VE V VE"},
            {{0, 0, 0}, "VE VE VE V V VE VE", "VE VE VE V V VE VE"},
            {{0, 0, 0, 0}, "VE V VE V V VE VE", "VE VE VE V V VE VE"},
        };
        for (const Case& C : Cases) {
            OleCheck(I->ObjTreeItemActivated(At(C.Path).ID));
            EXPECT_EQ(Commands.States(), E.Index ? C.Pro : C.Standard) << At(C.Path).Caption.toStdString();
        }
        // The third node level takes a child only in PRO; in the standard tree the
        // action changes nothing either.
        const QString Before = Script(I.get());
        EXPECT_EQ(Action(I.get(), At({0, 0, 0, 0}).ID, "ADDTREECHILDNODE"), E.Index == 1);
        if (E.Index == 0) {
            EXPECT_EQ(Script(I.get()), Before);
            EXPECT_EQ(Sink->Count[Iks_BasePluginItemEvents::DISPID_OnAddOTItem], 3);
        }
        I->Close();
        Prepared.clear();
        Sink->Count.clear();
    }
}

// Each command's effect, seen in the object tree, the script and the saved file.
TEST_F(TreePlugin, AddsMovesAndDeletesShowInTheScriptAndTheSavedFile)
{
    ComPtr<Iks_BasePluginItem> I = NewProject(kTreePro.Index);
    Rename(I.get(), {0, 0}, "A");
    ASSERT_TRUE(Action(I.get(), At({0, 0}).ID, "ADDTREENODE"));
    Rename(I.get(), {0, 1}, "B");
    ASSERT_TRUE(Action(I.get(), At({0, 0}).ID, "ADDTREECHILDNODE"));
    Rename(I.get(), {0, 0, 0}, "A1");
    ASSERT_TRUE(Action(I.get(), At({0, 0, 0}).ID, "ADDTREECHILDNODE"));
    Rename(I.get(), {0, 0, 0, 0}, "A11");
    // "Add tree node" on a node appends to the end of its list, not after it.
    ASSERT_TRUE(Action(I.get(), At({0}).ID, "ADDTREECHILDNODE"));
    Rename(I.get(), {0, 2}, "C");
    ASSERT_TRUE(Action(I.get(), At({0, 0}).ID, "ADDTREENODE"));
    Rename(I.get(), {0, 3}, "D");
    EXPECT_EQ(Outline(), "Tree PRO(A(A1(A11)),B,C,D)");

    struct Step {
        std::initializer_list<int> Path;
        const char* Code;
        const char* Outline;
    };
    const Step Steps[] = {
        {{0, 3}, "MOVEUPTREENODE", "A(A1(A11)),B,D,C"},
        {{0, 0}, "MOVEDOWNTREENODE", "B,A(A1(A11)),D,C"},
        {{0, 1, 0, 0}, "MOVETOPARENT", "B,A(A1,A11),D,C"},
        {{0, 1, 1}, "MOVETOPARENT", "B,A(A1),D,C,A11"},
        {{0, 1, 0}, "MOVEUPTREENODE", "B,A(A1),D,C,A11"},   // nothing above it
        {{0, 0}, "MOVETOPARENT", "B,A(A1),D,C,A11"},        // top nodes stay
        {{0, 1}, "DELETETREENODE", "B,D,C,A11"},
    };
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Code);
        if (QLatin1String(S.Code) == QLatin1String("DELETETREENODE"))
            Prompts.Answers.push_back(KsMsgResult::Yes);
        EXPECT_FALSE(Action(I.get(), At(S.Path).ID, S.Code)) << "only the adds answer true";
        EXPECT_EQ(Outline(), QStringLiteral("Tree PRO(") + S.Outline + ")");
        EXPECT_EQ(SavedOutline(I.get()), QString::fromLatin1(S.Outline));
        // The script lists the top nodes in the same order.
        const QString Code = Script(I.get());
        qsizetype From = 0;
        for (const QString& Top : QString::fromLatin1(S.Outline).remove(QRegularExpression("\\([^)]*\\)+")).split(',')) {
            const qsizetype At = Code.indexOf("text:\"" + Top + "\"", From);
            EXPECT_GT(At, From) << Top.toStdString() << "\n" << Code.toStdString();
            From = At;
        }
    }
    // Deleting asks; No keeps the node.
    ASSERT_EQ(Prompts.Messages.back().text, QStringLiteral("Are you sure to delete tree node ?"));
    Prompts.Answers.push_back(KsMsgResult::No);
    EXPECT_FALSE(Action(I.get(), At({0, 0}).ID, "DELETETREENODE"));
    EXPECT_EQ(Outline(), "Tree PRO(B,D,C,A11)");
}

TEST_F(TreePlugin, SavedTreesReopenUnchangedPicturesIncluded)
{
    for (const Edition& E : {kTree, kTreePro}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = NewProject(E.Index);
        ASSERT_TRUE(Action(I.get(), At({0, 0}).ID, "ADDTREECHILDNODE"));
        ASSERT_TRUE(Action(I.get(), At({0, 0}).ID, "ADDTREENODE"));
        // A text emptied stays empty through save and reopen.
        Rename(I.get(), {0, 1}, QString());
        const QString Designed = Script(I.get());
        EXPECT_TRUE(Designed.contains("    },    {}\r\n    ]")) << Designed.toStdString();
        const QString Outlined = Outline();

        const QString First = Dir.filePath(QStringLiteral("first.") + E.Ext);
        const QString Second = Dir.filePath(QStringLiteral("second.") + E.Ext);
        ASSERT_EQ(Save(I.get(), First), QString());
        const QByteArray Saved = ReadFile(First);
        EXPECT_EQ(Saved.count("<__Image "), 11) << Saved.toStdString();
        ASSERT_EQ(Open(I.get(), First), QString());
        EXPECT_EQ(Outline(), Outlined);
        EXPECT_EQ(Script(I.get()), Designed);
        ASSERT_EQ(Save(I.get(), Second), QString());
        EXPECT_EQ(ReadFile(Second), Saved);
        I->Close();
        Prepared.clear();
    }
}

TEST_F(TreePlugin, TemplatesOpenInTemplateModeAndEditionsKeepToTheirFiles)
{
    ExpectEditionsKeepToTheirFiles("kst", "kstp", "Tree");

    ComPtr<Iks_BasePluginItem> I = Item(kTreePro.Index);
    const QString Template = Dir.filePath("t.TKSTP");
    ASSERT_EQ(Save(I.get(), Template), QString());
    ASSERT_EQ(Open(I.get(), Template), QString());
    const TCommands Commands(I.get());
    OleCheck(I->ObjTreeItemActivated(At({0, 0}).ID));
    EXPECT_EQ(Commands.States().section(' ', 6), "E") << "no Save as template";
    ASSERT_EQ(Open(I.get(), Dir.filePath("a.kstp")), QString());
    OleCheck(I->ObjTreeItemActivated(At({0, 0}).ID));
    EXPECT_EQ(Commands.States().section(' ', 6), "VE");
}

// A row emptied in the inspector stays empty after save and reopen, in both editions.
TEST_F(TreePlugin, EmptiedRowsStayEmptyAfterSaveAndReopen)
{
    for (const auto& [Index, Ext] : {std::pair{0, "kst"}, std::pair{1, "kstp"}}) {
        SCOPED_TRACE(Ext);
        EXPECT_GT(ExpectEmptiedRowsStayEmpty(Index, Ext), 0);
    }
}

// A project opened from a template is saved as what its name says: a project file
// carries no template marks (type, caption, icon), a template file keeps them.
TEST_F(TreePlugin, ATemplateSavedAsAProjectLosesItsTemplateMarks)
{
    ComPtr<Iks_BasePluginItem> I = NewProject(kTreePro.Index);
    const QString Template = Dir.filePath("blue.tkstp");
    ASSERT_EQ(Save(I.get(), Template), QString());
    const struct {
        const char* File;
        bool Marked;
    } Cases[] = {{"project.kstp", false}, {"copy.tkstp", true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.File);
        ASSERT_EQ(Open(I.get(), Template), QString());
        ASSERT_EQ(Save(I.get(), Dir.filePath(C.File)), QString());
        pugi::xml_document Doc;
        ASSERT_TRUE(Doc.load_file(Dir.filePath(C.File).toUtf8().constData()));
        const pugi::xml_node Root = Doc.document_element();
        EXPECT_EQ(QString::fromUtf8(Root.attribute("SubType").value()), C.Marked ? "Template" : "");
        EXPECT_EQ(bool(Root.attribute("Caption")), C.Marked);
        EXPECT_EQ(QString::fromUtf8(Root.first_child().name()), "TLevel") << "no icon section before the tree";
    }
}

// A PRO tree built as deep as "Add child tree node" goes opens again: the command
// stops at the file's bound, the level and 63 node levels.
TEST_F(TreePlugin, AddChildStopsWhereTheFileCouldNoLongerBeOpened)
{
    ComPtr<Iks_BasePluginItem> I = NewProject(kTreePro.Index);
    EXPECT_EQ(ExpectDeepestBuildReopens(I.get(), "ADDTREECHILDNODE", Dir.filePath("deep.kstp")), 63);
}

// Damaged or odd files answer an error or a project, never a crash; a level read
// from a file keeps only its own values.
TEST_F(TreePlugin, DamagedFilesAnswerAnErrorOrAProject)
{
    ComPtr<Iks_BasePluginItem> I = NewProject(kTree.Index);
    const QString Good = Dir.filePath("good.kst");
    ASSERT_EQ(Save(I.get(), Good), QString());
    const QByteArray Bytes = ReadFile(Good);
    const QByteArray Head = "<?xml version=\"1.0\"?><Project Type=\"Tree\">";
    struct Case {
        const char* Name;
        QByteArray Content;
        const char* Error;   // nullptr: opens
        const char* Outline; // what opens
    };
    const Case Cases[] = {
        {"truncated", Bytes.left(Bytes.size() / 2), "Invalid file format or file is corrupt", nullptr},
        {"no level", Head + "<TItem><Text>x</Text></TItem></Project>", "Invalid file format or file is corrupt",
         nullptr},
        {"a stray top-level node", Head + "<TItem><Text>x</Text></TItem><TLevel><TItem><Text>y</Text></TItem>"
                                          "</TLevel></Project>",
         nullptr, "Tree(y)"},
        {"numbers that are none", Head + "<TLevel><Style><Z>high</Z><Size><Width>-</Width></Size></Style>"
                                          "<TItem><Text>n</Text><Style><Form>maybe</Form></Style></TItem>"
                                          "</TLevel></Project>",
         nullptr, "Tree(n)"},
        {"a hidden value", Head + "<TLevel><StyleOver><Z>5</Z></StyleOver></TLevel></Project>", nullptr, "Tree"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const QString File = Dir.filePath(QStringLiteral("damaged.kst"));
        ASSERT_TRUE(WriteFile(File, C.Content));
        EXPECT_EQ(Open(I.get(), File), C.Error ? QString::fromLatin1(C.Error) : QString());
        if (!C.Outline)
            continue;
        EXPECT_EQ(Outline(), QString::fromLatin1(C.Outline));
        const QString S = Script(I.get());
        EXPECT_FALSE(S.contains("imgitem")) << "no default pictures for a level read from a file";
        if (QLatin1String(C.Name) == QLatin1String("numbers that are none"))
            EXPECT_TRUE(S.contains("z:\"high\"") && S.contains("form:\"maybe\"")) << S.toStdString();
        if (QLatin1String(C.Name) == QLatin1String("a hidden value"))
            EXPECT_TRUE(S.contains("    styleover:{\r\n        z:5\r\n    }")) << S.toStdString();
    }
}

} // namespace
