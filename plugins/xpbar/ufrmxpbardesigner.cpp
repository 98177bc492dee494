/*
 * Implements the side-bar designer on top of the component designer. It declares the command table
 * and the two node kinds: the single bar node and the group/item nodes under it. Two predicates
 * classify a node by its item type and object-tree level. New builds a fresh tree with a sized bar
 * and one group. ObjTreeItemActivated enables each command for the selected node, and
 * DoToolbarItemAction performs it. File names, support files and page parts come from the helpers
 * in ksxpbarprops.h, chosen by ProFlag().
 */
#include "ufrmxpbardesigner.h"

#include "ksobjecttreeaccess.h"
#include "ksstrutils.h"
#include "ksxpbarprops.h"

namespace {

// Each entry gives a command code, caption, key and shortcut. DoToolbarItemAction matches the code
// without regard to case, and ObjTreeItemActivated enables or hides commands by the same codes.
const TksCommandDef XPBarCommands[] = {
    {"ADDGROUP", "Add group", "KS_XPBAR_TB_ADDGROUP", Qt::Key_Insert},
    {"ADDITEM", "Add item", "KS_XPBAR_TB_ADDITEM", Qt::CTRL | Qt::Key_Insert},
    {"DELETEGROUPITEM", "Delete", "KS_XPBAR_TB_DELETE", Qt::CTRL | Qt::Key_Delete},
    {"MOVEDOWN", "Move down", "KS_XPBAR_TB_MOVEDOWN", Qt::CTRL | Qt::Key_Down},
    {"MOVEUP", "Move up", "KS_XPBAR_TB_MOVEUP", Qt::CTRL | Qt::Key_Up},
    {"SAVEASTEMPLATE", "Save as template", "KS_XPBAR_TB_SAVEASTEMPL", Qt::CTRL | Qt::Key_T},
};

// The two kinds of node: the bar (one per project) and the groups and items below it.
const TksNodeKind XPBarBar = {KS_XPBAR_BAR_CODE, "KS_XPBAR_OT_LEVEL", KS_XPBAR_BAR_TYPE, &ksSlot<TksXPBarFormat>, 0};
// The set's caption property is "Text", so renaming an item in the inspector renames its node.
const TksNodeKind XPBarItem = {KS_XPBAR_ITEM_CODE, "KS_XPBAR_OT_ITEM", KS_XPBAR_ITEM_TYPE, &ksSlot<TksXPBarItem>, -1,
                               "Text"};

// Only level 1 counts as a group; an item at level 2 has the same type but is not a group.
bool IsGroup(Iks_ObjectTreeItem* Node)
{
    return KsItemType(Node) == KS_XPBAR_ITEM_TYPE && KsItemLevel(Node) == KS_XPBAR_GROUP_LEVEL;
}

// A group or an item of a group.
bool IsGroupOrItem(Iks_ObjectTreeItem* Node)
{
    const int Level = KsItemLevel(Node);
    // The bar (type 0) and any node deeper than level 2 fall outside this range.
    return KsItemType(Node) == KS_XPBAR_ITEM_TYPE && Level >= KS_XPBAR_GROUP_LEVEL && Level <= KS_XPBAR_ITEM_LEVEL;
}

} // namespace

TfrmXPBarDesigner::TfrmXPBarDesigner(QWidget* Parent) : TksComponentDesigner(Parent)
{
    setWindowTitle(QStringLiteral("XPBar Designer"));
    HelpContext = 429;
}

std::span<const TksCommandDef> TfrmXPBarDesigner::Commands() const
{
    return XPBarCommands;
}

// --- files -------------------------------------------------------------------------------

QString TfrmXPBarDesigner::GetMainScriptFileName()
{
    return QString::fromLatin1(KS_XPBAR_MAIN_SCRIPT);
}

void TfrmXPBarDesigner::FillSupportFiles()
{
    // Appends without clearing, in the order XPBarSupportFiles gives for the edition.
    SupportFiles << XPBarSupportFiles(ProFlag());
}

QStringList TfrmXPBarDesigner::TemplateFileExtensions()
{
    return {QStringLiteral("tksb"), QStringLiteral("tksbp")};
}

// --- the object tree ---------------------------------------------------------------------

ComPtr<Iks_ObjectTreeItem> TfrmXPBarDesigner::AddBGroupOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                              ksObjectState State)
{
    // The bar node takes its caption from ItemInfo.Caption, not from an argument.
    return AddNode(Parent, XPBarBar, ItemInfo.Caption, State, Set);
}

ComPtr<Iks_ObjectTreeItem> TfrmXPBarDesigner::AddBItemOTItem(Iks_ObjectTreeItem* Parent, const QString& Caption,
                                                             ksObjectState State, TksPropItem*& Set)
{
    return AddNode(Parent, XPBarItem, Caption, State, Set);
}

bool TfrmXPBarDesigner::New(bool ATemplateMode)
{
    // The base resets the designer first, so the bar added next is the only root.
    TksComponentDesigner::New(ATemplateMode);
    TksPropItem* Set = nullptr;
    ComPtr<Iks_ObjectTreeItem> Bar = AddBGroupOTItem(nullptr, Set, osNew);
    // Set still refers to the bar's property set here; the group added below overwrites Set, so
    // every bar default must be set before that call.
    const TksBaseProperty& Size = Set->Property->Prop(QStringLiteral("Style")).Prop(QStringLiteral("Size"));
    Size.Prop(QStringLiteral("Width")).SetValue(QStringLiteral("100"));
    Size.Prop(QStringLiteral("Height")).SetValue(QStringLiteral("26"));
    Set->Property->Prop(QStringLiteral("ImgBlank")).SetValue(GetBlankImage());
    // The new project starts with one group under the bar; this group is the only node whose set
    // Set holds afterwards.
    AddBItemOTItem(Bar.get(), QString::fromLatin1(KS_XPBAR_NEW_GROUP_CAPTION), osNew, Set);
    DoReceiveObjectTree(ObjectTree.get());
    RefreshDesigner();
    return true;
}

void TfrmXPBarDesigner::LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem* /*Parent*/)
{
    // Parent is unused: the loader always starts at the top and accepts nodes no deeper than the
    // item level.
    LoadListTree(Node, XPBarBar, XPBarItem, KS_XPBAR_ITEM_LEVEL);
}

// --- commands ------------------------------------------------------------------------------

TksPropItem* TfrmXPBarDesigner::ObjTreeItemActivated(int ID)
{
    // The base's result is returned unchanged; commands are only updated when the node is found.
    TksPropItem* Set = TksComponentDesigner::ObjTreeItemActivated(ID);
    ComPtr<Iks_ObjectTreeItem> Node = FindOTItem(ID);
    if (!Node)
        return Set;
    const bool Listed = IsGroupOrItem(Node.get());
    // Items at level 2 cannot add groups: only the bar or a group can.
    SetCommandEnabled(QStringLiteral("ADDGROUP"), KsItemType(Node.get()) == KS_XPBAR_BAR_TYPE || IsGroup(Node.get()));
    SetCommandEnabled(QStringLiteral("ADDITEM"), Listed);
    SetCommandEnabled(QStringLiteral("DELETEGROUPITEM"), Listed);
    // A move is offered only when a neighbour exists in that direction.
    SetCommandEnabled(QStringLiteral("MOVEDOWN"), Listed && KsHasNextItem(Node.get()));
    SetCommandEnabled(QStringLiteral("MOVEUP"), Listed && KsHasPriorItem(Node.get()));
    SetCommandVisible(QStringLiteral("SAVEASTEMPLATE"), !TemplateMode);
    return Set;
}

bool TfrmXPBarDesigner::DoToolbarItemAction(int OTItemID, int TBItemID, const QString& TBItemCode)
{
    // The base handles the command first. Result changes only when a node is added, since Add
    // always answers true.
    bool Result = TksComponentDesigner::DoToolbarItemAction(OTItemID, TBItemID, TBItemCode);
    ComPtr<Iks_ObjectTreeItem> Node = FindOTItem(OTItemID);
    if (!Node)
        return Result;
    const auto Is = [&](const char* Code) { return IsSameText(TBItemCode, QString::fromLatin1(Code)); };
    const bool Bar = KsItemType(Node.get()) == KS_XPBAR_BAR_TYPE;
    const bool Group = IsGroup(Node.get());
    const bool Listed = IsGroupOrItem(Node.get());
    // A value still open in the inspector goes to its node before the tree changes;
    // the new node is the last of Parent's list.
    const auto Add = [&](Iks_ObjectTreeItem* Parent, const char* Caption) {
        DoPostValue();
        TksPropItem* Set = nullptr;
        ComPtr<Iks_ObjectTreeItem> Added = AddBItemOTItem(Parent, QString::fromLatin1(Caption), osNew, Set);
        NodeAdded(Parent, Added.get());
        return true;
    };

    if (Is("ADDGROUP")) {
        if (Bar || Group) {
            // On a group, the new group goes at the end of the bar's list as a sibling rather than
            // inside the group.
            ComPtr<Iks_ObjectTreeItem> Parent = Bar ? Node : KsParentItem(Node.get());
            Result = Add(Parent.get(), KS_XPBAR_NEW_GROUP_CAPTION);
        }
    } else if (Is("ADDITEM")) {
        if (Listed) {
            // On a group the new item is appended to it; on an item, it is appended to that item's
            // group.
            ComPtr<Iks_ObjectTreeItem> Parent = Group ? Node : KsParentItem(Node.get());
            Result = Add(Parent.get(), KS_XPBAR_NEW_ITEM_CAPTION);
        }
    } else if (Is("DELETEGROUPITEM")) {
        // The host marks the project changed on the delete and move events itself.
        if (Listed)
            DeleteNodeCommand(Node.get(), QStringLiteral("Are you sure to delete ?"));
    } else if (Is("MOVEDOWN") || Is("MOVEUP")) {
        // The second argument is true for down and false for up.
        if (Listed)
            MoveNodeCommand(Node.get(), Is("MOVEDOWN"));
    } else if (Is("SAVEASTEMPLATE")) {
        if (!TemplateMode)
            SaveAsTemplate();
    }
    return Result;
}

// --- generated files -------------------------------------------------------------------------

TksScriptText TfrmXPBarDesigner::WriteMainScript()
{
    return GenerateDefinitionScript(
        {QString::fromLatin1(KS_XPBAR_DEFINITION_HEADER), QString::fromLatin1(KS_XPBAR_DEFINITION_VARIABLE)});
}

QString TfrmXPBarDesigner::GetScriptPartSrc(ksScriptPart Part)
{
    return XPBarScriptPartSrc(Part, ProFlag());
}
