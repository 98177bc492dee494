/*
 * Builds the static type-library table of the grid library, naming its three creatable classes
 * with their class IDs, help texts and interface lists, and hands that table out through
 * ksGridPluginTypeLib.
 */
#include "ksgridplugin_tlb.h"

#include "ksbasepluginitem.h"

namespace {

// N is deduced from the interface array, so each entry's interface count always matches its array.
template <int N>
constexpr KsTypeLibEntry coClass(const char* name, const GUID& clsid, const char* help,
                                 const KsTypeLibClassInterface (&interfaces)[N])
{
    return {KsTypeKind::CoClass, name, clsid, help, interfaces, N};
}

constexpr KsTypeLibEntry kEntries[] = {
    coClass("ks_GridPluginItem", CLSID_ks_GridPluginItem, "Grid Plugin item for Kestrova Studio", KsPluginItemClassInterfaces),
    coClass("ks_GridPlugin", CLSID_ks_GridPlugin, "Grid Plugin for Kestrova Studio", KsPluginClassInterfaces),
    coClass("ks_GridOptionsSheet", CLSID_ks_GridOptionsSheet, "Grid Options Sheet for Kestrova Studio",
            KsOptionsSheetClassInterfaces),
};

constexpr KsTypeLibTable kTable = {
    LIBID_ksGridPlugin,
    "ksGridPlugin",
    "ksGridPlugin Library",
    ksGridPluginMajorVersion,
    ksGridPluginMinorVersion,
    kEntries,
    int(sizeof(kEntries) / sizeof(kEntries[0])),
};

} // namespace

const KsTypeLibTable& ksGridPluginTypeLib()
{
    return kTable;
}
