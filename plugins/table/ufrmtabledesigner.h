#pragma once
// The designer window of both table items ("Table" and "TablePro"): the object
// tree of the table (global variables, the table, its columns), the table project
// file, the definition script "kstabledef.js" with the page parts that create the
// table, and the four commands. What the table does like the grid (items from
// their kinds, the column commands, the data editor) is the shared data-grid
// designer's; the Preview and Code pages are the component designer's.
#include "ksdatagriddesigner.h"
#include "kstableprops.h"

#include <QString>
#include <QStringList>

class TfrmTableDesigner : public TksDataGridDesigner
{
public:
    explicit TfrmTableDesigner(QWidget* Parent = nullptr);

    // --- the base's operations ---------------------------------------------------
    std::span<const TksCommandDef> Commands() const override;
    QString GetMainScriptFileName() override; // "kstabledef.js"
    void FillSupportFiles() override;
    QStringList TemplateFileExtensions() override; // "tksta", "tkstap"
    bool New(bool ATemplateMode) override;
    void LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem* Parent) override;
    TksScriptText WriteMainScript() override;
    QString GetScriptPartSrc(ksScriptPart Part) override;

    // --- loading a project ---------------------------------------------------------
    ComPtr<Iks_ObjectTreeItem> LoadTableVarsNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent);
    ComPtr<Iks_ObjectTreeItem> LoadTableNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent);
    ComPtr<Iks_ObjectTreeItem> LoadTColumnsNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent);

    // Opens the table data editor over the table's Data; true when it was confirmed.
    bool EditTableData();
    bool EditData() override { return EditTableData(); }
    const TksDataSeparators& DataSeparators() const override { return KsTableDataSeparators; }

    // --- adding items (Set receives the new item's property set) -------------------
    ComPtr<Iks_ObjectTreeItem> AddTableVarsOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);
    ComPtr<Iks_ObjectTreeItem> AddTableOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);
    ComPtr<Iks_ObjectTreeItem> AddTColumnsOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);
    ComPtr<Iks_ObjectTreeItem> AddTColumnOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set, ksObjectState State);
};
