#pragma once
// The type library "ksXPBarPlugin" (version 1.0): its identity and the identities
// of its three classes, in type-library order. The classes implement the plug-in
// contract's interfaces (ksbaseplugin_tlb.h): the item Iks_BasePluginItem with
// Iks_BasePluginItemEvents, the plug-in Iks_BasePlugin, the options sheet
// Iks_OptionsSheet with Iks_OptionsSheetEvents. Their names, help strings and
// ProgIDs ("ksXPBarPlugin.ks_XPBarPlugin") come from the component-library table
// (kscomponentlibrary.h).
#include "ksguid.h"

inline constexpr GUID LIBID_ksXPBarPlugin = ks_guid("{CF9EB80F-2AAB-42F9-93D7-15F879303AA9}");
inline constexpr GUID CLSID_ks_XPBarPluginItem = ks_guid("{CE231D30-1D24-41D1-AD1B-D9DF282076D9}");
inline constexpr GUID CLSID_ks_XPBarPlugin = ks_guid("{645CEDC5-782E-4127-BCDD-31C10C86E204}");
inline constexpr GUID CLSID_ks_XPBarOptionsSheet = ks_guid("{4DA5E7FF-2C4D-4147-ACED-57715B981634}");
