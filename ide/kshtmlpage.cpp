#include "kshtmlpage.h"

#include "kscomerror.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

struct TksPageCodec {
    TksPageEncoding Encoding;
    QStringConverter::Encoding Converter;
    const char* Mark; // the byte-order mark the file starts with
    const char* Name;
};

// Tried in this order: a page that starts with a UTF-16 mark is UTF-16, any other
// valid UTF-8 is UTF-8, and the rest Latin-1, which takes every byte.
constexpr TksPageCodec Codecs[] = {
    {TksPageEncoding::Utf16LE, QStringConverter::Utf16LE, "\xFF\xFE", "UTF-16"},
    {TksPageEncoding::Utf16BE, QStringConverter::Utf16BE, "\xFE\xFF", "UTF-16"},
    {TksPageEncoding::Utf8Bom, QStringConverter::Utf8, "\xEF\xBB\xBF", "UTF-8"},
    {TksPageEncoding::Utf8, QStringConverter::Utf8, "", "UTF-8"},
    {TksPageEncoding::Latin1, QStringConverter::Latin1, "", "Latin-1"},
};

const TksPageCodec& CodecOf(TksPageEncoding Encoding)
{
    for (const TksPageCodec& Codec : Codecs)
        if (Codec.Encoding == Encoding)
            return Codec;
    return Codecs[3];
}

// A mark inside the text is a character like any other; only the leading one is the codec's.
constexpr auto Exact = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

QByteArray EncodeExactly(const TksPageCodec& Codec, const QString& Text, bool& Ok)
{
    QStringEncoder Encoder(Codec.Converter, Exact);
    QByteArray Bytes = Encoder.encode(Text);
    Ok = !Encoder.hasError();
    return Bytes;
}

// A surrogate without its other half: no character, and no editor keeps it.
bool HasLoneSurrogate(const QString& Text)
{
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (Text[I].isHighSurrogate() && I + 1 < Text.size() && Text[I + 1].isLowSurrogate())
            ++I;
        else if (Text[I].isSurrogate())
            return true;
    }
    return false;
}

// The text of Bytes when Codec reads them as characters and gives back exactly the same bytes.
bool DecodeExactly(const TksPageCodec& Codec, const QByteArray& Bytes, QString& Text)
{
    const QByteArray Mark(Codec.Mark);
    if (!Bytes.startsWith(Mark))
        return false;
    const QByteArray Body = Bytes.mid(Mark.size());
    QStringDecoder Decoder(Codec.Converter, Exact);
    QString Decoded = Decoder.decode(Body);
    if (Decoder.hasError() || HasLoneSurrogate(Decoded))
        return false;
    bool Ok = false;
    if (EncodeExactly(Codec, Decoded, Ok) != Body || !Ok)
        return false;
    Text = std::move(Decoded);
    return true;
}

bool IsLineEnd(QChar C)
{
    return C == u'\r' || C == u'\n';
}

// Where the line end starting at I ends.
qsizetype LineEndAfter(const QString& Text, qsizetype I)
{
    return Text[I] == u'\r' && I + 1 < Text.size() && Text[I + 1] == u'\n' ? I + 2 : I + 1;
}

} // namespace

bool DecodeHtmlPage(const QByteArray& Bytes, TksHtmlPage& Page)
{
    for (const TksPageCodec& Codec : Codecs) {
        QString Text;
        if (!DecodeExactly(Codec, Bytes, Text))
            continue;
        if (Text.contains(QChar(0)))
            return false;
        Page.Encoding = Codec.Encoding;
        Page.LineEnd = QStringLiteral("\r\n");
        for (qsizetype I = 0; I < Text.size(); ++I)
            if (IsLineEnd(Text[I])) {
                Page.LineEnd = Text.mid(I, LineEndAfter(Text, I) - I);
                break;
            }
        Page.FinalLineEnd = !Text.isEmpty() && IsLineEnd(Text.back());
        Page.Text = std::move(Text);
        return true;
    }
    return false;
}

QByteArray EncodeHtmlPage(const TksHtmlPage& Page, QString Text)
{
    const bool EndsWithLineEnd = !Text.isEmpty() && IsLineEnd(Text.back());
    if (Page.FinalLineEnd && !EndsWithLineEnd) {
        Text += Page.LineEnd;
    } else if (!Page.FinalLineEnd && EndsWithLineEnd) {
        Text.chop(Text.endsWith(QStringLiteral("\r\n")) ? 2 : 1);
    }
    const TksPageCodec& Codec = CodecOf(Page.Encoding);
    bool Ok = true;
    QByteArray Bytes = Codec.Encoding == TksPageEncoding::Latin1 ? QByteArray() : EncodeExactly(Codec, Text, Ok);
    if (Codec.Encoding == TksPageEncoding::Latin1 || !Ok) {
        // The first character the codec cannot hold, named with its line.
        int Line = 1;
        for (qsizetype I = 0; I < Text.size(); ++I) {
            const QChar C = Text[I];
            if (C == u'\n' || (C == u'\r' && LineEndAfter(Text, I) == I + 1))
                ++Line;
            const bool Lost = Codec.Encoding == TksPageEncoding::Latin1 ? C.unicode() > 0xFF : C.isSurrogate();
            if (Lost)
                throw KsException(QStringLiteral("The character \"%1\" on line %2 cannot be saved in the page's encoding (%3)")
                                      .arg(C.isSurrogate() ? QStringLiteral("U+%1").arg(C.unicode(), 4, 16, QChar(u'0')).toUpper()
                                                           : QString(C))
                                      .arg(Line)
                                      .arg(QString::fromLatin1(Codec.Name)));
        }
        Bytes = Text.toLatin1();
    }
    return QByteArray(Codec.Mark) + Bytes;
}

QStringList SplitLinesKeepEnds(const QString& Text)
{
    QStringList Lines;
    qsizetype Start = 0;
    for (qsizetype I = 0; I < Text.size(); ++I)
        if (IsLineEnd(Text[I])) {
            const qsizetype End = LineEndAfter(Text, I);
            Lines << Text.mid(Start, End - Start);
            Start = End;
            I = End - 1;
        }
    Lines << Text.mid(Start);
    return Lines;
}

QStringList SplitLines(const QString& Text)
{
    QStringList Lines = SplitLinesKeepEnds(Text);
    if (Lines.last().isEmpty())
        Lines.removeLast();
    for (QString& Line : Lines)
        while (!Line.isEmpty() && IsLineEnd(Line.back()))
            Line.chop(1);
    return Lines;
}

namespace {

// The blanks that separate the parts of a tag.
bool IsHtmlBlank(QChar C)
{
    return C == u' ' || C == u'\t' || C == u'\n' || C == u'\r' || C == u'\f';
}

bool IsAsciiLetter(QChar C)
{
    return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z');
}

// At I an end tag of Name ("</script" in any case) that the character after
// the name closes as a name.
bool IsEndTagOf(const QString& Text, qsizetype I, QLatin1StringView Name)
{
    const qsizetype After = I + 2 + Name.size();
    return After < Text.size() && Text[I] == u'<' && Text[I + 1] == u'/'
        && QStringView(Text).sliced(I + 2, Name.size()).compare(Name, Qt::CaseInsensitive) == 0
        && (IsHtmlBlank(Text[After]) || Text[After] == u'/' || Text[After] == u'>');
}

// Reads the attributes of a tag from I (after its name) up to and past its ">";
// answers where the tag ends.
qsizetype ReadAttributes(const QString& Text, qsizetype I, QList<std::pair<QString, QString>>* Into)
{
    const qsizetype N = Text.size();
    while (I < N) {
        if (IsHtmlBlank(Text[I]) || Text[I] == u'/') {
            ++I;
            continue;
        }
        if (Text[I] == u'>')
            return I + 1;
        // A name runs to a blank, "/", ">" or "=" (an "=" it starts with is its own).
        const qsizetype NameStart = I++;
        while (I < N && !IsHtmlBlank(Text[I]) && Text[I] != u'/' && Text[I] != u'>' && Text[I] != u'=')
            ++I;
        const QString Name = Text.sliced(NameStart, I - NameStart).toLower();
        qsizetype J = I;
        while (J < N && IsHtmlBlank(Text[J]))
            ++J;
        QString Value;
        if (J < N && Text[J] == u'=') {
            for (++J; J < N && IsHtmlBlank(Text[J]);)
                ++J;
            if (J < N && (Text[J] == u'"' || Text[J] == u'\'')) {
                const qsizetype Close = Text.indexOf(Text[J], J + 1);
                const qsizetype End = Close < 0 ? N : Close;
                Value = Text.sliced(J + 1, End - J - 1);
                J = std::min(End + 1, N);
            } else {
                const qsizetype ValueStart = J;
                while (J < N && !IsHtmlBlank(Text[J]) && Text[J] != u'>')
                    ++J;
                Value = Text.sliced(ValueStart, J - ValueStart);
            }
            I = J;
        }
        if (Into && std::none_of(Into->cbegin(), Into->cend(), [&](const auto& A) { return A.first == Name; }))
            Into->append({Name, Value});
    }
    return N;
}

// Where the text of a script that starts at I ends: at its end tag, or at the
// end of the page. Inside "<!--" a "<script" hides the next "</script" until the
// "-->" that closes it, as in every browser.
qsizetype ScriptTextEnd(const QString& Text, qsizetype I, bool& Closed)
{
    enum { Plain, Escaped, DoubleEscaped } State = Plain;
    const qsizetype N = Text.size();
    const auto Script = QLatin1StringView("script");
    int Dashes = 0; // the "-" just before I, in an escaped part
    Closed = true;
    while (I < N) {
        const QChar C = Text[I];
        if (State == Plain) {
            if (IsEndTagOf(Text, I, Script))
                return I;
            if (QStringView(Text).sliced(I).startsWith(u"<!--")) {
                State = Escaped;
                Dashes = 2;
                I += 4;
                continue;
            }
            ++I;
        } else if (C == u'-') {
            ++Dashes;
            ++I;
        } else if (C == u'>' && Dashes >= 2) {
            State = Plain;
            Dashes = 0;
            ++I;
        } else if (C == u'<' && State == Escaped && IsEndTagOf(Text, I, Script)) {
            return I;
        } else if (C == u'<') {
            Dashes = 0;
            // "<script" opens, "</script" closes, the part that hides an end tag.
            const bool Closing = I + 1 < N && Text[I + 1] == u'/';
            const qsizetype NameAt = I + (Closing ? 2 : 1);
            qsizetype J = NameAt;
            while (J < N && IsAsciiLetter(Text[J]))
                ++J;
            const bool IsScript = J < N
                               && QStringView(Text).sliced(NameAt, J - NameAt).compare(Script, Qt::CaseInsensitive) == 0
                               && (IsHtmlBlank(Text[J]) || Text[J] == u'/' || Text[J] == u'>');
            if (IsScript && State == Escaped && !Closing)
                State = DoubleEscaped;
            else if (IsScript && State == DoubleEscaped && Closing)
                State = Escaped;
            I = std::max(J, I + 1);
        } else {
            Dashes = 0;
            ++I;
        }
    }
    Closed = false;
    return N;
}

// The elements whose text is no markup, up to their end tag.
bool IsRawTextElement(const QString& Name)
{
    static const QStringList Names = {QStringLiteral("script"),   QStringLiteral("style"),    QStringLiteral("textarea"),
                                      QStringLiteral("title"),    QStringLiteral("xmp"),      QStringLiteral("iframe"),
                                      QStringLiteral("noembed"),  QStringLiteral("noframes"), QStringLiteral("noscript"),
                                      QStringLiteral("plaintext")};
    return Names.contains(Name);
}

} // namespace

bool TksHtmlTag::Has(const QString& Attribute) const
{
    return std::any_of(Attributes.cbegin(), Attributes.cend(), [&](const auto& A) { return A.first == Attribute; });
}

QString TksHtmlTag::Value(const QString& Attribute) const
{
    for (const auto& [Name, Value] : Attributes)
        if (Name == Attribute)
            return Value;
    return {};
}

QList<TksHtmlTag> ReadHtmlTags(const QString& Text)
{
    QList<TksHtmlTag> Tags;
    const qsizetype N = Text.size();
    qsizetype I = 0;
    const auto Past = [&](const QString& Close, qsizetype From) {
        const qsizetype At = Text.indexOf(Close, From);
        return At < 0 ? N : At + Close.size();
    };
    while (I < N) {
        I = Text.indexOf(u'<', I);
        if (I < 0)
            break;
        const QStringView Rest = QStringView(Text).sliced(I);
        if (Rest.startsWith(u"<!--")) {
            // "<!-->" and "<!--->" close at once, any other comment at "-->" or "--!>".
            if (Rest.startsWith(u"<!-->") || Rest.startsWith(u"<!--->")) {
                I = Past(QStringLiteral(">"), I);
                continue;
            }
            const qsizetype Arrow = Text.indexOf(QStringLiteral("-->"), I + 4);
            const qsizetype Bang = Text.indexOf(QStringLiteral("--!>"), I + 4);
            I = Arrow < 0 && Bang < 0 ? N
              : Bang < 0 || (Arrow >= 0 && Arrow < Bang) ? Arrow + 3
                                                         : Bang + 4;
            continue;
        }
        if (Rest.startsWith(u"<!") || Rest.startsWith(u"<?")) {
            I = Past(QStringLiteral(">"), I); // a doctype, or what a browser reads as a comment
            continue;
        }
        const bool End = Rest.startsWith(u"</");
        const qsizetype NameAt = I + (End ? 2 : 1);
        if (NameAt >= N || !IsAsciiLetter(Text[NameAt])) {
            // "</>" is nothing, "</" before anything but a letter a comment; "<" alone is text.
            I = End ? Past(QStringLiteral(">"), I) : I + 1;
            continue;
        }
        qsizetype J = NameAt;
        while (J < N && !IsHtmlBlank(Text[J]) && Text[J] != u'/' && Text[J] != u'>')
            ++J;
        TksHtmlTag Tag;
        Tag.Name = Text.sliced(NameAt, J - NameAt).toLower();
        Tag.End = End;
        Tag.Start = I;
        Tag.Stop = ReadAttributes(Text, J, End ? nullptr : &Tag.Attributes);
        I = Tag.Stop;
        if (!End && IsRawTextElement(Tag.Name)) {
            Tag.TextStart = I;
            if (Tag.Name == u"script") {
                Tag.TextStop = ScriptTextEnd(Text, I, Tag.Closed);
            } else if (Tag.Name == u"plaintext") {
                Tag.TextStop = N;
                Tag.Closed = false;
            } else {
                const QByteArray Latin1 = Tag.Name.toLatin1();
                const QLatin1StringView Name(Latin1);
                Tag.TextStop = I;
                while (Tag.TextStop < N && !IsEndTagOf(Text, Tag.TextStop, Name))
                    ++Tag.TextStop;
                Tag.Closed = Tag.TextStop < N;
            }
            Tag.Stop = Tag.Closed ? ReadAttributes(Text, Tag.TextStop + 2 + Tag.Name.size(), nullptr) : N;
            I = Tag.Stop;
        }
        Tags << std::move(Tag);
    }
    return Tags;
}

bool RunsAsScript(const TksHtmlTag& Tag)
{
    if (Tag.Name != u"script" || Tag.End)
        return false;
    // The types a browser runs as classic scripts, and modules.
    static const QStringList Types = {
        QStringLiteral("application/ecmascript"), QStringLiteral("application/javascript"),
        QStringLiteral("application/x-ecmascript"), QStringLiteral("application/x-javascript"),
        QStringLiteral("text/ecmascript"),        QStringLiteral("text/javascript"),
        QStringLiteral("text/javascript1.0"),     QStringLiteral("text/javascript1.1"),
        QStringLiteral("text/javascript1.2"),     QStringLiteral("text/javascript1.3"),
        QStringLiteral("text/javascript1.4"),     QStringLiteral("text/javascript1.5"),
        QStringLiteral("text/jscript"),           QStringLiteral("text/livescript"),
        QStringLiteral("text/x-ecmascript"),      QStringLiteral("text/x-javascript"),
        QStringLiteral("module")};
    QString Type;
    if (Tag.Has(QStringLiteral("type")))
        Type = Tag.Value(QStringLiteral("type"));
    else if (!Tag.Value(QStringLiteral("language")).isEmpty())
        Type = QStringLiteral("text/") + Tag.Value(QStringLiteral("language"));
    Type = Type.trimmed();
    return Type.isEmpty() || Types.contains(Type, Qt::CaseInsensitive);
}

bool RunsOwnCode(const TksHtmlTag& Tag)
{
    return RunsAsScript(Tag) && !Tag.Has(QStringLiteral("src"));
}
