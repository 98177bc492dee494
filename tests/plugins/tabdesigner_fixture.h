#pragma once
// The tab designer driven in-process the way its item drives it: a window of one
// edition with the item's values, in batch mode (the preview files are written, no
// page is shown), over the base plug-in library of the build. The test runs from a
// folder laid out as the program folder, where the tab strip's runtime files are.
#include "kstabprops.h"
#include "ksobjecttreeaccess.h"
#include "ufrmtabdesigner.h"

#include "../contract/basepluginlib.h"

#include <gtest/gtest.h>

#include <QFile>

#include <initializer_list>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

class TabDesignerTest : public ::testing::Test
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

    // A designer of the edition as its item prepares it, with a new tab set.
    static std::unique_ptr<TfrmTabDesigner> NewTabSet(bool Pro)
    {
        auto D = std::make_unique<TfrmTabDesigner>();
        D->ItemInfo.InternalCode = Pro ? QStringLiteral("TabPro") : QStringLiteral("Tab");
        D->ItemInfo.Caption = Pro ? QStringLiteral("Tab PRO") : QStringLiteral("Tab");
        D->ItemInfo.SupportFileExt = Pro ? QStringLiteral("ksap") : QStringLiteral("ksa");
        D->ItemInfo.TemplateFileExt = Pro ? QStringLiteral("tksap") : QStringLiteral("tksa");
        D->ItemInfo.WorkDirName = D->ItemInfo.InternalCode;
        D->ItemInfo.Pro = Pro;
        D->Mode = pmBatch;
        D->FillSupportFiles();
        D->FillToolbarItems();
        EXPECT_TRUE(D->New(false));
        return D;
    }

    // The nodes of a tab set: the set, the group and the group's Index-th tab.
    static ComPtr<Iks_ObjectTreeItem> SetNode(TfrmTabDesigner& D) { return KsTreeItem(D.ObjectTree.get(), 0); }
    static ComPtr<Iks_ObjectTreeItem> GroupNode(TfrmTabDesigner& D) { return KsTreeItem(D.ObjectTree.get(), 1); }
    static ComPtr<Iks_ObjectTreeItem> TabNode(TfrmTabDesigner& D, int Index)
    {
        return KsTreeItem(KsChildTree(GroupNode(D).get()).get(), Index);
    }
    // The property at Path below the root of Node's set: {"Border", "Width"}.
    static TksBaseProperty& At(TfrmTabDesigner& D, Iks_ObjectTreeItem* Node, std::initializer_list<const char*> Path)
    {
        TksBaseProperty* P = D.NodeRoot(Node);
        for (const char* Slot : Path)
            P = &P->Prop(QString::fromLatin1(Slot));
        return *P;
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
