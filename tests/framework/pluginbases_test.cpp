// The base library's plug-in, item and options-sheet classes, created by class
// identifier and driven through the contract only.
#include "ksfixtureinstall.h"

#include "ksbasepluginitem.h"
#include "ksbaseplugin_tlb.h"
#include "kscomerror.h"
#include "kscomruntime.h"
#include "ksregistry.h"
#include "kswindowhandle.h"
#include "olevariant.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

class BaseLibraryClasses : public ::testing::Test {
protected:
    // Registers the plug-in library once per suite so KsCreateComObject can create its classes by
    // class identifier.
    static void SetUpTestSuite() { KsRegisterLibrary(QStringLiteral(KS_BIN_DIR "/ksBasePlugin.so")); }
};

ComPtr<Iks_BasePluginItem> ItemAt(Iks_BasePlugin* Plugin, int Index)
{
    ComPtr<IDispatch> Item;
    // get_Items answers S_OK even for indexes outside the list. The narrowed pointer is then null.
    EXPECT_EQ(Plugin->get_Items(Index, Item.put()), S_OK);
    return Item.as<Iks_BasePluginItem>();
}

TEST_F(BaseLibraryClasses, PluginKeepsItsItemsAndAnswersNilOutsideTheList)
{
    auto Plugin = KsCreateComObject<Iks_BasePlugin>(CLSID_ks_BasePlugin);
    ASSERT_EQ(Plugin->Clear(), S_OK); // empty: nothing to do
    ASSERT_EQ(Plugin->PrepareItems(KS_NO_WINDOW), S_OK); // no templates: no items

    ComPtr<IDispatch> First, Second;
    ASSERT_EQ(Plugin->Add(First.put()), S_OK);
    ASSERT_EQ(Plugin->Add(Second.put()), S_OK);
    ASSERT_TRUE(First.as<Iks_BasePluginItem>()) << "Add makes a ks_BasePluginItem";
    std::int32_t Count = 0;
    Plugin->get_Count(&Count);
    ASSERT_EQ(Count, 2);

    // -1, Count (2) and 1000 all lie outside the list. Each still answers S_OK with a null item,
    // not an error.
    for (int Index : {-1, Count, 1000}) {
        ComPtr<IDispatch> Item;
        EXPECT_EQ(Plugin->get_Items(Index, Item.put()), S_OK) << Index;
        EXPECT_FALSE(Item) << Index;
    }
    EXPECT_EQ(ItemAt(Plugin.get(), 1).as<IUnknown>(), Second.as<IUnknown>());

    // The enumerator walks the same items in order.
    ComPtr<IUnknown> EnumUnk;
    ASSERT_EQ(Plugin->_NewEnum(EnumUnk.put()), S_OK);
    auto Enum = EnumUnk.as<IEnumVARIANT>();
    OleVariant Got[3];
    ULONG Fetched = 0;
    // Three are requested but only two exist, so Next returns S_FALSE with Fetched set to 2.
    EXPECT_EQ(Enum->Next(3, Got, &Fetched), S_FALSE);
    ASSERT_EQ(Fetched, 2u);
    EXPECT_EQ(ComPtr<IDispatch>(Got[0].toDispatch()).as<IUnknown>(), First.as<IUnknown>());

    VARIANT_BOOL Deleted = VARIANT_TRUE;
    // An out-of-range Delete fails, leaves error text that names the index, and writes
    // VARIANT_FALSE. Deleting index 0 shifts Second to index 0.
    EXPECT_TRUE(FAILED(Plugin->Delete(2, &Deleted)));
    EXPECT_EQ(KsTakeErrorInfo(), QStringLiteral("List index out of bounds (2)"));
    EXPECT_EQ(Deleted, VARIANT_FALSE);
    ASSERT_EQ(Plugin->Delete(0, &Deleted), S_OK);
    EXPECT_EQ(Deleted, VARIANT_TRUE);
    EXPECT_EQ(ItemAt(Plugin.get(), 0).as<IUnknown>(), Second.as<IUnknown>());

    std::int32_t Version = 0;
    VARIANT_BOOL HaveProperties = VARIANT_TRUE;
    // Seeded with "x" so an empty answer proves the getter overwrote it.
    BSTR Description = QStringLiteral("x");
    Plugin->get_SupportVersion(&Version);
    Plugin->get_HaveProperties(&HaveProperties);
    Plugin->get_Description(&Description);
    EXPECT_EQ(Version, 1);
    EXPECT_EQ(HaveProperties, VARIANT_FALSE);
    EXPECT_TRUE(Description.isEmpty());
}

// Every member of an item without a designer window succeeds and answers its
// empty value; the base library's item never makes a window.
TEST_F(BaseLibraryClasses, ItemWithoutDesignerAnswersEmptyValues)
{
    auto Item = KsCreateComObject<Iks_BasePluginItem>(CLSID_ks_BasePluginItem);
    // Seeded with 77 so a zero shows PrepareItem wrote the handle.
    quintptr Handle = 77;
    ASSERT_EQ(Item->PrepareItem(KS_NO_WINDOW, &Handle), S_OK);
    EXPECT_EQ(Handle, 0u);

    // Save answers S_OK and clears Error, yet creates no file at a path in the temp folder.
    const QString Missing = QDir::temp().filePath(QStringLiteral("ks-no-such-project.ksto"));
    BSTR Error = QStringLiteral("garbage");
    EXPECT_EQ(Item->Save(Missing, &Error), S_OK);
    EXPECT_TRUE(Error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Missing)) << "Save without a window writes nothing";
    Error = QStringLiteral("garbage");
    EXPECT_EQ(Item->Open(Missing, &Error), S_OK);
    EXPECT_TRUE(Error.isEmpty());

    VARIANT_BOOL Flag = VARIANT_TRUE;
    EXPECT_EQ(Item->New(VARIANT_FALSE, &Flag), S_OK);
    EXPECT_EQ(Flag, VARIANT_FALSE);
    Flag = VARIANT_TRUE;
    EXPECT_EQ(Item->DoToolbarItemAction(1, 2, QStringLiteral("Add"), &Flag), S_OK);
    EXPECT_EQ(Flag, VARIANT_FALSE);
    Flag = VARIANT_TRUE;
    Error = QStringLiteral("garbage");
    EXPECT_EQ(Item->ImportScript(QStringLiteral("x.js"), &Error, &Flag), S_OK);
    EXPECT_EQ(Flag, VARIANT_FALSE);
    EXPECT_TRUE(Error.isEmpty());

    BSTR Edited = QStringLiteral("kept");
    Flag = VARIANT_TRUE;
    EXPECT_EQ(Item->EditCustomValue(1, 2, &Edited, &Flag), S_OK);
    EXPECT_EQ(Edited, QStringLiteral("kept")) << "an in-out value is not cleared";
    EXPECT_EQ(Flag, VARIANT_FALSE);

    quintptr Layout = 0;
    EXPECT_EQ(Item->DesignerLayoutChanged(&Layout), S_OK);
    // Answers KS_NO_WINDOW rather than 0.
    EXPECT_EQ(Layout, KS_NO_WINDOW);

    BSTR Text = QStringLiteral("garbage");
    EXPECT_EQ(Item->GeneratePreview(&Text), S_OK);
    EXPECT_TRUE(Text.isEmpty());
    Text = QStringLiteral("garbage");
    EXPECT_EQ(Item->RequestStyleList(&Text), S_OK);
    EXPECT_TRUE(Text.isEmpty());
    Text = QStringLiteral("garbage");
    EXPECT_EQ(Item->GetScriptPartSrc(spCreateDefinition, &Text), S_OK);
    EXPECT_TRUE(Text.isEmpty());
    Text = QStringLiteral("garbage");
    EXPECT_EQ(Item->get_WorkDirName(&Text), S_OK);
    // "Default" is the only non-empty text among these answers.
    EXPECT_EQ(Text, QStringLiteral("Default"));

    // Seeded with 5 so isEmpty shows the variant was reset.
    OleVariant Body = OleVariant(5);
    EXPECT_EQ(Item->GetProjectFilesBody(VARIANT_FALSE, &Body), S_OK);
    EXPECT_TRUE(Body.isEmpty());
    Body = OleVariant(5);
    EXPECT_EQ(Item->get_SmallImage(&Body), S_OK);
    EXPECT_TRUE(Body.isEmpty());

    ComPtr<Iks_ToolbarItems> Toolbar;
    EXPECT_EQ(Item->get_ToolBarItems(Toolbar.put()), S_OK);
    EXPECT_FALSE(Toolbar);
    EXPECT_EQ(Item->put_ToolBarItems(Coks_ToolbarItems::Create().get()), S_OK);
    ComPtr<Iks_OptionsSheet> Sheet;
    EXPECT_EQ(Item->get_OptionsSheet(Sheet.put()), S_OK);
    EXPECT_FALSE(Sheet);
    ComPtr<Iks_Properties> Props;
    EXPECT_EQ(Item->RequestOTProperties(1, Props.put()), S_OK);
    EXPECT_FALSE(Props);

    // The calls in a braced list run left to right before the loop checks each result.
    for (HRESULT hr : {Item->Show(), Item->Close(), Item->ObjTreeItemActivated(1), Item->RunHelp(),
                       Item->FullRefresh(), Item->RefreshOptions(), Item->UpdatePropVarFlag(1, VARIANT_TRUE),
                       Item->UpdatePropertyValue(1, QStringLiteral("v"), OleVariant())})
        EXPECT_EQ(hr, S_OK);

    ksObjectState State = osNew;
    VARIANT_BOOL Enabled = VARIANT_FALSE;
    Item->get_State(&State);
    Item->get_Enabled(&Enabled);
    // The defaults are osNormal and enabled. Mode round-trips whatever is put.
    EXPECT_EQ(State, osNormal);
    EXPECT_EQ(Enabled, VARIANT_TRUE);

    ksPluginMode Mode = pmNormal;
    EXPECT_EQ(Item->put_Mode(pmBatch), S_OK);
    Item->get_Mode(&Mode);
    EXPECT_EQ(Mode, pmBatch);
}

TEST_F(BaseLibraryClasses, ItemRejectsNullOutParameters)
{
    auto Item = KsCreateComObject<Iks_BasePluginItem>(CLSID_ks_BasePluginItem);
    // Null out-parameters, and a null in-out value, answer E_POINTER.
    EXPECT_EQ(Item->Open(QStringLiteral("a"), nullptr), E_POINTER);
    EXPECT_EQ(Item->DesignerLayoutChanged(nullptr), E_POINTER);
    VARIANT_BOOL Flag;
    EXPECT_EQ(Item->EditCustomValue(1, 1, nullptr, &Flag), E_POINTER);
}

TEST_F(BaseLibraryClasses, OptionsSheetMakesItsWindowOnce)
{
    auto Sheet = KsCreateComObject<Iks_OptionsSheet>(CLSID_ks_OptionsSheet);
    VARIANT_BOOL Exist = VARIANT_TRUE;
    Sheet->get_ExistOptions(&Exist);
    EXPECT_EQ(Exist, VARIANT_FALSE);

    // Without a window every page operation does nothing.
    for (HRESULT hr : {Sheet->Load(), Sheet->Save(), Sheet->Show(), Sheet->Close()}) EXPECT_EQ(hr, S_OK);

    quintptr Handle = 0;
    // The first call makes a window and returns its handle. While that window exists, a second
    // call answers KS_NO_WINDOW.
    ASSERT_EQ(Sheet->PrepareForm(KS_NO_WINDOW, &Handle), S_OK);
    QWidget* Window = KsWidgetOfHandle(Handle);
    ASSERT_NE(Window, nullptr);
    EXPECT_GE(Window->minimumWidth(), 100) << "an options window is a base window";

    quintptr Again = 0;
    ASSERT_EQ(Sheet->PrepareForm(KS_NO_WINDOW, &Again), S_OK);
    EXPECT_EQ(Again, KS_NO_WINDOW);

    for (HRESULT hr : {Sheet->Load(), Sheet->Show(), Sheet->Save()}) EXPECT_EQ(hr, S_OK);
    EXPECT_TRUE(Window->isVisible());
    ASSERT_EQ(Sheet->Close(), S_OK);
    // After Close the old handle resolves to nullptr, and the next PrepareForm makes a fresh
    // window.
    EXPECT_EQ(KsWidgetOfHandle(Handle), nullptr) << "Close frees the window";

    ASSERT_EQ(Sheet->PrepareForm(KS_NO_WINDOW, &Again), S_OK);
    EXPECT_NE(Again, KS_NO_WINDOW) << "after Close a new window is made";
}

// Counts the OnChange calls an options sheet makes.
class TOptionsSink final : public KsComObject<Iks_OptionsSheetEvents> {
public:
    QList<DISPID> Calls;
    // Rejects every name, since events reach the sink by DISPID alone.
    HRESULT GetIDsOfNames(const QString&, DISPID* Id) override
    {
        *Id = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID Id, std::uint16_t, DISPPARAMS* Params, OleVariant*) override
    {
        // OnChange carries no arguments. Each call appends its DISPID.
        EXPECT_EQ(Params->cArgs, 0u);
        Calls << Id;
        return S_OK;
    }
};

TEST_F(BaseLibraryClasses, OptionsWindowEditsReachTheHost)
{
    // An empty final subclass is enough for KsMakeObject to build the sheet. Form() is then
    // reached through the base class.
    class TSheet final : public TksBaseOptionsSheetAutoObject {};
    ComPtr<TSheet> Sheet = KsMakeObject<TSheet>();
    ComPtr<TOptionsSink> Sink = KsMakeObject<TOptionsSink>();
    ComPtr<IConnectionPoint> Point;
    ASSERT_EQ(Sheet->FindConnectionPoint(DIID_Iks_OptionsSheetEvents, Point.put()), S_OK);
    ULONG Cookie = 0;
    ASSERT_EQ(Point->Advise(Sink->identity(), &Cookie), S_OK);

    quintptr Handle = 0;
    ASSERT_EQ(Sheet->PrepareForm(KS_NO_WINDOW, &Handle), S_OK);
    ASSERT_NE(Sheet->Form(), nullptr);
    // One edit must reach the host as exactly one OnChange.
    Sheet->Form()->DoChange();
    EXPECT_EQ(Sink->Calls, QList<DISPID>{Iks_OptionsSheetEvents::DISPID_OnChange});

    // The window keeps its values in the studio's settings.
    Sheet->Form()->Registry().WriteInteger(QString(), QStringLiteral("TestValue"), 12);
    EXPECT_EQ(KsRegistry::instance().value(HKEY_CURRENT_USER, QStringLiteral("Software\\Kestrova\\Studio\\Settings"),
                                           QStringLiteral("TestValue")),
              QStringLiteral("12"));
    // Ends the connection before Sheet and Sink go out of scope.
    Point->Unadvise(Cookie);
}

TEST_F(BaseLibraryClasses, OptionsSheetIsRegisteredButNotInTheCategory)
{
    KsRegistry& Registry = KsRegistry::instance();
    const QString Category = QStringLiteral("\\Implemented Categories\\{653940ED-51C9-4CCB-8A36-58BFBD437F36}");
    struct Case {
        GUID Class;
        bool InCategory;
    };
    // All three classes have an in-process server path. Only the plug-in and the item are listed
    // in the category.
    for (const Case& C : {Case{CLSID_ks_OptionsSheet, false}, Case{CLSID_ks_BasePlugin, true},
                          Case{CLSID_ks_BasePluginItem, true}}) {
        const QString Key = QStringLiteral("CLSID\\") + GUIDToString(C.Class);
        EXPECT_FALSE(KsInprocServerPath(C.Class).isEmpty()) << Key.toStdString();
        EXPECT_EQ(Registry.keyExists(HKEY_CLASSES_ROOT, Key + Category), C.InCategory) << Key.toStdString();
    }
}

} // namespace
