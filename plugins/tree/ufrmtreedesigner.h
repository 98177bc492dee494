#pragma once
// The designer window of both tree items ("Tree" and "TreePro"): the object tree of
// the tree (one level node holding the top nodes, each node holding the nodes of
// its subtree; three node levels at most in the standard edition), the tree
// project file, the definition script "kestrovati.js" with the page parts that
// draw the tree, and the seven commands; the Preview and Code pages are the
// component designer's.
#include "kscomponentdesigner.h"

#include <QString>
#include <QStringList>

class TfrmTreeDesigner : public TksComponentDesigner
{
public:
    explicit TfrmTreeDesigner(QWidget* Parent = nullptr);

    // --- the base's operations ---------------------------------------------------
    std::span<const TksCommandDef> Commands() const override;
    QString GetMainScriptFileName() override; // "kestrovati.js"
    void FillSupportFiles() override;
    QStringList TemplateFileExtensions() override; // "tkst", "tkstp"
    // A level with the default pictures of Images/Tree/ and one node "Tree node".
    bool New(bool ATemplateMode) override;
    QStringList ObjectTreeElementNames() override; // "TLevel", "TItem"
    // The first "TLevel" element and the "TItem" elements below it, nested to any
    // depth; a file without a level is refused.
    void LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem* Parent) override;
    TksPropItem* ObjTreeItemActivated(int ID) override;
    bool DoToolbarItemAction(int OTItemID, int TBItemID, const QString& TBItemCode) override;
    TksScriptText WriteMainScript() override;
    QString GetScriptPartSrc(ksScriptPart Part) override;

    // --- adding nodes (Set receives the new node's property set) -------------------
    // The level node under Parent (nil: the top level), named by the item's caption;
    // a new one (osNew) takes the default pictures.
    ComPtr<Iks_ObjectTreeItem> AddTLevelOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);
    // A node "Tree node" at the end of Parent's nodes, its root at its object-tree level.
    ComPtr<Iks_ObjectTreeItem> AddTItemOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);

    // Whether a child node may be added to Node: above the third node level in the
    // standard edition, and in both while the file stays within its depth bound.
    bool CanAddChild(Iks_ObjectTreeItem* Node);

private:
    void AddDefaultPictures(TksBaseProperty& Level);
};
