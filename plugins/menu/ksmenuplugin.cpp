// The menu library "ksMenuPlugin": the plug-in "Kestrova Menu" with its two items,
// the standard menu "Menu" and the PRO menu "MenuPro", both shown in the menu
// designer, and the options sheet of the items (which has no page).
#include "kscomponentlibrary.h"
#include "ksmenuplugin_tlb.h"
#include "ufrmmenudesigner.h"

namespace {

constexpr TksComponentLibrary MenuLibrary = {
    .Stem = "Menu",
    .LibID = LIBID_ksMenuPlugin,
    .ItemClassID = CLSID_ks_MenuPluginItem,
    .PluginClassID = CLSID_ks_MenuPlugin,
    .OptionsSheetClassID = CLSID_ks_MenuOptionsSheet,
    .Description = "Kestrova Menu",
    .Items = {{"Menu", "Menu", "Kestrova Menu", "KS_MENU_PII_IML", "ksm", "tksm", false},
              {"MenuPro", "Menu PRO", "Kestrova Menu PRO", "KS_MENUPRO_PII_IML", "ksmp", "tksmp", true}},
    .Designer = KsFormClassOf<TfrmMenuDesigner>,
};

} // namespace

KS_COMPONENT_LIBRARY(MenuLibrary)
