#pragma once
// The menu designer driven in-process the way its item drives it
// (listdesigner_fixture.h).
#include "ksmenuprops.h"
#include "ufrmmenudesigner.h"

#include "listdesigner_fixture.h"

class MenuDesignerTest : public ListDesignerTest<TfrmMenuDesigner>
{
protected:
    // A designer of the edition as its item prepares it, without a project.
    static std::unique_ptr<TfrmMenuDesigner> Designer(bool Pro)
    {
        return ListDesignerTest::Designer(Pro ? TListItemValues{"MenuPro", "Menu PRO", "ksmp", "tksmp", true}
                                              : TListItemValues{"Menu", "Menu", "ksm", "tksm", false});
    }

    // The same with a new menu: the level and one item "Menu item".
    static std::unique_ptr<TfrmMenuDesigner> NewMenu(bool Pro)
    {
        auto D = Designer(Pro);
        EXPECT_TRUE(D->New(false));
        return D;
    }

    // Adds an item "Text" below Node; answers it.
    static ComPtr<Iks_ObjectTreeItem> AddItem(TfrmMenuDesigner& D, Iks_ObjectTreeItem* Node, const QString& Text)
    {
        TksPropItem* Set = nullptr;
        ComPtr<Iks_ObjectTreeItem> Item = D.AddMItemOTItem(Node, Set, osNew);
        Set->Property->Prop(QStringLiteral("Text")).SetValue(Text);
        return Item;
    }
};
