#pragma once
// The type library of the grid library "ksGridPlugin": its three creatable
// classes (plug-in item, plug-in, options sheet). Their interfaces are those of
// the plug-in contract.
#include "ksbaseplugin_tlb.h"

inline constexpr GUID LIBID_ksGridPlugin = ks_guid("{7079E1EE-A9A2-43A1-A067-3367F808B99C}");
inline constexpr int ksGridPluginMajorVersion = 1;
inline constexpr int ksGridPluginMinorVersion = 0;

inline constexpr GUID CLSID_ks_GridPluginItem = ks_guid("{37BBA0C1-D873-4E1F-A617-B61D87C2E69A}");
inline constexpr GUID CLSID_ks_GridPlugin = ks_guid("{E68B7B91-AA20-409B-AA36-B1B44BCE9BFF}");
inline constexpr GUID CLSID_ks_GridOptionsSheet = ks_guid("{85CB4D1F-76F9-42EC-830A-B12560397281}");

// The library's table (exported through KsGetTypeLibTable).
const KsTypeLibTable& ksGridPluginTypeLib();
