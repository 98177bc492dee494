#pragma once
// The tab strip model: the property classes behind the three kinds of node of the
// tab designer's object tree, the tab set ("TabFormat", root TksTabFormat), the group
// of tabs ("TabGroup", root TksTabSubItems, no settings of its own) and a tab
// ("TabItem", root TksTabItem), and the files and page parts of the tab strip's page.
//
// Each class declares its slots in kstabprops.cpp and sets defaults, starting values,
// choice lists and hints in its constructor; the edition (ProFlag: 1 PRO, 0 standard)
// decides what a tab shows and writes. A value whose default is a random text (the
// set's position and size, a border) never equals its default, so it is always
// written and saved; emptied, it is written nowhere.
//
// How the designer uses it
// ------------------------
//   - the tab set's set: CreateProperty<TksTabFormat>(0, ProFlag);
//   - the group's set: CreateProperty<TksTabSubItems>(0, ProFlag);
//   - a tab's set: CreateProperty<TksTabItem>(its level, ProFlag), with the set's
//     caption property the tab's "Text";
//   - WriteMainScript: the set's options, then the group's tabs as "tabs: [ ... ]"
//     (GenerateDefinitionScript with the KS_TAB_DEFINITION_... names: the set has
//     already written the "," ahead of the list);
//   - GetMainScriptFileName, FillSupportFiles and GetScriptPartSrc: KS_TAB_MAIN_SCRIPT,
//     TabSupportFiles and TabScriptPartSrc.
#include "ksproperties.h"

#include <QString>
#include <QStringList>

// True for the PRO edition's ProFlag.
inline bool IsTabPro(int ProFlag)
{
    return ProFlag > 0;
}

// The border of the tab set and of a tab: width and colour.
class TksTabBorder : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTabBorder, TksSubItemProperty)
public:
    explicit TksTabBorder(const TksCreateArgs& Args);
};

// Root of the tab set node: place, size, layout, looks and border of the tabs and
// the hint area.
class TksTabFormat : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTabFormat, TksSubItemProperty)
public:
    explicit TksTabFormat(const TksCreateArgs& Args);
};

// What a tab does when it is clicked or hovered.
class TksTabItemAction : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTabItemAction, TksSubItemProperty)
public:
    explicit TksTabItemAction(const TksCreateArgs& Args);
};

// Root of a tab node: writes itself as a block "{ ... }" in the "tabs" list. The
// standard edition neither shows nor writes a tab's own looks, border and alignment,
// whatever a project file gives them.
class TksTabItem : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTabItem, TksSubItemProperty)
public:
    explicit TksTabItem(const TksCreateArgs& Args);
    TksScriptText WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const override;
};

// Root of the group node: no settings; the designer writes the group's tabs.
class TksTabSubItems : public TksBaseProperty
{
    KS_PROPERTY_CLASS(TksTabSubItems, TksBaseProperty)
public:
    explicit TksTabSubItems(const TksCreateArgs& Args);
};

// ---------------------------------------------------------------------------------------
// The object tree, the definition and the page

// Element names of the project file and codes of the object-tree nodes.
inline constexpr const char* KS_TAB_FORMAT_CODE = "TabFormat";
inline constexpr const char* KS_TAB_GROUP_CODE = "TabGroup";
inline constexpr const char* KS_TAB_ITEM_CODE = "TabItem";
// Item types of the nodes.
inline constexpr int KS_TAB_FORMAT_TYPE = 0;
inline constexpr int KS_TAB_GROUP_TYPE = 1;
inline constexpr int KS_TAB_ITEM_TYPE = 2;
// The group's caption, and the text and hint a new tab starts with.
inline constexpr const char* KS_TAB_GROUP_CAPTION = "Tabs";
inline constexpr const char* KS_TAB_NEW_TEXT = "Item";
inline constexpr const char* KS_TAB_NEW_HINT = "Hint";

// The definition script's file name.
inline constexpr const char* KS_TAB_MAIN_SCRIPT = "kstabdef.js";

// The frame of the definition script: "// Tab definition" / "var tabDef = {...};",
// the group's tabs as its "tabs" list.
inline constexpr const char* KS_TAB_DEFINITION_HEADER = "// Tab definition";
inline constexpr const char* KS_TAB_DEFINITION_VARIABLE = "tabDef";
inline constexpr const char* KS_TAB_LIST_KEY = "tabs";

// The runtime files of the edition, in the order they are copied from the
// installation's System/Tab or System/TabPro folder.
QStringList TabSupportFiles(int ProFlag);

// The page part Part of the edition, its lines joined by CR LF; empty for a part
// that is none of the three.
QString TabScriptPartSrc(int Part, int ProFlag);
