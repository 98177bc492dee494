// The tab strip library through the plug-in contract alone, the way the host drives
// it (componentplugintest.h): its values, registration and discovery, a new tab
// set's export files, the page parts against the installed pages, the commands on
// the object tree, save and reopen, templates, the other edition's files and damaged
// files.
#include "componentplugintest.h"
#include "kstabplugin_tlb.h"

namespace {

using namespace componentplugintest;

const TEdition kTab{0, "Tab", "kestrovatabstd.js", "kstabdef_tab.js", "ksa"};
const TEdition kTabPro{1, "TabPro", "kestrovatabpro.js", "kstabdef_tabpro.js", "ksap"};

class TabPlugin : public ComponentPluginTest
{
protected:
    TabPlugin() : ComponentPluginTest({"ksTabPlugin", "Tab", "kstabdef.js"}) {}

    // The group's tabs as the host saw them last, by caption.
    QStringList Tabs() const
    {
        QStringList Captions;
        const std::vector<Node> Nodes = Tree();
        for (const Node& N : Nodes[1].Children)
            Captions << N.Caption;
        return Captions;
    }
    int TabID(int Index) const { return Tree()[1].Children[std::size_t(Index)].ID; }
};

TEST_F(TabPlugin, OffersTheStandardThenThePROTabWithTheirOwnSheets)
{
    // One options sheet per item, kept, named after its item, without a page.
    ExpectOffers("Kestrova Tab",
                 {{"Tab", "Tab", "Kestrova Tab", "ksa", "tksa", 0},
                  {"TabPro", "Tab PRO", "Kestrova Tab PRO", "ksap", "tksap", 1}},
                 nullptr);
    EXPECT_EQ(DiscoveredPlugins(QStringLiteral("ksTabPlugin.")), QStringList({"ksTabPlugin.ks_TabPlugin Kestrova Tab"}));
    VARIANT_BOOL Import = VARIANT_TRUE;
    OleCheck(Item(1)->get_SupportImport(&Import));
    EXPECT_EQ(Import, VARIANT_FALSE);
}

TEST_F(TabPlugin, RegistrationPutsTheThreeClassesIntoTheCategory)
{
    ExpectRegistrationOfTheThreeClasses("Tab", CLSID_ks_TabPluginItem, CLSID_ks_TabPlugin, CLSID_ks_TabOptionsSheet);
}

TEST_F(TabPlugin, NewTabSetExportsTheRuntimeFilesAndItsDefinitionScript)
{
    for (const TEdition& E : {kTab, kTabPro}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = NewProject(E.Index);
        ExpectProjectFiles(I.get(), E, {"kestrovasdk.js", E.Library, "index.html", "kstabdef.js", "styles.css"});
        const std::vector<Node> Nodes = Tree();
        ASSERT_EQ(Nodes.size(), 2u);
        EXPECT_EQ(Nodes[0].Caption, QLatin1String(E.Index ? "Tab PRO" : "Tab"));
        EXPECT_EQ(Nodes[1].Caption, QStringLiteral("Tabs"));
        EXPECT_EQ(Tabs(), QStringList({"Item"}));
        I->Close();
        Prepared.clear();
    }
}

// The page parts are the installed page's: the runtime file list copies the same
// library file, and index.html holds the three parts line by line.
TEST_F(TabPlugin, PagePartsAreThoseOfTheInstalledPage)
{
    for (const TEdition& E : {kTab, kTabPro}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = PrepareItem(E.Index);
        const auto Part = [&](int P) { return ComponentPluginTest::Part(I.get(), P); };
        EXPECT_EQ(Part(spFileDefinition),
                  QStringLiteral("<link href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
                                 "<script language=\"javascript1.2\" src=\"kestrovasdk.js\"></script>\r\n"
                                 "<script language=\"javascript1.2\" src=\"%1\"></script>\r\n"
                                 "<script language=\"javascript\" src=\"kstabdef.js\"></script>")
                      .arg(QLatin1String(E.Library)));
        EXPECT_EQ(Part(spVarDefinition),
                  QStringLiteral("<script language=\"javascript1.2\">\r\n  var ts = new CTabSet(\"ts\");\r\n</script>"));
        EXPECT_EQ(Part(spCreateDefinition), QStringLiteral("<script>\r\n  ts.create(tabDef);\r\n</script>"));
        EXPECT_EQ(Part(3), QString());
        ExpectPartsInInstalledPage(I.get(), E.Code);
    }
}

// Visible and enabled state of the five commands on each kind of node, and what
// they do there.
TEST_F(TabPlugin, CommandsAreOfferedAndActOnTheirOwnNodes)
{
    ComPtr<Iks_BasePluginItem> I = NewProject(kTab.Index);
    const TCommands Commands(I.get());
    EXPECT_EQ(Commands.Codes, QStringList({"ADDITEM", "DELETEGROUPITEM", "MOVEDOWN", "MOVEUP", "SAVEASTEMPLATE"}));
    EXPECT_EQ(Commands.Captions, QStringList({"Add item", "Delete", "Move down", "Move up", "Save as template"}));
    EXPECT_EQ(Commands.ShortCuts, QStringList({"Ctrl+Ins", "Ctrl+Del", "Ctrl+Down", "Ctrl+Up", "Ctrl+T"}));
    const int SetID = Tree()[0].ID, GroupID = Tree()[1].ID;
    struct Case {
        int ID;
        const char* Expected;
    };
    // A single tab: it can only be added to.
    for (const Case& C : {Case{SetID, "V V V V VE"}, Case{GroupID, "VE V V V VE"}, Case{TabID(0), "VE V V V VE"}}) {
        OleCheck(I->ObjTreeItemActivated(C.ID));
        EXPECT_EQ(Commands.States(), C.Expected) << C.ID;
    }

    // Nothing acts on the tab set; the group's commands other than Add do nothing;
    // the last tab is refused without a question.
    for (const char* Code : {"ADDITEM", "DELETEGROUPITEM", "MOVEDOWN"})
        EXPECT_FALSE(Action(I.get(), SetID, Code)) << Code;
    EXPECT_FALSE(Action(I.get(), GroupID, "MOVEUP"));
    EXPECT_FALSE(Action(I.get(), TabID(0), "DELETEGROUPITEM"));
    EXPECT_TRUE(Prompts.Messages.empty());
    EXPECT_EQ(Tabs(), QStringList({"Item"}));

    // Add from the group and from the first tab: each new tab is the last one.
    const int FirstID = TabID(0);
    ASSERT_TRUE(Action(I.get(), GroupID, "ADDITEM"));
    const int SecondID = TabID(1);
    ASSERT_TRUE(Action(I.get(), FirstID, "ADDITEM"));
    EXPECT_EQ(Tabs().size(), 3);
    EXPECT_EQ(TabID(0), FirstID);
    EXPECT_EQ(TabID(1), SecondID);
    const int Last = TabID(2);
    OleCheck(I->ObjTreeItemActivated(TabID(0)));
    EXPECT_EQ(Commands.States(), "VE VE VE V VE");
    OleCheck(I->ObjTreeItemActivated(TabID(1)));
    EXPECT_EQ(Commands.States(), "VE VE VE VE VE");
    OleCheck(I->ObjTreeItemActivated(Last));
    EXPECT_EQ(Commands.States(), "VE VE V VE VE");

    // Deleting asks; No keeps the tab, Yes removes it.
    Prompts.Answers.push_back(KsMsgResult::No);
    EXPECT_FALSE(Action(I.get(), Last, "DELETEGROUPITEM"));
    ASSERT_EQ(Prompts.Messages.size(), 1u);
    EXPECT_EQ(Prompts.Messages[0].text, QStringLiteral("Are you sure to delete ?"));
    EXPECT_EQ(Tabs().size(), 3);
    Prompts.Answers.push_back(KsMsgResult::Yes);
    EXPECT_FALSE(Action(I.get(), Last, "DELETEGROUPITEM"));
    EXPECT_EQ(Sink->Deleted, std::vector<int>({Last}));
    EXPECT_EQ(Tabs().size(), 2);

    // A template has no "Save as template".
    const QString Template = Dir.filePath("t.tksa");
    ASSERT_EQ(Save(I.get(), Template), QString());
    ASSERT_EQ(Open(I.get(), Template), QString());
    OleCheck(I->ObjTreeItemActivated(Tree()[0].ID));
    EXPECT_EQ(Commands.States(), "V V V V E");
}

TEST_F(TabPlugin, TabsMoveWithinTheGroupAndSurviveSaveAndReopenByteForByte)
{
    ComPtr<Iks_BasePluginItem> I = NewProject(kTabPro.Index);
    ASSERT_TRUE(Action(I.get(), Tree()[1].ID, "ADDITEM"));
    ASSERT_TRUE(Action(I.get(), Tree()[1].ID, "ADDITEM"));
    struct Step {
        int From;
        bool Down;
        bool Moves;
    };
    // Ends: the first cannot go up, the last cannot go down.
    const Step Steps[] = {{0, false, false}, {2, true, false}, {0, true, true}, {2, false, true}, {1, false, true}};
    std::vector<int> Order = {TabID(0), TabID(1), TabID(2)};
    for (const Step& S : Steps) {
        SCOPED_TRACE(testing::Message() << S.From << (S.Down ? " down" : " up"));
        // Moves answer False: the host marks the project changed on the move event.
        EXPECT_FALSE(Action(I.get(), Order[std::size_t(S.From)], S.Down ? "MOVEDOWN" : "MOVEUP"));
        if (S.Moves)
            std::swap(Order[std::size_t(S.From)], Order[std::size_t(S.From + (S.Down ? 1 : -1))]);
        std::vector<int> Now;
        const std::vector<Node> Nodes = Tree();
        for (const Node& N : Nodes[1].Children)
            Now.push_back(N.ID);
        EXPECT_EQ(Now, Order);
    }

    const QString First = Dir.filePath("first.ksap");
    const QString Second = Dir.filePath("second.ksap");
    const QString Designed = Script(I.get());
    ASSERT_EQ(Save(I.get(), First), QString());
    ASSERT_EQ(Open(I.get(), First), QString());
    EXPECT_EQ(Script(I.get()), Designed);
    EXPECT_EQ(Tabs().size(), 3);
    ASSERT_EQ(Save(I.get(), Second), QString());
    EXPECT_EQ(ReadFile(Second), ReadFile(First));

    // Saved as "tksap", the tab set opens as a template: no "Save as template".
    const QString Template = Dir.filePath("t.TKSAP");
    ASSERT_EQ(Save(I.get(), Template), QString());
    ASSERT_EQ(Open(I.get(), Template), QString());
    OleCheck(I->ObjTreeItemActivated(Tree()[0].ID));
    EXPECT_EQ(TCommands(I.get()).States(), "V V V V E");
    EXPECT_EQ(Script(I.get()), Designed);
}

TEST_F(TabPlugin, EachEditionRefusesTheOtherEditionsFiles)
{
    ExpectEditionsKeepToTheirFiles("ksa", "ksap", "Tab");
}

// A row emptied in the inspector stays empty after save and reopen, in both editions.
TEST_F(TabPlugin, EmptiedRowsStayEmptyAfterSaveAndReopen)
{
    for (const auto& [Index, Ext] : {std::pair{0, "ksa"}, std::pair{1, "ksap"}}) {
        SCOPED_TRACE(Ext);
        EXPECT_GT(ExpectEmptiedRowsStayEmpty(Index, Ext), 0);
    }
}

// The PRO settings of a tab in a standard file are never written, whatever the file
// gives them; the PRO item writes them.
TEST_F(TabPlugin, AStandardTabWritesNoneOfThePROSettingsItsFileGives)
{
    const QByteArray Tab = "<TabItem><Text>A</Text><Hint>a</Hint><Css>own</Css><CssHint>h</CssHint>"
                           "<Border><Width>3</Width><Color>Red</Color></Border><Align>left</Align></TabItem>";
    for (const TEdition& E : {kTab, kTabPro}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = NewProject(E.Index);
        const QString File = Dir.filePath(QStringLiteral("own.") + E.Ext);
        ASSERT_TRUE(WriteFile(File, "<?xml version=\"1.0\"?><Project xmlns=\"Kestrova\" Type=\"" + QByteArray(E.Code)
                                        + "\"><TabFormat/><TabGroup>" + Tab + "</TabGroup></Project>"));
        ASSERT_EQ(Open(I.get(), File), QString());
        const QString S = Script(I.get());
        const QString Block = E.Index ? QStringLiteral("        text:\"A\", \r\n        hint:\"a\", \r\n        css:\"own\", \r\n"
                                                       "        csshint:\"h\", \r\n        border:{\r\n            width:3, \r\n"
                                                       "            color:\"Red\"\r\n        }, \r\n        align:\"left\"\r\n    }")
                                      : QStringLiteral("        text:\"A\", \r\n        hint:\"a\"\r\n    }");
        EXPECT_TRUE(S.contains(QStringLiteral("tabs: [ \r\n    {\r\n") + Block)) << S.toStdString();
        I->Close();
        Prepared.clear();
    }
}

// Every damaged file gets an error or opens as a project whose script is valid.
TEST_F(TabPlugin, DamagedFilesAnswerAnErrorOrAProject)
{
    ComPtr<Iks_BasePluginItem> I = NewProject(kTab.Index);
    const QByteArray Head = "<?xml version=\"1.0\"?><Project xmlns=\"Kestrova\" Type=\"Tab\">";
    struct Case {
        const char* Name;
        QByteArray Body;
        const char* Error; // nullptr: opens, with Tabs
        int Tabs;
    };
    const Case Cases[] = {
        {"empty file", "", "Invalid file format or file is corrupt", 0},
        {"not XML", "tabs", "Invalid file format or file is corrupt", 0},
        {"no group", Head + "<TabFormat/></Project>", "Invalid file format or file is corrupt", 0},
        {"no tab set", Head + "<TabGroup><TabItem/></TabGroup></Project>", "Invalid file format or file is corrupt", 0},
        {"a group without tabs", Head + "<TabFormat/><TabGroup/></Project>", nullptr, 0},
        {"tabs outside the group and inside tabs are skipped",
         Head + "<TabItem/><TabFormat><TabItem/></TabFormat><TabGroup><TabItem><Text>A</Text><TabItem/></TabItem>"
                "<Other/><TabItem/></TabGroup><TabGroup><TabItem/></TabGroup></Project>",
         nullptr, 2},
        {"unknown values", Head + "<TabFormat><Nothing>1</Nothing><Width>x</Width></TabFormat><TabGroup/></Project>",
         nullptr, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const QString File = Dir.filePath(QStringLiteral("damaged.ksa"));
        ASSERT_TRUE(WriteFile(File, C.Body));
        EXPECT_EQ(Open(I.get(), File), C.Error ? QLatin1String(C.Error) : QString());
        if (!C.Error) {
            EXPECT_EQ(Tabs().size(), C.Tabs);
        }
        EXPECT_FALSE(Script(I.get()).isEmpty());
    }
}

} // namespace
