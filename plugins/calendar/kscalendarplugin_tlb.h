#pragma once
// The type library "ksCalendarPlugin" (version 1.0): its identity and the identities
// of its three classes, in type-library order. The classes implement the plug-in
// contract's interfaces (ksbaseplugin_tlb.h): the item Iks_BasePluginItem with
// Iks_BasePluginItemEvents, the plug-in Iks_BasePlugin, the options sheet
// Iks_OptionsSheet with Iks_OptionsSheetEvents. Their names, help strings and
// ProgIDs ("ksCalendarPlugin.ks_CalendarPlugin") come from the component-library
// table (kscomponentlibrary.h).
#include "ksguid.h"

inline constexpr GUID LIBID_ksCalendarPlugin = ks_guid("{82536ED6-95C8-4C78-89CE-2EE71C7B9C32}");
inline constexpr GUID CLSID_ks_CalendarPluginItem = ks_guid("{6FD76885-146F-40EA-8197-F20ED7029E41}");
inline constexpr GUID CLSID_ks_CalendarPlugin = ks_guid("{8604EC5B-DC8F-4F99-9A20-AF0F52625DAC}");
inline constexpr GUID CLSID_ks_CalendarOptionsSheet = ks_guid("{54BBE239-CB61-47BD-B0A3-64E62268519E}");
