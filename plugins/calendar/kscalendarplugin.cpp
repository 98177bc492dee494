// The calendar library "ksCalendarPlugin": the plug-in "Kestrova Calendar" with its
// two items, the standard calendar "Calendar" and the PRO calendar "CalendarPro",
// both shown in the calendar designer and both importing calendar scripts, and
// the one options sheet "Calendar" of the two items (which has no page).
#include "kscalendarplugin_tlb.h"
#include "kscomponentlibrary.h"
#include "ufrmcalendardesigner.h"

namespace {

constexpr TksComponentLibrary CalendarLibrary = {
    .Stem = "Calendar",
    .LibID = LIBID_ksCalendarPlugin,
    .ItemClassID = CLSID_ks_CalendarPluginItem,
    .PluginClassID = CLSID_ks_CalendarPlugin,
    .OptionsSheetClassID = CLSID_ks_CalendarOptionsSheet,
    .Description = "Kestrova Calendar",
    .Items = {{"Calendar", "Calendar", "Kestrova Calendar", "KS_CALENDAR_PII_IML", "ksc", "tksc", false},
              {"CalendarPro", "Calendar PRO", "Kestrova Calendar PRO", "KS_CALENDARPRO_PII_IML", "kscp", "tkscp",
               true}},
    .OptionsSheetCode = "Calendar",
    .OptionsSheetCaption = "Calendar",
    .SupportImport = true,
    .Designer = KsFormClassOf<TfrmCalendarDesigner>,
};

} // namespace

KS_COMPONENT_LIBRARY(CalendarLibrary)
