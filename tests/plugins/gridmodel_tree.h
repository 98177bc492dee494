#pragma once
// A plain object tree over the grid model (itemtesttree.h), built the way the
// designer builds a new grid: the default buttons with the installation's pictures.
#include "itemtesttree.h"

#include <QFile>

class TGridTestTree : public TItemTestTree
{
public:
    explicit TGridTestTree(int ProFlag) : TItemTestTree(GridItemKinds(), ProFlag) {}

    // The tree of a new grid.
    void BuildNew()
    {
        const QString Folder = QStringLiteral(KS_SOURCE_DIR "/data/Images/Grid/");
        auto Picture = [&Folder](const char* File) {
            const QString Path = Folder + QString::fromLatin1(File);
            return QFile::exists(Path) ? Path : QString();
        };
        std::vector<int> Added;
        for (const TksGridNewItem& Item : GridDefaultTree(ProFlag())) {
            const int Index = Add(Item.Type, Item.Parent < 0 ? -1 : Added[std::size_t(Item.Parent)]);
            Added.push_back(Index);
            if (Item.Button)
                ApplyDefaultButton(static_cast<TksGridToolbarButton&>(*Root(Index)), *Item.Button,
                                   Picture(Item.Button->PictureOn), Picture(Item.Button->PictureOff));
        }
    }

    QString Script() const
    {
        TksGridScriptItems Items;
        Items.GridVars = FirstRoot(gitGridVars);
        Items.Grid = FirstRoot(gitGrid);
        Items.Columns = FirstRoot(gitColumns);
        Items.Toolbar = FirstRoot(gitToolbar);
        Items.Statusbar = FirstRoot(gitStatusbar);
        Items.PageTurnbar = FirstRoot(gitPageTurnbar);
        return GenerateGridScript(Items).ToString();
    }
};

class GridModelTest : public ScriptWriterTest
{
};
