#pragma once
// The menu designer driven in-process the way its item drives it: a window of one
// edition with the item's values, in batch mode (the preview files are written, no
// page is shown), over the base plug-in library of the build. The test runs from a
// folder laid out as the program folder, where the menu's runtime files are.
#include "ksmenuprops.h"
#include "ksobjecttreeaccess.h"
#include "ufrmmenudesigner.h"

#include "../contract/basepluginlib.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

class MenuDesignerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerBasePlugin();
        Reset();
    }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        ExpressionIndent = 4;
        QuotePropNames = false;
        ScriptVariables.Clear();
    }

    // A designer of the edition as its item prepares it, without a project.
    static std::unique_ptr<TfrmMenuDesigner> Designer(bool Pro)
    {
        auto D = std::make_unique<TfrmMenuDesigner>();
        D->ItemInfo.InternalCode = Pro ? QStringLiteral("MenuPro") : QStringLiteral("Menu");
        D->ItemInfo.Caption = Pro ? QStringLiteral("Menu PRO") : QStringLiteral("Menu");
        D->ItemInfo.SupportFileExt = Pro ? QStringLiteral("ksmp") : QStringLiteral("ksm");
        D->ItemInfo.TemplateFileExt = Pro ? QStringLiteral("tksmp") : QStringLiteral("tksm");
        D->ItemInfo.WorkDirName = D->ItemInfo.InternalCode;
        D->ItemInfo.Pro = Pro;
        D->Mode = pmBatch;
        D->FillSupportFiles();
        D->FillToolbarItems();
        return D;
    }

    // The same with a new menu: the level and one item "Menu item".
    static std::unique_ptr<TfrmMenuDesigner> NewMenu(bool Pro)
    {
        auto D = Designer(Pro);
        EXPECT_TRUE(D->New(false));
        return D;
    }

    static ComPtr<Iks_ObjectTreeItem> LevelNode(TfrmMenuDesigner& D) { return KsTreeItem(D.ObjectTree.get(), 0); }
    // The Index-th item below Node.
    static ComPtr<Iks_ObjectTreeItem> Child(Iks_ObjectTreeItem* Node, int Index)
    {
        return KsTreeItem(KsChildTree(Node).get(), Index);
    }
    // The property at Path below the root of Node's set: {"Style", "Size", "Width"}.
    static TksBaseProperty& At(TfrmMenuDesigner& D, Iks_ObjectTreeItem* Node,
                               std::initializer_list<const char*> Path)
    {
        TksBaseProperty* P = D.NodeRoot(Node);
        for (const char* Slot : Path)
            P = &P->Prop(QString::fromLatin1(Slot));
        return *P;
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
