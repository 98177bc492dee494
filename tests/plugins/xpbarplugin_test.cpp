// The side-bar library through the plug-in contract alone, the way the host drives
// it (componentplugintest.h): its values, registration and discovery, a new bar's
// tree and export files, the commands on the tree, save and open, the refusal of
// the other edition's files and of damaged trees, and the page parts.
#include "componentplugintest.h"
#include "ksversioninfo.h"
#include "ksxpbarplugin_tlb.h"

namespace {

using namespace componentplugintest;

const TEdition kXPBar{0, "XPBar", "kestrovaxpbarstd.js", "kestrovaxpbi_bar.js", "ksb"};
const TEdition kXPBarPro{1, "XPBarPro", "kestrovaxpbarpro.js", "kestrovaxpbi_barpro.js", "ksbp"};

class XPBarPlugin : public ComponentPluginTest
{
protected:
    XPBarPlugin() : ComponentPluginTest({"ksXPBarPlugin", "XPBar", "kestrovaxpbi.js"}) {}

    // The captions of the tree below the bar: "Group(Item,Item)|Group()".
    QString Outline() const
    {
        const std::vector<Node> Nodes = Tree();
        if (Nodes.size() != 1)
            return QStringLiteral("%1 top nodes").arg(Nodes.size());
        QStringList Groups;
        for (const Node& G : Nodes[0].Children) {
            QStringList Items;
            for (const Node& I : G.Children)
                Items << I.Caption + (I.Children.empty() ? "" : "+");
            Groups << G.Caption + "(" + Items.join(',') + ")";
        }
        return Groups.join('|');
    }
};

TEST_F(XPBarPlugin, OffersTheStandardThenThePROBarWithTheirValues)
{
    // One options sheet per item, kept, with the item's own code and caption.
    ExpectOffers("Kestrova XPBar", {{"XPBar", "XP Bar", "Kestrova XP Bar", "ksb", "tksb", 0},
                                    {"XPBarPro", "XP Bar PRO", "Kestrova XP Bar PRO", "ksbp", "tksbp", 1}});
}

TEST_F(XPBarPlugin, DiscoveryListsThePluginOnceWithItsVersion)
{
    EXPECT_EQ(DiscoveredPlugins(QStringLiteral("ksXPBarPlugin.")),
              QStringList({"ksXPBarPlugin.ks_XPBarPlugin Kestrova XPBar"}));
    KsFileVersion Version;
    ASSERT_TRUE(KsReadFileVersion(QStringLiteral(KS_BIN_DIR "/ksXPBarPlugin.so"), &Version));
    KsFileVersion Base;
    ASSERT_TRUE(KsReadFileVersion(QStringLiteral(KS_BIN_DIR "/ksBasePlugin.so"), &Base));
    EXPECT_EQ(std::vector<int>({Version.Major, Version.Minor, Version.Release, Version.Build}),
              std::vector<int>({Base.Major, Base.Minor, Base.Release, Base.Build}))
        << "the project's version";
}

TEST_F(XPBarPlugin, RegistrationPutsTheThreeClassesIntoTheCategory)
{
    ExpectRegistrationOfTheThreeClasses("XPBar", CLSID_ks_XPBarPluginItem, CLSID_ks_XPBarPlugin,
                                        CLSID_ks_XPBarOptionsSheet);
}

TEST_F(XPBarPlugin, ANewBarIsTheBarWithOneGroupAndExportsItsFiles)
{
    for (const TEdition& E : {kXPBar, kXPBarPro}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = NewProject(E.Index);
        const std::vector<Node> Nodes = Tree();
        ASSERT_EQ(Nodes.size(), 1u);
        EXPECT_EQ(Nodes[0].Code, "BGroup");
        EXPECT_EQ(Nodes[0].Caption, QLatin1String(E.Index ? "XP Bar PRO" : "XP Bar"));
        EXPECT_EQ(Nodes[0].Type, 0);
        ASSERT_EQ(Nodes[0].Children.size(), 1u);
        EXPECT_EQ(Nodes[0].Children[0].Code, "BItem");
        EXPECT_EQ(Nodes[0].Children[0].Caption, "Group");
        EXPECT_EQ(Nodes[0].Children[0].Type, 1);

        ExpectProjectFiles(I.get(), E, {"kestrovasdk.js", E.Library, "index.html", "kestrovaxpbi.js", "styles.css"});
        I->Close();
        Prepared.clear();
    }
}

TEST_F(XPBarPlugin, PagePartsCreateTheBarOfTheEdition)
{
    for (const TEdition& E : {kXPBar, kXPBarPro}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = PrepareItem(E.Index);
        EXPECT_EQ(Part(I.get(), spFileDefinition),
                  QStringLiteral("<link href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
                                 "<script language=\"javascript1.2\" src=\"kestrovasdk.js\"></script>\r\n"
                                 "<script language=\"javascript1.2\" src=\"")
                      + E.Library
                      + "\"></script>\r\n<script language=\"javascript1.2\" src=\"kestrovaxpbi.js\"></script>");
        EXPECT_EQ(Part(I.get(), spVarDefinition), QStringLiteral("<script language=\"javascript1.2\">\r\n"
                                                        "  var barVar = new CXPBar(BarDef, \"barVar\");\r\n</script>"));
        EXPECT_EQ(Part(I.get(), spCreateDefinition),
                  QStringLiteral("<script>\r\n  barVar.create();\r\n  barVar.run();\r\n</script>"));
        EXPECT_EQ(Part(I.get(), 3), QString());
        // The installed page runs the same parts.
        ExpectPartsInInstalledPage(I.get(), E.Code);
    }
}

// Visible and enabled state of the six commands after activating each kind of node.
TEST_F(XPBarPlugin, CommandsAreOfferedOnTheirOwnNodes)
{
    ComPtr<Iks_BasePluginItem> I = NewProject(kXPBar.Index);
    const TCommands Commands(I.get());
    EXPECT_EQ(Commands.Codes,
              QStringList({"ADDGROUP", "ADDITEM", "DELETEGROUPITEM", "MOVEDOWN", "MOVEUP", "SAVEASTEMPLATE"}));
    EXPECT_EQ(Commands.Captions,
              QStringList({"Add group", "Add item", "Delete", "Move down", "Move up", "Save as template"}));
    EXPECT_EQ(Commands.ShortCuts, QStringList({"Ins", "Ctrl+Ins", "Ctrl+Del", "Ctrl+Down", "Ctrl+Up", "Ctrl+T"}));
    const int Bar = Tree()[0].ID;
    const int First = Tree()[0].Children[0].ID;
    ASSERT_TRUE(Action(I.get(), First, "ADDITEM"));
    ASSERT_TRUE(Action(I.get(), First, "ADDITEM"));
    ASSERT_TRUE(Action(I.get(), Bar, "ADDGROUP"));
    const std::vector<Node> Nodes = Tree();
    const Node& Group = Nodes[0].Children[0];
    struct Case {
        const char* Name;
        int ID;
        const char* Expected;
    };
    for (const Case& C : {Case{"bar", Bar, "VE V V V V VE"}, Case{"first group", Group.ID, "VE VE VE VE V VE"},
                          Case{"last group", Nodes[0].Children[1].ID, "VE VE VE V VE VE"},
                          Case{"first item", Group.Children[0].ID, "V VE VE VE V VE"},
                          Case{"last item", Group.Children[1].ID, "V VE VE V VE VE"}}) {
        OleCheck(I->ObjTreeItemActivated(C.ID));
        EXPECT_EQ(Commands.States(), C.Expected) << C.Name;
    }
    // A template has no "Save as template".
    const QString Template = Dir.filePath("t.tksb");
    ASSERT_EQ(Save(I.get(), Template), QString());
    ASSERT_EQ(Open(I.get(), Template), QString());
    OleCheck(I->ObjTreeItemActivated(Tree()[0].ID));
    EXPECT_EQ(Commands.States(), "VE V V V V E");
}

TEST_F(XPBarPlugin, CommandsAddDeleteAndMoveGroupsAndItemsInTheirLists)
{
    ComPtr<Iks_BasePluginItem> I = NewProject(kXPBarPro.Index);
    const auto Bar = [&] { return Tree()[0]; };
    const int First = Bar().Children[0].ID;
    // "Add item" on a group and on an item appends to the group; the adds report a change.
    EXPECT_TRUE(Action(I.get(), First, "ADDITEM"));
    EXPECT_TRUE(Action(I.get(), Bar().Children[0].Children[0].ID, "ADDITEM"));
    EXPECT_EQ(Outline(), "Group(Item,Item)");
    // "Add group" on a group appends to the bar; on an item it does nothing, as "Add
    // item" does on the bar.
    EXPECT_TRUE(Action(I.get(), First, "ADDGROUP"));
    EXPECT_FALSE(Action(I.get(), Bar().Children[0].Children[1].ID, "ADDGROUP"));
    EXPECT_FALSE(Action(I.get(), Bar().ID, "ADDITEM"));
    EXPECT_EQ(Outline(), "Group(Item,Item)|Group()");
    EXPECT_TRUE(Action(I.get(), Bar().ID, "ADDGROUP"));
    EXPECT_EQ(Outline(), "Group(Item,Item)|Group()|Group()");
    EXPECT_EQ(Sink->Count[Iks_BasePluginItemEvents::DISPID_OnAddOTItem], 4);

    // Moving keeps items in their group: the last item goes up, the first group down.
    EXPECT_FALSE(Action(I.get(), Bar().Children[0].Children[1].ID, "MOVEUP"));
    EXPECT_EQ(Sink->Count[Iks_BasePluginItemEvents::DISPID_OnMoveUpOTItem], 1);
    EXPECT_FALSE(Action(I.get(), Bar().Children[0].ID, "MOVEDOWN"));
    EXPECT_EQ(Outline(), "Group()|Group(Item,Item)|Group()");
    EXPECT_FALSE(Action(I.get(), Bar().Children[2].ID, "MOVEDOWN")) << "the last group stays";
    EXPECT_EQ(Sink->Count[Iks_BasePluginItemEvents::DISPID_OnMoveDownOTItem], 1);
    EXPECT_FALSE(Action(I.get(), Bar().ID, "MOVETOPARENT"));
    EXPECT_EQ(Outline(), "Group()|Group(Item,Item)|Group()");

    // Deleting asks the same question for groups and items; No changes nothing; a
    // group goes with its items.
    const QString Before = Script(I.get());
    Prompts.Answers = {KsMsgResult::No};
    EXPECT_FALSE(Action(I.get(), Bar().Children[1].ID, "DELETEGROUPITEM"));
    EXPECT_EQ(Script(I.get()), Before);
    Prompts.Answers = {KsMsgResult::Yes, KsMsgResult::Yes};
    const int Item = Bar().Children[1].Children[0].ID;
    const int Group = Bar().Children[1].ID;
    EXPECT_FALSE(Action(I.get(), Item, "DELETEGROUPITEM"));
    EXPECT_EQ(Outline(), "Group()|Group(Item)|Group()");
    EXPECT_FALSE(Action(I.get(), Group, "DELETEGROUPITEM"));
    EXPECT_EQ(Outline(), "Group()|Group()");
    EXPECT_FALSE(Action(I.get(), Bar().ID, "DELETEGROUPITEM")) << "the bar stays";
    ASSERT_EQ(Prompts.Messages.size(), 3u);
    for (const auto& M : Prompts.Messages)
        EXPECT_EQ(M.text, QStringLiteral("Are you sure to delete ?"));
    EXPECT_EQ(Sink->Deleted, std::vector<int>({Item, Group}));
    EXPECT_EQ(Outline(), "Group()|Group()");
}

TEST_F(XPBarPlugin, SavedBarsReopenWithTheSameScriptAndBytes)
{
    for (const TEdition& E : {kXPBar, kXPBarPro}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = NewProject(E.Index);
        const int Group = Tree()[0].Children[0].ID;
        ASSERT_TRUE(Action(I.get(), Group, "ADDITEM"));
        ASSERT_TRUE(Action(I.get(), Group, "ADDGROUP"));
        const QString Designed = Script(I.get());
        const QString First = Dir.filePath(QStringLiteral("first.") + E.Ext);
        const QString Second = Dir.filePath(QStringLiteral("second.") + E.Ext);
        ASSERT_EQ(Save(I.get(), First), QString());
        ASSERT_EQ(Open(I.get(), First), QString());
        EXPECT_EQ(Script(I.get()), Designed);
        EXPECT_EQ(Outline(), "Group(Item)|Group()");
        ASSERT_EQ(Save(I.get(), Second), QString());
        EXPECT_EQ(ReadFile(Second), ReadFile(First));
        I->Close();
        Prepared.clear();
    }
}

// A number longer than a file gives back, set through the contract as the host sets
// values, is refused with the value named and changes nothing; the most a number
// holds is taken, saved and opened again as it was, without a word.
TEST_F(XPBarPlugin, ANumberLongerThanAFileKeepsIsRefusedThroughTheContract)
{
    ComPtr<Iks_BasePluginItem> I = NewProject(kXPBar.Index);
    std::map<QString, std::pair<int, int>> IDs;
    const std::map<QString, QString> Before = ShownValues(I.get(), &IDs);
    const QString Key = QStringLiteral("/0|Style.ImgSpace");
    ASSERT_EQ(IDs.count(Key), 1u);
    const auto [NodeID, PropertyID] = IDs[Key];
    OleCheck(I->ObjTreeItemActivated(NodeID));
    QString Refusal;
    try {
        OleCheck(I->UpdatePropertyValue(PropertyID, QString(70000, u'7'), OleVariant()));
    } catch (const EOleException& E) {
        Refusal = E.message();
    }
    EXPECT_EQ(Refusal, QStringLiteral("The value of \"%1 \\ Style.ImgSpace\" is 70000 characters long, "
                                                "and a number holds at most 64 characters; it was not changed.")
                                     .arg(Tree()[0].Caption));
    EXPECT_EQ(ShownValues(I.get()), Before);

    const QString Most(64, u'7'); // the most a number holds
    OleCheck(I->UpdatePropertyValue(PropertyID, Most, OleVariant()));
    const QString File = Dir.filePath(QStringLiteral("most.ksb"));
    ASSERT_EQ(Save(I.get(), File), QString());
    ASSERT_EQ(Open(I.get(), File), QString());
    EXPECT_EQ(ShownValues(I.get())[Key], Most);
    EXPECT_TRUE(Prompts.Messages.empty()) << Prompts.Messages.front().text.toStdString();
}

TEST_F(XPBarPlugin, EachEditionRefusesTheOtherEditionsFiles)
{
    ExpectEditionsKeepToTheirFiles("ksb", "ksbp", "XPBar");
}

// A row emptied in the inspector stays empty after save and reopen, in both editions.
TEST_F(XPBarPlugin, EmptiedRowsStayEmptyAfterSaveAndReopen)
{
    for (const auto& [Index, Ext] : {std::pair{0, "ksb"}, std::pair{1, "ksbp"}}) {
        SCOPED_TRACE(Ext);
        EXPECT_GT(ExpectEmptiedRowsStayEmpty(Index, Ext), 0);
    }
}

// A damaged tree loads as a bar of groups of items: the first bar, its items as
// groups and theirs as items; what stands elsewhere is skipped.
TEST_F(XPBarPlugin, DamagedTreesLoadAsABarOfGroupsOfItems)
{
    ComPtr<Iks_BasePluginItem> I = NewProject(kXPBar.Index);
    const QByteArray Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Project xmlns=\"Kestrova\" Type=\"XPBar\">";
    struct Case {
        const char* Name;
        QByteArray Body;
        const char* Outline; // nullptr: refused
    };
    const Case Cases[] = {
        {"an item ahead of the bar", "<BItem><Text>X</Text></BItem><BGroup><BItem><Text>G</Text></BItem></BGroup>",
         "G()"},
        {"a second bar", "<BGroup><BItem><Text>G</Text></BItem></BGroup><BGroup><BItem><Text>H</Text></BItem></BGroup>",
         "G()"},
        {"items three deep",
         "<BGroup><BItem><Text>G</Text><BItem><Text>I</Text><BItem><Text>Deep</Text></BItem></BItem></BItem>"
         "</BGroup>",
         "G(I)"},
        {"a bar inside a group", "<BGroup><BItem><Text>G</Text><BGroup><BItem><Text>X</Text></BItem></BGroup>"
                                 "</BItem></BGroup>",
         "G()"},
        {"names of another case", "<BGroup><bitem><Text>X</Text></bitem><BItem><Text>G</Text></BItem></BGroup>",
         "G()"},
        {"no bar", "<BItem><Text>G</Text></BItem>", nullptr},
        {"no tree at all", "", nullptr},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const QString File = Dir.filePath("damaged.ksb");
        ASSERT_TRUE(WriteFile(File, Head + C.Body + "</Project>"));
        const int Trees = Sink->Count[Iks_BasePluginItemEvents::DISPID_OnReceiveObjectTree];
        EXPECT_EQ(Open(I.get(), File), C.Outline ? QString() : kInvalid);
        if (C.Outline) {
            EXPECT_EQ(Outline(), QLatin1String(C.Outline));
            // The script a loaded tree writes is whole: no item stands without its list.
            EXPECT_FALSE(Script(I.get()).contains(",,"));
        } else {
            EXPECT_EQ(Sink->Count[Iks_BasePluginItemEvents::DISPID_OnReceiveObjectTree], Trees);
        }
    }
}

} // namespace
