#include "kshtmlpage.h"

#include "kscomerror.h"

#include <QStringDecoder>
#include <QStringEncoder>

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
