#pragma once
// The side-bar designer driven in-process the way its item drives it
// (listdesigner_fixture.h).
#include "ksxpbarprops.h"
#include "ufrmxpbardesigner.h"

#include "listdesigner_fixture.h"

class XPBarDesignerTest : public ListDesignerTest<TfrmXPBarDesigner>
{
protected:
    // A designer of the edition as its item prepares it, with a new bar: the bar and
    // one group "Group".
    static std::unique_ptr<TfrmXPBarDesigner> NewProject(bool Pro)
    {
        auto D = Designer(Pro ? TListItemValues{"XPBarPro", "XP Bar PRO", "ksbp", "tksbp", true}
                              : TListItemValues{"XPBar", "XP Bar", "ksb", "tksb", false});
        EXPECT_TRUE(D->New(false));
        return D;
    }
    static ComPtr<Iks_ObjectTreeItem> ListNode(TfrmXPBarDesigner& D) { return LevelNode(D); }

    // Adds a group (Node the bar) or an item (Node a group) "Text"; answers it.
    static ComPtr<Iks_ObjectTreeItem> Add(TfrmXPBarDesigner& D, Iks_ObjectTreeItem* Node, const QString& Text)
    {
        TksPropItem* Set = nullptr;
        return D.AddBItemOTItem(Node, Text, osNew, Set);
    }
};
