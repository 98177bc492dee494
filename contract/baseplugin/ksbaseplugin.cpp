// The base plug-in library: its class table, entry points and registration.
#include "ksbaseplugin_tlb.h"
#include "ksbasepluginbases.h"
#include "kscomserver.h"
#include "ksimagelistintf.h"
#include "ksintfshared.h"
#include "ksobjecttreeintf.h"
#include "ksownclasses.h"
#include "kspluginlistintf.h"
#include "kspropertiesintf.h"
#include "kstoolbarintf.h"

#include <array>

namespace {

// Each class's CLSID is tied here to its class factory. DllGetClassObject and ksCreateOwnClass
// both search this table, so a class that is left out cannot be made by either of them. The table
// has 13 entries, and the options sheet is among them.
const KsServerClass kClasses[] = {
    KsServerClassOf<Tks_BasePluginItem>(CLSID_ks_BasePluginItem),
    KsServerClassOf<Tks_BasePlugin>(CLSID_ks_BasePlugin),
    KsServerClassOf<Tks_PluginItem>(CLSID_ks_PluginItem),
    KsServerClassOf<Tks_PluginList>(CLSID_ks_PluginList),
    KsServerClassOf<Tks_ToolbarItem>(CLSID_ks_ToolbarItem),
    KsServerClassOf<Tks_ToolbarItems>(CLSID_ks_ToolbarItems),
    KsServerClassOf<Tks_Property>(CLSID_ks_Property),
    KsServerClassOf<Tks_Properties>(CLSID_ks_Properties),
    KsServerClassOf<Tks_ObjectTreeItem>(CLSID_ks_ObjectTreeItem),
    KsServerClassOf<Tks_ObjectTree>(CLSID_ks_ObjectTree),
    KsServerClassOf<Tks_ImageItem>(CLSID_ks_ImageItem),
    KsServerClassOf<Tks_ImageList>(CLSID_ks_ImageList),
    KsServerClassOf<Tks_OptionsSheet>(CLSID_ks_OptionsSheet),
};

// The classes in the component category, in the order of registration and of
// unregistration (every class but the options sheet).
constexpr std::array kCategoryRegisterOrder = {
    &CLSID_ks_BasePluginItem, &CLSID_ks_BasePlugin,    &CLSID_ks_PluginItem,     &CLSID_ks_PluginList,
    &CLSID_ks_ToolbarItem,    &CLSID_ks_ToolbarItems,  &CLSID_ks_Property,       &CLSID_ks_Properties,
    &CLSID_ks_ObjectTreeItem, &CLSID_ks_ObjectTree,    &CLSID_ks_ImageItem,      &CLSID_ks_ImageList,
};
// This holds the same twelve classes as the register order. The difference is that the plug-in
// item and plug-in list come before the base plug-in item and base plug-in.
constexpr std::array kCategoryUnregisterOrder = {
    &CLSID_ks_PluginItem,     &CLSID_ks_PluginList,    &CLSID_ks_BasePluginItem, &CLSID_ks_BasePlugin,
    &CLSID_ks_ToolbarItem,    &CLSID_ks_ToolbarItems,  &CLSID_ks_Property,       &CLSID_ks_Properties,
    &CLSID_ks_ObjectTreeItem, &CLSID_ks_ObjectTree,    &CLSID_ks_ImageItem,      &CLSID_ks_ImageList,
};

} // namespace

// Builds one of the table's classes in this process straight from its factory, with no registry
// lookup. The outer object is null, so there is no aggregation. Each step's HRESULT is passed to
// OleCheck.
ComPtr<IUnknown> ksCreateOwnClass(const CLSID& clsid)
{
    ComPtr<IClassFactory> factory;
    OleCheck(KsServerGetClassObject(kClasses, clsid, ks_uuidof<IClassFactory>(), factory.putVoid()));
    ComPtr<IUnknown> object;
    OleCheck(factory->CreateInstance(nullptr, ks_uuidof<IUnknown>(), object.putVoid()));
    return object;
}

// Hands out this library's type-library table.
KS_DLL_EXPORT const KsTypeLibTable* KsGetTypeLibTable()
{
    return &ksBasePluginTypeLib();
}

// The COM entry point runs the same table search as ksCreateOwnClass. It returns the HRESULT
// directly instead of checking it.
KS_DLL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return KsServerGetClassObject(kClasses, clsid, iid, object);
}

// Whether the library may unload is decided only by the module-wide state that
// KsModuleCanUnloadNow keeps.
KS_DLL_EXPORT HRESULT DllCanUnloadNow()
{
    return KsModuleCanUnloadNow();
}

KS_DLL_EXPORT HRESULT DllRegisterServer()
{
    // The server and type library are registered first, then the category of every class. The
    // categories are registered even if the first step failed, and only that first step's HRESULT
    // is returned.
    return ks_guard([]() -> HRESULT {
        const HRESULT hr = KsRegisterServer(&ksBasePluginTypeLib(), KsThisModulePath());
        for (const GUID* clsid : kCategoryRegisterOrder) RegisterClassCategory(*clsid, true);
        return hr;
    });
}

KS_DLL_EXPORT HRESULT DllUnregisterServer()
{
    // This mirrors registration in reverse. Categories are removed before the server, and the
    // server unregistration's HRESULT is the result.
    return ks_guard([]() -> HRESULT {
        for (const GUID* clsid : kCategoryUnregisterOrder) RegisterClassCategory(*clsid, false);
        return KsUnregisterServer(&ksBasePluginTypeLib(), KsThisModulePath());
    });
}
