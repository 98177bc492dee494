/*
 * Holds the designer behaviour that the grid and table share, driven by the kinds table in FKinds.
 * AddKindItem builds each tree item together with its property set, and the Load functions build
 * items the same way from project elements. PropSets ties items to their root properties through
 * the item ID, and RootOf reads that link back. ObjTreeItemActivated sets the command states
 * before the base sends properties, and DoToolbarItemAction dispatches the commands. ADDCOLUMN and
 * DELETECOLUMN then call AlignDataColumn so that the Data rows keep one value per column. Data
 * edits set PreviewOutOfDate.
 */
#include "ksdatagriddesigner.h"

#include "ksobjecttreeaccess.h"
#include "ksprompt.h"
#include "ksstrutils.h"
#include "ufrmgriddata.h"

// A span owns nothing, so the kinds table must outlive the designer.
TksDataGridDesigner::TksDataGridDesigner(std::span<const TksGridItemKind> Kinds, QWidget* Parent)
    : TksComponentDesigner(Parent), FKinds(Kinds)
{
}

// --- items -------------------------------------------------------------------------------

ComPtr<Iks_ObjectTreeItem> TksDataGridDesigner::AddKindItem(int Type, Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                            ksObjectState State)
{
    const TksGridItemKind& K = Kind(Type);
    ComPtr<Iks_ObjectTreeItem> Item = AddOTItem(Parent);
    // The set is tied to the item by ItemID; RootOf and DataProperty later find the root through
    // this ID.
    Set = PropSets.Add();
    Set->ItemID = KsItemID(Item.get());
    TksBaseProperty* Root = CreateItemRoot(*Set, K, ProFlag());
    // Only the component's root gets the hook that answers value requests from GetStyleValue.
    if (Type == gitGrid)
        Root->OnRequestValue() = [this](TksBaseProperty* Sender, const QString& Name, OleVariant& Value) {
            GetStyleValue(Sender, Name, Value);
        };
    // The children-script hook goes on when at least one kind names Type as its parent. The break
    // keeps it from being installed once per child kind.
    for (const TksGridItemKind& Child : FKinds)
        if (Child.ParentType == Type) {
            HookChildrenScript(Root); // a list of child items
            break;
        }
    OleCheck(Item->put_Code(QString::fromLatin1(K.Code)));
    OleCheck(Item->put_Caption(KindItemCaption(*Set, K, ItemInfo.Caption)));
    OleCheck(Item->put_ImageName(QString::fromLatin1(K.ImageName)));
    OleCheck(Item->put_Image(ResourcePicture(QString::fromLatin1(K.ImageName))));
    OleCheck(Item->put_ItemType(Type));
    OleCheck(Item->put_State(State));
    return Item;
}

ComPtr<Iks_ObjectTreeItem> TksDataGridDesigner::TopItem(const QString& Code) const
{
    return FindObjectTreeItemByCode(ObjectTree.get(), Code);
}

TksBaseProperty* TksDataGridDesigner::RootOf(Iks_ObjectTreeItem* Item) const
{
    TksPropItem* Set = Item ? PropSets.FindByID(KsItemID(Item)) : nullptr;
    return Set ? Set->Property : nullptr;
}

ComPtr<Iks_ObjectTreeItem> TksDataGridDesigner::LoadItemNode(int Type, pugi::xml_node Node,
                                                             Iks_ObjectTreeItem* Parent)
{
    TksPropItem* Set = nullptr;
    ComPtr<Iks_ObjectTreeItem> Item = AddKindItem(Type, Parent, Set, osNormal);
    // The root reads its property elements starting at the element's first child, under the new
    // item's code.
    Set->Property->LoadSubPropertiesFromXml(Node.first_child(), KsItemCode(Item.get()));
    return Item;
}

ComPtr<Iks_ObjectTreeItem> TksDataGridDesigner::LoadColumnsNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent)
{
    ComPtr<Iks_ObjectTreeItem> Item = LoadItemNode(gitColumns, Node, Parent);
    const QString ColumnCode = QString::fromLatin1(Kind(gitColumn).Code);
    for (pugi::xml_node Child = Node.first_child(); Child; Child = Child.next_sibling()) {
        // Only column elements are columns; the list's own values (Items) and unknown
        // elements beside them are not.
        if (Child.type() != pugi::node_element || !IsSameText(QString::fromUtf8(Child.name()), ColumnCode))
            continue;
        ComPtr<Iks_ObjectTreeItem> Column = LoadItemNode(gitColumn, Child, Item.get());
        // The column was just built by AddKindItem, so its root exists. The tree caption is the
        // column's Title value.
        OleCheck(Column->put_Caption(RootOf(Column.get())->Prop(QStringLiteral("Title")).GetValue()));
    }
    return Item;
}

// --- commands ------------------------------------------------------------------------------

void TksDataGridDesigner::SetCommandStates(Iks_ObjectTreeItem* Item, int ItemType)
{
    const bool Columns = ItemType == gitColumns || ItemType == gitColumn;
    bool SeveralColumns = false;
    // SeveralColumns is true only for a column that has siblings. A lone column shows
    // DELETECOLUMN, but the command is disabled.
    if (ItemType == gitColumn) {
        ComPtr<Iks_ObjectTree> Siblings;
        OleCheck(Item->get_ParentTree(Siblings.put()));
        SeveralColumns = KsTreeCount(Siblings.get()) > 1;
    }
    SetCommandState(QStringLiteral("EDITDATA"), true, true);
    SetCommandState(QStringLiteral("ADDCOLUMN"), Columns, Columns);
    SetCommandState(QStringLiteral("DELETECOLUMN"), Columns, SeveralColumns);
    SetCommandState(QStringLiteral("SAVEASTEMPLATE"), !TemplateMode, true);
}

TksPropItem* TksDataGridDesigner::ObjTreeItemActivated(int ID)
{
    // An unknown ID returns nil without asking the base for properties.
    ComPtr<Iks_ObjectTreeItem> Item = FindOTItem(ID);
    if (!Item)
        return nullptr;
    SetCommandStates(Item.get(), KsItemType(Item.get()));
    return TksComponentDesigner::ObjTreeItemActivated(ID);
}

ComPtr<Iks_ObjectTreeItem> TksDataGridDesigner::CommandContainer(Iks_ObjectTreeItem* Selected, int ContainerType,
                                                                 int ChildType) const
{
    // For example, ADDCOLUMN on a column resolves to its parent list, and on the list it resolves
    // to the list itself. On any other item it resolves to nil.
    const int ItemType = KsItemType(Selected);
    if (ItemType == ContainerType)
        return ComPtr<Iks_ObjectTreeItem>(Selected);
    if (ItemType == ChildType) {
        ComPtr<Iks_ObjectTreeItem> Parent = KsParentItem(Selected);
        if (KsItemType(Parent.get()) == ContainerType)
            return Parent;
    }
    return {};
}

bool TksDataGridDesigner::AddChildCommand(Iks_ObjectTreeItem* Selected, int ContainerType, int ChildType)
{
    ComPtr<Iks_ObjectTreeItem> Container = CommandContainer(Selected, ContainerType, ChildType);
    if (!Container)
        return false;
    TksPropItem* Set = nullptr;
    // The order matters: add, mark the change, post pending values, refresh, and only then tell
    // the tree view about the new child.
    ComPtr<Iks_ObjectTreeItem> Added = AddKindItem(ChildType, Container.get(), Set, osNew);
    DoChange();
    DoPostValue();
    RefreshDesigner();
    DoAddOTItem(Container.get(), Added.get());
    return true;
}

bool TksDataGridDesigner::DeleteChildCommand(Iks_ObjectTreeItem* Selected, int ChildType, const QString& Question)
{
    // True: the project changed.
    return KsItemType(Selected) == ChildType && DeleteNodeCommand(Selected, Question);
}

bool TksDataGridDesigner::DoToolbarItemAction(int OTItemID, int TBItemID, const QString& TBItemCode)
{
    // Each command branch replaces the base's answer, except SAVEASTEMPLATE, which keeps it
    // because saving a template leaves the project as it was.
    bool Result = TksComponentDesigner::DoToolbarItemAction(OTItemID, TBItemID, TBItemCode);
    ComPtr<Iks_ObjectTreeItem> Item = FindOTItem(OTItemID);
    if (!Item)
        return Result;
    const auto Is = [&](const char* Code) { return IsSameText(TBItemCode, QString::fromLatin1(Code)); };

    if (Is("EDITDATA")) {
        Result = EditData();
        if (Result) {
            DoChange();
            RefreshDesigner();
        }
    } else if (Is("ADDCOLUMN")) {
        Result = AddChildCommand(Item.get(), gitColumns, gitColumn);
        // The new column is the last one.
        if (Result) {
            // The container is looked up again, and the new column is its last child. With three
            // columns after the add, At is 2, and every row with at least two values gets an empty
            // value at position 2.
            ComPtr<Iks_ObjectTreeItem> Container = CommandContainer(Item.get(), gitColumns, gitColumn);
            if (Container && AlignDataColumn(KsTreeCount(KsChildTree(Container.get()).get()) - 1, true))
                RefreshDesigner();
        }
    } else if (Is("DELETECOLUMN")) {
        // The last column stays: the component needs one.
        ComPtr<Iks_ObjectTree> Siblings;
        OleCheck(Item->get_ParentTree(Siblings.put()));
        const int Count = KsTreeCount(Siblings.get());
        // The position is found before the delete, because the item leaves its sibling tree when
        // it is deleted.
        int At = -1;
        for (int I = 0; I < Count && At < 0; ++I)
            if (KsTreeItem(Siblings.get(), I).get() == Item.get())
                At = I;
        if (Count > 1)
            Result = DeleteChildCommand(Item.get(), gitColumn, QStringLiteral("Are you sure to delete column ?"));
        if (Result && At >= 0 && AlignDataColumn(At, false))
            RefreshDesigner();
    } else if (Is("SAVEASTEMPLATE")) {
        if (!TemplateMode)
            SaveAsTemplate();
    }
    return Result;
}

// --- the data editor -------------------------------------------------------------------------

TksBaseProperty* TksDataGridDesigner::DataProperty() const
{
    // The component's item is the first top-level item with the grid kind's code.
    TksBaseProperty* Component = RootOf(TopItem(QString::fromLatin1(Kind(gitGrid).Code)).get());
    return Component ? Component->FindByName(u"Data") : nullptr;
}

bool TksDataGridDesigner::AlignDataColumn(int At, bool Insert)
{
    TksBaseProperty* Data = DataProperty();
    QString Literal;
    // Literal is used only as a test. Data text that does not parse as plain rows of values is
    // left untouched, and the result is false.
    if (!Data || At < 0 || !GridDataScriptLiteral(Data->GetValue(), DataSeparators(), Literal))
        return false;
    TksGridDataRows Rows = ParseGridData(Data->GetValue(), DataSeparators());
    bool Changed = false;
    for (QStringList& Row : Rows) {
        // Insert also accepts a row of exactly At values, which appends the empty value there.
        // With At 2, ["a","b"] becomes ["a","b",""], while ["a"] stays as it is. Delete needs a
        // value at At.
        if (Insert && Row.size() >= At) {
            Row.insert(At, QString());
            Changed = true;
        } else if (!Insert && Row.size() > At) {
            Row.removeAt(At);
            Changed = true;
        }
    }
    // When no row changed, nothing is written and the project is not marked as changed.
    if (!Changed)
        return false;
    // The rows are rebuilt with the same separators they were parsed with, so the stored format
    // stays the same.
    Data->SetValue(BuildGridData(Rows, DataSeparators()));
    DoChange();
    PreviewOutOfDate = true;
    return true;
}

bool TksDataGridDesigner::EditDataIn(TfrmGridData& Dialog)
{
    const QString Code = QString::fromLatin1(Kind(gitGrid).Code);
    TksBaseProperty* Data = DataProperty();
    if (!Data) {
        // Edits would have nowhere to go: say so rather than open the editor.
        KsPrompt().MessageBox(KsMsgType::Warning,
                              QStringLiteral("The project has no %1 element, so it holds no %1 data to edit.")
                                  .arg(Code.toLower()),
                              KsMsgButtons::OK, this);
        return false;
    }
    Dialog.SetDataText(Data->GetValue());
    if (ComPtr<Iks_ObjectTreeItem> Columns = TopItem(QString::fromLatin1(Kind(gitColumns).Code))) {
        ComPtr<Iks_ObjectTree> Children = KsChildTree(Columns.get());
        // Titles are passed in the order of the column list's children. A column without a root is
        // skipped, which shifts the later titles.
        for (int I = 0; I < KsTreeCount(Children.get()); ++I)
            if (TksBaseProperty* Column = RootOf(KsTreeItem(Children.get(), I).get()))
                Dialog.AddColumnTitle(Column->Prop(QStringLiteral("Title")).GetValue());
    }
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    // Only this method sets PreviewOutOfDate. Marking the project as changed is left to the
    // caller, as EDITDATA does after a true result.
    Data->SetValue(Dialog.DataText());
    PreviewOutOfDate = true;
    return true;
}
