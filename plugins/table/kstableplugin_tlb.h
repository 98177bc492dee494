#pragma once
// The type library "ksTablePlugin" (version 1.0): its identity and the identities
// of its three classes, in type-library order. The classes implement the plug-in
// contract's interfaces (ksbaseplugin_tlb.h): the item Iks_BasePluginItem with
// Iks_BasePluginItemEvents, the plug-in Iks_BasePlugin, the options sheet
// Iks_OptionsSheet with Iks_OptionsSheetEvents. Their names, help strings and
// ProgIDs ("ksTablePlugin.ks_TablePlugin") come from the component-library table
// (kscomponentlibrary.h).
#include "ksguid.h"

inline constexpr GUID LIBID_ksTablePlugin = ks_guid("{D3C8C7B1-A2DA-400D-B662-584EF0275CA1}");
inline constexpr GUID CLSID_ks_TablePluginItem = ks_guid("{C1C4EDAB-D5A6-4C4D-A6B9-AB0567BE2CB6}");
inline constexpr GUID CLSID_ks_TablePlugin = ks_guid("{4565F792-C36E-4397-B7A9-57EBAF259DC0}");
inline constexpr GUID CLSID_ks_TableOptionsSheet = ks_guid("{9B6319D0-D257-45B5-B101-F8601382EDDC}");
