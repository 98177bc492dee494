#pragma once
// The type library "ksMenuPlugin" (version 1.0): its identity and the identities of
// its three classes, in type-library order. The classes implement the plug-in
// contract's interfaces (ksbaseplugin_tlb.h): the item Iks_BasePluginItem with
// Iks_BasePluginItemEvents, the plug-in Iks_BasePlugin, the options sheet
// Iks_OptionsSheet with Iks_OptionsSheetEvents. Their names, help strings and
// ProgIDs ("ksMenuPlugin.ks_MenuPlugin") come from the component-library table
// (kscomponentlibrary.h).
#include "ksguid.h"

inline constexpr GUID LIBID_ksMenuPlugin = ks_guid("{E21D80B2-1F7C-48B1-8018-5A3F8510D45B}");
inline constexpr GUID CLSID_ks_MenuPluginItem = ks_guid("{F0B479D3-7B46-4A1B-85BD-BEABCE87C9DE}");
inline constexpr GUID CLSID_ks_MenuPlugin = ks_guid("{2F72D8BB-0C33-41F3-9DA3-82333990145A}");
inline constexpr GUID CLSID_ks_MenuOptionsSheet = ks_guid("{3C6F0759-EE3B-4540-AD13-F73B4FDEB833}");
