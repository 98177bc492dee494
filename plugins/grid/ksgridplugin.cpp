// The grid library "ksGridPlugin": the plug-in "Kestrova Grid" with its two items,
// the standard grid "Grid" and the PRO grid "GridPro", both shown in the grid
// designer, and the options sheet of the items (which has no page).
#include "kscomponentlibrary.h"
#include "ufrmgriddesigner.h"

namespace {

constexpr TksComponentLibrary GridLibrary = {
    .Stem = "Grid",
    .LibID = ks_guid("{7079E1EE-A9A2-43A1-A067-3367F808B99C}"),
    .ItemClassID = ks_guid("{37BBA0C1-D873-4E1F-A617-B61D87C2E69A}"),
    .PluginClassID = ks_guid("{E68B7B91-AA20-409B-AA36-B1B44BCE9BFF}"),
    .OptionsSheetClassID = ks_guid("{85CB4D1F-76F9-42EC-830A-B12560397281}"),
    .Description = "Kestrova Grid",
    .Items = {{"Grid", "Grid", "Kestrova Grid", "KS_GRID_PII_IML", "ksg", "tksg", false},
              {"GridPro", "Grid PRO", "Kestrova Grid PRO", "KS_GRIDPRO_PII_IML", "ksgp", "tksgp", true}},
    .OptionsSheetCode = "Grid",
    .OptionsSheetCaption = "Grid",
    .Designer = KsFormClassOf<TfrmGridDesigner>,
};

} // namespace

KS_COMPONENT_LIBRARY(GridLibrary)
