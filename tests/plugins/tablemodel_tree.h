#pragma once
// A plain object tree over the table model (itemtesttree.h), built the way the
// designer builds a new table.
#include "itemtesttree.h"
#include "kstableprops.h"

class TTableTestTree : public TItemTestTree
{
public:
    explicit TTableTestTree(int ProFlag) : TItemTestTree(TableItemKinds(), ProFlag) {}

    // The tree of a new table: global variables, the table, the column list with
    // one column.
    void BuildNew()
    {
        Add(titTableVars, -1);
        Add(titTable, -1);
        Add(titColumn, Add(titColumns, -1));
    }

    TksBaseProperty& FirstColumn() const { return *Root(Children(Find(titColumns)).front()); }

    QString Script() const
    {
        return GenerateTableScript({FirstRoot(titTableVars), FirstRoot(titTable), FirstRoot(titColumns)}).ToString();
    }
};

class TableModelTest : public ScriptWriterTest
{
};
