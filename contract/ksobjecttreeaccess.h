#pragma once
// Small readers of the object-tree interfaces and the contract's collections,
// shared by the designers and the host so that each does not write its own.
// Failures of the calls throw (OleCheck); a null item or tree reads as "none".
#include "ksbaseplugin_tlb.h"
#include "kscomerror.h"

#include <vector>

// The entries of a collection of the contract (a tree level, a property set, a
// command or image list) that answer interface Item, in order.
template <class Item, class Collection>
std::vector<ComPtr<Item>> KsEntries(Collection* List)
{
    std::vector<ComPtr<Item>> Result;
    if (!List)
        return Result;
    std::int32_t Count = 0;
    OleCheck(List->get_Count(&Count));
    Result.reserve(std::size_t(Count));
    for (std::int32_t I = 0; I < Count; ++I) {
        ComPtr<IDispatch> Entry;
        OleCheck(List->get_Items(I, Entry.put()));
        if (ComPtr<Item> Typed = Entry.template as<Item>())
            Result.push_back(std::move(Typed));
    }
    return Result;
}

inline int KsItemID(Iks_ObjectTreeItem* Item)
{
    std::int32_t ID = -1;
    if (Item)
        OleCheck(Item->get_ID(&ID));
    return ID;
}

inline int KsItemType(Iks_ObjectTreeItem* Item)
{
    std::int32_t Type = -1;
    if (Item)
        OleCheck(Item->get_ItemType(&Type));
    return Type;
}

inline QString KsItemCode(Iks_ObjectTreeItem* Item)
{
    QString Code;
    if (Item)
        OleCheck(Item->get_Code(&Code));
    return Code;
}

inline QString KsItemCaption(Iks_ObjectTreeItem* Item)
{
    QString Caption;
    if (Item)
        OleCheck(Item->get_Caption(&Caption));
    return Caption;
}

// The item's object-tree level: the number of items above it (0 at the top level,
// 1 for their children, ...); -1 for a null item. The menu and the tree create an
// item's properties at that level.
inline int KsItemLevel(Iks_ObjectTreeItem* Item)
{
    std::int32_t Level = -1;
    if (Item)
        OleCheck(Item->get_Level(&Level));
    return Level;
}

// The item's child level; empty when it has none.
inline ComPtr<Iks_ObjectTree> KsChildTree(Iks_ObjectTreeItem* Item)
{
    ComPtr<Iks_ObjectTree> Tree;
    if (Item)
        OleCheck(Item->get_ObjectTree(Tree.put()));
    return Tree;
}

inline int KsTreeCount(Iks_ObjectTree* Tree)
{
    std::int32_t Count = 0;
    if (Tree)
        OleCheck(Tree->get_Count(&Count));
    return Count;
}

// The item at Index of a level; empty for a bad index.
inline ComPtr<Iks_ObjectTreeItem> KsTreeItem(Iks_ObjectTree* Tree, int Index)
{
    ComPtr<IDispatch> Entry;
    if (Tree)
        OleCheck(Tree->get_Items(Index, Entry.put()));
    return Entry ? Entry.as<Iks_ObjectTreeItem>() : ComPtr<Iks_ObjectTreeItem>();
}

// The items of one level, in order.
inline std::vector<ComPtr<Iks_ObjectTreeItem>> KsTreeItems(Iks_ObjectTree* Tree)
{
    std::vector<ComPtr<Iks_ObjectTreeItem>> Items;
    const int Count = KsTreeCount(Tree);
    Items.reserve(std::size_t(Count));
    for (int I = 0; I < Count; ++I)
        if (ComPtr<Iks_ObjectTreeItem> Item = KsTreeItem(Tree, I))
            Items.push_back(std::move(Item));
    return Items;
}

// Whether Item has a next (a prior) item in its level; false for a null item.
inline bool KsHasNextItem(Iks_ObjectTreeItem* Item)
{
    VARIANT_BOOL Exists = VARIANT_FALSE;
    if (Item)
        OleCheck(Item->ExistNextItem(&Exists));
    return Exists != VARIANT_FALSE;
}

inline bool KsHasPriorItem(Iks_ObjectTreeItem* Item)
{
    VARIANT_BOOL Exists = VARIANT_FALSE;
    if (Item)
        OleCheck(Item->ExistPriorItem(&Exists));
    return Exists != VARIANT_FALSE;
}

// The item that owns the level Item belongs to; empty at the top level.
inline ComPtr<Iks_ObjectTreeItem> KsParentItem(Iks_ObjectTreeItem* Item)
{
    ComPtr<Iks_ObjectTree> Tree;
    if (Item)
        OleCheck(Item->get_ParentTree(Tree.put()));
    ComPtr<Iks_ObjectTreeItem> Parent;
    if (Tree)
        OleCheck(Tree->get_ParentItem(Parent.put()));
    return Parent;
}
