// The value kinds of the property model.
#include "ksproperties.h"

#include "ksstrutils.h"

#include <stdexcept>

// Defines the concrete value kinds of the property model: each constructor fixes a property type
// and a value kind through SetKind, and the combo and style kinds keep the value kind their
// descriptor gives. Text-based kinds hold their value as a string, while the integer and boolean
// kinds parse that string on read, write it back through SetValue, and import a JS value only when
// its JS type matches. The array and sub-item kinds build their value from their sub-properties
// and write nothing when those are all empty. The style kind turns stored style text into a script
// object literal unless it holds a class name.
KS_PROPERTY_SLOTS(TksStrProperty)
KS_PROPERTY_SLOTS(TksStrLargeProperty)
KS_PROPERTY_SLOTS(TksComboProperty)
KS_PROPERTY_SLOTS(TksImageProperty)
KS_PROPERTY_SLOTS(TksStyleProperty)
KS_PROPERTY_SLOTS(TksColorProperty)
KS_PROPERTY_SLOTS(TksIntProperty)
KS_PROPERTY_SLOTS(TksBoolProperty)
KS_PROPERTY_SLOTS(TksArrayProperty)
KS_PROPERTY_SLOTS(TksSubItemProperty)

TksStrProperty::TksStrProperty(const TksCreateArgs& Args) : TksBaseProperty(Args)
{
    SetKind(ptString, vkText);
}

TksStrLargeProperty::TksStrLargeProperty(const TksCreateArgs& Args) : TksBaseProperty(Args)
{
    SetKind(ptLargeString, vkText);
}

TksComboProperty::TksComboProperty(const TksCreateArgs& Args) : TksStrProperty(Args)
{
    // Takes the value kind from the descriptor instead of fixing one, so a combo can carry
    // whatever kind its descriptor names.
    SetKind(ptCombo, Desc().ValueKind);
}

TksImageProperty::TksImageProperty(const TksCreateArgs& Args) : TksStrProperty(Args)
{
    SetKind(ptImage, vkImage);
}

TksColorProperty::TksColorProperty(const TksCreateArgs& Args) : TksStrProperty(Args)
{
    SetKind(ptColor, vkColor);
}

// ---------------------------------------------------------------------------------------

TksStyleProperty::TksStyleProperty(const TksCreateArgs& Args) : TksStrProperty(Args)
{
    SetKind(ptStyle, Desc().ValueKind);
}

QString TksStyleProperty::GetValue() const
{
    // A class name is returned as stored. Otherwise the stored text goes through RequestValue,
    // which needs a non-const object, hence the casts, and an empty or null result yields an empty
    // body.
    if (IsClassName)
        return Value;
    const OleVariant Style = const_cast<TksStyleProperty*>(this)->RequestValue(const_cast<TksStyleProperty*>(this),
                                                                                  Value);
    return StyleTextToScript(Style.isEmpty() || Style.isNull() ? QString() : Style.toString());
}

bool TksStyleProperty::SameOwnState(const TksBaseProperty& Other) const
{
    // Compares only IsClassName; the static_cast requires Other to be a TksStyleProperty.
    return IsClassName == static_cast<const TksStyleProperty&>(Other).IsClassName;
}

void TksStyleProperty::XmlText(QString& Text) const
{
    // A named style is saved by its name: its body is written into the script, and
    // loading the body back as a name would lose the style.
    if (!IsClassName)
        Text = GetStoredValue();
}

QString TksStyleProperty::StyleTextToScript(const QString& Text) const
{
    QString Result;
    // Splits on '|' and emits one key/value pair per word, joined by commas. For example,
    // "a=1||b=2" skips the empty middle word and yields the pair for a with "1", then the pair for
    // b with "2", each value escaped and double-quoted.
    for (const QString& Word : Text.split(QLatin1Char('|'))) {
        if (Word.isEmpty())
            continue;
        const qsizetype Eq = Word.indexOf(QLatin1Char('='));
        // A word without '=' still produces a pair, with an empty name and an empty value.
        const QString N = Eq < 0 ? QString() : Word.left(Eq);
        const QString V = Eq < 0 ? QString() : Word.mid(Eq + 1);
        if (!Result.isEmpty())
            Result += QLatin1Char(',');
        Result += ScriptObjectKey(N) + QLatin1String(":\"") + EscapeJSString(V) + QLatin1Char('"');
    }
    return Result;
}

// ---------------------------------------------------------------------------------------

TksIntProperty::TksIntProperty(const TksCreateArgs& Args) : TksBaseProperty(Args)
{
    SetKind(ptInteger, vkInteger);
}

int TksIntProperty::GetAsInteger() const
{
    const QString V = GetValue();
    // Null text, as judged with the descriptor's AllowEmptyValue, reads as 0. Text that does not
    // parse after trimming throws invalid_argument quoting the untrimmed text.
    if (IsNullText(V, Desc().AllowEmptyValue))
        return 0;
    bool Ok = false;
    const int N = V.trimmed().toInt(&Ok);
    if (!Ok)
        throw std::invalid_argument("'" + V.toStdString() + "' is not a valid integer value");
    return N;
}

void TksIntProperty::SetAsInteger(int N)
{
    SetValue(QString::number(N));
}

void TksIntProperty::ImportJSValue(const TksJSObjectView& JSObject, const QString& Key)
{
    // Non-integer numbers and every other JS type are ignored, leaving the current value
    // unchanged.
    if (JSObject.TypeOf(Key) == TksJSObjectView::jsNumber && JSObject.ValueIsInteger(Key))
        SetAsInteger(JSObject.ValueAsInt32(Key));
}

TksBoolProperty::TksBoolProperty(const TksCreateArgs& Args) : TksBaseProperty(Args)
{
    SetKind(ptBoolean, vkBoolean);
}

bool TksBoolProperty::GetAsBoolean() const
{
    const QString V = GetValue();
    // Empty text, "0" and text matching "false" read false. Anything else, such as "1" or "yes",
    // reads true.
    if (V.isEmpty() || V == QLatin1String("0"))
        return false;
    return !IsSameText(V, QStringLiteral("false"));
}

void TksBoolProperty::SetAsBoolean(bool B)
{
    SetValue(B ? QStringLiteral("true") : QStringLiteral("false"));
}

void TksBoolProperty::ImportJSValue(const TksJSObjectView& JSObject, const QString& Key)
{
    if (JSObject.TypeOf(Key) == TksJSObjectView::jsBoolean)
        SetAsBoolean(JSObject.ValueAsBoolean(Key));
}

// ---------------------------------------------------------------------------------------

TksArrayProperty::TksArrayProperty(const TksCreateArgs& Args) : TksStrProperty(Args)
{
    SetKind(ptString, vkArray);
    Describe().Bare();
}

bool TksArrayProperty::IsEmpty() const
{
    // The array is empty only when every element is empty, and an array with no elements counts as
    // empty.
    for (int I = 0; I < SubPropertyCount(); ++I)
        if (!SubProperty(I)->IsEmpty())
            return false;
    return true;
}

QString TksArrayProperty::JoinValues(const QString& Separator) const
{
    QString Text;
    for (int I = 0; I < SubPropertyCount(); ++I) {
        QString V = SubProperty(I)->GetValue();
        // An empty element is treated as "0", so later elements keep their positions. For example,
        // elements "" and "5" in an unquoted array join as two integer literals rather than one.
        if (V.isEmpty())
            V = QStringLiteral("0");
        if (!Text.isEmpty())
            Text += Separator;
        // Unquoted elements are numbers.
        Text += Desc().OpenQuote.isEmpty() && Desc().CloseQuote.isEmpty() ? ScriptIntegerLiteral(V)
                                                                           : QuoteLiteral(V).ToString();
    }
    return Text;
}

QString TksArrayProperty::GetValue() const
{
    if (IsEmpty())
        return QString();
    // The displayed value separates elements with ", ", while the script form in WriteScript uses
    // "," alone.
    return QLatin1Char('[') + JoinValues(QStringLiteral(", ")) + QLatin1Char(']');
}

TksScriptText TksArrayProperty::WriteScript(const QString& Name, int Level, TksJSVariableList* VarList,
                                            const QString& Separator) const
{
    // An empty array returns empty text, so no key is written for it.
    if (IsEmpty())
        return QString();
    const QString Key = ScriptKeyFor(Name);
    return ScriptLine(Level, QuoteKey(Key), Separator,
                      GetScriptValue(VarList, Key, QLatin1Char('[') + JoinValues(QStringLiteral(",")) + QLatin1Char(']')));
}

void TksArrayProperty::ImportFromJSObject(const TksJSObjectView& JSObject)
{
    const QStringList Names = JSObject.PropertyNames();
    for (const QString& Key : Names) {
        // Only keys that are integer text and index an existing element are imported. Other keys
        // and out-of-range indexes are skipped, so the element count never changes.
        if (!IsIntegerText(Key))
            continue;
        const int N = Key.toInt();
        if (N < 0 || N >= SubPropertyCount())
            continue;
        TksBaseProperty* Element = SubProperty(N);
        const QString Text = JSObject.ValueAsText(Key);
        // A number element takes only an integer: it is written without quotes. Any
        // other takes what its kind may hold.
        if (Element->Desc().ValueKind == vkInteger ? IsIntegerText(Text)
                                                   : ValueRefusal(Element->Desc().PropType, Text).isEmpty())
            Element->SetValue(Text);
    }
}

// ---------------------------------------------------------------------------------------

TksSubItemProperty::TksSubItemProperty(const TksCreateArgs& Args) : TksStrProperty(Args)
{
    SetKind(ptString, vkObject);
}

TksScriptText TksSubItemProperty::WriteScript(const QString& Name, int Level, TksJSVariableList* VarList,
                                              const QString& Separator) const
{
    // A compact descriptor passes level -1 to the sub-properties, and their output is then
    // stripped of line breaks so the object sits on one line.
    TksScriptText T = WriteSubPropertiesScript(Desc().Compact ? -1 : Level, VarList);
    // When no sub-property writes anything, the whole key is omitted.
    if (T.isEmpty())
        return QString();
    const QString Key = ScriptKeyFor(Name);
    TksScriptText Block(QLatin1Char('{'));
    if (Desc().Compact) {
        Block += RemoveLineBreaks(T.ToString()).trimmed();
        Block += QLatin1Char('}');
    } else {
        Block += std::move(T);
        // In the non-compact form, the closing brace goes on its own CRLF-terminated line,
        // indented to this property's level.
        Block += QStringLiteral("\r\n") + Indent(Level) + QLatin1Char('}');
    }
    return ScriptLine(Level, QuoteKey(Key), Separator, GetScriptValue(VarList, Key, Block));
}

QString TksSubItemProperty::GetValue() const
{
    // Renders the script only to test whether any sub-property would be written. The text and the
    // scratch variable list are discarded, and a non-empty result shows the caption in brackets.
    const TksScriptSummaryScope Summary;
    TksJSVariableList Scratch;
    if (WriteScript(ClassName(), 0, &Scratch, QStringLiteral(":")).isEmpty())
        return QString();
    return QLatin1Char('[') + GetCaption() + QLatin1Char(']');
}
