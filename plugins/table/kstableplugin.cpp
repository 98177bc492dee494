// The table library "ksTablePlugin": the plug-in "Kestrova Table" with its two
// items, the standard table "Table" and the PRO table "TablePro", both shown in the
// table designer, and the options sheet "Table" of the items (which has no page).
#include "kscomponentlibrary.h"
#include "kstableplugin_tlb.h"
#include "ufrmtabledesigner.h"

namespace {

constexpr TksComponentLibrary TableLibrary = {
    .Stem = "Table",
    .LibID = LIBID_ksTablePlugin,
    .ItemClassID = CLSID_ks_TablePluginItem,
    .PluginClassID = CLSID_ks_TablePlugin,
    .OptionsSheetClassID = CLSID_ks_TableOptionsSheet,
    .Description = "Kestrova Table",
    .Items = {{"Table", "Table", "Kestrova Table", "KS_TABLE_PII_IML", "ksta", "tksta", false},
              {"TablePro", "Table PRO", "Kestrova Table PRO", "KS_TABLEPRO_PII_IML", "kstap", "tkstap", true}},
    .OptionsSheetCode = "Table",
    .OptionsSheetCaption = "Table",
    .Designer = KsFormClassOf<TfrmTableDesigner>,
};

} // namespace

KS_COMPONENT_LIBRARY(TableLibrary)
