#pragma once
// The designer of a component whose data is a table of rows under a list of
// columns: the grid and the table. It holds what their designers do alike, over
// the component's table of item kinds (ksgridprops.h: types 0 to 3 are the global
// variables, the component, its column list and a column):
//   - items made from their kind: code, caption, picture, type, the root property
//     of the edition; the component's root looks up project styles, a list root
//     (the column list, the grid's toolbar) asks for its children's script;
//   - project elements read into items, the column list taking every child
//     element as a column captioned by its Title;
//   - the commands EDITDATA (the component's data editor over its Data and the
//     Titles of its columns), ADDCOLUMN, DELETECOLUMN (asks first; the last column
//     stays) and SAVEASTEMPLATE, offered on the nodes they work on. The data follows
//     its columns: a deleted column's values leave every row, an added column gets
//     an empty value in every row, so each value stays under its column's title.
//
// A component designer gives its kinds, its command table, its data editor and
// what is its own:
//
//     TfrmTableDesigner::TfrmTableDesigner(QWidget* Parent) : TksDataGridDesigner(TableItemKinds(), Parent) {...}
//     bool TfrmTableDesigner::EditData() { TfrmTableData Dialog(this); return EditDataIn(Dialog); }
#include "kscomponentdesigner.h"
#include "ksgriddataliteral.h"
#include "ksgridprops.h"

#include <QString>

#include <span>

class TfrmGridData;

class TksDataGridDesigner : public TksComponentDesigner
{
public:
    TksDataGridDesigner(std::span<const TksGridItemKind> Kinds, QWidget* Parent = nullptr);

    // --- the base's operations ---------------------------------------------------
    // Sets the command states (SetCommandStates), then sends the item's properties.
    TksPropItem* ObjTreeItemActivated(int ID) override;
    // EDITDATA, ADDCOLUMN, DELETECOLUMN and SAVEASTEMPLATE on the item OTItemID.
    bool DoToolbarItemAction(int OTItemID, int TBItemID, const QString& TBItemCode) override;

    // Opens the component's data editor; true when it was confirmed.
    virtual bool EditData() = 0;
    // The separators of the stored data text: the grid's; the table overrides.
    virtual const TksDataSeparators& DataSeparators() const { return KsGridDataSeparators; }

protected:
    const TksGridItemKind& Kind(int Type) const { return ItemKindOf(FKinds, Type); }

    // Visible and enabled commands for the activated Item of type Kind: EDITDATA
    // always, the column commands on the column list and its columns (delete only
    // on a column beside others), SAVEASTEMPLATE unless the document is a template.
    virtual void SetCommandStates(Iks_ObjectTreeItem* Item, int ItemType);

    // One item of the kind Type under Parent, with its property set in Set.
    ComPtr<Iks_ObjectTreeItem> AddKindItem(int Type, Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                           ksObjectState State);
    // The first top-level item with this code; nil when none.
    ComPtr<Iks_ObjectTreeItem> TopItem(const QString& Code) const;
    // The root property of Item; nil when it has none.
    TksBaseProperty* RootOf(Iks_ObjectTreeItem* Item) const;
    // An item of Type under Parent whose root reads the property elements of Node.
    ComPtr<Iks_ObjectTreeItem> LoadItemNode(int Type, pugi::xml_node Node, Iks_ObjectTreeItem* Parent);
    // The column list of Node: every child element is a column, whatever its name,
    // captioned by its Title.
    ComPtr<Iks_ObjectTreeItem> LoadColumnsNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent);

    // The container item a command works on: Selected when it is of ContainerType,
    // its parent when Selected is of ChildType; nil otherwise.
    ComPtr<Iks_ObjectTreeItem> CommandContainer(Iks_ObjectTreeItem* Selected, int ContainerType,
                                                int ChildType) const;
    // Adds an item of ChildType to the container of Selected; false when it has none.
    bool AddChildCommand(Iks_ObjectTreeItem* Selected, int ContainerType, int ChildType);
    // Deletes Selected when it is of ChildType, after Question; false when refused.
    bool DeleteChildCommand(Iks_ObjectTreeItem* Selected, int ChildType, const QString& Question);

    // Shows Dialog over the Data of the component's item and the Titles of its
    // columns; on OK stores the result. True when confirmed. Without the
    // component's item there is no data: a warning says so and nothing opens.
    bool EditDataIn(TfrmGridData& Dialog);
    // The Data property of the component's item; nil without that item.
    TksBaseProperty* DataProperty() const;
    // Every data row gets an empty value at column position At (Insert) or loses its
    // value there; rows too short to hold that position stay. A data text that is not
    // a plain array of rows of values is left as it is. True when the data changed.
    bool AlignDataColumn(int At, bool Insert);

private:
    std::span<const TksGridItemKind> FKinds;
};
