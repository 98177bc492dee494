// The tab strip model.
#include "kstabprops.h"

#include "ksbaseplugin_tlb.h"
#include "ksscriptwriter.h"
#include "ksstrutils.h"

namespace {

// A value that starts as its default.
TksSlotSetter Starts(TksSlotSetter Setter, const QString& Default)
{
    // Default and value get the same text, so unlike Written the value equals its default until
    // the user edits it; Offset, Spacing, Padding and a tab's Width and Height start this way.
    Setter.DefaultValue(Default).Value(Default);
    return Setter;
}

// A value that starts as Value and is always written: no real value equals the
// random default. Emptied, it is written nowhere.
TksSlotSetter Written(TksSlotSetter Setter, const QString& Value)
{
    // Used for the set's X, Y, Width and Height, the border's Width and Color, and a tab's Text.
    Setter.NoRealDefault().Value(Value);
    return Setter;
}

// No row in the inspector and nothing in the script, whatever the value.
void Exclude(const TksBaseProperty& Owner, const char* Slot)
{
    Owner.Slot(QString::fromLatin1(Slot)).IsVisible(false).NoScript();
}

// A semicolon-separated choice list shared by the set's Align and each tab's Align, both of which
// also use KAlignHint.
const QString KAlignChoices = QStringLiteral("left;center;right");
const QString KAlignHint = QStringLiteral("Align of text in tab (optional). Possible values are left, center, "
                                          "right. By default, it is center.");
// The shared hint of the set's Border and a tab's Border block.
const QString KBorderHint =
    QStringLiteral("Border (optional). Uses only if tab has not own defined border.");

} // namespace

// The constructors below look up each slot by these names through Slot or Prop, so renaming a slot
// here means renaming it there too; the Border and Action slots hold whole TksTabBorder and
// TksTabItemAction blocks.
KS_PROPERTY_SLOTS(TksTabBorder,
    {"Width", ksSlot<TksIntProperty>},
    {"Color", ksSlot<TksColorProperty>})

KS_PROPERTY_SLOTS(TksTabFormat,
    {"X", ksSlot<TksIntProperty>},
    {"Y", ksSlot<TksIntProperty>},
    {"Width", ksSlot<TksIntProperty>},
    {"Height", ksSlot<TksIntProperty>},
    {"Offset", ksSlot<TksIntProperty>},
    {"Spacing", ksSlot<TksIntProperty>},
    {"Padding", ksSlot<TksIntProperty>},
    {"Layout", ksSlot<TksComboProperty>},
    {"Align", ksSlot<TksComboProperty>},
    {"Css", ksSlot<TksStyleProperty>},
    {"CssOver", ksSlot<TksStyleProperty>},
    {"CssCurr", ksSlot<TksStyleProperty>},
    {"CssHint", ksSlot<TksStyleProperty>},
    {"Border", ksSlot<TksTabBorder>},
    {"UrlParam", ksSlot<TksStrProperty>},
    {"BorderOnlyHint", ksSlot<TksBoolProperty>})

KS_PROPERTY_SLOTS(TksTabItemAction,
    {"JS", ksSlot<TksStrLargeProperty>},
    {"JSOver", ksSlot<TksStrLargeProperty>},
    {"JSOut", ksSlot<TksStrLargeProperty>},
    {"Url", ksSlot<TksStrProperty>},
    {"Target", ksSlot<TksStrProperty>})

KS_PROPERTY_SLOTS(TksTabItem,
    {"Text", ksSlot<TksStrLargeProperty>},
    {"Hint", ksSlot<TksStrLargeProperty>},
    {"Css", ksSlot<TksStyleProperty>},
    {"CssOver", ksSlot<TksStyleProperty>},
    {"CssCurr", ksSlot<TksStyleProperty>},
    {"CssHint", ksSlot<TksStyleProperty>},
    {"Border", ksSlot<TksTabBorder>},
    {"Align", ksSlot<TksComboProperty>},
    {"Width", ksSlot<TksIntProperty>},
    {"Height", ksSlot<TksIntProperty>},
    {"Action", ksSlot<TksTabItemAction>})

KS_PROPERTY_SLOTS(TksTabSubItems)

TksTabBorder::TksTabBorder(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // Both values start through Written, so a border block carries width 1 and colour Black unless
    // emptied; TksTabItem clears both in the standard edition.
    Written(Slot("Width"), QStringLiteral("1")).Description(QStringLiteral("Border width"));
    Written(Slot("Color"), QStringLiteral("Black")).Description(QStringLiteral("Border color"));
}

TksTabFormat::TksTabFormat(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // Position and size start through Written and are always written, while Offset, Spacing and
    // Padding below start through Starts instead.
    Written(Slot("X"), QStringLiteral("10")).Description(QStringLiteral(
        "Left corner tab set position (optional). It uses only for old browsers, for other relative positioning. "
        "Default: 10."));
    Written(Slot("Y"), QStringLiteral("10")).Description(QStringLiteral(
        "Top corner tab set position (optional). It uses only for old browsers, for other relative positioning. "
        "Default: 10."));
    Written(Slot("Width"), QStringLiteral("450")).Description(QStringLiteral(
        "Width of tab set (required). Can be set as percent value or numeric. By default: 450."));
    Written(Slot("Height"), QStringLiteral("100")).Description(QStringLiteral(
        "Height of tab set (required). Can be set as percent value or numeric. By default: 100."));
    Starts(Slot("Offset"), QStringLiteral("10"))
        .Description(QStringLiteral("Offset in pixels before first tab in tab set (required). By default, 10."));
    Starts(Slot("Spacing"), QStringLiteral("5"))
        .Description(QStringLiteral("Spacing in pixels between tabs in tab set (required). By default, 5."));
    Starts(Slot("Padding"), QStringLiteral("5"))
        .Description(QStringLiteral("Padding in pixels inside tab in hint area (required). By default, 5."));
    // The edition decides the choices: with ProFlag 1 the list is top, bottom, right and left, but
    // with ProFlag 0 it holds only top, so a standard set keeps the top layout whatever the hint
    // says.
    Slot("Layout")
        .SelectValues(IsTabPro(ProFlag) ? QStringLiteral("top;bottom;right;left") : QStringLiteral("top"))
        .DisableEmptyCMB()
        .Value(QStringLiteral("top"))
        .Description(QStringLiteral("Layout of tabs in tab set (required). Possible values are top, bottom, right, "
                                    "left. By default, it is top."));
    // Starts at center and has the same choices and hint as a tab's own Align.
    Slot("Align").SelectValues(KAlignChoices).DisableEmptyCMB().Value(QStringLiteral("center")).Description(KAlignHint);
    Slot("Css").Description(QStringLiteral(
        "Css class applied to tab set and tabs (optional). Uses only if tab has not own defined class css."));
    Slot("CssOver").Description(QStringLiteral(
        "Css class applied to tab when mouse over it (optional). Uses only if tab has not own defined class "
        "cssover."));
    Slot("CssCurr").Description(QStringLiteral(
        "Css class applied to tab when it is active (optional). Uses only if tab has not own defined class "
        "csscurr."));
    Slot("CssHint").Description(QStringLiteral(
        "Css class applied to tab hint area (optional). Uses only if tab has not own defined class csshint."));
    // A TksTabBorder block, so its width and colour start and are written as set up in that class.
    Slot("Border").Description(KBorderHint);
    Slot("UrlParam").Description(QStringLiteral(
        "The name of parameter of GET QUERY that will contains index of active tab (optional)."));
    Slot("BorderOnlyHint").Description(QStringLiteral(
        "The boolean property that indicated is border will apply only for hints, it useful when user uses css "
        "border parameters for tab (optional)."));
}

TksTabItemAction::TksTabItemAction(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Slot("JS").Description(QStringLiteral("JS code uses as handler for onClick event (optional)"));
    Slot("JSOver").Description(QStringLiteral("JS code uses as handler for onMouseOver event (optional)"));
    Slot("JSOut").Description(QStringLiteral("JS code uses as handler for onMouseOut event (optional)"));
    Slot("Url").Description(QStringLiteral("URL to go to (optional)"));
    Slot("Target").Description(QStringLiteral("Target frame (optional)"));
}

TksTabItem::TksTabItem(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // The edition is read once here; it picks Align's start value and decides whether the tab's
    // own looks are excluded below.
    const bool Pro = IsTabPro(ProFlag);
    // The designer gives a new tab its text and hint.
    Written(Slot("Text"), QString())
        .Description(QStringLiteral("Tab title, text that placed in tab area (required)"));
    Slot("Hint").Description(QStringLiteral("Tab info, text that placed in hint area (required)"));
    Slot("Css").Description(QStringLiteral("Css class applied to tab area (optional)"));
    Slot("CssOver").Description(QStringLiteral("Css class applied to tab area when mouse over it(optional)"));
    Slot("CssCurr").Description(QStringLiteral("Css class applied to tab area when tab is active(optional)"));
    Slot("CssHint").Description(QStringLiteral("Css class applied to hint area (optional)"));
    Slot("Border").Description(KBorderHint);
    // PRO tabs start centred; standard tabs start with no alignment, and the standard-only block
    // at the end also hides Align and keeps it out of the script.
    Slot("Align").SelectValues(KAlignChoices).DisableEmptyCMB()
        .Value(Pro ? QStringLiteral("center") : QString())
        .Description(KAlignHint);
    // Unlike the set's Width and Height, a tab's size starts as its default, 150 by 20.
    Starts(Slot("Width"), QStringLiteral("150"))
        .Description(QStringLiteral("Width and height of this tabs in pixels or percents. By default it is 150"));
    Starts(Slot("Height"), QStringLiteral("20"))
        .Description(QStringLiteral("Height of this tabs in pixels or percents. By default it is 20"));
    Slot("Action").Description(QStringLiteral(
        "Tab action settings (optional). Action to perform when a tab is clicked or some other event occurs"));
    // The standard edition only, that is ProFlag 0 or less.
    if (!Pro) {
        // A block writes and shows whatever its values hold, so the border's values
        // are excluded one by one.
        const TksBaseProperty& Border = Prop(QStringLiteral("Border"));
        for (const char* Value : {"Width", "Color"})
            Exclude(Border, Value);
        // Default and value are both emptied, replacing the width 1 and colour Black that
        // TksTabBorder gave them, so each value equals its empty default.
        for (const char* Value : {"Width", "Color"})
            Border.Slot(QString::fromLatin1(Value)).DefaultValue(QString()).Value(QString());
        // Together with the border values above, a standard tab shows and writes none of these six
        // slots.
        for (const char* Own : {"Css", "CssOver", "CssCurr", "CssHint", "Border", "Align"})
            Exclude(*this, Own);
    }
}

// The base writes the tab's slot lines at Level. If it writes none, no text is returned, so a tab
// with nothing to write leaves no empty braces in the tabs list; otherwise the lines are wrapped
// in an opening and a closing brace at Level.
TksScriptText TksTabItem::WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const
{
    TksScriptText Lines = TksSubItemProperty::WriteSubPropertiesScript(Level, VarList);
    return Lines.isEmpty() ? TksScriptText()
                           : WrapScriptBlock(std::move(Lines), Level, QStringLiteral("{"), QStringLiteral("}"));
}

TksTabSubItems::TksTabSubItems(const TksCreateArgs& Args) : TksBaseProperty(Args)
{
    SetKind(ptString, vkObject);
    // Hidden from the inspector and kept from becoming a variable; the group's tabs are written by
    // the designer's WriteMainScript, not by this property.
    Describe().IsVisible(false).ForceDisableVariable();
}

// ---------------------------------------------------------------------------------------
// Files of the page

namespace {

QString TabLibraryFile(int ProFlag)
{
    // PRO (ProFlag above 0) uses kestrovatabpro.js and the standard edition uses
    // kestrovatabstd.js; the support files and the page's script tags both take the name from
    // here, so they always agree.
    return IsTabPro(ProFlag) ? QStringLiteral("kestrovatabpro.js") : QStringLiteral("kestrovatabstd.js");
}

} // namespace

QStringList TabSupportFiles(int ProFlag)
{
    return {QStringLiteral("kestrovasdk.js"), TabLibraryFile(ProFlag), QStringLiteral("index.html")};
}

QString TabScriptPartSrc(int Part, int ProFlag)
{
    auto Script = [](const QString& Language, const QString& File) {
        return QStringLiteral("<script language=\"%1\" src=\"%2\"></script>").arg(Language, File);
    };
    const QString Js12 = QStringLiteral("javascript1.2");
    QStringList Lines;
    switch (Part) {
    // The stylesheet comes first, then the SDK, the edition's library and finally the definition
    // script kstabdef.js, which declares tabDef.
    case spFileDefinition:
        Lines = {QStringLiteral("<link href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">"),
                 Script(Js12, QStringLiteral("kestrovasdk.js")), Script(Js12, TabLibraryFile(ProFlag)),
                 Script(QStringLiteral("javascript"), QString::fromLatin1(KS_TAB_MAIN_SCRIPT))};
        break;
    // Declares the CTabSet object ts that the create part uses later.
    case spVarDefinition:
        Lines = {QStringLiteral("<script language=\"javascript1.2\">"),
                 QStringLiteral("  var ts = new CTabSet(\"ts\");"), QStringLiteral("</script>")};
        break;
    case spCreateDefinition:
        // Calls ts.create with tabDef from the definition script, so the file and variable parts
        // must come before this part on the page.
        Lines = {QStringLiteral("<script>"), QStringLiteral("  ts.create(tabDef);"), QStringLiteral("</script>")};
        break;
    // Any other part leaves Lines empty, so the joined result is an empty string.
    default:
        break;
    }
    return Lines.join(KsScriptLineBreak);
}
