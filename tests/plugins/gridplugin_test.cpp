// The grid library through the plug-in contract alone, the way the host drives it:
// the library registered from the build, the plug-in created by its ProgID, its two
// items, a new grid's export files, save and open, the commands on the object tree
// and the page parts. The test runs from a folder laid out as the program folder
// (System/ and Images/ beside the executable), which is where the library looks
// for the runtime files and the toolbar pictures.
#include "ksbaseplugin_tlb.h"
#include "kscomerror.h"
#include "kscomruntime.h"
#include "kscomserver.h"
#include "ksconnectionpoint.h"
#include "ksdispatch.h"
#include "ksparams.h"
#include "ksprompt.h"
#include "ksversioninfo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <map>
#include <pugixml.hpp>
#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

namespace {

const QString kSource = QStringLiteral(KS_SOURCE_DIR);
const QString kInvalid = QStringLiteral("Invalid file format or file is corrupt");

QByteArray ReadFile(const QString& Path)
{
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

bool WriteFile(const QString& Path, const QByteArray& Data)
{
    QFile F(Path);
    return F.open(QIODevice::WriteOnly) && F.write(Data) == Data.size();
}

// Registers a library of the build (the base library first, which the grid needs).
void RegisterLibrary(const QString& File)
{
    QString Error;
    void* Module = KsLoadModule(QStringLiteral(KS_BIN_DIR "/") + File, &Error);
    ASSERT_NE(Module, nullptr) << Error.toStdString();
    auto Register = reinterpret_cast<DllRegisterServerFn>(KsModuleSymbol(Module, "DllRegisterServer"));
    ASSERT_NE(Register, nullptr);
    ASSERT_EQ(Register(), S_OK);
}

// The host's side of an item: keeps the last tree the item sent and counts events.
class HostSink final : public KsComObject<Iks_BasePluginItemEvents>
{
public:
    ComPtr<Iks_ObjectTree> Tree;
    std::map<DISPID, int> Count;
    std::vector<int> Deleted;

    HRESULT Invoke(DISPID Id, std::uint16_t Flags, DISPPARAMS* Params, OleVariant*) override
    {
        if (!(Flags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;
        ++Count[Id];
        if (Id == Iks_BasePluginItemEvents::DISPID_OnReceiveObjectTree && Params && Params->cArgs == 1) {
            ComPtr<IUnknown> Unknown(KsDispArg(Params, 0).toUnknown());
            Tree = Unknown ? Unknown.as<Iks_ObjectTree>() : ComPtr<Iks_ObjectTree>();
        }
        if (Id == Iks_BasePluginItemEvents::DISPID_OnDeleteOTItem && Params && Params->cArgs == 1)
            Deleted.push_back(KsDispArg(Params, 0).toInt());
        return S_OK;
    }
};

struct Node {
    int ID = -1;
    QString Code;
    QString Caption;
    int Type = -1;
    std::vector<Node> Children;
};

std::vector<Node> ReadTree(Iks_ObjectTree* Tree)
{
    std::vector<Node> Nodes;
    std::int32_t Count = 0;
    if (!Tree || FAILED(Tree->get_Count(&Count)))
        return Nodes;
    for (std::int32_t I = 0; I < Count; ++I) {
        ComPtr<IDispatch> Entry;
        OleCheck(Tree->get_Items(I, Entry.put()));
        ComPtr<Iks_ObjectTreeItem> Item = Entry.as<Iks_ObjectTreeItem>();
        Node N;
        std::int32_t Value = 0;
        OleCheck(Item->get_ID(&Value));
        N.ID = Value;
        OleCheck(Item->get_ItemType(&Value));
        N.Type = Value;
        BSTR Text;
        OleCheck(Item->get_Code(&Text));
        N.Code = Text;
        OleCheck(Item->get_Caption(&Text));
        N.Caption = Text;
        ComPtr<Iks_ObjectTree> Children;
        OleCheck(Item->get_ObjectTree(Children.put()));
        N.Children = ReadTree(Children.get());
        Nodes.push_back(std::move(N));
    }
    return Nodes;
}

const Node* FindCode(const std::vector<Node>& Nodes, const QString& Code)
{
    for (const Node& N : Nodes)
        if (N.Code == Code)
            return &N;
    return nullptr;
}

struct Edition {
    int Index;
    const char* Code;
    const char* Library;
    const char* Golden;
    int Buttons;
};
const Edition kGrid{0, "Grid", "kestrovagridstd.js", "ksgriddef_grid.js", 13};
const Edition kGridPro{1, "GridPro", "kestrovagridpro.js", "ksgriddef_gridpro.js", 22};

class GridPlugin : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterLibrary(QStringLiteral("ksBasePlugin.so"));
        RegisterLibrary(QStringLiteral("ksGridPlugin.so"));
    }

    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(QCoreApplication::applicationDirPath() + "/System/Grid/index.html").isFile())
            << "the test runs beside a copy of the installation data";
        CLSID ClassID;
        ASSERT_EQ(CLSIDFromProgID(QStringLiteral("ksGridPlugin.ks_GridPlugin"), &ClassID), S_OK);
        Plugin = KsCreateComObject<Iks_BasePlugin>(ClassID);
        ASSERT_EQ(Plugin->PrepareItems(KS_NO_WINDOW), S_OK);
        Prompts.Answers.clear();
    }

    void TearDown() override
    {
        for (auto& [Index, Item] : Prepared)
            Item->Close();
        Prepared.clear();
    }

    ComPtr<Iks_BasePluginItem> Item(int Index)
    {
        ComPtr<IDispatch> Entry;
        OleCheck(Plugin->get_Items(Index, Entry.put()));
        return Entry ? Entry.as<Iks_BasePluginItem>() : ComPtr<Iks_BasePluginItem>();
    }

    // The item with its window and the host's sink connected.
    ComPtr<Iks_BasePluginItem> Prepare(const Edition& E)
    {
        ComPtr<Iks_BasePluginItem> I = Item(E.Index);
        quintptr Handle = 0;
        OleCheck(I->PrepareItem(KS_NO_WINDOW, &Handle));
        ComPtr<IConnectionPoint> Point;
        OleCheck(I.as<IConnectionPointContainer>()->FindConnectionPoint(DIID_Iks_BasePluginItemEvents, Point.put()));
        ULONG Cookie = 0;
        OleCheck(Point->Advise(Sink->identity(), &Cookie));
        Prepared[E.Index] = I;
        return I;
    }

    ComPtr<Iks_BasePluginItem> NewGrid(const Edition& E)
    {
        ComPtr<Iks_BasePluginItem> I = Prepare(E);
        VARIANT_BOOL Made = VARIANT_FALSE;
        OleCheck(I->New(VARIANT_FALSE, &Made));
        EXPECT_EQ(Made, VARIANT_TRUE);
        return I;
    }

    static QString Script(Iks_BasePluginItem* I)
    {
        OleVariant Body;
        OleCheck(I->GetProjectFilesBody(VARIANT_TRUE, &Body));
        TksParams Params;
        OleCheck(Params.SetParams(Body));
        return QString::fromUtf8(Params.GetValueByName(QStringLiteral("ksgriddef.js")).toBytes());
    }

    static QString Save(Iks_BasePluginItem* I, const QString& File)
    {
        BSTR Error;
        OleCheck(I->Save(File, &Error));
        return Error;
    }

    static QString Open(Iks_BasePluginItem* I, const QString& File)
    {
        BSTR Error;
        OleCheck(I->Open(File, &Error));
        return Error;
    }

    static bool Action(Iks_BasePluginItem* I, int NodeID, const char* Code)
    {
        VARIANT_BOOL Changed = VARIANT_FALSE;
        OleCheck(I->DoToolbarItemAction(NodeID, 0, QString::fromLatin1(Code), &Changed));
        return Changed == VARIANT_TRUE;
    }

    std::vector<Node> Tree() const { return ReadTree(Sink->Tree.get()); }

    ComPtr<Iks_BasePlugin> Plugin;
    ComPtr<HostSink> Sink = KsMakeObject<HostSink>();
    std::map<int, ComPtr<Iks_BasePluginItem>> Prepared;
    KsScriptedPromptService Prompts;
    KsPromptScope PromptScope{Prompts};
    QTemporaryDir Dir;
};

QString Text(Iks_BasePluginItem* I, HRESULT (Iks_BasePluginItem::*Get)(BSTR*))
{
    BSTR Value;
    OleCheck((I->*Get)(&Value));
    return Value;
}

TEST_F(GridPlugin, OffersTheStandardThenThePROGridWithTheirValues)
{
    std::int32_t Count = 0;
    OleCheck(Plugin->get_Count(&Count));
    ASSERT_EQ(Count, 2);
    BSTR Description;
    OleCheck(Plugin->get_Description(&Description));
    EXPECT_EQ(Description, QStringLiteral("Kestrova Grid"));
    std::int32_t Version = 0;
    OleCheck(Plugin->get_SupportVersion(&Version));
    EXPECT_EQ(Version, 1);

    struct Row {
        const char *Code, *Caption, *Description, *Ext, *TemplateExt;
        int ProKind;
    };
    const Row Rows[] = {{"Grid", "Grid", "Kestrova Grid", "ksg", "tksg", 0},
                        {"GridPro", "Grid PRO", "Kestrova Grid PRO", "ksgp", "tksgp", 1}};
    for (int Index = 0; Index < 2; ++Index) {
        const Row& R = Rows[Index];
        SCOPED_TRACE(R.Code);
        ComPtr<Iks_BasePluginItem> I = Item(Index);
        EXPECT_EQ(Text(I.get(), &Iks_BasePluginItem::get_InternalCode), R.Code);
        EXPECT_EQ(Text(I.get(), &Iks_BasePluginItem::get_WorkDirName), R.Code);
        EXPECT_EQ(Text(I.get(), &Iks_BasePluginItem::get_Caption), R.Caption);
        EXPECT_EQ(Text(I.get(), &Iks_BasePluginItem::get_Description), R.Description);
        EXPECT_EQ(Text(I.get(), &Iks_BasePluginItem::get_SupportFileExt), R.Ext);
        EXPECT_EQ(Text(I.get(), &Iks_BasePluginItem::get_TemplateFileExt), R.TemplateExt);
        std::int32_t ProKind = -1;
        OleCheck(I->get_ProKind(&ProKind));
        EXPECT_EQ(ProKind, R.ProKind);
        OleVariant Image;
        OleCheck(I->get_SmallImage(&Image));
        EXPECT_TRUE(Image.toBytes().startsWith("BM"));

        // One options sheet per item, kept: "Grid" without a page of its own.
        ComPtr<Iks_OptionsSheet> Sheet, Again;
        OleCheck(I->get_OptionsSheet(Sheet.put()));
        OleCheck(I->get_OptionsSheet(Again.put()));
        ASSERT_TRUE(Sheet);
        EXPECT_EQ(Sheet.get(), Again.get());
        BSTR SheetText;
        OleCheck(Sheet->get_Code(&SheetText));
        EXPECT_EQ(SheetText, QStringLiteral("Grid"));
        OleCheck(Sheet->get_Caption(&SheetText));
        EXPECT_EQ(SheetText, QStringLiteral("Grid"));
        quintptr Page = 0;
        OleCheck(Sheet->PrepareForm(KS_NO_WINDOW, &Page));
        EXPECT_EQ(Page, KS_NO_WINDOW);
    }
}

TEST_F(GridPlugin, DiscoveryOfTheProgramFolderListsThePlugin)
{
    ComPtr<Iks_PluginList> List = Coks_PluginList::Create();
    OleCheck(List->ReadPlugins(QStringLiteral(KS_BIN_DIR), 1));
    std::int32_t Count = 0;
    OleCheck(List->get_Count(&Count));
    QStringList Found;
    for (std::int32_t N = 0; N < Count; ++N) {
        ComPtr<IDispatch> Entry;
        OleCheck(List->get_Items(N, Entry.put()));
        ComPtr<Iks_PluginItem> Plugin = Entry.as<Iks_PluginItem>();
        BSTR Name, Description;
        OleCheck(Plugin->get_ComClassName(&Name));
        OleCheck(Plugin->get_Description(&Description));
        if (Name.startsWith(QStringLiteral("ksGridPlugin.")))
            Found << Name + " " + Description;
    }
    EXPECT_EQ(Found, QStringList({"ksGridPlugin.ks_GridPlugin Kestrova Grid"}));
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
    ComPtr<Iks_BasePluginItem> Grid = NewGrid(kGrid);
    ComPtr<Iks_BasePluginItem> Pro = NewGrid(kGridPro);
    const QString GridFile = Dir.filePath("a.ksg");
    const QString ProFile = Dir.filePath("a.ksgp");
    const QString ProTemplate = Dir.filePath("a.tksgp");
    ASSERT_EQ(Save(Grid.get(), GridFile), QString());
    ASSERT_EQ(Save(Pro.get(), ProFile), QString());
    ASSERT_TRUE(QFile::copy(ProFile, ProTemplate));
    ASSERT_TRUE(WriteFile(Dir.filePath("broken.ksg"), "<?xml version=\"1.0\"?><Project Type=\"Grid\">"));

    struct Case {
        Iks_BasePluginItem* Item;
        QString File;
        QString Error;
    };
    for (const Case& C : {Case{Grid.get(), ProFile, kInvalid}, Case{Grid.get(), ProTemplate, kInvalid},
                          Case{Pro.get(), GridFile, kInvalid}, Case{Grid.get(), Dir.filePath("broken.ksg"), kInvalid},
                          Case{Grid.get(), GridFile, QString()}, Case{Pro.get(), ProFile, QString()}}) {
        SCOPED_TRACE(C.File.toStdString());
        EXPECT_EQ(Open(C.Item, C.File), C.Error);
    }
}

TEST_F(GridPlugin, LoaderTakesEveryColumnElementButOnlyButtonElements)
{
    ComPtr<Iks_BasePluginItem> I = NewGrid(kGrid);
    const QString File = Dir.filePath("odd.ksg");
    // No Grid element; a column under another name; a stray element in the toolbar.
    ASSERT_TRUE(WriteFile(File, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                "<Project xmlns=\"Kestrova\" Type=\"Grid\">"
                                "<GColumns><GColumn><Title>Name</Title></GColumn>"
                                "<Something><Title>Price</Title></Something></GColumns>"
                                "<GToolbar><Height>20</Height><Other><Name>copy</Name></Other>"
                                "<gtoolbarbutton><Name>delrow</Name></gtoolbarbutton></GToolbar>"
                                "</Project>"));
    ASSERT_EQ(Open(I.get(), File), QString());
    const std::vector<Node> Nodes = Tree();
    ASSERT_EQ(Nodes.size(), 2u);
    ASSERT_EQ(Nodes[0].Children.size(), 2u);
    EXPECT_EQ(Nodes[0].Children[0].Caption, QStringLiteral("Name"));
    EXPECT_EQ(Nodes[0].Children[1].Caption, QStringLiteral("Price"));
    ASSERT_EQ(Nodes[1].Children.size(), 1u);
    EXPECT_EQ(Nodes[1].Children[0].Caption, QStringLiteral("delrow"));
    const QString S = Script(I.get());
    EXPECT_TRUE(S.contains(QStringLiteral("var gridDef = {\r\n    colDef:[\r\n"))) << S.toStdString();
    EXPECT_TRUE(S.contains(QStringLiteral("toolBar:{\r\n        height:20,"))) << S.toStdString();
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
    ComPtr<Iks_ToolbarItems> Commands;
    OleCheck(I->get_ToolBarItems(Commands.put()));
    std::int32_t Count = 0;
    OleCheck(Commands->get_Count(&Count));
    QStringList Codes, ShortCuts;
    std::vector<ComPtr<Iks_ToolbarItem>> Items;
    for (std::int32_t N = 0; N < Count; ++N) {
        ComPtr<IDispatch> Entry;
        OleCheck(Commands->get_Items(N, Entry.put()));
        Items.push_back(Entry.as<Iks_ToolbarItem>());
        BSTR Text;
        OleCheck(Items.back()->get_Code(&Text));
        Codes << Text;
        OleCheck(Items.back()->get_ShortCut(&Text));
        ShortCuts << Text;
    }
    EXPECT_EQ(Codes, QStringList({"EDITDATA", "ADDCOLUMN", "DELETECOLUMN", "ADDTBBUTTON", "DELETETBBUTTON",
                                  "ADDDEFAULTBUTTONS", "SAVEASTEMPLATE"}));
    EXPECT_EQ(ShortCuts, QStringList({"Ctrl+D", "Ctrl+Ins", "Ctrl+Del", "Ctrl+Ins", "Ctrl+Del", "Ctrl+B", "Ctrl+T"}));

    // The state as one text per command: V visible, E enabled, "-" neither.
    const auto States = [&] {
        QStringList S;
        for (const ComPtr<Iks_ToolbarItem>& C : Items) {
            VARIANT_BOOL Visible, Enabled;
            OleCheck(C->get_Visible(&Visible));
            OleCheck(C->get_Enabled(&Enabled));
            S << QString(Visible ? "V" : "") + (Enabled ? "E" : "") + (!Visible && !Enabled ? "-" : "");
        }
        return S.join(' ');
    };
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

// Answers the next modal dialog the item opens, once it shows: accepts or rejects it
// and tells which class of dialog it was.
class DialogAnswer
{
public:
    explicit DialogAnswer(bool Accept)
    {
        QTimer::singleShot(0, &Context, [this, Accept] { Answer(Accept, 0); });
    }
    QString ClassName;

private:
    void Answer(bool Accept, int Tries)
    {
        auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!Dialog) {
            if (Tries < 200)
                QTimer::singleShot(10, &Context, [this, Accept, Tries] { Answer(Accept, Tries + 1); });
            return;
        }
        ClassName = QString::fromLatin1(Dialog->metaObject()->className());
        Accept ? Dialog->accept() : Dialog->reject();
    }
    QObject Context; // its timers end with it
};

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
class ConsolePage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;
    QStringList Errors;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel Level, const QString& Message, int Line,
                                  const QString& Source) override
    {
        if (Level == ErrorMessageLevel)
            Errors << QStringLiteral("%1:%2: %3").arg(Source).arg(Line).arg(Message);
    }
};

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

    QVariant Pictures;
    bool Done = false;
    QEventLoop Wait;
    QPointer<QEventLoop> Guard(&Wait);
    View.runJavaScript("[...document.querySelectorAll('.ksg-toolbar img')]"
                       ".filter(i => i.complete && i.naturalWidth === 16 && i.naturalHeight === 16).length",
                       [&, Guard](const QVariant& V) {
                           Pictures = V;
                           Done = true;
                           if (Guard)
                               Guard->quit();
                       });
    QTimer::singleShot(30000, &Wait, &QEventLoop::quit);
    if (!Done)
        Wait.exec();
    EXPECT_EQ(View.Errors.join('\n').toStdString(), "");
    EXPECT_EQ(Pictures.toInt(), 13);
}

} // namespace
