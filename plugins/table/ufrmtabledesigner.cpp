/*
 * Builds the table item's designer on the shared data-grid designer, supplying the four table
 * commands, the definition script name, the edition's support files and the template extensions. A
 * new project gets global variables, the table and a column list holding one column, each made
 * through the base's AddKindItem. Loading maps the three matching element names onto the same
 * kinds. The script is generated from the three top items' roots, and the data editor is the table
 * data dialog.
 */
#include "ufrmtabledesigner.h"

#include "ufrmtabledata.h"

namespace {

// The commands of the designer.
const TksCommandDef TableCommands[] = {
    {"EDITDATA", "Edit table data", "KS_TABLE_TB_EDITDATA", Qt::CTRL | Qt::Key_D},
    {"ADDCOLUMN", "Add column", "KS_TABLE_TB_ADD", Qt::CTRL | Qt::Key_Insert},
    {"DELETECOLUMN", "Delete column", "KS_TABLE_TB_DELETE", Qt::CTRL | Qt::Key_Delete},
    {"SAVEASTEMPLATE", "Save as template", "KS_TABLE_TB_SAVEASTEMPL", Qt::CTRL | Qt::Key_T},
};

} // namespace

TfrmTableDesigner::TfrmTableDesigner(QWidget* Parent) : TksDataGridDesigner(TableItemKinds(), Parent)
{
    setWindowTitle(QStringLiteral("Table Designer"));
    HelpContext = 482;
}

std::span<const TksCommandDef> TfrmTableDesigner::Commands() const
{
    // The array converts to a span of its four entries in this order, each giving a code, a
    // caption, a second name and a Ctrl shortcut.
    return TableCommands;
}

// --- files -------------------------------------------------------------------------------

QString TfrmTableDesigner::GetMainScriptFileName()
{
    return QString::fromLatin1(KS_TABLE_MAIN_SCRIPT);
}

void TfrmTableDesigner::FillSupportFiles()
{
    // Appends rather than replaces, so anything already in SupportFiles stays ahead of the
    // edition's files chosen by ProFlag.
    SupportFiles << TableSupportFiles(ProFlag());
}

QStringList TfrmTableDesigner::TemplateFileExtensions()
{
    return {QStringLiteral("tksta"), QStringLiteral("tkstap")};
}

// --- the object tree ---------------------------------------------------------------------

ComPtr<Iks_ObjectTreeItem> TfrmTableDesigner::AddTableVarsOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                                 ksObjectState State)
{
    return AddKindItem(titTableVars, Parent, Set, State);
}

ComPtr<Iks_ObjectTreeItem> TfrmTableDesigner::AddTableOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                             ksObjectState State)
{
    return AddKindItem(titTable, Parent, Set, State);
}

ComPtr<Iks_ObjectTreeItem> TfrmTableDesigner::AddTColumnsOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                                ksObjectState State)
{
    return AddKindItem(titColumns, Parent, Set, State);
}

ComPtr<Iks_ObjectTreeItem> TfrmTableDesigner::AddTColumnOTItem(Iks_ObjectTreeItem* Parent, TksPropItem*& Set,
                                                               ksObjectState State)
{
    return AddKindItem(titColumn, Parent, Set, State);
}

bool TfrmTableDesigner::New(bool ATemplateMode)
{
    // The base's result is not checked and New always returns true; the base runs first so that
    // the four items below go into the fresh tree.
    TksDataGridDesigner::New(ATemplateMode);
    TksPropItem* Set = nullptr;
    AddTableVarsOTItem(nullptr, Set, osNew);
    AddTableOTItem(nullptr, Set, osNew);
    ComPtr<Iks_ObjectTreeItem> Columns = AddTColumnsOTItem(nullptr, Set, osNew);
    // The first column is the only item given a parent, the column list just created; the other
    // three are top items.
    AddTColumnOTItem(Columns.get(), Set, osNew);
    DoReceiveObjectTree(ObjectTree.get());
    RefreshDesigner();
    return true;
}

// --- loading -------------------------------------------------------------------------------

void TfrmTableDesigner::LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem* Parent)
{
    for (pugi::xml_node Child = Node.first_child(); Child; Child = Child.next_sibling()) {
        // Text, comments and other non-element nodes are skipped, and element names other than the
        // three below are ignored, so a file with extra elements still loads.
        if (Child.type() != pugi::node_element)
            continue;
        const QString Name = QString::fromUtf8(Child.name());
        if (Name == QLatin1String("TableVars"))
            LoadTableVarsNode(Child, Parent);
        else if (Name == QLatin1String("Table"))
            LoadTableNode(Child, Parent);
        else if (Name == QLatin1String("TColumns"))
            LoadTColumnsNode(Child, Parent);
    }
}

ComPtr<Iks_ObjectTreeItem> TfrmTableDesigner::LoadTableVarsNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent)
{
    return LoadItemNode(titTableVars, Node, Parent);
}

ComPtr<Iks_ObjectTreeItem> TfrmTableDesigner::LoadTableNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent)
{
    return LoadItemNode(titTable, Node, Parent);
}

ComPtr<Iks_ObjectTreeItem> TfrmTableDesigner::LoadTColumnsNode(pugi::xml_node Node, Iks_ObjectTreeItem* Parent)
{
    // The column list goes through the base's LoadColumnsNode, which handles its columns, instead
    // of LoadItemNode.
    return LoadColumnsNode(Node, Parent);
}

// --- the data editor -----------------------------------------------------------------------

bool TfrmTableDesigner::EditTableData()
{
    // The dialog lives on the stack with the designer as parent and is destroyed when EditDataIn
    // returns.
    TfrmTableData Dialog(this);
    return EditDataIn(Dialog);
}

// --- generated files -------------------------------------------------------------------------

TksScriptText TfrmTableDesigner::WriteMainScript()
{
    // Looks up a top item by its code and takes its root property; the roots are passed in the
    // order variables, table, columns.
    const auto Root = [this](const char* Code) { return RootOf(TopItem(QString::fromLatin1(Code)).get()); };
    return GenerateTableScript({Root("TableVars"), Root("Table"), Root("TColumns")});
}

QString TfrmTableDesigner::GetScriptPartSrc(ksScriptPart Part)
{
    return TableScriptPartSrc(Part, ProFlag());
}
