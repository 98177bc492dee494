// The tab strip library "ksTabPlugin": the plug-in "Kestrova Tab" with its two items,
// the standard tab strip "Tab" and the PRO one "TabPro", both shown in the tab
// designer, and the options sheet of each item (which has no page), named after
// its item.
#include "kscomponentlibrary.h"
#include "kstabplugin_tlb.h"
#include "ufrmtabdesigner.h"

namespace {

constexpr TksComponentLibrary TabLibrary = {
    .Stem = "Tab",
    .LibID = LIBID_ksTabPlugin,
    .ItemClassID = CLSID_ks_TabPluginItem,
    .PluginClassID = CLSID_ks_TabPlugin,
    .OptionsSheetClassID = CLSID_ks_TabOptionsSheet,
    .Description = "Kestrova Tab",
    .Items = {{"Tab", "Tab", "Kestrova Tab", "KS_TAB_PII_IML", "ksa", "tksa", false},
              {"TabPro", "Tab PRO", "Kestrova Tab PRO", "KS_TABPRO_PII_IML", "ksap", "tksap", true}},
    .Designer = KsFormClassOf<TfrmTabDesigner>,
};

} // namespace

KS_COMPONENT_LIBRARY(TabLibrary)
