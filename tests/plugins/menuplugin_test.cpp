// The menu library through the plug-in contract alone, the way the host drives it
// (componentplugintest.h): its values, registration and discovery, a new menu's
// files, the seven commands on the object tree, save and open, files of odd shapes,
// the other edition's files, and the page parts against the installed pages.
#include "componentplugintest.h"
#include "ksmenuplugin_tlb.h"
#include "ksversioninfo.h"

namespace {

using namespace componentplugintest;

class MenuPlugin : public ComponentPluginTest
{
protected:
    MenuPlugin() : ComponentPluginTest({"ksMenuPlugin", "Menu", "kestrovami.js"}) {}

    // Opens a menu project of the standard item whose level holds Body.
    QString OpenShape(Iks_BasePluginItem* I, const QByteArray& Body)
    {
        const QString File = Dir.filePath(QStringLiteral("shape.ksm"));
        EXPECT_TRUE(WriteFile(File, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                    "<Project xmlns=\"Kestrova\" Type=\"Menu\">" +
                                        Body + "</Project>"));
        return Open(I, File);
    }
};

// An item element with its text and, inside, the elements of Inner.
QByteArray MItem(const char* Text, const QByteArray& Inner = {})
{
    return "<MItem><Text>" + QByteArray(Text) + "</Text>" + Inner + "</MItem>";
}

TEST_F(MenuPlugin, OffersTheStandardThenThePROMenuWithTheirValues)
{
    // Each item's options sheet carries the item's own code and caption.
    ExpectOffers("Kestrova Menu",
                 {{"Menu", "Menu", "Kestrova Menu", "ksm", "tksm", 0},
                  {"MenuPro", "Menu PRO", "Kestrova Menu PRO", "ksmp", "tksmp", 1}},
                 nullptr);
}

TEST_F(MenuPlugin, IsDiscoveredAndRegisteredWithItsVersion)
{
    EXPECT_EQ(DiscoveredPlugins(QStringLiteral("ksMenuPlugin.")),
              QStringList({"ksMenuPlugin.ks_MenuPlugin Kestrova Menu"}));
    KsFileVersion Version;
    ASSERT_TRUE(KsReadFileVersion(QStringLiteral(KS_BIN_DIR "/ksMenuPlugin.so"), &Version));
    EXPECT_EQ(std::vector<int>({Version.Major, Version.Minor, Version.Release, Version.Build}),
              std::vector<int>({2, 2, 0, 0}));
    ExpectRegistrationOfTheThreeClasses("Menu", CLSID_ks_MenuPluginItem, CLSID_ks_MenuPlugin,
                                        CLSID_ks_MenuOptionsSheet);
}

TEST_F(MenuPlugin, NewMenuIsALevelWithOneItemAndExportsTheRuntimeFiles)
{
    struct Edition {
        int Index;
        const char* Code;
        const char* Library;
    };
    for (const Edition& E : {Edition{0, "Menu", "kestrovamenustd.js"}, Edition{1, "MenuPro", "kestrovamenupro.js"}}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = NewProject(E.Index);
        const TksParams Params = Files(I.get(), false);
        QStringList Names;
        for (int N = 0; N < Params.GetCount(); ++N)
            Names << Params.GetName(N);
        EXPECT_EQ(Names, QStringList({"kestrovasdk.js", E.Library, "index.html", "kestrovami.js", "styles.css"}));
        for (const char* File : {"kestrovasdk.js", E.Library, "index.html"})
            EXPECT_EQ(Params.GetValueByName(File).toBytes(),
                      ReadFile(QStringLiteral(KS_BIN_DIR "/System/") + E.Code + "/" + File))
                << File;

        const std::vector<Node> Nodes = Tree();
        ASSERT_EQ(Nodes.size(), 1u);
        EXPECT_EQ(Nodes[0].Code, QStringLiteral("MLevel"));
        EXPECT_EQ(Nodes[0].Type, 0);
        EXPECT_EQ(Nodes[0].Caption, E.Index ? QStringLiteral("Menu PRO") : QStringLiteral("Menu"));
        ASSERT_EQ(Nodes[0].Children.size(), 1u);
        EXPECT_EQ(Nodes[0].Children[0].Code, QStringLiteral("MItem"));
        EXPECT_EQ(Nodes[0].Children[0].Type, 1);
        EXPECT_EQ(Nodes[0].Children[0].Caption, QStringLiteral("Menu item"));
        I->Close();
        Prepared.clear();
    }
}

// The commands' states follow the activated node: adding children, deleting and
// moving only on items, moving only where there is a sibling, moving to the parent
// level only below the top items.
TEST_F(MenuPlugin, CommandsAreOfferedByTheNodeTheyActOn)
{
    ComPtr<Iks_BasePluginItem> I = PrepareItem(0);
    ASSERT_EQ(OpenShape(I.get(), "<MLevel>" + MItem("A", MItem("A1")) + MItem("B") + MItem("C") + "</MLevel>"),
              QString());
    const TCommands Commands(I.get());
    EXPECT_EQ(Commands.Codes, QStringList({"ADDMENUITEM", "ADDMENUCHILDITEM", "DELETEMENUITEM", "MOVEDOWNMENUITEM",
                                           "MOVEUPMENUITEM", "MOVETOPARENT", "SAVEASTEMPLATE"}));
    EXPECT_EQ(Commands.Captions, QStringList({"Add menu item", "Add child menu item", "Delete menu item",
                                              "Move down menu item", "Move up menu item", "Move to parent level",
                                              "Save as template"}));
    EXPECT_EQ(Commands.ShortCuts, QStringList({"Ins", "Ctrl+Ins", "Ctrl+Del", "Ctrl+Down", "Ctrl+Up", "", "Ctrl+T"}));

    const std::vector<Node> Nodes = Tree();
    ASSERT_EQ(OutlineOf(Nodes), QStringLiteral("Menu(A(A1),B,C)"));
    const Node& Level = Nodes[0];
    struct Case {
        const char* Node;
        int ID;
        const char* States;
    };
    for (const Case& C : {Case{"level", Level.ID, "VE V V V V V VE"},
                          Case{"first top item", Level.Children[0].ID, "VE VE VE VE V V VE"},
                          Case{"middle top item", Level.Children[1].ID, "VE VE VE VE VE V VE"},
                          Case{"last top item", Level.Children[2].ID, "VE VE VE V VE V VE"},
                          Case{"only submenu item", Level.Children[0].Children[0].ID, "VE VE VE V V VE VE"}}) {
        OleCheck(I->ObjTreeItemActivated(C.ID));
        EXPECT_EQ(Commands.States(), C.States) << C.Node;
    }

    // A template hides "Save as template".
    const QString Template = Dir.filePath("t.tksm");
    ASSERT_EQ(Save(I.get(), Template), QString());
    ASSERT_EQ(Open(I.get(), Template), QString());
    OleCheck(I->ObjTreeItemActivated(Tree()[0].ID));
    EXPECT_EQ(Commands.States(), "VE V V V V V E");
}

// Each command's effect on the tree and the definition; an item keeps its settings
// wherever it moves, and "No" to the delete question changes nothing.
TEST_F(MenuPlugin, CommandsChangeTheTreeAndTheDefinition)
{
    ComPtr<Iks_BasePluginItem> I = PrepareItem(0);
    const auto Top = [&](int N) { return Tree()[0].Children[std::size_t(N)]; };
    struct Step {
        const char* What;
        std::function<int()> Node; // the node the command acts on
        const char* Code;
        bool Changed;
        const char* Shape;
    };
    const Step Steps[] = {
        {"add on the level appends a top item", [&] { return Tree()[0].ID; }, "ADDMENUITEM", true,
         "Menu(A(A1,A2),B,Menu item)"},
        {"add on an item appends to its list", [&] { return Top(0).Children[0].ID; }, "ADDMENUITEM", true,
         "Menu(A(A1,A2,Menu item),B,Menu item)"},
        {"add a child", [&] { return Top(1).ID; }, "ADDMENUCHILDITEM", true,
         "Menu(A(A1,A2,Menu item),B(Menu item),Menu item)"},
        {"a child is no child of the level", [&] { return Tree()[0].ID; }, "ADDMENUCHILDITEM", false,
         "Menu(A(A1,A2,Menu item),B(Menu item),Menu item)"},
        {"move down", [&] { return Top(0).Children[0].ID; }, "MOVEDOWNMENUITEM", false,
         "Menu(A(A2,A1,Menu item),B(Menu item),Menu item)"},
        {"move up", [&] { return Top(1).ID; }, "MOVEUPMENUITEM", false,
         "Menu(B(Menu item),A(A2,A1,Menu item),Menu item)"},
        {"the first item does not move up", [&] { return Top(0).ID; }, "MOVEUPMENUITEM", false,
         "Menu(B(Menu item),A(A2,A1,Menu item),Menu item)"},
        {"move to the parent level: the end of the top list", [&] { return Top(1).Children[1].ID; }, "MOVETOPARENT",
         false, "Menu(B(Menu item),A(A2,Menu item),Menu item,A1)"},
        {"a top item stays", [&] { return Top(0).ID; }, "MOVETOPARENT", false,
         "Menu(B(Menu item),A(A2,Menu item),Menu item,A1)"},
        {"the level is never deleted", [&] { return Tree()[0].ID; }, "DELETEMENUITEM", false,
         "Menu(B(Menu item),A(A2,Menu item),Menu item,A1)"},
    };
    ASSERT_EQ(OpenShape(I.get(), "<MLevel>" + MItem("A", MItem("A1") + MItem("A2")) + MItem("B") + "</MLevel>"),
              QString());
    for (const Step& S : Steps) {
        EXPECT_EQ(Action(I.get(), S.Node(), S.Code), S.Changed) << S.What;
        EXPECT_EQ(Outline(), QLatin1String(S.Shape)) << S.What;
    }
    // The moved item writes its own text at its new place, at the top level's indent.
    const QString Script_ = Script(I.get());
    EXPECT_TRUE(Script_.contains(QStringLiteral("        text:\"A1\"\r\n    }\r\n    ]"))) << Script_.toStdString();

    // Deleting asks; No keeps the item, Yes removes it with its submenu.
    const int B = Top(0).ID;
    Prompts.Answers.push_back(KsMsgResult::No);
    EXPECT_FALSE(Action(I.get(), B, "DELETEMENUITEM"));
    ASSERT_EQ(Prompts.Messages.size(), 1u);
    EXPECT_EQ(Prompts.Messages[0].text, QStringLiteral("Are you sure to delete menu item ?"));
    EXPECT_EQ(Outline(), QStringLiteral("Menu(B(Menu item),A(A2,Menu item),Menu item,A1)"));
    EXPECT_EQ(Script(I.get()), Script_);
    Prompts.Answers.push_back(KsMsgResult::Yes);
    Action(I.get(), B, "DELETEMENUITEM");
    EXPECT_EQ(Outline(), QStringLiteral("Menu(A(A2,Menu item),Menu item,A1)"));
    EXPECT_EQ(Sink->Deleted, std::vector<int>({B}));
    EXPECT_FALSE(Script(I.get()).contains(QStringLiteral("\"B\"")));
}

TEST_F(MenuPlugin, SavedMenuReopensToTheSameScriptAndSavesToTheSameBytes)
{
    for (const int Index : {0, 1}) {
        SCOPED_TRACE(Index);
        ComPtr<Iks_BasePluginItem> I = NewProject(Index);
        const int Item = Tree()[0].Children[0].ID;
        ASSERT_TRUE(Action(I.get(), Item, "ADDMENUCHILDITEM"));
        ASSERT_TRUE(Action(I.get(), Item, "ADDMENUITEM"));
        const QString Designed = Script(I.get());
        const QString Ext = Index ? QStringLiteral(".ksmp") : QStringLiteral(".ksm");
        ASSERT_EQ(Save(I.get(), Dir.filePath("first" + Ext)), QString());
        ASSERT_EQ(Open(I.get(), Dir.filePath("first" + Ext)), QString());
        EXPECT_EQ(Outline(), Index ? QStringLiteral("Menu PRO(Menu item(Menu item),Menu item)")
                                       : QStringLiteral("Menu(Menu item(Menu item),Menu item)"));
        EXPECT_EQ(Script(I.get()), Designed);
        ASSERT_EQ(Save(I.get(), Dir.filePath("second" + Ext)), QString());
        EXPECT_EQ(ReadFile(Dir.filePath("second" + Ext)), ReadFile(Dir.filePath("first" + Ext)));
        I->Close();
        Prepared.clear();
    }
}

// A menu built as deep as "Add child menu item" goes opens again: every element of
// its file counts as a level, so the items' own values take some of the bound.
TEST_F(MenuPlugin, AddChildStopsWhereTheFileCouldNoLongerBeOpened)
{
    for (const int Index : {0, 1}) {
        SCOPED_TRACE(Index);
        ComPtr<Iks_BasePluginItem> I = NewProject(Index);
        const int Levels = ExpectDeepestBuildReopens(I.get(), "ADDMENUCHILDITEM", Dir.filePath(Index ? "deep.ksmp" : "deep.ksm"));
        EXPECT_GT(Levels, 50);
        EXPECT_LT(Levels, 64);
        I->Close();
        Prepared.clear();
    }
}

TEST_F(MenuPlugin, EachEditionRefusesTheOtherEditionsFiles)
{
    ExpectEditionsKeepToTheirFiles("ksm", "ksmp", "Menu");
}

// A row emptied in the inspector stays empty after save and reopen, in both editions.
TEST_F(MenuPlugin, EmptiedRowsStayEmptyAfterSaveAndReopen)
{
    for (const auto& [Index, Ext] : {std::pair{0, "ksm"}, std::pair{1, "ksmp"}}) {
        SCOPED_TRACE(Ext);
        EXPECT_GT(ExpectEmptiedRowsStayEmpty(Index, Ext), 0);
    }
}

// Only the first level at the top and items below it or below an item are read;
// every other element is skipped, names in their exact case; a file without a level
// is refused and leaves the open menu as it was.
TEST_F(MenuPlugin, FilesOfOddShapesLoadOnlyTheMenusOwnElements)
{
    ComPtr<Iks_BasePluginItem> I = NewProject(0);
    struct Case {
        const char* What;
        QByteArray Body;
        const char* Shape; // nullptr: refused
    };
    const Case Cases[] = {
        {"an item at the top", MItem("Top") + "<MLevel>" + MItem("A") + "</MLevel>", "Menu(A)"},
        {"a second level", "<MLevel>" + MItem("A") + "</MLevel><MLevel>" + MItem("B") + "</MLevel>", "Menu(A)"},
        {"a level inside an item", "<MLevel>" + MItem("A", "<MLevel>" + MItem("X") + "</MLevel>" + MItem("A1")) +
                                       "</MLevel>",
         "Menu(A(A1))"},
        {"unknown and differently cased names", "<MLevel><Other/>" + MItem("A") + "<mitem><Text>x</Text></mitem></MLevel>",
         "Menu(A)"},
        {"a level in another case", "<mlevel>" + MItem("A") + "</mlevel>", nullptr},
        {"items only", MItem("A") + MItem("B"), nullptr},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        if (!C.Shape) {
            EXPECT_EQ(OpenShape(I.get(), C.Body), kInvalid);
            continue;
        }
        ASSERT_EQ(OpenShape(I.get(), C.Body), QString());
        EXPECT_EQ(Outline(), QLatin1String(C.Shape));
        // Every item sits in an "items" list: the definition is one object.
        const QString S = Script(I.get());
        EXPECT_EQ(S.count(QStringLiteral("items:")), QString(QLatin1String(C.Shape)).count('(')) << S.toStdString();
    }
}

// The page parts are the installed page's, and the file part names the edition's own
// runtime file.
TEST_F(MenuPlugin, PagePartsAreThoseOfTheInstalledPage)
{
    for (const int Index : {0, 1}) {
        SCOPED_TRACE(Index);
        ComPtr<Iks_BasePluginItem> I = PrepareItem(Index);
        const auto Part = [&](int P) {
            BSTR Src;
            OleCheck(I->GetScriptPartSrc(ksScriptPart(P), &Src));
            return QString(Src);
        };
        const QString Library = Index ? QStringLiteral("kestrovamenupro.js") : QStringLiteral("kestrovamenustd.js");
        EXPECT_EQ(Part(spFileDefinition),
                  "<link href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
                  "<script language=\"javascript\" src=\"kestrovasdk.js\"></script>\r\n"
                  "<script language=\"javascript\" src=\"" +
                      Library +
                      "\"></script>\r\n"
                      "<script language=\"javascript1.2\" src=kestrovami.js></script>");
        EXPECT_EQ(Part(spVarDefinition),
                  QStringLiteral("<script>\r\n  var menuVar = new CMenu(MenuDef, \"menuVar\");\r\n</script>"));
        EXPECT_EQ(Part(spCreateDefinition), QStringLiteral("<script>\r\n  menuVar.create();\r\n  menuVar.run();\r\n</script>"));
        EXPECT_EQ(Part(7), QString());
        const QString Page = QString::fromUtf8(
            ReadFile(QStringLiteral(KS_BIN_DIR "/System/") + (Index ? "MenuPro" : "Menu") + "/index.html"));
        for (int P : {spFileDefinition, spVarDefinition, spCreateDefinition})
            EXPECT_TRUE(Page.contains(Part(P).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))) << P;
    }
}

} // namespace
