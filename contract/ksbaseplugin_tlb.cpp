/*
 * Builds the type-library table for ksBasePlugin at compile time and implements the event callers
 * declared in the header. Small helper functions turn a name and a GUID into a KsTypeLibEntry of
 * the right kind. kEntries lists each interface before the class that exposes it, and
 * ksBasePluginTypeLib hands out a reference to the one static table. Every event caller goes
 * through raise. raise skips the call when no sink is connected; otherwise it invokes the event's
 * DISPID with its arguments on the sink.
 */
#include "ksbaseplugin_tlb.h"

#include "ksdispatch.h"
#include "olevariant.h"

#include <initializer_list>
#include <iterator>

namespace {

// Each class lists its interfaces as a name, an identifier and a flag. In this file and the
// header, the flag is set only on event interfaces.
constexpr KsTypeLibClassInterface kPluginListIntf[] = {{"Iks_PluginList", IID_Iks_PluginList, false}};
constexpr KsTypeLibClassInterface kPluginItemIntf[] = {{"Iks_PluginItem", IID_Iks_PluginItem, false}};
constexpr KsTypeLibClassInterface kToolbarItemsIntf[] = {{"Iks_ToolbarItems", IID_Iks_ToolbarItems, false}};
// The toolbar command is the one local list here with two entries, so coClass receives N = 2 for
// it.
constexpr KsTypeLibClassInterface kToolbarItemIntf[] = {
    {"Iks_ToolbarItem", IID_Iks_ToolbarItem, false},
    {"Iks_ToolbarItemEvents", DIID_Iks_ToolbarItemEvents, true},
};
constexpr KsTypeLibClassInterface kPropertiesIntf[] = {{"Iks_Properties", IID_Iks_Properties, false}};
constexpr KsTypeLibClassInterface kPropertyIntf[] = {{"Iks_Property", IID_Iks_Property, false}};
constexpr KsTypeLibClassInterface kObjectTreeIntf[] = {{"Iks_ObjectTree", IID_Iks_ObjectTree, false}};
constexpr KsTypeLibClassInterface kObjectTreeItemIntf[] = {{"Iks_ObjectTreeItem", IID_Iks_ObjectTreeItem, false}};
constexpr KsTypeLibClassInterface kImageListIntf[] = {{"Iks_ImageList", IID_Iks_ImageList, false}};
constexpr KsTypeLibClassInterface kImageItemIntf[] = {{"Iks_ImageItem", IID_Iks_ImageItem, false}};

// Interface, dispatch interface and enumeration entries carry no interface list, so they get
// nullptr and a count of 0.
constexpr KsTypeLibEntry intf(const char* name, const GUID& iid, const char* help = "")
{
    return {KsTypeKind::Interface, name, iid, help, nullptr, 0};
}
constexpr KsTypeLibEntry dispIntf(const char* name, const GUID& iid)
{
    return {KsTypeKind::DispInterface, name, iid, "", nullptr, 0};
}
constexpr KsTypeLibEntry enumeration(const char* name, const GUID& id)
{
    return {KsTypeKind::Enum, name, id, "", nullptr, 0};
}
// N is deduced from the array's length, so the stored count always matches the list. For example,
// passing KsPluginItemClassInterfaces gives N = 2.
template <int N>
constexpr KsTypeLibEntry coClass(const char* name, const GUID& clsid, const char* help,
                                 const KsTypeLibClassInterface (&interfaces)[N])
{
    return {KsTypeKind::CoClass, name, clsid, help, interfaces, N};
}

// Each class entry follows the interfaces it names. A new class needs its entries added here and a
// matching change to the count check below.
constexpr KsTypeLibEntry kEntries[] = {
    intf("Iks_BasePluginItem", IID_Iks_BasePluginItem, "Dispatch interface for ks_BasePluginItem Object"),
    dispIntf("Iks_BasePluginItemEvents", DIID_Iks_BasePluginItemEvents),
    coClass("ks_BasePluginItem", CLSID_ks_BasePluginItem, "Base Plugin item class for Kestrova Studio",
            KsPluginItemClassInterfaces),
    intf("Iks_BasePlugin", IID_Iks_BasePlugin, "Dispatch interface for ks_BasePlugin Object"),
    coClass("ks_BasePlugin", CLSID_ks_BasePlugin, "Base Plugin class for Kestrova Studio", KsPluginClassInterfaces),
    intf("Iks_PluginList", IID_Iks_PluginList),
    coClass("ks_PluginList", CLSID_ks_PluginList, "Plugin list for Kestrova Studio", kPluginListIntf),
    intf("Iks_PluginItem", IID_Iks_PluginItem),
    coClass("ks_PluginItem", CLSID_ks_PluginItem, "Plugin item object for Kestrova Studio", kPluginItemIntf),
    intf("Iks_ToolbarItems", IID_Iks_ToolbarItems),
    coClass("ks_ToolbarItems", CLSID_ks_ToolbarItems, "List of toolbar items for Kestrova Studio IDE",
            kToolbarItemsIntf),
    intf("Iks_ToolbarItem", IID_Iks_ToolbarItem),
    dispIntf("Iks_ToolbarItemEvents", DIID_Iks_ToolbarItemEvents),
    coClass("ks_ToolbarItem", CLSID_ks_ToolbarItem, "Toolbar item for Kestrova Studio IDE", kToolbarItemIntf),
    intf("Iks_Properties", IID_Iks_Properties),
    coClass("ks_Properties", CLSID_ks_Properties, "Collection of Kestrova Studio properties", kPropertiesIntf),
    intf("Iks_Property", IID_Iks_Property),
    coClass("ks_Property", CLSID_ks_Property, "Kestrova Studio property", kPropertyIntf),
    enumeration("ksPropType", TYPEID_ksPropType),
    intf("Iks_ObjectTree", IID_Iks_ObjectTree),
    coClass("ks_ObjectTree", CLSID_ks_ObjectTree, "Collection of Kestrova Studio tree objects", kObjectTreeIntf),
    intf("Iks_ObjectTreeItem", IID_Iks_ObjectTreeItem),
    coClass("ks_ObjectTreeItem", CLSID_ks_ObjectTreeItem, "Kestrova Studio tree object", kObjectTreeItemIntf),
    enumeration("ksObjectState", TYPEID_ksObjectState),
    intf("Iks_OptionsSheet", IID_Iks_OptionsSheet),
    dispIntf("Iks_OptionsSheetEvents", DIID_Iks_OptionsSheetEvents),
    coClass("ks_OptionsSheet", CLSID_ks_OptionsSheet, "Kestrova plugin options sheet", KsOptionsSheetClassInterfaces),
    intf("Iks_ImageList", IID_Iks_ImageList),
    coClass("ks_ImageList", CLSID_ks_ImageList, "Kestrova image list", kImageListIntf),
    intf("Iks_ImageItem", IID_Iks_ImageItem),
    coClass("ks_ImageItem", CLSID_ks_ImageItem, "Kestrova image item", kImageItemIntf),
    enumeration("ksPluginMode", TYPEID_ksPluginMode),
    enumeration("ksScriptPart", TYPEID_ksScriptPart),
};
// Compilation fails if an entry is added or removed without this count being updated. The header's
// comment gives the same number.
static_assert(std::size(kEntries) == 33);

// std::size yields size_t, but the table stores an int count, hence the cast.
constexpr KsTypeLibTable kTable = {
    LIBID_ksBasePlugin,
    "ksBasePlugin",
    "ksBasePlugin Library",
    ksBasePluginMajorVersion,
    ksBasePluginMinorVersion,
    kEntries,
    static_cast<int>(std::size(kEntries)),
};

} // namespace

// Returns a reference to the static constexpr table, so every caller sees the same object and
// nothing is built at run time.
const KsTypeLibTable& ksBasePluginTypeLib()
{
    return kTable;
}

// --- event callers -------------------------------------------------------------

namespace {

// Without a sink the event is dropped and S_OK is returned, so callers need no null check.
// Otherwise the HRESULT of KsInvokeMethod is passed back unchanged. Arguments are listed here in
// the event's declared order.
HRESULT raise(IDispatch* sink, DISPID id, std::initializer_list<OleVariant> args = {})
{
    return sink ? KsInvokeMethod(sink, id, args) : S_OK;
}

using Events = Iks_BasePluginItemEvents;

} // namespace

HRESULT Iks_BasePluginItemEventsDisp::OnChange()
{
    return raise(m_sink, Events::DISPID_OnChange);
}
HRESULT Iks_BasePluginItemEventsDisp::OnReceiveObjectTree(Iks_ObjectTree* Value)
{
    // Interface pointers are upcast to IDispatch, which is a base of every Iks_ interface, so they
    // travel in the variant as dispatch objects.
    return raise(m_sink, Events::DISPID_OnReceiveObjectTree, {OleVariant(static_cast<IDispatch*>(Value))});
}
HRESULT Iks_BasePluginItemEventsDisp::OnReceiveProperties(Iks_Properties* Value)
{
    return raise(m_sink, Events::DISPID_OnReceiveProperties, {OleVariant(static_cast<IDispatch*>(Value))});
}
HRESULT Iks_BasePluginItemEventsDisp::OnChangeOTItemCaption(std::int32_t ID, const BSTR& Caption)
{
    // Two arguments: the node's ID and then its new caption, in the order the DISPID comment
    // gives.
    return raise(m_sink, Events::DISPID_OnChangeOTItemCaption, {OleVariant(ID), OleVariant(Caption)});
}
HRESULT Iks_BasePluginItemEventsDisp::OnDeleteOTItem(std::int32_t ID)
{
    return raise(m_sink, Events::DISPID_OnDeleteOTItem, {OleVariant(ID)});
}
HRESULT Iks_BasePluginItemEventsDisp::OnAddOTItem(Iks_ObjectTreeItem* ParentItem, Iks_ObjectTreeItem* AddedItem)
{
    // ParentItem goes first and AddedItem second, matching the declared argument order.
    return raise(m_sink, Events::DISPID_OnAddOTItem,
                 {OleVariant(static_cast<IDispatch*>(ParentItem)), OleVariant(static_cast<IDispatch*>(AddedItem))});
}
HRESULT Iks_BasePluginItemEventsDisp::OnMoveDownOTItem(std::int32_t ID)
{
    return raise(m_sink, Events::DISPID_OnMoveDownOTItem, {OleVariant(ID)});
}
HRESULT Iks_BasePluginItemEventsDisp::OnMoveUpOTItem(std::int32_t ID)
{
    return raise(m_sink, Events::DISPID_OnMoveUpOTItem, {OleVariant(ID)});
}
HRESULT Iks_BasePluginItemEventsDisp::OnRefreshToolbar()
{
    return raise(m_sink, Events::DISPID_OnRefreshToolbar);
}
HRESULT Iks_BasePluginItemEventsDisp::OnPostValue()
{
    return raise(m_sink, Events::DISPID_OnPostValue);
}
HRESULT Iks_BasePluginItemEventsDisp::OnMoveToParentOTItem(std::int32_t ID)
{
    return raise(m_sink, Events::DISPID_OnMoveToParentOTItem, {OleVariant(ID)});
}

// Named through Iks_OptionsSheetEvents, not the Events alias, because that alias refers to the
// item events. Both interfaces happen to use DISPID 1 for OnChange.
HRESULT Iks_OptionsSheetEventsDisp::OnChange()
{
    return raise(m_sink, Iks_OptionsSheetEvents::DISPID_OnChange);
}
