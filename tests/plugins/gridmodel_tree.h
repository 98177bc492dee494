#pragma once
// A plain object tree over the grid model, built the way the designer builds a new
// grid: one property set per item, the list roots asking for their children, the
// default buttons with the installation's pictures.
#include "ksgridprops.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <ostream>
#include <vector>

inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

class TGridTestTree
{
public:
    explicit TGridTestTree(int ProFlag) : FProFlag(ProFlag) {}

    // Adds an item of Type below the item Parent (-1: top level); answers its index.
    int Add(int Type, int Parent)
    {
        TksPropItem* Set = FSets.Add();
        const int Index = int(FNodes.size());
        Set->ItemID = Index;
        TksBaseProperty* Root = CreateGridItemRoot(*Set, Type, FProFlag);
        Root->OnWriteSubItems = [this](TksPropItem* Item, int Level, QString& Text) {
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

    // The tree of a new grid.
    void BuildNew()
    {
        const QString Folder = QStringLiteral(KS_SOURCE_DIR "/data/Images/Grid/");
        auto Picture = [&Folder](const char* File) {
            const QString Path = Folder + QString::fromLatin1(File);
            return QFile::exists(Path) ? Path : QString();
        };
        std::vector<int> Added;
        for (const TksGridNewItem& Item : GridDefaultTree(FProFlag)) {
            const int Index = Add(Item.Type, Item.Parent < 0 ? -1 : Added[std::size_t(Item.Parent)]);
            Added.push_back(Index);
            if (Item.Button)
                ApplyDefaultButton(static_cast<TksGridToolbarButton&>(*Root(Index)), *Item.Button,
                                   Picture(Item.Button->PictureOn), Picture(Item.Button->PictureOff));
        }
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

    QString Script() const
    {
        auto R = [this](int Type) -> const TksBaseProperty* {
            const int I = Find(Type);
            return I < 0 ? nullptr : Root(I);
        };
        TksGridScriptItems Items;
        Items.GridVars = R(gitGridVars);
        Items.Grid = R(gitGrid);
        Items.Columns = R(gitColumns);
        Items.Toolbar = R(gitToolbar);
        Items.Statusbar = R(gitStatusbar);
        Items.PageTurnbar = R(gitPageTurnbar);
        return GenerateGridScript(Items);
    }

private:
    struct Node {
        TksPropItem* Set;
        int Parent;
        std::vector<int> Children;
    };

    QString ChildrenScript(int Index, int Level) const
    {
        std::vector<const TksBaseProperty*> Roots;
        for (int Child : Children(Index))
            Roots.push_back(Root(Child));
        return WriteGridChildItems(Roots, Level);
    }

    int FProFlag;
    TksPropList FSets;
    std::vector<Node> FNodes;
};

// Resets the writer settings and the variable list around each test.
class GridModelTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        ExpressionIndent = 4;
        QuotePropNames = false;
        ScriptVariables.Clear();
    }
};
