// The grid model.
#include "ksgridprops.h"

#include "ksscriptwriter.h"
#include "ksstrutils.h"

#include <stdexcept>

namespace {

// Line break placed between the generated script lines here and between the page lines that
// DataScriptPartSrc joins; it is bound by reference to the shared KsScriptLineBreak.
const QString& KCRLF = KsScriptLineBreak;

// A key written in mixed case.
TksSlotSetter& Keyed(TksSlotSetter&& Setter, const char* Key)
{
    // Setter is the temporary that Slot(...) returns, and the reference handed back lives only to
    // the end of the calling statement, so each caller chains its settings in one expression and
    // never keeps it.
    return Setter.ScriptKey(QString::fromLatin1(Key)).KeepKeyCase();
}

// Semicolon-separated codes that a standard grid's toolbar button may take as its Name; all 13 are
// rows of KDefaultButtons with ProOnly false, and this order is the order of the choices.
const char* const KStandardCodes = "addrowto;addrowafter;delrow;addcolto;addcolafter;delcol;formatbold;"
                                   "formatitalic;formatunderline;alignleft;aligncenter;alignright;setamount";
// The PRO list holds all 22 codes of KDefaultButtons, in its own order.
const char* const KProCodes = "addrowto;addrowafter;delrow;addcolto;addcolafter;delcol;sortasc;sortdesc;"
                              "multisortasc;multisortdesc;resetsort;copy;paste;formatbold;formatitalic;"
                              "formatunderline;alignleft;aligncenter;alignright;setsearch;resetsearch;setamount";

// "Required parameter. Possible values are "a" , "b" , ..."
QString ButtonNameDescription(const QString& Codes)
{
    QStringList Quoted;
    // split keeps empty parts, so an empty Codes or a trailing semicolon gives a quoted empty code
    // in the text.
    for (const QString& Code : Codes.split(QLatin1Char(';')))
        Quoted.append(QLatin1Char('"') + Code + QLatin1Char('"'));
    return QStringLiteral("Required parameter. Possible values are ") + Quoted.join(QStringLiteral(" , "));
}

} // namespace

// Each table pairs a slot name with the property class made for it; the constructors below reach
// the slots only through these names, as in Slot("Width"), so a renamed entry must be renamed
// there too. The two classes listed without pairs carry no sub-slots.
KS_PROPERTY_SLOTS(TksGridStyleProperty)
KS_PROPERTY_SLOTS(TksGridData)

KS_PROPERTY_SLOTS(TksGridColumn,
    {"Title", ksSlot<TksStrProperty>},
    {"TitleClass", ksSlot<TksStyleProperty>},
    {"Type_", ksSlot<TksComboProperty>},
    {"Width", ksSlot<TksIntProperty>},
    {"Alignment", ksSlot<TksComboProperty>},
    {"CompareFunction", ksSlot<TksStrProperty>},
    {"UserFunction", ksSlot<TksStrProperty>},
    {"IsVisible", ksSlot<TksBoolProperty>},
    {"IsReadOnly", ksSlot<TksBoolProperty>},
    {"UseAutoIndex", ksSlot<TksBoolProperty>},
    {"UseAutoFilter", ksSlot<TksBoolProperty>})

KS_PROPERTY_SLOTS(TksGridVariables, KS_GLOBAL_VARIABLE_SLOTS(TksGridColumn))

KS_PROPERTY_SLOTS(TksGridTableStyle,
    {"TableClass", ksSlot<TksGridStyleProperty>},
    {"ThClass", ksSlot<TksGridStyleProperty>},
    {"TdClass", ksSlot<TksGridStyleProperty>},
    {"Bgcolor", ksSlot<TksColorProperty>},
    {"X", ksSlot<TksIntProperty>},
    {"Y", ksSlot<TksIntProperty>},
    {"Width", ksSlot<TksIntProperty>},
    {"Height", ksSlot<TksIntProperty>},
    {"Position", ksSlot<TksComboProperty>},
    {"Overflow", ksSlot<TksComboProperty>})

// The column and the row style hold the same six properties.
#define KS_GRID_HEADER_STYLE_SLOTS                                                                   \
    {"DefaultClass", ksSlot<TksGridStyleProperty>}, {"MarkClass", ksSlot<TksGridStyleProperty>},     \
        {"ResizeClass", ksSlot<TksGridStyleProperty>}, {"DragClass", ksSlot<TksGridStyleProperty>}, \
        {"Width", ksSlot<TksIntProperty>}, {"Height", ksSlot<TksIntProperty>}

KS_PROPERTY_SLOTS(TksGridColumnStyle, KS_GRID_HEADER_STYLE_SLOTS)
KS_PROPERTY_SLOTS(TksGridRowStyle, KS_GRID_HEADER_STYLE_SLOTS)

KS_PROPERTY_SLOTS(TksGridCellStyle,
    {"DefaultClass", ksSlot<TksGridStyleProperty>},
    {"MarkClass", ksSlot<TksGridStyleProperty>},
    {"CurrClass", ksSlot<TksGridStyleProperty>})

KS_PROPERTY_SLOTS(TksGridFormat,
    {"DataType", ksSlot<TksComboProperty>},
    {"Data", ksSlot<TksGridData>},
    {"AmountPerPage", ksSlot<TksIntProperty>},
    {"UserFunction", ksSlot<TksStrProperty>},
    {"UseProgress", ksSlot<TksBoolProperty>},
    {"UseColTitle", ksSlot<TksBoolProperty>},
    {"UseMultiSort", ksSlot<TksBoolProperty>},
    {"UseRCID", ksSlot<TksBoolProperty>},
    {"UseExportBar", ksSlot<TksBoolProperty>},
    {"TableStyle", ksSlot<TksGridTableStyle>},
    {"ColStyle", ksSlot<TksGridColumnStyle>},
    {"RowStyle", ksSlot<TksGridRowStyle>},
    {"CellStyle", ksSlot<TksGridCellStyle>})

KS_PROPERTY_SLOTS(TksGridColumnsItems)

KS_PROPERTY_SLOTS(TksGridColumns,
    {"Items", ksSlot<TksGridColumnsItems>})

KS_PROPERTY_SLOTS(TksGridToolbarButtonImage,
    {"Src", ksSlot<TksImageProperty>},
    {"Width", ksSlot<TksIntProperty>},
    {"Height", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksGridToolbarButton,
    {"Name", ksSlot<TksComboProperty>},
    {"Text", ksSlot<TksStrProperty>},
    {"Img_on", ksSlot<TksGridToolbarButtonImage>},
    {"Img_off", ksSlot<TksGridToolbarButtonImage>},
    {"ShowMessage", ksSlot<TksBoolProperty>})

KS_PROPERTY_SLOTS(TksGridToolbarButtons)

KS_PROPERTY_SLOTS(TksGridToolbar,
    {"Height", ksSlot<TksIntProperty>},
    {"Bgcolor", ksSlot<TksColorProperty>},
    {"DefaultClass", ksSlot<TksGridStyleProperty>},
    {"Buttons", ksSlot<TksGridToolbarButtons>})

KS_PROPERTY_SLOTS(TksGridStatusbar,
    {"Height", ksSlot<TksIntProperty>},
    {"Bgcolor", ksSlot<TksColorProperty>},
    {"DefaultClass", ksSlot<TksGridStyleProperty>},
    {"MessageClass", ksSlot<TksGridStyleProperty>},
    {"FieldText", ksSlot<TksStrProperty>},
    {"ValueText", ksSlot<TksStrProperty>})

KS_PROPERTY_SLOTS(TksGridPageTurnbarImage,
    {"Src", ksSlot<TksImageProperty>})

KS_PROPERTY_SLOTS(TksGridPageTurnbar,
    {"DefaultClass", ksSlot<TksGridStyleProperty>},
    {"ActiveClass", ksSlot<TksGridStyleProperty>},
    {"Img_on", ksSlot<TksGridPageTurnbarImage>},
    {"Img_off", ksSlot<TksGridPageTurnbarImage>},
    {"Text", ksSlot<TksStrProperty>},
    {"Width", ksSlot<TksIntProperty>},
    {"Height", ksSlot<TksIntProperty>})

// ---------------------------------------------------------------------------------------

TksGridStyleProperty::TksGridStyleProperty(const TksCreateArgs& Args) : TksStyleProperty(Args)
{
    // Only the standard edition stores the style as the body of an inline object, shown between
    // braces; a PRO style keeps what TksStyleProperty set up, and ScriptTextLiteral below splits
    // on the same test.
    if (!IsGridPro(ProFlag)) {
        // The value is the body of an inline style object.
        Describe().Quotes(QStringLiteral("{"), QStringLiteral("}"));
        TksSlotSetter(*this).ExternalStyle();
    }
}

TksGridData::TksGridData(const TksCreateArgs& Args) : TksStrProperty(Args)
{
    // Hidden from the sheet and allowed to be empty; its text reaches the script only through
    // WriteScript below, which accepts values only.
    Describe().IsVisible(false).AllowEmptyValue().Bare();
}

TksScriptText TksGridStyleProperty::ScriptTextLiteral(const QString& Text) const
{
    // PRO styles are written as the base class writes them.
    if (IsGridPro(ProFlag))
        return inherited::ScriptTextLiteral(Text);
    // Only pairs named by an identifier stay and every value becomes a double-quoted string, e.g.
    // the text color:red gives {color:"red"}; when no pair stays nothing is written, not a pair of
    // empty braces.
    const QString Body = GridStyleScriptText(Text);
    return Body.isEmpty() ? QString() : QLatin1Char('{') + Body + QLatin1Char('}');
}

// The data text is never written as typed: empty text gives the empty string literal, other text
// only in the form GridDataScriptLiteral rebuilds, and text it rejects gives no line at all.
TksScriptText TksGridData::WriteScript(const QString& /*Name*/, int Level, TksJSVariableList* VarList,
                                       const QString& Separator) const
{
    // Always written; the data literal is no quoted text, so only values go through.
    const QString Value = GetValue();
    // An empty data text is still written, as "", so the data key is present in every definition.
    TksScriptText Literal = QStringLiteral("\"\"");
    if (!Value.isEmpty()) {
        // Empty when the value is no array of rows of values.
        Literal = KeptLiteral(Value, [&] {
            QString Rows;
            // The rows are rebuilt from what was read, using this property's separators (the
            // pointer is dereferenced, so it must be set), e.g. [['a', 2.5]] becomes [["a",2.5]];
            // a bare word such as x, a nested array, a hole or text after the array makes
            // GridDataScriptLiteral fail and the lambda return empty text.
            return GridDataScriptLiteral(Value, *Separators, Rows) ? TksScriptText(std::move(Rows)) : TksScriptText();
        });
        if (Literal.isEmpty()) {
            // The problem is reported and the whole data line is left out of the script.
            AddScriptProblem(Problem);
            return QString();
        }
    }
    // The key is always "data"; the Name passed in is ignored.
    const QString Key = QStringLiteral("data");
    return ScriptLine(Level, QuoteKey(Key), Separator, GetScriptValue(VarList, Key, std::move(Literal)));
}

TksGridColumn::TksGridColumn(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // A new column is titled Column and the title is written even when empty; the column kind
    // names Title as its caption property, so KindItemCaption shows this value in the tree.
    Slot("Title").Value(QStringLiteral("Column")).AlwaysWritten().Description(QStringLiteral(
        "Title of column (optional), must be unique in set because can be used for identifying column. "
        "Default value columns header value A, B, C, ..."));
    Keyed(Slot("TitleClass"), "titleClass").AlwaysWritten().Description(QStringLiteral(
        "CSS class (optional). Specifies the CSS class applied to a title container of this column."));
    // Type, Alignment, the compare function, visibility and the Width description come from
    // SetSharedColumnSlots; the Width default of 0 is set next, because the shared function leaves
    // it unset.
    SetSharedColumnSlots(*this);
    Slot("Width").Value(QStringLiteral("0"));
    // The five paragraphs are joined with carriage returns into one description, so it shows as
    // separate lines.
    Keyed(Slot("UserFunction"), "userFunction").Description(QStringList{
        QStringLiteral("User-defined function is a function that will be call automatically after data set for "
                       "each cell, that is not service and belong to the object with user function defined:"),
        QStringLiteral(" - if user function defined for grid, it will be call for each non-service cell in grid,"),
        QStringLiteral(" - if user function defined for row, it will be call for each non-service cell in row "
                       "(can be defined only in runtime),"),
        QStringLiteral(" - if user function defined for column, it will be call for each non-service cell in "
                       "column. "),
        QStringLiteral("By default, cell is service if row and/or column of it are ReadOnly, but you can set "
                       "parameter isService manually and change readOnly cells too. It is optional, by default "
                       "is null.")}.join(QLatin1Char('\r')));
    // The three boolean flags start false and are written under camel-case keys.
    Keyed(Slot("IsReadOnly"), "isReadOnly").Value(QStringLiteral("false")).Description(QStringLiteral(
        "Boolean parameter indicates whether column's values can be edited or not. It is optional, by default "
        "is false."));
    Keyed(Slot("UseAutoIndex"), "useAutoIndex").Value(QStringLiteral("false")).Description(QStringLiteral(
        "Boolean parameter indicates whether index for this column creates automatically after loading data or "
        "not. It is optional, by default is false."));
    Keyed(Slot("UseAutoFilter"), "useAutoFilter").Value(QStringLiteral("false")).Description(QStringLiteral(
        "Boolean parameter indicates whether filter for this column creates automatically after loading data "
        "or not. It is optional, by default is false."));
}

// Column must hold slots named Type_, Width, Alignment, CompareFunction and IsVisible; only Type_
// and IsVisible get a default value here (String and true), and Width gets only its description,
// so each caller sets its own default width.
void SetSharedColumnSlots(const TksBaseProperty& Column)
{
    // The slot is named Type_ but is shown and written as Type; the default String is the first of
    // the nine choices.
    Column.Slot("Type_").Caption(QStringLiteral("Type")).ScriptKey(QStringLiteral("Type"))
        .Value(QStringLiteral("String"))
        .SelectValues(QStringLiteral("String;Number;Currency;Date;Image;HTML;Email;URL;User Defined"))
        .Description(QStringLiteral("Column data type (optional). Possible values are String | Number | Currency "
                                    "| Date | Image | HTML | Email | URL | User Defined Type. By default type is "
                                    "String."));
    Column.Slot("Width").Description(QStringLiteral(
        "Width of column (optional). Width can be integer value (100) and percent value (20%). By default it is "
        "0, it is means that column will auto sized."));
    // Alignment has three choices and no default value, so it starts empty and still appears in
    // the script, being always written.
    Column.Slot("Alignment").AlwaysWritten().SelectValues(QStringLiteral("left;center;right"))
        .Description(QStringLiteral(
        "Alignment in column (optional). Possible values are \"left\", \"center\", \"right\". By default it is "
        "\"\", doesn't align data."));
    // The compare function is written under the key compareFunction and marked Bare, as its
    // description calls it a function.
    Keyed(Column.Slot("CompareFunction"), "compareFunction").Bare().Description(QStringLiteral(
        "Function that compare 2 operands (op1 and op2) of the same type and returns -1 if op1 < op2, 0 if op1 "
        "= op2 and 1 if op1 > op2. Parameter is optional, by default uses built-in function compare, that "
        "defined in kestrovatype.js. This function uses during sorting and filtering of column."));
    Keyed(Column.Slot("IsVisible"), "isVisible").Value(QStringLiteral("true")).Description(QStringLiteral(
        "Boolean parameter indicates whether column is visible or not. It is optional, by default is true."));
}

// A column is written as an object without a key: the base class's lines wrapped in a block opened
// by "{", so the columns can stand as elements of the colDef list that TksGridColumnsItems writes.
TksScriptText TksGridColumn::WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const
{
    return ScriptBlock(QStringLiteral("{"), TksSubItemProperty::WriteSubPropertiesScript(Level, VarList), Level);
}

TksGridVariables::TksGridVariables(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // SetGlobalVariableSlots fills the slot settings and WriteGlobalVariableLines writes them, so
    // both stay in step for any property passed to them.
    SetGlobalVariableSlots(*this);
}

// Global variables are written as var statements, not as key:value lines of an object.
TksScriptText TksGridVariables::WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const
{
    return WriteGlobalVariableLines(*this, Level, VarList);
}

void SetGlobalVariableSlots(const TksBaseProperty& Variables)
{
    // DateFormat starts as mm/dd/yyyy with three listed formats, keyed DATE_FORMAT and shown under
    // the caption DateFormat.
    Keyed(Variables.Slot("DateFormat"), "DATE_FORMAT").Caption(QStringLiteral("DateFormat"))
        .Value(QStringLiteral("mm/dd/yyyy"))
        .SelectValues(QStringLiteral("mm/dd/yyyy;dd-mm-yyyy;dd.mm.yyyy")).NonFixedCMB()
        .Description(QStringLiteral("Default date format for column with type Date, uses in formatDate()"));
    // The one listed currency choice is a blank followed by a dollar sign; the slot has no default
    // value.
    Keyed(Variables.Slot("CurrencyFormat"), "CURRENCY_FORMAT").Caption(QStringLiteral("CurrencyFormat"))
        .SelectValues(QStringLiteral(" $")).NonFixedCMB()
        .Description(QStringLiteral("Default currency format for column with type Currency, uses in "
                                    "formatCurrency()"));
    Keyed(Variables.Slot("EmptyRow"), "EMPTY_ROW").Description(QStringLiteral("Empty row for filter combobox"));
    Keyed(Variables.Slot("DefaultResult"), "DEFAULT_RESULT")
        .Description(QStringLiteral("Default HTML result for empty cells"));
    // DefaultColdef is not a var line of its own kind: WriteGlobalVariableLines writes its
    // sub-properties after var DEFAULT_COLDEF.
    Variables.Slot("DefaultColdef").ForceDisableVariable().Description(QStringLiteral("Default column definition"));
}

TksScriptText WriteGlobalVariableLines(const TksBaseProperty& Variables, int Level, TksJSVariableList* VarList)
{
    // Fixed lines; DefaultResult is kept in the project only. The values are written
    // as string literals (escaped, so any text keeps the script valid).
    TksScriptText Lines;
    // Each line reads var NAME = "value"; followed by a line break, in this fixed order, e.g.
    // DateFormat mm/dd/yyyy gives var DATE_FORMAT = "mm/dd/yyyy";. The value goes through
    // EscapeJSString between quotes the code writes itself.
    for (const auto& [Head, Slot] : {std::pair{"var DATE_FORMAT = ", "DateFormat"},
                                     std::pair{"var CURRENCY_FORMAT = ", "CurrencyFormat"},
                                     std::pair{"var EMPTY_ROW = ", "EmptyRow"}}) {
        Lines += QLatin1StringView(Head) + QLatin1Char('"');
        Lines += EscapeJSString(Variables.Prop(QString::fromLatin1(Slot)).GetValue());
        Lines += QStringLiteral("\";") + KCRLF;
    }
    // DEFAULT_COLDEF is no string: it is the script of the DefaultColdef property's sub-properties
    // at the caller's level, closed by ";" with no line break after it.
    Lines += QStringLiteral("var DEFAULT_COLDEF = ");
    Lines += Variables.Prop(QStringLiteral("DefaultColdef")).WriteSubPropertiesScript(Level, VarList);
    Lines += QLatin1Char(';');
    return Lines;
}

// The table style holds the grid-wide placement: X and Y start at 10, width and height at 480.
TksGridTableStyle::TksGridTableStyle(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Keyed(Slot("TableClass"), "tableClass").Description(QStringLiteral(
        "Optional, defines appearance for grid container. It can be String or Object. If it is String - it is "
        "css class name that defines by user in file *.css or <style> section of page. If it is Object - it is "
        "Object with fields \"borderwidth\", \"bordercolor\", \"borderstyle\",\"backgroundcolor\", "
        "\"backgroundimage\", \"backgroundrepeat\", \"color\", \"fontfamily\", \"fontstyle\", \"fontweight\", "
        "\"fontsize\", \"textalign\", \"textdecoration\", \"verticalalign\", \"padding\", \"cursor\", all "
        "parameters are optional, but at least one field must be set in this Object."));
    Keyed(Slot("ThClass"), "thClass").Description(QStringLiteral(
        "Optional, defines appearance for TH container within grid, uses for bars and column titles which have "
        "no appearance parameters."));
    Keyed(Slot("TdClass"), "tdClass").Description(QStringLiteral(
        "Optional, defines appearance for TD container within grid, uses for cells which have no appearance "
        "parameters."));
    Slot("Bgcolor").Description(QStringLiteral("Background color of grid container (optional)."));
    // X and Y share one description.
    const QString Position = QStringLiteral("Position coordinates (optional), default is 10.");
    Slot("X").Value(QStringLiteral("10")).Description(Position);
    Slot("Y").Value(QStringLiteral("10")).Description(Position);
    Slot("Width").Value(QStringLiteral("480")).Description(QStringLiteral("Width of grid (optional)."));
    Slot("Height").Value(QStringLiteral("480")).Description(QStringLiteral("Height of grid (optional)."));
    // Position is a combo of 0 and 1 standing for false and true, with the empty choice disabled;
    // Overflow starts as auto.
    Slot("Position").Value(QStringLiteral("0")).SelectValues(QStringLiteral("0;1")).DisableEmptyCMB().Bare()
        .Description(QStringLiteral("Boolean optional parameter indicates whether position of grid is absolute. "
                                    "By default is false."));
    Slot("Overflow").Value(QStringLiteral("auto")).SelectValues(QStringLiteral("auto;visible;hidden"))
        .Description(QStringLiteral("Optional parameter defined behavior of grid when contents overflows "
                                    "container. Possible values are \"auto\", \"visible\", \"hidden\", by "
                                    "default is auto."));
}

namespace {

// The six properties shared by the column and the row style; Part names "column" or "row".
void SetHeaderStyle(const TksBaseProperty& Style, const QString& Part, const QString& Width,
                    const QString& WidthText, const QString& HeightText)
{
    // Keyed gives each class slot a camel-case key, e.g. MarkClass is written as markClass.
    auto Class = [&](const char* Slot, const char* Key, const QString& Text) {
        Keyed(Style.Slot(QString::fromLatin1(Slot)), Key).Description(Text);
    };
    Class("DefaultClass", "defaultClass",
          QStringLiteral("Optional, defines appearance for %1 headers. It can be String or Object.").arg(Part));
    // arg fills both %1 places, so Part column gives: Optional, defines appearance for column
    // headers when column is selected. It can be String or Object.
    Class("MarkClass", "markClass",
          QStringLiteral("Optional, defines appearance for %1 headers when %1 is selected. It can be String or "
                         "Object.")
              .arg(Part));
    Class("ResizeClass", "resizeClass",
          QStringLiteral("Optional, defines style for resizing elements (IMG) in %1 header. It can be String or "
                         "Object.")
              .arg(Part));
    Class("DragClass", "dragClass",
          QStringLiteral("Optional, defines style for dragging elements (IMG) in %1 header. It can be String or "
                         "Object.")
              .arg(Part));
    // Width and Height go through DefaultValue, not Value as the other constructors here use;
    // Width comes from the caller (80 for columns, 40 for rows) while Height is 22 for both.
    Style.Slot(QStringLiteral("Width")).DefaultValue(Width).Description(WidthText);
    Style.Slot(QStringLiteral("Height")).DefaultValue(QStringLiteral("22")).Description(HeightText);
}

} // namespace

TksGridColumnStyle::TksGridColumnStyle(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // Variables are turned off for the column style as a whole, as for the row and cell styles.
    Describe().ForceDisableVariable();
    SetHeaderStyle(*this, QStringLiteral("column"), QStringLiteral("80"),
                   QStringLiteral("Width of column and cells in this column, optional, by default is 80."),
                   QStringLiteral("Height of column header, optional by default is 22."));
}

// The row style mirrors the column style: the same six slots, with a row header width of 40.
TksGridRowStyle::TksGridRowStyle(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Describe().ForceDisableVariable();
    SetHeaderStyle(*this, QStringLiteral("row"), QStringLiteral("40"),
                   QStringLiteral("Width of row header, optional by default is 40."),
                   QStringLiteral("Height of row and cells in this row, optional, by default is 22."));
}

// The cell style has three classes and no sizes.
TksGridCellStyle::TksGridCellStyle(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Describe().ForceDisableVariable();
    Keyed(Slot("DefaultClass"), "defaultClass").Description(QStringLiteral(
        "Optional, defines appearance for cell in grid in its normal state. It can be String or Object."));
    Keyed(Slot("MarkClass"), "markClass").Description(QStringLiteral(
        "Optional, defines appearance for cell in grid in its selected state. It can be String or Object."));
    Keyed(Slot("CurrClass"), "currClass").Description(QStringLiteral(
        "Optional, defines appearance for current cell in grid. It can be String or Object."));
}

TksGridFormat::TksGridFormat(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // DataType is a combo of 0 to 4 with no empty choice; the Data text is still always written as
    // rows of values by TksGridData::WriteScript, whatever DataType holds.
    Slot("DataType").Value(QStringLiteral("0")).SelectValues(QStringLiteral("0;1;2;3;4")).DisableEmptyCMB().Bare()
        .Description(QStringLiteral("Data type (optional). Defines what type of data will loading into grid after "
                                    "initialization. Possible types are 0, 1, 2, 3, 4. For details see "
                                    "documentation."));
    Slot("Data").Description(QStringLiteral("Data for grid (optional). Content has to correspondent with defined "
                                            "data type that described above. By default data is [] - empty "
                                            "grid."));
    // The page size starts at 30 rows.
    Keyed(Slot("AmountPerPage"), "amountPerPage").Value(QStringLiteral("30"))
        .Description(QStringLiteral("Count rows per one page in grid (optional), by default 30."));
    Keyed(Slot("UserFunction"), "userFunction").Description(QStringLiteral(
        "User-defined function is a function that will be call automatically after data set for each cell, "
        "that is not service and belong to the object with user function defined."));
    Keyed(Slot("UseProgress"), "useProgress").Value(QStringLiteral("true")).Description(QStringLiteral(
        "Boolean optional parameter indicates whether progress of current operation will show in status and "
        "title bar of browser, by default is true."));
    Keyed(Slot("UseColTitle"), "useColTitle").Value(QStringLiteral("true")).Description(QStringLiteral(
        "Boolean optional parameter indicates whether row with column titles will show in grid, by default is "
        "true."));
    Keyed(Slot("UseMultiSort"), "useMultiSort").Value(QStringLiteral("false")).Description(QStringLiteral(
        "Boolean optional parameter indicates whether multisort features will available. By default is false."));
    Keyed(Slot("UseRCID"), "useRCID").Value(QStringLiteral("true")).Description(QStringLiteral(
        "Boolean optional parameter indicates whether column and row headers will show in grid."));
    Keyed(Slot("UseExportBar"), "useExportBar").Value(QStringLiteral("false")).Description(QStringLiteral(
        "Boolean optional parameter indicates whether export bar will shows for grid."));
    // Only the table style has variables turned off on its slot here; the column, row and cell
    // styles turn them off in their own constructors.
    Keyed(Slot("TableStyle"), "tableStyle").ForceDisableVariable()
        .Description(QStringLiteral("Represents common style for grid (optional)."));
    Keyed(Slot("ColStyle"), "colStyle")
        .Description(QStringLiteral("Represents common style for column in grid (optional)."));
    Keyed(Slot("RowStyle"), "rowStyle")
        .Description(QStringLiteral("Represents common style for row in grid (optional)."));
    Keyed(Slot("CellStyle"), "cellStyle")
        .Description(QStringLiteral("Represents common style for cell in grid (optional)."));
}

TksGridColumnsItems::TksGridColumnsItems(const TksCreateArgs& Args) : TksBaseProperty(Args)
{
    // The column list is an object-kind property hidden from the sheet, with no slots of its own;
    // it only writes its child columns.
    SetKind(ptString, vkObject);
    Describe().IsVisible(false).ForceDisableVariable();
}

TksScriptText TksGridColumnsItems::WriteScript(const QString& /*Name*/, int Level, TksJSVariableList* /*VarList*/,
                                               const QString& Separator) const
{
    // The list is written under colDef, with Level + 1 and Level passed where the toolbar's
    // buttons list passes Level twice.
    return WriteChildList(*this, QStringLiteral("colDef"), Level + 1, Level, Separator);
}

TksGridColumns::TksGridColumns(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Describe().ForceDisableVariable();
    // The Items slot holds the columns and is not shown on the sheet.
    Slot("Items").IsVisible(false);
}

TksGridToolbarButtonImage::TksGridToolbarButtonImage(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // Img_on and Img_off are both of this class, so the compact form, the disabled variables and
    // this description apply to each.
    Describe().ForceDisableVariable().Compact().Description(QStringLiteral("Optional parameter defines icon for button. If parameter icon_off defined too, "
                                 "this icon uses when button is in its active state."));
    // ApplyDefaultButton fills Src with a picture path and sets Width and Height to 16.
    Slot("Src").Description(QStringLiteral("Required parameter defines path to image."));
    Slot("Width").Description(QStringLiteral("Width of icon (required)"));
    Slot("Height").Description(QStringLiteral("Height of icon (required)"));
}

TksGridToolbarButton::TksGridToolbarButton(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // The allowed codes are fixed when the button is made, from the ProFlag it was made with: 13
    // codes for a standard grid, 22 for PRO.
    const QString Codes = QString::fromLatin1(IsGridPro(ProFlag) ? KProCodes : KStandardCodes);
    // The default addrowto is first in both lists, and the empty choice is disabled.
    Slot("Name").Value(QStringLiteral("addrowto")).DisableEmptyCMB().SelectValues(Codes)
        .Description(ButtonNameDescription(Codes));
    // Text is written even when empty, as its description calls it required.
    Slot("Text").AlwaysWritten().Description(QStringLiteral("Required parameter defines label for button."));
    Keyed(Slot("ShowMessage"), "showMessage").Value(QStringLiteral("true")).Description(QStringLiteral("?"));
}

TksScriptText TksGridToolbarButton::WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const
{
    // Each button is written as an object without a key, opened by "{", an element of the buttons
    // list.
    return ScriptBlock(QStringLiteral("{"), TksSubItemProperty::WriteSubPropertiesScript(Level, VarList), Level);
}

TksGridToolbarButtons::TksGridToolbarButtons(const TksCreateArgs& Args) : TksBaseProperty(Args)
{
    SetKind(ptString, vkObject);
    Describe().ForceDisableVariable();
}

TksScriptText TksGridToolbarButtons::WriteScript(const QString& /*Name*/, int Level,
                                                 TksJSVariableList* /*VarList*/, const QString& Separator) const
{
    // The list is written under the key buttons.
    return WriteChildList(*this, QStringLiteral("buttons"), Level, Level, Separator);
}

TksGridToolbar::TksGridToolbar(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // A height of 0 hides the bar, by its description; the bar starts at 29 with a grey
    // background.
    Slot("Height").Value(QStringLiteral("29")).Description(QStringLiteral(
        "Height of tool bar, width is equal with grid width. If this parameter set with 0, bar will be hidden."));
    Slot("Bgcolor").Value(QStringLiteral("#D4D0C8")).Description(QStringLiteral("Background color of toolbar."));
    Keyed(Slot("DefaultClass"), "defaultClass")
        .Description(QStringLiteral("Optional, defines appearance for toolbar. It can be String or Object."));
    // Buttons holds the button list and is hidden from the sheet.
    Slot("Buttons").IsVisible(false);
}

TksScriptText TksGridToolbar::WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const
{
    // The toolbar is written as a keyed member, toolBar:{ ... }, of the object it sits in; the
    // status and page bars below do the same with statusBar and pageTurnBar.
    return ScriptBlock(QStringLiteral("toolBar:{"), TksSubItemProperty::WriteSubPropertiesScript(Level, VarList),
                      Level);
}

// The status bar starts like the toolbar: height 29 and the same background.
TksGridStatusbar::TksGridStatusbar(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Slot("Height").Value(QStringLiteral("29")).Description(QStringLiteral(
        "Height of status bar, width is equal with grid width. If this parameter set with 0, bar will be "
        "hidden."));
    Slot("Bgcolor").Value(QStringLiteral("#D4D0C8")).Description(QStringLiteral("Background color of toolbar."));
    Keyed(Slot("DefaultClass"), "defaultClass").Description(QStringLiteral(
        "Optional, defines appearance for status bar. It can be String or Object. Default value is listed "
        "below."));
    Keyed(Slot("MessageClass"), "messageClass").Description(QStringLiteral(
        "Optional, defines appearance for additional messages in status bar (for example about current "
        "selection or current search value). It can be String or Object."));
    // The two labels start as Field and Value.
    Keyed(Slot("FieldText"), "fieldText").Value(QStringLiteral("Field")).Description(QStringLiteral(
        "Optional parameter defines label for current cell identifier. By default is Field."));
    Keyed(Slot("ValueText"), "valueText").Value(QStringLiteral("Value")).Description(QStringLiteral(
        "Optional parameter defines label for current cell value. By default is Value."));
}

TksScriptText TksGridStatusbar::WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const
{
    return ScriptBlock(QStringLiteral("statusBar:{"),
                      TksSubItemProperty::WriteSubPropertiesScript(Level, VarList), Level);
}

TksGridPageTurnbarImage::TksGridPageTurnbarImage(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Describe().ForceDisableVariable();
    Slot("Src").Description(QStringLiteral("Required parameter defines path to image."));
}

TksGridPageTurnbar::TksGridPageTurnbar(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Keyed(Slot("DefaultClass"), "defaultClass").Description(QStringLiteral(
        "Optional, defines appearance for inactive pages in bar. It can be String or Object."));
    Keyed(Slot("ActiveClass"), "activeClass").Description(QStringLiteral(
        "Optional, defines appearance for active page in bar. It can be String or Object."));
    Slot("Img_on").Description(QStringLiteral("Background image for active page in bar, optional."));
    Slot("Img_off").Description(QStringLiteral("Background image for inactive page in bar, optional."));
    // The page bar starts with the label Page and items 65 by 14.
    Slot("Text").Value(QStringLiteral("Page"))
        .Description(QStringLiteral("Required parameter defines label for page. Default value is Page."));
    Slot("Width").Value(QStringLiteral("65"))
        .Description(QStringLiteral("Required parameter defines width of page item."));
    Slot("Height").Value(QStringLiteral("14"))
        .Description(QStringLiteral("Required parameter defines height of page item."));
}

TksScriptText TksGridPageTurnbar::WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const
{
    return ScriptBlock(QStringLiteral("pageTurnBar:{"),
                      TksSubItemProperty::WriteSubPropertiesScript(Level, VarList), Level);
}

// ---------------------------------------------------------------------------------------
// Item kinds

namespace {

// ItemKindOf takes a kind by its position, so the entry at each index must carry that index as its
// Type, in exactly KS_GRID_ITEM_TYPE_COUNT places. Column and toolbar button are the only kinds at
// level 1, under the columns and toolbar kinds, and the only ones whose tree caption follows a
// property, Title and Name; the grid has no fixed caption and takes the one passed to
// KindItemCaption.
const TksGridItemKind KItemKinds[KS_GRID_ITEM_TYPE_COUNT] = {
    {gitGridVars, "GridVars", "Global variables", "KS_GRID_OT_VARIABLES", &ksSlot<TksGridVariables>, 0, -1,
     nullptr},
    {gitGrid, "Grid", nullptr, "KS_GRID_OT_LEVEL", &ksSlot<TksGridFormat>, 0, -1, nullptr},
    {gitColumns, "GColumns", "Columns", "KS_GRID_OT_COLUMNS", &ksSlot<TksGridColumns>, 0, -1, nullptr},
    {gitColumn, "GColumn", "Column", "KS_GRID_OT_COLUMN", &ksSlot<TksGridColumn>, 1, gitColumns, "Title"},
    {gitToolbar, "GToolbar", "Toolbar", "KS_GRID_OT_TOOLBAR", &ksSlot<TksGridToolbar>, 0, -1, nullptr},
    {gitToolbarButton, "GToolbarButton", "Toolbar button", "KS_GRID_OT_TOOLBARBUTTON",
     &ksSlot<TksGridToolbarButton>, 1, gitToolbar, "Name"},
    {gitStatusbar, "GStatusbar", "Statusbar", "KS_GRID_OT_STATUSBAR", &ksSlot<TksGridStatusbar>, 0, -1, nullptr},
    {gitPageTurnbar, "GPageTurnbar", "PageTurnbar", "KS_GRID_OT_PAGETURNBAR", &ksSlot<TksGridPageTurnbar>, 0, -1,
     nullptr},
};

// The order here is the order of the buttons in a new grid's toolbar; standard grids get only the
// 13 rows whose last field, ProOnly, is false.
const TksGridDefaultButton KDefaultButtons[] = {
    {"addrowto", "Add row before current one", "addRowto.gif", "addRowto_off.gif", false},
    {"addrowafter", "Add row after current one", "addRowafter.gif", "addRowafter_off.gif", false},
    {"delrow", "Delete row", "DelRow.gif", "DelRow_off.gif", false},
    {"addcolto", "Add column before current one", "addColto.gif", "addColto_off.gif", false},
    {"addcolafter", "Add column after current one", "addColafter.gif", "addColafter_off.gif", false},
    {"delcol", "Delete column", "DelCol.gif", "DelCol_off.gif", false},
    {"copy", "Copy", "copy.gif", "copy_off.gif", true},
    {"paste", "Pasting data from current cell", "paste.gif", "paste_off.gif", true},
    {"sortasc", "Sort data in current column in ascending order", "sortAsc.gif", "sortAsc_off.gif", true},
    {"sortdesc", "Sort data in current column in descending order", "sortDesc.gif", "sortDesc_off.gif", true},
    {"multisortasc", "Keep current order and sort data in current column in ascending order", "MultisortAsc.gif",
     "MultisortAsc_off.gif", true},
    {"multisortdesc", "Keep current order and sort data in current column in descending order",
     "MultisortDesc.gif", "MultisortDesc_off.gif", true},
    // Reset sort shows the pictures of multisortdesc.
    {"resetsort", "Reset sort", "MultisortDesc.gif", "MultisortDesc_off.gif", true},
    {"formatbold", "Format bold", "formatBold.gif", "formatBold_off.gif", false},
    {"formatitalic", "Format italic", "formatItalic.gif", "formatItalic_off.gif", false},
    {"formatunderline", "Format underline", "formatUnderline.gif", "formatUnderline_off.gif", false},
    {"alignleft", "Align left", "alignLeft.gif", "alignLeft_off.gif", false},
    {"aligncenter", "Align center", "alignCenter.gif", "alignCenter_off.gif", false},
    {"alignright", "Align right", "alignRight.gif", "alignRight_off.gif", false},
    {"setsearch", "Search", "setsearch.gif", "setsearch_off.gif", true},
    {"resetsearch", "Reset search", "resetsearch.gif", "resetsearch_off.gif", true},
    {"setamount", "Set amount", "setamount.gif", "setamount_off.gif", false},
};

} // namespace

const TksGridItemKind& ItemKindOf(std::span<const TksGridItemKind> Kinds, int Type)
{
    // Any Type outside 0 to size minus one throws std::out_of_range, e.g. -1 gives the message no
    // item type -1; GridItemKind and the functions built on it pass it on uncaught.
    if (Type < 0 || Type >= int(Kinds.size()))
        throw std::out_of_range("no item type " + std::to_string(Type));
    return Kinds[std::size_t(Type)];
}

const TksGridItemKind* FindItemKind(std::span<const TksGridItemKind> Kinds, const QString& Code)
{
    // The first kind whose Code matches by IsSameText wins; nullptr when none does.
    for (const TksGridItemKind& Kind : Kinds)
        if (IsSameText(Code, QString::fromLatin1(Kind.Code)))
            return &Kind;
    return nullptr;
}

TksBaseProperty* CreateItemRoot(TksPropItem& Set, const TksGridItemKind& Kind, int ProFlag)
{
    // The root is made at the kind's level with the given ProFlag, which for example picks the
    // toolbar button's code list and the form of the grid style properties.
    TksBaseProperty* Root = Set.CreateProperty(Kind.RootClass(), Kind.Level, ProFlag);
    Set.ItemKind = Kind.Type;
    // CaptionPropID is the ID of the property that names the item, e.g. Title for a column, or -1
    // when the kind has none.
    Set.CaptionPropID = Kind.CaptionProperty ? Root->Prop(QString::fromLatin1(Kind.CaptionProperty)).ID : -1;
    return Root;
}

QString KindItemCaption(const TksPropItem& Set, const TksGridItemKind& Kind, const QString& ItemCaption)
{
    // A kind with a caption property shows that property's current value, e.g. a column titled
    // Price shows Price; without a property on the set, or for other kinds, the fixed caption is
    // used, and ItemCaption only where there is none, as for the grid.
    if (Kind.CaptionProperty && Set.Property)
        return Set.Property->Prop(QString::fromLatin1(Kind.CaptionProperty)).GetValue();
    return Kind.Caption ? QString::fromLatin1(Kind.Caption) : ItemCaption;
}

std::span<const TksGridItemKind> GridItemKinds()
{
    // The wrappers below bind the generic kind functions to this grid's table.
    return KItemKinds;
}

const TksGridItemKind& GridItemKind(int Type)
{
    return ItemKindOf(KItemKinds, Type);
}

const TksGridItemKind* FindGridItemKind(const QString& Code)
{
    return FindItemKind(KItemKinds, Code);
}

TksBaseProperty* CreateGridItemRoot(TksPropItem& Set, int Type, int ProFlag)
{
    return CreateItemRoot(Set, GridItemKind(Type), ProFlag);
}

QString GridItemCaption(const TksPropItem& Set, const QString& ItemCaption)
{
    // Set.ItemKind must be a kind index, as CreateItemRoot stores it; any other value throws from
    // GridItemKind.
    return KindItemCaption(Set, GridItemKind(Set.ItemKind), ItemCaption);
}

// ---------------------------------------------------------------------------------------
// Default buttons and the tree of a new grid

std::vector<const TksGridDefaultButton*> GridDefaultButtons(int ProFlag)
{
    // Pointers into the static table, so they stay valid; 13 for a standard grid, all 22 for PRO,
    // in table order.
    std::vector<const TksGridDefaultButton*> Rows;
    for (const TksGridDefaultButton& Row : KDefaultButtons)
        if (!Row.ProOnly || IsGridPro(ProFlag))
            Rows.push_back(&Row);
    return Rows;
}

// Fills one toolbar button from a default-button row and the two picture paths the caller passes.
void ApplyDefaultButton(TksGridToolbarButton& Button, const TksGridDefaultButton& Row,
                        const QString& PictureOnPath, const QString& PictureOffPath)
{
    // Name takes the row's code, which is in the button's code list when both the list and the
    // rows came from the same ProFlag.
    Button.Prop(QStringLiteral("Name")).SetValue(QString::fromLatin1(Row.Code));
    Button.Prop(QStringLiteral("Text")).SetValue(QString::fromLatin1(Row.Text));
    // ShowMessage is set true for every default button, matching the slot's own default.
    Button.Prop<TksBoolProperty>(QStringLiteral("ShowMessage")).SetAsBoolean(true);
    auto Picture = [&Button](const char* Slot, const QString& Path) {
        // An empty path leaves that image untouched; a given one also gets a 16 by 16 size.
        if (Path.isEmpty())
            return;
        const auto& Image = Button.Prop<TksGridToolbarButtonImage>(QString::fromLatin1(Slot));
        Image.Prop(QStringLiteral("Src")).SetValue(Path);
        Image.Prop(QStringLiteral("Width")).SetValue(QStringLiteral("16"));
        Image.Prop(QStringLiteral("Height")).SetValue(QStringLiteral("16"));
    };
    Picture("Img_on", PictureOnPath);
    Picture("Img_off", PictureOffPath);
}

std::vector<TksGridNewItem> GridDefaultTree(int ProFlag)
{
    std::vector<TksGridNewItem> Items;
    // Add appends an entry and returns its index, which later entries use as their parent; -1
    // marks a top-level item, so every parent comes before its children.
    auto Add = [&Items](int Type, int Parent, const TksGridDefaultButton* Button = nullptr) {
        Items.push_back({Type, Parent, Button});
        return int(Items.size()) - 1;
    };
    Add(gitGridVars, -1);
    Add(gitGrid, -1);
    // The inner Add runs first: the columns node gets index 2 and the one starting column index 3
    // with parent 2.
    Add(gitColumn, Add(gitColumns, -1));
    const int Toolbar = Add(gitToolbar, -1);
    // The toolbar is index 4 and its buttons follow from 5, so a standard grid ends with the
    // status bar at 18 and the page bar at 19 (20 items), a PRO grid at 27 and 28 (29 items).
    for (const TksGridDefaultButton* Row : GridDefaultButtons(ProFlag))
        Add(gitToolbarButton, Toolbar, Row);
    Add(gitStatusbar, -1);
    Add(gitPageTurnbar, -1);
    return Items;
}

// ---------------------------------------------------------------------------------------
// The definition script

TksScriptText WriteGridChildItems(const std::vector<const TksBaseProperty*>& Roots, int Level)
{
    return WriteItemScripts(Roots, Level);
}

TksScriptText WriteDataDefinitionScript(const QString& Name, const QString& Variable, const TksBaseProperty* Variables,
                                  const std::vector<const TksBaseProperty*>& Members,
                                  const std::vector<const TksBaseProperty*>& BarMembers)
{
    // ScriptVariables is shared: it is emptied here and filled while the items are written, so two
    // scripts must not be written at once and whatever it held before is lost.
    ScriptVariables.Clear();
    TksScriptText Script(QStringLiteral("// Global variables") + KCRLF);
    Script += WriteItemScripts({Variables}, 0);
    // The definition opens as var <Variable> = {, e.g. var gridDef = { under the comment // Grid
    // definition.
    Script += KCRLF + QStringLiteral("// ") + Name + QStringLiteral(" definition") + KCRLF + QStringLiteral("var ")
        + Variable + QStringLiteral(" = {");
    TksScriptText Body = WriteItemScripts(Members, 0);
    // The bar members are written one level deeper and appended after the members, inside the same
    // object body.
    AppendScriptPart(Body, WriteItemScripts(BarMembers, 1));
    Script += std::move(Body);
    Script += KCRLF + QStringLiteral("};");

    // The variables the properties refer to are defined ahead of the definition.
    TksScriptText Whole(ScriptVariableLines(ScriptVariables));
    // Script is built in full before Whole, since the variable lines put ahead of it are known
    // only once every item was written.
    Whole += std::move(Script);
    return Whole;
}

TksScriptText GenerateGridScript(const TksGridScriptItems& Items)
{
    // The grid and its columns at level 0, the bars at level 1.
    return WriteDataDefinitionScript(QStringLiteral("Grid"), QStringLiteral("gridDef"), Items.GridVars,
                                     {Items.Grid, Items.Columns}, {Items.Toolbar, Items.Statusbar, Items.PageTurnbar});
}

// ---------------------------------------------------------------------------------------
// Files of the page

namespace {

QString GridLibraryFile(int ProFlag)
{
    // The PRO and the standard grid load different library files; the other page files are the
    // same for both.
    return IsGridPro(ProFlag) ? QStringLiteral("kestrovagridpro.js") : QStringLiteral("kestrovagridstd.js");
}

} // namespace

QStringList DataSupportFiles(const QString& Library)
{
    // Order: the SDK script, the grid library, the type script and the page itself.
    return {QStringLiteral("kestrovasdk.js"), Library, QStringLiteral("kestrovatype.js"), QStringLiteral("index.html")};
}

QString DataScriptPartSrc(int Part, const TksDataPageParts& Parts)
{
    // Library gives a script tag that loads File.
    auto Library = [](const QString& File) {
        return QStringLiteral("<script language=\"javascript1.2\" src=\"") + File + QStringLiteral("\"></script>");
    };
    const QString Open = QStringLiteral("<script language=\"javascript\">");
    const QString Close = QStringLiteral("</script>");
    QStringList Lines;
    // spFileDefinition gives the stylesheet link and four script tags, the library between the SDK
    // and the type script and the main script last; the variable and create parts wrap their lines
    // in one inline script element; any other Part gives empty text.
    switch (Part) {
    case spFileDefinition:
        Lines = {QStringLiteral("<link href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">"),
                 Library(QStringLiteral("kestrovasdk.js")), Library(Parts.Library),
                 Library(QStringLiteral("kestrovatype.js")),
                 QStringLiteral("<script language=\"javascript\" src=\"") + Parts.MainScript
                     + QStringLiteral("\"></script>")};
        break;
    case spVarDefinition:
        Lines = QStringList{Open} + Parts.VarLines + QStringList{Close};
        break;
    case spCreateDefinition:
        Lines = QStringList{Open} + Parts.CreateLines + QStringList{Close};
        break;
    default:
        break;
    }
    // Lines are joined with KCRLF, with no break after the last.
    return Lines.join(KCRLF);
}

QStringList GridSupportFiles(int ProFlag)
{
    return DataSupportFiles(GridLibraryFile(ProFlag));
}

QString GridScriptPartSrc(int Part, int ProFlag)
{
    // The create lines call g.init(gridDef), so the variable written by GenerateGridScript must
    // keep the name gridDef and the var line must keep the object name g used in both create
    // lines.
    return DataScriptPartSrc(Part, {GridLibraryFile(ProFlag), QString::fromLatin1(KS_GRID_MAIN_SCRIPT),
                                    {QStringLiteral("  var g = new CKestrovaGrid(\"g\", 5, 6);")},
                                    {QStringLiteral("  g.init(gridDef);"), QStringLiteral("  g.doAction();")}});
}
