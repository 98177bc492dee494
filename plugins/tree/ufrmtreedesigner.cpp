/*
 * Builds the tree designer on top of the shared component designer. A command table and two node
 * kinds, a level and the nodes nested below it, drive that designer's code for building, loading
 * and editing the object tree. New creates one level, with default pictures, plus one node, then
 * hands the finished tree to the host and redraws. Activating an object-tree item recomputes which
 * of the seven commands apply. DoToolbarItemAction runs the matching command after the base class
 * has had its turn. The script methods pass the edition flag to the tree helpers, so standard and
 * PRO projects get their own support files and page parts.
 */
#include "ufrmtreedesigner.h"

#include "ksobjecttreeaccess.h"
#include "kspaths.h"
#include "ksstrutils.h"
#include "kstreeprops.h"

namespace {

// Each entry pairs a command code with a caption, a resource name and a shortcut.
// ObjTreeItemActivated and DoToolbarItemAction match commands by the code, so a renamed code must
// be changed in all three places. MOVETOPARENT gets an empty key value.
const TksCommandDef TreeCommands[] = {
    {"ADDTREENODE", "Add tree node", "KS_TREE_TB_ADDNODE", Qt::Key_Insert},
    {"ADDTREECHILDNODE", "Add child tree node", "KS_TREE_TB_ADDCHILDNODE", Qt::CTRL | Qt::Key_Insert},
    {"DELETETREENODE", "Delete tree node", "KS_TREE_TB_DELETE", Qt::CTRL | Qt::Key_Delete},
    {"MOVEDOWNTREENODE", "Move down tree node", "KS_TREE_TB_MOVEDOWN", Qt::CTRL | Qt::Key_Down},
    {"MOVEUPTREENODE", "Move up tree node", "KS_TREE_TB_MOVEUP", Qt::CTRL | Qt::Key_Up},
    {"MOVETOPARENT", "Move to parent level", "KS_TREE_TB_MOVETOPARENT", {}},
    {"SAVEASTEMPLATE", "Save as template", "KS_TREE_TB_SAVEASTEMPL", Qt::CTRL | Qt::Key_T},
};

// The two kinds of node: the level (one per project) and the nodes nested below it.
const TksNodeKind TreeLevel = {KS_TREE_LEVEL_CODE, "KS_TREE_OT_LEVEL", KS_TREE_LEVEL_TYPE,
                               &ksSlot<TksTreeLevelFormat>, 0};
// Both kinds go together to LoadListTree, and singly to AddNode and CanAddNode, so a change here
// affects creating, loading and depth checks alike.
const TksNodeKind TreeNode = {KS_TREE_NODE_CODE, "KS_TREE_OT_ITEM", KS_TREE_NODE_TYPE, &ksSlot<TksTreeNode>, -1,
                              "Text"};

} // namespace

TfrmTreeDesigner::TfrmTreeDesigner(QWidget* Parent) : TksComponentDesigner(Parent)
{
    setWindowTitle(QStringLiteral("Tree Designer"));
    HelpContext = 199;
}

std::span<const TksCommandDef> TfrmTreeDesigner::Commands() const
{
    // The array converts to a span over all seven entries.
    return TreeCommands;
}

// --- files -------------------------------------------------------------------------------

QString TfrmTreeDesigner::GetMainScriptFileName()
{
    return QString::fromLatin1(KS_TREE_MAIN_SCRIPT);
}

void TfrmTreeDesigner::FillSupportFiles()
{
    // Appends rather than replaces. ProFlag selects which edition's support files are added.
    SupportFiles << TreeSupportFiles(ProFlag());
}

QStringList TfrmTreeDesigner::TemplateFileExtensions()
{
    return {QStringLiteral("tkst"), QStringLiteral("tkstp")};
}

QStringList TfrmTreeDesigner::ObjectTreeElementNames()
{
    return {QString::fromLatin1(KS_TREE_LEVEL_CODE), QString::fromLatin1(KS_TREE_NODE_CODE)};
}

// --- the object tree ---------------------------------------------------------------------

ComPtr<Iks_ObjectTreeItem> TfrmTreeDesigner::AddTLevelOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                             ksObjectState State)
{
    // AddNode stores the new node's property set in Set. The picture step dereferences
    // Set->Property, so it relies on AddNode having filled Set for a new level.
    ComPtr<Iks_ObjectTreeItem> Level = AddNode(Parent, TreeLevel, ItemInfo.Caption, State, Set);
    if (State == osNew)
        AddDefaultPictures(*Set->Property);
    return Level;
}

ComPtr<Iks_ObjectTreeItem> TfrmTreeDesigner::AddTItemOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                            ksObjectState State)
{
    return AddNode(Parent, TreeNode, QString::fromLatin1(KS_TREE_NEW_NODE_CAPTION), State, Set);
}

// Each picture of Images/Tree/ that the project takes fills its icon of the level's
// style; a missing one leaves it empty.
void TfrmTreeDesigner::AddDefaultPictures(TksBaseProperty& Level)
{
    const QString Folder = ImagesFolder() + QStringLiteral("Tree/");
    const TksBaseProperty& Style = Level.Prop(QStringLiteral("Style"));
    for (const TksTreeDefaultPicture& Picture : KS_TREE_DEFAULT_PICTURES) {
        // Only the name AddImageFile returns goes into the style slot, not the path under
        // Images/Tree/. An empty name skips the slot.
        const QString Name = AddImageFile(Folder + QString::fromLatin1(Picture.File));
        if (!Name.isEmpty())
            Style.Prop(QString::fromLatin1(Picture.StyleSlot)).SetValue(Name);
    }
}

bool TfrmTreeDesigner::New(bool ATemplateMode)
{
    // The base New runs first, so the two nodes below are added to the tree it prepares rather
    // than to an earlier one.
    TksComponentDesigner::New(ATemplateMode);
    GetBlankImage();
    TksPropItem* Set = nullptr;
    // The level has no parent. Set is reused: after the next call it holds the first node's
    // property set, not the level's.
    ComPtr<Iks_ObjectTreeItem> Level = AddTLevelOTItem(nullptr, Set, osNew);
    AddTItemOTItem(Level.get(), Set, osNew);
    // The host receives the tree only after both nodes exist, and the redraw follows. The method
    // returns true in every case.
    DoReceiveObjectTree(ObjectTree.get());
    RefreshDesigner();
    return true;
}

// Parent is ignored. LoadListTree gets both kinds and the new-node caption, which an emptied text
// comes back as.
void TfrmTreeDesigner::LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem* /*Parent*/)
{
    // A node whose emptied text was not stored comes back as a new node's.
    LoadListTree(Node, TreeLevel, TreeNode, 0, QString::fromLatin1(KS_TREE_NEW_NODE_CAPTION));
}

// --- commands ------------------------------------------------------------------------------

bool TfrmTreeDesigner::CanAddChild(Iks_ObjectTreeItem* Node)
{
    // PRO lifts only the depth rule, while CanAddNode must pass in both editions. For example, in
    // the standard edition a node whose KsItemLevel equals KS_TREE_STD_MAX_LEVEL gets false
    // without CanAddNode being asked.
    return (ItemInfo.Pro || KsItemLevel(Node) < KS_TREE_STD_MAX_LEVEL) && CanAddNode(Node, TreeNode);
}

TksPropItem* TfrmTreeDesigner::ObjTreeItemActivated(int ID)
{
    // The base result is returned even for an unknown ID, but command states are only recomputed
    // when the item is found.
    TksPropItem* Set = TksComponentDesigner::ObjTreeItemActivated(ID);
    ComPtr<Iks_ObjectTreeItem> Node = FindOTItem(ID);
    if (!Node)
        return Set;
    // On the level item IsNode is false, so of the six node commands only ADDTREECHILDNODE can be
    // enabled there.
    const bool IsNode = KsItemType(Node.get()) == KS_TREE_NODE_TYPE;
    SetCommandEnabled(QStringLiteral("ADDTREENODE"), IsNode);
    SetCommandEnabled(QStringLiteral("ADDTREECHILDNODE"), CanAddChild(Node.get()));
    SetCommandEnabled(QStringLiteral("DELETETREENODE"), IsNode);
    SetCommandEnabled(QStringLiteral("MOVEDOWNTREENODE"), IsNode && KsHasNextItem(Node.get()));
    SetCommandEnabled(QStringLiteral("MOVEUPTREENODE"), IsNode && KsHasPriorItem(Node.get()));
    // Enabled only when KsItemLevel is above 1. DoToolbarItemAction does not check the level again
    // before MoveNodeToParentCommand.
    SetCommandEnabled(QStringLiteral("MOVETOPARENT"), IsNode && KsItemLevel(Node.get()) > 1);
    // Hidden rather than disabled in template mode. DoToolbarItemAction repeats the check for
    // callers that bypass the toolbar state.
    SetCommandVisible(QStringLiteral("SAVEASTEMPLATE"), !TemplateMode);
    return Set;
}

bool TfrmTreeDesigner::DoToolbarItemAction(int OTItemID, int TBItemID, const QString& TBItemCode)
{
    // The base action's result is kept unless one of the add commands below replaces it with true.
    bool Result = TksComponentDesigner::DoToolbarItemAction(OTItemID, TBItemID, TBItemCode);
    ComPtr<Iks_ObjectTreeItem> Node = FindOTItem(OTItemID);
    if (!Node)
        return Result;
    const auto Is = [&](const char* Code) { return IsSameText(TBItemCode, QString::fromLatin1(Code)); };
    const bool IsNode = KsItemType(Node.get()) == KS_TREE_NODE_TYPE;
    // A value still open in the inspector goes to its node before the tree changes.
    const auto AddChild = [&](Iks_ObjectTreeItem* Parent) {
        DoPostValue();
        TksPropItem* Set = nullptr;
        ComPtr<Iks_ObjectTreeItem> Added = AddTItemOTItem(Parent, Set, osNew);
        // NodeAdded is told of the parent and the new node after the node exists in the object
        // tree.
        NodeAdded(Parent, Added.get());
        return true;
    };

    if (Is("ADDTREECHILDNODE")) {
        // On the level: a new top node. The standard edition's depth rule and the
        // file's depth bound hold for every caller, not only for the command's state.
        if (CanAddChild(Node.get()))
            Result = AddChild(Node.get());
    } else if (Is("ADDTREENODE")) {
        // On a node: a new last node of the list that holds it.
        ComPtr<Iks_ObjectTreeItem> Parent = IsNode ? KsParentItem(Node.get()) : Node;
        // If KsParentItem yields nothing, no node is added and the base result is returned.
        if (Parent)
            Result = AddChild(Parent.get());
    } else if (Is("DELETETREENODE")) {
        // The host marks the project changed on the delete and move events itself.
        if (IsNode)
            DeleteNodeCommand(Node.get(), QStringLiteral("Are you sure to delete tree node ?"));
    } else if (Is("MOVEDOWNTREENODE") || Is("MOVEUPTREENODE")) {
        // One branch serves both moves. The second argument is true for MOVEDOWNTREENODE and false
        // for MOVEUPTREENODE.
        if (IsNode)
            MoveNodeCommand(Node.get(), Is("MOVEDOWNTREENODE"));
    } else if (Is("MOVETOPARENT")) {
        if (IsNode)
            MoveNodeToParentCommand(Node.get());
    } else if (Is("SAVEASTEMPLATE")) {
        // Checked again here because SaveAsTemplate can be reached with a code that bypasses the
        // hidden command.
        if (!TemplateMode)
            SaveAsTemplate();
    }
    return Result;
}

// --- generated files -------------------------------------------------------------------------

TksScriptText TfrmTreeDesigner::WriteMainScript()
{
    // The header and the variable name are both passed on, so the generated definition script uses
    // the tree's own names.
    return GenerateDefinitionScript(
        {QString::fromLatin1(KS_TREE_DEFINITION_HEADER), QString::fromLatin1(KS_TREE_DEFINITION_VARIABLE)});
}

QString TfrmTreeDesigner::GetScriptPartSrc(ksScriptPart Part)
{
    // The script part text depends on both the part requested and the edition.
    return TreeScriptPartSrc(Part, ProFlag());
}
