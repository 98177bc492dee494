// The side-bar model.
#include "ksxpbarprops.h"

#include "ksbaseplugin_tlb.h"
#include "ksscriptwriter.h"
#include "ksstrutils.h"

// These tables list each property's children by name and type. The constructors below reach slots
// by these names through Slot, Prop and HideSlots, so a rename here must be repeated there. The
// three item style types and TksXPBarSubItems list no slots of their own. Even so, the item style
// constructors hide slots that TksXPBarStyle declares, and they call its constructor. Nesting runs
// from TksXPBarItem's Menu to TksXPBarItemFormat and then to TksXPBarSubItems.
KS_PROPERTY_SLOTS(TksXPBarSize,
    {"Width", ksSlot<TksIntProperty>},
    {"Height", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksXPBarPos,
    {"X", ksSlot<TksIntProperty>},
    {"Y", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksXPBarOffset,
    {"X", ksSlot<TksIntProperty>},
    {"Y", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksXPBarImage,
    {"Src", ksSlot<TksImageProperty>},
    {"Width", ksSlot<TksIntProperty>},
    {"Height", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksXPBarShadow,
    {"Color", ksSlot<TksColorProperty>},
    {"Width", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksXPBarBorder,
    {"Color", ksSlot<TksColorProperty>},
    {"Width", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksXPBarStyle,
    {"Css", ksSlot<TksStyleProperty>},
    {"Align", ksSlot<TksComboProperty>},
    {"Color", ksSlot<TksColorProperty>},
    {"Size", ksSlot<TksXPBarSize>},
    {"ImgItem", ksSlot<TksXPBarImage>},
    {"ImgItemEnd", ksSlot<TksXPBarImage>},
    {"ImgDir", ksSlot<TksXPBarImage>},
    {"ImgEndOff", ksSlot<TksXPBarImage>},
    {"ImgDirOpen", ksSlot<TksXPBarImage>},
    {"ImgEndOn", ksSlot<TksXPBarImage>},
    {"ImgSpace", ksSlot<TksIntProperty>},
    {"Direction", ksSlot<TksComboProperty>},
    {"ItemOffset", ksSlot<TksXPBarOffset>},
    {"FixWidth", ksSlot<TksIntProperty>},
    {"FixHeight", ksSlot<TksIntProperty>},
    {"Radio", ksSlot<TksBoolProperty>},
    {"BgImg", ksSlot<TksImageProperty>},
    {"BgColor", ksSlot<TksColorProperty>},
    {"Z", ksSlot<TksIntProperty>},
    {"Opacity", ksSlot<TksIntProperty>},
    {"Shadow", ksSlot<TksXPBarShadow>},
    {"Border", ksSlot<TksXPBarBorder>})

KS_PROPERTY_SLOTS(TksXPBarItemStyle)
KS_PROPERTY_SLOTS(TksXPBarItemOverStyle)
KS_PROPERTY_SLOTS(TksXPBarItemOnStyle)

KS_PROPERTY_SLOTS(TksXPBarScroller,
    {"Style", ksSlot<TksXPBarStyle>},
    {"StyleOver", ksSlot<TksXPBarItemOverStyle>},
    {"Offset", ksSlot<TksIntProperty>},
    {"Up", ksSlot<TksImageProperty>},
    {"Down", ksSlot<TksImageProperty>},
    {"Len", ksSlot<TksIntProperty>},
    {"Step", ksSlot<TksIntProperty>},
    {"Time", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksXPBarPosition,
    {"Pos", ksSlot<TksXPBarPos>},
    {"Absolute_", ksSlot<TksBoolProperty>},
    {"Align", ksSlot<TksComboProperty>},
    {"MenuOffset", ksSlot<TksXPBarOffset>})

KS_PROPERTY_SLOTS(TksXPBarFormat,
    {"ImgBlank", ksSlot<TksImageProperty>},
    {"Style", ksSlot<TksXPBarStyle>},
    {"ItemOver", ksSlot<TksXPBarItemOverStyle>},
    {"ItemOn", ksSlot<TksXPBarItemOnStyle>},
    {"Scroller", ksSlot<TksXPBarScroller>},
    {"Position", ksSlot<TksXPBarPosition>},
    {"Defaction", ksSlot<TksXPBarDefaction>})

KS_PROPERTY_SLOTS(TksXPBarSubItems)

KS_PROPERTY_SLOTS(TksXPBarItemFormat,
    {"Items", ksSlot<TksXPBarSubItems>})

KS_PROPERTY_SLOTS(TksXPBarItem,
    {"Text", ksSlot<TksStrLargeProperty>},
    {"Style", ksSlot<TksXPBarItemStyle>},
    {"StyleOver", ksSlot<TksXPBarItemOverStyle>},
    {"StyleOn", ksSlot<TksXPBarItemOnStyle>},
    {"Action", ksSlot<TksXPBarDefaction>},
    {"Type_", ksSlot<TksComboProperty>},
    {"Menu", ksSlot<TksXPBarItemFormat>})

// ---------------------------------------------------------------------------------------
// Small values

TksXPBarSize::TksXPBarSize(const TksCreateArgs& Args) : TksArrayProperty(Args)
{
    // Size gives its width and height no start value, unlike Pos.
    Describe().Compact();
}

TksXPBarPos::TksXPBarPos(const TksCreateArgs& Args) : TksArrayProperty(Args)
{
    Describe().Compact();
    // Both coordinates start at "0", matching the "[0,0]" default in Position's description.
    // TksXPBarItemFormat clears these starts again for a group's list.
    Slot("X").Starts(QStringLiteral("0"));
    Slot("Y").Starts(QStringLiteral("0"));
}

// Used both for the style's ItemOffset and for the position's MenuOffset, so a change shows in
// both places.
TksXPBarOffset::TksXPBarOffset(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Describe().Compact();
}

TksXPBarImage::TksXPBarImage(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Describe().Compact();
}

TksXPBarShadow::TksXPBarShadow(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Describe().Compact();
    Slot("Color").Description(QStringLiteral("Shadow's color"));
    Slot("Width").Description(QStringLiteral("Shadow's width"));
    // In the standard edition the shadow is hidden and kept out of the script, after its
    // descriptions are set. Border has no such edition check.
    if (!IsXPBarPro(ProFlag)) {
        Describe().IsVisible(false).NoScript();
    }
}

TksXPBarBorder::TksXPBarBorder(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Slot("Color").Description(QStringLiteral("Border color"));
    Slot("Width").Description(QStringLiteral("Border width"));
}

// ---------------------------------------------------------------------------------------
// Styles

TksXPBarStyle::TksXPBarStyle(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // This constructor runs for every style, since the three item styles derive from it. Their
    // HideSlots calls add to what is hidden at the end of this constructor.
    Slot("Css").Description(
        QStringLiteral("CSS class (optional). Specifies the CSS class applied to an item. Not required."));
    // Starts at "left". The choices are given as one semicolon-separated string.
    Slot("Align").Starts(QStringLiteral("left")).SelectValues(QStringLiteral("left;right;center;justify"))
        .Description(QStringLiteral("Text alignment settings (optional). Possible values are \"left\", \"right\", "
                                    "\"center\", \"justify\". Default value is \"left\""));
    Slot("Color").Description(QStringLiteral("Text color (optional). Can be specified using either RGB palette "
                                             "(#RRGGBB) or text value (\"black\", \"white\" etc.)."));
    Slot("Size").Description(QStringLiteral("Item size (required). This is a default item size."));
    Slot("ImgItem").Description(QStringLiteral("Left icon (applied when item is plain, i.e. it has no submenu), "
                                               "optional, but all subsettings are required."));
    Slot("ImgItemEnd").Description(QStringLiteral("Right icon (optional). Applied when item is plain)."));
    Slot("ImgDir").Description(
        QStringLiteral("Left icon (optional). Applied when an item has a submenu and submenu is closed."));
    Slot("ImgEndOff").Description(
        QStringLiteral("Right icon (optional). Applied when an item has a submenu and submenu is closed."));
    Slot("ImgDirOpen").Description(
        QStringLiteral("Left icon (optional). Applied when an item has a submenu and submenu is expanded."));
    Slot("ImgEndOn").Description(
        QStringLiteral("Right icon (optional). Applied when an item has a submenu and submenu is expanded."));
    Slot("ImgSpace").Description(QStringLiteral("Space to reserve on both sides of an image."));
    // Starts at "v". Only the two values "h" and "v" are offered.
    Slot("Direction").Starts(QStringLiteral("v")).SelectValues(QStringLiteral("h;v")).Description(QStringLiteral(
        "Item arrange direction (optional). Can be either vertical (default) or horizontal. Possible value are "
        "\"v\" (vertical), \"h\" (horizontal)."));
    Slot("ItemOffset").Description(QStringLiteral(
        "Offset of the first item relatively to the menu edge and subsequent items relatively to each other "
        "(optional). When bar direction is vertical, horizontal offset is not used to shift subsequent items "
        "(the same is for horizontal direction and vertical offset). Default values are 0."));
    Slot("FixWidth").Description(QStringLiteral(
        "Fixed bar width (optional). Specifies the fixed width of the bar. Default value is defined by item "
        "size, item offsets and bar direction"));
    Slot("FixHeight").Description(QStringLiteral(
        "Fixed bar height (optional). Specifies the fixed height of the bar. Default value is defined by item "
        "size, item offsets and bar direction."));
    // Radio, Z and Opacity start at "false", "1" and "100", the defaults their descriptions state.
    Slot("Radio").Starts(QStringLiteral("false")).Description(QStringLiteral(
        "\"Radio\" mode (optional). When set to true, opening of any item forces others to close. Default value "
        "is false."));
    Slot("BgImg").Description(QStringLiteral("Background image URL (optional)."));
    Slot("BgColor").Description(QStringLiteral("Background color (optional). Values are same as for color."));
    Slot("Z").Starts(QStringLiteral("1")).Description(QStringLiteral("Start z-index (optional). Default value is 1."));
    Slot("Opacity").Starts(QStringLiteral("100")).Description(QStringLiteral(
        "Menu or item opacity (optional). A value in range from 0 (transparent) to 100 (opaque)."));
    Slot("Shadow").Description(QStringLiteral("Shadow (optional)"));
    Slot("Border").Description(QStringLiteral("Border (optional)"));
    // Fixed width and height stay visible only at Level 0. Any style created at a deeper level
    // hides them.
    if (Level > 0)
        HideSlots({"FixWidth", "FixHeight"});
    // For example, a standard-edition style at Level 1 ends with four hidden slots: FixWidth,
    // FixHeight, Direction and Opacity.
    if (!IsXPBarPro(ProFlag))
        HideSlots({"Direction", "Opacity"});
}

TksXPBarItemStyle::TksXPBarItemStyle(const TksCreateArgs& Args) : TksXPBarStyle(Args)
{
    // Adds to the base hides. In the standard edition an item style therefore hides Direction,
    // Opacity, ItemOffset, FixWidth, FixHeight and Radio.
    HideSlots({"Direction", "ItemOffset", "FixWidth", "FixHeight", "Radio"});
}

TksXPBarItemOverStyle::TksXPBarItemOverStyle(const TksCreateArgs& Args) : TksXPBarStyle(Args)
{
    // Beyond the item style's list, the hover style also hides Z and Shadow.
    HideSlots({"Direction", "ItemOffset", "FixWidth", "FixHeight", "Radio", "Z", "Shadow"});
}

TksXPBarItemOnStyle::TksXPBarItemOnStyle(const TksCreateArgs& Args) : TksXPBarStyle(Args)
{
    // After this list, the "on" style leaves only Css, Align, Color, ImgItem, ImgDir, ImgEndOn,
    // BgImg, BgColor and Border unhidden by these constructors.
    HideSlots({"Size", "Direction", "ImgItemEnd", "ImgEndOff", "ImgDirOpen", "ImgSpace", "ItemOffset", "FixWidth",
               "FixHeight", "Radio", "Z", "Opacity", "Shadow"});
}

TksXPBarScroller::TksXPBarScroller(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // The two pictures show no submenu icons; their list has no arrangement of its own.
    Prop(QStringLiteral("Style"))
        .HideSlots({"Radio", "FixWidth", "FixHeight", "ImgDir", "ImgDirOpen", "ImgEndOff", "ImgEndOn"});
    // StyleOver is a TksXPBarItemOverStyle, whose constructor already hid Radio, FixWidth and
    // FixHeight. Only the four submenu icons are added here.
    Prop(QStringLiteral("StyleOver")).HideSlots({"ImgDir", "ImgDirOpen", "ImgEndOff", "ImgEndOn"});
    // The four numbers start at "0". The Up and Down images get no start.
    for (const char* Number : {"Offset", "Len", "Step", "Time"})
        Slot(QString::fromLatin1(Number)).Starts(QStringLiteral("0"));
}

TksXPBarPosition::TksXPBarPosition(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Slot("Pos").Description(QStringLiteral("Positioning coordinates (optional). Default is [0,0]."));
    // Absolute unless changed, and written as such in PRO: the default is empty.
    Slot("Absolute_").Caption(QStringLiteral("Absolute")).ScriptKey(QStringLiteral("Absolute"))
        .Value(QStringLiteral("true"))
        .Description(QStringLiteral("Absolute or relative positioning. Default is absolute (true)."));
    // Starts as a single space, which is not one of the three values offered.
    Slot("Align").Starts(QStringLiteral(" ")).SelectValues(QStringLiteral("left;right;center"))
        .Description(QStringLiteral(
            "Automatic alignment (optional). When this parameter is set, a menu is automatically aligned to "
            "corresponding window edge or centered. Possible values are \"left\", \"right\" and \"center\". "
            "Works only for absolutely positioned menus."));
    Slot("MenuOffset").Description(QStringLiteral(
        "Submenu offset (optional). Specifies the offset relatively to the submenu anchor coordinate."));
    // In the standard edition Absolute_ and Align are hidden at every level. In PRO, Absolute_ is
    // hidden only below Level 0.
    if (!IsXPBarPro(ProFlag))
        HideSlots({"Absolute_", "Align"});
    if (Level > 0)
        Slot("Absolute_").Hidden();
}

// ---------------------------------------------------------------------------------------
// The bar, groups and items

TksXPBarFormat::TksXPBarFormat(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // Starts at "1x1.gif".
    Slot("ImgBlank").Starts(QStringLiteral("1x1.gif")).Description(QStringLiteral(
        "Blank image URL (optional). Specifies the URL of a transparent blank image used by menu. Default value "
        "is \"img/1x1.gif\""));
    Slot("Style").Description(QStringLiteral(
        "Menu-level style defines style for the item as well as for the menu. Item-related style settings "
        "defined at menu-level style are applied to each menu item and are inherited by submenus. Menu-related "
        "style settings are also inherited by submenus.Item-level style settings are applied only to certain "
        "item and aren't inherited by submenus."));
    Slot("ItemOver").Description(QStringLiteral("Hovered item style. Settings defined here just override default "
                                                "style settings, so they can be not specified twice"));
    Slot("ItemOn").Description(QStringLiteral(
        "Item style in \"on\" state, applied when the top level bar item has a submenu and it's opened or a "
        "Boolean item. Settings defined here just override default style settings, so they can be not specified "
        "twice."));
    Slot("Scroller").Description(QStringLiteral(
        "Scroller description. Scroller consists of two items, \"up\" and \"down\" having equal sizes but "
        "different \"up\" and \"down\" images instead of text."));
    Slot("Position").Description(QStringLiteral("Menu positioning settings."));
    Slot("Defaction").Description(QStringLiteral(
        "Default action settings (optional). Defines some of default action parameters applied to each item of "
        "the submenu."));
    // Only the Level 0 format shows the blank image. Deeper formats, including each group's, hide
    // it.
    if (Level > 0)
        Slot("ImgBlank").Hidden();
}

TksXPBarItemFormat::TksXPBarItemFormat(const TksCreateArgs& Args) : TksXPBarFormat(Args)
{
    // This runs after TksXPBarFormat's constructor with the same arguments, so the ImgBlank rule
    // above has already been applied.
    Describe().ForceDisableVariable();
    // In the standard edition a group's list keeps Scroller, Position and Defaction visible, plus
    // ImgBlank if at Level 0.
    if (!IsXPBarPro(ProFlag))
        HideSlots({"Style", "ItemOn", "ItemOver"});
    // A group's list opens below its group: its own coordinates and alignment are
    // written only when a project file holds them.
    const TksBaseProperty& Position = Prop(QStringLiteral("Position"));
    const TksBaseProperty& Pos = Position.Prop(QStringLiteral("Pos"));
    // Replaces the "0" start that TksXPBarPos gave, so an untouched coordinate has an empty start.
    Pos.Slot(QStringLiteral("X")).Starts(QString());
    Pos.Slot(QStringLiteral("Y")).Starts(QString());
    Position.Slot(QStringLiteral("Pos")).IsVisible(false);
    // Align is hidden and its " " start is cleared. Absolute_ still follows TksXPBarPosition's
    // edition and level rules.
    Position.Slot(QStringLiteral("Align")).IsVisible(false).Starts(QString());
}

TksXPBarItem::TksXPBarItem(const TksCreateArgs& Args) : TksListItemProperty(Args)
{
    // Any text is written and saved, an emptied one is written nowhere.
    Slot("Text").NoRealDefault().Value(QString())
        .Description(QStringLiteral("Text or HTML code to show (optional, default is \"\")"));
    Slot("Style").Description(QStringLiteral("Item style settings (optional)"));
    Slot("StyleOver").Description(QStringLiteral("Style settings when in hovered state (optional)"));
    Slot("StyleOn").Description(
        QStringLiteral("Style settings when in \"on\" state (for boolean items, optional)"));
    Slot("Action").Description(QStringLiteral("Item action settings (optional). Action to perform when an item is "
                                              "clicked or some other event occurs."));
    // As with Absolute_, the underscore appears only in the slot name. The type starts as a single
    // space, and its choices are "separator" and "bool".
    Slot("Type_").Caption(QStringLiteral("Type")).ScriptKey(QStringLiteral("Type")).Starts(QStringLiteral(" "))
        .SelectValues(QStringLiteral("separator;bool"))
        .Description(QStringLiteral(
            "Item type (optional). Item can be of two types: default and boolean. Boolean items can have two "
            "states (true or false). Possible values are \"\", \"bool\" Default is \"\"."));
    Slot("Menu").Description(QStringLiteral(
        "Submenu description (optional). Defines a submenu for this item. Can be described only for top level "
        "items."));
    if (!IsXPBarPro(ProFlag))
        HideSlots({"Style", "StyleOver", "StyleOn"});
    // Only items at Level 0 or 1 show Menu, so submenus can be edited at most two levels deep.
    if (Level > 1)
        Slot("Menu").IsVisible(false);
}

// ---------------------------------------------------------------------------------------
// Files of the page

namespace {

QString XPBarLibraryFile(int ProFlag)
{
    // The edition flag alone decides which of the two library files is used, both here and in the
    // support files.
    return IsXPBarPro(ProFlag) ? QStringLiteral("kestrovaxpbarpro.js") : QStringLiteral("kestrovaxpbarstd.js");
}

} // namespace

QStringList XPBarSupportFiles(int ProFlag)
{
    // Returns three files: the shared SDK, the edition's library and the page.
    return {QStringLiteral("kestrovasdk.js"), XPBarLibraryFile(ProFlag), QStringLiteral("index.html")};
}

QString XPBarScriptPartSrc(int Part, int ProFlag)
{
    // Builds one script tag that loads the given file.
    auto Library = [](const QString& File) {
        return QStringLiteral("<script language=\"javascript1.2\" src=\"") + File + QStringLiteral("\"></script>");
    };
    QStringList Lines;
    // A part other than the three handled leaves Lines empty, so the join returns an empty string.
    switch (Part) {
    case spFileDefinition:
        // Emits the stylesheet link, then the SDK, the edition library and the main script, in
        // that order.
        Lines = {QStringLiteral("<link href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">"),
                 Library(QStringLiteral("kestrovasdk.js")), Library(XPBarLibraryFile(ProFlag)),
                 Library(QString::fromLatin1(KS_XPBAR_MAIN_SCRIPT))};
        break;
    case spVarDefinition:
        Lines = {QStringLiteral("<script language=\"javascript1.2\">"),
                 QStringLiteral("  var barVar = new CXPBar(BarDef, \"barVar\");"), QStringLiteral("</script>")};
        break;
    case spCreateDefinition:
        // create is called before run.
        Lines = {QStringLiteral("<script>"), QStringLiteral("  barVar.create();"), QStringLiteral("  barVar.run();"),
                 QStringLiteral("</script>")};
        break;
    default:
        break;
    }
    // Lines are joined with KsScriptLineBreak, with no break after the last line.
    return Lines.join(KsScriptLineBreak);
}
