#include "ksgriddataliteral.h"

#include "ksproperties.h"

#include <QRegularExpression>

namespace {

bool IsBlank(QChar C)
{
    return C.isSpace();
}

bool IsQuote(QChar C)
{
    return C == QLatin1Char('"') || C == QLatin1Char('\'');
}

// A cursor over a data literal. Reading never throws: a malformed piece ends
// the reading and the caller keeps what it has.
class TksLiteralReader
{
public:
    TksLiteralReader(const QString& Text, const QString& Separators) : FText(Text), FSeparators(Separators) {}

    void SkipBlanks()
    {
        while (FPos < FText.size() && IsBlank(FText[FPos]))
            ++FPos;
    }
    bool AtEnd() const { return FPos >= FText.size(); }
    QChar Peek() const { return AtEnd() ? QChar() : FText[FPos]; }
    void Next() { ++FPos; }
    bool IsSeparator(QChar C) const { return !C.isNull() && FSeparators.contains(C); }

    // The elements of the array at the cursor, each read by ReadElement (which
    // returns false when it cannot read one). A hole between two separators
    // gives Hole(). Returns true when the closing "]" was reached.
    template <typename ReadElement, typename Hole>
    bool ReadArray(ReadElement&& Element, Hole&& HoleFound)
    {
        if (Peek() != QLatin1Char('['))
            return false;
        Next();
        bool expectValue = true;
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                return false;
            const QChar c = Peek();
            if (c == QLatin1Char(']')) {
                Next();
                return true;
            }
            if (IsSeparator(c)) {
                if (expectValue)
                    HoleFound();
                expectValue = true;
                Next();
                continue;
            }
            if (!expectValue || !Element())
                return false; // two values without a separator, or an unreadable one
            expectValue = false;
        }
    }

    // One row: its values. Returns true when the row was closed.
    bool ReadRow(QStringList& Values)
    {
        return ReadArray(
            [&] {
                QString value;
                if (!ReadValue(value))
                    return false;
                Values.append(value);
                return true;
            },
            [&] { Values.append(QString()); });
    }

    // A value inside a row: a string, a nested array or object (kept as
    // written) or a bare word (number, true, null ...). Stops before a
    // separator or "]".
    bool ReadValue(QString& Value)
    {
        SkipBlanks();
        const QChar c = Peek();
        if (IsQuote(c))
            return ReadQuoted(Value);
        if (c == QLatin1Char('[') || c == QLatin1Char('{'))
            return ReadNested(Value);
        const int start = FPos;
        while (!AtEnd() && !IsSeparator(Peek()) && Peek() != QLatin1Char(']'))
            ++FPos;
        Value = FText.mid(start, FPos - start).trimmed();
        return true;
    }

    // The array of rows at the cursor as the definition script carries it, see
    // GridDataScriptLiteral; false when it is no such array or text follows it.
    bool ReadScriptRows(QString& Literal) { return ReadScriptWhole(&TksLiteralReader::ReadScriptRow, Literal); }

    // One row at the cursor and nothing after it, see GridRowScriptLiteral.
    bool ReadScriptRowOnly(QString& Literal) { return ReadScriptWhole(&TksLiteralReader::ReadScriptValue, Literal); }

    // The text with every separator outside the string values changed into To.
    // A quote starts a string only where a value starts, as when reading.
    QString ChangeSeparators(QChar To)
    {
        QString out;
        out.reserve(FText.size());
        bool valueStart = true;
        while (!AtEnd()) {
            const QChar c = Peek();
            if (IsQuote(c) && valueStart) {
                const int start = FPos;
                QString ignored;
                if (ReadQuoted(ignored)) {
                    out += QStringView(FText).mid(start, FPos - start);
                    valueStart = false;
                    continue;
                }
                FPos = start;
            }
            if (IsSeparator(c)) {
                out += To;
                valueStart = true;
            } else {
                out += c;
                if (!IsBlank(c))
                    valueStart = c == QLatin1Char('[');
            }
            Next();
        }
        return out;
    }

private:
    // The array at the cursor as script, each element read by ReadOne: "[" + the
    // elements joined by "," + "]". False for an element ReadOne cannot read, a
    // hole or an array not closed. The literal is written as the elements are read,
    // in room for Expected characters (the rest of the text, for the whole data: it
    // comes out about as long as it went in).
    bool ReadScriptList(bool (TksLiteralReader::*ReadOne)(QString&), QString& Literal, qsizetype Expected = 0)
    {
        SkipBlanks();
        QString list;
        list.reserve(Expected);
        list += QLatin1Char('[');
        QString element;
        bool hole = false;
        const bool closed = ReadArray(
            [&] {
                element.clear();
                if (!(this->*ReadOne)(element))
                    return false;
                if (list.size() > 1)
                    list += QLatin1Char(',');
                list += element;
                return true;
            },
            [&] { hole = true; });
        if (!closed || hole)
            return false;
        list += QLatin1Char(']');
        Literal = std::move(list);
        return true;
    }

    // A row of values at the cursor as script.
    bool ReadScriptRow(QString& Literal) { return ReadScriptList(&TksLiteralReader::ReadScriptValue, Literal); }

    // The array at the cursor as ReadScriptList reads it, into Literal only when the
    // text ends with it.
    bool ReadScriptWhole(bool (TksLiteralReader::*ReadOne)(QString&), QString& Literal)
    {
        QString literal;
        if (!ReadScriptList(ReadOne, literal, FText.size() - FPos + 2))
            return false;
        SkipBlanks();
        if (!AtEnd())
            return false;
        Literal = literal;
        return true;
    }

    // A value of a row as script: a string (quoted again), a number or one of the
    // words true, false and null (as read); false for anything else.
    bool ReadScriptValue(QString& Literal)
    {
        SkipBlanks();
        QString value;
        if (IsQuote(Peek())) {
            if (!ReadQuoted(value))
                return false;
            Literal = QuoteGridValue(value);
            return true;
        }
        if (Peek() == QLatin1Char('[') || Peek() == QLatin1Char('{') || !ReadValue(value))
            return false;
        static const QRegularExpression number(
            QStringLiteral("^-?(?:0|[1-9][0-9]*)(?:\\.[0-9]+)?(?:[eE][+-]?[0-9]+)?$"));
        if (value != QLatin1String("true") && value != QLatin1String("false") && value != QLatin1String("null")
            && !number.match(value).hasMatch())
            return false;
        Literal = value;
        return true;
    }

    // A string value at the cursor (a quote): an escaped literal that ends the
    // value, else an old-style string written without escaping.
    bool ReadQuoted(QString& Value)
    {
        const int start = FPos;
        const bool read = ReadGridStringLiteral(FText, FPos, Value);
        if (read && AtValueEnd())
            return true;
        const int end = FPos;
        FPos = start;
        if (ReadLegacyString(Value))
            return true;
        // Not an old-style string either: keep the string, the text after it
        // ends the reading.
        FPos = end;
        return read;
    }

    // Only blanks stand between the cursor and a separator, a "]" or the end.
    bool AtValueEnd() const
    {
        int i = FPos;
        while (i < FText.size() && IsBlank(FText[i]))
            ++i;
        return i >= FText.size() || IsSeparator(FText[i]) || FText[i] == QLatin1Char(']');
    }

    // A string written without escaping, with quotes inside it: a quote
    // counts as closing only where a separator, a "]" or the end follows. Such
    // strings never held a "]" (it ended their row), so none is crossed.
    bool ReadLegacyString(QString& Value)
    {
        const QChar quote = FText[FPos];
        for (int i = FPos + 1; i < FText.size(); ++i) {
            if (FText[i] == QLatin1Char(']'))
                return false;
            if (FText[i] != quote)
                continue;
            const int save = FPos;
            FPos = i + 1;
            if (AtValueEnd()) {
                Value = FText.mid(save + 1, i - save - 1);
                return true;
            }
            FPos = save;
        }
        return false;
    }

    // A nested array or object, kept as its source text.
    bool ReadNested(QString& Value)
    {
        const int start = FPos;
        int depth = 0;
        while (!AtEnd()) {
            const QChar c = Peek();
            if (IsQuote(c)) {
                QString ignored;
                if (!ReadGridStringLiteral(FText, FPos, ignored))
                    return false;
                continue;
            }
            if (c == QLatin1Char('[') || c == QLatin1Char('{'))
                ++depth;
            else if (c == QLatin1Char(']') || c == QLatin1Char('}'))
                --depth;
            Next();
            if (depth == 0) {
                Value = FText.mid(start, FPos - start);
                return true;
            }
        }
        return false;
    }

    const QString& FText;
    const QString FSeparators;
    int FPos = 0;
};

// A value in quotes loses them (and its escapes are read); a value whose
// quotes enclose unescaped quotes loses just the outer pair; anything else is
// kept as written.
QString Unquote(const QString& Value)
{
    if (Value.size() < 2 || !IsQuote(Value.front()) || Value.back() != Value.front())
        return Value;
    int pos = 0;
    QString text;
    if (ReadGridStringLiteral(Value, pos, text) && pos == Value.size())
        return text;
    return Value.mid(1, Value.size() - 2);
}

int HexValue(QChar C)
{
    const char16_t c = C.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads exactly Count hex digits at Pos; -1 when they are not there.
int ReadHex(const QString& Text, int Pos, int Count)
{
    if (Pos + Count > Text.size())
        return -1;
    int v = 0;
    for (int i = 0; i < Count; ++i) {
        const int d = HexValue(Text[Pos + i]);
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}

} // namespace

bool ReadGridStringLiteral(const QString& Text, int& Pos, QString& Value)
{
    if (Pos >= Text.size())
        return false;
    const QChar quote = Text[Pos];
    QString out;
    int i = Pos + 1;
    while (i < Text.size()) {
        const QChar c = Text[i];
        if (c == quote) {
            Value = out;
            Pos = i + 1;
            return true;
        }
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return false; // a line end cannot stand in a string literal
        if (c != QLatin1Char('\\')) {
            out += c;
            ++i;
            continue;
        }
        if (++i >= Text.size())
            return false;
        const QChar e = Text[i++];
        switch (e.unicode()) {
        case u'n': out += QLatin1Char('\n'); break;
        case u'r': out += QLatin1Char('\r'); break;
        case u't': out += QLatin1Char('\t'); break;
        case u'b': out += QLatin1Char('\b'); break;
        case u'f': out += QLatin1Char('\f'); break;
        case u'v': out += QLatin1Char('\v'); break;
        case u'0': out += QChar(0); break;
        case u'\r':
            if (i < Text.size() && Text[i] == QLatin1Char('\n'))
                ++i;
            break; // line continuation
        case u'\n': break;
        case u'x': {
            const int v = ReadHex(Text, i, 2);
            if (v < 0)
                return false;
            out += QChar(v);
            i += 2;
            break;
        }
        case u'u': {
            if (i < Text.size() && Text[i] == QLatin1Char('{')) {
                const int close = Text.indexOf(QLatin1Char('}'), i);
                bool ok = false;
                const uint code = close < 0 ? 0 : Text.mid(i + 1, close - i - 1).toUInt(&ok, 16);
                if (!ok || code > 0x10FFFF)
                    return false;
                const char32_t cp = code;
                out += QString::fromUcs4(&cp, 1);
                i = close + 1;
            } else {
                const int v = ReadHex(Text, i, 4);
                if (v < 0)
                    return false;
                out += QChar(v);
                i += 4;
            }
            break;
        }
        default: out += e; // \" \' \\ \/ and any other character stand for themselves
        }
    }
    return false;
}

QString QuoteGridValue(const QString& Value)
{
    QString out;
    out.reserve(Value.size() + 2);
    out += QLatin1Char('"');
    for (int i = 0; i < Value.size(); ++i) {
        const QChar c = Value[i];
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'"': out += QLatin1String("\\\""); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case 0x2028: out += QLatin1String("\\u2028"); break;
        case 0x2029: out += QLatin1String("\\u2029"); break;
        case u'/':
            // "</" would end a script block of the page the grid sits in.
            out += (i > 0 && Value[i - 1] == QLatin1Char('<')) ? QLatin1String("\\/") : QLatin1String("/");
            break;
        default: out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

TksGridDataRows ParseGridData(const QString& Text, const TksDataSeparators& Separators)
{
    TksLiteralReader reader(Text, Separators.Read);
    reader.SkipBlanks();
    TksGridDataRows rows;
    // The usual form: an array whose elements are the rows.
    QStringList flat;
    bool closed = reader.ReadArray(
        [&] {
            reader.SkipBlanks();
            if (reader.Peek() == QLatin1Char('[')) {
                QStringList row;
                const bool rowClosed = reader.ReadRow(row);
                rows.append(row);
                return rowClosed;
            }
            QString value;
            if (!reader.ReadValue(value))
                return false;
            flat.append(value);
            return true;
        },
        [&] { flat.append(QString()); });
    // An array of plain values is one row; so is each further array in a
    // list of arrays written without the enclosing brackets.
    if (rows.isEmpty() && !flat.isEmpty()) {
        rows.append(flat);
        for (reader.SkipBlanks(); closed && reader.IsSeparator(reader.Peek()); reader.SkipBlanks()) {
            reader.Next();
            reader.SkipBlanks();
            QStringList row;
            closed = reader.ReadRow(row);
            rows.append(row);
        }
    }
    rows.removeIf([](const QStringList& Row) { return Row.isEmpty(); });
    return rows;
}

QString BuildGridData(const TksGridDataRows& Rows, const TksDataSeparators& Separators)
{
    if (Rows.isEmpty())
        return QString();
    QStringList rowTexts;
    rowTexts.reserve(Rows.size());
    for (const QStringList& row : Rows) {
        QStringList quoted;
        quoted.reserve(row.size());
        for (const QString& v : row)
            quoted.append(QuoteGridValue(v));
        rowTexts.append(QLatin1Char('[') + quoted.join(Separators.Write) + QLatin1Char(']'));
    }
    return QLatin1Char('[') + rowTexts.join(Separators.Write) + QLatin1Char(']');
}

QString ChangeDataSeparators(const QString& Text, const TksDataSeparators& Separators, QChar To)
{
    return TksLiteralReader(Text, Separators.Read).ChangeSeparators(To);
}

bool GridDataScriptLiteral(const QString& Text, const TksDataSeparators& Separators, QString& Literal)
{
    return TksLiteralReader(Text, Separators.Read).ReadScriptRows(Literal);
}

bool GridRowScriptLiteral(const QString& Values, QString& Literal)
{
    const QString Text = QLatin1Char('[') + Values + QLatin1Char(']');
    return TksLiteralReader(Text, KsGridDataSeparators.Read).ReadScriptRowOnly(Literal);
}

QList<QPair<QString, QString>> SplitGridStyleText(const QString& Text)
{
    // Words at commas that stand outside quotes and parentheses.
    QStringList words;
    QString word;
    QChar quote;
    int depth = 0;
    for (int i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (!quote.isNull()) {
            word += c;
            if (c == QLatin1Char('\\') && i + 1 < Text.size())
                word += Text[++i];
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (IsQuote(c))
            quote = c;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && depth > 0)
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            words.append(word);
            word.clear();
            continue;
        }
        word += c;
    }
    words.append(word);

    QList<QPair<QString, QString>> pairs;
    for (const QString& w : std::as_const(words)) {
        if (w.trimmed().isEmpty())
            continue;
        const int colon = w.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            pairs.append({QString(), QString()});
            continue;
        }
        pairs.append({w.left(colon).trimmed(), Unquote(w.mid(colon + 1).trimmed())});
    }
    return pairs;
}

QString JoinGridStyleText(const QList<QPair<QString, QString>>& Pairs)
{
    QStringList out;
    out.reserve(Pairs.size());
    for (const auto& [name, value] : Pairs)
        out.append(name + QLatin1Char(':') + QuoteGridValue(value));
    return out.join(QLatin1Char(','));
}

QString GridStyleScriptText(const QString& Text)
{
    QList<QPair<QString, QString>> pairs = SplitGridStyleText(Text);
    pairs.removeIf([](const QPair<QString, QString>& Pair) { return !IsScriptIdentifier(Pair.first); });
    return JoinGridStyleText(pairs);
}
