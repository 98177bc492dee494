#pragma once
// The menu model: the property classes behind the two kinds of node of the menu
// designer's object tree, the menu level ("MLevel", root TksMenuLevelFormat, one per
// project) and the menu item ("MItem", root TksMenuItem, nested to any depth), and
// the files and page parts of the menu's page.
//
// Each class declares its slots in ksmenuprops.cpp and sets captions, keys,
// defaults, choice lists and hints in its constructor, then hides what its edition
// (ProFlag: 1 PRO, 0 standard) and its level (0 for the level node, the node's
// object-tree level for an item: 1 for a top item, 2 below it, ...) do not show.
// Slots keep the level and edition of the object that holds them, so a submenu
// (an item's "Menu") is a level format at the item's level and hides what only the
// top level has (type, timers, blank image, absolute position).
//
// How the designer uses it
// ------------------------
//   - the level node's set: CreateProperty<TksMenuLevelFormat>(0, ProFlag);
//   - an item node's set: CreateProperty<TksMenuItem>(its level, ProFlag), with the
//     set's caption property the item's "Text";
//   - every root's OnWriteSubItems answers the script of the node's child items
//     (HookChildrenScript): a submenu writes them as its "items" list;
//   - WriteMainScript: the level's options, then its items as "items: [ ... ]"
//     (GenerateDefinitionScript with MenuDefinitionHeader and MenuDefinitionVariable);
//   - GetMainScriptFileName, FillSupportFiles and GetScriptPartSrc: KS_MENU_MAIN_SCRIPT,
//     MenuSupportFiles and MenuScriptPartSrc.
#include "ksdefaction.h"
#include "kslistitem.h"
#include "ksproperties.h"

#include <QString>
#include <QStringList>

// True for the PRO edition's ProFlag.
inline bool IsMenuPro(int ProFlag)
{
    return ProFlag > 0;
}

// ---------------------------------------------------------------------------------------
// Small values

// "size": [width, height].
class TksMenuStyleSize : public TksArrayProperty
{
    KS_PROPERTY_CLASS(TksMenuStyleSize, TksArrayProperty)
public:
    explicit TksMenuStyleSize(const TksCreateArgs& Args);
};

// "pos": [x, y].
class TksMenuPos : public TksArrayProperty
{
    KS_PROPERTY_CLASS(TksMenuPos, TksArrayProperty)
public:
    explicit TksMenuPos(const TksCreateArgs& Args);
};

// {x, y} on one line.
class TksMenuItemOffset : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksMenuItemOffset, TksSubItemProperty)
public:
    explicit TksMenuItemOffset(const TksCreateArgs& Args);
};

// An icon: {src, width, height} on one line.
class TksMenuImgItem : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksMenuImgItem, TksSubItemProperty)
public:
    explicit TksMenuImgItem(const TksCreateArgs& Args);
};

// One side of a border, on one line.
class TksMenuBorderStyle : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksMenuBorderStyle, TksSubItemProperty)
public:
    explicit TksMenuBorderStyle(const TksCreateArgs& Args);
};

class TksMenuBorder : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksMenuBorder, TksSubItemProperty)
public:
    explicit TksMenuBorder(const TksCreateArgs& Args);
};

// A shadow, on one line (PRO only).
class TksMenuStyleShadow : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksMenuStyleShadow, TksSubItemProperty)
public:
    explicit TksMenuStyleShadow(const TksCreateArgs& Args);
};

// The decoration bar of a boxed menu (a toolbar is dragged by it).
class TksMenuStyleBar : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksMenuStyleBar, TksSubItemProperty)
public:
    explicit TksMenuStyleBar(const TksCreateArgs& Args);
};

// ---------------------------------------------------------------------------------------
// Styles

// The style of a level (menu and item settings) and of an item.
class TksMenuLevelStyle : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksMenuLevelStyle, TksSubItemProperty)
public:
    explicit TksMenuLevelStyle(const TksCreateArgs& Args);
};

// The hovered and "on" styles of a level: only what changes with the state.
class TksMenuLevelLightStyle : public TksMenuLevelStyle
{
    KS_PROPERTY_CLASS(TksMenuLevelLightStyle, TksMenuLevelStyle)
public:
    explicit TksMenuLevelLightStyle(const TksCreateArgs& Args);
};

class TksMenuSeparatorStyle : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksMenuSeparatorStyle, TksSubItemProperty)
public:
    explicit TksMenuSeparatorStyle(const TksCreateArgs& Args);
};

// The separator items of a level (PRO only).
class TksMenuSeparator : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksMenuSeparator, TksSubItemProperty)
public:
    explicit TksMenuSeparator(const TksCreateArgs& Args);
};

class TksMenuPosition : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksMenuPosition, TksSubItemProperty)
public:
    explicit TksMenuPosition(const TksCreateArgs& Args);
};

// ---------------------------------------------------------------------------------------
// Levels and items

// Root of the level node; as an item's "menu", the description of its submenu.
class TksMenuLevelFormat : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksMenuLevelFormat, TksSubItemProperty)
public:
    explicit TksMenuLevelFormat(const TksCreateArgs& Args);
};

// The "items" list of a submenu: the child items of the item that owns it, asked
// from the designer through the item root's OnWriteSubItems.
class TksMenuItemSubItems : public TksListChildrenProperty
{
    KS_PROPERTY_CLASS(TksMenuItemSubItems, TksListChildrenProperty)
public:
    using TksListChildrenProperty::TksListChildrenProperty;
};

// An item's submenu.
class TksMenuItemFormat : public TksMenuLevelFormat
{
    KS_PROPERTY_CLASS(TksMenuItemFormat, TksMenuLevelFormat)
public:
    explicit TksMenuItemFormat(const TksCreateArgs& Args);
};

// Root of an item node: writes itself as a block "{ ... }" in its list.
class TksMenuItem : public TksListItemProperty
{
    KS_PROPERTY_CLASS(TksMenuItem, TksListItemProperty)
public:
    explicit TksMenuItem(const TksCreateArgs& Args);
};

// ---------------------------------------------------------------------------------------
// The object tree, the definition and the page

// Element names of the project file and codes of the object-tree nodes.
inline constexpr const char* KS_MENU_LEVEL_CODE = "MLevel";
inline constexpr const char* KS_MENU_ITEM_CODE = "MItem";
// Item types of the nodes.
inline constexpr int KS_MENU_LEVEL_TYPE = 0;
inline constexpr int KS_MENU_ITEM_TYPE = 1;
// The caption of a new item.
inline constexpr const char* KS_MENU_NEW_ITEM_CAPTION = "Menu item";

// The frame of the definition script: "// Menu definition" / "var MenuDef = {...};".
inline constexpr const char* KS_MENU_DEFINITION_HEADER = "// Menu definition";
inline constexpr const char* KS_MENU_DEFINITION_VARIABLE = "MenuDef";

// The definition script's file name.
inline constexpr const char* KS_MENU_MAIN_SCRIPT = "kestrovami.js";

// The runtime files of the edition, in the order they are copied from the
// installation's System/Menu or System/MenuPro folder.
QStringList MenuSupportFiles(int ProFlag);

// The page part Part of the edition, its lines joined by CR LF; empty for a part
// that is none of the three.
QString MenuScriptPartSrc(int Part, int ProFlag);
