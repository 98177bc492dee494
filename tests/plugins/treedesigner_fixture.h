#pragma once
// The tree designer driven in-process the way its item drives it
// (listdesigner_fixture.h).
#include "kstreeprops.h"
#include "ufrmtreedesigner.h"

#include "listdesigner_fixture.h"

inline constexpr TListItemValues kTreeItem{"Tree", "Tree", "kst", "tkst", false};
inline constexpr TListItemValues kTreeProItem{"TreePro", "Tree PRO", "kstp", "tkstp", true};

class TreeDesignerTest : public ListDesignerTest<TfrmTreeDesigner>
{
protected:
    static std::unique_ptr<TfrmTreeDesigner> Designer(bool Pro)
    {
        return ListDesignerTest::Designer(Pro ? kTreeProItem : kTreeItem);
    }

    // A new tree: the level with the default pictures and one node "Tree node".
    static std::unique_ptr<TfrmTreeDesigner> NewTree(bool Pro)
    {
        auto D = Designer(Pro);
        EXPECT_TRUE(D->New(false));
        return D;
    }

    // Adds a node "Text" below Node; answers it.
    static ComPtr<Iks_ObjectTreeItem> AddNode(TfrmTreeDesigner& D, Iks_ObjectTreeItem* Node, const QString& Text)
    {
        TksPropItem* Set = nullptr;
        ComPtr<Iks_ObjectTreeItem> Item = D.AddTItemOTItem(Node, Set, osNew);
        Set->Property->Prop(QStringLiteral("Text")).SetValue(Text);
        return Item;
    }
};
