#pragma once
// The tree model: the property classes behind the two kinds of node of the tree
// designer's object tree, the tree level ("TLevel", root TksTreeLevelFormat, one per
// project) and the tree node ("TItem", root TksTreeNode, nested to any depth in PRO,
// three node levels in the standard edition), and the files and page parts of the
// tree's page.
//
// Each class declares its slots in kstreeprops.cpp and sets captions, keys,
// defaults and hints in its constructor, then hides what its edition (ProFlag: 1
// PRO, 0 standard) does not show. Hidden here means no inspector row: a hidden
// value read from a project file is still written, except the CSS class of the
// standard edition, which is neither shown nor written. Slots keep the level and
// edition of the object that holds them, so a subtree (a node's "Menu") is a level
// format at the node's level and hides what only the whole tree has.
//
// How the designer uses it
// ------------------------
//   - the level node's set: a TksTreeLevelFormat at level 0 with ProFlag;
//   - a node's set: a TksTreeNode at the node's object-tree level (1 for a top node),
//     with the set's caption property the node's "Text";
//   - every root's OnWriteSubItems answers the script of the node's child nodes
//     (HookChildrenScript): a subtree writes them as its "items" list;
//   - WriteMainScript: the level's options, then its nodes as "items: [ ... ]"
//     (GenerateDefinitionScript with KS_TREE_DEFINITION_HEADER and _VARIABLE);
//   - GetMainScriptFileName, FillSupportFiles and GetScriptPartSrc: KS_TREE_MAIN_SCRIPT,
//     TreeSupportFiles and TreeScriptPartSrc.
#include "ksproperties.h"

#include <QString>
#include <QStringList>

// True for the PRO edition's ProFlag.
inline bool IsTreePro(int ProFlag)
{
    return ProFlag > 0;
}

// ---------------------------------------------------------------------------------------
// Small values, each written on one line

// "border": {color, width}.
class TksTreeBorder : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTreeBorder, TksSubItemProperty)
public:
    explicit TksTreeBorder(const TksCreateArgs& Args);
};

// "shadow": {color, width}.
class TksTreeShadow : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTreeShadow, TksSubItemProperty)
public:
    explicit TksTreeShadow(const TksCreateArgs& Args);
};

// "size": [width, height].
class TksTreeSize : public TksArrayProperty
{
    KS_PROPERTY_CLASS(TksTreeSize, TksArrayProperty)
public:
    explicit TksTreeSize(const TksCreateArgs& Args);
};

// "itemoffset": {x, y}.
class TksTreeOffset : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTreeOffset, TksSubItemProperty)
public:
    explicit TksTreeOffset(const TksCreateArgs& Args);
};

// "pos": [x, y].
class TksTreePos : public TksArrayProperty
{
    KS_PROPERTY_CLASS(TksTreePos, TksArrayProperty)
public:
    explicit TksTreePos(const TksCreateArgs& Args);
};

// "position": {pos, absolute}.
class TksTreePosition : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTreePosition, TksSubItemProperty)
public:
    explicit TksTreePosition(const TksCreateArgs& Args);
};

// ---------------------------------------------------------------------------------------
// Styles

// The style of a level: the items' look and the tree's own settings (icons, size,
// offsets, behaviour), inherited by the subtrees.
class TksTreeLevelStyle : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTreeLevelStyle, TksSubItemProperty)
public:
    explicit TksTreeLevelStyle(const TksCreateArgs& Args);
};

// The hovered style of a level: only the class and the colours have rows.
class TksTreeLevelStyleOver : public TksTreeLevelStyle
{
    KS_PROPERTY_CLASS(TksTreeLevelStyleOver, TksTreeLevelStyle)
public:
    explicit TksTreeLevelStyleOver(const TksCreateArgs& Args);
};

// The hovered style of a node: the level's.
class TksTreeNodeStyleOver : public TksTreeLevelStyleOver
{
    KS_PROPERTY_CLASS(TksTreeNodeStyleOver, TksTreeLevelStyleOver)
public:
    explicit TksTreeNodeStyleOver(const TksCreateArgs& Args);
};

// The style of one node: the level's without the tree's own settings, plus "form".
class TksTreeNodeStyle : public TksTreeLevelStyle
{
    KS_PROPERTY_CLASS(TksTreeNodeStyle, TksTreeLevelStyle)
public:
    explicit TksTreeNodeStyle(const TksCreateArgs& Args);
};

// ---------------------------------------------------------------------------------------
// Levels and nodes

// Root of the level node; as a node's "Menu" (TksTreeNodeFormat), its subtree.
class TksTreeLevelFormat : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTreeLevelFormat, TksSubItemProperty)
public:
    explicit TksTreeLevelFormat(const TksCreateArgs& Args);
};

// The "items" list of a subtree: the child nodes of the node that owns it, asked
// from the designer through the node root's OnWriteSubItems.
class TksTreeItemSubItems : public TksBaseProperty
{
    KS_PROPERTY_CLASS(TksTreeItemSubItems, TksBaseProperty)
public:
    explicit TksTreeItemSubItems(const TksCreateArgs& Args);
    TksScriptText WriteScript(const QString& Name, int Level, TksJSVariableList* VarList,
                              const QString& Separator) const override;
};

// A node's subtree.
class TksTreeNodeFormat : public TksTreeLevelFormat
{
    KS_PROPERTY_CLASS(TksTreeNodeFormat, TksTreeLevelFormat)
public:
    explicit TksTreeNodeFormat(const TksCreateArgs& Args);
};

// What a node does when clicked or hovered.
class TksTreeNodeAction : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTreeNodeAction, TksSubItemProperty)
public:
    explicit TksTreeNodeAction(const TksCreateArgs& Args);
};

// Root of a node: writes itself as a block "{ ... }" in its list.
class TksTreeNode : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTreeNode, TksSubItemProperty)
public:
    explicit TksTreeNode(const TksCreateArgs& Args);
    TksScriptText WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const override;
};

// ---------------------------------------------------------------------------------------
// The object tree, the definition and the page

// Element names of the project file and codes of the object-tree nodes.
inline constexpr const char* KS_TREE_LEVEL_CODE = "TLevel";
inline constexpr const char* KS_TREE_NODE_CODE = "TItem";
// Item types of the nodes.
inline constexpr int KS_TREE_LEVEL_TYPE = 0;
inline constexpr int KS_TREE_NODE_TYPE = 1;
// The caption of a new node.
inline constexpr const char* KS_TREE_NEW_NODE_CAPTION = "Tree node";
// The standard edition's nodes stay within this object-tree level (1: top nodes):
// a child may be added to a node above it.
inline constexpr int KS_TREE_STD_MAX_LEVEL = 3;

// The frame of the definition script: "// Tree definition" / "var TreeDef = {...};".
inline constexpr const char* KS_TREE_DEFINITION_HEADER = "// Tree definition";
inline constexpr const char* KS_TREE_DEFINITION_VARIABLE = "TreeDef";

// The definition script's file name.
inline constexpr const char* KS_TREE_MAIN_SCRIPT = "kestrovati.js";

// The pictures of a new tree (files of the installation's Images/Tree/) and the
// slot of the level's style each one fills, in the order they are added.
struct TksTreeDefaultPicture {
    const char* File;
    const char* StyleSlot;
};
inline constexpr TksTreeDefaultPicture KS_TREE_DEFAULT_PICTURES[] = {
    {"t-folder.gif", "ImgDir"},      {"t-folder-open.gif", "ImgDirOpen"}, {"t-item.gif", "ImgItem"},
    {"line.gif", "ImgLine"},         {"l-folder.gif", "ImgDir_l"},        {"l-folder-open.gif", "ImgDirOpen_l"},
    {"l-item.gif", "ImgItem_l"},     {"folder.gif", "ImgDir_f"},          {"folder-open.gif", "ImgDirOpen_f"},
    {"item.gif", "ImgItem_f"},
};

// The runtime files of the edition, in the order they are copied from the
// installation's System/Tree or System/TreePro folder.
QStringList TreeSupportFiles(int ProFlag);

// The page part Part of the edition, its lines joined by CR LF; empty for a part
// that is none of the three.
QString TreeScriptPartSrc(int Part, int ProFlag);
