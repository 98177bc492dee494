#pragma once
// The designer window of both side-bar items ("XPBar" and "XPBarPro"): the object
// tree of the side bar (one bar node holding the groups, each group holding its
// items), the side-bar project file, the definition script "kestrovaxpbi.js" with
// the page parts that create the bar, and the six commands; the Preview and Code
// pages are the component designer's.
#include "kscomponentdesigner.h"

#include <QString>
#include <QStringList>

class TfrmXPBarDesigner : public TksComponentDesigner
{
public:
    explicit TfrmXPBarDesigner(QWidget* Parent = nullptr);

    // --- the base's operations ---------------------------------------------------
    std::span<const TksCommandDef> Commands() const override;
    QString GetMainScriptFileName() override; // "kestrovaxpbi.js"
    void FillSupportFiles() override;
    QStringList TemplateFileExtensions() override; // "tksb", "tksbp"
    bool New(bool ATemplateMode) override;
    // The first "BGroup" element, the "BItem" elements below it as groups and the
    // "BItem" elements below those as items; anything else is skipped, and a file
    // without a bar is refused.
    void LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem* Parent) override;
    TksPropItem* ObjTreeItemActivated(int ID) override;
    bool DoToolbarItemAction(int OTItemID, int TBItemID, const QString& TBItemCode) override;
    TksScriptText WriteMainScript() override;
    QString GetScriptPartSrc(ksScriptPart Part) override;

    // --- adding nodes (Set receives the new node's property set) -------------------
    // The bar node under Parent (nil: the top level), named by the item's caption.
    ComPtr<Iks_ObjectTreeItem> AddBGroupOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);
    // A group (Parent the bar) or an item (Parent a group) named Caption at the end of
    // Parent's list, its root at its object-tree level.
    ComPtr<Iks_ObjectTreeItem> AddBItemOTItem(Iks_ObjectTreeItem* Parent, const QString& Caption,
                                              ksObjectState State, TksPropItem*& Set);
};
