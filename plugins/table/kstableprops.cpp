// The table model.
#include "kstableprops.h"

#include "ksgriddataliteral.h"
#include "ksscriptwriter.h"

namespace {

// A key written in mixed case.
TksSlotSetter& Keyed(TksSlotSetter&& Setter, const char* Key)
{
    // Sets the script key to Key, keeps its mixed case, and returns the same setter so calls
    // chain. The reference points into the temporary passed in, so it may be used only within the
    // same statement.
    return Setter.ScriptKey(QString::fromLatin1(Key)).KeepKeyCase();
}

// A property of the PRO edition. In the standard edition it is hidden and never
// written, and StandardValue (when given) is its value and default there.
TksSlotSetter ProOnly(TksSlotSetter Setter, int ProFlag, const char* StandardValue = nullptr)
{
    // In the PRO edition the setter comes back untouched, so any value or default chained before
    // this call stays as set.
    if (IsGridPro(ProFlag))
        return Setter;
    // The standard edition always hides the property and keeps it out of the script, whether or
    // not a standard value is given.
    Setter.IsVisible(false).NoScript();
    // Only a given StandardValue replaces both value and default. For example, the table's UseSort
    // is "true" in PRO and "false"/"false" in the standard edition, while the column's UseSort
    // passes none and stays "true", hidden and unwritten.
    if (StandardValue)
        Setter.Value(QString::fromLatin1(StandardValue)).DefaultValue(QString::fromLatin1(StandardValue));
    return Setter;
}

// A PRO-only block in the standard edition: the block and everything inside it
// hidden and not written. (A block is written as soon as one of its properties
// writes, whatever the block's own mark says.)
void HideProBlock(TksBaseProperty& Block)
{
    // Marks the block first, then recurses into each sub-property. Nested blocks, such as a
    // control's Img icon, are therefore hidden down to their leaves. A property without
    // sub-properties ends the recursion.
    TksSlotSetter(Block).IsVisible(false).NoScript();
    for (int I = 0; I < Block.SubPropertyCount(); ++I)
        HideProBlock(*Block.SubProperty(I));
}

} // namespace

// These classes declare no slots of their own here; their content comes from their base classes.
KS_PROPERTY_SLOTS(TksTableStyleProperty)
KS_PROPERTY_SLOTS(TksTableData)
KS_PROPERTY_SLOTS(TksTableColumnValueProperty)

KS_PROPERTY_SLOTS(TksTableColumn,
    {"Title", ksSlot<TksStrProperty>},
    {"TitleClass", ksSlot<TksStyleProperty>},
    {"Type_", ksSlot<TksComboProperty>},
    {"Width", ksSlot<TksStrProperty>},
    {"Alignment", ksSlot<TksComboProperty>},
    {"CompareFunction", ksSlot<TksStrProperty>},
    {"IsVisible", ksSlot<TksBoolProperty>},
    {"UseAutoIndex", ksSlot<TksBoolProperty>},
    {"UseAutoFilter", ksSlot<TksBoolProperty>},
    {"Input", ksSlot<TksStrProperty>},
    {"Value", ksSlot<TksTableColumnValueProperty>},
    {"NullValue", ksSlot<TksStrProperty>},
    {"ToolTip", ksSlot<TksStrProperty>},
    {"UseSort", ksSlot<TksBoolProperty>})

KS_PROPERTY_SLOTS(TksTableVariables, KS_GLOBAL_VARIABLE_SLOTS(TksTableColumn))

KS_PROPERTY_SLOTS(TksTableTableStyle,
    {"Border", ksSlot<TksIntProperty>},
    {"CellSpacing", ksSlot<TksIntProperty>},
    {"CellPadding", ksSlot<TksIntProperty>},
    {"TableClass", ksSlot<TksTableStyleProperty>},
    {"ThClass", ksSlot<TksTableStyleProperty>})

KS_PROPERTY_SLOTS(TksTableRowStyle,
    {"MarkClass", ksSlot<TksTableStyleProperty>},
    {"DarkClass", ksSlot<TksTableStyleProperty>},
    {"LightClass", ksSlot<TksTableStyleProperty>},
    {"HoverClass", ksSlot<TksTableStyleProperty>})

KS_PROPERTY_SLOTS(TksTableImage,
    {"Src", ksSlot<TksImageProperty>},
    {"Width", ksSlot<TksIntProperty>},
    {"Height", ksSlot<TksIntProperty>},
    {"Alt", ksSlot<TksStrProperty>})

KS_PROPERTY_SLOTS(TksTableControl,
    {"Img", ksSlot<TksTableImage>},
    {"Text", ksSlot<TksStrProperty>})

KS_PROPERTY_SLOTS(TksTableFormat,
    {"DataType", ksSlot<TksComboProperty>},
    {"Data", ksSlot<TksTableData>},
    {"AmountPerPage", ksSlot<TksIntProperty>},
    {"UseMultiSort", ksSlot<TksBoolProperty>},
    {"UseSort", ksSlot<TksBoolProperty>},
    {"UseSearchPanel", ksSlot<TksBoolProperty>},
    {"UsePagePanel", ksSlot<TksBoolProperty>},
    {"UseResetPanel", ksSlot<TksBoolProperty>},
    {"UseAmountPanel", ksSlot<TksBoolProperty>},
    {"UseEdit", ksSlot<TksBoolProperty>},
    {"EditIndicator", ksSlot<TksStrProperty>},
    {"EditTitle", ksSlot<TksStrProperty>},
    {"EditClass", ksSlot<TksStyleProperty>},
    {"KeyCol", ksSlot<TksStrProperty>},
    {"RowHandler", ksSlot<TksStrProperty>},
    {"TableStyle", ksSlot<TksTableTableStyle>},
    {"RowStyle", ksSlot<TksTableRowStyle>},
    {"ResetSortControl", ksSlot<TksTableControl>},
    {"ResetMarkControl", ksSlot<TksTableControl>},
    {"ResetSearchControl", ksSlot<TksTableControl>},
    {"AmountControl", ksSlot<TksTableControl>},
    {"SearchControl", ksSlot<TksTableControl>},
    {"ImgSortAsc", ksSlot<TksTableImage>},
    {"ImgSortDesc", ksSlot<TksTableImage>},
    {"ImgSortAscActive", ksSlot<TksTableImage>},
    {"ImgSortDescActive", ksSlot<TksTableImage>},
    {"ImgMultiSortAscActive", ksSlot<TksTableImage>},
    {"ImgMultiSortDescActive", ksSlot<TksTableImage>},
    {"ImgFirstPage", ksSlot<TksTableImage>},
    {"ImgLastPage", ksSlot<TksTableImage>},
    {"ImgPrevPage", ksSlot<TksTableImage>},
    {"ImgNextPage", ksSlot<TksTableImage>})

KS_PROPERTY_SLOTS(TksTableColumnsItems)

KS_PROPERTY_SLOTS(TksTableColumns,
    {"Items", ksSlot<TksTableColumnsItems>})

// ---------------------------------------------------------------------------------------

TksTableStyleProperty::TksTableStyleProperty(const TksCreateArgs& Args) : TksStyleProperty(Args)
{
}

// Table data is the grid's data with the table's own separators and problem text.
TksTableData::TksTableData(const TksCreateArgs& Args) : TksGridData(Args)
{
    // Points at the shared table separators, so the table's "|"-joined literal is read by the
    // grid's data code.
    Separators = &KsTableDataSeparators;
    // Problem holds the text for the case the header describes: data that is not an array of
    // values.
    Problem = QStringLiteral("Table data is not an array of values");
}

TksTableColumnValueProperty::TksTableColumnValueProperty(const TksCreateArgs& Args) : TksStrProperty(Args)
{
    // Brackets are the value's quotes, matching the array that ScriptTextLiteral writes around it.
    Describe().Quotes(QStringLiteral("["), QStringLiteral("]"));
}

// Writes the column's Value as a JavaScript array in one of two ways, chosen by whether the text
// parses as values.
TksScriptText TksTableColumnValueProperty::ScriptTextLiteral(const QString& Text) const
{
    // GridRowScriptLiteral fills Literal only when it returns true.
    QString Literal;
    // Text such as 'Yes', 'No' is written from its parsed values. Text that does not parse, such
    // as Yes, No, becomes one quoted value in brackets: ["Yes, No"].
    return GridRowScriptLiteral(Text, Literal) ? Literal : QLatin1Char('[') + QuoteGridValue(Text) + QLatin1Char(']');
}

// A column starts titled "Column" with width "0". Its PRO-only slots are hidden in the standard
// edition.
TksTableColumn::TksTableColumn(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // Title is written even when it still has its starting value.
    Slot("Title").Value(QStringLiteral("Column")).AlwaysWritten().Description(QStringLiteral(
        "Title of column (optional), must be unique in set because can be used for identifying column. "
        "Default value columns header value A, B, C, \u2026"));
    // ProOnly runs after AlwaysWritten, so in the standard edition its hidden and unwritten marks
    // are applied last.
    ProOnly(Keyed(Slot("TitleClass"), "titleClass").AlwaysWritten(), ProFlag).Description(QStringLiteral(
        "CSS class (optional). Specifies the CSS class applied to a title container of this column"));
    // The grid's shared column slots are set here. Width follows, so any value they give it is
    // replaced by "0".
    SetSharedColumnSlots(*this);
    Slot("Width").Value(QStringLiteral("0"));
    // The two automatic switches start false and are written under mixed-case keys.
    Keyed(Slot("UseAutoIndex"), "useAutoIndex").Value(QStringLiteral("false")).Description(QStringLiteral(
        "Boolean parameter indicates whether index for this column creates automatically after loading data or "
        "not. It is optional, by default is false"));
    Keyed(Slot("UseAutoFilter"), "useAutoFilter").Value(QStringLiteral("false")).Description(QStringLiteral(
        "Boolean parameter indicates whether filter for this column creates automatically after loading data "
        "or not. It is optional, by default is false"));
    Slot("Input").Description(QStringLiteral(
        "Defines input field. Not required. Possible values are button, text, select, radio, checkbox"));
    // The five sentences become one description, joined by the script line break.
    Slot("Value").Description(QStringList{
        QStringLiteral("Defines parameters of input field. If an input set this parameter becomes obligatory, "
                       "exception is \"text\" - no value sets. In other case value depend on input. "),
        QStringLiteral("If input='checkbox' this parameter is Array ['value for checked checkbox', 'value for "
                       "unchecked checkbox'], for example ['Yes', 'No']. "),
        QStringLiteral("If input='radio' this parameter is Array ['value for radio1', 'value for radio1', ..., "
                       "'value for radioN'], for example ['none', 'client', 'user']. "),
        QStringLiteral("If input='select' this parameter is Array ['value for item1', 'value for item2', ..., "
                       "'value for itemN'], for example ['Boston', 'Athens', 'Kyiv', 'New York']. "),
        QStringLiteral("If input='button' this parameter is Array ['button text', 'button handler'], for example "
                       "['Change ID', 'callPopup()'].")}.join(KsScriptLineBreak));
    // The key is written as "nullValue", keeping the case.
    Keyed(Slot("NullValue"), "nullValue").Description(QStringLiteral(
        "Uses only with input='select' and defines empty row text for select list. Not required."));
    Slot("ToolTip").Description(QStringLiteral(
        "Optional text with description that will appears when user moves mouse over column title"));
    // UseSort has no standard value, so in the standard edition it keeps "true" but is hidden and
    // not written. Description is chained onto the setter that ProOnly returns.
    ProOnly(Keyed(Slot("UseSort"), "useSort").Value(QStringLiteral("true")).DefaultValue(QStringLiteral("true")),
            ProFlag)
        .Description(QStringLiteral("Boolean parameter indicates whether data in this column can be sorted"));
}

// Wraps the base's lines in a block opened by "{" at Level, so each column is written as one
// braced entry of the column list.
TksScriptText TksTableColumn::WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const
{
    return ScriptBlock(QStringLiteral("{"), TksSubItemProperty::WriteSubPropertiesScript(Level, VarList), Level);
}

// The global variables item holds only the grid's global-variable slots.
TksTableVariables::TksTableVariables(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    SetGlobalVariableSlots(*this);
}

// The slots are not written as properties but as the grid's "var" lines, with VarList passed
// through.
TksScriptText TksTableVariables::WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const
{
    return WriteGlobalVariableLines(*this, Level, VarList);
}

// The table style sets no starting values, only descriptions and mixed-case keys for its two class
// slots.
TksTableTableStyle::TksTableTableStyle(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Slot("Border").Description(QStringLiteral("Integer optional parameter. Specifies the thickness of a border to be "
                                              "drawn around the table. Default values is 0"));
    Slot("CellSpacing").Description(QStringLiteral(
        "Integer optional parameter. Specifies the amount of space between cells in a table"));
    Slot("CellPadding").Description(QStringLiteral("Integer optional parameter. Specifies the amount of space between "
                                                   "the border of the cell and the contents of the cell."));
    Keyed(Slot("TableClass"), "tableClass").Description(QStringLiteral(
        "Optional, defines appearance for table container. It can be String or Object. If it is String - it is "
        "css class name that defines by user in file *.css or <style> section of html page. If it is Object - it "
        "is Object with fields \"borderwidth\", \"bordercolor\", \"borderstyle\",\"backgroundcolor\", "
        "\"backgroundimage\", \"backgroundrepeat\", \"color\", \"fontfamily\", \"fontstyle\", \"fontweight\", "
        "\"fontsize\",\"textalign\", \"textdecoration\", \"verticalalign\", \"padding\", \"cursor\", all parameters "
        "are optional, but at least one field must be set in this Object. By default, null."));
    Keyed(Slot("ThClass"), "thClass").Description(QStringLiteral(
        "Optional, defines appearance for TH container within table, uses for panels and column titles which have "
        "no appearance parameters. It can be String or Object. By default, it is Object "
        "thClass:{backgroundcolor:\"#efefef\"}"));
}

TksTableRowStyle::TksTableRowStyle(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // The row style is given ForceDisableVariable, as are the icons, the controls, the column list
    // and the table's TableStyle slot.
    Describe().ForceDisableVariable();
    // The parameter Slot shadows the member function, which is why the call below goes through
    // this->Slot.
    auto Row = [this](const char* Slot, const char* Key, const char* What) {
        // Each row style gets a mixed-case key and the shared description with What inserted, e.g.
        // "Optional, defines appearance for selected rows in table. ...".
        Keyed(this->Slot(QString::fromLatin1(Slot)), Key)
            .Description(QStringLiteral("Optional, defines appearance for %1. It can be String or Object. Default "
                                        "value is listed below.")
                             .arg(QLatin1String(What)));
    };
    Row("MarkClass", "markClass", "selected rows in table");
    Row("DarkClass", "darkClass", "rows with darker background color in table");
    Row("LightClass", "lightClass", "rows with lighter background color in table");
    Row("HoverClass", "hoverClass", "rows in table when mouse over the row");
}

TksTableImage::TksTableImage(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // Compact gives the icon its one-line form. Owners override the description set next.
    Describe().ForceDisableVariable().Compact();
    // Every owner gives the icon its own text over this one.
    Describe().Description(QStringLiteral("Optional parameter defines icon for button. If parameter icon_off defined too, "
                                 "this icon uses when button is in its active state."));
    // Src, Width and Height are described as required. Alt gets no description here.
    Slot("Src").Description(QStringLiteral("Required parameter defines path to image."));
    Slot("Width").Description(QStringLiteral("Width of icon (required)"));
    Slot("Height").Description(QStringLiteral("Height of icon (required)"));
}

TksTableControl::TksTableControl(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // A control is also compact. Its Img is a full icon block, so hiding a control hides the
    // icon's fields too.
    Describe().ForceDisableVariable().Compact();
    Slot("Img").Description(QStringLiteral("Left icon, optional, but all subsettings are required."));
    Slot("Text").Description(QStringLiteral("Hint for panel, optional, String."));
}

TksTableFormat::TksTableFormat(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // DataType starts at "0" and offers the five values "0" to "4", separated by ";".
    Slot("DataType").Value(QStringLiteral("0")).SelectValues(QStringLiteral("0;1;2;3;4")).DisableEmptyCMB().Bare()
        .Description(QStringLiteral("Data type (optional). Defines what type of data will loading into grid after "
                                    "initialization. Possible types are 0, 1, 2, 3, 4."));
    Slot("Data").Description(QStringLiteral("Data for table (optional). Content has to correspondent with defined "
                                            "data type that described above. By default data is [] - empty table"));
    // Rows per page start at 30, with no default set.
    Keyed(Slot("AmountPerPage"), "amountPerPage").Value(QStringLiteral("30"))
        .Description(QStringLiteral("Count rows per one page in table (optional), by default 30."));

    // The switches: value, default (both editions unless the standard's is given).
    struct Switch {
        // The slot's name in this property set.
        const char* Slot;
        // The key written to the script.
        const char* Key;
        // The starting value in the PRO edition and, when Standard is nullptr, in both editions.
        const char* Value;
        // The default, which may differ from Value: UseMultiSort starts "false" with an empty
        // default.
        const char* Default;
        // The standard edition's value and default, applied through ProOnly.
        const char* Standard; // nullptr: both editions
        // The description shown for the switch.
        const char* Text;
    };
    // UsePagePanel, UseAmountPanel and UseEdit have no standard value, so they are visible and
    // written in both editions. The other four become PRO-only.
    const Switch Switches[] = {
        {"UseMultiSort", "useMultiSort", "false", "", "false",
         "Boolean optional parameter indicates whether multisort features will available. By default is false."},
        {"UseSort", "useSort", "true", "true", "false",
         "Boolean optional parameter indicates whether sort features will available. By default is true."},
        {"UseSearchPanel", "useSearchPanel", "true", "true", "false",
         "Boolean optional parameter indicates whether search panel will shows for table."},
        {"UsePagePanel", "usePagePanel", "true", "true", nullptr,
         "Boolean optional parameter indicates whether 'page turn' panel will shows for table."},
        {"UseResetPanel", "useResetPanel", "true", "true", "false",
         "Boolean optional parameter indicates whether reset panel will shows for table."},
        {"UseAmountPanel", "useAmountPanel", "true", "true", nullptr,
         "Boolean optional parameter indicates whether amount panel will shows for table."},
        {"UseEdit", "useEdit", "false", "false", nullptr,
         "Boolean optional parameter indicates whether edit feature will be use in table."},
    };
    // Each switch gets its value, default and description before ProOnly, so a standard value
    // overwrites both value and default afterwards.
    for (const Switch& S : Switches) {
        // Property() hands back the property itself, so a new setter can wrap it for ProOnly.
        TksBaseProperty& P = Keyed(Slot(QString::fromLatin1(S.Slot)), S.Key)
                                 .Value(QString::fromLatin1(S.Value))
                                 .DefaultValue(QString::fromLatin1(S.Default))
                                 .Description(QString::fromLatin1(S.Text))
                                 .Property();
        // ProOnly runs only where Standard is given, and it changes nothing in the PRO edition.
        if (S.Standard)
            ProOnly(TksSlotSetter(P), ProFlag, S.Standard);
    }

    // The indicator and the edit title start equal to their defaults, "*" and "edit".
    Keyed(Slot("EditIndicator"), "editIndicator").Value(QStringLiteral("*")).DefaultValue(QStringLiteral("*"))
        .Description(QStringLiteral("HTML code (<img src=\"...\">) or String (by default it is \"*\"). This "
                                    "indicator appears near changed row and indicates that it was changed. Required "
                                    "if useEdit=true"));
    Keyed(Slot("EditTitle"), "editTitle").Value(QStringLiteral("edit")).DefaultValue(QStringLiteral("edit"))
        .Description(QStringLiteral("String title for row with edit controls. Default value is \"edit\". It "
                                    "required if useEdit=true"));
    // editClass has a key and description but no starting value.
    Keyed(Slot("EditClass"), "editClass")
        .Description(QStringLiteral("CSS class for row with edit controls.Optional."));
    Keyed(Slot("KeyCol"), "keyCol").Description(QStringLiteral(
        "String optional parameter, Index or title of key column in table, this column will be uses in method "
        "callRawHandler as parameter to set array of indexes of selected rows for user-defined row handler "
        "this.rowHandler(this.getKeyArray(this.keyCol))"));
    // rowHandler gets only its mixed-case key, with no value or description.
    Keyed(Slot("RowHandler"), "rowHandler");

    // The blocks: key, description, PRO only.
    struct Block {
        // The slot's name.
        const char* Slot;
        // The key written to the script.
        const char* Key;
        // The description shown for the block.
        const char* Text;
        // True when the whole block is hidden and unwritten in the standard edition.
        bool ProOnly;
    };
    // AmountControl is the only block kept in both editions; every other block here is PRO-only.
    const Block Blocks[] = {
        {"TableStyle", "tableStyle", "Represents common style for table (optional)", true},
        {"RowStyle", "rowStyle", "Represents common style for row in table (optional)", true},
        {"ResetSortControl", "resetSortControl",
         "Defines structure and appearance of reset sort control for table, optional, but at least 1 subsetting "
         "are required.",
         true},
        {"ResetMarkControl", "resetMarkControl",
         "Defines structure and appearance of reset mark control for table, optional, but at least 1 subsetting "
         "are required.",
         true},
        {"ResetSearchControl", "resetSearchControl",
         "Defines structure and appearance of reset search control for table, optional, but at least 1 "
         "subsetting are required.",
         true},
        {"AmountControl", "amountControl",
         "Defines structure and appearance of set amount control for table, optional, but at least 1 subsetting "
         "are required.",
         false},
        {"SearchControl", "searchControl",
         "Defines structure and appearance of search control for table, optional, but at least 1 subsetting are "
         "required.",
         true},
        {"ImgSortAsc", "imgSortAsc", "Sort ascending icon, optional, but all subsettings are required.", true},
        {"ImgSortDesc", "imgSortDesc", "Sort desceding icon, optional, but all subsettings are required.", true},
        {"ImgSortAscActive", "imgSortAscActive",
         "Sort ascending active icon, that indicates that ascending order is active now, optional, but all "
         "subsettings are required.",
         true},
        {"ImgSortDescActive", "imgSortDescActive",
         "Sort descending active icon, that indicates that descending order is active now, optional, but all "
         "subsettings are required.",
         true},
        {"ImgMultiSortAscActive", "imgMultiSortAscActive",
         "MultiSort ascending active icon, that indicates that ascending order is active now, optional, but all "
         "subsettings are required.",
         true},
        {"ImgMultiSortDescActive", "imgMultiSortDescActive",
         "MultiSort descending active icon, that indicates that descending order is active now, optional, but all "
         "subsettings are required.",
         true},
        {"ImgFirstPage", "imgFirstPage", "Go to first page icon, optional, but all subsettings are required.", true},
        {"ImgLastPage", "imgLastPage", "Go to last page icon, optional, but all subsettings are required.", true},
        {"ImgPrevPage", "imgPrevPage", "Go to previous page icon, optional, but all subsettings are required.", true},
        {"ImgNextPage", "imgNextPage", "Go to next page icon, optional, but all subsettings are required.", true},
    };
    // Each block gets its key and description first. In the standard edition, a PRO-only block is
    // then hidden recursively.
    for (const Block& B : Blocks) {
        TksBaseProperty& P =
            Keyed(Slot(QString::fromLatin1(B.Slot)), B.Key).Description(QString::fromLatin1(B.Text)).Property();
        // In the PRO edition, or for AmountControl, the block stays visible and written.
        if (B.ProOnly && !IsGridPro(ProFlag))
            HideProBlock(P);
    }
    // TableStyle is given ForceDisableVariable in both editions, after the loop.
    Slot(QStringLiteral("TableStyle")).ForceDisableVariable();
}

// The table's column list is the grid's list with nothing added.
TksTableColumnsItems::TksTableColumnsItems(const TksCreateArgs& Args) : TksGridColumnsItems(Args)
{
}

TksTableColumns::TksTableColumns(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // Items is hidden because the columns are edited as child items of the column-list item.
    Describe().ForceDisableVariable();
    Slot("Items").IsVisible(false);
}

// ---------------------------------------------------------------------------------------
// Item kinds

namespace {

// Entries follow the type order, since lookups index this array by type. Only the column kind
// names another kind (titColumns) and a slot ("Title"). The "Table" kind has no caption text.
const TksGridItemKind KItemKinds[KS_TABLE_ITEM_TYPE_COUNT] = {
    {titTableVars, "TableVars", "Global variables", "KS_TABLE_OT_VARIABLES", &ksSlot<TksTableVariables>, 0, -1,
     nullptr},
    {titTable, "Table", nullptr, "KS_TABLE_OT_LEVEL", &ksSlot<TksTableFormat>, 0, -1, nullptr},
    {titColumns, "TColumns", "Columns", "KS_TABLE_OT_COLUMNS", &ksSlot<TksTableColumns>, 0, -1, nullptr},
    {titColumn, "TColumn", "Column", "KS_TABLE_OT_COLUMN", &ksSlot<TksTableColumn>, 1, titColumns, "Title"},
};

} // namespace

std::span<const TksGridItemKind> TableItemKinds()
{
    // The span covers all four entries of the array.
    return KItemKinds;
}

const TksGridItemKind& TableItemKind(int Type)
{
    // A Type that is not one of the four kinds throws std::out_of_range, as declared.
    return ItemKindOf(KItemKinds, Type);
}

// ---------------------------------------------------------------------------------------
// The definition script and the page

TksScriptText GenerateTableScript(const TksTableScriptItems& Items)
{
    // Writes the global variables apart, then the "tableDef" object from the table and then the
    // column list, in that order. Any of the three may be nil.
    return WriteDataDefinitionScript(QStringLiteral("Table"), QStringLiteral("tableDef"), Items.TableVars,
                                     {Items.Table, Items.Columns});
}

namespace {

QString TableLibraryFile(int ProFlag)
{
    // The edition picks the runtime library: the PRO file for the PRO flag, the standard file
    // otherwise.
    return IsGridPro(ProFlag) ? QStringLiteral("kestrovatablepro.js") : QStringLiteral("kestrovatablestd.js");
}

} // namespace

QStringList TableSupportFiles(int ProFlag)
{
    // The grid model builds the support-file list around the edition's library file.
    return DataSupportFiles(TableLibraryFile(ProFlag));
}

QString TableScriptPartSrc(int Part, int ProFlag)
{
    // The parts name the library, then "kstabledef.js", create the KestrovaTable object, and call
    // loadData(tableDef) before doAction(), so the data is loaded before the table acts.
    return DataScriptPartSrc(
        Part, {TableLibraryFile(ProFlag), QString::fromLatin1(KS_TABLE_MAIN_SCRIPT),
               {QStringLiteral("  var KestrovaTable = new CKestrovaTable(\"KestrovaTable\");")},
               {QStringLiteral("  KestrovaTable.loadData(tableDef);"), QStringLiteral("  KestrovaTable.doAction();")}});
}
