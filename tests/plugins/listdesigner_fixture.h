#pragma once
// A list component's designer (menu, tree, ...) driven in-process the way its item
// drives it: a window of one edition with the item's values, in batch mode (the
// preview files are written, no page is shown), over the base plug-in library of
// the build. The test runs from a folder laid out as the program folder, where the
// component's runtime files and pictures are.
//
//     class TreeDesignerTest : public ListDesignerTest<TfrmTreeDesigner> { ... };
//     auto D = Designer({"Tree", "Tree", "kst", "tkst", false});
#include "ksobjecttreeaccess.h"
#include "ksscriptwriter.h"

#include "../contract/basepluginlib.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

// Lines joined by CR LF, as the generated scripts are.
inline QString ScriptLines(std::initializer_list<const char*> Lines)
{
    QStringList List;
    for (const char* Line : Lines)
        List << QString::fromLatin1(Line);
    return List.join(KsScriptLineBreak);
}

// What the item tells its designer.
struct TListItemValues {
    const char* InternalCode;
    const char* Caption;
    const char* Ext;
    const char* TemplateExt;
    bool Pro;
};

template <class TDesigner>
class ListDesignerTest : public ::testing::Test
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
    static std::unique_ptr<TDesigner> Designer(const TListItemValues& Item)
    {
        auto D = std::make_unique<TDesigner>();
        D->ItemInfo.InternalCode = QString::fromLatin1(Item.InternalCode);
        D->ItemInfo.Caption = QString::fromLatin1(Item.Caption);
        D->ItemInfo.SupportFileExt = QString::fromLatin1(Item.Ext);
        D->ItemInfo.TemplateFileExt = QString::fromLatin1(Item.TemplateExt);
        D->ItemInfo.WorkDirName = D->ItemInfo.InternalCode;
        D->ItemInfo.Pro = Item.Pro;
        D->Mode = pmBatch;
        D->FillSupportFiles();
        D->FillToolbarItems();
        return D;
    }

    static ComPtr<Iks_ObjectTreeItem> LevelNode(TDesigner& D) { return KsTreeItem(D.ObjectTree.get(), 0); }
    // The Index-th item below Node.
    static ComPtr<Iks_ObjectTreeItem> Child(Iks_ObjectTreeItem* Node, int Index)
    {
        return KsTreeItem(KsChildTree(Node).get(), Index);
    }
    // An edit of a designer, for tables of cases.
    using Change = std::function<void(TDesigner&)>;
    // Sets the property at Path below the level (Item false) or its first item.
    static Change Set(bool Item, std::initializer_list<const char*> Path, const char* Value)
    {
        const std::vector<const char*> Slots(Path);
        return [=](TDesigner& D) {
            ComPtr<Iks_ObjectTreeItem> Node = LevelNode(D);
            if (Item)
                Node = Child(Node.get(), 0);
            TksBaseProperty* P = D.NodeRoot(Node.get());
            for (const char* Slot : Slots)
                P = &P->Prop(QString::fromLatin1(Slot));
            P->SetValue(QString::fromLatin1(Value));
        };
    }
    static Change Both(Change A, Change B)
    {
        return [=](TDesigner& D) {
            A(D);
            B(D);
        };
    }

    // Sets the property at Path below the root of the node Node picks.
    using NodeOf = std::function<ComPtr<Iks_ObjectTreeItem>(TDesigner&)>;
    static Change SetAt(NodeOf Node, std::initializer_list<const char*> Path, const char* Value)
    {
        const std::vector<const char*> Slots(Path);
        return [=](TDesigner& D) {
            TksBaseProperty* P = D.NodeRoot(Node(D).get());
            for (const char* Slot : Slots)
                P = &P->Prop(QString::fromLatin1(Slot));
            P->SetValue(QString::fromLatin1(Value));
        };
    }
    // An edit of a new project of the edition and what its script then holds.
    struct ScriptCase {
        const char* Name;
        bool Pro;
        Change Edit;
        const char* Present; // nullptr: nothing to look for
        const char* Absent;  // nullptr: nothing to rule out
    };
    // Runs each case on a new project made by NewProject(Pro).
    template <class MakeProject>
    static void ExpectScripts(MakeProject NewProject, std::initializer_list<ScriptCase> Cases)
    {
        for (const ScriptCase& C : Cases) {
            SCOPED_TRACE(C.Name);
            Reset();
            auto D = NewProject(C.Pro);
            C.Edit(*D);
            const QString Script = D->GenerateMainScript();
            if (C.Present) {
                EXPECT_TRUE(Script.contains(QString::fromLatin1(C.Present))) << Script.toStdString();
            }
            if (C.Absent) {
                EXPECT_FALSE(Script.contains(QString::fromLatin1(C.Absent))) << Script.toStdString();
            }
        }
    }
    // Runs Body twice: keys plain with an indent of 4, keys quoted with none.
    template <class F>
    static void ForEachKeyStyle(F Body)
    {
        for (const bool Quoted : {false, true}) {
            SCOPED_TRACE(Quoted ? "keys quoted, no indent" : "keys plain");
            Reset();
            QuotePropNames = Quoted;
            ExpressionIndent = Quoted ? 0 : 4;
            Body();
        }
    }

    // The property at Path below the root of Node's set: {"Style", "Size", "Width"}.
    static TksBaseProperty& At(TDesigner& D, Iks_ObjectTreeItem* Node, std::initializer_list<const char*> Path)
    {
        TksBaseProperty* P = D.NodeRoot(Node);
        for (const char* Slot : Path)
            P = &P->Prop(QString::fromLatin1(Slot));
        return *P;
    }
};
