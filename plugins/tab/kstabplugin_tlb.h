#pragma once
// The type library "ksTabPlugin" (version 1.0): its identity and the identities of
// its three classes, in type-library order. The classes implement the plug-in
// contract's interfaces (ksbaseplugin_tlb.h): the item Iks_BasePluginItem with
// Iks_BasePluginItemEvents, the plug-in Iks_BasePlugin, the options sheet
// Iks_OptionsSheet with Iks_OptionsSheetEvents. Their names, help strings and
// ProgIDs ("ksTabPlugin.ks_TabPlugin") come from the component-library table
// (kscomponentlibrary.h).
#include "ksguid.h"

inline constexpr GUID LIBID_ksTabPlugin = ks_guid("{99A750BD-BD1D-4ACC-BF41-3FE863EC099F}");
inline constexpr GUID CLSID_ks_TabPluginItem = ks_guid("{12F41448-4ACF-449B-A590-AD1EFDB91D94}");
inline constexpr GUID CLSID_ks_TabPlugin = ks_guid("{803351DF-85A7-454B-BB8B-B7FE36A17FEE}");
inline constexpr GUID CLSID_ks_TabOptionsSheet = ks_guid("{30236C34-FEEB-43B3-BB31-1D798561A1FE}");
