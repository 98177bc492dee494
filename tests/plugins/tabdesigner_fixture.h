#pragma once
// The tab designer driven in-process the way its item drives it
// (listdesigner_fixture.h), with a new tab set: the set, the group "Tabs" and
// one tab.
#include "kstabprops.h"
#include "ufrmtabdesigner.h"

#include "listdesigner_fixture.h"

#include <QFile>

inline constexpr TListItemValues kTabItem{"Tab", "Tab", "ksa", "tksa", false};
inline constexpr TListItemValues kTabProItem{"TabPro", "Tab PRO", "ksap", "tksap", true};

class TabDesignerTest : public ListDesignerTest<TfrmTabDesigner>
{
protected:
    static std::unique_ptr<TfrmTabDesigner> NewTabSet(bool Pro)
    {
        auto D = Designer(Pro ? kTabProItem : kTabItem);
        EXPECT_TRUE(D->New(false));
        return D;
    }

    // The nodes of a tab set: the set, the group and the group's Index-th tab.
    static ComPtr<Iks_ObjectTreeItem> SetNode(TfrmTabDesigner& D) { return LevelNode(D); }
    static ComPtr<Iks_ObjectTreeItem> GroupNode(TfrmTabDesigner& D) { return KsTreeItem(D.ObjectTree.get(), 1); }
    static ComPtr<Iks_ObjectTreeItem> TabNode(TfrmTabDesigner& D, int Index)
    {
        return Child(GroupNode(D).get(), Index);
    }

    // The definition of a new tab set of the edition, as the page tests load it
    // (without the line break that ends the file).
    static QString NewScript(bool Pro)
    {
        QFile F(QStringLiteral(KS_SOURCE_DIR "/tests/data/fixtures/")
                + (Pro ? QStringLiteral("kstabdef_tabpro.js") : QStringLiteral("kstabdef_tab.js")));
        return F.open(QIODevice::ReadOnly) ? QString::fromUtf8(F.readAll()).chopped(2) : QString();
    }
};
