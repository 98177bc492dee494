#pragma once
// The table model: the property classes behind the object-tree items of the table
// designer (global variables, the table, the column list and its columns), the
// item kinds, and the writer of the table definition script. The table is the
// grid's lighter sibling: what it does like the grid comes from the grid model
// (ksgridprops.h): the global variables, the shared column slots, the data
// literal, the column list, the item-kind functions, the definition frame and the
// page parts.
//
// Many table properties exist only in the PRO edition (ProFlag 1). In the
// standard edition (ProFlag 0) such a property is hidden and never written, and
// where the PRO value has a standard counterpart that is its value and default.
// A PRO-only block (the table and row styles, the PRO controls, the icons) is
// hidden with every property inside it, none of which is written either, so a
// project file that fills them writes nothing of them.
//
// How the designer uses it
// ------------------------
//   - One property set per tree item: CreateItemRoot(Set, TableItemKind(Type),
//     ProFlag); the column list's root asks for its columns through
//     OnWriteSubItems.
//   - WriteMainScript: GenerateTableScript with the roots of the first
//     top-level item of each code; GetMainScriptFileName, FillSupportFiles and
//     GetScriptPartSrc: KS_TABLE_MAIN_SCRIPT, TableSupportFiles and
//     TableScriptPartSrc.
#include "ksgridprops.h"

#include <QString>
#include <QStringList>

#include <span>

// ---------------------------------------------------------------------------------------
// Property classes

// A style of the table: a quoted CSS class name in both editions.
class TksTableStyleProperty : public TksStyleProperty
{
    KS_PROPERTY_CLASS(TksTableStyleProperty, TksStyleProperty)
public:
    explicit TksTableStyleProperty(const TksCreateArgs& Args);
};

// The table's data: the data literal as the table's editor stores it (values and
// rows joined by "|"), written with "," as the grid's: a "|" or "," inside a value
// stays. A value that is no array of values is left out as the grid's is.
class TksTableData : public TksGridData
{
    KS_PROPERTY_CLASS(TksTableData, TksGridData)
public:
    explicit TksTableData(const TksCreateArgs& Args);
};

// A column's Value: the inside of a JavaScript array ('Yes', 'No'), written between
// "[" and "]" from the values it holds (GridRowScriptLiteral: strings, numbers,
// true, false, null); a value that holds anything else is written as one string
// (Yes, No gives ["Yes, No"]), so it is seen and never runs.
class TksTableColumnValueProperty : public TksStrProperty
{
    KS_PROPERTY_CLASS(TksTableColumnValueProperty, TksStrProperty)
public:
    explicit TksTableColumnValueProperty(const TksCreateArgs& Args);
    TksScriptText ScriptTextLiteral(const QString& Text) const override;
};

// A column: root of each column item and the default column of the global variables.
class TksTableColumn : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTableColumn, TksSubItemProperty)
public:
    explicit TksTableColumn(const TksCreateArgs& Args);
    TksScriptText WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const override;
};

// Root of the "Global variables" item: the grid's four "var" lines.
class TksTableVariables : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTableVariables, TksSubItemProperty)
public:
    explicit TksTableVariables(const TksCreateArgs& Args);
    TksScriptText WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const override;
};

class TksTableTableStyle : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTableTableStyle, TksSubItemProperty)
public:
    explicit TksTableTableStyle(const TksCreateArgs& Args);
};

class TksTableRowStyle : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTableRowStyle, TksSubItemProperty)
public:
    explicit TksTableRowStyle(const TksCreateArgs& Args);
};

// An icon, written on one line.
class TksTableImage : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTableImage, TksSubItemProperty)
public:
    explicit TksTableImage(const TksCreateArgs& Args);
};

// A control of a panel (its icon and hint), written on one line.
class TksTableControl : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTableControl, TksSubItemProperty)
public:
    explicit TksTableControl(const TksCreateArgs& Args);
};

// Root of the "Table" item.
class TksTableFormat : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTableFormat, TksSubItemProperty)
public:
    explicit TksTableFormat(const TksCreateArgs& Args);
};

// The "colDef" list: the columns are the child items of the column-list item.
class TksTableColumnsItems : public TksGridColumnsItems
{
    KS_PROPERTY_CLASS(TksTableColumnsItems, TksGridColumnsItems)
public:
    explicit TksTableColumnsItems(const TksCreateArgs& Args);
};

// Root of the "Columns" item.
class TksTableColumns : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksTableColumns, TksSubItemProperty)
public:
    explicit TksTableColumns(const TksCreateArgs& Args);
};

// ---------------------------------------------------------------------------------------
// Item kinds of the table's object tree (the grid's first four: ksgridprops.h)

enum TksTableItemType : int {
    titTableVars = gitGridVars,
    titTable = gitGrid,
    titColumns = gitColumns,
    titColumn = gitColumn,
};
inline constexpr int KS_TABLE_ITEM_TYPE_COUNT = 4;

// The table's item kinds, indexed by type.
std::span<const TksGridItemKind> TableItemKinds();
// The kind of Type; throws std::out_of_range for a number that is none.
const TksGridItemKind& TableItemKind(int Type);

// ---------------------------------------------------------------------------------------
// The definition script

// The roots of the first top-level item of each code; nil for a missing item.
struct TksTableScriptItems {
    const TksBaseProperty* TableVars = nullptr;
    const TksBaseProperty* Table = nullptr;
    const TksBaseProperty* Columns = nullptr;
};

// The whole table definition script ("kstabledef.js"): clears ScriptVariables,
// writes the global variables and the "tableDef" object, and puts a "var" line
// for every variable the properties collected ahead of it. Parts that write
// nothing add no separator.
TksScriptText GenerateTableScript(const TksTableScriptItems& Items);

// ---------------------------------------------------------------------------------------
// Files of the page

inline constexpr const char* KS_TABLE_MAIN_SCRIPT = "kstabledef.js";

// The runtime files of the edition, in the order they are copied from the
// installation's System/Table or System/TablePro folder.
QStringList TableSupportFiles(int ProFlag);

// The page part Part of the edition, its lines joined by CR LF; empty for a part
// that is none of the three.
QString TableScriptPartSrc(int Part, int ProFlag);
