#pragma once
// The designer window of both grid items ("Grid" and "GridPro"): the object tree
// of the grid (global variables, the grid, its columns, the toolbar with its
// buttons, the status bar and the page-turn bar), the grid project file, the
// definition script "ksgriddef.js" with the page parts that create the grid, the
// toolbar commands; the Preview and Code pages are the component designer's.
#include "kscomponentdesigner.h"
#include "ksgridprops.h"

#include <QString>
#include <QStringList>

class TfrmGridDesigner : public TksComponentDesigner
{
public:
    explicit TfrmGridDesigner(QWidget* Parent = nullptr);

    // --- the base's operations ---------------------------------------------------
    std::span<const TksCommandDef> Commands() const override;
    QString GetMainScriptFileName() override; // "ksgriddef.js"
    void FillSupportFiles() override;
    QStringList TemplateFileExtensions() override; // "tksg", "tksgp"
    bool New(bool ATemplateMode) override;
    void LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem* Parent) override;
    TksPropItem* ObjTreeItemActivated(int ID) override;
    bool DoToolbarItemAction(int OTItemID, int TBItemID, const QString& TBItemCode) override;
    bool EditCustomValue(int OTItemID, int PropertyID, QString& AValue) override;
    QString GenerateMainScript() override;
    QString GetScriptPartSrc(ksScriptPart Part) override;

    // --- loading a project ---------------------------------------------------------
    ComPtr<Iks_ObjectTreeItem> LoadGridVarsNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent);
    ComPtr<Iks_ObjectTreeItem> LoadGridNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent);
    ComPtr<Iks_ObjectTreeItem> LoadGColumnsNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent);
    ComPtr<Iks_ObjectTreeItem> LoadGToolbarNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent);
    ComPtr<Iks_ObjectTreeItem> LoadGStatusbarNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent);
    ComPtr<Iks_ObjectTreeItem> LoadGPageTurnbarNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent);

    // Opens the data editor over the grid's Data; true when it was confirmed.
    bool EditGridData();

    // --- adding items (Set receives the new item's property set) -------------------
    ComPtr<Iks_ObjectTreeItem> AddGridVarsOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);
    ComPtr<Iks_ObjectTreeItem> AddGridOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);
    ComPtr<Iks_ObjectTreeItem> AddGColumnsOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);
    ComPtr<Iks_ObjectTreeItem> AddGColumnOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);
    ComPtr<Iks_ObjectTreeItem> AddGToolbarOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);
    ComPtr<Iks_ObjectTreeItem> AddGToolbarButtonOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                       ksObjectState State);
    ComPtr<Iks_ObjectTreeItem> AddGStatusbarOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);
    ComPtr<Iks_ObjectTreeItem> AddGPageTurnbarOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                     ksObjectState State);
    // Replaces the buttons of the toolbar item Parent by the default set of the
    // edition; nothing when Parent is no toolbar item.
    void AddDefaultToolbarButtons(Iks_ObjectTreeItem* Parent, ksObjectState State);

private:
    // The edition as the grid model takes it: 1 for the PRO item, 0 for the standard one.
    int ProFlag() const { return ItemInfo.Pro ? 1 : 0; }
    // One item of the table of item kinds under Parent, with its property set.
    ComPtr<Iks_ObjectTreeItem> AddGridItem(int Type, Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                           ksObjectState State);
    // The first top-level item with this code and its root property; nil when none.
    ComPtr<Iks_ObjectTreeItem> TopItem(const QString& Code) const;
    TksBaseProperty* RootOf(Iks_ObjectTreeItem* Item) const;
    // An item of Type under Parent whose root reads the property elements of Node.
    ComPtr<Iks_ObjectTreeItem> LoadItemNode(int Type, pugi::xml_node Node, Iks_ObjectTreeItem* Parent);
    // The toolbar or column-list item a command works on: Selected when it is of
    // ContainerKind, its parent when Selected is of ChildKind; nil otherwise.
    ComPtr<Iks_ObjectTreeItem> CommandContainer(Iks_ObjectTreeItem* Selected, int ContainerType,
                                                int ChildType) const;
    bool AddChildCommand(Iks_ObjectTreeItem* Selected, int ContainerType, int ChildType);
    bool DeleteChildCommand(Iks_ObjectTreeItem* Selected, int ChildType, const QString& Question);
    // Adds the picture Folder + FileName to the project images; answers its path,
    // empty when the installation lacks it.
    QString AddPicture(const QString& Folder, const char* FileName);
};
