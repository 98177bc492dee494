// The table library through the plug-in contract alone, the way the host drives it
// (componentplugintest.h): its values, registration and discovery, a new table's
// export files, save and open, the refusal of the other edition's files, the
// commands on the object tree, the data editor, and the page parts against the
// installed pages.
#include "componentplugintest.h"
#include "kstableplugin_tlb.h"
#include "ksversioninfo.h"

#include <QStandardItemModel>
#include <QTableView>

#include <pugixml.hpp>

namespace {

using namespace componentplugintest;

const TEdition kTable{0, "Table", "kestrovatablestd.js", "kstabledef_table.js", "ksta"};
const TEdition kTablePro{1, "TablePro", "kestrovatablepro.js", "kstabledef_tablepro.js", "kstap"};

class TablePlugin : public ComponentPluginTest
{
protected:
    TablePlugin() : ComponentPluginTest({"ksTablePlugin", "Table", "kstabledef.js"}) {}
};

TEST_F(TablePlugin, OffersTheStandardThenThePROTableWithTheirValues)
{
    // One options sheet per item, kept: "Table" without a page of its own.
    ExpectOffers("Kestrova Table",
                 {{"Table", "Table", "Kestrova Table", "ksta", "tksta", 0},
                  {"TablePro", "Table PRO", "Kestrova Table PRO", "kstap", "tkstap", 1}},
                 "Table");
}

TEST_F(TablePlugin, DiscoveryListsThePluginAndItsVersion)
{
    EXPECT_EQ(DiscoveredPlugins(QStringLiteral("ksTablePlugin.")),
              QStringList({"ksTablePlugin.ks_TablePlugin Kestrova Table"}));

    KsFileVersion Version;
    ASSERT_TRUE(KsReadFileVersion(QStringLiteral(KS_BIN_DIR "/ksTablePlugin.so"), &Version));
    EXPECT_EQ(std::vector<int>({Version.Major, Version.Minor, Version.Release, Version.Build}),
              std::vector<int>({2, 2, 0, 23}));
}

// Registration writes the three classes with their descriptions and ProgIDs into the
// category; unregistration takes them out again.
TEST_F(TablePlugin, RegistrationPutsTheThreeClassesIntoTheCategory)
{
    ExpectRegistrationOfTheThreeClasses("Table", CLSID_ks_TablePluginItem, CLSID_ks_TablePlugin,
                                        CLSID_ks_TableOptionsSheet);
}

TEST_F(TablePlugin, NewTableExportsTheRuntimeFilesAndItsDefinitionScript)
{
    for (const TEdition& E : {kTable, kTablePro}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = NewProject(E.Index);
        ExpectProjectFiles(I.get(), E, {"kestrovasdk.js", E.Library, "kestrovatype.js", "index.html", "kstabledef.js",
                                        "styles.css"});

        const std::vector<Node> Nodes = Tree();
        ASSERT_EQ(Nodes.size(), 3u);
        const char* Codes[] = {"TableVars", "Table", "TColumns"};
        const char* Captions[] = {"Global variables", E.Index ? "Table PRO" : "Table", "Columns"};
        for (int N = 0; N < 3; ++N) {
            EXPECT_EQ(Nodes[N].Code, QLatin1String(Codes[N]));
            EXPECT_EQ(Nodes[N].Caption, QLatin1String(Captions[N]));
            EXPECT_EQ(Nodes[N].Type, N);
        }
        ASSERT_EQ(Nodes[2].Children.size(), 1u);
        EXPECT_EQ(Nodes[2].Children[0].Caption, QStringLiteral("Column"));
        EXPECT_EQ(Nodes[2].Children[0].Type, 3);
        I->Close();
        Prepared.clear();
    }
}

// Types Values into the first record of the open data editor (adding one when it
// has none) and answers OK.
void TypeRecord(QDialog* Dialog, const QStringList& Values)
{
    auto* View = Dialog->findChild<QTableView*>();
    auto* Model = View ? qobject_cast<QStandardItemModel*>(View->model()) : nullptr;
    ASSERT_NE(Model, nullptr);
    if (Model->rowCount() == 0)
        Dialog->findChild<QAction*>(QStringLiteral("actAddRecord"))->trigger();
    for (int C = 0; C < Values.size(); ++C)
        Model->item(0, C + 1)->setText(Values[C]);
}

TEST_F(TablePlugin, TypedDataSurvivesSaveAndReopenAndTheBytesStayTheSame)
{
    for (const TEdition& E : {kTable, kTablePro}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = NewProject(E.Index);
        std::vector<Node> Nodes = Tree();
        ASSERT_TRUE(Action(I.get(), Nodes[2].ID, "ADDCOLUMN"));
        {
            DialogAnswer Answer(true, [](QDialog* Dialog) { TypeRecord(Dialog, {"A|B", "C,D"}); });
            ASSERT_TRUE(Action(I.get(), Nodes[1].ID, "EDITDATA"));
            EXPECT_EQ(Answer.ClassName, QStringLiteral("TfrmTableData"));
        }
        const QString Designed = Script(I.get());
        EXPECT_TRUE(Designed.contains(QStringLiteral(R"(    data:[["A|B","C,D"]], )"))) << Designed.toStdString();

        const QString First = Dir.filePath(QStringLiteral("first.") + E.Ext);
        const QString Second = Dir.filePath(QStringLiteral("second.") + E.Ext);
        ASSERT_EQ(Save(I.get(), First), QString());
        EXPECT_TRUE(ReadFile(First).contains(R"(<Data>[["A|B"|"C,D"]]</Data>)")) << ReadFile(First).toStdString();
        ASSERT_EQ(Open(I.get(), First), QString());
        EXPECT_EQ(Script(I.get()), Designed);
        Nodes = Tree();
        EXPECT_EQ(Nodes[2].Children.size(), 2u);
        {
            // The editor shows the two values as typed; Cancel changes nothing.
            QStringList Shown;
            DialogAnswer Answer(false, [&](QDialog* Dialog) {
                auto* Model = Dialog->findChild<QTableView*>()->model();
                Shown << Model->index(0, 1).data().toString() << Model->index(0, 2).data().toString();
            });
            EXPECT_FALSE(Action(I.get(), Nodes[1].ID, "EDITDATA"));
            EXPECT_EQ(Shown, QStringList({"A|B", "C,D"}));
        }
        ASSERT_EQ(Save(I.get(), Second), QString());
        EXPECT_EQ(ReadFile(Second), ReadFile(First));
        I->Close();
        Prepared.clear();
    }
}

// The data follows its columns: a deleted column takes its values along, an added one
// gets empty values (the table stores "|" between them).
TEST_F(TablePlugin, DataKeepsItsValuesUnderTheirColumnsWhenColumnsComeAndGo)
{
    ComPtr<Iks_BasePluginItem> I = NewProject(kTable.Index);
    ASSERT_EQ(OpenWithColumns(I.get(), Dir.filePath(QStringLiteral("cols.ksta")), "Table", "TColumns", "TColumn",
                              {"A", "B", "C"}, QStringLiteral(R"([["a1"|"b|1"|"c1"]|["a2"|"b2"|"c,2"]])")),
              QString());
    const std::vector<Node> Columns = Tree()[2].Children;
    ASSERT_EQ(Columns.size(), 3u);
    Prompts.Answers.push_back(KsMsgResult::Yes);
    ASSERT_TRUE(Action(I.get(), Columns[1].ID, "DELETECOLUMN"));
    EXPECT_TRUE(Script(I.get()).contains(QStringLiteral(R"(data:[["a1","c1"],["a2","c,2"]])")))
        << Script(I.get()).toStdString();
    ASSERT_TRUE(Action(I.get(), Columns[0].ID, "ADDCOLUMN"));
    EXPECT_TRUE(Script(I.get()).contains(QStringLiteral(R"(data:[["a1","c1",""],["a2","c,2",""]])")))
        << Script(I.get()).toStdString();
}

TEST_F(TablePlugin, DataOfAnyLengthComesBackWhole)
{
    ExpectDataComesBackWhole("ksta", "Table", "TColumns", "TColumn", '|');
}

TEST_F(TablePlugin, DataKeepsEveryRowPastADamagedReference)
{
    ExpectDataKeepsEveryRowPastADamagedReference("ksta", "Table", "TColumns", "TColumn", '|');
}

TEST_F(TablePlugin, EachEditionRefusesTheOtherEditionsFiles)
{
    ExpectEditionsKeepToTheirFiles("ksta", "kstap", "Table");
}

// A row emptied in the inspector stays empty after save and reopen, in both editions.
TEST_F(TablePlugin, EmptiedRowsStayEmptyAfterSaveAndReopen)
{
    for (const auto& [Index, Ext] : {std::pair{0, "ksta"}, std::pair{1, "kstap"}}) {
        SCOPED_TRACE(Ext);
        EXPECT_GT(ExpectEmptiedRowsStayEmpty(Index, Ext), 0);
    }
}

TEST_F(TablePlugin, LoaderTakesOnlyColumnElementsAndNeedsNoTableElement)
{
    ComPtr<Iks_BasePluginItem> I = NewProject(kTable.Index);
    const QString File = Dir.filePath("odd.ksta");
    // No Table element; a foreign element and the list's hidden Items value beside the
    // column; an element the loader skips.
    ASSERT_TRUE(WriteFile(File, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                "<Project xmlns=\"Kestrova\" Type=\"Table\">"
                                "<TColumns><TColumn><Title>Name</Title><Width>20%</Width></TColumn>"
                                "<Something><Title>Price</Title></Something><Items>x</Items></TColumns>"
                                "<table><AmountPerPage>5</AmountPerPage></table>"
                                "</Project>"));
    // Two save cycles: the column count holds.
    ExpectSaveCyclesHold(I.get(), File, 2, "ksta", [&] {
        const std::vector<Node> Nodes = Tree();
        ASSERT_EQ(Nodes.size(), 1u);
        ASSERT_EQ(Nodes[0].Children.size(), 1u);
        EXPECT_EQ(Nodes[0].Children[0].Caption, QStringLiteral("Name"));
        const QString S = Script(I.get());
        EXPECT_TRUE(S.contains(QStringLiteral("var tableDef = {\r\n    colDef:[\r\n"))) << S.toStdString();
        EXPECT_TRUE(S.contains(QStringLiteral("width:\"20%\""))) << S.toStdString();
        EXPECT_FALSE(S.contains(QStringLiteral("amountPerPage"))) << S.toStdString();
        EXPECT_FALSE(S.contains(QStringLiteral("Price"))) << S.toStdString();
    });
    const std::vector<Node> Nodes = Tree();
    ASSERT_EQ(Nodes.size(), 1u);

    // Without the table element there is no data to edit: the item says so.
    DialogAnswer Answer(true);
    EXPECT_FALSE(Action(I.get(), Nodes[0].ID, "EDITDATA"));
    QEventLoop Wait;
    QTimer::singleShot(50, &Wait, &QEventLoop::quit);
    Wait.exec();
    EXPECT_EQ(Answer.ClassName, QString());
    ASSERT_EQ(Prompts.Messages.size(), 1u);
    EXPECT_TRUE(Prompts.Messages[0].text.contains(QStringLiteral("no table element")));
}

// The page parts are the installed page's: the runtime file list copies the same
// library file, and index.html holds the three parts line by line.
TEST_F(TablePlugin, PagePartsAreThoseOfTheInstalledPage)
{
    for (const TEdition& E : {kTable, kTablePro}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = PrepareItem(E.Index);
        const auto Part = [&](int P) { return ComponentPluginTest::Part(I.get(), P); };
        EXPECT_TRUE(Part(spFileDefinition).contains(QStringLiteral("src=\"%1\"").arg(QLatin1String(E.Library))));
        EXPECT_EQ(Part(spVarDefinition), QStringLiteral("<script language=\"javascript\">\r\n  var KestrovaTable = new "
                                                        "CKestrovaTable(\"KestrovaTable\");\r\n</script>"));
        EXPECT_EQ(Part(spCreateDefinition), QStringLiteral("<script language=\"javascript\">\r\n"
                                                           "  KestrovaTable.loadData(tableDef);\r\n"
                                                           "  KestrovaTable.doAction();\r\n</script>"));
        EXPECT_EQ(Part(7), QString());
        ExpectPartsInInstalledPage(I.get(), E.Code);
    }
}

// Visible and enabled state of the four commands after activating a node, and what
// they do there.
TEST_F(TablePlugin, CommandsAreOfferedAndActOnTheirOwnNodes)
{
    ComPtr<Iks_BasePluginItem> I = NewProject(kTable.Index);
    const TCommands Commands(I.get());
    EXPECT_EQ(Commands.Codes, QStringList({"EDITDATA", "ADDCOLUMN", "DELETECOLUMN", "SAVEASTEMPLATE"}));
    EXPECT_EQ(Commands.Captions, QStringList({"Edit table data", "Add column", "Delete column", "Save as template"}));
    EXPECT_EQ(Commands.ShortCuts, QStringList({"Ctrl+D", "Ctrl+Ins", "Ctrl+Del", "Ctrl+T"}));
    const auto States = [&] { return Commands.States(); };
    std::vector<Node> Nodes = Tree();
    const Node& Columns = Nodes[2];
    struct Case {
        int ID;
        const char* Expected;
    };
    for (const Case& C : {Case{Nodes[0].ID, "VE - - VE"}, Case{Nodes[1].ID, "VE - - VE"},
                          Case{Columns.ID, "VE VE V VE"}, Case{Columns.Children[0].ID, "VE VE V VE"}}) {
        OleCheck(I->ObjTreeItemActivated(C.ID));
        EXPECT_EQ(States(), C.Expected) << C.ID;
    }

    // Column commands do nothing on other nodes; the only column stays.
    for (const char* Code : {"ADDCOLUMN", "DELETECOLUMN"})
        EXPECT_FALSE(Action(I.get(), Nodes[1].ID, Code)) << Code;
    EXPECT_FALSE(Action(I.get(), Columns.Children[0].ID, "DELETECOLUMN"));
    EXPECT_TRUE(Prompts.Messages.empty());

    // A column added on a column goes to the list; deleting asks, No keeps it.
    ASSERT_TRUE(Action(I.get(), Columns.Children[0].ID, "ADDCOLUMN"));
    std::vector<Node> After = Tree();
    ASSERT_EQ(After[2].Children.size(), 2u);
    OleCheck(I->ObjTreeItemActivated(After[2].Children[1].ID));
    EXPECT_EQ(States(), "VE VE VE VE");
    Prompts.Answers.push_back(KsMsgResult::No);
    EXPECT_FALSE(Action(I.get(), After[2].Children[1].ID, "DELETECOLUMN"));
    ASSERT_EQ(Prompts.Messages.size(), 1u);
    EXPECT_EQ(Prompts.Messages[0].text, QStringLiteral("Are you sure to delete column ?"));
    Prompts.Answers.push_back(KsMsgResult::Yes);
    EXPECT_TRUE(Action(I.get(), After[2].Children[1].ID, "DELETECOLUMN"));
    EXPECT_EQ(Sink->Deleted, std::vector<int>({After[2].Children[1].ID}));

    // A template has no "Save as template".
    const QString Template = Dir.filePath("t.tksta");
    ASSERT_EQ(Save(I.get(), Template), QString());
    ASSERT_EQ(Open(I.get(), Template), QString());
    OleCheck(I->ObjTreeItemActivated(Tree()[1].ID));
    EXPECT_EQ(States(), "VE - - E");
}

} // namespace
