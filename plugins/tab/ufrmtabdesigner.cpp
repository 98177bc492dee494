/*
 * Runs the tab designer: it keeps an object tree of one tab set node, one group node and the
 * group's tabs, builds it new or from a project file, switches and carries out the five toolbar
 * commands, and hands file names and page parts to the kstabprops helpers. Every tab, whether new
 * or loaded, goes through AddTabItemOTItem, so each starts with text Item and hint Hint before
 * file values are applied. ObjTreeItemActivated and DoToolbarItemAction both let the base act
 * first and then follow the same rule: delete and move act only on tabs, and add works on the
 * group or a tab.
 */
#include "ufrmtabdesigner.h"

#include "ksobjecttreeaccess.h"
#include "kstabprops.h"
#include "ksstrutils.h"

#include <cstring>
#include <stdexcept>

namespace {

// These codes are matched without regard to case in DoToolbarItemAction, and passed as they stand
// to SetCommandEnabled and SetCommandVisible.
const TksCommandDef TabCommands[] = {
    {"ADDITEM", "Add item", "KS_TAB_TB_ADDITEM", Qt::CTRL | Qt::Key_Insert},
    {"DELETEGROUPITEM", "Delete", "KS_TAB_TB_DELETE", Qt::CTRL | Qt::Key_Delete},
    {"MOVEDOWN", "Move down", "KS_TAB_TB_MOVEDOWN", Qt::CTRL | Qt::Key_Down},
    {"MOVEUP", "Move up", "KS_TAB_TB_MOVEUP", Qt::CTRL | Qt::Key_Up},
    {"SAVEASTEMPLATE", "Save as template", "KS_TAB_TB_SAVEASTEMPL", Qt::CTRL | Qt::Key_T},
};

// The tab set shows the standard item's picture in both editions.
const TksNodeKind TabFormat = {KS_TAB_FORMAT_CODE, "KS_TAB_PII_IML", KS_TAB_FORMAT_TYPE, &ksSlot<TksTabFormat>, 0};
const TksNodeKind TabGroup = {KS_TAB_GROUP_CODE, "KS_TAB_OT_LEVEL", KS_TAB_GROUP_TYPE, &ksSlot<TksTabSubItems>, 0};
// A tab's caption property is its Text, which LoadTabItemNode copies into the caption after
// loading.
const TksNodeKind TabItem = {KS_TAB_ITEM_CODE, "KS_TAB_OT_ITEM", KS_TAB_ITEM_TYPE, &ksSlot<TksTabItem>, -1, "Text"};

// A node's property elements end at the first element of another node.
const QString KStopWords = QStringLiteral("TabFormat;TabGroup;TabItem");

// The first child element of Parent named Code (exact case).
pugi::xml_node FirstElement(pugi::xml_node Parent, const char* Code)
{
    // Non-element children are skipped; when nothing matches, the empty node returned makes
    // LoadObjectTree refuse the file.
    for (pugi::xml_node Child = Parent.first_child(); Child; Child = Child.next_sibling())
        if (Child.type() == pugi::node_element && std::strcmp(Child.name(), Code) == 0)
            return Child;
    return {};
}

bool IsTab(Iks_ObjectTreeItem* Node)
{
    return KsItemType(Node) == KS_TAB_ITEM_TYPE;
}

// The tab has another tab beside it in its group.
bool HasOtherTabs(Iks_ObjectTreeItem* Node)
{
    ComPtr<Iks_ObjectTree> Tabs;
    OleCheck(Node->get_ParentTree(Tabs.put()));
    // True when the tab's own tree holds more than one node; delete is disabled and ignored for a
    // lone tab, so it never removes the last tab.
    return KsTreeCount(Tabs.get()) > 1;
}

} // namespace

TfrmTabDesigner::TfrmTabDesigner(QWidget* Parent) : TksComponentDesigner(Parent)
{
    setWindowTitle(QStringLiteral("Tab Designer"));
    HelpContext = 560;
}

std::span<const TksCommandDef> TfrmTabDesigner::Commands() const
{
    return TabCommands;
}

// --- files -------------------------------------------------------------------------------

QString TfrmTabDesigner::GetMainScriptFileName()
{
    return QString::fromLatin1(KS_TAB_MAIN_SCRIPT);
}

void TfrmTabDesigner::FillSupportFiles()
{
    // Appends to SupportFiles the SDK, the edition's library and index.html.
    SupportFiles << TabSupportFiles(ProFlag());
}

QStringList TfrmTabDesigner::TemplateFileExtensions()
{
    // The standard and PRO template extensions, matching the two items in the component-library
    // table.
    return {QStringLiteral("tksa"), QStringLiteral("tksap")};
}

// --- the object tree ---------------------------------------------------------------------

ComPtr<Iks_ObjectTreeItem> TfrmTabDesigner::AddTabFormatOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                               ksObjectState State)
{
    return AddNode(Parent, TabFormat, ItemInfo.Caption, State, Set);
}

ComPtr<Iks_ObjectTreeItem> TfrmTabDesigner::AddTabGroupOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                              ksObjectState State)
{
    return AddNode(Parent, TabGroup, QString::fromLatin1(KS_TAB_GROUP_CAPTION), State, Set);
}

ComPtr<Iks_ObjectTreeItem> TfrmTabDesigner::AddTabItemOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                             ksObjectState State)
{
    ComPtr<Iks_ObjectTreeItem> Node = AddNode(Parent, TabItem, QString::fromLatin1(KS_TAB_NEW_TEXT), State, Set);
    // Set is filled by AddNode, so the hint's start value can only be set after that call returns.
    Set->Property->Prop(QStringLiteral("Hint")).SetStartValue(QString::fromLatin1(KS_TAB_NEW_HINT));
    return Node;
}

bool TfrmTabDesigner::New(bool ATemplateMode)
{
    // The base runs first. Then the set and group are added at the top level with nullptr parents,
    // and one tab is added under the group. Set is only an output here and its last value is not
    // used. The tree goes to the host before the designer is redrawn.
    TksComponentDesigner::New(ATemplateMode);
    TksPropItem* Set = nullptr;
    AddTabFormatOTItem(nullptr, Set, osNew);
    ComPtr<Iks_ObjectTreeItem> Group = AddTabGroupOTItem(nullptr, Set, osNew);
    AddTabItemOTItem(Group.get(), Set, osNew);
    DoReceiveObjectTree(ObjectTree.get());
    RefreshDesigner();
    return true;
}

ComPtr<Iks_ObjectTreeItem> TfrmTabDesigner::LoadTabFormatNode(pugi::xml_node Element, Iks_ObjectTreeItem* Parent)
{
    return LoadNode(Element, Parent, TabFormat, ItemInfo.Caption, KStopWords);
}

ComPtr<Iks_ObjectTreeItem> TfrmTabDesigner::LoadTabGroupNode(pugi::xml_node Element, Iks_ObjectTreeItem* Parent)
{
    return LoadNode(Element, Parent, TabGroup, QString::fromLatin1(KS_TAB_GROUP_CAPTION), KStopWords);
}

ComPtr<Iks_ObjectTreeItem> TfrmTabDesigner::LoadTabItemNode(pugi::xml_node Element, Iks_ObjectTreeItem* Parent)
{
    // An emptied hint equals its default and is not saved: it comes back as "Hint".
    TksPropItem* Set = nullptr;
    // A tab is loaded through AddTabItemOTItem so it starts from the new-tab values. The file's
    // property elements then overwrite them, up to the next TabFormat, TabGroup or TabItem
    // element. The caption is reset from the loaded Text, because AddNode captioned the node Item.
    ComPtr<Iks_ObjectTreeItem> Node = AddTabItemOTItem(Parent, Set, osNormal);
    Set->Property->LoadSubPropertiesFromXml(Element.first_child(), KStopWords);
    OleCheck(Node->put_Caption(Set->Property->Prop(QStringLiteral("Text")).GetValue()));
    return Node;
}

void TfrmTabDesigner::LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem* /*Parent*/)
{
    // Only the first TabFormat and TabGroup elements count; a file missing either one throws
    // before any node is added.
    const pugi::xml_node Format = FirstElement(Node, KS_TAB_FORMAT_CODE);
    const pugi::xml_node Group = FirstElement(Node, KS_TAB_GROUP_CODE);
    if (!Format || !Group)
        throw std::runtime_error("Invalid file format or file is corrupt");
    LoadTabFormatNode(Format, nullptr);
    ComPtr<Iks_ObjectTreeItem> Tabs = LoadTabGroupNode(Group, nullptr);
    // Tabs hold no tabs; other elements are skipped like unknown names.
    for (pugi::xml_node Child = Group.first_child(); Child; Child = Child.next_sibling())
        if (Child.type() == pugi::node_element && std::strcmp(Child.name(), KS_TAB_ITEM_CODE) == 0)
            LoadTabItemNode(Child, Tabs.get());
}

// --- commands ------------------------------------------------------------------------------

TksPropItem* TfrmTabDesigner::ObjTreeItemActivated(int ID)
{
    // The base's property set is returned unchanged; the rest of this method only switches
    // commands for the activated node.
    TksPropItem* Set = TksComponentDesigner::ObjTreeItemActivated(ID);
    ComPtr<Iks_ObjectTreeItem> Node = FindOTItem(ID);
    if (!Node)
        return Set;
    const bool Tab = IsTab(Node.get());
    // Add is on for the group or a tab at level 0 or 1; the group sits at level 0 and its tabs at
    // level 1, which is how the add action below reads them.
    SetCommandEnabled(QStringLiteral("ADDITEM"),
                      (Tab || KsItemType(Node.get()) == KS_TAB_GROUP_TYPE) && KsItemLevel(Node.get()) <= 1);
    SetCommandEnabled(QStringLiteral("DELETEGROUPITEM"), Tab && HasOtherTabs(Node.get()));
    SetCommandEnabled(QStringLiteral("MOVEDOWN"), Tab && KsHasNextItem(Node.get()));
    SetCommandEnabled(QStringLiteral("MOVEUP"), Tab && KsHasPriorItem(Node.get()));
    // In template mode the command is hidden rather than disabled.
    SetCommandVisible(QStringLiteral("SAVEASTEMPLATE"), !TemplateMode);
    return Set;
}

bool TfrmTabDesigner::DoToolbarItemAction(int OTItemID, int TBItemID, const QString& TBItemCode)
{
    // The base's result stands unless a tab is added here; delete, move and save leave it
    // unchanged.
    bool Result = TksComponentDesigner::DoToolbarItemAction(OTItemID, TBItemID, TBItemCode);
    ComPtr<Iks_ObjectTreeItem> Node = FindOTItem(OTItemID);
    if (!Node)
        return Result;
    const auto Is = [&](const char* Code) { return IsSameText(TBItemCode, QString::fromLatin1(Code)); };
    const bool Tab = IsTab(Node.get());

    if (Is("ADDITEM")) {
        // On the group or a tab: a new last tab of the group.
        const int Type = KsItemType(Node.get());
        const int Level = KsItemLevel(Node.get());
        if ((Type == KS_TAB_GROUP_TYPE || Tab) && Level <= 1) {
            // Level 0 is the group itself; at any other level the node is a tab whose parent is
            // its group.
            ComPtr<Iks_ObjectTreeItem> Group = Level == 0 ? Node : KsParentItem(Node.get());
            if (Group) {
                // A value still open in the inspector goes to its node before the tree changes.
                DoPostValue();
                TksPropItem* Set = nullptr;
                ComPtr<Iks_ObjectTreeItem> Added = AddTabItemOTItem(Group.get(), Set, osNew);
                NodeAdded(Group.get(), Added.get());
                Result = true;
            }
        }
    } else if (Is("DELETEGROUPITEM")) {
        // The host marks the project changed on the delete and move events itself.
        if (Tab && HasOtherTabs(Node.get()))
            DeleteNodeCommand(Node.get(), QStringLiteral("Are you sure to delete ?"));
    } else if (Is("MOVEDOWN") || Is("MOVEUP")) {
        // Only tabs move; at activation, each direction is already disabled at the end of the
        // group.
        if (Tab)
            MoveNodeCommand(Node.get(), Is("MOVEDOWN"));
    } else if (Is("SAVEASTEMPLATE")) {
        if (!TemplateMode)
            SaveAsTemplate();
    }
    return Result;
}

// --- generated files -------------------------------------------------------------------------

TksScriptText TfrmTabDesigner::WriteMainScript()
{
    // The set's options come first, then the children of the KS_TAB_GROUP_TYPE node as the tabs
    // list inside var tabDef, under the // Tab definition header.
    return GenerateDefinitionScript({QString::fromLatin1(KS_TAB_DEFINITION_HEADER),
                                     QString::fromLatin1(KS_TAB_DEFINITION_VARIABLE),
                                     QString::fromLatin1(KS_TAB_LIST_KEY), KS_TAB_GROUP_TYPE, false});
}

QString TfrmTabDesigner::GetScriptPartSrc(ksScriptPart Part)
{
    // The edition's ProFlag picks which library file the file-definition part loads.
    return TabScriptPartSrc(Part, ProFlag());
}
