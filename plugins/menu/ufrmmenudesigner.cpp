/*
 * The menu designer window registers its toolbar commands and builds an object tree of one level
 * node with item nodes nested below it. It enables commands for the selected node and runs them.
 * File names, support files and script parts come from the menu model. New makes the level with
 * default size and blank image plus one first item, and LoadObjectTree rebuilds the same two kinds
 * of node from a project file. Each command handler calls the base class first, then acts itself.
 */
#include "ufrmmenudesigner.h"

#include "ksmenuprops.h"
#include "ksobjecttreeaccess.h"
#include "ksstrutils.h"

namespace {

// Each entry holds a command code, caption, toolbar resource name and shortcut; MOVETOPARENT has
// none. The codes must match the strings tested in ObjTreeItemActivated and DoToolbarItemAction.
const TksCommandDef MenuCommands[] = {
    {"ADDMENUITEM", "Add menu item", "KS_MENU_TB_ADDITEM", Qt::Key_Insert},
    {"ADDMENUCHILDITEM", "Add child menu item", "KS_MENU_TB_ADDCHILDITEM", Qt::CTRL | Qt::Key_Insert},
    {"DELETEMENUITEM", "Delete menu item", "KS_MENU_TB_DELETE", Qt::CTRL | Qt::Key_Delete},
    {"MOVEDOWNMENUITEM", "Move down menu item", "KS_MENU_TB_MOVEDOWN", Qt::CTRL | Qt::Key_Down},
    {"MOVEUPMENUITEM", "Move up menu item", "KS_MENU_TB_MOVEUP", Qt::CTRL | Qt::Key_Up},
    {"MOVETOPARENT", "Move to parent level", "KS_MENU_TB_MOVETOPARENT", {}},
    {"SAVEASTEMPLATE", "Save as template", "KS_MENU_TB_SAVEASTEMPL", Qt::CTRL | Qt::Key_T},
};

// The two kinds of node: the level (one per project) and the items nested below it.
const TksNodeKind MenuLevel = {KS_MENU_LEVEL_CODE, "KS_MENU_OT_LEVEL", KS_MENU_LEVEL_TYPE,
                               &ksSlot<TksMenuLevelFormat>, 0};
// Items name "Text" as the property that supplies the set's caption, while the level kind gives
// none.
const TksNodeKind MenuItem = {KS_MENU_ITEM_CODE, "KS_MENU_OT_ITEM", KS_MENU_ITEM_TYPE, &ksSlot<TksMenuItem>, -1,
                              "Text"};

} // namespace

TfrmMenuDesigner::TfrmMenuDesigner(QWidget* Parent) : TksComponentDesigner(Parent)
{
    setWindowTitle(QStringLiteral("Menu Designer"));
    HelpContext = 34;
}

std::span<const TksCommandDef> TfrmMenuDesigner::Commands() const
{
    return MenuCommands;
}

// --- files -------------------------------------------------------------------------------

QString TfrmMenuDesigner::GetMainScriptFileName()
{
    return QString::fromLatin1(KS_MENU_MAIN_SCRIPT);
}

void TfrmMenuDesigner::FillSupportFiles()
{
    // Appends to SupportFiles rather than replacing it, and the list depends on the edition from
    // ProFlag.
    SupportFiles << MenuSupportFiles(ProFlag());
}

QStringList TfrmMenuDesigner::TemplateFileExtensions()
{
    return {QStringLiteral("tksm"), QStringLiteral("tksmp")};
}

// --- the object tree ---------------------------------------------------------------------

ComPtr<Iks_ObjectTreeItem> TfrmMenuDesigner::AddMLevelOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                             ksObjectState State)
{
    // The level node takes its caption from ItemInfo.Caption, whereas every new item starts with
    // the fixed KS_MENU_NEW_ITEM_CAPTION.
    return AddNode(Parent, MenuLevel, ItemInfo.Caption, State, Set);
}

ComPtr<Iks_ObjectTreeItem> TfrmMenuDesigner::AddMItemOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                            ksObjectState State)
{
    return AddNode(Parent, MenuItem, QString::fromLatin1(KS_MENU_NEW_ITEM_CAPTION), State, Set);
}

bool TfrmMenuDesigner::New(bool ATemplateMode)
{
    TksComponentDesigner::New(ATemplateMode);
    TksPropItem* Set = nullptr;
    // AddNode fills Set with the new level's property set, so the defaults below are written into
    // that level.
    ComPtr<Iks_ObjectTreeItem> Level = AddMLevelOTItem(nullptr, Set, osNew);
    const TksBaseProperty& Size = Set->Property->Prop(QStringLiteral("Style")).Prop(QStringLiteral("Size"));
    Size.Prop(QStringLiteral("Width")).SetValue(QStringLiteral("100"));
    Size.Prop(QStringLiteral("Height")).SetValue(QStringLiteral("26"));
    // Width 100, height 26 and the blank image are set before the first item exists.
    Set->Property->Prop(QStringLiteral("ImgBlank")).SetValue(GetBlankImage());
    // Set is overwritten here with the item's set and not used again.
    AddMItemOTItem(Level.get(), Set, osNew);
    // The tree is handed over and the view refreshed only after both nodes exist.
    DoReceiveObjectTree(ObjectTree.get());
    RefreshDesigner();
    return true;
}

void TfrmMenuDesigner::LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem* /*Parent*/)
{
    // Level kind at the root and item kind for every node below it, starting from level 0.
    LoadListTree(Node, MenuLevel, MenuItem, 0);
}

// --- commands ------------------------------------------------------------------------------

TksPropItem* TfrmMenuDesigner::ObjTreeItemActivated(int ID)
{
    TksPropItem* Set = TksComponentDesigner::ObjTreeItemActivated(ID);
    ComPtr<Iks_ObjectTreeItem> Node = FindOTItem(ID);
    if (!Node)
        return Set;
    // False on the level node, which disables every item-only command below.
    const bool Item = KsItemType(Node.get()) == KS_MENU_ITEM_TYPE;
    SetCommandEnabled(QStringLiteral("ADDMENUITEM"), true);
    SetCommandEnabled(QStringLiteral("ADDMENUCHILDITEM"), Item && CanAddNode(Node.get(), MenuItem));
    SetCommandEnabled(QStringLiteral("DELETEMENUITEM"), Item);
    SetCommandEnabled(QStringLiteral("MOVEDOWNMENUITEM"), Item && KsHasNextItem(Node.get()));
    SetCommandEnabled(QStringLiteral("MOVEUPMENUITEM"), Item && KsHasPriorItem(Node.get()));
    // A top item (level 1) already sits directly under the level node, so only level 2 or deeper
    // can move up.
    SetCommandEnabled(QStringLiteral("MOVETOPARENT"), Item && KsItemLevel(Node.get()) > 1);
    SetCommandVisible(QStringLiteral("SAVEASTEMPLATE"), !TemplateMode);
    return Set;
}

bool TfrmMenuDesigner::DoToolbarItemAction(int OTItemID, int TBItemID, const QString& TBItemCode)
{
    // The base result stands unless an add below replaces it.
    bool Result = TksComponentDesigner::DoToolbarItemAction(OTItemID, TBItemID, TBItemCode);
    ComPtr<Iks_ObjectTreeItem> Node = FindOTItem(OTItemID);
    if (!Node)
        return Result;
    const auto Is = [&](const char* Code) { return IsSameText(TBItemCode, QString::fromLatin1(Code)); };
    const bool Item = KsItemType(Node.get()) == KS_MENU_ITEM_TYPE;
    // A value still open in the inspector goes to its item before the tree changes.
    const auto AddItem = [&](Iks_ObjectTreeItem* Parent) {
        DoPostValue();
        TksPropItem* Set = nullptr;
        ComPtr<Iks_ObjectTreeItem> Added = AddMItemOTItem(Parent, Set, osNew);
        NodeAdded(Parent, Added.get());
        return true;
    };

    if (Is("ADDMENUCHILDITEM")) {
        // Never deeper than a file may be: what is built can be opened again.
        if (Item && CanAddNode(Node.get(), MenuItem))
            Result = AddItem(Node.get());
    } else if (Is("ADDMENUITEM")) {
        // On an item: a new last item of the list that holds it.
        ComPtr<Iks_ObjectTreeItem> Parent = Item ? KsParentItem(Node.get()) : Node;
        // If the item has no parent node, nothing is added and the base result is returned.
        if (Parent)
            Result = AddItem(Parent.get());
    } else if (Is("DELETEMENUITEM")) {
        // The host marks the project changed on the delete and move events itself.
        if (Item)
            DeleteNodeCommand(Node.get(), QStringLiteral("Are you sure to delete menu item ?"));
    } else if (Is("MOVEDOWNMENUITEM") || Is("MOVEUPMENUITEM")) {
        if (Item)
            MoveNodeCommand(Node.get(), Is("MOVEDOWNMENUITEM"));
    } else if (Is("MOVETOPARENT")) {
        if (Item)
            MoveNodeToParentCommand(Node.get());
    } else if (Is("SAVEASTEMPLATE")) {
        // Hidden in template mode by ObjTreeItemActivated, and refused here as well.
        if (!TemplateMode)
            SaveAsTemplate();
    }
    return Result;
}

// --- generated files -------------------------------------------------------------------------

TksScriptText TfrmMenuDesigner::WriteMainScript()
{
    // Wraps the level's script under the comment header and the variable name, as in "var MenuDef
    // = {...};".
    return GenerateDefinitionScript(
        {QString::fromLatin1(KS_MENU_DEFINITION_HEADER), QString::fromLatin1(KS_MENU_DEFINITION_VARIABLE)});
}

QString TfrmMenuDesigner::GetScriptPartSrc(ksScriptPart Part)
{
    // ProFlag picks the edition's page part; a Part none of the three known parts yields an empty
    // string.
    return MenuScriptPartSrc(Part, ProFlag());
}
