#pragma once
// The designer window of both tab strip items ("Tab" and "TabPro"): the object tree
// of the tab strip (the tab set node, then the group node "Tabs" holding the tabs),
// the tab project file, the definition script "kstabdef.js" with the page parts that
// create the tab set, and the five commands; the Preview and Code pages are the
// component designer's.
//
// A project always keeps one tab: "Delete" is disabled on the last one and refuses
// it when called all the same.
#include "kscomponentdesigner.h"

#include <QString>
#include <QStringList>

class TfrmTabDesigner : public TksComponentDesigner
{
public:
    explicit TfrmTabDesigner(QWidget* Parent = nullptr);

    // --- the base's operations ---------------------------------------------------
    std::span<const TksCommandDef> Commands() const override;
    QString GetMainScriptFileName() override; // "kstabdef.js"
    void FillSupportFiles() override;
    QStringList TemplateFileExtensions() override; // "tksa", "tksap"
    bool New(bool ATemplateMode) override;
    // The first "TabFormat" and "TabGroup" elements of the project and the "TabItem"
    // elements of that group; a file without a tab set or a group is refused.
    void LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem* Parent) override;
    TksPropItem* ObjTreeItemActivated(int ID) override;
    bool DoToolbarItemAction(int OTItemID, int TBItemID, const QString& TBItemCode) override;
    TksScriptText WriteMainScript() override;
    QString GetScriptPartSrc(ksScriptPart Part) override;

    // --- reading nodes from the project file (Parent nil: the top level) -----------
    ComPtr<Iks_ObjectTreeItem> LoadTabFormatNode(pugi::xml_node Element, Iks_ObjectTreeItem* Parent);
    ComPtr<Iks_ObjectTreeItem> LoadTabGroupNode(pugi::xml_node Element, Iks_ObjectTreeItem* Parent);
    // A tab starts as a new one ("Item", "Hint"), then takes the element's values.
    ComPtr<Iks_ObjectTreeItem> LoadTabItemNode(pugi::xml_node Element, Iks_ObjectTreeItem* Parent);

    // --- adding nodes (Set receives the new node's property set) -------------------
    // The tab set, named by the item's caption.
    ComPtr<Iks_ObjectTreeItem> AddTabFormatOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);
    // The group "Tabs".
    ComPtr<Iks_ObjectTreeItem> AddTabGroupOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);
    // A tab "Item" with the hint "Hint" at the end of Parent's tabs.
    ComPtr<Iks_ObjectTreeItem> AddTabItemOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);
};
