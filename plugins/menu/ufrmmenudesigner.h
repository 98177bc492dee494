#pragma once
// The designer window of both menu items ("Menu" and "MenuPro"): the object tree of
// the menu (one level node holding the top items, each item holding the items of
// its submenu), the menu project file, the definition script "kestrovami.js" with
// the page parts that create the menu, and the seven commands; the Preview and
// Code pages are the component designer's.
#include "kscomponentdesigner.h"

#include <QString>
#include <QStringList>

class TfrmMenuDesigner : public TksComponentDesigner
{
public:
    explicit TfrmMenuDesigner(QWidget* Parent = nullptr);

    // --- the base's operations ---------------------------------------------------
    std::span<const TksCommandDef> Commands() const override;
    QString GetMainScriptFileName() override; // "kestrovami.js"
    void FillSupportFiles() override;
    QStringList TemplateFileExtensions() override; // "tksm", "tksmp"
    bool New(bool ATemplateMode) override;
    // The first "MLevel" element and the "MItem" elements below it, nested to any
    // depth; a file without a level is refused.
    void LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem* Parent) override;
    TksPropItem* ObjTreeItemActivated(int ID) override;
    bool DoToolbarItemAction(int OTItemID, int TBItemID, const QString& TBItemCode) override;
    TksScriptText WriteMainScript() override;
    QString GetScriptPartSrc(ksScriptPart Part) override;

    // --- adding nodes (Set receives the new node's property set) -------------------
    // The level node under Parent (nil: the top level), named by the item's caption.
    ComPtr<Iks_ObjectTreeItem> AddMLevelOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);
    // An item "Menu item" at the end of Parent's items, its root at Parent's level + 1.
    ComPtr<Iks_ObjectTreeItem> AddMItemOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);
};
