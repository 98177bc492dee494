/*
 * Tests the plug-in registry TksPlugins: host IDs taken from a process-wide counter, lookups by ID
 * and by extension, clearing, item interfaces and loading item images into an image list. It also
 * checks the options sheet list, the TksBasePluginItemEvents sink and the TksOptionsSheetEvents
 * sink. The item sink turns IDispatch method calls into handler callbacks by DISPID, checks
 * argument counts and types, refuses property access, and connects to one item at a time. The
 * first test depends on running before any other code in the process takes host IDs.
 */
#include "fakeplugin.h"
#include "ksdispatch.h"
#include "ksideclasses.h"
#include "ksimagelist.h"
#include "ksprompt.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Each array holds the four FakeItem arguments in order: code, caption, project extension list and
// template extension.
ComPtr<FakePlugin> MakePlugin(std::initializer_list<std::array<const char*, 4>> items)
{
    auto plugin = KsMakeObject<FakePlugin>();
    for (const auto& i : items) plugin->Items.push_back(KsMakeObject<FakeItem>(i[0], i[1], i[2], i[3]));
    return plugin;
}

// Runs first in this program: the process-wide counter is still at its start.
TEST(PluginRegistry, HostIDsCountFromTheStartInCreationOrder)
{
    // A plug-in takes the next ID and then its items take theirs, so Grid and its two items use
    // 100000..100002 and Menu starts at 100003.
    TksPlugins plugins;
    TksPlugin* first = AddFakePlugin(plugins, MakePlugin({{"Grid", "Grid", "ksg", "tksg"}, {"GridPro", "Grid PRO", "ksgp", "tksgp"}}), "Grid");
    TksPlugin* second = AddFakePlugin(plugins, MakePlugin({{"Menu", "Menu", "ksm", "tksm"}}), "Menu");
    EXPECT_EQ(first->HostID, 100000);
    EXPECT_EQ(first->Items[0]->HostID, 100001);
    EXPECT_EQ(first->Items[1]->HostID, 100002);
    EXPECT_EQ(second->HostID, 100003);
    EXPECT_EQ(second->Items[0]->HostID, 100004);
    EXPECT_EQ(plugins.FindItemByID(100002), first->Items[1].get());
    // The plug-in's own ID is in the same number range but is not an item's ID.
    EXPECT_EQ(plugins.FindItemByID(100000), nullptr) << "a plug-in's own ID names no item";
    EXPECT_EQ(first->Items[1]->Info.Caption, "Grid PRO");
    EXPECT_TRUE(first->Items[1]->Info.Pro);
    EXPECT_FALSE(first->Items[0]->Info.Pro);
    EXPECT_EQ(first->Items[1]->Info.ItemIndex, 1);
    EXPECT_EQ(first->Items[1]->PluginItemIndex, 1);
}

TEST(PluginRegistry, EmptyRegistryFindsNothing)
{
    TksPlugins plugins;
    EXPECT_EQ(plugins.FindItemByID(100000), nullptr);
    EXPECT_EQ(plugins.FindItemByExt("ksg"), nullptr);
    EXPECT_TRUE(plugins.AllItems().empty());
}

TEST(PluginRegistry, FindItemByExt)
{
    TksPlugins plugins;
    TksPlugin* p = AddFakePlugin(plugins,
                                 MakePlugin({{"A", "A", "ksg", "tksg"}, {"B", "B", "tksg;ksb", "x"}, {"C", "C", "", ""}}),
                                 "P");
    TksPluginItem* a = p->Items[0].get();
    TksPluginItem* b = p->Items[1].get();
    // Each item's project and template extensions are checked before the next item's, which is why
    // "tksg" resolves to A even though B also lists it. Matching ignores case and compares whole
    // ';'-separated entries only.
    const struct {
        const char* ext;
        TksPluginItem* expected;
    } cases[] = {
        {"ksg", a},
        {"KSG", a},   // case ignored
        {"tksg", a},  // an earlier item's template beats a later item's project extension
        {"ksb", b},   // second entry of a list
        {"x", b},     // template extension
        {"ks", nullptr},  // whole entries only
        {"ksg;ksb", nullptr},
        {"", nullptr}, // a file without extension belongs to no item
    };
    for (const auto& c : cases) EXPECT_EQ(plugins.FindItemByExt(c.ext), c.expected) << c.ext;
}

TEST(PluginRegistry, ClearForgetsTheCurrentItem)
{
    TksPlugins plugins;
    TksPlugin* p = AddFakePlugin(plugins, MakePlugin({{"A", "A", "a", "ta"}}), "P");
    // CurrentItem points into the registry's items, so Clear has to reset it to null along with
    // removing every plug-in.
    plugins.CurrentItem = p->Items[0].get();
    plugins.Clear();
    EXPECT_EQ(plugins.CurrentItem, nullptr);
    EXPECT_EQ(plugins.Count(), 0);
}

TEST(PluginRegistry, ItemInterfaceIsFetchedAfreshAndNeedsThePluginObject)
{
    TksPlugins plugins;
    auto fake = MakePlugin({{"A", "A", "a", "ta"}});
    TksPlugin* p = AddFakePlugin(plugins, fake, "P");
    TksPluginItem* item = p->Items[0].get();
    ComPtr<Iks_BasePluginItem> intf = item->GetItemIntf();
    ASSERT_TRUE(intf);
    // The result is the fake plug-in's own item object, looked up again on each call rather than
    // kept.
    EXPECT_EQ(static_cast<Iks_BasePluginItem*>(fake->Items[0].get()), intf.get());
    // Index 5 is out of range for a one-item plug-in, and the lookup throws instead of returning
    // null.
    item->PluginItemIndex = 5;
    EXPECT_THROW(item->GetItemIntf(), KsException);
    // Without the plug-in's interface there is nothing to ask, so the call gives an empty pointer
    // and does not throw.
    p->Intf.reset();
    EXPECT_FALSE(item->GetItemIntf());
}

TEST(PluginRegistry, ItemImagesGoToTheImageList)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    auto fake = MakePlugin({{"A", "A", "a", "ta"}, {"B", "B", "b", "tb"}, {"C", "C", "c", "tc"}});
    fake->Items[0]->SmallImage = OleVariant::fromBytes(bmp);
    fake->Items[2]->SmallImage = OleVariant::fromBytes(bmp);
    TksPlugins plugins;
    TksPlugin* p = AddFakePlugin(plugins, fake, "P");
    TksImageList list;
    // The list already holds one image at index 0, so A lands at 1 and C at 2. B has no bitmap,
    // gets -1 and adds nothing, which leaves 3 images in all.
    list.Add(QPixmap(16, 16)); // the list may hold images already
    plugins.LoadItemImages(&list);
    EXPECT_EQ(p->Items[0]->SmallImageIndex, 1);
    EXPECT_EQ(p->Items[1]->SmallImageIndex, -1) << "an item without image";
    EXPECT_EQ(p->Items[2]->SmallImageIndex, 2);
    EXPECT_EQ(list.Count(), 3);
}

TEST(OptionsSheetList, FindByCodeIgnoresCase)
{
    TksPluginOptionsSheetList list;
    list.Add()->SheetCode = "Grid";
    TksPluginOptionsSheet* pro = list.Add();
    pro->SheetCode = "GridPro";
    EXPECT_EQ(list.FindByCode("GRIDPRO"), pro);
    EXPECT_EQ(list.FindByCode("Menu"), nullptr);
    // Sheets added later get higher host IDs.
    EXPECT_GT(pro->HostID, list.Sheet(0)->HostID);
}

// --- sinks -------------------------------------------------------------------

struct Recorded {
    // Log of handler calls, one text entry per call, compared as a '|'-joined string.
    QStringList calls;
};

// Each handler logs its call and arguments. OnDeleteOTItem throws for a negative ID, which the
// failure test uses. OnAddOTItem logs -1 for any missing item.
void Wire(TksBasePluginItemEvents& sink, Recorded& r)
{
    sink.OnChange = [&] { r.calls << "Change"; };
    sink.OnReceiveObjectTree = [&](Iks_ObjectTree* t) { r.calls << QString("Tree %1").arg(t ? "set" : "nil"); };
    sink.OnReceiveProperties = [&](Iks_Properties* p) { r.calls << QString("Props %1").arg(p ? "set" : "nil"); };
    sink.OnChangeOTItemCaption = [&](int id, const QString& c) { r.calls << QString("Caption %1 %2").arg(id).arg(c); };
    sink.OnDeleteOTItem = [&](int id) {
        if (id < 0) throw KsException("refused");
        r.calls << QString("Delete %1").arg(id);
    };
    sink.OnAddOTItem = [&](Iks_ObjectTreeItem* p, Iks_ObjectTreeItem* a) {
        std::int32_t pid = -1, aid = -1;
        if (p) p->get_ID(&pid);
        if (a) a->get_ID(&aid);
        r.calls << QString("Add %1 %2").arg(pid).arg(aid);
    };
    sink.OnMoveDownOTItem = [&](int id) { r.calls << QString("Down %1").arg(id); };
    sink.OnMoveUpOTItem = [&](int id) { r.calls << QString("Up %1").arg(id); };
    sink.OnRefreshToolbar = [&] { r.calls << "Refresh"; };
    sink.OnPostValue = [&] { r.calls << "Post"; };
    sink.OnMoveToParentOTItem = [&](int id) { r.calls << QString("ToParent %1").arg(id); };
}

TEST(ItemEventsSink, MethodCallsReachTheirHandlersWithCheckedArguments)
{
    TksBasePluginItemEvents sink;
    Recorded r;
    Wire(sink, r);
    auto parent = KsMakeObject<FakeTreeItem>(10, "P", "p");
    auto added = KsMakeObject<FakeTreeItem>(11, "A", "a");
    auto tree = KsMakeObject<FakeTree>();
    // DISPIDs 1..11 reach one handler each, and 0 and 12 are unknown. Count and type checks fail
    // before any handler runs, which is why the expected log stays empty. A 16-bit integer is
    // accepted for 5 while the string "3" is refused. An empty value for 3 and a null for 2 both
    // arrive as null pointers.
    const struct {
        DISPID id;
        std::vector<OleVariant> args;
        HRESULT hr;
        const char* call; // "" = no handler ran
    } cases[] = {
        {1, {}, S_OK, "Change"},
        {2, {OleVariant(static_cast<IDispatch*>(tree.get()))}, S_OK, "Tree set"},
        {2, {OleVariant::null()}, S_OK, "Tree nil"},
        {3, {OleVariant()}, S_OK, "Props nil"},
        {4, {OleVariant(7), OleVariant("Caption")}, S_OK, "Caption 7 Caption"},
        {5, {OleVariant(std::int16_t(3))}, S_OK, "Delete 3"},
        {6, {OleVariant(static_cast<IDispatch*>(parent.get())), OleVariant(static_cast<IDispatch*>(added.get()))}, S_OK,
         "Add 10 11"},
        {7, {OleVariant(4)}, S_OK, "Down 4"},
        {8, {OleVariant(4)}, S_OK, "Up 4"},
        {9, {}, S_OK, "Refresh"},
        {10, {}, S_OK, "Post"},
        {11, {OleVariant(4)}, S_OK, "ToParent 4"},
        {12, {}, DISP_E_MEMBERNOTFOUND, ""},
        {0, {}, DISP_E_MEMBERNOTFOUND, ""},
        {5, {}, DISP_E_BADPARAMCOUNT, ""},
        {5, {OleVariant(1), OleVariant(2)}, DISP_E_BADPARAMCOUNT, ""},
        {5, {OleVariant("3")}, DISP_E_TYPEMISMATCH, ""},
        {4, {OleVariant("7"), OleVariant("Caption")}, DISP_E_TYPEMISMATCH, ""},
        {4, {OleVariant(7), OleVariant(8)}, DISP_E_TYPEMISMATCH, ""},
        {2, {OleVariant(5)}, DISP_E_TYPEMISMATCH, ""},
        {2, {OleVariant(static_cast<IDispatch*>(parent.get()))}, DISP_E_TYPEMISMATCH, ""}, // not a tree
    };
    for (const auto& c : cases) {
        // Cleared per case so each expectation sees only that call's entries.
        r.calls.clear();
        const HRESULT hr = KsInvokeMethod(&sink, c.id, std::span<const OleVariant>(c.args));
        EXPECT_EQ(hr, c.hr) << "DISPID " << c.id;
        EXPECT_EQ(r.calls.join("|"), QString(c.call)) << "DISPID " << c.id;
    }
}

TEST(ItemEventsSink, RefusesPropertyAccessAndReportsHandlerFailures)
{
    TksBasePluginItemEvents sink;
    Recorded r;
    Wire(sink, r);
    OleVariant arg(5);
    DISPPARAMS params;
    params.rgvarg = &arg;
    params.cArgs = 1;
    // A property get is refused with a fixed error message, and no handler runs even though the
    // DISPID exists.
    EXPECT_TRUE(FAILED(sink.Invoke(5, DISPATCH_PROPERTYGET, &params, nullptr)));
    EXPECT_EQ(KsTakeErrorInfo(), "TksBasePluginItemEvents only supports sinking of method calls!");
    EXPECT_TRUE(r.calls.isEmpty());

    // An exception thrown by a handler comes back as a failed HRESULT, with its message taken as
    // the error info.
    EXPECT_TRUE(FAILED(KsInvokeMethod(&sink, 5, {OleVariant(-1)})));
    EXPECT_EQ(KsTakeErrorInfo(), "refused");

    // The options sheet sink knows only DISPID 1, and it refuses property access in the same way.
    TksOptionsSheetEvents sheet;
    int changes = 0;
    sheet.OnChange = [&] { ++changes; };
    EXPECT_EQ(KsInvokeMethod(&sheet, 1), S_OK);
    EXPECT_EQ(KsInvokeMethod(&sheet, 2), DISP_E_MEMBERNOTFOUND);
    EXPECT_TRUE(FAILED(sheet.Invoke(1, DISPATCH_PROPERTYGET, nullptr, nullptr)));
    EXPECT_EQ(changes, 1);
}

// Connect drops any earlier connection, so after the switch only the second item's events are
// delivered: 9 from the first item before the switch and 10 from the second, giving
// "Refresh|Post".
TEST(ItemEventsSink, ConnectsOnceAndReconnectsToAnotherItem)
{
    auto first = KsMakeObject<FakeItem>("A", "A", "a", "ta");
    auto second = KsMakeObject<FakeItem>("B", "B", "b", "tb");
    TksBasePluginItemEvents sink;
    Recorded r;
    Wire(sink, r);
    sink.Connect(static_cast<Iks_BasePluginItem*>(first.get()));
    EXPECT_TRUE(sink.IsConnected());
    first->Fire(9);
    sink.Connect(static_cast<Iks_BasePluginItem*>(second.get()));
    EXPECT_FALSE(first->Events()->isConnected()) << "the earlier connection is dropped";
    first->Fire(9);
    second->Fire(10);
    EXPECT_EQ(r.calls.join("|"), "Refresh|Post");
    sink.Disconnect();
    EXPECT_FALSE(second->Events()->isConnected());
    sink.Disconnect(); // twice is harmless
}

TEST(ItemEventsSink, ConnectingToAnObjectWithoutEventsShowsTheErrorAndRaises)
{
    // The scripted prompt service collects the message shown for the failed connect, and the
    // sink's name "ItemEvents" appears in that text.
    KsScriptedPromptService prompt;
    KsPromptScope scope(prompt);
    auto tree = KsMakeObject<FakeTree>(); // no connection points
    TksBasePluginItemEvents sink("ItemEvents");
    EXPECT_THROW(sink.Connect(tree.get()), KsException);
    EXPECT_FALSE(sink.IsConnected());
    ASSERT_EQ(prompt.Messages.size(), 1u);
    EXPECT_TRUE(prompt.Messages[0].text.startsWith("Unable to connect ItemEvents.\r"));
    // A null object also makes Connect throw.
    EXPECT_THROW(sink.Connect(nullptr), KsException);
}

} // namespace
