#pragma once
// A plain object tree over a component model of the grid family (the grid, the
// table), built the way its designer builds one: one property set per item, the
// list roots asking for their children. gridmodel_tree.h and tablemodel_tree.h
// add the tree of a new component and its definition script.
#include "ksgridprops.h"

#include <gtest/gtest.h>

#include <QString>

#include <ostream>
#include <span>
#include <vector>

inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

class TItemTestTree
{
public:
    TItemTestTree(std::span<const TksGridItemKind> Kinds, int ProFlag) : FKinds(Kinds), FProFlag(ProFlag) {}

    // Adds an item of Type below the item Parent (-1: top level); answers its index.
    int Add(int Type, int Parent)
    {
        TksPropItem* Set = FSets.Add();
        const int Index = int(FNodes.size());
        Set->ItemID = Index;
        TksBaseProperty* Root = CreateItemRoot(*Set, ItemKindOf(FKinds, Type), FProFlag);
        Root->OnWriteSubItems() = [this](TksPropItem* Item, int Level, TksScriptText& Text) {
            Text = ChildrenScript(Item->ItemID, Level);
        };
        FNodes.push_back({Set, Parent, {}});
        if (Parent >= 0)
            FNodes[std::size_t(Parent)].Children.push_back(Index);
        return Index;
    }

    // An item whose root is of any class (a stand-in for an item that writes nothing).
    int AddRoot(const TksPropertyClass& Class, int Parent)
    {
        TksPropItem* Set = FSets.Add();
        const int Index = int(FNodes.size());
        Set->ItemID = Index;
        Set->CreateProperty(Class, 1, FProFlag);
        FNodes.push_back({Set, Parent, {}});
        FNodes[std::size_t(Parent)].Children.push_back(Index);
        return Index;
    }

    TksBaseProperty* Root(int Index) const { return FNodes[std::size_t(Index)].Set->Property; }
    TksPropItem* Set(int Index) const { return FNodes[std::size_t(Index)].Set; }
    const std::vector<int>& Children(int Index) const { return FNodes[std::size_t(Index)].Children; }

    // The first top-level item of Type; -1 when none.
    int Find(int Type) const
    {
        for (std::size_t I = 0; I < FNodes.size(); ++I)
            if (FNodes[I].Parent < 0 && FNodes[I].Set->ItemKind == Type)
                return int(I);
        return -1;
    }
    TksBaseProperty& RootOf(int Type) const { return *Root(Find(Type)); }
    // The root of the first top-level item of Type; nil when none.
    const TksBaseProperty* FirstRoot(int Type) const
    {
        const int I = Find(Type);
        return I < 0 ? nullptr : Root(I);
    }

protected:
    int ProFlag() const { return FProFlag; }

private:
    struct Node {
        TksPropItem* Set;
        int Parent;
        std::vector<int> Children;
    };

    TksScriptText ChildrenScript(int Index, int Level) const
    {
        std::vector<const TksBaseProperty*> Roots;
        for (int Child : Children(Index))
            Roots.push_back(Root(Child));
        return WriteGridChildItems(Roots, Level);
    }

    std::span<const TksGridItemKind> FKinds;
    int FProFlag;
    TksPropList FSets;
    std::vector<Node> FNodes;
};

// Resets the writer settings and the variable list around each test.
class ScriptWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        ExpressionIndent = 4;
        QuotePropNames = false;
        ScriptVariables.Clear();
        ScriptProblems.clear();
    }
};
