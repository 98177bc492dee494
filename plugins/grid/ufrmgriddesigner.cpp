/*
 * The grid designer, built on TksDataGridDesigner over the grid's item-kind table. Each grid item
 * type is added and loaded through the base's kind helpers. It builds a new grid's default tree
 * and fills a toolbar with the edition's default buttons and their pictures. It handles the three
 * toolbar-button commands and passes the other commands on to the base. It opens the data and
 * style dialogs. It writes the definition script from the first top-level item of each code
 * through GenerateGridScript. ProFlag() picks the edition's support files, default buttons and
 * page parts.
 */
#include "ufrmgriddesigner.h"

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

// The base gets the grid's kinds, indexed by item type, and uses them for every AddKindItem and
// LoadItemNode call below.
TfrmGridDesigner::TfrmGridDesigner(QWidget* Parent) : TksDataGridDesigner(GridItemKinds(), Parent)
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
    // "ksgriddef.js", the name GenerateGridScript's output is saved under.
    return QString::fromLatin1(KS_GRID_MAIN_SCRIPT);
}

void TfrmGridDesigner::FillSupportFiles()
{
    // Appends the edition's runtime files, in copy order, to the list the base keeps.
    SupportFiles << GridSupportFiles(ProFlag());
}

QStringList TfrmGridDesigner::TemplateFileExtensions()
{
    // Two template extensions, one per edition's file.
    return {QStringLiteral("tksg"), QStringLiteral("tksgp")};
}

// --- the object tree ---------------------------------------------------------------------

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::AddGridVarsOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                               ksObjectState State)
{
    // Each Add…OTItem call passes its item type to AddKindItem; Set receives the new item's
    // property set, whose root was created for that kind.
    return AddKindItem(gitGridVars, Parent, Set, State);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::AddGridOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                           ksObjectState State)
{
    return AddKindItem(gitGrid, Parent, Set, State);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::AddGColumnsOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                               ksObjectState State)
{
    return AddKindItem(gitColumns, Parent, Set, State);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::AddGColumnOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                              ksObjectState State)
{
    return AddKindItem(gitColumn, Parent, Set, State);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::AddGToolbarOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                               ksObjectState State)
{
    return AddKindItem(gitToolbar, Parent, Set, State);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::AddGToolbarButtonOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                                     ksObjectState State)
{
    return AddKindItem(gitToolbarButton, Parent, Set, State);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::AddGStatusbarOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                                 ksObjectState State)
{
    return AddKindItem(gitStatusbar, Parent, Set, State);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::AddGPageTurnbarOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                                   ksObjectState State)
{
    return AddKindItem(gitPageTurnbar, Parent, Set, State);
}

QString TfrmGridDesigner::AddPicture(const QString& Folder, const char* FileName)
{
    // Folder already ends with "/", so the file name is simply appended.
    const QString Path = Folder + QString::fromLatin1(FileName);
    // A missing picture file gives an empty path, and ApplyDefaultButton then leaves that picture
    // empty.
    if (!QFileInfo(Path).isFile())
        return QString();
    // Each path is stored in Images only once; ImagesChanged is raised only when a new image is
    // added.
    if (!Images.FindByName(Path)) {
        Images.AddImage(Path, FileToVariant(Path));
        ImagesChanged = true;
    }
    return Path;
}

void TfrmGridDesigner::AddDefaultToolbarButtons(Iks_ObjectTreeItem* Parent, ksObjectState State)
{
    // Buttons go only under a toolbar item; any other item, or none, is ignored.
    if (!Parent || KsItemType(Parent) != gitToolbar)
        return;
    const QString Folder = ImagesFolder() + QStringLiteral("Grid/");
    // The toolbar's existing children are cleared first, so the command replaces the buttons
    // rather than adding to them. A PRO grid ends up with 22 buttons and a standard grid with 13.
    if (ComPtr<Iks_ObjectTree> Old = KsChildTree(Parent))
        OleCheck(Old->Clear());
    for (const TksGridDefaultButton* Row : GridDefaultButtons(ProFlag())) {
        TksPropItem* Set = nullptr;
        ComPtr<Iks_ObjectTreeItem> Item = AddGToolbarButtonOTItem(Parent, Set, State);
        // The new item's root is the button kind's class, TksGridToolbarButton, which makes this
        // cast hold. The pictures are looked up, and registered, before the row is applied.
        ApplyDefaultButton(static_cast<TksGridToolbarButton&>(*Set->Property), *Row,
                           AddPicture(Folder, Row->PictureOn), AddPicture(Folder, Row->PictureOff));
        // The tree caption is the row's code, which is also the Name the row sets, just as loading
        // names buttons by Name.
        OleCheck(Item->put_Caption(QString::fromLatin1(Row->Code)));
    }
}

bool TfrmGridDesigner::New(bool ATemplateMode)
{
    // Items are added in GridDefaultTree's order. Set is only an out-parameter here and is never
    // read.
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
    // The finished tree is handed on only after every item exists, and then the view is refreshed.
    DoReceiveObjectTree(ObjectTree.get());
    RefreshDesigner();
    return true;
}

// --- loading -------------------------------------------------------------------------------

void TfrmGridDesigner::LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem* Parent)
{
    // Elements are loaded in file order. Text nodes and unknown element names are skipped.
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
    // Columns go through the base's column loader instead of the plain kind loader.
    return LoadColumnsNode(Node, Parent);
}

ComPtr<Iks_ObjectTreeItem> TfrmGridDesigner::LoadGToolbarNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent)
{
    // The toolbar item is loaded first, so that each button can be created under it.
    ComPtr<Iks_ObjectTreeItem> Item = LoadItemNode(gitToolbar, Node, Parent);
    for (pugi::xml_node Child = Node.first_child(); Child; Child = Child.next_sibling()) {
        // Only button elements are buttons; anything else under the toolbar is skipped.
        if (Child.type() != pugi::node_element ||
            !IsSameText(QString::fromUtf8(Child.name()), QStringLiteral("GToolbarButton")))
            continue;
        ComPtr<Iks_ObjectTreeItem> Button = LoadItemNode(gitToolbarButton, Child, Item.get());
        // A loaded button is captioned by its Name value, the same value AddDefaultToolbarButtons
        // uses as its caption.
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

void TfrmGridDesigner::SetCommandStates(Iks_ObjectTreeItem* Item, int ItemType)
{
    TksDataGridDesigner::SetCommandStates(Item, ItemType);
    // Adding a button or default buttons applies on a toolbar or a button item; deleting needs a
    // selected button.
    const bool Buttons = ItemType == gitToolbar || ItemType == gitToolbarButton;
    SetCommandState(QStringLiteral("ADDTBBUTTON"), Buttons, Buttons);
    SetCommandState(QStringLiteral("DELETETBBUTTON"), Buttons, ItemType == gitToolbarButton);
    SetCommandState(QStringLiteral("ADDDEFAULTBUTTONS"), Buttons, Buttons);
}

bool TfrmGridDesigner::DoToolbarItemAction(int OTItemID, int TBItemID, const QString& TBItemCode)
{
    ComPtr<Iks_ObjectTreeItem> Item = FindOTItem(OTItemID);
    const auto Is = [&](const char* Code) { return IsSameText(TBItemCode, QString::fromLatin1(Code)); };
    // Any other command code, or an unknown item ID, is left to the base designer.
    if (!Item || !(Is("ADDTBBUTTON") || Is("DELETETBBUTTON") || Is("ADDDEFAULTBUTTONS")))
        return TksDataGridDesigner::DoToolbarItemAction(OTItemID, TBItemID, TBItemCode);

    if (Is("ADDTBBUTTON"))
        return AddChildCommand(Item.get(), gitToolbar, gitToolbarButton);
    if (Is("DELETETBBUTTON"))
        return DeleteChildCommand(Item.get(), gitToolbarButton, QStringLiteral("Are you sure to delete toolbar button ?"));
    // CommandContainer finds the toolbar for the selected item; when there is none, the command
    // does nothing and answers false.
    ComPtr<Iks_ObjectTreeItem> Toolbar = CommandContainer(Item.get(), gitToolbar, gitToolbarButton);
    if (!Toolbar)
        return false;
    AddDefaultToolbarButtons(Toolbar.get(), osNew);
    // After the buttons are replaced, the change is flagged and posted, and the tree is handed on
    // and redrawn.
    DoChange();
    DoPostValue();
    DoReceiveObjectTree(ObjectTree.get());
    RefreshDesigner();
    return true;
}

// --- editors -------------------------------------------------------------------------------

bool TfrmGridDesigner::EditGridData()
{
    TfrmGridData Dialog(this);
    // The dialog keeps its default separators, the grid's.
    return EditDataIn(Dialog);
}

bool TfrmGridDesigner::EditCustomValue(int, int, QString& AValue)
{
    // The custom value is the standard style text; AValue changes only when the dialog is
    // accepted.
    TfrmGridStdStyle Dialog(this);
    Dialog.SetStyleText(AValue);
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    AValue = Dialog.StyleText();
    return true;
}

// --- generated files -------------------------------------------------------------------------

TksScriptText TfrmGridDesigner::WriteMainScript()
{
    // The root of the first top-level item with that code, or nil when there is none, which
    // GenerateGridScript skips.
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
    // The page part of the current edition; an unknown part gives an empty string.
    return GridScriptPartSrc(Part, ProFlag());
}
