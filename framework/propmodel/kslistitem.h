#pragma once
// The two pieces every list component's item shares (menu, side bar, tree): the root
// of an item node, which writes itself as a block "{ ... }" in the list that holds
// it, and the item's "items" list, which writes the item's child nodes. A model
// derives its item root and its children list from them and only adds its slots:
//
//     class TksMenuItem : public TksListItemProperty { ... };          // "{ text:..., menu:{...} }"
//     class TksMenuItemSubItems : public TksListChildrenProperty
//     {
//         KS_PROPERTY_CLASS(TksMenuItemSubItems, TksListChildrenProperty)
//     public:
//         using TksListChildrenProperty::TksListChildrenProperty;
//     };
//
// The children list asks the designer for the script of the child nodes through
// the item root's OnWriteSubItems (HookChildrenScript in ksbasepluginclasses.h).
#include "ksproperties.h"

// The root of an item node: its sub-properties wrapped by WrapScriptBlock with
// "{" and "}" at the item's writing level; nothing when none of them writes.
class TksListItemProperty : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksListItemProperty, TksSubItemProperty)
public:
    explicit TksListItemProperty(const TksCreateArgs& Args);
    TksScriptText WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const override;
};

// The "items" list of an item: hidden, no value, never a variable; writes
// indent(Level) + "items" + Separator + "[" + the child items at Level + CRLF +
// indent(Level) + "]", or nothing when the item has no children.
class TksListChildrenProperty : public TksBaseProperty
{
    KS_PROPERTY_CLASS(TksListChildrenProperty, TksBaseProperty)
public:
    explicit TksListChildrenProperty(const TksCreateArgs& Args);
    TksScriptText WriteScript(const QString& Name, int Level, TksJSVariableList* VarList,
                        const QString& Separator) const override;
};
