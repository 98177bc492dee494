/*
 * Connects the calendar model to the component designer base. The CalendarLevel kind is shared by
 * node creation and project loading, so new and loaded "CLevel" nodes have the same code, caption
 * key, type and property factory. New builds a single top node. LoadObjectTree descends through
 * nested "CLevel" elements. The file and script-part hooks pass the current ProFlag to the
 * functions of kscalendarprops.h, so the edition picks the runtime file and page parts.
 * PreparePreviewFiles runs after the base's copies and rewrites only the preview's page. Import
 * copies every object-valued global of a script into the first top node's root.
 */
#include "ufrmcalendardesigner.h"

#include "kscalendarprops.h"
#include "ksobjecttreeaccess.h"
#include "kspaths.h"
#include "ksstrutils.h"

#include <QFile>
#include <QSaveFile>

namespace {

const TksCommandDef CalendarCommands[] = {
    {"SAVEASTEMPLATE", "Save as template", "KS_CALENDAR_TB_SAVEASTEMPL", Qt::CTRL | Qt::Key_T},
};

// One descriptor feeds both AddNode and LoadNode. A change here changes created and loaded nodes
// alike, including the slot factory that builds their TksCalendarFormat root.
const TksNodeKind CalendarLevel = {KS_CALENDAR_LEVEL_CODE, "KS_CALENDAR_OT_LEVEL", KS_CALENDAR_LEVEL_TYPE,
                                   &ksSlot<TksCalendarFormat>, 0};

} // namespace

TfrmCalendarDesigner::TfrmCalendarDesigner(QWidget* Parent) : TksComponentDesigner(Parent)
{
    setWindowTitle(QStringLiteral("Calendar Designer"));
    HelpContext = 4;
}

std::span<const TksCommandDef> TfrmCalendarDesigner::Commands() const
{
    return CalendarCommands;
}

// --- files -------------------------------------------------------------------------------

QString TfrmCalendarDesigner::GetMainScriptFileName()
{
    return QString::fromLatin1(KS_CALENDAR_MAIN_SCRIPT);
}

void TfrmCalendarDesigner::FillSupportFiles()
{
    SupportFiles << CalendarSupportFiles(ProFlag());
}

bool TfrmCalendarDesigner::PreparePreviewFiles()
{
    // The base copies the preview files first; the page is rewritten only after that copy exists.
    if (!TksComponentDesigner::PreparePreviewFiles())
        return false;
    const QString Page = PathInFolder(PreviewFolderPath(), GetIndexFileName());
    QFile In(Page);
    // A page that is missing or cannot be read does not stop the preview; the calendar is then
    // shown as the installed page shows it.
    if (Page.isEmpty() || !In.open(QIODevice::ReadOnly))
        return true;
    const QByteArray Installed = In.readAll();
    In.close();
    const QByteArray Preview = CalendarPreviewPage(Installed);
    // A page that already opens the calendar comes back unchanged and is not written again.
    if (Preview == Installed)
        return true;
    // Whole or not at all: a page left as it was only shows the calendar closed.
    QSaveFile Out(Page);
    // QSaveFile replaces the page only on commit. A short or failed write is dropped, and the
    // copied page stays whole.
    if (Out.open(QIODevice::WriteOnly) && Out.write(Preview) == Preview.size())
        Out.commit();
    return true;
}

QStringList TfrmCalendarDesigner::TemplateFileExtensions()
{
    return {QStringLiteral("tksc"), QStringLiteral("tkscp")};
}

QStringList TfrmCalendarDesigner::ObjectTreeElementNames()
{
    return {QString::fromLatin1(KS_CALENDAR_LEVEL_CODE)};
}

// --- the object tree ---------------------------------------------------------------------

ComPtr<Iks_ObjectTreeItem> TfrmCalendarDesigner::AddCLevelOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                                 ksObjectState State)
{
    return AddNode(Parent, CalendarLevel, ItemInfo.Caption, State, Set);
}

ComPtr<Iks_ObjectTreeItem> TfrmCalendarDesigner::LoadCLevelNode(pugi::xml_node Element, Iks_ObjectTreeItem* Parent)
{
    return LoadNode(Element, Parent, CalendarLevel, ItemInfo.Caption, QString::fromLatin1(KS_CALENDAR_LEVEL_CODE));
}

// The base resets the document first. Then exactly one top-level node is added as new, and the
// tree is handed to the view before the refresh. The property set returned in Set is not needed
// here.
bool TfrmCalendarDesigner::New(bool ATemplateMode)
{
    TksComponentDesigner::New(ATemplateMode);
    TksPropItem* Set = nullptr;
    AddCLevelOTItem(nullptr, Set, osNew);
    DoReceiveObjectTree(ObjectTree.get());
    RefreshDesigner();
    return true;
}

// The base refused files nested deeper than its bound before this runs.
void TfrmCalendarDesigner::LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem* Parent)
{
    // Only element children whose name is exactly "CLevel" (qstrcmp is case-sensitive) become
    // nodes. Settings elements, text and comments beside them are skipped here. A node is
    // descended into only when it was created and its element has children.
    for (pugi::xml_node Child = Node.first_child(); Child; Child = Child.next_sibling()) {
        if (Child.type() != pugi::node_element || qstrcmp(Child.name(), KS_CALENDAR_LEVEL_CODE) != 0)
            continue;
        ComPtr<Iks_ObjectTreeItem> Item = LoadCLevelNode(Child, Parent);
        if (Item && Child.first_child())
            LoadObjectTree(Child, Item.get());
    }
}

// --- commands ------------------------------------------------------------------------------

TksPropItem* TfrmCalendarDesigner::ObjTreeItemActivated(int ID)
{
    // The base picks the property set for every ID. The template command is touched only when the
    // ID names a tree item, and it is hidden while a template is being edited.
    TksPropItem* Set = TksComponentDesigner::ObjTreeItemActivated(ID);
    if (FindOTItem(ID))
        SetCommandVisible(QStringLiteral("SAVEASTEMPLATE"), !TemplateMode);
    return Set;
}

bool TfrmCalendarDesigner::DoToolbarItemAction(int OTItemID, int TBItemID, const QString& TBItemCode)
{
    // The base's answer is returned as it is, so saving a template never marks the project as
    // changed.
    const bool Result = TksComponentDesigner::DoToolbarItemAction(OTItemID, TBItemID, TBItemCode);
    if (FindOTItem(OTItemID) && IsSameText(TBItemCode, QStringLiteral("SAVEASTEMPLATE")) && !TemplateMode)
        SaveAsTemplate();
    return Result;
}

// --- generated files -------------------------------------------------------------------------

TksScriptText TfrmCalendarDesigner::WriteMainScript()
{
    return GenerateDefinitionScript({QString::fromLatin1(KS_CALENDAR_DEFINITION_HEADER),
                                     QString::fromLatin1(KS_CALENDAR_DEFINITION_VARIABLE)});
}

QString TfrmCalendarDesigner::GetScriptPartSrc(ksScriptPart Part)
{
    return CalendarScriptPartSrc(Part, ProFlag());
}

// --- import --------------------------------------------------------------------------------

void TfrmCalendarDesigner::ImportFromGlobalObject(const TksJSObjectView& GlobalObject, int Level)
{
    // Only the top level of the script is read; nested levels add nothing.
    if (Level != 0)
        return;
    for (const QString& Name : GlobalObject.PropertyNames()) {
        if (GlobalObject.TypeOf(Name) != TksJSObjectView::jsObject)
            continue;
        // The top nodes are fetched again for each global. With an empty tree, Root is nil and the
        // global is skipped. A global that cannot be viewed as an object is skipped too.
        const std::vector<ComPtr<Iks_ObjectTreeItem>> Top = KsTreeItems(ObjectTree.get());
        TksBaseProperty* Root = Top.empty() ? nullptr : NodeRoot(Top.front().get());
        std::unique_ptr<TksJSObjectView> Object = GlobalObject.ValueAsObject(Name);
        if (Root && Object)
            Root->ImportFromJSObject(*Object);
    }
}
