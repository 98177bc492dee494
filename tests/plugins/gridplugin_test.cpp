// The grid library through the plug-in contract alone, the way the host drives it:
// the library registered from the build, the plug-in created by its ProgID, its two
// items, a new grid's export files, save and open, the commands on the object tree
// and the page parts. The test runs from a folder laid out as the program folder
// (System/ and Images/ beside the executable), which is where the library looks
// for the runtime files and the toolbar pictures.
#include "componentplugintest.h"
#include "previewpage.h"
#include "ksversioninfo.h"

#include <QDir>
#include <QEventLoop>
#include <QTest>
#include <QUrl>
#include <QWebEngineProfile>

#include <pugixml.hpp>

namespace {

using namespace componentplugintest;

struct Edition {
    int Index;
    const char* Code;
    const char* Library;
    const char* Golden;
    int Buttons;
};
const Edition kGrid{0, "Grid", "kestrovagridstd.js", "ksgriddef_grid.js", 13};
const Edition kGridPro{1, "GridPro", "kestrovagridpro.js", "ksgriddef_gridpro.js", 22};

class GridPlugin : public ComponentPluginTest
{
protected:
    GridPlugin() : ComponentPluginTest({"ksGridPlugin", "Grid", "ksgriddef.js"}) {}
    ComPtr<Iks_BasePluginItem> Prepare(const Edition& E) { return PrepareItem(E.Index); }
    ComPtr<Iks_BasePluginItem> NewGrid(const Edition& E) { return NewProject(E.Index); }
};

TEST_F(GridPlugin, OffersTheStandardThenThePROGridWithTheirValues)
{
    // One options sheet per item, kept: "Grid" without a page of its own.
    ExpectOffers("Kestrova Grid",
                 {{"Grid", "Grid", "Kestrova Grid", "ksg", "tksg", 0},
                  {"GridPro", "Grid PRO", "Kestrova Grid PRO", "ksgp", "tksgp", 1}},
                 "Grid");
}

TEST_F(GridPlugin, DiscoveryOfTheProgramFolderListsThePlugin)
{
    EXPECT_EQ(DiscoveredPlugins(QStringLiteral("ksGridPlugin.")),
              QStringList({"ksGridPlugin.ks_GridPlugin Kestrova Grid"}));
}

TEST_F(GridPlugin, LibraryCarriesItsVersion)
{
    KsFileVersion Version;
    ASSERT_TRUE(KsReadFileVersion(QStringLiteral(KS_BIN_DIR "/ksGridPlugin.so"), &Version));
    EXPECT_EQ(std::vector<int>({Version.Major, Version.Minor, Version.Release, Version.Build}),
              std::vector<int>({2, 2, 0, 19}));
}

TEST_F(GridPlugin, NewGridExportsTheRuntimeFilesAndItsDefinitionScript)
{
    for (const Edition& E : {kGrid, kGridPro}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = NewGrid(E);
        OleVariant Body;
        OleCheck(I->GetProjectFilesBody(VARIANT_FALSE, &Body));
        TksParams Params;
        OleCheck(Params.SetParams(Body));
        QStringList Names;
        for (int N = 0; N < Params.GetCount(); ++N)
            Names << Params.GetName(N);
        EXPECT_EQ(Names, QStringList({"kestrovasdk.js", E.Library, "kestrovatype.js", "index.html", "ksgriddef.js",
                                      "styles.css"}));
        const QString System = QStringLiteral(KS_BIN_DIR "/System/") + E.Code + "/";
        for (const char* File : {"kestrovasdk.js", E.Library, "kestrovatype.js", "index.html"})
            EXPECT_EQ(Params.GetValueByName(File).toBytes(), ReadFile(System + File)) << File;
        EXPECT_EQ(QString::fromUtf8(Params.GetValueByName("ksgriddef.js").toBytes()),
                  QString::fromUtf8(ReadFile(kSource + "/tests/data/fixtures/" + E.Golden)));

        const std::vector<Node> Nodes = Tree();
        ASSERT_EQ(Nodes.size(), 6u);
        const QStringList Codes = {"GridVars", "Grid", "GColumns", "GToolbar", "GStatusbar", "GPageTurnbar"};
        const int Types[] = {0, 1, 2, 4, 6, 7};
        for (int N = 0; N < 6; ++N) {
            EXPECT_EQ(Nodes[N].Code, Codes[N]);
            EXPECT_EQ(Nodes[N].Type, Types[N]);
        }
        EXPECT_EQ(FindCode(Nodes, "GColumns")->Children.front().Type, 3);
        EXPECT_EQ(FindCode(Nodes, "GToolbar")->Children.front().Type, 5);
        EXPECT_EQ(Nodes[1].Caption, E.Index ? QStringLiteral("Grid PRO") : QStringLiteral("Grid"));
        EXPECT_EQ(FindCode(Nodes, "GToolbar")->Children.size(), std::size_t(E.Buttons));
        EXPECT_EQ(FindCode(Nodes, "GToolbar")->Children.front().Caption, QStringLiteral("addrowto"));
        ASSERT_EQ(FindCode(Nodes, "GColumns")->Children.size(), 1u);
        EXPECT_EQ(FindCode(Nodes, "GColumns")->Children.front().Caption, QStringLiteral("Column"));
        I->Close();
        Prepared.clear();
    }
}

TEST_F(GridPlugin, SavedProjectReopensToTheSameScriptAndSavesToTheSameBytes)
{
    for (const Edition& E : {kGrid, kGridPro}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = NewGrid(E);
        // A changed design: a second column and one button less.
        std::vector<Node> Nodes = Tree();
        ASSERT_TRUE(Action(I.get(), FindCode(Nodes, "GColumns")->ID, "ADDCOLUMN"));
        Prompts.Answers.push_back(KsMsgResult::Yes);
        ASSERT_TRUE(Action(I.get(), FindCode(Nodes, "GToolbar")->Children.back().ID, "DELETETBBUTTON"));
        const QString Designed = Script(I.get());

        const QString First = Dir.filePath(QStringLiteral("first.") + (E.Index ? "ksgp" : "ksg"));
        const QString Second = Dir.filePath(QStringLiteral("second.") + (E.Index ? "ksgp" : "ksg"));
        ASSERT_EQ(Save(I.get(), First), QString());
        ASSERT_EQ(Open(I.get(), First), QString());
        EXPECT_EQ(Script(I.get()), Designed);
        Nodes = Tree();
        EXPECT_EQ(FindCode(Nodes, "GColumns")->Children.size(), 2u);
        EXPECT_EQ(FindCode(Nodes, "GToolbar")->Children.size(), std::size_t(E.Buttons - 1));
        ASSERT_EQ(Save(I.get(), Second), QString());
        EXPECT_EQ(ReadFile(Second), ReadFile(First));
        I->Close();
        Prepared.clear();
    }
}

TEST_F(GridPlugin, EachEditionRefusesTheOtherEditionsFiles)
{
    ExpectEditionsKeepToTheirFiles("ksg", "ksgp", "Grid");
}

// A row emptied in the inspector stays empty after save and reopen, in both editions.
TEST_F(GridPlugin, EmptiedRowsStayEmptyAfterSaveAndReopen)
{
    for (const auto& [Index, Ext] : {std::pair{0, "ksg"}, std::pair{1, "ksgp"}}) {
        SCOPED_TRACE(Ext);
        EXPECT_GT(ExpectEmptiedRowsStayEmpty(Index, Ext), 0);
    }
}

TEST_F(GridPlugin, LoaderTakesOnlyColumnAndButtonElements)
{
    ComPtr<Iks_BasePluginItem> I = NewGrid(kGrid);
    const QString File = Dir.filePath("odd.ksg");
    // No Grid element; a foreign element and the list's hidden Items value beside the
    // column; a stray element in the toolbar.
    ASSERT_TRUE(WriteFile(File, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                "<Project xmlns=\"Kestrova\" Type=\"Grid\">"
                                "<GColumns><GColumn><Title>Name</Title></GColumn>"
                                "<Something><Title>Price</Title></Something><Items>x</Items></GColumns>"
                                "<GToolbar><Height>20</Height><Other><Name>copy</Name></Other>"
                                "<gtoolbarbutton><Name>delrow</Name></gtoolbarbutton></GToolbar>"
                                "</Project>"));
    // Two save cycles: the column count holds.
    ExpectSaveCyclesHold(I.get(), File, 2, "ksg", [&] {
        const std::vector<Node> Nodes = Tree();
        ASSERT_EQ(Nodes.size(), 2u);
        ASSERT_EQ(Nodes[0].Children.size(), 1u);
        EXPECT_EQ(Nodes[0].Children[0].Caption, QStringLiteral("Name"));
        ASSERT_EQ(Nodes[1].Children.size(), 1u);
        EXPECT_EQ(Nodes[1].Children[0].Caption, QStringLiteral("delrow"));
        const QString S = Script(I.get());
        EXPECT_TRUE(S.contains(QStringLiteral("var gridDef = {\r\n    colDef:[\r\n"))) << S.toStdString();
        EXPECT_TRUE(S.contains(QStringLiteral("toolBar:{\r\n        height:20,"))) << S.toStdString();
        EXPECT_FALSE(S.contains(QStringLiteral("Price"))) << S.toStdString();
    });
}

TEST_F(GridPlugin, PagePartsCreateTheGridOfTheEdition)
{
    const QString Common = QStringLiteral("<link href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
                                          "<script language=\"javascript1.2\" src=\"kestrovasdk.js\"></script>\r\n");
    const QString Tail = QStringLiteral("<script language=\"javascript1.2\" src=\"kestrovatype.js\"></script>\r\n"
                                        "<script language=\"javascript\" src=\"ksgriddef.js\"></script>");
    for (const Edition& E : {kGrid, kGridPro}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = Prepare(E);
        const auto Part = [&](int P) {
            BSTR Src;
            OleCheck(I->GetScriptPartSrc(ksScriptPart(P), &Src));
            return QString(Src);
        };
        EXPECT_EQ(Part(spFileDefinition),
                  Common + "<script language=\"javascript1.2\" src=\"" + E.Library + "\"></script>\r\n" + Tail);
        EXPECT_EQ(Part(spVarDefinition), QStringLiteral("<script language=\"javascript\">\r\n"
                                                        "  var g = new CKestrovaGrid(\"g\", 5, 6);\r\n</script>"));
        EXPECT_EQ(Part(spCreateDefinition), QStringLiteral("<script language=\"javascript\">\r\n  g.init(gridDef);\r\n"
                                                           "  g.doAction();\r\n</script>"));
        EXPECT_EQ(Part(7), QString());
    }
}

// Visible and enabled state of the seven commands after activating a node.
TEST_F(GridPlugin, CommandsAreOfferedOnTheirOwnNodes)
{
    ComPtr<Iks_BasePluginItem> I = NewGrid(kGrid);
    const TCommands Commands(I.get());
    EXPECT_EQ(Commands.Codes, QStringList({"EDITDATA", "ADDCOLUMN", "DELETECOLUMN", "ADDTBBUTTON", "DELETETBBUTTON",
                                           "ADDDEFAULTBUTTONS", "SAVEASTEMPLATE"}));
    EXPECT_EQ(Commands.ShortCuts,
              QStringList({"Ctrl+D", "Ctrl+Ins", "Ctrl+Del", "Ctrl+Ins", "Ctrl+Del", "Ctrl+B", "Ctrl+T"}));
    const auto States = [&] { return Commands.States(); };
    std::vector<Node> Nodes = Tree();
    const Node& Columns = *FindCode(Nodes, "GColumns");
    const Node& Toolbar = *FindCode(Nodes, "GToolbar");
    struct Case {
        int ID;
        const char* Expected;
    };
    for (const Case& C : {Case{FindCode(Nodes, "Grid")->ID, "VE - - - - - VE"},
                          Case{Columns.ID, "VE VE V - - - VE"},
                          Case{Columns.Children[0].ID, "VE VE V - - - VE"}, // the only column stays
                          Case{Toolbar.ID, "VE - - VE V VE VE"},
                          Case{Toolbar.Children[0].ID, "VE - - VE VE VE VE"},
                          Case{FindCode(Nodes, "GStatusbar")->ID, "VE - - - - - VE"}}) {
        OleCheck(I->ObjTreeItemActivated(C.ID));
        EXPECT_EQ(States(), C.Expected) << C.ID;
    }
    ASSERT_TRUE(Action(I.get(), Columns.ID, "ADDCOLUMN"));
    OleCheck(I->ObjTreeItemActivated(Columns.Children[0].ID));
    EXPECT_EQ(States(), "VE VE VE - - - VE");
    // An unknown node changes nothing.
    OleCheck(I->ObjTreeItemActivated(-5));
    EXPECT_EQ(States(), "VE VE VE - - - VE");

    // A template has no "Save as template".
    const QString Template = Dir.filePath("t.tksg");
    ASSERT_EQ(Save(I.get(), Template), QString());
    ASSERT_EQ(Open(I.get(), Template), QString());
    OleCheck(I->ObjTreeItemActivated(FindCode(Tree(), "Grid")->ID));
    EXPECT_EQ(States(), "VE - - - - - E");
}

TEST_F(GridPlugin, CommandsChangeOnlyTheirOwnPartOfTheTree)
{
    ComPtr<Iks_BasePluginItem> I = NewGrid(kGrid);
    std::vector<Node> Nodes = Tree();
    const int GridNode = FindCode(Nodes, "Grid")->ID;
    const int ColumnsNode = FindCode(Nodes, "GColumns")->ID;
    const int ToolbarNode = FindCode(Nodes, "GToolbar")->ID;
    const QString NewScript = Script(I.get());

    // On a node of another kind the column and button commands do nothing.
    for (const char* Code : {"ADDCOLUMN", "DELETECOLUMN", "ADDTBBUTTON", "DELETETBBUTTON", "ADDDEFAULTBUTTONS"}) {
        EXPECT_FALSE(Action(I.get(), GridNode, Code)) << Code;
        EXPECT_FALSE(Action(I.get(), FindCode(Nodes, "GStatusbar")->ID, Code)) << Code;
    }
    EXPECT_FALSE(Action(I.get(), ColumnsNode, "ADDTBBUTTON"));
    EXPECT_FALSE(Action(I.get(), ToolbarNode, "ADDCOLUMN"));
    EXPECT_EQ(Script(I.get()), NewScript);

    // A column added on a column goes to the column list, titled "Column".
    ASSERT_TRUE(Action(I.get(), FindCode(Nodes, "GColumns")->Children[0].ID, "ADDCOLUMN"));
    EXPECT_EQ(Sink->Count[Iks_BasePluginItemEvents::DISPID_OnAddOTItem], 1);
    std::vector<Node> After = ReadTree(Sink->Tree.get());
    ASSERT_EQ(FindCode(After, "GColumns")->Children.size(), 2u);
    EXPECT_EQ(FindCode(After, "GColumns")->Children[1].Caption, QStringLiteral("Column"));

    // A button added by hand gets a code the runtime knows, and is captioned by it.
    ASSERT_TRUE(Action(I.get(), ToolbarNode, "ADDTBBUTTON"));
    ASSERT_TRUE(Action(I.get(), ToolbarNode, "ADDTBBUTTON"));
    After = ReadTree(Sink->Tree.get());
    ASSERT_EQ(FindCode(After, "GToolbar")->Children.size(), 15u);
    EXPECT_EQ(FindCode(After, "GToolbar")->Children.back().Caption, QStringLiteral("addrowto"));
    EXPECT_TRUE(Script(I.get()).contains(QStringLiteral("{\r\n            name:\"addrowto\", \r\n"
                                                        "            text:\"\", \r\n"
                                                        "            showMessage:true\r\n        }\r\n        ]")))
        << Script(I.get()).toStdString();

    // Deleting asks first; No keeps the button, Yes removes it.
    const int Button = FindCode(After, "GToolbar")->Children[0].ID;
    Prompts.Answers.push_back(KsMsgResult::No);
    EXPECT_FALSE(Action(I.get(), Button, "DELETETBBUTTON"));
    ASSERT_EQ(Prompts.Messages.size(), 1u);
    EXPECT_EQ(Prompts.Messages[0].text, QStringLiteral("Are you sure to delete toolbar button ?"));
    Prompts.Answers.push_back(KsMsgResult::Yes);
    EXPECT_TRUE(Action(I.get(), Button, "DELETETBBUTTON"));
    EXPECT_EQ(Sink->Deleted, std::vector<int>({Button}));

    // The default set replaces every button, hand-made ones included.
    ASSERT_TRUE(Action(I.get(), FindCode(After, "GToolbar")->Children[1].ID, "ADDDEFAULTBUTTONS"));
    After = ReadTree(Sink->Tree.get());
    EXPECT_EQ(FindCode(After, "GToolbar")->Children.size(), 13u);

    // The last column is never deleted; one of two is, after the question.
    const int Column = FindCode(After, "GColumns")->Children[0].ID;
    Prompts.Answers.push_back(KsMsgResult::Yes);
    EXPECT_TRUE(Action(I.get(), Column, "DELETECOLUMN"));
    EXPECT_EQ(Prompts.Messages.back().text, QStringLiteral("Are you sure to delete column ?"));
    After = ReadTree(Sink->Tree.get());
    EXPECT_FALSE(Action(I.get(), FindCode(After, "GColumns")->Children[0].ID, "DELETECOLUMN"));
}

// The data follows its columns: a deleted column takes its values along, an added one
// gets empty values, so every value stays under its column's title.
TEST_F(GridPlugin, DataKeepsItsValuesUnderTheirColumnsWhenColumnsComeAndGo)
{
    ComPtr<Iks_BasePluginItem> I = NewGrid(kGrid);
    ASSERT_EQ(OpenWithColumns(I.get(), Dir.filePath(QStringLiteral("cols.ksg")), "Grid", "GColumns", "GColumn",
                              {"A", "B", "C"}, QStringLiteral("[[\"a1\",\"b1\",\"c1\"],[\"a2\",\"b2\",\"c2\"]]")),
              QString());
    const std::vector<Node> Columns = FindCode(Tree(), "GColumns")->Children;
    ASSERT_EQ(Columns.size(), 3u);
    Prompts.Answers.push_back(KsMsgResult::No);
    EXPECT_FALSE(Action(I.get(), Columns[1].ID, "DELETECOLUMN"));
    EXPECT_TRUE(Script(I.get()).contains(QStringLiteral("data:[[\"a1\",\"b1\",\"c1\"],[\"a2\",\"b2\",\"c2\"]]")));
    Prompts.Answers.push_back(KsMsgResult::Yes);
    ASSERT_TRUE(Action(I.get(), Columns[1].ID, "DELETECOLUMN"));
    EXPECT_TRUE(Script(I.get()).contains(QStringLiteral("data:[[\"a1\",\"c1\"],[\"a2\",\"c2\"]]")))
        << Script(I.get()).toStdString();
    ASSERT_TRUE(Action(I.get(), Columns[0].ID, "ADDCOLUMN"));
    EXPECT_TRUE(Script(I.get()).contains(QStringLiteral("data:[[\"a1\",\"c1\",\"\"],[\"a2\",\"c2\",\"\"]]")))
        << Script(I.get()).toStdString();
}

TEST_F(GridPlugin, DataOfAnyLengthComesBackWhole)
{
    ExpectDataComesBackWhole("ksg", "Grid", "GColumns", "GColumn", ',');
}

TEST_F(GridPlugin, DataKeepsEveryRowPastADamagedReference)
{
    ExpectDataKeepsEveryRowPastADamagedReference("ksg", "Grid", "GColumns", "GColumn", ',');
}

TEST_F(GridPlugin, StylePropertiesAndTheDataOpenTheGridsDialogs)
{
    ComPtr<Iks_BasePluginItem> I = NewGrid(kGrid);
    const int GridNode = FindCode(Tree(), "Grid")->ID;
    const QString Style = QStringLiteral("fontfamily:\"Arial, sans-serif\",padding:\"2px\"");
    struct Case {
        bool Accept;
        VARIANT_BOOL Result;
    };
    for (const Case& C : {Case{true, VARIANT_TRUE}, Case{false, VARIANT_FALSE}}) {
        DialogAnswer Answer(C.Accept);
        BSTR Value = Style;
        VARIANT_BOOL Changed = VARIANT_FALSE;
        OleCheck(I->EditCustomValue(GridNode, 0, &Value, &Changed));
        EXPECT_EQ(Answer.ClassName, QStringLiteral("TfrmGridStdStyle"));
        EXPECT_EQ(Changed, C.Result);
        EXPECT_EQ(Value, Style);
    }

    const int Changes = Sink->Count[Iks_BasePluginItemEvents::DISPID_OnChange];
    {
        DialogAnswer Answer(false);
        EXPECT_FALSE(Action(I.get(), GridNode, "EDITDATA"));
        EXPECT_EQ(Answer.ClassName, QStringLiteral("TfrmGridData"));
    }
    EXPECT_EQ(Sink->Count[Iks_BasePluginItemEvents::DISPID_OnChange], Changes);
    {
        DialogAnswer Answer(true);
        EXPECT_TRUE(Action(I.get(), FindCode(Tree(), "GStatusbar")->ID, "EDITDATA"));
        EXPECT_EQ(Answer.ClassName, QStringLiteral("TfrmGridData"));
    }
    EXPECT_EQ(Sink->Count[Iks_BasePluginItemEvents::DISPID_OnChange], Changes + 1);
}

// A project without its grid element has no data to edit: the item says so and opens
// no editor (the edits would be dropped).
TEST_F(GridPlugin, EditDataWithoutAGridElementSaysWhyAndOpensNothing)
{
    ComPtr<Iks_BasePluginItem> I = NewGrid(kGrid);
    const QString File = Dir.filePath(QStringLiteral("nogrid.ksg"));
    ASSERT_EQ(Save(I.get(), File), QString());
    pugi::xml_document Doc;
    ASSERT_TRUE(Doc.load_file(QFile::encodeName(File).constData(), pugi::parse_default | pugi::parse_declaration));
    pugi::xml_node Root = Doc.document_element();
    ASSERT_TRUE(Root.remove_child(Root.child("Grid")));
    ASSERT_TRUE(Doc.save_file(QFile::encodeName(File).constData()));
    ASSERT_EQ(Open(I.get(), File), QString());

    Prompts.Messages.clear();
    DialogAnswer Answer(true);
    EXPECT_FALSE(Action(I.get(), FindCode(Tree(), "GStatusbar")->ID, "EDITDATA"));
    QEventLoop Wait;
    QTimer::singleShot(50, &Wait, &QEventLoop::quit);
    Wait.exec();
    EXPECT_EQ(Answer.ClassName, QString());
    ASSERT_EQ(Prompts.Messages.size(), 1u);
    EXPECT_TRUE(Prompts.Messages[0].text.contains(QStringLiteral("no grid element")));
}

// The preview the designer writes for a new grid, in the embedded browser's engine.
TEST_F(GridPlugin, PreviewOfANewGridRunsAndShowsItsToolbarPictures)
{
    ComPtr<Iks_BasePluginItem> I = NewGrid(kGrid);
    BSTR Page;
    OleCheck(I->GeneratePreview(&Page));
    ASSERT_TRUE(QFileInfo(Page).isFile()) << QString(Page).toStdString();

    QWebEngineProfile Profile;
    ConsolePage View(&Profile);
    QEventLoop Loop;
    bool Loaded = false;
    QObject::connect(&View, &QWebEnginePage::loadFinished, &Loop, [&](bool Ok) {
        Loaded = Ok;
        Loop.quit();
    });
    QTimer::singleShot(60000, &Loop, &QEventLoop::quit);
    View.load(QUrl::fromLocalFile(Page));
    Loop.exec();
    ASSERT_TRUE(Loaded);

    // The end of the load covers the pictures the toolbar has by then; a button whose
    // state changes later is painted again with a picture of its own, which loads after
    // it. So the pictures are counted once none of them is loading any more (a broken
    // one has ended loading too): -1 until then.
    const QString Count = "(() => { const p = [...document.querySelectorAll('.ksg-toolbar img')];"
                          " return p.length && p.every(i => i.complete)"
                          " ? p.filter(i => i.naturalWidth === 16 && i.naturalHeight === 16).length : -1; })()";
    int Pictures = -1;
    for (int Round = 0; Round < 300 && Pictures < 0; ++Round) {
        const QVariant Answer = previewpage::evalIn(View, Count);
        Pictures = Answer.isValid() ? Answer.toInt() : -1;
        if (Pictures < 0)
            QTest::qWait(100);
    }
    EXPECT_EQ(View.Errors.join('\n').toStdString(), "");
    EXPECT_EQ(Pictures, 13);
}

} // namespace
