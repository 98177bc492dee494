#pragma once
// The designer window of both grid items ("Grid" and "GridPro"): the object tree
// of the grid (global variables, the grid, its columns, the toolbar with its
// buttons, the status bar and the page-turn bar), the grid project file, the
// definition script "ksgriddef.js" with the page parts that create the grid, the
// toolbar commands; the Preview and Code pages are the component designer's.
#include "ksdatagriddesigner.h"
#include "ksgridprops.h"

#include <QString>
#include <QStringList>

class TfrmGridDesigner : public TksDataGridDesigner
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
    bool DoToolbarItemAction(int OTItemID, int TBItemID, const QString& TBItemCode) override;
    bool EditCustomValue(int OTItemID, int PropertyID, QString& AValue) override;
    TksScriptText WriteMainScript() override;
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
    bool EditData() override { return EditGridData(); }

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

protected:
    // The toolbar commands besides the shared ones.
    void SetCommandStates(Iks_ObjectTreeItem* Item, int ItemType) override;

private:
    // Adds the picture Folder + FileName to the project images; answers its path,
    // empty when the installation lacks it.
    QString AddPicture(const QString& Folder, const char* FileName);
};
