/*
 * Keeps the host's registry of plug-ins, their items and option sheets, and receives their COM
 * events. LoadPlugins reads the installed plug-in list, creates each plug-in and copies each
 * item's info. AllItems then walks plug-ins and items in that order for every lookup. KsNextHostID
 * gives plug-ins, items and sheets one shared run of ids. TksBaseEventsSink advises itself to a
 * source's connection point and passes checked method calls to the DoInvoke of a subclass. That
 * subclass decodes the arguments and calls whichever handler member is set.
 */
#include "ksideclasses.h"

#include "kscomerror.h"
#include "kscomruntime.h"
#include "ksdispatch.h"
#include "ksimagelist.h"
#include "ksprompt.h"
#include "ksshellutils.h"
#include "ksstrutils.h"
#include "olevariant.h"

// The counter starts at 100000 and goes up by one on each call. Because plug-ins, items and option
// sheets all draw from it, no two of them share an id in one run.
int KsNextHostID()
{
    static int next = 100000;
    return next++;
}

// ---------------------------------------------------------------------------
// TksBaseEventsSink

TksBaseEventsSink::TksBaseEventsSink(const GUID& sinkIID, QString name) : m_sinkIID(sinkIID), m_name(std::move(name)) {}

TksBaseEventsSink::~TksBaseEventsSink()
{
    Disconnect();
}

// Disconnect comes first, so the sink is advised to at most one source at a time. The fields are
// set only after Advise succeeds. A failure on the way tells the person and rethrows, and leaves
// the sink disconnected.
void TksBaseEventsSink::Connect(IUnknown* source)
{
    // A null source raises before the current connection is dropped, so that connection stays as
    // it was.
    if (!source) throw KsException("Invalid interface for event connect");
    Disconnect();
    try {
        ComPtr<IConnectionPointContainer> container;
        OleCheck(source->QueryInterface(ks_uuidof<IConnectionPointContainer>(), container.putVoid()));
        ComPtr<IConnectionPoint> point;
        OleCheck(container->FindConnectionPoint(m_sinkIID, point.put()));
        ULONG cookie = 0;
        OleCheck(point->Advise(static_cast<IDispatch*>(this), &cookie));
        m_connectionPoint = point;
        m_cookie = cookie;
        m_source = source;
    } catch (const KsException& e) {
        KsPrompt().MessageBox(KsMsgType::Error, QString("Unable to connect %1.\r%2").arg(m_name, e.message()),
                              KsMsgButtons::OK);
        throw;
    }
}

void TksBaseEventsSink::Disconnect()
{
    // m_source marks a live connection, so a second call, or a call before Connect, does nothing.
    if (!m_source) return;
    if (m_connectionPoint) m_connectionPoint->Unadvise(m_cookie); // a failure changes nothing here
    m_connectionPoint.reset();
    m_source.reset();
    m_cookie = 0;
}

HRESULT TksBaseEventsSink::QueryInterface(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    // All three interfaces are answered with the same IDispatch pointer. A source that asks for
    // its own event interface therefore gets this object.
    if (iid == ks_uuidof<IUnknown>() || iid == ks_uuidof<IDispatch>() || iid == m_sinkIID) {
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT TksBaseEventsSink::GetIDsOfNames(const QString&, DISPID* dispId)
{
    // Names are never resolved, so a source must invoke events by DISPID.
    if (dispId) *dispId = DISPID_UNKNOWN;
    return E_NOTIMPL;
}

// The code only accepts method calls. argMap gives, for each formal argument index, its position
// in rgvarg. Positional arguments arrive in reverse, so with three arguments argMap is {2,1,0}. A
// named argument then overrides its slot: if rgdispidNamedArgs[0] is 1, argMap[1] becomes 0. Named
// ids outside 0..count-1 are ignored.
HRESULT TksBaseEventsSink::Invoke(DISPID dispId, std::uint16_t flags, DISPPARAMS* params, OleVariant* result)
{
    return ks_guard([&]() -> HRESULT {
        if (!(flags & DISPATCH_METHOD))
            throw KsException(QString("%1 only supports sinking of method calls!").arg(SinkClassName()));
        std::vector<int> argMap;
        if (params && params->cArgs > 0) {
            const int count = static_cast<int>(params->cArgs);
            argMap.assign(static_cast<size_t>(count), 0);
            for (int k = 0; k < count; ++k) argMap[static_cast<size_t>(k)] = count - k - 1;
            for (std::uint32_t k = 0; k < params->cNamedArgs && params->rgdispidNamedArgs; ++k) {
                const DISPID named = params->rgdispidNamedArgs[k];
                if (named >= 0 && named < count) argMap[static_cast<size_t>(named)] = static_cast<int>(k);
            }
        }
        return DoInvoke(dispId, flags, params, argMap, result);
    });
}

// ---------------------------------------------------------------------------
// TksBasePluginItemEvents

namespace {

// Arguments are read from rgvarg by position (0 = the last argument). A value
// of the wrong kind ends the call with DISP_E_TYPEMISMATCH, so a plug-in that
// sends a malformed event learns it instead of the host guessing.
struct ArgError {
    // Carries the HRESULT from the argument readers up to the catch in DoInvoke. A bad argument
    // thus becomes the call's result, not an exception past the sink.
    HRESULT hr;
};

const OleVariant& ArgAt(const DISPPARAMS* params, unsigned position)
{
    // The position is not checked here. DoInvoke calls KsCheckDispArgs with the event's ArgCount
    // before any reader runs.
    return params->rgvarg[position].deref();
}

int IntArg(const DISPPARAMS* params, unsigned position)
{
    const OleVariant& v = ArgAt(params, position);
    // Only the integer variant kinds are accepted: a double or the string "5" is a type mismatch.
    // An integer kind that toInt reports as not converted is a mismatch too.
    switch (v.vt()) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4:
    case VT_I8: case VT_UI8: case VT_INT: case VT_UINT: {
        bool ok = false;
        const int value = v.toInt(&ok);
        if (ok) return value;
        break;
    }
    default:
        break;
    }
    throw ArgError{DISP_E_TYPEMISMATCH};
}

QString TextArg(const DISPPARAMS* params, unsigned position)
{
    const OleVariant& v = ArgAt(params, position);
    // Only a BSTR counts as text. A number is not turned into text.
    if (v.vt() != VT_BSTR) throw ArgError{DISP_E_TYPEMISMATCH};
    return v.toString();
}

// An interface argument: empty, Null and a null reference give null; an
// object without the interface is a type mismatch.
template <class I>
ComPtr<I> IntfArg(const DISPPARAMS* params, unsigned position)
{
    const OleVariant& v = ArgAt(params, position);
    if (v.isEmpty() || v.isNull()) return {};
    if (v.vt() != VT_UNKNOWN && v.vt() != VT_DISPATCH) throw ArgError{DISP_E_TYPEMISMATCH};
    IUnknown* unknown = v.toUnknown();
    if (!unknown) return {};
    ComPtr<I> result;
    if (FAILED(unknown->QueryInterface(ks_uuidof<I>(), result.putVoid()))) throw ArgError{DISP_E_TYPEMISMATCH};
    return result;
}

// The number of arguments each event carries. The host calls KsCheckDispArgs with this count
// before it reads any of them. Where an event has two arguments, position 1 is the first one and 0
// the last.
constexpr unsigned ArgCount(DISPID dispId)
{
    switch (dispId) {
    case Iks_BasePluginItemEvents::DISPID_OnChange:
    case Iks_BasePluginItemEvents::DISPID_OnRefreshToolbar:
    case Iks_BasePluginItemEvents::DISPID_OnPostValue:
        return 0;
    case Iks_BasePluginItemEvents::DISPID_OnChangeOTItemCaption:
    case Iks_BasePluginItemEvents::DISPID_OnAddOTItem:
        return 2;
    default:
        return 1;
    }
}

} // namespace

TksBasePluginItemEvents::TksBasePluginItemEvents(QString name)
    : TksBaseEventsSink(ks_uuidof<Iks_BasePluginItemEvents>(), std::move(name))
{
}

HRESULT TksBasePluginItemEvents::DoInvoke(DISPID dispId, std::uint16_t, DISPPARAMS* params, const std::vector<int>&,
                                          OleVariant*)
{
    using E = Iks_BasePluginItemEvents;
    // A DISPID outside the range from OnChange to OnMoveToParentOTItem is unknown. Any gap inside
    // the range reaches the switch's default.
    if (dispId < E::DISPID_OnChange || dispId > E::DISPID_OnMoveToParentOTItem) return DISP_E_MEMBERNOTFOUND;
    if (const HRESULT hr = KsCheckDispArgs(params, ArgCount(dispId)); FAILED(hr)) return hr;
    try {
        switch (dispId) {
        case E::DISPID_OnChange:
            if (OnChange) OnChange();
            break;
        case E::DISPID_OnReceiveObjectTree: {
            const auto tree = IntfArg<Iks_ObjectTree>(params, 0);
            if (OnReceiveObjectTree) OnReceiveObjectTree(tree.get());
            break;
        }
        case E::DISPID_OnReceiveProperties: {
            const auto props = IntfArg<Iks_Properties>(params, 0);
            if (OnReceiveProperties) OnReceiveProperties(props.get());
            break;
        }
        case E::DISPID_OnChangeOTItemCaption: {
            // Position 1 holds the first argument, the id, and position 0 holds the caption after
            // it. Both are read before the handler runs, so a mismatch in either leaves the
            // handler uncalled.
            const int id = IntArg(params, 1);
            const QString caption = TextArg(params, 0);
            if (OnChangeOTItemCaption) OnChangeOTItemCaption(id, caption);
            break;
        }
        case E::DISPID_OnDeleteOTItem: {
            const int id = IntArg(params, 0);
            if (OnDeleteOTItem) OnDeleteOTItem(id);
            break;
        }
        case E::DISPID_OnAddOTItem: {
            // Either item may arrive empty or Null, and then the handler gets a null pointer for
            // it.
            const auto parent = IntfArg<Iks_ObjectTreeItem>(params, 1);
            const auto added = IntfArg<Iks_ObjectTreeItem>(params, 0);
            if (OnAddOTItem) OnAddOTItem(parent.get(), added.get());
            break;
        }
        case E::DISPID_OnMoveDownOTItem: {
            const int id = IntArg(params, 0);
            if (OnMoveDownOTItem) OnMoveDownOTItem(id);
            break;
        }
        case E::DISPID_OnMoveUpOTItem: {
            const int id = IntArg(params, 0);
            if (OnMoveUpOTItem) OnMoveUpOTItem(id);
            break;
        }
        case E::DISPID_OnRefreshToolbar:
            if (OnRefreshToolbar) OnRefreshToolbar();
            break;
        case E::DISPID_OnPostValue:
            if (OnPostValue) OnPostValue();
            break;
        case E::DISPID_OnMoveToParentOTItem: {
            const int id = IntArg(params, 0);
            if (OnMoveToParentOTItem) OnMoveToParentOTItem(id);
            break;
        }
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    } catch (const ArgError& e) {
        return e.hr;
    }
    return S_OK;
}

// ---------------------------------------------------------------------------
// TksOptionsSheetEvents

TksOptionsSheetEvents::TksOptionsSheetEvents(QString name)
    : TksBaseEventsSink(ks_uuidof<Iks_OptionsSheetEvents>(), std::move(name))
{
}

HRESULT TksOptionsSheetEvents::DoInvoke(DISPID dispId, std::uint16_t, DISPPARAMS* params, const std::vector<int>&,
                                        OleVariant*)
{
    // The options sheet sends one event, DISPID 1, with no arguments, and it is taken as a change.
    if (dispId != 1) return DISP_E_MEMBERNOTFOUND;
    if (const HRESULT hr = KsCheckDispArgs(params, 0); FAILED(hr)) return hr;
    if (OnChange) OnChange();
    return S_OK;
}

// ---------------------------------------------------------------------------
// Registry

TksPluginItem::TksPluginItem(TksPlugin* owner) : HostID(KsNextHostID()), m_plugin(owner)
{
    ClearPluginItemInfo(Info);
}

// The item is asked for again on every call, by PluginItemIndex. The result is null while the
// plug-in is not created. It raises when the plug-in returns no entry at that index.
ComPtr<Iks_BasePluginItem> TksPluginItem::GetItemIntf() const
{
    if (!m_plugin || !m_plugin->Intf) return {};
    ComPtr<IDispatch> entry;
    OleCheck(m_plugin->Intf->get_Items(PluginItemIndex, entry.put()));
    if (!entry) throw KsException(QString("The plug-in has no item %1").arg(PluginItemIndex));
    // Asked for rather than cast: a C++ object's IDispatch need not share the
    // item interface's address.
    ComPtr<Iks_BasePluginItem> item;
    OleCheck(entry->QueryInterface(ks_uuidof<Iks_BasePluginItem>(), item.putVoid()));
    return item;
}

TksPlugin::TksPlugin() : HostID(KsNextHostID())
{
    ClearPluginInfo(Info);
}

TksPlugin::~TksPlugin()
{
    // The events are disconnected before the items and the interface are released.
    Events.Disconnect();
    Items.clear();
    Intf.reset();
}

void TksPlugin::CreatePlugin(quintptr appHandle)
{
    // A plug-in is created once. Intf is set before PrepareItems, so if PrepareItems fails, a
    // later call returns here without preparing it again.
    if (Intf) return;
    ComPtr<IUnknown> object;
    OleCheck(CoCreateInstance(Info.ClassGUID, nullptr, ks_uuidof<IUnknown>(), object.putVoid()));
    ComPtr<Iks_BasePlugin> plugin;
    OleCheck(object->QueryInterface(ks_uuidof<Iks_BasePlugin>(), plugin.putVoid()));
    Intf = plugin;
    OleCheck(Intf->PrepareItems(appHandle));
}

TksPluginItem* TksPlugin::AddItem()
{
    // The plug-in owns its items. The returned pointer lasts until Items is cleared, which
    // ReadItems and the destructor both do.
    Items.push_back(std::make_unique<TksPluginItem>(this));
    return Items.back().get();
}

TksPlugins::TksPlugins() = default;

TksPlugins::~TksPlugins()
{
    Clear();
}

void TksPlugins::Clear()
{
    // CurrentItem is cleared before the plug-ins are destroyed, so it never points at a freed
    // item.
    CurrentItem = nullptr;
    m_plugins.clear();
}

TksPlugin* TksPlugins::Add()
{
    m_plugins.push_back(std::make_unique<TksPlugin>());
    return m_plugins.back().get();
}

void TksPlugins::LoadPlugins(const QString& programFolder)
{
    // Loading replaces the whole registry. Each plug-in is added before its info is read, so a
    // failing OleCheck raises and leaves the plug-ins read so far, the last possibly only partly
    // filled.
    Clear();
    ComPtr<Iks_PluginList> list = KsCreateComObject<Iks_PluginList>(CLSID_ks_PluginList);
    OleCheck(list->ReadPlugins(AddTrailingBackslash(programFolder), 1));
    std::int32_t count = 0;
    OleCheck(list->get_Count(&count));
    for (std::int32_t i = 0; i < count; ++i) {
        ComPtr<IDispatch> entryDisp;
        OleCheck(list->get_Items(i, entryDisp.put()));
        ComPtr<Iks_PluginItem> entry;
        if (entryDisp) OleCheck(entryDisp->QueryInterface(ks_uuidof<Iks_PluginItem>(), entry.putVoid()));
        // An entry without the Iks_PluginItem interface is skipped, not refused.
        if (!entry) continue;
        TksPlugin* plugin = Add();
        OleCheck(entry->get_FileName(&plugin->Info.FileName));
        OleCheck(entry->get_Description(&plugin->Info.Description));
        OleCheck(entry->get_ComClassName(&plugin->Info.ComClassName));
        OleCheck(entry->get_ClassGUID(&plugin->Info.ClassGUID));
        VARIANT_BOOL haveProps = VARIANT_FALSE;
        OleCheck(entry->get_HaveProperties(&haveProps));
        plugin->Info.HaveProperties = haveProps != VARIANT_FALSE;
        // The handler hears each plug-in's description before that plug-in is created.
        if (OnLoadPlugin) OnLoadPlugin(plugin->Info.Description);
        plugin->CreatePlugin(AppHandle);

        ReadItems(plugin);
    }
}

void TksPlugins::ReadItems(TksPlugin* plugin)
{
    // The items are read afresh each time. Unlike a bad entry in the plug-in list, an item without
    // Iks_BasePluginItem refuses the plug-in with an exception.
    plugin->Items.clear();
    if (!plugin->Intf) return;
    std::int32_t itemCount = 0;
    OleCheck(plugin->Intf->get_Count(&itemCount));
    for (std::int32_t j = 0; j < itemCount; ++j) {
        ComPtr<IDispatch> itemDisp;
        OleCheck(plugin->Intf->get_Items(j, itemDisp.put()));
        ComPtr<Iks_BasePluginItem> item;
        if (itemDisp) OleCheck(itemDisp->QueryInterface(ks_uuidof<Iks_BasePluginItem>(), item.putVoid()));
        if (!item) throw KsException(QString("The plug-in \"%1\" has no item %2").arg(plugin->Info.Description).arg(j));
        TksPluginItemInfo info;
        ClearPluginItemInfo(info);
        OleCheck(item->get_InternalCode(&info.InternalCode));
        OleCheck(item->get_Caption(&info.Caption));
        OleCheck(item->get_Description(&info.Description));
        OleCheck(item->get_SmallImage(&info.SmallImage));
        OleCheck(item->get_SupportFileExt(&info.SupportFileExt));
        OleCheck(item->get_TemplateFileExt(&info.TemplateFileExt));
        OleCheck(item->get_WorkDirName(&info.WorkDirName));
        std::int32_t proKind = 0;
        OleCheck(item->get_ProKind(&proKind));
        // Only a positive ProKind counts as Pro, so zero and negative values both give false.
        info.Pro = proKind > 0;
        VARIANT_BOOL supportImport = VARIANT_FALSE;
        OleCheck(item->get_SupportImport(&supportImport));
        info.SupportImport = supportImport != VARIANT_FALSE;
        info.ItemIndex = j;
        TksPluginItem* added = plugin->AddItem();
        added->Info = info;
        // The item keeps its index in the plug-in, which is what GetItemIntf later asks the
        // plug-in for.
        added->PluginItemIndex = j;
    }
}

void TksPlugins::LoadItemImages(TksImageList* list)
{
    if (!list) return;
    // Each item's small image is added under its HostID, and the index it gets is kept on the
    // item. A null list leaves every index as it was.
    TksImageLoader loader(list);
    for (TksPluginItem* item : AllItems())
        item->SmallImageIndex = loader.AddImage(item->HostID, item->Info.SmallImage, false);
}

std::vector<TksPluginItem*> TksPlugins::AllItems() const
{
    // Plug-ins in load order, each with its items in plug-in order. FindItemByExt depends on this
    // order.
    std::vector<TksPluginItem*> all;
    for (const auto& plugin : m_plugins)
        for (const auto& item : plugin->Items) all.push_back(item.get());
    return all;
}

TksPluginItem* TksPlugins::FindItemByID(int id) const
{
    for (TksPluginItem* item : AllItems())
        if (item->HostID == id) return item;
    return nullptr;
}

TksPluginItem* TksPlugins::FindItemByExt(const QString& ext) const
{
    // Both extension fields are lists separated by ";". An empty extension matches nothing.
    if (ext.isEmpty()) return nullptr;
    // Item by item: an earlier item's template extension wins over a later item's project one.
    for (TksPluginItem* item : AllItems())
        if (IsWordInList(ext, item->Info.SupportFileExt, ";") || IsWordInList(ext, item->Info.TemplateFileExt, ";"))
            return item;
    return nullptr;
}

TksPluginOptionsSheet::TksPluginOptionsSheet() : HostID(KsNextHostID()) {}

TksPluginOptionsSheet* TksPluginOptionsSheetList::Add()
{
    m_sheets.push_back(std::make_unique<TksPluginOptionsSheet>());
    return m_sheets.back().get();
}

TksPluginOptionsSheet* TksPluginOptionsSheetList::FindByCode(const QString& code) const
{
    // The first sheet whose code IsSameText finds equal is returned. Later sheets with the same
    // code are never found.
    for (const auto& sheet : m_sheets)
        if (IsSameText(sheet->SheetCode, code)) return sheet.get();
    return nullptr;
}
