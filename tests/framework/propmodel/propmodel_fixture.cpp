/*
 * Each KS_PROPERTY_SLOTS table gives a class's slots in order, with the property class each slot
 * holds. Each constructor then adjusts the slots' descriptions through Slot(...) chains after its
 * base constructor has run. TTestDerivedItem's table adds to TTestItem's, so its slot follows the
 * inherited ones. The core and writer tests depend on these exact names, orders, values and
 * defaults.
 */
#include "propmodel_fixture.h"

KS_PROPERTY_SLOTS(TTestImage,
    {"Src", ksSlot<TksImageProperty>},
    {"Width", ksSlot<TksIntProperty>},
    {"Height", ksSlot<TksIntProperty>})

TTestImage::TTestImage(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Describe().Compact().ForceDisableVariable();
}

KS_PROPERTY_SLOTS(TTestSize,
    {"W", ksSlot<TksIntProperty>},
    {"H", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TTestItem,
    {"Title", ksSlot<TksStrProperty>},
    {"Type_", ksSlot<TksComboProperty>},
    {"IsVisible", ksSlot<TksBoolProperty>},
    {"Width", ksSlot<TksIntProperty>},
    {"Color", ksSlot<TksColorProperty>},
    {"Image", ksSlot<TTestImage>},
    {"Size", ksSlot<TTestSize>},
    {"Html", ksSlot<TksStrLargeProperty>})

TTestItem::TTestItem(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Slot("Title").Value("Column").Description("Title of column");
    // The slot stays "Type_" while its caption and script key become "Type". SelectValues and
    // DisableEmptyCMB fill the slot's AddProps table.
    Slot("Type_").Caption("Type").ScriptKey("Type").Value("String").SelectValues("String;Number").DisableEmptyCMB();
    Slot("IsVisible").Value("true").DefaultValue("true");
    Slot("Width").DefaultValue("80");
}

KS_PROPERTY_SLOTS(TTestDerivedItem,
    {"Extra", ksSlot<TksStrProperty>})

TTestDerivedItem::TTestDerivedItem(const TksCreateArgs& Args) : TTestItem(Args)
{
    Slot("Extra").ScriptKey("extraKey").KeepKeyCase();
}
