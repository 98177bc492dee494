// The tree library "ksTreePlugin": the plug-in "Kestrova Tree" with its two items,
// the standard tree "Tree" and the PRO tree "TreePro", both shown in the tree
// designer, and the one options sheet "Tree" of both items (which has no page).
#include "kscomponentlibrary.h"
#include "kstreeplugin_tlb.h"
#include "ufrmtreedesigner.h"

namespace {

constexpr TksComponentLibrary TreeLibrary = {
    .Stem = "Tree",
    .LibID = LIBID_ksTreePlugin,
    .ItemClassID = CLSID_ks_TreePluginItem,
    .PluginClassID = CLSID_ks_TreePlugin,
    .OptionsSheetClassID = CLSID_ks_TreeOptionsSheet,
    .Description = "Kestrova Tree",
    .Items = {{"Tree", "Tree", "Kestrova Tree", "KS_TREE_PII_IML", "kst", "tkst", false},
              {"TreePro", "Tree PRO", "Kestrova Tree PRO", "KS_TREEPRO_PII_IML", "kstp", "tkstp", true}},
    .OptionsSheetCode = "Tree",
    .OptionsSheetCaption = "Tree",
    .Designer = KsFormClassOf<TfrmTreeDesigner>,
};

} // namespace

KS_COMPONENT_LIBRARY(TreeLibrary)
