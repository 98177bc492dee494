#pragma once
// The type library "ksTreePlugin" (version 1.0): its identity and the identities of
// its three classes, in type-library order. The classes implement the plug-in
// contract's interfaces (ksbaseplugin_tlb.h): the item Iks_BasePluginItem with
// Iks_BasePluginItemEvents, the plug-in Iks_BasePlugin, the options sheet
// Iks_OptionsSheet with Iks_OptionsSheetEvents. Their names, help strings and
// ProgIDs ("ksTreePlugin.ks_TreePlugin") come from the component-library table
// (kscomponentlibrary.h).
#include "ksguid.h"

inline constexpr GUID LIBID_ksTreePlugin = ks_guid("{595CD810-5292-4D65-9559-73C27F893508}");
inline constexpr GUID CLSID_ks_TreePluginItem = ks_guid("{9713CF3F-F7E9-4A0C-80D0-55B3AACCE45A}");
inline constexpr GUID CLSID_ks_TreePlugin = ks_guid("{79F740A0-563F-4E61-B2EE-311FF2D3D789}");
inline constexpr GUID CLSID_ks_TreeOptionsSheet = ks_guid("{A6B7C77C-51E2-453C-A1FA-6E9057469CBB}");
