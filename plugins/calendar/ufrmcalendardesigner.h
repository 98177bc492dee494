#pragma once
// The designer window of both calendar items ("Calendar" and "CalendarPro"): one
// "CLevel" node holding the calendar's settings (a project file may nest more,
// which the definition lists as "items"), the calendar project file, the
// definition script "kestrovaci.js" with the page parts that create the calendar,
// the command "Save as template", and the import of a calendar script: the base
// runs the script (ksbasepluginclasses.h) and every global object of it is read
// into the calendar's settings. The Preview and Code pages are the component
// designer's; saving is the base's.
#include "kscomponentdesigner.h"

#include <QString>
#include <QStringList>

class TfrmCalendarDesigner : public TksComponentDesigner
{
public:
    explicit TfrmCalendarDesigner(QWidget* Parent = nullptr);

    // --- the base's operations ---------------------------------------------------
    std::span<const TksCommandDef> Commands() const override;
    QString GetMainScriptFileName() override; // "kestrovaci.js"
    void FillSupportFiles() override;
    // The base's copies, then the preview's page opens the calendar as it loads
    // (CalendarPreviewPage); the exported page keeps the installed one.
    bool PreparePreviewFiles() override;
    QStringList TemplateFileExtensions() override; // "tksc", "tkscp"
    QStringList ObjectTreeElementNames() override; // "CLevel"
    bool New(bool ATemplateMode) override;
    void LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem* Parent) override;
    TksPropItem* ObjTreeItemActivated(int ID) override;
    // "SAVEASTEMPLATE" saves a template; a template leaves the project as it was,
    // so the answer is always false.
    bool DoToolbarItemAction(int OTItemID, int TBItemID, const QString& TBItemCode) override;
    TksScriptText WriteMainScript() override;
    QString GetScriptPartSrc(ksScriptPart Part) override;
    // Every global object of the script goes into the first node's settings, in the
    // engine's order (a key in two objects ends with the later value); other
    // globals are skipped.
    void ImportFromGlobalObject(const TksJSObjectView& GlobalObject, int Level) override;

    // --- nodes ---------------------------------------------------------------------
    // A "CLevel" node under Parent (nil: the top level), named by the item's caption;
    // Set receives its property set.
    ComPtr<Iks_ObjectTreeItem> AddCLevelOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);
    // The node of Element under Parent: its settings are the elements up to the first
    // nested "CLevel".
    ComPtr<Iks_ObjectTreeItem> LoadCLevelNode(pugi::xml_node Element, Iks_ObjectTreeItem* Parent);
};
