// The side-bar library "ksXPBarPlugin": the plug-in "Kestrova XPBar" with its two
// items, the standard bar "XPBar" and the PRO bar "XPBarPro", both shown in the
// side-bar designer, and the options sheet of the items (which has no page).
#include "kscomponentlibrary.h"
#include "ksxpbarplugin_tlb.h"
#include "ufrmxpbardesigner.h"

namespace {

constexpr TksComponentLibrary XPBarLibrary = {
    .Stem = "XPBar",
    .LibID = LIBID_ksXPBarPlugin,
    .ItemClassID = CLSID_ks_XPBarPluginItem,
    .PluginClassID = CLSID_ks_XPBarPlugin,
    .OptionsSheetClassID = CLSID_ks_XPBarOptionsSheet,
    .Description = "Kestrova XPBar",
    .Items = {{"XPBar", "XP Bar", "Kestrova XP Bar", "KS_XPBAR_PII_IML", "ksb", "tksb", false},
              {"XPBarPro", "XP Bar PRO", "Kestrova XP Bar PRO", "KS_XPBARPRO_PII_IML", "ksbp", "tksbp", true}},
    .Designer = KsFormClassOf<TfrmXPBarDesigner>,
};

} // namespace

KS_COMPONENT_LIBRARY(XPBarLibrary)
