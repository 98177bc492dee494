#include "ufrmgriddesigner.h"

#include "ksprompt.h"

#include "ksgridprops.h"
#include "ksobjecttreeaccess.h"
#include "kspaths.h"
#include "ksstrutils.h"
#include "ksvariantutils.h"
#include "ufrmgriddata.h"
#include "ufrmgridstdstyle.h"

#include <QFileInfo>


namespace {

// The commands of the designer.
const TksCommandDef GridCommands[] = {
    {"EDITDATA", "Edit grid data", "KS_GRID_TB_EDITDATA", Qt::CTRL | Qt::Key_D},
    {"ADDCOLUMN", "Add column", "KS_GRID_TB_ADD", Qt::CTRL | Qt::Key_Insert},
    {"DELETECOLUMN", "Delete column", "KS_GRID_TB_DELETE", Qt::CTRL | Qt::Key_Delete},
    {"ADDTBBUTTON", "Add toolbar button", "KS_GRID_TB_ADD", Qt::CTRL | Qt::Key_Insert},
    {"DELETETBBUTTON", "Delete toolbar button", "KS_GRID_TB_DELETE", Qt::CTRL | Qt::Key_Delete},
    {"ADDDEFAULTBUTTONS", "Add default toolbar buttons", "KS_GRID_TB_ADDDEFAULTBUTTONS", Qt::CTRL | Qt::Key_B},
    {"SAVEASTEMPLATE", "Save as template", "KS_GRID_TB_SAVEASTEMPL", Qt::CTRL | Qt::Key_T},
};

} // namespace

TfrmGridDesigner::TfrmGridDesigner(QWidget* Parent) : TksComponentDesigner(Parent)
{
    setWindowTitle(QStringLiteral("Grid Designer"));
    HelpContext = 265;
}

std::span<const TksCommandDef> TfrmGridDesigner::Commands() const
{
    return GridCommands;
}

// --- files -------------------------------------------------------------------------------

QString TfrmGridDesigner::GetMainScriptFileName()
{
    return QString::fromLatin1(KS_GRID_MAIN_SCRIPT);
}

void TfrmGridDesigner::FillSupportFiles()
{
    SupportFiles << GridSupportFiles(ProFlag());
}

QStringList TfrmGridDesigner::TemplateFileExtensions()
{
    return {QStringLiteral("tksg"), QStringLiteral("tksgp")};
}

// --- the object tree ---------------------------------------------------------------------

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::AddGridItem(int Type, Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                         ksObjectState State)
{
    const TksGridItemKind& Kind = GridItemKind(Type);
    ComPtr<Iks_ObjectTreeItem> Item = AddOTItem(Parent);
    Set = PropSets.Add();
    Set->ItemID = KsItemID(Item.get());
    TksBaseProperty* Root = CreateGridItemRoot(*Set, Type, ProFlag());
    switch (Type) {
    case gitGrid:
        Root->OnRequestValue = [this](TksBaseProperty* Sender, const QString& Name, OleVariant& Value) {
            GetStyleValue(Sender, Name, Value);
        };
        break;
    case gitColumns:
    case gitToolbar:
        HookChildrenScript(Root);
        break;
    default:
        break;
    }
    OleCheck(Item->put_Code(QString::fromLatin1(Kind.Code)));
    OleCheck(Item->put_Caption(GridItemCaption(*Set, ItemInfo.Caption)));
    OleCheck(Item->put_ImageName(QString::fromLatin1(Kind.ImageName)));
    OleCheck(Item->put_Image(ResourcePicture(QString::fromLatin1(Kind.ImageName))));
    OleCheck(Item->put_ItemType(Type));
    OleCheck(Item->put_State(State));
    return Item;
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::AddGridVarsOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                               ksObjectState State)
{
    return AddGridItem(gitGridVars, Parent, Set, State);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::AddGridOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                           ksObjectState State)
{
    return AddGridItem(gitGrid, Parent, Set, State);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::AddGColumnsOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                               ksObjectState State)
{
    return AddGridItem(gitColumns, Parent, Set, State);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::AddGColumnOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                              ksObjectState State)
{
    return AddGridItem(gitColumn, Parent, Set, State);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::AddGToolbarOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                               ksObjectState State)
{
    return AddGridItem(gitToolbar, Parent, Set, State);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::AddGToolbarButtonOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                                     ksObjectState State)
{
    return AddGridItem(gitToolbarButton, Parent, Set, State);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::AddGStatusbarOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                                 ksObjectState State)
{
    return AddGridItem(gitStatusbar, Parent, Set, State);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::AddGPageTurnbarOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                                   ksObjectState State)
{
    return AddGridItem(gitPageTurnbar, Parent, Set, State);
}

QString TfrmGridDesigner::AddPicture(const QString& Folder, const char* FileName)
{
    const QString Path = Folder + QString::fromLatin1(FileName);
    if (!QFileInfo(Path).isFile())
        return QString();
    if (!Images.FindByName(Path)) {
        Images.AddImage(Path, FileToVariant(Path));
        ImagesChanged = true;
    }
    return Path;
}

void TfrmGridDesigner::AddDefaultToolbarButtons(Iks_ObjectTreeItem* Parent, ksObjectState State)
{
    if (!Parent || KsItemType(Parent) != gitToolbar)
        return;
    const QString Folder = ImagesFolder() + QStringLiteral("Grid/");
    if (ComPtr<Iks_ObjectTree> Old = KsChildTree(Parent))
        OleCheck(Old->Clear());
    for (const TksGridDefaultButton* Row : GridDefaultButtons(ProFlag())) {
        TksPropItem* Set = nullptr;
        ComPtr<Iks_ObjectTreeItem> Item = AddGToolbarButtonOTItem(Parent, Set, State);
        ApplyDefaultButton(static_cast<TksGridToolbarButton&>(*Set->Property), *Row,
                           AddPicture(Folder, Row->PictureOn), AddPicture(Folder, Row->PictureOff));
        OleCheck(Item->put_Caption(QString::fromLatin1(Row->Code)));
    }
}

bool TfrmGridDesigner::New(bool ATemplateMode)
{
    TksComponentDesigner::New(ATemplateMode);
    TksPropItem* Set = nullptr;
    AddGridVarsOTItem(nullptr, Set, osNew);
    AddGridOTItem(nullptr, Set, osNew);
    ComPtr<Iks_ObjectTreeItem> Columns = AddGColumnsOTItem(nullptr, Set, osNew);
    AddGColumnOTItem(Columns.get(), Set, osNew);
    ComPtr<Iks_ObjectTreeItem> Toolbar = AddGToolbarOTItem(nullptr, Set, osNew);
    AddDefaultToolbarButtons(Toolbar.get(), osNew);
    AddGStatusbarOTItem(nullptr, Set, osNew);
    AddGPageTurnbarOTItem(nullptr, Set, osNew);
    DoReceiveObjectTree(ObjectTree.get());
    RefreshDesigner();
    return true;
}

// --- loading -------------------------------------------------------------------------------

TksBaseProperty* TfrmGridDesigner::RootOf(Iks_ObjectTreeItem* Item) const
{
    TksPropItem* Set = Item ? PropSets.FindByID(KsItemID(Item)) : nullptr;
    return Set ? Set->Property : nullptr;
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::LoadItemNode(int Type, pugi::xml_node Node, Iks_ObjectTreeItem* Parent)
{
    TksPropItem* Set = nullptr;
    ComPtr<Iks_ObjectTreeItem> Item = AddGridItem(Type, Parent, Set, osNormal);
    Set->Property->LoadSubPropertiesFromXml(Node.first_child(), KsItemCode(Item.get()));
    return Item;
}

void TfrmGridDesigner::LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem* Parent)
{
    for (pugi::xml_node Child = Node.first_child(); Child; Child = Child.next_sibling()) {
        if (Child.type() != pugi::node_element)
            continue;
        const QString Name = QString::fromUtf8(Child.name());
        if (Name == QLatin1String("GridVars"))
            LoadGridVarsNode(Child, Parent);
        else if (Name == QLatin1String("Grid"))
            LoadGridNode(Child, Parent);
        else if (Name == QLatin1String("GColumns"))
            LoadGColumnsNode(Child, Parent);
        else if (Name == QLatin1String("GToolbar"))
            LoadGToolbarNode(Child, Parent);
        else if (Name == QLatin1String("GStatusbar"))
            LoadGStatusbarNode(Child, Parent);
        else if (Name == QLatin1String("GPageTurnbar"))
            LoadGPageTurnbarNode(Child, Parent);
    }
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::LoadGridVarsNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent)
{
    return LoadItemNode(gitGridVars, Node, Parent);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::LoadGridNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent)
{
    return LoadItemNode(gitGrid, Node, Parent);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::LoadGColumnsNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent)
{
    ComPtr<Iks_ObjectTreeItem> Item = LoadItemNode(gitColumns, Node, Parent);
    // Every element under the column list is a column, whatever its name.
    for (pugi::xml_node Child = Node.first_child(); Child; Child = Child.next_sibling()) {
        if (Child.type() != pugi::node_element)
            continue;
        ComPtr<Iks_ObjectTreeItem> Column = LoadItemNode(gitColumn, Child, Item.get());
        OleCheck(Column->put_Caption(RootOf(Column.get())->Prop(QStringLiteral("Title")).GetValue()));
    }
    return Item;
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::LoadGToolbarNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent)
{
    ComPtr<Iks_ObjectTreeItem> Item = LoadItemNode(gitToolbar, Node, Parent);
    for (pugi::xml_node Child = Node.first_child(); Child; Child = Child.next_sibling()) {
        // Only button elements are buttons; anything else under the toolbar is skipped.
        if (Child.type() != pugi::node_element ||
            !IsSameText(QString::fromUtf8(Child.name()), QStringLiteral("GToolbarButton")))
            continue;
        ComPtr<Iks_ObjectTreeItem> Button = LoadItemNode(gitToolbarButton, Child, Item.get());
        OleCheck(Button->put_Caption(RootOf(Button.get())->Prop(QStringLiteral("Name")).GetValue()));
    }
    return Item;
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::LoadGStatusbarNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent)
{
    return LoadItemNode(gitStatusbar, Node, Parent);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::LoadGPageTurnbarNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent)
{
    return LoadItemNode(gitPageTurnbar, Node, Parent);
}

// --- commands ------------------------------------------------------------------------------

TksPropItem* TfrmGridDesigner::ObjTreeItemActivated(int ID)
{
    ComPtr<Iks_ObjectTreeItem> Item = FindOTItem(ID);
    if (!Item)
        return nullptr;
    const int Kind = KsItemType(Item.get());
    const bool Columns = Kind == gitColumns || Kind == gitColumn;
    const bool Buttons = Kind == gitToolbar || Kind == gitToolbarButton;
    bool SeveralColumns = false;
    if (Kind == gitColumn) {
        ComPtr<Iks_ObjectTree> Siblings;
        OleCheck(Item->get_ParentTree(Siblings.put()));
        SeveralColumns = KsTreeCount(Siblings.get()) > 1;
    }
    SetCommandState(QStringLiteral("EDITDATA"), true, true);
    SetCommandState(QStringLiteral("ADDCOLUMN"), Columns, Columns);
    SetCommandState(QStringLiteral("DELETECOLUMN"), Columns, SeveralColumns);
    SetCommandState(QStringLiteral("ADDTBBUTTON"), Buttons, Buttons);
    SetCommandState(QStringLiteral("DELETETBBUTTON"), Buttons, Kind == gitToolbarButton);
    SetCommandState(QStringLiteral("ADDDEFAULTBUTTONS"), Buttons, Buttons);
    SetCommandState(QStringLiteral("SAVEASTEMPLATE"), !TemplateMode, true);
    return TksBasePluginForm::ObjTreeItemActivated(ID);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::CommandContainer(Iks_ObjectTreeItem* Selected,
                                                              int ContainerType,
                                                              int ChildType) const
{
    const int Kind = KsItemType(Selected);
    if (Kind == ContainerType)
        return ComPtr<Iks_ObjectTreeItem>(Selected);
    if (Kind == ChildType) {
        ComPtr<Iks_ObjectTreeItem> Parent = KsParentItem(Selected);
        if (KsItemType(Parent.get()) == ContainerType)
            return Parent;
    }
    return {};
}

bool TfrmGridDesigner::AddChildCommand(Iks_ObjectTreeItem* Selected, int ContainerType,
                                       int ChildType)
{
    ComPtr<Iks_ObjectTreeItem> Container = CommandContainer(Selected, ContainerType, ChildType);
    if (!Container)
        return false;
    TksPropItem* Set = nullptr;
    ComPtr<Iks_ObjectTreeItem> Added = AddGridItem(ChildType, Container.get(), Set, osNew);
    DoChange();
    DoPostValue();
    RefreshDesigner();
    DoAddOTItem(Container.get(), Added.get());
    return true;
}

bool TfrmGridDesigner::DeleteChildCommand(Iks_ObjectTreeItem* Selected, int ChildType,
                                          const QString& Question)
{
    if (KsItemType(Selected) != ChildType)
        return false;
    const int ID = KsItemID(Selected);
    if (!DeleteOTItem(Selected, Question, true))
        return false;
    DoChange();
    RefreshDesigner();
    DoDeleteOTItem(ID);
    return true; // the project changed
}

bool TfrmGridDesigner::DoToolbarItemAction(int OTItemID, int TBItemID, const QString& TBItemCode)
{
    bool Result = TksBasePluginForm::DoToolbarItemAction(OTItemID, TBItemID, TBItemCode);
    ComPtr<Iks_ObjectTreeItem> Item = FindOTItem(OTItemID);
    if (!Item)
        return Result;
    const auto Is = [&](const char* Code) { return IsSameText(TBItemCode, QString::fromLatin1(Code)); };

    if (Is("EDITDATA")) {
        Result = EditGridData();
        if (Result) {
            DoChange();
            RefreshDesigner();
        }
    } else if (Is("ADDCOLUMN")) {
        Result = AddChildCommand(Item.get(), gitColumns, gitColumn);
    } else if (Is("DELETECOLUMN")) {
        // The last column stays: the grid needs one.
        ComPtr<Iks_ObjectTree> Siblings;
        OleCheck(Item->get_ParentTree(Siblings.put()));
        if (KsTreeCount(Siblings.get()) > 1)
            Result = DeleteChildCommand(Item.get(), gitColumn, QStringLiteral("Are you sure to delete column ?"));
    } else if (Is("ADDTBBUTTON")) {
        Result = AddChildCommand(Item.get(), gitToolbar, gitToolbarButton);
    } else if (Is("DELETETBBUTTON")) {
        Result = DeleteChildCommand(Item.get(), gitToolbarButton,
                                    QStringLiteral("Are you sure to delete toolbar button ?"));
    } else if (Is("ADDDEFAULTBUTTONS")) {
        if (ComPtr<Iks_ObjectTreeItem> Toolbar = CommandContainer(Item.get(), gitToolbar, gitToolbarButton)) {
            AddDefaultToolbarButtons(Toolbar.get(), osNew);
            DoChange();
            DoPostValue();
            DoReceiveObjectTree(ObjectTree.get());
            RefreshDesigner();
            Result = true;
        }
    } else if (Is("SAVEASTEMPLATE")) {
        if (!TemplateMode)
            SaveAsTemplate();
    }
    return Result;
}

// --- editors -------------------------------------------------------------------------------

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::TopItem(const QString& Code) const
{
    return FindObjectTreeItemByCode(ObjectTree.get(), Code);
}

bool TfrmGridDesigner::EditGridData()
{
    TksBaseProperty* Grid = RootOf(TopItem(QStringLiteral("Grid")).get());
    TksBaseProperty* Data = Grid ? Grid->FindByName(u"Data") : nullptr;
    if (!Data) {
        // Edits would have nowhere to go: say so rather than open the editor.
        KsPrompt().MessageBox(KsMsgType::Warning,
                              QStringLiteral("The project has no grid element, so it holds no grid data to edit."),
                              KsMsgButtons::OK, this);
        return false;
    }
    TfrmGridData Dialog(this);
    Dialog.SetDataText(Data ? Data->GetValue() : QString());
    if (ComPtr<Iks_ObjectTreeItem> Columns = TopItem(QStringLiteral("GColumns"))) {
        ComPtr<Iks_ObjectTree> Children = KsChildTree(Columns.get());
        for (int I = 0; I < KsTreeCount(Children.get()); ++I)
            if (TksBaseProperty* Column = RootOf(KsTreeItem(Children.get(), I).get()))
                Dialog.AddColumnTitle(Column->Prop(QStringLiteral("Title")).GetValue());
    }
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    Data->SetValue(Dialog.DataText());
    PreviewOutOfDate = true;
    return true;
}

bool TfrmGridDesigner::EditCustomValue(int, int, QString& AValue)
{
    TfrmGridStdStyle Dialog(this);
    Dialog.SetStyleText(AValue);
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    AValue = Dialog.StyleText();
    return true;
}

// --- generated files -------------------------------------------------------------------------

QString TfrmGridDesigner::GenerateMainScript()
{
    const auto Root = [this](const char* Code) { return RootOf(TopItem(QString::fromLatin1(Code)).get()); };
    TksGridScriptItems Items;
    Items.GridVars = Root("GridVars");
    Items.Grid = Root("Grid");
    Items.Columns = Root("GColumns");
    Items.Toolbar = Root("GToolbar");
    Items.Statusbar = Root("GStatusbar");
    Items.PageTurnbar = Root("GPageTurnbar");
    return GenerateGridScript(Items);
}

QString TfrmGridDesigner::GetScriptPartSrc(ksScriptPart Part)
{
    return GridScriptPartSrc(Part, ProFlag());
}
