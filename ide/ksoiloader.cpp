/*
 * Builds and keeps the inspector's row tree from an Iks_Properties collection. A property with
 * nested properties becomes a TksMultiEditorRow (complex); any other becomes a TksEditorRow whose
 * editor kind follows its property type. On each load, rows from the previous load are reused when
 * their match name and shape agree, so captions and expansion carry over. Expansion of complex
 * rows is also remembered per object code. Every load and Clear bumps FGeneration; edit paths that
 * call the host or open dialogs compare it afterwards and drop their Row pointer if the rows were
 * rebuilt. BeginUpdate, EndUpdate and Changed batch the notices, so a batch fires at most one
 * OnRowsRebuilt or OnRowsChanged.
 */
#include "ksoiloader.h"

#include "kscomerror.h"
#include "ksparams.h"
#include "kspaths.h"
#include "ksproperties.h"
#include "ksvariantutils.h"
#include "ksxmlwriter.h"

#include <QElapsedTimer>

#include <algorithm>

// ---------------------------------------------------------------------------
// Rows and the small collections
// ---------------------------------------------------------------------------

TksOIRow* TksOIRow::Child(int Index) const
{
    // An index out of range gives nullptr instead of failing; for example, Child(-1) and
    // Child(ChildCount()) both give nullptr.
    return Index >= 0 && Index < ChildCount() ? FChildren[std::size_t(Index)].get() : nullptr;
}

int TksOIRow::Index() const
{
    // A linear search of the parent's children; it also gives -1 for a row its parent does not
    // hold.
    if (!FParent) return -1; // top rows answer through the loader
    for (int i = 0; i < FParent->ChildCount(); ++i)
        if (FParent->Child(i) == this) return i;
    return -1;
}

// Returns the first item with that DescrID, or nullptr.
TksPropAIItem* TksPropAddInfoHolder::FindByID(int ID) const
{
    return FindFirst([ID](const TksPropAIItem& Item) { return Item.DescrID == ID; });
}

TksTOExpandSaverItem* TksTOExpandSaver::FindByName(const QString& Name) const
{
    // Names match ignoring case, as IsSameText does elsewhere; the first match wins.
    return FindFirst([&](const TksTOExpandSaverItem& Item) { return IsSameText(Item.Name, Name); });
}

TksTOClassItem* TksTOClassList::FindByName(const QString& Name) const
{
    return FindFirst([&](const TksTOClassItem& Item) { return IsSameText(Item.Name, Name); });
}

QString FormatPropertyPath(const QString& Path, const QString& Separator)
{
    return Path.split(u'.', Qt::SkipEmptyParts).join(Separator);
}

// ---------------------------------------------------------------------------
// Shown values
// ---------------------------------------------------------------------------

namespace {

// The member pointer chooses which string getter is read, e.g. Str(P, &Iks_Property::get_Group); a
// failing HRESULT goes through OleCheck instead of yielding a value.
QString Str(Iks_Property* P, HRESULT (Iks_Property::*Get)(BSTR*))
{
    QString Value;
    OleCheck((P->*Get)(&Value));
    return Value;
}

bool Flag(Iks_Property* P, HRESULT (Iks_Property::*Get)(VARIANT_BOOL*))
{
    VARIANT_BOOL Value = VARIANT_FALSE;
    OleCheck((P->*Get)(&Value));
    // Any nonzero VARIANT_BOOL counts as true, not only VARIANT_TRUE.
    return Value != VARIANT_FALSE;
}

// VisibleValue, or PropValue when VisibleValue is empty.
QString RuleA(const QString& PropValue, const QString& VisibleValue)
{
    // For example, PropValue "3" with an empty VisibleValue gives "3".
    return VisibleValue.isEmpty() ? PropValue : VisibleValue;
}

// PropValue when it equals VisibleValue ignoring case, else VisibleValue.
QString RuleB(const QString& PropValue, const QString& VisibleValue)
{
    // ("True", "true") gives "True"; ("1", "Yes") gives "Yes".
    return IsSameText(PropValue, VisibleValue) ? PropValue : VisibleValue;
}

// Complex rows never reach this switch, because AddPropertyRow picks ekComplex first. Types with
// no case, such as ptString, get the plain text editor.
quint8 KindOf(ksPropType Type)
{
    switch (Type) {
    case ptLargeString: return ekLargeText;
    case ptInteger: return ekInteger;
    case ptColor: return ekColor;
    case ptBoolean: return ekBoolean;
    case ptImage: return ekImage;
    case ptCombo: return ekCombo;
    case ptStyle: return ekStyle;
    default: return ekText;
    }
}

TksEditorRow* AsEditor(TksOIRow* Row)
{
    // Only complex rows are TksMultiEditorRow; AddPropertyRow makes every other row a
    // TksEditorRow, so the cast holds. Null and complex rows give nullptr, which lets callers test
    // once.
    return Row && !Row->IsComplex() ? static_cast<TksEditorRow*>(Row) : nullptr;
}

} // namespace

QString OIBooleanValue(const QString& Text)
{
    // Whatever TextToBool rejects becomes "false", so the result is only ever "true" or "false".
    return TextToBool(Text) ? QStringLiteral("true") : QStringLiteral("false");
}

QString OIIntegerValue(const QString& Text)
{
    // An unset integer stays empty instead of showing 0.
    if (Text.isEmpty()) return {};
    try {
        return QString::number(FilteredStrToInt(Text));
    } catch (const EConvertError&) {
    }
    // A whole number past the 32-bit range (the box takes up to 64 characters of
    // digits) shows its digits, so that the row shows what the property holds; what
    // is no number ("1-2") gives an empty cell, not a failed load.
    QString Digits = Text;
    // Keeps only digits and minus signs: "12 345" becomes "12345".
    Digits.removeIf([](QChar C) { return !((C >= u'0' && C <= u'9') || C == u'-'); });
    const qsizetype Sign = Digits.startsWith(u'-') ? 1 : 0;
    // A lone "-" or a minus after the first position gives an empty cell.
    if (Digits.size() == Sign || QStringView(Digits).mid(Sign).contains(u'-')) return {};
    qsizetype Zeros = Sign;
    // The loop stops before the last character, so "000" keeps one "0".
    while (Zeros + 1 < Digits.size() && Digits.at(Zeros) == u'0')
        ++Zeros;
    // Removes only the leading zeros after the sign: "-0099999999999" has Sign 1 and Zeros 3, so
    // remove(1, 2) gives "-99999999999".
    return Digits.remove(Sign, Zeros - Sign);
}

QString OIColorValue(const QString& Text)
{
    // Text starting with "#" and colour names become the colour's number. Integer text is
    // normalised like an integer row. Any other text is kept as trimmed.
    const QString Value = Text.trimmed();
    if (Value.isEmpty()) return {};
    if (Value.startsWith(u'#')) return QString::number(HexToColor(Value));
    if (IsColorName(Value)) return QString::number(ColorNameToColor(Value));
    return IsIntegerText(Value) ? OIIntegerValue(Value) : Value;
}

QStringList OIComboItems(const QString& SelectValues, bool DisableEmpty)
{
    QStringList Items;
    SplitToList(SelectValues, Items, QStringLiteral(";"), true);
    // Unless DisableEmpty is set, an empty first item lets the value be cleared: when the split
    // gives "a" and "b", the list is "", "a", "b".
    if (!DisableEmpty) Items.prepend(QString());
    return Items;
}

QString OIComboValue(const QString& Text, const QStringList& Items, bool NonFixed)
{
    // Empty text and free-text combos pass unchanged. A fixed combo takes the list's own spelling
    // ("RED" with item "Red" gives "Red") and empties text that matches no item.
    if (Text.isEmpty() || NonFixed) return Text;
    for (const QString& Item : Items)
        if (IsSameText(Item, Text)) return Item;
    return {};
}

QString OIColorReportText(const QString& Text)
{
    // The reverse of OIColorValue, used for what is reported. Integer text becomes a lower-case
    // colour name when the colour has one, else "#" plus ColorToHex; other text passes unchanged.
    if (!IsIntegerText(Text)) return Text;
    const TColor Color = TColor(Text.trimmed().toInt());
    if (IsNamedColor(Color)) return ColorToColorName(Color).toLower();
    return u'#' + ColorToHex(Color);
}

// ---------------------------------------------------------------------------
// Loader
// ---------------------------------------------------------------------------

TksOILoader::TksOILoader() = default;
TksOILoader::~TksOILoader() = default;

TksOIRow* TksOILoader::TopRow(int Index) const
{
    // Bounds are checked as in TksOIRow::Child.
    return Index >= 0 && Index < TopRowCount() ? FRows[std::size_t(Index)].get() : nullptr;
}

std::vector<TksOIRow*> TksOILoader::AllRows() const
{
    std::vector<TksOIRow*> Rows;
    // Depth-first, each row before its children, hidden rows included. Walk is a std::function so
    // that the lambda can call itself.
    std::function<void(const RowList&)> Walk = [&](const RowList& List) {
        for (const auto& Row : List) {
            Rows.push_back(Row.get());
            Walk(Row->FChildren);
        }
    };
    Walk(FRows);
    return Rows;
}

TksOIRow* TksOILoader::FindRow(const QString& CaptionPath) const
{
    const RowList* List = &FRows;
    TksOIRow* Found = nullptr;
    // Each dot-separated caption is matched ignoring case at its own level, and the first match
    // wins: "Font.Size" finds top row "Font", then its child "Size". An empty path gives nullptr.
    for (const QString& Caption : CaptionPath.split(u'.', Qt::SkipEmptyParts)) {
        Found = nullptr;
        for (const auto& Row : *List)
            if (IsSameText(Row->Caption, Caption)) {
                Found = Row.get();
                break;
            }
        if (!Found) return nullptr;
        List = &Found->FChildren;
    }
    return Found;
}

void TksOILoader::Clear()
{
    // The generation bump makes edit paths that are waiting on a dialog drop their Row. The class
    // list is kept, but FLastObjectCode is cleared, so the expansion of the cleared rows is not
    // saved unless SaveExpandState runs first.
    ++FGeneration;
    FFocused = nullptr;
    FRows.clear();
    FAddInfo.Clear();
    FLastObjectCode.clear();
    Changed(true);
}

void TksOILoader::SetFocusedRow(TksOIRow* Row)
{
    // Records the pointer only; no loader callback fires.
    FFocused = Row;
}

void TksOILoader::BeginUpdate()
{
    ++FUpdateCount;
}

void TksOILoader::EndUpdate()
{
    // Unmatched calls are ignored. Only the outermost EndUpdate reports. The flags are cleared
    // before the callback, so changes made inside the callback start a new batch.
    if (FUpdateCount == 0 || --FUpdateCount > 0) return;
    const bool Rebuilt = FRebuilt, Any = FChanged;
    FRebuilt = FChanged = false;
    // A rebuild outranks a plain change, so a batch fires exactly one of the two callbacks.
    if (Rebuilt) {
        if (OnRowsRebuilt) OnRowsRebuilt();
    } else if (Any && OnRowsChanged) {
        OnRowsChanged();
    }
}

void TksOILoader::Changed(bool Structure)
{
    // The structure flag stays set until the batch ends. Outside any update, Changed opens and
    // closes a one-level update, so the callback fires at once.
    FRebuilt = FRebuilt || Structure;
    FChanged = true;
    if (FUpdateCount == 0) {
        BeginUpdate();
        EndUpdate();
    }
}

void TksOILoader::LoadProperties(const QString& ObjectCode, Iks_Properties* Properties)
{
    BeginUpdate();
    QElapsedTimer Timer;
    Timer.start();
    // The guard records the load time and ends the update even when a COM call throws halfway
    // through.
    struct EndGuard {
        TksOILoader* L;
        QElapsedTimer& T;
        ~EndGuard()
        {
            L->FLastLoadTime = T.elapsed();
            L->EndUpdate();
        }
    } Guard{this, Timer};

    // Must run before FLastObjectCode and the rows change; otherwise the previous object's
    // expansion would be lost or filed under the new code.
    SaveExpandState();
    ++FGeneration;
    FCurrentClass = nullptr;
    if (!ObjectCode.isEmpty()) {
        // Each object code gets a class entry on first sight; it holds that code's remembered
        // expansion.
        FCurrentClass = FClassList.FindByName(ObjectCode);
        if (!FCurrentClass) {
            FCurrentClass = FClassList.Add();
            FCurrentClass->Name = ObjectCode;
        }
    }
    FFocused = nullptr;
    // Rows are kept only for the same object code (ignoring case), so that AddPropertyRows can
    // reuse them.
    if (!IsSameText(ObjectCode, FLastObjectCode)) FRows.clear();
    FLastObjectCode = ObjectCode;
    FAddInfo.Clear();
    // Inside the update this only marks the rebuild; the notice fires when Guard ends the update.
    Changed(true);
    if (Properties) {
        AddPropertyRows(Properties, nullptr);
    } else {
        FRows.clear();
    }
}

void TksOILoader::AddPropertyRows(Iks_Properties* Properties, TksOIRow* Parent)
{
    // The previous rows are moved into Old. Each property claims at most one of them through
    // TakeRow, and rows left unclaimed are destroyed with Old at the end of the call.
    RowList& Target = Parent ? Parent->FChildren : FRows;
    RowList Old = std::move(Target);
    Target.clear();
    // Rows are built into Ordered and put in place even when a call fails, so
    // the rows read so far stay and no stale row survives.
    RowList Ordered;
    // Put is declared last, so it is destroyed first: Target receives Ordered before Old is freed,
    // on return and on a throw alike.
    struct Commit {
        RowList& Target;
        RowList& Ordered;
        ~Commit() { Target = std::move(Ordered); }
    } Put{Target, Ordered};

    std::int32_t Count = 0;
    OleCheck(Properties->get_Count(&Count));
    for (std::int32_t i = 0; i < Count; ++i) {
        ComPtr<IDispatch> Item;
        OleCheck(Properties->get_Items(i, Item.put()));
        ComPtr<Iks_Property> P = Item.as<Iks_Property>();
        TksOIRow* Row = AddPropertyRow(P.get(), Parent, Old, Ordered);
        ComPtr<Iks_Properties> Nested;
        OleCheck(P->get_Properties(Nested.put()));
        // A complex row gets an expand-saver entry the first time its path is seen, because
        // SaveExpandState only updates entries that already exist.
        if (Row->IsComplex() && FCurrentClass) {
            const QString Path = GetRowPath(Row);
            if (!Path.isEmpty() && !FCurrentClass->ExpandSaver.FindByName(Path))
                FCurrentClass->ExpandSaver.Add()->Name = Path;
        }
        // The recursion turns Row's old children into that level's Old, so reuse works level by
        // level.
        if (Nested) AddPropertyRows(Nested.get(), Row);
    }
}

std::unique_ptr<TksOIRow> TksOILoader::TakeRow(RowList& Old, const QString& MatchName, bool Complex, quint8 Kind)
{
    // Takes the first old row whose match name agrees ignoring case. Erasing it means that, with
    // duplicate names, the second property gets the second matching row. Ownership moves to the
    // caller.
    for (auto it = Old.begin(); it != Old.end(); ++it) {
        TksOIRow* Row = it->get();
        if (!IsSameText(Row->MatchName, MatchName)) continue;
        // A property that changed its kind gets a new row of the right kind.
        if (Row->IsComplex() != Complex || (!Complex && Row->EditorKind != Kind)) continue;
        std::unique_ptr<TksOIRow> Taken = std::move(*it);
        Old.erase(it);
        return Taken;
    }
    return nullptr;
}

TksOIRow* TksOILoader::AddPropertyRow(Iks_Property* P, TksOIRow* Parent, RowList& Old, RowList& Ordered)
{
    std::int32_t ID = -1;
    OleCheck(P->get_ID(&ID));
    // The description is stored once per property ID; a later property with the same ID keeps the
    // first description.
    if (!FAddInfo.FindByID(ID)) {
        TksPropAIItem* Info = FAddInfo.Add();
        Info->DescrID = ID;
        Info->Description = Str(P, &Iks_Property::get_Description);
    }
    ComPtr<Iks_Properties> Nested;
    OleCheck(P->get_Properties(Nested.put()));
    ksPropType Type = ptString;
    OleCheck(P->get_PropType(&Type));
    const bool Complex = bool(Nested);
    const quint8 Kind = Complex ? quint8(ekComplex) : KindOf(Type);

    // The match name is the real name, or the visible name when the real name is empty. A reused
    // row keeps its own spelling.
    QString MatchName = Str(P, &Iks_Property::get_RealName);
    if (MatchName.isEmpty()) MatchName = Str(P, &Iks_Property::get_VisibleName);

    std::unique_ptr<TksOIRow> Row = TakeRow(Old, MatchName, Complex, Kind);
    const bool IsNew = !Row;
    if (IsNew) {
        if (Complex)
            Row = std::make_unique<TksMultiEditorRow>();
        else
            Row = std::make_unique<TksEditorRow>();
        Row->MatchName = MatchName;
    }
    Row->FParent = Parent;
    TksOIRow* Result = Row.get();
    // The row is placed in Ordered before it is set up, so a throw during setup still leaves it in
    // the tree.
    Ordered.push_back(std::move(Row));
    if (Complex)
        SetupComplexRow(static_cast<TksMultiEditorRow*>(Result), P, IsNew);
    else
        SetupEditorRow(static_cast<TksEditorRow*>(Result), P, Kind, IsNew);
    return Result;
}

void TksOILoader::SetupEditorRow(TksEditorRow* Row, Iks_Property* P, quint8 Kind, bool IsNew)
{
    const QString VisibleName = Str(P, &Iks_Property::get_VisibleName);
    // Caption and Expanded are set only on new rows; a reused row keeps its caption.
    if (IsNew) {
        Row->Caption = VisibleName;
        Row->Expanded = false;
    }
    const bool Visible = Flag(P, &Iks_Property::get_IsVisible);
    // Visible is reset to the property's own visibility, so any earlier filter no longer applies.
    Row->Hidden = !Visible;
    Row->Visible = Visible;
    OleCheck(P->get_ID(&Row->Tag));
    Row->EditorKind = Kind;
    OleCheck(P->get_PropType(&Row->PropType));
    Row->DefaultValue = Str(P, &Iks_Property::get_DefaultValue);
    if (OnGetRowImage) {
        // A handler that leaves the index alone gets -1 stored. Without a handler, a reused row
        // keeps its old ImageIndex.
        int ImageIndex = -1;
        OnGetRowImage(Row, ImageIndex, Str(P, &Iks_Property::get_Group));
        Row->ImageIndex = ImageIndex;
    }

    const QString PropValue = Str(P, &Iks_Property::get_PropValue);
    const QString VisibleValue = Str(P, &Iks_Property::get_VisibleValue);
    // Only images set FullValue, and only images and styles set ReadOnly, so both are reset on
    // every load.
    Row->FullValue.clear();
    Row->ReadOnly = false;
    switch (Kind) {
    case ekText:
    case ekLargeText:
        Row->Value = RuleA(PropValue, VisibleValue);
        break;
    case ekInteger:
        Row->Value = OIIntegerValue(RuleA(PropValue, VisibleValue));
        break;
    case ekColor:
        // Colours use PropValue alone; the visible value is ignored.
        Row->Value = OIColorValue(PropValue);
        break;
    case ekBoolean:
        Row->Value = OIBooleanValue(RuleB(PropValue, VisibleValue));
        break;
    case ekImage:
        // The whole path is kept in FullValue while the cell shows only the file name. The cell is
        // read-only; a new file comes through ImageEllipsis.
        Row->FullValue = PropValue;
        Row->Value = FileNamePart(RuleB(PropValue, VisibleValue));
        Row->ReadOnly = true;
        break;
    case ekCombo: {
        OleVariant AddProps;
        OleCheck(P->get_AddProps(&AddProps));
        TksParams Params;
        OleCheck(Params.SetParams(AddProps));
        const bool NonFixed = VariantToBool(Params.GetValueByName(QStringLiteral("NonFixedCMB")));
        Row->FreeText = NonFixed;
        Row->Items = OIComboItems(VariantToText(Params.GetValueByName(QStringLiteral("SelectValues"))),
                                  VariantToBool(Params.GetValueByName(QStringLiteral("DisableEmptyCMB"))));
        Row->Value = OIComboValue(RuleB(PropValue, VisibleValue), Row->Items, NonFixed);
        break;
    }
    case ekStyle: {
        // ExternalStyle is read only when the row is created. External styles are read-only and
        // edited through OnEditCustomValue; the others also accept typed names.
        if (IsNew) {
            OleVariant AddProps;
            OleCheck(P->get_AddProps(&AddProps));
            TksParams Params;
            OleCheck(Params.SetParams(AddProps));
            Row->ExternalStyle = VariantToBool(Params.GetValueByName(QStringLiteral("ExternalStyle")));
            Row->FreeText = !Row->ExternalStyle;
        }
        Row->ReadOnly = Row->ExternalStyle;
        Row->Value = RuleB(PropValue, VisibleValue);
        break;
    }
    default:
        break;
    }
}

void TksOILoader::SetupComplexRow(TksMultiEditorRow* Row, Iks_Property* P, bool IsNew)
{
    // HasVarCheckBox is fixed when the row is created; VarFlag is refreshed on every load.
    if (IsNew) {
        Row->Expanded = false;
        Row->EditorKind = ekComplex;
        Row->HasVarCheckBox = !Flag(P, &Iks_Property::get_ForceDisableVariable);
    }
    const bool Visible = Flag(P, &Iks_Property::get_IsVisible);
    Row->Hidden = !Visible;
    Row->Visible = Visible;
    OleCheck(P->get_ID(&Row->Tag));
    // Unlike editor rows, complex rows refresh their caption on every load.
    Row->Caption = Str(P, &Iks_Property::get_VisibleName);
    Row->EditorValue = Str(P, &Iks_Property::get_PropValue);
    Row->VarFlag = Flag(P, &Iks_Property::get_IsVariable) ? 1 : 0;
    // A remembered state overrides the default collapse, for new and reused rows alike.
    if (FCurrentClass)
        if (const TksTOExpandSaverItem* Saved = FCurrentClass->ExpandSaver.FindByName(GetRowPath(Row)))
            Row->Expanded = Saved->Expanded;
}

QString TksOILoader::GetRowPath(const TksOIRow* Row) const
{
    // Only complex rows have a path, built from the captions of complex ancestors: "Font" under
    // "Style" gives "Style.Font".
    if (!Row || !Row->IsComplex()) return {};
    for (const TksOIRow* Up = Row->Parent(); Up; Up = Up->Parent())
        if (Up->IsComplex()) return GetRowPath(Up) + u'.' + Row->Caption;
    return Row->Caption;
}

void TksOILoader::SaveExpandState()
{
    // Works on the rows shown for FLastObjectCode and updates only entries that AddPropertyRows
    // created.
    if (FLastObjectCode.isEmpty()) return;
    TksTOClassItem* Class = FClassList.FindByName(FLastObjectCode);
    if (!Class) return;
    for (TksOIRow* Row : AllRows()) {
        const QString Path = GetRowPath(Row);
        if (Path.isEmpty()) continue;
        if (TksTOExpandSaverItem* Item = Class->ExpandSaver.FindByName(Path)) Item->Expanded = Row->Expanded;
    }
}

void TksOILoader::ApplyFilter(const QString& Filter, bool ShowValued)
{
    BeginUpdate();
    // An empty filter without ShowValued shows every row that is not hidden. Otherwise every row
    // is hidden first and then re-shown below.
    const bool ShowAll = Filter.isEmpty() && !ShowValued;
    const std::vector<TksOIRow*> Rows = AllRows();
    for (TksOIRow* Row : Rows) Row->Visible = !Row->Hidden && ShowAll;
    if (!ShowAll) {
        QStringList Words;
        // Words are split at "," or ";". A row passes if its caption starts with any word, so
        // "fo,si" shows "Font" and "Size".
        SplitToList(Filter, Words, QStringLiteral(",;"), false);
        for (TksOIRow* Row : Rows) {
            const TksEditorRow* Editor = AsEditor(Row);
            if (!Editor || Editor->Hidden) continue;
            // ShowValued keeps only rows whose value differs, ignoring case, from the default.
            const bool ValuePass = !ShowValued || !IsSameText(Editor->Value, Editor->DefaultValue);
            const bool WordPass = Words.isEmpty() ||
                                  std::any_of(Words.begin(), Words.end(), [&](const QString& Word) {
                                      return StartsWithText(Editor->Caption, Word);
                                  });
            if (!ValuePass || !WordPass) continue;
            // Shows the row and its ancestors, stopping at one that is already visible or is
            // hidden. Complex rows appear only through a passing descendant.
            for (TksOIRow* Up = Row; Up && !Up->Visible && !Up->Hidden; Up = Up->Parent()) Up->Visible = true;
        }
    }
    Changed(false);
    EndUpdate();
}

QString TksOILoader::GetRowFullPath(const TksOIRow* Row) const
{
    QString Path;
    // Every ancestor is included, editor rows too, each followed by a dot: "Font.Size.".
    for (; Row; Row = Row->Parent()) Path.prepend(Row->Caption + u'.');
    return Path;
}

QString TksOILoader::PropertyPathText(const TksOIRow* Row) const
{
    return QStringLiteral("Current property path: ") + FormatPropertyPath(GetRowFullPath(Row), QStringLiteral(" \\ "));
}

QString TksOILoader::RowDescription(const TksOIRow* Row) const
{
    // Looked up by Tag, which holds the property ID; empty when nothing is recorded.
    const TksPropAIItem* Info = Row ? FAddInfo.FindByID(Row->Tag) : nullptr;
    return Info ? Info->Description : QString();
}

QString TksOILoader::GetEditText() const
{
    // Gives the Value of a focused editor row, the EditorValue of a focused complex row, and empty
    // text when nothing is focused.
    if (const TksEditorRow* Editor = AsEditor(FFocused)) return Editor->Value;
    if (FFocused) return static_cast<const TksMultiEditorRow*>(FFocused)->EditorValue;
    return {};
}

void TksOILoader::SetRowValue(TksOIRow* Row, const QString& Value)
{
    // Changes only what is shown: no refusal check and no OnValueChanged. Null and complex rows
    // are ignored.
    if (TksEditorRow* Editor = AsEditor(Row)) {
        Editor->Value = Value;
        Changed(false);
    }
}

// ---------------------------------------------------------------------------
// Edits
// ---------------------------------------------------------------------------

void TksOILoader::DoValueChanged(TksOIRow* Row, const QString& Value, const OleVariant& ExtValue)
{
    // The host may reload the rows inside the callback; the generation tells whether that
    // happened.
    const quint64 Before = FGeneration;
    if (OnValueChanged) OnValueChanged(Row, Value, ExtValue);
    // The host may have shown the properties again inside the call: the rows,
    // complex values included, are then fresh and Row may be gone.
    if (FGeneration != Before) return;
    // Collects the tags of the complex ancestors. The host fills in their new text, and each
    // ancestor found in the list gets it as its EditorValue.
    TksSimpleList List;
    for (TksOIRow* Up = Row ? Row->Parent() : nullptr; Up; Up = Up->Parent())
        if (Up->IsComplex()) List.AddKey(Up->Tag);
    if (List.Count() == 0 || !OnRequestComplexValues) return;
    OnRequestComplexValues(List);
    for (TksOIRow* Up = Row->Parent(); Up; Up = Up->Parent())
        if (Up->IsComplex())
            if (const TksSimpleListItem* Item = List.FindByKey(Up->Tag))
                static_cast<TksMultiEditorRow*>(Up)->EditorValue = Item->Text;
    Changed(false);
}

bool TksOILoader::RefusedValue(TksOIRow* Row, const QString& Value, bool FileName)
{
    // A value its property may not hold would not come back from the file as it was
    // (or not at all): the row keeps its value.
    const TksEditorRow* Editor = AsEditor(Row);
    // Complex rows are checked as ptString. It returns true after showing the error, and the
    // caller keeps the old value.
    const QString Refusal = ValueRefusal(Editor ? Editor->PropType : ptString, Value);
    if (Refusal.isEmpty()) return false;
    const QString What = FileName
        ? QStringLiteral("The file name \"%1\" for \"%2\"").arg(XmlShownText(Value), Row->Caption)
        : QStringLiteral("The value of \"%1\"").arg(Row->Caption);
    KsPrompt().MessageBox(KsMsgType::Error, What + u' ' + Refusal + QStringLiteral("; it was not changed."),
                          KsMsgButtons::OK);
    return true;
}

void TksOILoader::EditValue(TksOIRow* Row, const QString& Text)
{
    TksEditorRow* Editor = AsEditor(Row);
    if (!Editor) return;
    QString Value = Text;
    if (Editor->EditorKind == ekInteger) {
        // Integer text is cut down to digits and minus signs, and boolean text is normalised to
        // "true" or "false".
        Value.removeIf([](QChar c) { return !(c.isDigit() || c == u'-'); });
    } else if (Editor->EditorKind == ekBoolean) {
        Value = OIBooleanValue(Text);
    }
    if (RefusedValue(Row, Value)) {
        // A refused value still triggers Changed, so the view redraws the old value over the typed
        // text.
        Changed(false);
        return;
    }
    Editor->Value = Value;
    Changed(false);
    // EventsEnabled decides whether the host is told; the row keeps the new value either way.
    if (EventsEnabled) DoValueChanged(Row, Value, OleVariant());
}

void TksOILoader::EditColor(TksOIRow* Row, const QString& Text)
{
    TksEditorRow* Editor = AsEditor(Row);
    if (!Editor) return;
    // A one-shot skip: the text is stored without a refusal check or report, and the flag is
    // cleared.
    if (SkipColorChange) {
        SkipColorChange = false;
        Editor->Value = Text;
        Changed(false);
        return;
    }
    // The row keeps the editor's text, but the host gets the name or "#" form from
    // OIColorReportText. This report depends on OnValueChanged, not on EventsEnabled.
    const QString Reported = OIColorReportText(Text);
    if (RefusedValue(Row, Reported)) {
        Changed(false);
        return;
    }
    Editor->Value = Text;
    Changed(false);
    if (OnValueChanged) DoValueChanged(Row, Reported, OleVariant());
}

void TksOILoader::PickCustomColor(TksOIRow* Row, const std::function<bool(TColor& Color)>& Pick)
{
    TksEditorRow* Editor = AsEditor(Row);
    if (!Editor || !Pick) return;
    // The dialog starts from the row's integer value, or 0xFFFFFF otherwise.
    TColor Color = IsIntegerText(Editor->Value) ? TColor(Editor->Value.toInt()) : TColor(0xFFFFFF);
    const quint64 Before = FGeneration;
    const bool Picked = Pick(Color);
    // The dialog runs an event loop: the rows may have been reloaded meanwhile.
    if (FGeneration != Before) return;
    if (Picked) {
        EditColor(Row, QString::number(Color));
    } else {
        // The editor falls back to its colour; that change is not the user's.
        SkipColorChange = true;
        EditColor(Row, Editor->Value);
    }
}

void TksOILoader::EditImageFile(TksOIRow* Row, const QString& FileName)
{
    TksEditorRow* Editor = AsEditor(Row);
    // The refusal message names the file. The file's bytes are stored on the property's info by
    // Tag and sent as the extended value; the host is told whatever EventsEnabled says.
    if (!Editor || RefusedValue(Row, FileName, true)) return;
    const OleVariant Bytes = FileToVariant(FileName);
    if (TksPropAIItem* Info = FAddInfo.FindByID(Row->Tag)) Info->ExtValue = Bytes;
    Editor->Value = FileNamePart(FileName);
    Editor->FullValue = FileName;
    Changed(false);
    DoValueChanged(Row, FileName, Bytes);
}

void TksOILoader::ImageEllipsis(TksOIRow* Row)
{
    if (!AsEditor(Row)) return;
    const quint64 Before = FGeneration;
    const QString FileName = KsPrompt().GetOpenFileName(ImageDialog);
    // A cancelled dialog (empty name) or reloaded rows change nothing.
    if (FGeneration == Before && !FileName.isEmpty()) EditImageFile(Row, FileName);
}

bool TksOILoader::ChooseStyle(QString& Name, bool AllowCancel)
{
    QString List;
    if (OnRequestStyleList) OnRequestStyleList(List);
    QStringList Candidates;
    // One candidate is taken directly and several go to SelectStyle. With none, Name stays as it
    // is and the result is still true; false comes only from a missing or declining SelectStyle.
    FilterByExtension(List, Name, Candidates);
    if (Candidates.size() == 1) {
        Name = Candidates.first();
    } else if (Candidates.size() > 1) {
        QString Chosen;
        if (!SelectStyle || !SelectStyle(Candidates, Chosen, AllowCancel)) return false;
        Name = Chosen;
    }
    return true;
}

void TksOILoader::EditStyleName(TksOIRow* Row, const QString& Name)
{
    TksEditorRow* Editor = AsEditor(Row);
    if (!Editor) return;
    if (RefusedValue(Row, Name)) {
        Changed(false);
        return;
    }
    // The typed name is stored and shown before a style is chosen; the host is told the chosen
    // name only if the chooser accepts and the rows were not reloaded.
    Editor->Value = Name;
    Changed(false);
    if (!EventsEnabled) return;
    QString Chosen = Name;
    const quint64 Before = FGeneration;
    if (!ChooseStyle(Chosen, false) || FGeneration != Before) return;
    DoValueChanged(Row, Chosen, OleVariant());
}

void TksOILoader::StyleEllipsis(TksOIRow* Row)
{
    // Uses the row's current value as the editor text.
    if (TksEditorRow* Editor = AsEditor(Row)) StyleEllipsis(Row, Editor->Value);
}

void TksOILoader::StyleEllipsis(TksOIRow* Row, const QString& EditorText)
{
    TksEditorRow* Editor = AsEditor(Row);
    if (!Editor) return;
    // The item's calls and the dialogs below may reload the rows: Row is used
    // only while they are the same.
    const quint64 Before = FGeneration;
    const auto Reloaded = [&] { return FGeneration != Before; };
    // External styles are edited by the host through OnEditCustomValue and reported with an
    // empty-string extended value.
    if (Editor->ExternalStyle) {
        QString Value = Editor->Value;
        bool Done = false;
        if (OnEditCustomValue) OnEditCustomValue(Value, Done);
        if (!Done || Reloaded() || RefusedValue(Row, Value)) return;
        Editor->Value = Value;
        Changed(false);
        DoValueChanged(Row, Value, OleVariant(QString()));
        return;
    }
    QString Name = EditorText;
    if (!ChooseStyle(Name, true) || !EditStyle || Reloaded()) return;
    QString Text;
    if (OnRequestExtValue) OnRequestExtValue(Name, Text);
    // Reloaded is checked after every outside call, since each can rebuild the rows.
    if (Reloaded() || !EditStyle(ItemCode, Name, Text) || Reloaded()) return;
    // The row shows and lists the part after the last dot, kept sorted, while the host is told the
    // full name and the style text.
    const QString ClassPart = ExtractAfterLastDot(Name);
    if (!Editor->Items.contains(ClassPart)) {
        Editor->Items.append(ClassPart);
        SortTextList(Editor->Items);
    }
    Editor->Value = ClassPart;
    Changed(false);
    DoValueChanged(Row, Name, OleVariant(Text));
}

void TksOILoader::EditVarFlag(TksOIRow* Row, int Flag)
{
    // Only complex rows that have the checkbox accept the flag. Any nonzero Flag is stored as 1
    // and reported as true.
    if (!Row || !Row->IsComplex()) return;
    auto* Complex = static_cast<TksMultiEditorRow*>(Row);
    if (!Complex->HasVarCheckBox) return;
    Complex->VarFlag = Flag ? 1 : 0;
    Changed(false);
    if (OnVarFlagChanged) OnVarFlagChanged(Row, IntToBool(Complex->VarFlag));
}
