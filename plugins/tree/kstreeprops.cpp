// The tree model.
#include "kstreeprops.h"

#include "ksbaseplugin_tlb.h"
#include "ksscriptwriter.h"

namespace {

// No row in the inspector; a value other than the default is still written.
void HideRows(const TksBaseProperty& Owner, std::initializer_list<const char*> Slots)
{
    // Owner is the object under construction (callers pass *this), so a name may be one of its own
    // slots or one inherited from its base class's table; only the row's visibility changes.
    for (const char* Slot : Slots)
        Owner.Slot(QString::fromLatin1(Slot)).IsVisible(false);
}

// Starting texts for the Boolean slots; Starts takes text, so false and true are given as strings
// and shared by every constructor below.
const QString KFalse = QStringLiteral("false");
const QString KTrue = QStringLiteral("true");

} // namespace

// Slot tables: each entry pairs a slot name with the property class created for it, and the
// constructors below look slots up by these exact names. Nesting builds the script's objects: a
// level style holds Border, Shadow, Size and ItemOffset, a Position holds Pos, and a node holds
// its Style, Action and Menu.
KS_PROPERTY_SLOTS(TksTreeBorder,
    {"Color", ksSlot<TksColorProperty>},
    {"Width", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksTreeShadow,
    {"Color", ksSlot<TksColorProperty>},
    {"Width", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksTreeSize,
    {"Width", ksSlot<TksIntProperty>},
    {"Height", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksTreeOffset,
    {"X", ksSlot<TksIntProperty>},
    {"Y", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksTreePos,
    {"X", ksSlot<TksIntProperty>},
    {"Y", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksTreePosition,
    {"Pos", ksSlot<TksTreePos>},
    {"Absolute_", ksSlot<TksBoolProperty>})

KS_PROPERTY_SLOTS(TksTreeLevelStyle,
    {"Css", ksSlot<TksStyleProperty>},
    {"Color", ksSlot<TksColorProperty>},
    {"BgImg", ksSlot<TksImageProperty>},
    {"Bgcolor", ksSlot<TksColorProperty>},
    {"Z", ksSlot<TksIntProperty>},
    {"Border", ksSlot<TksTreeBorder>},
    {"Shadow", ksSlot<TksTreeShadow>},
    {"ImgItem", ksSlot<TksImageProperty>},
    {"ImgItem_f", ksSlot<TksImageProperty>},
    {"ImgItem_l", ksSlot<TksImageProperty>},
    {"ImgDir", ksSlot<TksImageProperty>},
    {"ImgDir_f", ksSlot<TksImageProperty>},
    {"ImgDir_l", ksSlot<TksImageProperty>},
    {"ImgDirOpen", ksSlot<TksImageProperty>},
    {"ImgDirOpen_f", ksSlot<TksImageProperty>},
    {"ImgDirOpen_l", ksSlot<TksImageProperty>},
    {"ImgLine", ksSlot<TksImageProperty>},
    {"Size", ksSlot<TksTreeSize>},
    {"ItemOffset", ksSlot<TksTreeOffset>},
    {"FixWidth", ksSlot<TksIntProperty>},
    {"FixHeight", ksSlot<TksIntProperty>},
    {"Lined", ksSlot<TksBoolProperty>},
    {"SingleCol", ksSlot<TksBoolProperty>},
    {"OverExpand", ksSlot<TksBoolProperty>})

KS_PROPERTY_SLOTS(TksTreeLevelStyleOver)

KS_PROPERTY_SLOTS(TksTreeNodeStyleOver)

KS_PROPERTY_SLOTS(TksTreeNodeStyle,
    {"Form", ksSlot<TksBoolProperty>})

KS_PROPERTY_SLOTS(TksTreeLevelFormat,
    {"Style", ksSlot<TksTreeLevelStyle>},
    {"StyleOver", ksSlot<TksTreeLevelStyleOver>},
    {"Position", ksSlot<TksTreePosition>},
    {"NoMoreStyle", ksSlot<TksBoolProperty>},
    {"UseDual", ksSlot<TksBoolProperty>},
    {"UseIconLink", ksSlot<TksBoolProperty>},
    {"Target", ksSlot<TksStrProperty>})

KS_PROPERTY_SLOTS(TksTreeItemSubItems)

KS_PROPERTY_SLOTS(TksTreeNodeFormat,
    {"Items", ksSlot<TksTreeItemSubItems>})

KS_PROPERTY_SLOTS(TksTreeNodeAction,
    {"JS", ksSlot<TksStrProperty>},
    {"JSOver", ksSlot<TksStrProperty>},
    {"JSOut", ksSlot<TksStrProperty>},
    {"URL", ksSlot<TksStrProperty>},
    {"Target", ksSlot<TksStrProperty>},
    {"Title", ksSlot<TksStrProperty>})

KS_PROPERTY_SLOTS(TksTreeNode,
    {"ID", ksSlot<TksStrProperty>},
    {"Text", ksSlot<TksStrLargeProperty>},
    {"Style", ksSlot<TksTreeNodeStyle>},
    {"StyleOver", ksSlot<TksTreeNodeStyleOver>},
    {"Action", ksSlot<TksTreeNodeAction>},
    {"OnOpen", ksSlot<TksStrProperty>},
    {"OnClose", ksSlot<TksStrProperty>},
    {"Menu", ksSlot<TksTreeNodeFormat>})

// ---------------------------------------------------------------------------------------
// Small values

TksTreeBorder::TksTreeBorder(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // Compact is set before the hints; color and width get only inspector hints here and no
    // starting value.
    Describe().Compact();
    Slot("Color").Description(QStringLiteral("Border color"));
    Slot("Width").Description(QStringLiteral("Border width"));
}

TksTreeShadow::TksTreeShadow(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Describe().Compact();
    Slot("Color").Description(QStringLiteral("Shadow's color"));
    Slot("Width").Description(QStringLiteral("Shadow's width"));
}

// An array property is written by position in slot order, width then height, so the default size
// from the hints reads [100, 20].
TksTreeSize::TksTreeSize(const TksCreateArgs& Args) : TksArrayProperty(Args)
{
    Describe().Compact();
}

// A sub-item rather than an array, so X and Y are written with their keys, unlike Size and Pos.
TksTreeOffset::TksTreeOffset(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Describe().Compact();
}

// Also an array: X then Y by position, as in the default [0,0] named in the Position hint.
TksTreePos::TksTreePos(const TksCreateArgs& Args) : TksArrayProperty(Args)
{
    Describe().Compact();
}

TksTreePosition::TksTreePosition(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Describe().Compact();
    Slot("Pos").Description(QStringLiteral("Positioning coordinates (optional). Default is [0,0]"));
    // The standard edition shows no row, yet writes a "false" read from a file.
    Slot("Absolute_").Caption(QStringLiteral("Absolute")).ScriptKey(QStringLiteral("Absolute")).Starts(KTrue)
        .Description(QStringLiteral("Absolute or relative positioning. Default is absolute (true)"));
    // ProFlag is the edition the object was created with; IsTreePro is true only above zero, so 0
    // hides the row while the slot keeps its script key Absolute and its starting true.
    if (!IsTreePro(ProFlag))
        HideRows(*this, {"Absolute_"});
}

// ---------------------------------------------------------------------------------------
// Styles

TksTreeLevelStyle::TksTreeLevelStyle(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // Sets a hint on every slot and starting texts for Z and the three flags, and in the standard
    // edition takes Css out of both the inspector and the script; the derived styles then hide
    // more rows from this full set.
    Slot("Css").Description(
        QStringLiteral("CSS class (optional). Specifies the CSS class applied to an item. Not required."));
    Slot("Color").Description(QStringLiteral("Text color (optional). Can be specified using either RGB palette "
                                             "(#RRGGBB) or text value (\"black\", \"white\" etc.)."));
    Slot("BgImg").Description(QStringLiteral("Background image URL (optional)."));
    Slot("Bgcolor").Description(QStringLiteral("Background color (optional). Values are same as for color."));
    // Starts with the text 1, the same z-index the hint gives as the default.
    Slot("Z").Starts(QStringLiteral("1")).Description(QStringLiteral("Start z-index (optional). Default value is 1."));
    Slot("Border").Description(QStringLiteral("Border (optional)"));
    Slot("Shadow").Description(QStringLiteral("Shadow (optional)"));
    Slot("ImgItem").Description(
        QStringLiteral("Left icon URL (optional). Applied when item is plain, i.e. it has no subtree)"));
    Slot("ImgItem_f").Description(QStringLiteral(
        "Left icon URL (optional) for first node in tree only (applied when item is plain)"));
    Slot("ImgItem_l").Description(QStringLiteral(
        "Left icon URL (optional) for last node in tree/subtree only (applied when item is plain)"));
    Slot("ImgDir").Description(QStringLiteral(
        "Left icon URL (optional). Applied when an item has a subtree and subtree is closed"));
    Slot("ImgDir_f").Description(QStringLiteral("Left icon URL (optional). Applied when an item has a subtree and "
                                                "subtree is closed and this node is first node in tree"));
    Slot("ImgDir_l").Description(QStringLiteral("Left icon URL (optional). Applied when an item has a subtree and "
                                                "subtree is closed and this node is last node in tree/subtree"));
    Slot("ImgDirOpen").Description(QStringLiteral(
        "Left icon URL (optional). Applied when an item has a subtree and subtree is opened"));
    Slot("ImgDirOpen_f").Description(QStringLiteral("Left icon URL(optional). Applied when an item has a subtree and "
                                                    "subtree is opened and this node is first node in tree"));
    Slot("ImgDirOpen_l").Description(
        QStringLiteral("Left icon URL(optional). Applied when an item has a subtree and subtree is opened and this "
                       "node is last node in tree/subtree"));
    Slot("ImgLine").Description(QStringLiteral(
        "Specifies line image URL (optional), default value is KS_IMG_BLANK. KS_IMG_BLANK - Blank image URL "
        "(required), global variable. Specifies the URL of a transparent blank image used by menu. Default value "
        "is \"img/1x1.gif\""));
    Slot("Size").Description(QStringLiteral("Item size (optional). Default item size is [100, 20]."));
    Slot("ItemOffset").Description(QStringLiteral("Offset of the first item relatively to the tree edge and "
                                                  "subsequent items relatively to each other (optional). Default "
                                                  "values are [20, 0]."));
    Slot("FixWidth").Description(QStringLiteral(
        "Fixed tree width (optional). Specifies the horizontal space to be reserved for the tree items. Useful for "
        "relatively positioned trees. Default value is the width of the first item"));
    Slot("FixHeight").Description(QStringLiteral(
        "Fixed tree height (optional). Specifies the vertical space to be reserved for the tree items. Useful for "
        "relatively positioned trees. Default value is the height of the first item"));
    // The three behaviour flags start false, the defaults their hints state.
    Slot("Lined").Starts(KFalse).Description(QStringLiteral(
        "Optional. This feature indicates is tree explorer-like tree. If lined is true itemoffset.y set with 0. "
        "Default value is false."));
    Slot("SingleCol").Starts(KFalse).Description(QStringLiteral(
        "Optional. This feature indicates that tree can have only one opened folder at one level. Default value is "
        "false."));
    Slot("OverExpand").Starts(KFalse).Description(QStringLiteral(
        "Optional. This feature indicates that opening of items will happened on mouse over event, the same as on "
        "click event. Default value is false"));
    // The standard edition has no CSS classes: no row, nothing written.
    if (!IsTreePro(ProFlag))
        Slot("Css").IsVisible(false).NoScript();
}

// Built on the full level style, then hides twenty slots, leaving rows only for Css, Color, BgImg
// and Bgcolor. Because the base constructor runs first, Css stays hidden and unwritten in the
// standard edition, while the other hidden values read from a file are still written.
TksTreeLevelStyleOver::TksTreeLevelStyleOver(const TksCreateArgs& Args) : TksTreeLevelStyle(Args)
{
    HideRows(*this, {"Z", "Border", "Shadow", "ImgItem", "ImgItem_f", "ImgItem_l", "ImgDir", "ImgDir_f", "ImgDir_l",
                     "ImgDirOpen", "ImgDirOpen_f", "ImgDirOpen_l", "ImgLine", "Size", "ItemOffset", "FixWidth",
                     "FixHeight", "Lined", "SingleCol", "OverExpand"});
}

// Adds nothing: a node's hovered style has the same rows as the level's hovered style, and the
// separate class gives the node's slot table its own type to name.
TksTreeNodeStyleOver::TksTreeNodeStyleOver(const TksCreateArgs& Args) : TksTreeLevelStyleOver(Args) {}

// Keeps the per-item look (colours, z-index, border, shadow, every icon and the size) and hides
// the six settings only a whole tree has; Css still follows the edition through the base
// constructor.
TksTreeNodeStyle::TksTreeNodeStyle(const TksCreateArgs& Args) : TksTreeLevelStyle(Args)
{
    HideRows(*this, {"ItemOffset", "FixWidth", "FixHeight", "Lined", "SingleCol", "OverExpand"});
    // Form is the one slot a node style adds to the level style; it starts false.
    Slot("Form").Starts(KFalse).Description(QStringLiteral(
        "Form field containing item (optional). When set to true, no hover state is applied. Moreover, such an item "
        "cannot have any action. The only intention is to be able to hold form fields, such as select boxes, input "
        "boxes, buttons etc. Default is false"));
}

// ---------------------------------------------------------------------------------------
// Levels and nodes

TksTreeLevelFormat::TksTreeLevelFormat(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // Sets only hints and starting texts; which rows a subtree hides is decided in
    // TksTreeNodeFormat, which runs this constructor first.
    Slot("Style").Description(QStringLiteral(
        "Style section (required at top level). Tree-level style defines style for the item as well as for the "
        "tree. Item-related style settings defined at tree-level style are applied to each tree item and are "
        "inherited by subtrees. Tree-related style settings are also inherited by subtrees. Item-level style "
        "settings are applied only to certain item and aren't inherited by subtrees"));
    Slot("StyleOver").Description(QStringLiteral("Hovered item style. Settings defined here just override default "
                                                 "style settings, so they can be not specified twice. Not required."));
    Slot("Position").Description(QStringLiteral("Tree positioning settings."));
    Slot("NoMoreStyle").Starts(KFalse).Description(QStringLiteral(
        "Optional. This feature indicates that tree has only global defined style for whole tree (optional). Set "
        "this feature in true to increase performance. Default value is false."));
    // ScriptKey with KeepKeyCase writes the key exactly as useDual, mixed case intact; both it and
    // UseIconLink start true, unlike the other flags.
    Slot("UseDual").ScriptKey(QStringLiteral("useDual")).KeepKeyCase().Starts(KTrue)
        .Description(QStringLiteral(
            "Optional. This feature indicates will tree use dual layer for such browsers as Netscape 4.8, Opera 5, "
            "Opera 6 to supports hover style (styleover) for items. Set this feature in false to increase "
            "performance. Default value is true."));
    Slot("UseIconLink").ScriptKey(QStringLiteral("useIconLink")).KeepKeyCase().Starts(KTrue)
        .Description(QStringLiteral(
            "Optional. This feature indicates is action performed by mouse events on icon is the same as action "
            "performed by mouse events on link. If this feature is false, icon will handle only click event as "
            "opening/closing node. Default values is true."));
    Slot("Target").Description(QStringLiteral(
        "Target frame (optional). Global target for all links in tree, if no additional target defined for node."));
}

TksTreeItemSubItems::TksTreeItemSubItems(const TksCreateArgs& Args) : TksBaseProperty(Args)
{
    // Typed as a string of object kind, hidden, and barred from becoming a variable: it holds no
    // edited value, and its script comes only from WriteScript.
    SetKind(ptString, vkObject);
    Describe().IsVisible(false).ForceDisableVariable();
}

TksScriptText TksTreeItemSubItems::WriteScript(const QString& /*Name*/, int Level, TksJSVariableList* /*VarList*/,
                                               const QString& Separator) const
{
    // Name and VarList are unused; the child nodes are written as the list keyed items, with this
    // object's Level given for both level arguments and the caller's Separator.
    return WriteChildList(*this, QStringLiteral("items"), Level, Level, Separator);
}

TksTreeNodeFormat::TksTreeNodeFormat(const TksCreateArgs& Args) : TksTreeLevelFormat(Args)
{
    // The subtree can never be a variable; the four hidden settings belong to the whole tree only,
    // leaving rows for Style, StyleOver and Target.
    Describe().ForceDisableVariable();
    HideRows(*this, {"NoMoreStyle", "UseDual", "UseIconLink", "Position"});
    // A subtree is placed by its node: its coordinates have no row and no default.
    Prop(QStringLiteral("Position")).Slot(QStringLiteral("Pos")).IsVisible(false).DefaultValue(QString()).Value(
        QString());
}

TksTreeNodeAction::TksTreeNodeAction(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // Each action slot gets a hint only and no starting value.
    Slot("JS").Description(QStringLiteral("JS code uses as handler for onClick event (optional)"));
    Slot("JSOver").Description(QStringLiteral("JS code uses as handler for onMouseOver event (optional)"));
    Slot("JSOut").Description(QStringLiteral("JS code uses as handler for onMouseOut event (optional)"));
    Slot("URL").Description(QStringLiteral("URL to go to (optional)"));
    Slot("Target").Description(QStringLiteral("Target frame (optional)"));
    Slot("Title").Description(QStringLiteral("Title (optional). A tooltip text to show when item is hovered"));
}

TksTreeNode::TksTreeNode(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // Only hints are set; the rows of the nested style, action and menu are decided by their own
    // constructors, at this node's level and edition.
    Slot("ID").Description(
        QStringLiteral("User defined id for item (optional), default value is index in tree.nodes array"));
    Slot("Text").Description(QStringLiteral("Text or HTML code to show (optional, default is \"\")"));
    Slot("Style").Description(QStringLiteral("Item style settings (optional)"));
    Slot("StyleOver").Description(QStringLiteral("Style settings when in hovered state (optional)"));
    Slot("Action").Description(QStringLiteral("Item action settings (optional). Action to perform when an item is "
                                              "clicked or some other event occurs"));
    Slot("OnOpen").Description(QStringLiteral("Javascript code to evaluate when item state is set to \"open\" for "
                                              "item that has subtree (optional)"));
    Slot("OnClose").Description(QStringLiteral("Javascript code to evaluate when item state is set to \"close\" for "
                                               "item that has subtree (optional)"));
    Slot("Menu").Description(QStringLiteral("Submenu description (optional). Defines a submenu for this item"));
}

TksScriptText TksTreeNode::WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const
{
    // The base writes the node's own lines. A node with nothing to write yields an empty text
    // instead of an empty {} block, while any content, such as a Text of Home, is wrapped in
    // braces at this Level.
    TksScriptText Lines = TksSubItemProperty::WriteSubPropertiesScript(Level, VarList);
    return Lines.isEmpty() ? TksScriptText()
                           : WrapScriptBlock(std::move(Lines), Level, QStringLiteral("{"), QStringLiteral("}"));
}

// ---------------------------------------------------------------------------------------
// Files of the page

namespace {

QString TreeLibraryFile(int ProFlag)
{
    // Any ProFlag above 0 picks the PRO library file, 0 or below the standard one; the same name
    // is both copied and loaded by the page.
    return IsTreePro(ProFlag) ? QStringLiteral("kestrovatreepro.js") : QStringLiteral("kestrovatreestd.js");
}

} // namespace

QStringList TreeSupportFiles(int ProFlag)
{
    // Three files whatever the edition; only the middle one changes with ProFlag.
    return {QStringLiteral("kestrovasdk.js"), TreeLibraryFile(ProFlag), QStringLiteral("index.html")};
}

QString TreeScriptPartSrc(int Part, int ProFlag)
{
    // Lines starts empty, so any Part outside the three cases ends with an empty list and an empty
    // result.
    QStringList Lines;
    switch (Part) {
    case spFileDefinition:
        // The head part: the stylesheet, the SDK, the edition's library and then the definition
        // script, in this order.
        Lines = {QStringLiteral("<link href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">"),
                 QStringLiteral("<script language=\"javascript1.2\" src=\"kestrovasdk.js\"></script>"),
                 QStringLiteral("<script language=\"javascript\" src=\"") + TreeLibraryFile(ProFlag)
                     + QStringLiteral("\"></script>"),
                 QStringLiteral("<script language=\"javascript1.2\" src=") + QString::fromLatin1(KS_TREE_MAIN_SCRIPT)
                     + QStringLiteral("></script>")};
        break;
    case spVarDefinition:
        // Creates the tree from TreeDef, the variable the definition script declares; the name
        // treeVar appears twice, as the variable and as a string argument, and must match the
        // create part below.
        Lines = {QStringLiteral("<script>"), QStringLiteral("  var treeVar = new CTree(TreeDef, \"treeVar\");"),
                 QStringLiteral("</script>")};
        break;
    case spCreateDefinition:
        // Calls create and then draw on treeVar, so this part has to come after the variable part
        // on the page.
        Lines = {QStringLiteral("<script>"), QStringLiteral("  treeVar.create();"), QStringLiteral("  treeVar.draw();"),
                 QStringLiteral("</script>")};
        break;
    default:
        break;
    }
    // KsScriptLineBreak goes only between lines: for spVarDefinition the three lines get two
    // breaks and no trailing one.
    return Lines.join(KsScriptLineBreak);
}
