// A component plug-in built on the framework's COM bases (the test plug-in of
// tests/fixtures), driven the way the host drives one: through the contract only,
// with a sink on the item's events.
#include "ksfixtureinstall.h"

#include "ksbasepluginclasses.h"
#include "ksbasepluginitem.h"
#include "ksbaseplugin_tlb.h"
#include "kscomerror.h"
#include "kscomobject.h"
#include "kscomruntime.h"
#include "ksdispatch.h"
#include "ksobjecttreeaccess.h"
#include "ksparams.h"
#include "ksregistry.h"
#include "kswindowhandle.h"
#include "olevariant.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace {

// Records every event as "<dispid>" or "<dispid>:<arg>,<arg>" and keeps the
// last tree and property set it was sent. FailOn makes one event fail.
class TRecordingSink final : public KsComObject<Iks_BasePluginItemEvents> {
public:
    // Events are appended in arrival order, and nothing clears them here: tests call
    // Events.clear() before each step so their assertions only see the events that step raised.
    QStringList Events;
    // Set only when an OnReceiveObjectTree event arrives. Tests reset it to null before Open so
    // that a tree left over from New cannot satisfy the later checks.
    ComPtr<Iks_ObjectTree> LastTree;
    ComPtr<Iks_Properties> LastProperties;
    // Invoke fails the event whose dispatch id equals this value. The designer events exercised
    // below carry ids 1 to 11, so the default of 0 fails none of them.
    DISPID FailOn = 0;

    // The sink is only ever reached by dispatch id, so every name lookup is refused and the out id
    // is set to DISP_E_UNKNOWN.
    HRESULT GetIDsOfNames(const QString&, DISPID* Id) override
    {
        *Id = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID Id, std::uint16_t Flags, DISPPARAMS* Params, OleVariant*) override
    {
        // Property gets and puts are rejected before anything is recorded; only method-style calls
        // become entries in Events.
        if (!(Flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
        QStringList Args;
        // Arguments are read by index through KsDispArg and joined in that order. For example,
        // DoChangeOTItemCaption(7, "Seven") is recorded as "4:7,Seven" in the designer-events
        // test.
        for (unsigned I = 0; I < Params->cArgs; ++I) {
            const OleVariant& Arg = KsDispArg(Params, I);
            // An argument that carries a dispatch pointer is written as "obj". Any other argument
            // goes through toString, so DoAddOTItem(nullptr, nullptr) records two empty texts and
            // the entry reads "6:,".
            Args << (Arg.toDispatch() ? QStringLiteral("obj") : Arg.toString());
        }
        // An event without arguments records only its number, for example "1" for DoChange. An
        // event with arguments records "<id>:" followed by the comma-joined list.
        Events << (Args.isEmpty() ? QString::number(Id) : QString::number(Id) + QLatin1Char(':') + Args.join(','));
        // Argument 0 is narrowed with as<> to the tree interface, so a node can later be read from
        // LastTree without going through dispatch.
        if (Id == Iks_BasePluginItemEvents::DISPID_OnReceiveObjectTree)
            LastTree = ComPtr<IDispatch>(KsDispArg(Params, 0).toDispatch()).as<Iks_ObjectTree>();
        if (Id == Iks_BasePluginItemEvents::DISPID_OnReceiveProperties)
            LastProperties = ComPtr<IDispatch>(KsDispArg(Params, 0).toDispatch()).as<Iks_Properties>();
        // The failure check runs after the event is recorded and its argument kept. A refused
        // event therefore still appears in Events, and the text set here is what KsTakeErrorInfo
        // returns to the caller in AFailingSinkFailsTheCallWithItsText.
        if (Id == FailOn) {
            KsSetErrorInfo(QStringLiteral("The host refused the event"));
            return E_FAIL;
        }
        return S_OK;
    }
};

// Reads the ID of the node at Index in a tree. The starting value of -1 is returned only if get_ID
// leaves it unwritten.
std::int32_t IdOf(Iks_ObjectTree* Tree, int Index)
{
    ComPtr<IDispatch> Node;
    OleCheck(Tree->get_Items(Index, Node.put()));
    std::int32_t ID = -1;
    OleCheck(Node.as<Iks_ObjectTreeItem>()->get_ID(&ID));
    return ID;
}

// Scans the properties linearly by RealName and returns the ID of the first match, or -1 when no
// property matches. Callers check the result with ASSERT_GE(..., 0).
std::int32_t PropertyId(Iks_Properties* Props, const QString& RealName)
{
    std::int32_t Count = 0;
    OleCheck(Props->get_Count(&Count));
    for (int I = 0; I < Count; ++I) {
        ComPtr<IDispatch> Entry;
        OleCheck(Props->get_Items(I, Entry.put()));
        auto Prop = Entry.as<Iks_Property>();
        BSTR Name;
        OleCheck(Prop->get_RealName(&Name));
        std::int32_t ID = -1;
        OleCheck(Prop->get_ID(&ID));
        if (Name == RealName) return ID;
    }
    return -1;
}

// Calls any BSTR getter of the item through a member pointer, so one helper reads every string
// property compared in PrepareItemsMakesOneItemPerTemplate.
QString Text(HRESULT (Iks_BasePluginItem::*Getter)(BSTR*), Iks_BasePluginItem* Item)
{
    BSTR Value;
    OleCheck((Item->*Getter)(&Value));
    return Value;
}

// Each test gets a new installation, a new host widget and a new plug-in whose items are already
// prepared against that host's window.
class FixturePlugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The installation is made before the plug-in is created by class id and is held for the
        // whole test.
        Installation = std::make_unique<TFixturePluginInstallation>();
        Host = std::make_unique<QWidget>();
        Plugin = KsCreateComObject<Iks_BasePlugin>(CLSID_ks_FixturePlugin);
        // PrepareItems builds the item list; the first test shows two items, one for each
        // template.
        ASSERT_EQ(Plugin->PrepareItems(KsWindowHandleOf(Host.get())), S_OK);
    }
    // The sink and the plug-in are released here, while Host and Installation still exist; those
    // two are destroyed afterwards along with the fixture.
    void TearDown() override
    {
        Sink.reset();
        Plugin = nullptr;
    }

    ComPtr<Iks_BasePluginItem> Item(int Index)
    {
        ComPtr<IDispatch> Entry;
        OleCheck(Plugin->get_Items(Index, Entry.put()));
        return Entry.as<Iks_BasePluginItem>();
    }

    // Connects a new recording sink to the item.
    TRecordingSink& Connect(Iks_BasePluginItem* Target)
    {
        // Each call replaces the fixture's Sink. The fixture keeps the reference, so the
        // TRecordingSink& handed back stays valid until TearDown.
        Sink = KsMakeObject<TRecordingSink>();
        ComPtr<IConnectionPoint> Point;
        OleCheck(ComPtr<Iks_BasePluginItem>(Target).as<IConnectionPointContainer>()->FindConnectionPoint(
            DIID_Iks_BasePluginItemEvents, Point.put()));
        ULONG Cookie = 0;
        OleCheck(Point->Advise(Sink->identity(), &Cookie));
        return *Sink;
    }

    // Returns the window handle that PrepareItem answers for the fixture's host widget.
    quintptr Prepare(Iks_BasePluginItem* Target)
    {
        quintptr Handle = 0;
        OleCheck(Target->PrepareItem(KsWindowHandleOf(Host.get()), &Handle));
        return Handle;
    }

    std::unique_ptr<TFixturePluginInstallation> Installation;
    std::unique_ptr<QWidget> Host;
    ComPtr<Iks_BasePlugin> Plugin;
    ComPtr<TRecordingSink> Sink;
};

TEST_F(FixturePlugin, PrepareItemsMakesOneItemPerTemplate)
{
    std::int32_t Count = 0;
    Plugin->get_Count(&Count);
    ASSERT_EQ(Count, 2);
    BSTR Description;
    Plugin->get_Description(&Description);
    EXPECT_EQ(Description, QStringLiteral("Kestrova Test"));

    struct Expected {
        const char* Code;
        const char* Caption;
        const char* Ext;
        const char* TemplateExt;
        std::int32_t ProKind;
        bool Image;
    };
    // Item 0 has an image and ProKind 0; item 1 has no image and ProKind 1. For both items,
    // WorkDirName is expected to equal InternalCode.
    const Expected Items[] = {{"Test", "Test", "ksto", "tkst", 0, true},
                              {"TestPro", "Test PRO", "kstop", "tkstp", 1, false}};
    for (int I = 0; I < 2; ++I) {
        SCOPED_TRACE(I);
        ComPtr<Iks_BasePluginItem> It = Item(I);
        ASSERT_TRUE(It);
        EXPECT_EQ(Text(&Iks_BasePluginItem::get_InternalCode, It.get()), QLatin1String(Items[I].Code));
        EXPECT_EQ(Text(&Iks_BasePluginItem::get_WorkDirName, It.get()), QLatin1String(Items[I].Code));
        EXPECT_EQ(Text(&Iks_BasePluginItem::get_Caption, It.get()), QLatin1String(Items[I].Caption));
        EXPECT_EQ(Text(&Iks_BasePluginItem::get_SupportFileExt, It.get()), QLatin1String(Items[I].Ext));
        EXPECT_EQ(Text(&Iks_BasePluginItem::get_TemplateFileExt, It.get()), QLatin1String(Items[I].TemplateExt));
        std::int32_t Pro = -1;
        It->get_ProKind(&Pro);
        EXPECT_EQ(Pro, Items[I].ProKind);
        OleVariant Image;
        It->get_SmallImage(&Image);
        if (Items[I].Image) {
            ASSERT_TRUE(Image.isArray());
            // The two bytes "BM" open a bitmap file, so the SmallImage array holds a whole file
            // rather than raw pixels.
            EXPECT_EQ(Image.toBytes().left(2), QByteArray("BM")) << "item images travel as bitmap files";
        } else {
            EXPECT_TRUE(Image.isEmpty()) << "a template without an image leaves SmallImage Unassigned";
        }
    }
}

TEST_F(FixturePlugin, OpenAndSaveBeforePrepareItemDoNothing)
{
    ComPtr<Iks_BasePluginItem> It = Item(0);
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("p.ksto"));
    // Preloading Error with "garbage" means the later isEmpty check proves the call actually
    // cleared the out-parameter.
    BSTR Error = QStringLiteral("garbage");
    EXPECT_EQ(It->Save(File, &Error), S_OK);
    EXPECT_TRUE(Error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(File));
    Error = QStringLiteral("garbage");
    // No window exists yet, so both Save and Open return S_OK without touching the file: nothing
    // is written, and the missing path raises no error.
    EXPECT_EQ(It->Open(File, &Error), S_OK) << "a missing file is not even looked at";
    EXPECT_TRUE(Error.isEmpty());
    quintptr Layout = 0;
    // Before PrepareItem there is no designer window, so the layout query reports KS_NO_WINDOW.
    It->DesignerLayoutChanged(&Layout);
    EXPECT_EQ(Layout, KS_NO_WINDOW);
}

TEST_F(FixturePlugin, PrepareItemKeepsOneWindowUntilClose)
{
    ComPtr<Iks_BasePluginItem> It = Item(0);
    const quintptr First = Prepare(It.get());
    QWidget* Window = KsWidgetOfHandle(First);
    ASSERT_NE(Window, nullptr);
    quintptr Layout = 0;
    It->DesignerLayoutChanged(&Layout);
    EXPECT_EQ(Layout, First);

    QWidget OtherHost;
    quintptr Second = 0;
    // A second PrepareItem against a different host returns the window already made rather than a
    // new one.
    ASSERT_EQ(It->PrepareItem(KsWindowHandleOf(&OtherHost), &Second), S_OK);
    EXPECT_EQ(Second, First) << "a second PrepareItem answers the same window";

    // Close destroys the window, after which KsWidgetOfHandle(First) yields null. A later Prepare
    // then makes a new window whose handle differs from the old one.
    ASSERT_EQ(It->Close(), S_OK);
    EXPECT_EQ(KsWidgetOfHandle(First), nullptr) << "Close destroys the window";
    It->DesignerLayoutChanged(&Layout);
    EXPECT_EQ(Layout, KS_NO_WINDOW);

    const quintptr Fresh = Prepare(It.get());
    EXPECT_NE(Fresh, First);
    EXPECT_NE(KsWidgetOfHandle(Fresh), nullptr);
}

TEST_F(FixturePlugin, HostScenarioThroughTheContract)
{
    ComPtr<Iks_BasePluginItem> It = Item(0);
    TRecordingSink& Events = Connect(It.get());
    Prepare(It.get());

    VARIANT_BOOL Made = VARIANT_FALSE;
    ASSERT_EQ(It->New(VARIANT_FALSE, &Made), S_OK);
    EXPECT_EQ(Made, VARIANT_TRUE);
    // Dispatch id 2 is the object-tree event; the designer-events test shows DoReceiveObjectTree
    // arriving as "2:obj".
    ASSERT_EQ(Events.Events, QStringList{QStringLiteral("2:obj")}) << "New sends the object tree";
    ASSERT_TRUE(Events.LastTree);
    // The ID of the first tree node is passed to ObjTreeItemActivated, which answers with a
    // property set (event 3). That set is where the Caption property's ID is found.
    const std::int32_t Level = IdOf(Events.LastTree.get(), 0);

    Events.Events.clear();
    ASSERT_EQ(It->ObjTreeItemActivated(Level), S_OK);
    ASSERT_EQ(Events.Events, QStringList{QStringLiteral("3:obj")});
    const std::int32_t Caption = PropertyId(Events.LastProperties.get(), QStringLiteral("Caption"));
    ASSERT_GE(Caption, 0);

    Events.Events.clear();
    ASSERT_EQ(It->UpdatePropertyValue(Caption, QStringLiteral("Renamed"), OleVariant()), S_OK);
    // Changing Caption raises event 4 with the node ID and the new text, so for a node with ID 5
    // the expected entry is "4:5,Renamed".
    EXPECT_EQ(Events.Events, QStringList{QStringLiteral("4:%1,Renamed").arg(Level)}) << "the caption follows";

    // Export bodies: every file of the preview, or the main script alone.
    TksParams All, Main;
    OleVariant Body;
    // VARIANT_FALSE asks for every file of the preview and VARIANT_TRUE for the main script alone.
    // Both answers are decoded into TksParams, so the main set is expected to hold exactly one
    // entry and the full set more.
    ASSERT_EQ(It->GetProjectFilesBody(VARIANT_FALSE, &Body), S_OK);
    OleCheck(All.SetParams(Body));
    ASSERT_EQ(It->GetProjectFilesBody(VARIANT_TRUE, &Body), S_OK);
    OleCheck(Main.SetParams(Body));
    EXPECT_EQ(Main.GetCount(), 1);
    EXPECT_TRUE(All.GetCount() > Main.GetCount());
    const QByteArray Script = All.GetValueByName(QStringLiteral("test.js")).toBytes();
    EXPECT_TRUE(Script.contains("Renamed")) << Script.constData();
    EXPECT_FALSE(All.GetValueByName(QStringLiteral("testlib.js")).isEmpty());
    // The three script parts are only required to answer S_OK; their text is not inspected.
    for (ksScriptPart Part : {spFileDefinition, spVarDefinition, spCreateDefinition}) {
        BSTR Src;
        EXPECT_EQ(It->GetScriptPartSrc(Part, &Src), S_OK);
    }

    // Save, then a fresh window opens what was saved.
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("project.ksto"));
    BSTR Error = QStringLiteral("garbage");
    ASSERT_EQ(It->Save(File, &Error), S_OK);
    ASSERT_TRUE(Error.isEmpty()) << Error.toStdString();
    ASSERT_TRUE(QFileInfo::exists(File));

    // Close followed by Prepare gives Open a new window to load into. Events and LastTree are
    // cleared so that only what Open raises is checked.
    ASSERT_EQ(It->Close(), S_OK);
    Prepare(It.get());
    Events.Events.clear();
    Events.LastTree = nullptr;
    ASSERT_EQ(It->Open(File, &Error), S_OK);
    ASSERT_TRUE(Error.isEmpty()) << Error.toStdString();
    ASSERT_TRUE(Events.Events.contains(QStringLiteral("2:obj")));
    ComPtr<IDispatch> Node;
    // The first node of the reopened tree must carry the caption that was saved, which shows the
    // rename survived the round trip.
    OleCheck(Events.LastTree->get_Items(0, Node.put()));
    BSTR NodeCaption;
    OleCheck(Node.as<Iks_ObjectTreeItem>()->get_Caption(&NodeCaption));
    EXPECT_EQ(NodeCaption, QStringLiteral("Renamed"));
}

TEST_F(FixturePlugin, FilesNestedDeeperThanSixtyFourLevelsAreRefused)
{
    ComPtr<Iks_BasePluginItem> It = Item(0);
    TRecordingSink& Events = Connect(It.get());
    Prepare(It.get());
    QTemporaryDir Dir;
    // A level holding items nested Levels - 1 deep, each with its text.
    const auto Write = [&](int Levels) {
        // Write(Levels) builds a TLevel holding Levels - 1 nested TItem elements. For example,
        // Write(3) gives TLevel > TItem 1 > TItem 2, so the deepest item sits at level 2, which is
        // Levels - 1.
        QByteArray Xml = "<?xml version=\"1.0\"?>\n<Project Type=\"Test\"><TLevel><Caption>L</Caption>";
        for (int I = 1; I < Levels; ++I) Xml += "<TItem><Text>" + QByteArray::number(I) + "</Text>";
        for (int I = 1; I < Levels; ++I) Xml += "</TItem>";
        Xml += "</TLevel></Project>";
        const QString Path = Dir.filePath(QStringLiteral("nested%1.ksto").arg(Levels));
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Xml);
        return Path;
    };
    const struct {
        int Levels;
        bool Opens;
    } Cases[] = {{64, true}, {65, false}, {100000, false}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Levels);
        Events.Events.clear();
        Events.LastTree = nullptr;
        BSTR Error;
        // Open answers S_OK even for a refused file. The refusal is seen only in the Error text
        // and in the absence of a tree event.
        ASSERT_EQ(It->Open(Write(C.Levels), &Error), S_OK);
        if (!C.Opens) {
            EXPECT_EQ(Error, QStringLiteral("Invalid file format or file is corrupt"));
            EXPECT_FALSE(Events.Events.contains(QStringLiteral("2:obj"))) << "no tree is sent";
            continue;
        }
        ASSERT_TRUE(Error.isEmpty()) << Error.toStdString();
        ASSERT_TRUE(Events.LastTree);
        // Follows the first child downward until KsChildTree answers nothing, then compares the
        // level of the node reached with Levels - 1.
        ComPtr<Iks_ObjectTreeItem> Deepest = KsTreeItem(Events.LastTree.get(), 0);
        while (ComPtr<Iks_ObjectTree> Children = KsChildTree(Deepest.get())) Deepest = KsTreeItem(Children.get(), 0);
        EXPECT_EQ(KsItemLevel(Deepest.get()), C.Levels - 1);
    }
}

TEST_F(FixturePlugin, AFailingSinkFailsTheCallWithItsText)
{
    ComPtr<Iks_BasePluginItem> It = Item(0);
    TRecordingSink& Events = Connect(It.get());
    // The sink is set to fail the tree event, which is the notification that New raises.
    Events.FailOn = Iks_BasePluginItemEvents::DISPID_OnReceiveObjectTree;
    Prepare(It.get());
    VARIANT_BOOL Made = VARIANT_TRUE;
    // The failed notification makes New return E_FAIL. Made was preset to VARIANT_TRUE, so seeing
    // VARIANT_FALSE proves the call wrote it.
    EXPECT_EQ(It->New(VARIANT_FALSE, &Made), E_FAIL);
    EXPECT_EQ(Made, VARIANT_FALSE);
    EXPECT_EQ(KsTakeErrorInfo(), QStringLiteral("The host refused the event"));
}

TEST_F(FixturePlugin, BatchPreviewDoesNotTouchTheActiveDesigner)
{
    ComPtr<Iks_BasePluginItem> Active = Item(0);
    Prepare(Active.get());
    VARIANT_BOOL Made = VARIANT_FALSE;
    OleCheck(Active->New(VARIANT_FALSE, &Made));
    BSTR ActivePage;
    ASSERT_EQ(Active->GeneratePreview(&ActivePage), S_OK);
    ASSERT_FALSE(ActivePage.isEmpty());

    // The templates dialog: a second item of the same kind in batch mode.
    ComPtr<IDispatch> Added;
    // Add makes a further item. Setting InternalCode to "Test" gives it the same kind as item 0,
    // and pmBatch puts it in batch mode before it is prepared.
    OleCheck(Plugin->Add(Added.put()));
    auto Batch = Added.as<Iks_BasePluginItem>();
    OleCheck(Batch->put_InternalCode(QStringLiteral("Test")));
    OleCheck(Batch->put_Mode(pmBatch));
    Prepare(Batch.get());
    OleCheck(Batch->New(VARIANT_FALSE, &Made));
    BSTR BatchPage;
    ASSERT_EQ(Batch->GeneratePreview(&BatchPage), S_OK);
    ASSERT_TRUE(QFileInfo::exists(BatchPage)) << BatchPage.toStdString();
    // The batch item's preview page lands in a different directory from the active item's page, so
    // the active designer's files are left alone.
    EXPECT_NE(QFileInfo(BatchPage).absolutePath(), QFileInfo(ActivePage).absolutePath());
}

TEST_F(FixturePlugin, ItemMakesItsOptionsSheetOnce)
{
    ComPtr<Iks_BasePluginItem> It = Item(1);
    ComPtr<Iks_OptionsSheet> Sheet, Again;
    ASSERT_EQ(It->get_OptionsSheet(Sheet.put()), S_OK);
    ASSERT_TRUE(Sheet);
    ASSERT_EQ(It->get_OptionsSheet(Again.put()), S_OK);
    // The two sheets are compared through their IUnknown identity, which shows both calls returned
    // the same object.
    EXPECT_EQ(Sheet.as<IUnknown>(), Again.as<IUnknown>());

    BSTR Code, Caption;
    VARIANT_BOOL Exist = VARIANT_FALSE;
    Sheet->get_Code(&Code);
    Sheet->get_Caption(&Caption);
    Sheet->get_ExistOptions(&Exist);
    EXPECT_EQ(Code, QStringLiteral("TestPro"));
    EXPECT_EQ(Caption, QStringLiteral("Test PRO"));
    EXPECT_EQ(Exist, VARIANT_TRUE);

    // A component's sheet has no window: -1, and the page operations do nothing.
    quintptr Handle = 0;
    ASSERT_EQ(Sheet->PrepareForm(KsWindowHandleOf(Host.get()), &Handle), S_OK);
    EXPECT_EQ(Handle, KS_NO_WINDOW);
    // The braced list evaluates Load, Save, Show and Close left to right, and every one of them
    // must answer S_OK.
    for (HRESULT hr : {Sheet->Load(), Sheet->Save(), Sheet->Show(), Sheet->Close()}) EXPECT_EQ(hr, S_OK);
}

// Every event of the designer window reaches the host's sink under its own
// identifier, with its arguments in order.
TEST_F(FixturePlugin, DesignerEventsReachTheSinkInOrder)
{
    // A local class derived directly from TksBasePluginItemAutoObject gives the test access to
    // Form(), which the contract interface does not expose.
    class TItem final : public TksBasePluginItemAutoObject {};
    ComPtr<TItem> It = KsMakeObject<TItem>();
    TRecordingSink& Events = Connect(It.get());
    Prepare(It.get());
    TksBasePluginForm* Window = It->Form();
    ASSERT_NE(Window, nullptr);

    // Each Do* call below raises one event. Expected lists the resulting entries in call order,
    // with ids 1 through 11.
    Window->DoChange();
    Window->DoReceiveObjectTree(Window->ObjectTree.get());
    Window->DoReceiveProperties(Window->Properties.get());
    Window->DoChangeOTItemCaption(7, QStringLiteral("Seven"));
    Window->DoDeleteOTItem(8);
    Window->DoAddOTItem(nullptr, nullptr);
    Window->DoMoveDownOTItem(9);
    Window->DoMoveUpOTItem(10);
    Window->DoRefreshToolbar();
    Window->DoPostValue();
    Window->DoMoveToParentOTItem(11);
    const QStringList Expected = {"1", "2:obj", "3:obj", "4:7,Seven", "5:8", "6:,", "7:9", "8:10", "9", "10", "11:11"};
    EXPECT_EQ(Events.Events, Expected);

    // Close frees the window.
    ASSERT_EQ(It->Close(), S_OK);
    // After Close the item holds no form.
    EXPECT_EQ(It->Form(), nullptr);
}

TEST_F(FixturePlugin, EveryPrepareItemHandsTheLibraryTheHostWindow)
{
    class TItem final : public TksBasePluginItemAutoObject {};
    ComPtr<TItem> It = KsMakeObject<TItem>();
    QWidget OtherHost;
    quintptr Window = 0;
    for (QWidget* AppWindow : {Host.get(), &OtherHost}) {
        quintptr Handle = 0;
        ASSERT_EQ(It->PrepareItem(KsWindowHandleOf(AppWindow), &Handle), S_OK);
        // Every PrepareItem call sets KsApplicationWindow to the host it was given, including the
        // second call, which returns the window already made.
        EXPECT_EQ(KsApplicationWindow(), AppWindow);
        // Window is still 0 in the first round, so the handle comparison only runs on the second.
        if (Window) {
            EXPECT_EQ(Handle, Window) << "the same window on every call";
        }
        Window = Handle;
    }
}

TEST(FixturePluginLibrary, DiscoveryFindsItsPluginClass)
{
    TFixturePluginInstallation Installation;
    auto List = Coks_PluginList::Create();
    // ReadPlugins scans the directory that contains the fixture plug-in library.
    ASSERT_EQ(List->ReadPlugins(QFileInfo(KsFixturePluginPath()).absolutePath(), 1), S_OK);
    std::int32_t Count = 0;
    List->get_Count(&Count);
    // The library registers three classes (see the next test), yet discovery lists a single
    // plug-in.
    ASSERT_EQ(Count, 1) << "only the plug-in class answers Iks_BasePlugin";
    ComPtr<IDispatch> Entry;
    OleCheck(List->get_Items(0, Entry.put()));
    auto Found = Entry.as<Iks_PluginItem>();
    BSTR ProgID;
    GUID Class;
    OleCheck(Found->get_ComClassName(&ProgID));
    OleCheck(Found->get_ClassGUID(&Class));
    EXPECT_EQ(ProgID, QStringLiteral("ksFixturePlugin.ks_FixturePlugin"));
    EXPECT_EQ(Class, CLSID_ks_FixturePlugin);
}

TEST(FixturePluginLibrary, RegistrationPutsItsThreeClassesInTheCategory)
{
    // Owning an installation is the only setup this test needs before the registry checks.
    TFixturePluginInstallation Installation; // registered once
    KsRegistry& Registry = KsRegistry::instance();
    // This category path is appended to each class's CLSID key to form the key that is checked.
    const QString Category = QStringLiteral("\\Implemented Categories\\{653940ED-51C9-4CCB-8A36-58BFBD437F36}");
    const GUID Classes[] = {CLSID_ks_FixturePlugin, CLSID_ks_FixturePluginItem, CLSID_ks_FixtureOptionsSheet};
    for (const GUID& Class : Classes)
        EXPECT_TRUE(Registry.keyExists(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + GUIDToString(Class) + Category));
    CLSID FromProgID;
    ASSERT_EQ(CLSIDFromProgID(QStringLiteral("ksFixturePlugin.ks_FixturePlugin"), &FromProgID), S_OK);
    EXPECT_EQ(FromProgID, CLSID_ks_FixturePlugin);

    // Unregistering goes through the DllUnregisterServer symbol exported by the library.
    // Afterwards no CLSID key remains for any of the three classes.
    void* Module = KsLoadModule(KsFixturePluginPath());
    auto Unregister = reinterpret_cast<DllUnregisterServerFn>(KsModuleSymbol(Module, "DllUnregisterServer"));
    ASSERT_EQ(Unregister(), S_OK);
    for (const GUID& Class : Classes)
        EXPECT_FALSE(Registry.keyExists(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + GUIDToString(Class)));
    // Runs after the checks so that the library unregistered above is registered again for
    // whatever runs next.
    KsRegisterLibrary(KsFixturePluginPath());
}

} // namespace
