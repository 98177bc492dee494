#pragma once
// The grid model: the property classes behind the object-tree items of the grid
// designer (global variables, the grid, the column list and its columns, the toolbar
// and its buttons, the status bar and the page-turn bar), the item kinds and the
// default tree a new grid starts with, and the writer of the grid definition script.
//
// Each class declares its slots in ksgridprops.cpp and sets captions, keys, start
// values, defaults, choice lists and descriptions in its constructor. The edition
// comes in as the ProFlag of creation: 1 for the PRO item, 0 for the standard item.
//
// How the designer uses it
// ------------------------
//   - One property set per tree item: CreateGridItemRoot(Set, Type, ProFlag) creates
//     the root of the item kind (level, edition, ItemKind and caption property set).
//   - The roots of the column list and of the toolbar ask for the script of their
//     child items through OnWriteSubItems; the designer answers with
//     WriteGridChildItems over the roots of the item's children.
//   - New: GridDefaultTree(ProFlag) lists the items of a new grid in the order they
//     are added; a default button's row goes through ApplyDefaultButton.
//   - WriteMainScript: GenerateGridScript with the roots of the first top-level
//     item of each code; GetMainScriptFileName, FillSupportFiles and GetScriptPartSrc:
//     KS_GRID_MAIN_SCRIPT, GridSupportFiles and GridScriptPartSrc.
#include "ksgriddataliteral.h"
#include "ksproperties.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

// True for the PRO edition's ProFlag.
inline bool IsGridPro(int ProFlag)
{
    return ProFlag > 0;
}

// ---------------------------------------------------------------------------------------
// Property classes

// A style of the grid. Standard edition: the body of an inline style object
// (name:"value" pairs joined by ","), edited in the designer's style dialog and
// written between braces from the pairs the dialog reads (GridStyleScriptText):
// names that are identifiers, values as string literals; the other pairs are left
// out, and so is the line when none is left. PRO edition: a quoted CSS class name.
class TksGridStyleProperty : public TksStyleProperty
{
    KS_PROPERTY_CLASS(TksGridStyleProperty, TksStyleProperty)
public:
    explicit TksGridStyleProperty(const TksCreateArgs& Args);
    TksScriptText ScriptTextLiteral(const QString& Text) const override;
};

// The grid's data: a JavaScript array literal of rows kept as text (the data
// editor's, ksgriddataliteral.h), always written. An empty value is written as
// two quotes; any other is written again from the rows of values it holds
// (GridDataScriptLiteral). A value that is no array of rows of values is kept in
// the project but left out of the script, and the preview tells so (Problem).
class TksGridData : public TksStrProperty
{
    KS_PROPERTY_CLASS(TksGridData, TksStrProperty)
public:
    explicit TksGridData(const TksCreateArgs& Args);
    TksScriptText WriteScript(const QString& Name, int Level, TksJSVariableList* VarList,
                              const QString& Separator) const override;

    // How the value separates values and rows; the table's stores "|".
    const TksDataSeparators* Separators = &KsGridDataSeparators;
    // What the preview says of a value left out.
    QString Problem = QStringLiteral("Grid data is not an array of values");
};

// A column: root of each column item and the default column of the global variables.
class TksGridColumn : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksGridColumn, TksSubItemProperty)
public:
    explicit TksGridColumn(const TksCreateArgs& Args);
    TksScriptText WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const override;
};

// Root of the "Global variables" item: writes "var" lines instead of keys.
class TksGridVariables : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksGridVariables, TksSubItemProperty)
public:
    explicit TksGridVariables(const TksCreateArgs& Args);
    TksScriptText WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const override;
};

class TksGridTableStyle : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksGridTableStyle, TksSubItemProperty)
public:
    explicit TksGridTableStyle(const TksCreateArgs& Args);
};

class TksGridColumnStyle : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksGridColumnStyle, TksSubItemProperty)
public:
    explicit TksGridColumnStyle(const TksCreateArgs& Args);
};

class TksGridRowStyle : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksGridRowStyle, TksSubItemProperty)
public:
    explicit TksGridRowStyle(const TksCreateArgs& Args);
};

class TksGridCellStyle : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksGridCellStyle, TksSubItemProperty)
public:
    explicit TksGridCellStyle(const TksCreateArgs& Args);
};

// Root of the "Grid" item.
class TksGridFormat : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksGridFormat, TksSubItemProperty)
public:
    explicit TksGridFormat(const TksCreateArgs& Args);
};

// The "colDef" list: the columns are the child items of the column-list item.
class TksGridColumnsItems : public TksBaseProperty
{
    KS_PROPERTY_CLASS(TksGridColumnsItems, TksBaseProperty)
public:
    explicit TksGridColumnsItems(const TksCreateArgs& Args);
    TksScriptText WriteScript(const QString& Name, int Level, TksJSVariableList* VarList,
                              const QString& Separator) const override;
};

// Root of the "Columns" item.
class TksGridColumns : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksGridColumns, TksSubItemProperty)
public:
    explicit TksGridColumns(const TksCreateArgs& Args);
};

// The picture of a toolbar button, written on one line.
class TksGridToolbarButtonImage : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksGridToolbarButtonImage, TksSubItemProperty)
public:
    explicit TksGridToolbarButtonImage(const TksCreateArgs& Args);
};

// Root of each toolbar-button item.
class TksGridToolbarButton : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksGridToolbarButton, TksSubItemProperty)
public:
    explicit TksGridToolbarButton(const TksCreateArgs& Args);
    TksScriptText WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const override;
};

// The "buttons" list: the buttons are the child items of the toolbar item.
class TksGridToolbarButtons : public TksBaseProperty
{
    KS_PROPERTY_CLASS(TksGridToolbarButtons, TksBaseProperty)
public:
    explicit TksGridToolbarButtons(const TksCreateArgs& Args);
    TksScriptText WriteScript(const QString& Name, int Level, TksJSVariableList* VarList,
                              const QString& Separator) const override;
};

// Root of the "Toolbar" item.
class TksGridToolbar : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksGridToolbar, TksSubItemProperty)
public:
    explicit TksGridToolbar(const TksCreateArgs& Args);
    TksScriptText WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const override;
};

// Root of the "Statusbar" item.
class TksGridStatusbar : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksGridStatusbar, TksSubItemProperty)
public:
    explicit TksGridStatusbar(const TksCreateArgs& Args);
    TksScriptText WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const override;
};

class TksGridPageTurnbarImage : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksGridPageTurnbarImage, TksSubItemProperty)
public:
    explicit TksGridPageTurnbarImage(const TksCreateArgs& Args);
};

// Root of the "PageTurnbar" item.
class TksGridPageTurnbar : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksGridPageTurnbar, TksSubItemProperty)
public:
    explicit TksGridPageTurnbar(const TksCreateArgs& Args);
    TksScriptText WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const override;
};

// ---------------------------------------------------------------------------------------
// Item kinds of the grid's object tree

// The item type numbers; also the ItemKind of the item's property set. The first
// four are the table's too: global variables, the component, its column list and
// a column.
enum TksGridItemType : int {
    gitGridVars = 0,
    gitGrid = 1,
    gitColumns = 2,
    gitColumn = 3,
    gitToolbar = 4,
    gitToolbarButton = 5,
    gitStatusbar = 6,
    gitPageTurnbar = 7,
};
inline constexpr int KS_GRID_ITEM_TYPE_COUNT = 8;

// One kind of object-tree item. The table's items are described the same way
// (kstableprops.h); the functions below that take a kind serve both.
struct TksGridItemKind {
    int Type;
    const char* Code;            // element name in the project file
    const char* Caption;         // tree caption; nullptr: the plug-in item's (Grid, Table)
    const char* ImageName;       // the item's picture
    const TksPropertyClass& (*RootClass)();
    int Level;                   // level the root property is created with
    int ParentType;              // -1: a top-level item
    const char* CaptionProperty; // slot whose value names the item; nullptr: none
};

// The kind of Type in Kinds (indexed by type); throws std::out_of_range for a
// number that is none.
const TksGridItemKind& ItemKindOf(std::span<const TksGridItemKind> Kinds, int Type);
// The kind in Kinds whose Code equals Code ignoring case; nil when none.
const TksGridItemKind* FindItemKind(std::span<const TksGridItemKind> Kinds, const QString& Code);
// Creates the root property of an item of Kind in Set (the kind's class and level,
// the edition's ProFlag) and sets the set's ItemKind and CaptionPropID.
TksBaseProperty* CreateItemRoot(TksPropItem& Set, const TksGridItemKind& Kind, int ProFlag);
// The tree caption of an item of Kind whose root was just created: the value of
// its caption property, else the kind's caption, else ItemCaption.
QString KindItemCaption(const TksPropItem& Set, const TksGridItemKind& Kind, const QString& ItemCaption);

// The grid's item kinds, indexed by type.
std::span<const TksGridItemKind> GridItemKinds();
// The kind of Type; throws std::out_of_range for a number that is none.
const TksGridItemKind& GridItemKind(int Type);
// The kind whose Code equals Code ignoring case; nil when none.
const TksGridItemKind* FindGridItemKind(const QString& Code);

// Creates the root property of an item of Type in Set (the kind's class and level,
// the edition's ProFlag) and sets the set's ItemKind and CaptionPropID. Answers the
// root; the designer adds its hooks (OnWriteSubItems, OnRequestValue).
TksBaseProperty* CreateGridItemRoot(TksPropItem& Set, int Type, int ProFlag);

// The tree caption of an item whose root was just created: the value of its caption
// property (a column's Title, a button's Name, so a button added by hand is named by
// a code the runtime knows), else the kind's caption; the Grid item takes
// ItemCaption, the plug-in item's caption.
QString GridItemCaption(const TksPropItem& Set, const QString& ItemCaption);

// ---------------------------------------------------------------------------------------
// Default toolbar buttons and the tree of a new grid

struct TksGridDefaultButton {
    const char* Code;
    const char* Text;
    const char* PictureOn;  // file names in the installation's grid picture folder
    const char* PictureOff;
    bool ProOnly;
};

// The default buttons of the edition, in toolbar order: 13 standard, 22 PRO.
std::vector<const TksGridDefaultButton*> GridDefaultButtons(int ProFlag);

// Gives Button the default row: Name and Text, ShowMessage on and, for each picture
// path that is not empty, the picture's Src with Width and Height 16. An empty path
// leaves that picture empty.
void ApplyDefaultButton(TksGridToolbarButton& Button, const TksGridDefaultButton& Row,
                        const QString& PictureOnPath, const QString& PictureOffPath);

// One item of a new grid: its type, the index of its parent in the same list (-1:
// top level) and, for a default button, its row.
struct TksGridNewItem {
    int Type;
    int Parent;
    const TksGridDefaultButton* Button;
};

// The items of a new grid in the order they are added: global variables, the grid,
// the column list with one column, the toolbar with the edition's default buttons,
// the status bar and the page-turn bar.
std::vector<TksGridNewItem> GridDefaultTree(int ProFlag);

// ---------------------------------------------------------------------------------------
// The definition script

// The script of a list's child items, each root written at Level, joined by ",";
// a child that writes nothing adds no separator. Nil roots are skipped.
TksScriptText WriteGridChildItems(const std::vector<const TksBaseProperty*>& Roots, int Level);

// The roots of the first top-level item of each code; nil for a missing item.
struct TksGridScriptItems {
    const TksBaseProperty* GridVars = nullptr;
    const TksBaseProperty* Grid = nullptr;
    const TksBaseProperty* Columns = nullptr;
    const TksBaseProperty* Toolbar = nullptr;
    const TksBaseProperty* Statusbar = nullptr;
    const TksBaseProperty* PageTurnbar = nullptr;
};

// The whole grid definition script ("ksgriddef.js"): clears ScriptVariables, writes
// the global variables and the "gridDef" object, and puts a "var" line for every
// variable the properties collected ahead of it. Parts that write nothing add no
// separator.
TksScriptText GenerateGridScript(const TksGridScriptItems& Items);

// ---------------------------------------------------------------------------------------
// Files of the page

// The definition script's file name.
inline constexpr const char* KS_GRID_MAIN_SCRIPT = "ksgriddef.js";

// The runtime files of the edition, in the order they are copied from the
// installation's System/Grid or System/GridPro folder.
QStringList GridSupportFiles(int ProFlag);

// The page part Part of the edition, its lines joined by CR LF; empty for a part
// that is none of the three.
QString GridScriptPartSrc(int Part, int ProFlag);

// ---------------------------------------------------------------------------------------
// What the table's model shares with the grid's (kstableprops.h)

// The global variables: the slot table (DefaultColdef of the component's column
// class); SetGlobalVariableSlots gives the slots their captions, keys, values and
// texts, WriteGlobalVariableLines the four "var" lines they write (DefaultColdef
// written as a column at Level).
#define KS_GLOBAL_VARIABLE_SLOTS(ColumnClass)                                                          \
    {"DateFormat", ksSlot<TksComboProperty>}, {"CurrencyFormat", ksSlot<TksComboProperty>},            \
        {"EmptyRow", ksSlot<TksStrProperty>}, {"DefaultResult", ksSlot<TksStrProperty>},               \
        {"DefaultColdef", ksSlot<ColumnClass>}
void SetGlobalVariableSlots(const TksBaseProperty& Variables);
TksScriptText WriteGlobalVariableLines(const TksBaseProperty& Variables, int Level, TksJSVariableList* VarList);

// The column slots the grid's and the table's columns set alike: Type_,
// Alignment, CompareFunction and IsVisible, and the description of Width.
void SetSharedColumnSlots(const TksBaseProperty& Column);

// The definition script of the grid or the table: clears ScriptVariables, writes
// "// Global variables", the variable lines of Variables (nil: none), then
// "// <Name> definition" and "var <Variable> = {" with the scripts of Members at
// level 0 and of BarMembers at level 1 (nil members and parts that write nothing
// add no separator) and "};"; the variables the properties collected are defined
// ahead of it all.
TksScriptText WriteDataDefinitionScript(const QString& Name, const QString& Variable, const TksBaseProperty* Variables,
                                  const std::vector<const TksBaseProperty*>& Members,
                                  const std::vector<const TksBaseProperty*>& BarMembers = {});

// The three page parts of the grid or the table, their lines joined by CR LF.
struct TksDataPageParts {
    QString Library;          // "kestrovagridstd.js"
    QString MainScript;       // "ksgriddef.js"
    QStringList VarLines;     // the lines that make the component
    QStringList CreateLines;  // the lines that give it its definition and draw it
};
QString DataScriptPartSrc(int Part, const TksDataPageParts& Parts);
// The runtime files a page of Library needs, in the order they are copied.
QStringList DataSupportFiles(const QString& Library);
