// The menu model.
#include "ksmenuprops.h"

#include "ksbaseplugin_tlb.h"
#include "ksscriptwriter.h"
#include "ksstrutils.h"

namespace {

// Hint texts shared by several style types below: Opacity and Z by level and separator styles,
// Css, Align, Color, Bgcolor and BgImg likewise.
const QString KOpacityHint =
    QStringLiteral("Menu or item opacity (optional). A value in range from 0 (transparent) to 100 (opaque)");
const QString KZHint = QStringLiteral("Start z-index (optional). Default value is 1.");
const QString KCssHint =
    QStringLiteral("CSS class (optional). Specifies the CSS class applied to an item. Not required.");
const QString KAlignHint = QStringLiteral("Text alignment settings (optional). Possible values are \"left\", "
                                          "\"right\", \"center\", \"justify\". Default value is \"left\"");
// Semicolon-separated choice list passed to SelectValues for Align in both the level style and the
// separator style.
const QString KAlignChoices = QStringLiteral("left;right;center;justify");
const QString KColorHint = QStringLiteral("Text color (optional). Can be specified using either RGB palette "
                                          "(#RRGGBB) or text value (\"black\", \"white\" etc.).");
const QString KBgcolorHint = QStringLiteral("Background color (optional). Values are same as for color.");
const QString KBgImgHint = QStringLiteral("Background image URL (optional).");
// The eight anchor points, shared by the Anchor and Anchor_Side choices of TksMenuPosition.
const QString KAnchorChoices = QStringLiteral("nw;ne;sw;se;n;s;e;w");

} // namespace

// Slot tables of the menu model: each entry pairs a slot name with the property type created for
// it, and the constructors below address slots by these names. Nesting builds the tree: a border
// holds four side styles (T, B, L, R); a level style holds size, images, bar, shadow and border; a
// level format holds styles, separator and position. An item's Menu is a TksMenuItemFormat whose
// Items hold further items, so submenus nest to any depth. The empty tables of
// TksMenuLevelLightStyle and TksMenuItemFormat rely on the slots of their base types.
KS_PROPERTY_SLOTS(TksMenuStyleSize,
    {"Width", ksSlot<TksIntProperty>},
    {"Height", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksMenuPos,
    {"X", ksSlot<TksIntProperty>},
    {"Y", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksMenuItemOffset,
    {"X", ksSlot<TksIntProperty>},
    {"Y", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksMenuImgItem,
    {"Src", ksSlot<TksImageProperty>},
    {"Width", ksSlot<TksIntProperty>},
    {"Height", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksMenuBorderStyle,
    {"Color", ksSlot<TksColorProperty>},
    {"Width", ksSlot<TksIntProperty>},
    {"Size", ksSlot<TksIntProperty>},
    {"Offset", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksMenuBorder,
    {"Color", ksSlot<TksColorProperty>},
    {"Size", ksSlot<TksIntProperty>},
    {"Width", ksSlot<TksIntProperty>},
    {"Style", ksSlot<TksStrProperty>},
    {"T", ksSlot<TksMenuBorderStyle>},
    {"B", ksSlot<TksMenuBorderStyle>},
    {"L", ksSlot<TksMenuBorderStyle>},
    {"R", ksSlot<TksMenuBorderStyle>})

KS_PROPERTY_SLOTS(TksMenuStyleShadow,
    {"Color", ksSlot<TksColorProperty>},
    {"Width", ksSlot<TksIntProperty>},
    {"Opacity", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksMenuStyleBar,
    {"Src", ksSlot<TksImageProperty>},
    {"Bgcolor", ksSlot<TksColorProperty>},
    {"Size", ksSlot<TksMenuStyleSize>},
    {"Drag", ksSlot<TksBoolProperty>},
    {"Dir", ksSlot<TksComboProperty>})

KS_PROPERTY_SLOTS(TksMenuLevelStyle,
    {"Css", ksSlot<TksStyleProperty>},
    {"Align", ksSlot<TksComboProperty>},
    {"Color", ksSlot<TksColorProperty>},
    {"Bgcolor", ksSlot<TksColorProperty>},
    {"Size", ksSlot<TksMenuStyleSize>},
    {"ImgSpace", ksSlot<TksIntProperty>},
    {"ImgItem", ksSlot<TksMenuImgItem>},
    {"ImgItemEnd", ksSlot<TksMenuImgItem>},
    {"ImgDir", ksSlot<TksMenuImgItem>},
    {"ImgEndOff", ksSlot<TksMenuImgItem>},
    {"ImgEndOn", ksSlot<TksMenuImgItem>},
    {"ImgDirOpen", ksSlot<TksMenuImgItem>},
    {"Direction", ksSlot<TksComboProperty>},
    {"ItemOffset", ksSlot<TksMenuItemOffset>},
    {"Box", ksSlot<TksBoolProperty>},
    {"FixWidth", ksSlot<TksIntProperty>},
    {"FixHeight", ksSlot<TksIntProperty>},
    {"AutoSize", ksSlot<TksBoolProperty>},
    {"Bar", ksSlot<TksMenuStyleBar>},
    {"BgImg", ksSlot<TksStrProperty>},
    {"Z", ksSlot<TksIntProperty>},
    {"Opacity", ksSlot<TksIntProperty>},
    {"Shadow", ksSlot<TksMenuStyleShadow>},
    {"Border", ksSlot<TksMenuBorder>})

KS_PROPERTY_SLOTS(TksMenuLevelLightStyle)

KS_PROPERTY_SLOTS(TksMenuSeparatorStyle,
    {"Css", ksSlot<TksStrProperty>},
    {"Align", ksSlot<TksStrProperty>},
    {"Color", ksSlot<TksColorProperty>},
    {"Size", ksSlot<TksMenuStyleSize>},
    {"BgImg", ksSlot<TksStrProperty>},
    {"Bgcolor", ksSlot<TksColorProperty>},
    {"Border", ksSlot<TksMenuBorder>},
    {"Shadow", ksSlot<TksMenuStyleShadow>},
    {"Z", ksSlot<TksIntProperty>},
    {"Opacity", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksMenuSeparator,
    {"Text", ksSlot<TksStrProperty>},
    {"Style", ksSlot<TksMenuSeparatorStyle>})

KS_PROPERTY_SLOTS(TksMenuPosition,
    {"Pos", ksSlot<TksMenuPos>},
    {"Absolute_", ksSlot<TksBoolProperty>},
    {"Align", ksSlot<TksComboProperty>},
    {"VAlign", ksSlot<TksComboProperty>},
    {"MenuOffset", ksSlot<TksMenuItemOffset>},
    {"Anchor", ksSlot<TksComboProperty>},
    {"Anchor_Side", ksSlot<TksComboProperty>})

KS_PROPERTY_SLOTS(TksMenuLevelFormat,
    {"Type_", ksSlot<TksComboProperty>},
    {"Style", ksSlot<TksMenuLevelStyle>},
    {"ItemOver", ksSlot<TksMenuLevelLightStyle>},
    {"ItemOn", ksSlot<TksMenuLevelLightStyle>},
    {"Separator", ksSlot<TksMenuSeparator>},
    {"Position", ksSlot<TksMenuPosition>},
    {"Defaction", ksSlot<TksMenuDefaction>},
    {"Timer", ksSlot<TksIntProperty>},
    {"OTime", ksSlot<TksIntProperty>},
    {"AutoClose", ksSlot<TksBoolProperty>},
    {"ImgBlank", ksSlot<TksImageProperty>})

KS_PROPERTY_SLOTS(TksMenuItemSubItems)

KS_PROPERTY_SLOTS(TksMenuItemFormat,
    {"Items", ksSlot<TksMenuItemSubItems>})

KS_PROPERTY_SLOTS(TksMenuItem,
    {"Text", ksSlot<TksStrLargeProperty>},
    {"TextOver", ksSlot<TksStrProperty>},
    {"TextOn", ksSlot<TksStrProperty>},
    {"Style", ksSlot<TksMenuLevelStyle>},
    {"StyleOver", ksSlot<TksMenuLevelStyle>},
    {"StyleOn", ksSlot<TksMenuLevelStyle>},
    {"Pos", ksSlot<TksMenuPos>},
    {"Action", ksSlot<TksMenuDefaction>},
    {"Type_", ksSlot<TksComboProperty>},
    {"ItemValue", ksSlot<TksBoolProperty>},
    {"Frm", ksSlot<TksBoolProperty>},
    {"Menu", ksSlot<TksMenuItemFormat>})

// ---------------------------------------------------------------------------------------
// Small values

TksMenuStyleSize::TksMenuStyleSize(const TksCreateArgs& Args) : TksArrayProperty(Args)
{
    // Size, position, offset and image values are marked Compact and given no slot descriptions.
    // Size and position derive from TksArrayProperty, the others from TksSubItemProperty.
    Describe().Compact();
}

TksMenuPos::TksMenuPos(const TksCreateArgs& Args) : TksArrayProperty(Args)
{
    Describe().Compact();
}

TksMenuItemOffset::TksMenuItemOffset(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Describe().Compact();
}

TksMenuImgItem::TksMenuImgItem(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Describe().Compact();
}

TksMenuBorderStyle::TksMenuBorderStyle(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Describe().Compact();
    // Only the border side styles describe their slots.
    Slot("Color").Description(QStringLiteral("Border style color (optional)"));
    Slot("Width").Description(QStringLiteral("Border style width (optional)"));
    Slot("Size").Description(QStringLiteral("Border size in pixels (optional). If border is vertical (right or "
                                            "left), size means \"height\", otherwise means \"width\""));
    Slot("Offset").Description(QStringLiteral(
        "Offset from the zero position of the border (optional). This is a leftmost container coordinate pixel "
        "for horizontal borders, topmost container coordinate pixel for vertical borders. Can be negative."));
}

TksMenuBorder::TksMenuBorder(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // Not marked Compact, unlike the side styles it holds.
    Slot("Color").Description(QStringLiteral("Border color"));
    Slot("Size").Description(
        QStringLiteral("Border width. Required. This value is the default for other subsettings"));
    // Style starts as "solid", matching the default its description names.
    Slot("Style").Starts(QStringLiteral("solid"))
        .Description(QStringLiteral("Border style (possible values are same as in CSS, default is \"solid\"). Can "
                                    "be applied to menu item only. For Netscape 4 this is always \"solid\""));
    Slot("T").Description(QStringLiteral("Top border style"));
    Slot("B").Description(QStringLiteral("Bottom border style"));
    Slot("L").Description(QStringLiteral("Left border style"));
    Slot("R").Description(QStringLiteral("Right border style"));
    // At Level 0 only Size is hidden; Color, Width, Style and the four sides stay visible.
    if (Level == 0)
        Slot("Size").Hidden();
}

TksMenuStyleShadow::TksMenuStyleShadow(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Describe().Compact();
    Slot("Color").Description(QStringLiteral("Shadow's color"));
    Slot("Width").Description(QStringLiteral("Shadow's width"));
    // Opacity starts at 100, the opaque end of the range.
    Slot("Opacity").Starts(QStringLiteral("100")).Description(QStringLiteral("Shadow's opacity"));
    // In the standard edition both Opacity and the whole shadow are hidden, and the shadow is also
    // marked NoScript.
    if (!IsMenuPro(ProFlag)) {
        Slot("Opacity").Hidden();
        Describe().IsVisible(false).NoScript();
    }
}

TksMenuStyleBar::TksMenuStyleBar(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Slot("Src").Description(QStringLiteral("URL of background image (optional)"));
    // Bgcolor starts as "Blue".
    Slot("Bgcolor").Starts(QStringLiteral("Blue"))
        .Description(QStringLiteral("Background color (optional, default is \"blue\")"));
    Slot("Size").Description(QStringLiteral(
        "Bar size (required). If some value is negative, corresponding size of a menu container is used"));
    Slot("Drag").Starts(QStringLiteral("false"))
        .Description(QStringLiteral("Is menu draggable (optional). Applied only to the top level bar. When menu "
                                    "type is \"toolbar\", default value is true, otherwise it's false."));
    // Dir offers "h" and "v" and starts at "h".
    Slot("Dir").Starts(QStringLiteral("h")).SelectValues(QStringLiteral("h;v"))
        .Description(QStringLiteral("Bar direction (optional). Can be horizontal (\"h\")or vertical (\"v\"). "
                                    "Default value is the same as for its parent menu"));
}

// ---------------------------------------------------------------------------------------
// Styles

TksMenuLevelStyle::TksMenuLevelStyle(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Slot("Css").Description(KCssHint);
    // Align starts at "left", the first of the shared choices.
    Slot("Align").Starts(QStringLiteral("left")).SelectValues(KAlignChoices).Description(KAlignHint);
    Slot("Color").Description(KColorHint);
    Slot("Bgcolor").Description(KBgcolorHint);
    Slot("Size").Description(QStringLiteral(
        "Item size (required). This is a default item size. When autosize is true, specifies the minimal item "
        "size."));
    Slot("ImgSpace").Description(QStringLiteral("Space between images (optional)."));
    Slot("ImgItem").Description(QStringLiteral("Left icon (applied when item is plain, i.e. it has no submenu), "
                                               "optional, but all subsettings are required."));
    Slot("ImgItemEnd").Description(QStringLiteral("Right icon (optional). Applied when item is plain."));
    Slot("ImgDir").Description(
        QStringLiteral("Left icon (optional). Applied when an item has a submenu and submenu is closed"));
    Slot("ImgEndOff").Description(
        QStringLiteral("Right icon (optional). Applied when an item has a submenu and submenu is closed"));
    Slot("ImgEndOn").Description(
        QStringLiteral("Right icon (optional). Applied when an item has a submenu and submenu is expanded"));
    Slot("ImgDirOpen").Description(
        QStringLiteral("Left icon (optional). Applied when an item has a submenu and submenu is expanded"));
    Slot("Direction").SelectValues(QStringLiteral("h;v")).Description(QStringLiteral(
        "Item arrange direction (optional). Can be either vertical (default) or horizontal. Possible value are "
        "\"v\" (vertical), \"h\" (horizontal)"));
    Slot("ItemOffset").Description(QStringLiteral(
        "Offset of the first item relatively to the menu edge and subsequent items relatively to each other "
        "(optional). When menu direction is vertical, horizontal offset is not used to shift subsequent items "
        "(the same is for horizontal direction and vertical offset). Default values are 0."));
    Slot("Box").Starts(QStringLiteral("true")).Description(QStringLiteral(
        "Container parameter (optional). This parameter affects some style and positioning settings, described "
        "in \"mixed\" style section. When container is activated (true), items are visually enclosed into the "
        "container and all \"mixed\" settings are applied to container. Otherwise they are applied to a "
        "particular item. Default is true (boxed menu)."));
    Slot("FixWidth").Description(QStringLiteral(
        "Fixed menu width (optional, but recommended for non-boxed menu). Applied only to non-boxed menu. "
        "Specifies the horizontal space to be reserved for the menu items. Useful for relatively positioned "
        "menus. Default value is the width of the first item"));
    Slot("FixHeight").Description(QStringLiteral(
        "Fixed menu height (optional, but recommended for non-boxed menu). Applied only to non-boxed menu. "
        "Specifies the vertical space to be reserved for the menu items. Useful for relatively positioned "
        "menus. Default value is the height of the first item"));
    Slot("AutoSize").Starts(QStringLiteral("false")).Description(QStringLiteral(
        "Auto size (optional). When activated (true), a height of each item is recalculated depending on size "
        "of its content. Unfortunately this consumes two-three times more resources, so this feature is "
        "disabled by default"));
    Slot("Bar").Description(QStringLiteral(
        "Decoration bar (optional). Specifies the decoration bar (like one in MS Windows start menu) drawn at "
        "the top or at the left side of a boxed menu."));
    Slot("BgImg").Description(KBgImgHint);
    // Z starts at 1 and Opacity at 100, matching the defaults their hints name.
    Slot("Z").Starts(QStringLiteral("1")).Description(KZHint);
    Slot("Opacity").Starts(QStringLiteral("100")).Description(KOpacityHint);
    Slot("Shadow").Description(QStringLiteral("Shadow (optional)"));
    Slot("Border").Description(QStringLiteral("Border (optional)"));
    // Deeper levels lose the fixed width and height. In the standard edition AutoSize and Opacity
    // are also hidden, and both conditions may apply to the same style.
    if (Level > 0)
        HideSlots({"FixWidth", "FixHeight"});
    if (!IsMenuPro(ProFlag))
        HideSlots({"AutoSize", "Opacity"});
}

TksMenuLevelLightStyle::TksMenuLevelLightStyle(const TksCreateArgs& Args) : TksMenuLevelStyle(Args)
{
    // Used for ItemOver and ItemOn. It keeps the base's descriptions and hiding, then hides every
    // size, layout, bar, layer and shadow slot. Css, Align, Color, Bgcolor, ImgSpace, the six
    // image slots, BgImg and Border stay visible.
    HideSlots({"Size", "Direction", "ItemOffset", "Box", "FixWidth", "FixHeight", "AutoSize", "Bar", "Z",
                    "Opacity", "Shadow"});
}

TksMenuSeparatorStyle::TksMenuSeparatorStyle(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // Repeats the level style's hints for the slots the two share; in the standard edition only
    // Opacity is hidden.
    Slot("Css").Description(KCssHint);
    Slot("Align").Starts(QStringLiteral("left")).SelectValues(KAlignChoices).Description(KAlignHint);
    Slot("Color").Description(KColorHint);
    Slot("Size").Description(QStringLiteral(
        "Item size (optional). This is a default separator size. Autosize parameter has no effect on "
        "separator."));
    Slot("BgImg").Description(KBgImgHint);
    Slot("Bgcolor").Description(KBgcolorHint);
    Slot("Border").Description(QStringLiteral("Border (optional)"));
    Slot("Shadow").Description(QStringLiteral("Shadow (optional)"));
    Slot("Z").Starts(QStringLiteral("1")).Description(KZHint);
    Slot("Opacity").Starts(QStringLiteral("100")).Description(KOpacityHint);
    if (!IsMenuPro(ProFlag))
        Slot("Opacity").Hidden();
}

TksMenuSeparator::TksMenuSeparator(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Slot("Text").Description(QStringLiteral("(optional) text to be written inside"));
    Slot("Style").Description(QStringLiteral("Separator style (optional)"));
    // In the standard edition the whole separator is invisible and NoScript, whatever its Text and
    // Style hold.
    if (!IsMenuPro(ProFlag)) {
        Describe().IsVisible(false).NoScript();
    }
}

TksMenuPosition::TksMenuPosition(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    const bool Pro = IsMenuPro(ProFlag);
    Slot("Pos").Description(QStringLiteral("Positioning coordinates (optional). Default is [0,0]"));
    // The slot is named "Absolute_" but is shown and written as "Absolute". The Pro edition gives
    // it the default "true", the standard edition an empty default, and both start with the value
    // "true".
    Slot("Absolute_").Caption(QStringLiteral("Absolute")).ScriptKey(QStringLiteral("Absolute"))
        .DefaultValue(Pro ? QStringLiteral("true") : QString()).Value(QStringLiteral("true"))
        .Description(QStringLiteral("Absolute or relative positioning. Default is absolute (true)"));
    // Align and VAlign start as a single space, which is not among their choices.
    Slot("Align").Starts(QStringLiteral(" ")).SelectValues(QStringLiteral("left;right;center"))
        .Description(QStringLiteral(
            "Automatic alignment (optional). When this parameter is set, a menu is automatically aligned to "
            "corresponding window edge or centered. Possible values are \"left\", \"right\" and \"center\". "
            "Works only for absolutely positioned menus."));
    Slot("VAlign").Starts(QStringLiteral(" ")).SelectValues(QStringLiteral("top;bottom;center"))
        .Description(QStringLiteral("Vertical alignment (experimental, optional). The same as for align, but "
                                    "vertically. Possible values are \"top\", \"bottom\" and \"center\""));
    Slot("MenuOffset").Description(QStringLiteral(
        "Submenu offset (optional). Specifies the offset relatively to the submenu anchor coordinate. For popup "
        "menus specifies the offset relatively to popup coordinates (mouse-relative or absolute)."));
    Slot("Anchor").SelectValues(KAnchorChoices).Description(QStringLiteral(
        "Anchor point (optional). Defines the \"glue\" point for the submenu relatively to one of parent item's "
        "sides (for top popup menu level - relatively to mouse cursor coordinates). Using of this parameter "
        "allows to easily create expanded menu expanded to different directions, since all coordinates are "
        "calculated automatically if item size or items number has been changed. Possible values are \"nw\" "
        "(north-west point), \"ne\" (north=east), \"sw\" (south-west), \"se\" (south-east), \"n\" (middle of "
        "the north (top) side), \"s\" (middle of the south (bottom) side), \"e\" (middle of the east (right) "
        "side), \"w\" (middle of the west (left) side). Default value is \"ne\" for \"bar\" menu and \"sw\" for "
        "\"dropdown\" menu. Glue points are calculated based on width and height of submenus. These dimensions "
        "are different depending on box parameter. When it's true (boxed), width and height is usual (sum of "
        "offsets and width or heights of items), but when it's false (non-boxed), these dimensions are those of "
        "the first submenu item. This is made because items can be freely positioned in non-box mode"));
    Slot("Anchor_Side").SelectValues(KAnchorChoices).Description(QStringLiteral(
        "Anchor-side point (optional). Defines the point by which the submenu is glued to its parent. Possible "
        "values are \"nw\" (north-west point), \"ne\" (north=east), \"sw\" (south-west), \"se\" (south-east), "
        "\"n\" (middle of the north (top) side), \"s\" (middle of the south (bottom) side), \"e\" (middle of the "
        "east (right) side), \"w\" (middle of the west (left) side). Default value is \"nw\"."));
    // The standard edition hides Absolute_, Align and VAlign. Levels below the top hide Absolute_
    // as well, so in a Pro submenu only Absolute_ is hidden.
    if (!Pro)
        HideSlots({"Absolute_", "Align", "VAlign"});
    if (Level > 0)
        Slot("Absolute_").Hidden();
}

// ---------------------------------------------------------------------------------------
// Levels and items

TksMenuLevelFormat::TksMenuLevelFormat(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // Shown and written as "Type". The Pro edition puts "toolbar" first among the choices. The
    // description is two texts joined by a tab character.
    Slot("Type_").Caption(QStringLiteral("Type")).ScriptKey(QStringLiteral("Type"))
        .SelectValues(IsMenuPro(ProFlag) ? QStringLiteral("toolbar;bar;popup;dropdown")
                                         : QStringLiteral("bar;popup;dropdown"))
        .Description(QStringLiteral(
                         "\"bar\" is a default menu type. The menu is always visible, and by default items are "
                         "arranged vertically; \"toolbar\" is the same as \"bar\", but as an addition the menu can "
                         "be dragged (bar property of style section is used to specify a heading the menu is "
                         "dragged with);")
                     + QLatin1Char('\t')
                     + QStringLiteral(
                         "\"popup\" specifies  the popup menu (not visible after loading). All other settings are "
                         "same as for \"bar\";\"dropdown\" menu was introduced to obtain the standard dropdown menu "
                         "without specifying additional submenu direction and anchor settings (see below). When "
                         "menu type is \"dropdown\", the top level is horizontal by default, and all others are "
                         "vertical. The menu is expanded down-to-right"));
    Slot("Style").Description(QStringLiteral(
        "Menu-level style defines style for the item as well as for the menu. Item-related style settings "
        "defined at menu-level style are applied to each menu item and are inherited by submenus. Menu-related "
        "style settings are also inherited by submenus. Item-level style settings are applied only to certain "
        "item and aren't inherited by submenus."));
    Slot("ItemOver").Description(QStringLiteral("Hovered item style. Settings defined here just override default "
                                                "style settings, so they can be not specified twice"));
    Slot("ItemOn").Description(QStringLiteral("Boolean item style in \"on\" state. Settings defined here just "
                                              "override default style settings, so they can be not specified "
                                              "twice."));
    Slot("Separator").Description(QStringLiteral(
        "Separator item description. This is a usual item except that it cannot contain any graphics (icons). "
        "It's defined only for the whole menu (can be overridden at lower levels, though)."));
    Slot("Position").Description(QStringLiteral("Menu positioning settings."));
    // Timer starts at 1000 ms, OTime at 100 ms, AutoClose at false and ImgBlank at "1x1.gif".
    Slot("Timer").Starts(QStringLiteral("1000")).Description(QStringLiteral(
        "Timer settings (optional). This is a number specifying the time span (in milliseconds) before the "
        "submenu is closed, when the mouse is moved out of the menu. Default value is 1000 (1 second)"));
    Slot("OTime").Starts(QStringLiteral("100")).Description(QStringLiteral(
        "Time span to open (optional). The time span value (in milliseconds) between the mouse hovers an item "
        "and its submenu is opened. Default value is 100."));
    Slot("AutoClose").Starts(QStringLiteral("false")).Description(QStringLiteral(
        "Auto close setting (optional). When the menu type is popup, the submenu is not closed until a user "
        "moves the mouse in and out of the menu. When this parameter is specified and set to true, the popup "
        "menu is automatically closed after the time span defined by timer."));
    Slot("ImgBlank").Starts(QStringLiteral("1x1.gif")).Description(QStringLiteral(
        "Blank image URL (optional). Specifies the URL of a transparent blank image used by menu. Default value "
        "is \"img/1x1.gif\""));
    // Type, timing, auto-close and the blank image belong to the top level only and are hidden at
    // every deeper level.
    if (Level > 0)
        HideSlots({"Type_", "Timer", "OTime", "AutoClose", "ImgBlank"});
}

TksMenuItemFormat::TksMenuItemFormat(const TksCreateArgs& Args) : TksMenuLevelFormat(Args)
{
    // The submenu of an item: it takes every slot, description and Level-based hiding of the level
    // format, then hides the three styles in the standard edition.
    Describe().ForceDisableVariable();
    if (!IsMenuPro(ProFlag))
        HideSlots({"Style", "ItemOver", "ItemOn"});
    // A submenu is placed by its anchor: its own coordinates and alignment are
    // written only when a project file holds them.
    const TksBaseProperty& Position = Prop(QStringLiteral("Position"));
    Position.Slot(QStringLiteral("Pos")).IsVisible(false);
    Position.Slot(QStringLiteral("Align")).IsVisible(false).DefaultValue(QString()).Value(QString());
    Position.Slot(QStringLiteral("VAlign")).IsVisible(false);
}

TksMenuItem::TksMenuItem(const TksCreateArgs& Args) : TksListItemProperty(Args)
{
    // Any text is written and saved, an emptied one is written nowhere.
    Slot("Text").NoRealDefault().Value(QString())
        .Description(QStringLiteral("Text or HTML code to show (optional, default is \"\")"));
    Slot("TextOver").Description(
        QStringLiteral("Text or HTML code to show when item is hovered  (optional, default is \"\")"));
    Slot("TextOn").Description(QStringLiteral("Text or HTML code to show when item is in \"on\" state (optional, "
                                              "for boolean items only, default is \"\")"));
    Slot("Style").Description(QStringLiteral("Item style settings (optional)"));
    Slot("StyleOver").Description(QStringLiteral("Style settings when in hovered state (optional)"));
    Slot("StyleOn").Description(
        QStringLiteral("Style settings when in \"on\" state (for boolean items, optional)"));
    Slot("Pos").Description(QStringLiteral(
        "Item position (optional). Item can be free positioned when its parent menu is not in box mode. "
        "Specified position is relative to the \"glue\" point."));
    Slot("Action").Description(QStringLiteral("Item action settings (optional). Action to perform when an item is "
                                              "clicked or some other event occurs"));
    // Shown and written as "Type". It starts as a single space, the plain item that the choices
    // "separator" and "bool" leave out.
    Slot("Type_").Caption(QStringLiteral("Type")).ScriptKey(QStringLiteral("Type")).Starts(QStringLiteral(" "))
        .SelectValues(QStringLiteral("separator;bool"))
        .Description(QStringLiteral(
            "Item type (optional). Item can be of three types: default, boolean and separator. Boolean items can "
            "have two states (true or false). Separators are items whose style settings are defined in their "
            "parent menu levels. Possible values are \"\", \"separator\", \"bool\" Default is \"\"."));
    // The slot ItemValue is shown and written as "Value" and starts as false.
    Slot("ItemValue").Caption(QStringLiteral("Value")).ScriptKey(QStringLiteral("Value")).Starts(QStringLiteral("false"))
        .Description(QStringLiteral(
            "Item value (state) - optional. Start value for boolean items. When value is true, item is in \"on\" "
            "state, otherwise in \"off\" state. Default is false"));
    Slot("Frm").Starts(QStringLiteral("false")).Description(QStringLiteral(
        "Form field containing item (optional). When set to true, no hover and boolean states are applied. "
        "Moreover, such an item cannot have any action. The only intention is to be able to hold form fields, "
        "such as select boxes, input boxes, buttons etc. Default is false"));
    Slot("Menu").Description(
        QStringLiteral("Submenu description (optional). Defines a submenu for this item."));
    // In the standard edition an item keeps only its text, position, action, type, value, Frm and
    // submenu; the three style slots are hidden.
    if (!IsMenuPro(ProFlag))
        HideSlots({"Style", "StyleOver", "StyleOn"});
}

// ---------------------------------------------------------------------------------------
// Files of the page

namespace {

QString MenuLibraryFile(int ProFlag)
{
    // The menu library script differs by edition: the Pro file when ProFlag marks Pro, otherwise
    // the standard file.
    return IsMenuPro(ProFlag) ? QStringLiteral("kestrovamenupro.js") : QStringLiteral("kestrovamenustd.js");
}

} // namespace

QStringList MenuSupportFiles(int ProFlag)
{
    // The files the page needs: the SDK script, the edition's menu library and index.html, in that
    // order.
    return {QStringLiteral("kestrovasdk.js"), MenuLibraryFile(ProFlag), QStringLiteral("index.html")};
}

QString MenuScriptPartSrc(int Part, int ProFlag)
{
    // Builds a script tag that loads File; used for the SDK and the menu library.
    auto Library = [](const QString& File) {
        return QStringLiteral("<script language=\"javascript\" src=\"") + File + QStringLiteral("\"></script>");
    };
    QStringList Lines;
    switch (Part) {
    case spFileDefinition:
        // Links the stylesheet, then loads the SDK, the menu library and KS_MENU_MAIN_SCRIPT in
        // that order. The main script's name is inserted after src= without quotes.
        Lines = {QStringLiteral("<link href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">"),
                 Library(QStringLiteral("kestrovasdk.js")), Library(MenuLibraryFile(ProFlag)),
                 QStringLiteral("<script language=\"javascript1.2\" src=") + QString::fromLatin1(KS_MENU_MAIN_SCRIPT)
                     + QStringLiteral("></script>")};
        break;
    case spVarDefinition:
        // Creates menuVar from MenuDef, passing its own variable name as a string.
        Lines = {QStringLiteral("<script>"), QStringLiteral("  var menuVar = new CMenu(MenuDef, \"menuVar\");"),
                 QStringLiteral("</script>")};
        break;
    case spCreateDefinition:
        // Calls create and then run on menuVar, so it works only where the variable part's script
        // has already run.
        Lines = {QStringLiteral("<script>"), QStringLiteral("  menuVar.create();"), QStringLiteral("  menuVar.run();"),
                 QStringLiteral("</script>")};
        break;
    default:
        break;
    }
    // Parts without a case leave Lines empty and give an empty string.
    return Lines.join(KsScriptLineBreak);
}
