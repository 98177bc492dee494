#pragma once
// The object inspector's rows and the loader that fills them.
//
// TksOILoader turns an Iks_Properties collection into a tree of name/value rows,
// one row per property, gives each row the editor kind its property needs, keeps
// the extra information of every property (AddInfo), filters rows, remembers
// which complex rows were expanded for each kind of object, and reports every
// committed edit through its callbacks. It owns no widget: TksObjectInspector
// (ksobjectinspector.h) shows the rows in a tree view and turns the editors'
// events into the Edit... operations below, so that the whole behaviour can be
// driven without a window.
//
// Rows are matched to the properties of a new load by the property's real name
// (its visible name when the real name is empty) under the same parent; rows a
// load does not touch are removed, so a row never outlives its property.
#include "ksbaseplugin_tlb.h"
#include "ksclasses.h"
#include "ksprompt.h"
#include "ksstrutils.h"
#include "olevariant.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The editor a row keeps; the numbers are compared by the main window.
enum TksOIEditorKind : quint8 {
    ekText = 0,
    ekLargeText = 1,
    ekComplex = 2,
    ekInteger = 3,
    ekColor = 4,
    ekBoolean = 5,
    ekImage = 6,
    ekCombo = 7,
    ekStyle = 8
};

class TksOIRow
{
public:
    virtual ~TksOIRow() = default;

    QString Caption;      // the name column; for a complex row the caption of its text editor
    QString MatchName;    // the property's real name (visible name when empty)
    int ImageIndex = -1;  // image in front of the caption
    bool Visible = true;
    bool Expanded = false;
    bool Hidden = false;  // the property is not visible: the filter never shows the row
    int Tag = -1;         // the property's ID
    quint8 EditorKind = ekText;

    bool IsComplex() const { return EditorKind == ekComplex; }
    TksOIRow* Parent() const { return FParent; }
    int ChildCount() const { return int(FChildren.size()); }
    TksOIRow* Child(int Index) const;
    int Index() const; // position among its siblings

private:
    friend class TksOILoader;
    TksOIRow* FParent = nullptr;
    std::vector<std::unique_ptr<TksOIRow>> FChildren;
};

// A row with one value editor: a property without nested properties.
class TksEditorRow : public TksOIRow
{
public:
    // The editor's value as text: the text of text, large text, image (file-name
    // part), combo and style rows; the integer of an integer row; the colour (as
    // a decimal TColor) of a colour row; "true" or "false" of a Boolean row.
    // Empty for an empty cell.
    QString Value;
    ksPropType PropType = ptString; // the property's kind: what its value may hold (ValueRefusal)
    QString DefaultValue; // the property's default, for "Show values"
    QString FullValue;    // image rows: the full value (path) behind the shown file name
    bool ReadOnly = false;      // image and external style rows
    QStringList Items;          // combo and style rows: the drop-down list
    bool FreeText = false;      // combo rows with NonFixedCMB and drop-down style rows
    bool ExternalStyle = false; // style rows: one ellipsis button, no list
};

// A complex row: a property with nested properties, with an optional is-variable
// check box and a read-only text editor.
class TksMultiEditorRow : public TksOIRow
{
public:
    bool HasVarCheckBox = true; // false when the property forces the variable flag off
    int VarFlag = 0;            // 1 ticked, 0 not
    QString EditorValue;        // the text editor's value
};

// Extra information per property ID.
class TksPropAIItem
{
public:
    int DescrID = -1;
    QString Description;
    OleVariant ExtValue; // image bytes picked here, or what the host fetched for the row

    void Assign(const TksPropAIItem& Source) { *this = Source; }
};

class TksPropAddInfoHolder : public TksOwnedList<TksPropAIItem>
{
public:
    TksPropAIItem* FindByID(int ID) const;
};

// Expanded state of complex rows per row path.
class TksTOExpandSaverItem
{
public:
    QString Name; // the row path
    bool Expanded = false;
};

class TksTOExpandSaver : public TksOwnedList<TksTOExpandSaverItem>
{
public:
    TksTOExpandSaverItem* FindByName(const QString& Name) const;
};

// One object code with the expanded state of its rows.
class TksTOClassItem
{
public:
    QString Name;
    TksTOExpandSaver ExpandSaver;
};

class TksTOClassList : public TksOwnedList<TksTOClassItem>
{
public:
    TksTOClassItem* FindByName(const QString& Name) const;
};

// The words of Path split at "." (empty words skipped) joined by Separator.
QString FormatPropertyPath(const QString& Path, const QString& Separator);

class TksOILoader
{
public:
    // The host's callbacks; any may be left empty.
    std::function<void(TksOIRow* Row, const QString& Value, const OleVariant& ExtValue)> OnValueChanged;
    std::function<void(TksOIRow* Row, bool Flag)> OnVarFlagChanged;
    // Once per simple row while loading; ImageIndex comes preset to -1.
    std::function<void(TksOIRow* Row, int& ImageIndex, const QString& Group)> OnGetRowImage;
    // The text of the named style, before the style editor opens.
    std::function<void(const QString& Name, QString& Text)> OnRequestExtValue;
    // Key = Tag of each enclosing complex row; the callee fills each Text.
    std::function<void(TksSimpleList& List)> OnRequestComplexValues;
    // The ellipsis of an external style row.
    std::function<void(QString& Value, bool& Changed)> OnEditCustomValue;
    // The ";"-separated names of the project's styles.
    std::function<void(QString& List)> OnRequestStyleList;

    // The dialogs the edits need; the view sets them, tests script them.
    // Chooses one of Names (two or more); false when cancelled. AllowCancel is
    // false when a typed name is resolved (a value must result) and true behind
    // the ellipsis button.
    std::function<bool(const QStringList& Names, QString& Chosen, bool AllowCancel)> SelectStyle;
    // Edits the named style; false when cancelled. Unset: the ellipsis of a
    // drop-down style row ends once the style is chosen.
    std::function<bool(const QString& RepositoryGroup, QString& StyleName, QString& StyleText)> EditStyle;

    // The file dialog of image rows.
    KsFileDialogOptions ImageDialog;
    bool EventsEnabled = true;
    bool SkipColorChange = false;
    QString ItemCode; // internal code of the active plug-in item (the style group)

    TksOILoader();
    ~TksOILoader();
    TksOILoader(const TksOILoader&) = delete;
    TksOILoader& operator=(const TksOILoader&) = delete;

    // ---- rows --------------------------------------------------------------
    int TopRowCount() const { return int(FRows.size()); }
    TksOIRow* TopRow(int Index) const;
    // Every row in display order (parents before their children).
    std::vector<TksOIRow*> AllRows() const;
    // The first row with this caption along the path of captions ("a.b.c");
    // nullptr when none. A convenience for the host and for tests.
    TksOIRow* FindRow(const QString& CaptionPath) const;
    // Removes every row (the host clears the inspector when the item closes).
    void Clear();

    TksOIRow* FocusedRow() const { return FFocused; }
    void SetFocusedRow(TksOIRow* Row);

    // ---- loading and filtering ---------------------------------------------
    // Shows Properties (may be null) for an object of kind ObjectCode. Rows are
    // kept and updated when the code is the same as the last load. A failing
    // property call raises EOleException and ends the load; the rows read so
    // far stay.
    void LoadProperties(const QString& ObjectCode, Iks_Properties* Properties);
    // Shows only simple rows whose caption begins with one of the words of
    // Filter (split at "," and ";"), and with ShowValued only those whose value
    // differs from the default, together with their ancestors.
    void ApplyFilter(const QString& Filter, bool ShowValued);
    // Records the expanded state of the complex rows shown now.
    void SaveExpandState();

    // Batches changes: the view refreshes once when the outermost bracket ends.
    void BeginUpdate();
    void EndUpdate();

    // The captions from the top row down to Row, each followed by ".".
    QString GetRowFullPath(const TksOIRow* Row) const;
    // "Current property path: " followed by Row's path joined with " \ ".
    QString PropertyPathText(const TksOIRow* Row) const;
    // The description of Row's property; empty when it has none.
    QString RowDescription(const TksOIRow* Row) const;
    // The focused row's editor value as text; empty when no row is focused.
    QString GetEditText() const;

    TksPropAddInfoHolder& AddInfo() { return FAddInfo; }
    const TksTOClassList& ClassList() const { return FClassList; }
    TksTOClassItem* CurrentClass() const { return FCurrentClass; }
    QString LastObjectCode() const { return FLastObjectCode; }
    qint64 LastLoadTime() const { return FLastLoadTime; } // milliseconds

    // ---- edits (the view's editors call these; each reports as the user's edit) --
    // Text, large text, integer, Boolean and combo rows: the editor's new text.
    // An integer row keeps digits and "-" only.
    void EditValue(TksOIRow* Row, const QString& Text);
    // Colour rows: Text is the editor value as text (a decimal TColor, empty
    // for an empty cell).
    void EditColor(TksOIRow* Row, const QString& Text);
    // Custom colour of a colour row: Pick is the colour dialog (preset with the
    // row's colour, answering false when cancelled).
    void PickCustomColor(TksOIRow* Row, const std::function<bool(TColor& Color)>& Pick);
    // Image rows: the chosen file. Raises EInOutError when it cannot be read.
    void EditImageFile(TksOIRow* Row, const QString& FileName);
    // Image rows: the ellipsis button (the file dialog through the prompt service).
    void ImageEllipsis(TksOIRow* Row);
    // Style rows: a typed or picked style name.
    void EditStyleName(TksOIRow* Row, const QString& Name);
    // Style rows: the ellipsis button.
    void StyleEllipsis(TksOIRow* Row);
    // The same with the text the row's open editor holds (typed, not yet committed).
    void StyleEllipsis(TksOIRow* Row, const QString& EditorText);
    // Complex rows: the is-variable check box.
    void EditVarFlag(TksOIRow* Row, int Flag);

    // Sets a row's value without reporting it (the host's own writes).
    void SetRowValue(TksOIRow* Row, const QString& Value);

    // Fires OnValueChanged, then refreshes the complex rows above Row.
    void DoValueChanged(TksOIRow* Row, const QString& Value, const OleVariant& ExtValue);

    // Counts the loads and clears: a row pointer taken before a callback is
    // stale when the count changed meanwhile (the host reloaded the rows).
    quint64 Generation() const { return FGeneration; }

    // Notifications for the view: rows were added or removed (Rebuilt) or
    // only changed in place.
    std::function<void()> OnRowsRebuilt;
    std::function<void()> OnRowsChanged;

private:
    using RowList = std::vector<std::unique_ptr<TksOIRow>>;

    void AddPropertyRows(Iks_Properties* Properties, TksOIRow* Parent);
    TksOIRow* AddPropertyRow(Iks_Property* P, TksOIRow* Parent, RowList& Old, RowList& Ordered);
    std::unique_ptr<TksOIRow> TakeRow(RowList& Old, const QString& MatchName, bool Complex, quint8 Kind);
    void SetupEditorRow(TksEditorRow* Row, Iks_Property* P, quint8 Kind, bool IsNew);
    void SetupComplexRow(TksMultiEditorRow* Row, Iks_Property* P, bool IsNew);
    QString GetRowPath(const TksOIRow* Row) const;
    bool ChooseStyle(QString& Name, bool AllowCancel);
    // Whether Value (a file name for an image row) is one the row's property may not
    // hold (ValueRefusal: a character no project file can hold, or a number, a Boolean
    // or a colour too long); the refusal is shown and the row keeps its value.
    bool RefusedValue(TksOIRow* Row, const QString& Value, bool FileName = false);
    void Changed(bool Structure);

    RowList FRows;
    TksOIRow* FFocused = nullptr;
    TksPropAddInfoHolder FAddInfo;
    TksTOClassList FClassList;
    TksTOClassItem* FCurrentClass = nullptr;
    QString FLastObjectCode;
    qint64 FLastLoadTime = 0;
    quint64 FGeneration = 0;
    int FUpdateCount = 0;
    bool FRebuilt = false;
    bool FChanged = false;
};

// The shown text of a Boolean, integer, colour and combo property value; used
// by the loader and exposed for its tests. An integer text shows its digits and
// minus sign as a number ("12px" 12, "007" 7); a whole number past the 32-bit range
// shows its digits; any other text that does not convert ("1-2") gives an empty text. A colour text is a decimal TColor when it is "#...", a colour
// name or an integer; any other text ("transparent", "rgb(1,2,3)") stays as it
// is, trimmed, and shows with an empty swatch.
QString OIBooleanValue(const QString& Text);
QString OIIntegerValue(const QString& Text);
QString OIColorValue(const QString& Text);
// The drop-down list of a combo row and the list item its text selects.
QStringList OIComboItems(const QString& SelectValues, bool DisableEmpty);
QString OIComboValue(const QString& Text, const QStringList& Items, bool NonFixed);
// The text a colour edit reports: a named colour's lower-case name, any other
// colour "#RRGGBB"; Text is a decimal TColor (other texts pass unchanged).
QString OIColorReportText(const QString& Text);
