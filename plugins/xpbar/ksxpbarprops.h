#pragma once
// The side-bar model: the property classes behind the two kinds of node of the
// side-bar designer's object tree, the bar ("BGroup", root TksXPBarFormat, one per
// project) and its groups and their items ("BItem", root TksXPBarItem: a group at
// level 1, an item of a group at level 2), and the files and page parts of the
// side bar's page.
//
// Each class declares its slots in ksxpbarprops.cpp and sets captions, keys,
// defaults, choice lists and hints in its constructor, then hides what its edition
// (ProFlag: 1 PRO, 0 standard) and its level (0 for the bar, the node's object-tree
// level for a group or an item) do not show. Slots keep the level and edition of
// the object that holds them, so a group's list (its "Menu") is a bar format at the
// group's level and hides what only the bar has (blank image, absolute position,
// fixed sizes).
//
// How the designer uses it
// ------------------------
//   - the bar's set: CreateProperty<TksXPBarFormat>(0, ProFlag);
//   - a group's or an item's set: CreateProperty<TksXPBarItem>(its level, ProFlag),
//     with the set's caption property the item's "Text";
//   - every root's OnWriteSubItems answers the script of the node's child items
//     (HookChildrenScript): a group's "menu" writes them as its "items" list;
//   - WriteMainScript: the bar's options, then its groups as "items: [ ... ]"
//     (GenerateDefinitionScript with KS_XPBAR_DEFINITION_HEADER and
//     KS_XPBAR_DEFINITION_VARIABLE);
//   - GetMainScriptFileName, FillSupportFiles and GetScriptPartSrc:
//     KS_XPBAR_MAIN_SCRIPT, XPBarSupportFiles and XPBarScriptPartSrc.
#include "ksdefaction.h"
#include "kslistitem.h"
#include "ksproperties.h"

#include <QString>
#include <QStringList>

// True for the PRO edition's ProFlag.
inline bool IsXPBarPro(int ProFlag)
{
    return ProFlag > 0;
}

// ---------------------------------------------------------------------------------------
// Small values

// "size": [width, height].
class TksXPBarSize : public TksArrayProperty
{
    KS_PROPERTY_CLASS(TksXPBarSize, TksArrayProperty)
public:
    explicit TksXPBarSize(const TksCreateArgs& Args);
};

// "pos": [x, y], both "0" until changed, so the bar is written at [0,0].
class TksXPBarPos : public TksArrayProperty
{
    KS_PROPERTY_CLASS(TksXPBarPos, TksArrayProperty)
public:
    explicit TksXPBarPos(const TksCreateArgs& Args);
};

// {x, y} on one line.
class TksXPBarOffset : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksXPBarOffset, TksSubItemProperty)
public:
    explicit TksXPBarOffset(const TksCreateArgs& Args);
};

// An icon: {src, width, height} on one line.
class TksXPBarImage : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksXPBarImage, TksSubItemProperty)
public:
    explicit TksXPBarImage(const TksCreateArgs& Args);
};

// A shadow, on one line (PRO only).
class TksXPBarShadow : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksXPBarShadow, TksSubItemProperty)
public:
    explicit TksXPBarShadow(const TksCreateArgs& Args);
};

class TksXPBarBorder : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksXPBarBorder, TksSubItemProperty)
public:
    explicit TksXPBarBorder(const TksCreateArgs& Args);
};

// ---------------------------------------------------------------------------------------
// Styles

// The style of the bar and of a group's list (the bar's and the items' settings).
class TksXPBarStyle : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksXPBarStyle, TksSubItemProperty)
public:
    explicit TksXPBarStyle(const TksCreateArgs& Args);
};

// The style of one group or item: no arrangement of its own.
class TksXPBarItemStyle : public TksXPBarStyle
{
    KS_PROPERTY_CLASS(TksXPBarItemStyle, TksXPBarStyle)
public:
    explicit TksXPBarItemStyle(const TksCreateArgs& Args);
};

// The hovered style: what changes when the mouse is over an item.
class TksXPBarItemOverStyle : public TksXPBarStyle
{
    KS_PROPERTY_CLASS(TksXPBarItemOverStyle, TksXPBarStyle)
public:
    explicit TksXPBarItemOverStyle(const TksCreateArgs& Args);
};

// The "on" style: an open group or a Boolean item that is on.
class TksXPBarItemOnStyle : public TksXPBarStyle
{
    KS_PROPERTY_CLASS(TksXPBarItemOnStyle, TksXPBarStyle)
public:
    explicit TksXPBarItemOnStyle(const TksCreateArgs& Args);
};

// The up and down pictures that scroll a long list.
class TksXPBarScroller : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksXPBarScroller, TksSubItemProperty)
public:
    explicit TksXPBarScroller(const TksCreateArgs& Args);
};

class TksXPBarPosition : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksXPBarPosition, TksSubItemProperty)
public:
    explicit TksXPBarPosition(const TksCreateArgs& Args);
};

// ---------------------------------------------------------------------------------------
// The bar, groups and items

// Root of the bar node; as a group's "menu", the description of the group's list.
class TksXPBarFormat : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksXPBarFormat, TksSubItemProperty)
public:
    explicit TksXPBarFormat(const TksCreateArgs& Args);
};

// The "items" list of a group: its child items, asked from the designer.
class TksXPBarSubItems : public TksListChildrenProperty
{
    KS_PROPERTY_CLASS(TksXPBarSubItems, TksListChildrenProperty)
public:
    using TksListChildrenProperty::TksListChildrenProperty;
};

// A group's list.
class TksXPBarItemFormat : public TksXPBarFormat
{
    KS_PROPERTY_CLASS(TksXPBarItemFormat, TksXPBarFormat)
public:
    explicit TksXPBarItemFormat(const TksCreateArgs& Args);
};

// Root of a group or item node: writes itself as a block "{ ... }" in its list.
class TksXPBarItem : public TksListItemProperty
{
    KS_PROPERTY_CLASS(TksXPBarItem, TksListItemProperty)
public:
    explicit TksXPBarItem(const TksCreateArgs& Args);
};

// ---------------------------------------------------------------------------------------
// The object tree, the definition and the page

// Element names of the project file and codes of the object-tree nodes.
inline constexpr const char* KS_XPBAR_BAR_CODE = "BGroup";
inline constexpr const char* KS_XPBAR_ITEM_CODE = "BItem";
// Item types of the nodes.
inline constexpr int KS_XPBAR_BAR_TYPE = 0;
inline constexpr int KS_XPBAR_ITEM_TYPE = 1;
// Object-tree levels of groups and of their items.
inline constexpr int KS_XPBAR_GROUP_LEVEL = 1;
inline constexpr int KS_XPBAR_ITEM_LEVEL = 2;
// Captions of a new group and a new item.
inline constexpr const char* KS_XPBAR_NEW_GROUP_CAPTION = "Group";
inline constexpr const char* KS_XPBAR_NEW_ITEM_CAPTION = "Item";

// The frame of the definition script: "// XPBar definition" / "var BarDef = {...};".
inline constexpr const char* KS_XPBAR_DEFINITION_HEADER = "// XPBar definition";
inline constexpr const char* KS_XPBAR_DEFINITION_VARIABLE = "BarDef";

// The definition script's file name.
inline constexpr const char* KS_XPBAR_MAIN_SCRIPT = "kestrovaxpbi.js";

// The runtime files of the edition, in the order they are copied from the
// installation's System/XPBar or System/XPBarPro folder.
QStringList XPBarSupportFiles(int ProFlag);

// The page part Part of the edition, its lines joined by CR LF; empty for a part
// that is none of the three.
QString XPBarScriptPartSrc(int Part, int ProFlag);
