/*
 * Text helpers for words, lists, affixes, numbers, colours and version numbers, most of them built
 * on two private routines. The word routine calls a callback for each run of non-delimiter
 * characters and stops early when the callback returns false. WordCount, ExtractWord, SplitToList,
 * IsWordInList, AddUniqueSuffixes and StrToVersion all use it. The case-insensitive routine
 * compares upper-cased forms without building copies when both texts are ASCII. The number parsers
 * validate the exact character pattern before converting, so callers can filter a text first and
 * then convert it strictly. Colour lookups use the HTML colour table, and system colours are read
 * from the GUI palette.
 */
#include "ksstrutils.h"

#include <QGuiApplication>
#include <QPalette>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

// Only '0' to '9'. QChar::isDigit would also accept digits from other scripts, which the
// conversions below cannot handle.
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isAscii(QStringView s)
{
    // An empty view counts as ASCII, so two empty texts reach the fast equal-length path in
    // sameUpper.
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Upper-case comparison without building upper-cased copies for plain ASCII texts.
bool sameUpper(QStringView a, QStringView b)
{
    // Identical data and length means the same characters, so no character needs to be inspected.
    if (a.size() == b.size() && a.data() == b.data())
        return true; // one text (a value that shares its default's)
    if (a.size() == b.size()) {
        bool ascii = true;
        for (qsizetype i = 0; i < a.size(); ++i) {
            // The loop compares code units one at a time and leaves the ASCII path as soon as
            // either side has a non-ASCII unit, because only full upper-casing handles those.
            const char16_t x = a[i].unicode(), y = b[i].unicode();
            if (x >= 0x80 || y >= 0x80) {
                ascii = false;
                break;
            }
            if (x == y) continue;
            // Only 'a' to 'z' are shifted down by 32, so "Ab" and "aB" compare equal, but '@' and
            // '`' stay distinct.
            const auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
            if (up(x) != up(y)) return false;
        }
        // Every position matched under ASCII upper-casing, so the texts are equal.
        if (ascii) return true;
    } else if (a.size() > 6 * b.size() || b.size() > 6 * a.size()) {
        // Upper-casing makes a text at most three times and at least half as long: a
        // long value and a short default differ without a look at the value.
        return false;
    } else if (isAscii(a) && isAscii(b)) {
        // Upper-casing ASCII keeps the length, so two ASCII texts of different lengths can never
        // match.
        return false;
    }
    // Full upper-casing can change the length ("ß" -> "SS"), so compare the forms.
    return a.toString().toUpper() == b.toString().toUpper();
}

// F takes a QStringView word and returns true to continue or false to stop. Each view points into
// text, so the callback must copy a word it wants to keep.
template <class F>
void forEachWord(const QString& text, const QString& delims, F&& f)
{
    // start is -1 while the scan is outside a word, otherwise the index of the word's first
    // character.
    qsizetype start = -1;
    // The loop goes one past the end and treats that position as a delimiter, so a word at the end
    // of the text is still passed on. For "a,,b" with "," the callback gets "a" and then "b", and
    // no empty word.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool delim = i == text.size() || delims.contains(text[i]);
        if (delim) {
            if (start >= 0) {
                if (!f(QStringView(text).mid(start, i - start))) return;
                start = -1;
            }
        } else if (start < 0) {
            start = i;
        }
    }
}

// Case-insensitive order, with exact code order breaking ties. This keeps the ordering strict and
// weak for std::sort, and puts "A" before "a".
bool lessIgnoringCase(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Case-insensitive order, with exact code order breaking ties.
    return c != 0 ? c < 0 : a < b;
}

// The digits and the given other characters of Text, in order; "0" when none.
QString keepNumberChars(const QString& text, QStringView others)
{
    // The text keeps all the matching characters in their original order. For example, "12 345 kg"
    // with others "-" becomes "12345".
    QString s;
    for (QChar c : text)
        if (isAsciiDigit(c) || others.contains(c)) s += c;
    // An empty result becomes "0", so a text without digits converts to zero instead of failing.
    return s.isEmpty() ? QStringLiteral("0") : s;
}

// Strict 32-bit conversion: optional "-", then one or more digits, nothing else.
bool strictToInt(const QString& s, int& value)
{
    // Accepts only an optional "-" followed by one or more ASCII digits. Blanks, "+" and a second
    // "-" all fail.
    qsizetype i = 0;
    const bool negative = !s.isEmpty() && s[0] == u'-';
    if (negative) ++i;
    // A lone "-" or an empty text has no digits, so it fails.
    if (i == s.size()) return false;
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (!isAsciiDigit(s[i])) return false;
        v = v * 10 + (s[i].unicode() - u'0');
        // The limit is INT_MAX + 1 so that "-2147483648" still parses. The early stop also keeps a
        // long run of digits from overflowing the 64-bit accumulator.
        if (v > std::int64_t(std::numeric_limits<int>::max()) + 1) return false;
    }
    if (negative) v = -v;
    // A positive 2147483648 passes the loop's limit but fails here.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    value = int(v);
    return true;
}

// Strict conversion: optional "-", digits with at most one ".", at least one digit.
bool strictToFloat(const QString& s, double& value)
{
    // The loop checks the pattern first, so strtod sees only a sign, digits and at most one dot.
    // "5." and ".5" pass, while "-." and "1.2.3" fail.
    qsizetype i = 0;
    if (!s.isEmpty() && s[0] == u'-') ++i;
    bool digit = false, dot = false;
    for (; i < s.size(); ++i) {
        if (isAsciiDigit(s[i])) digit = true;
        else if (s[i] == u'.' && !dot) dot = true;
        else return false;
    }
    if (!digit) return false;
    // The pattern has already been checked and contains only ASCII characters, so converting to
    // Latin-1 loses nothing.
    const QByteArray latin = s.toLatin1();
    char* end = nullptr;
    const double v = std::strtod(latin.constData(), &end);
    // Both the full text and a finite value are required. A value so large that strtod returns
    // infinity is rejected.
    if (end != latin.constData() + latin.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// Typical values of the classic desktop, used when no GUI application is running.
constexpr std::uint32_t kDefaultSystemRgb[31] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

// The table holds 0xRRGGBB values, while TColor keeps red in the low byte, so the outer bytes are
// swapped. For example, 0x3399FF becomes 0xFF9933.
TColor fromRgb(std::uint32_t rgb)
{
    // The red and blue bytes are swapped while green stays in place.
    return TColor(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// The palette colour standing for a system colour index; invalid when none does.
QColor paletteColor(const QPalette& p, int index)
{
    // The index is the low byte of a system colour. Indexes not listed here return an invalid
    // QColor, so the caller falls back to kDefaultSystemRgb.
    switch (index) {
    case 4: case 15: case 30: return p.color(QPalette::Active, QPalette::Button);    // menu, button face, menu bar
    case 5: return p.color(QPalette::Active, QPalette::Base);                         // window
    case 7: case 18: return p.color(QPalette::Active, QPalette::ButtonText);         // menu text, button text
    case 8: return p.color(QPalette::Active, QPalette::Text);                        // window text
    case 12: return p.color(QPalette::Active, QPalette::Window);                     // application workspace
    case 13: case 29: return p.color(QPalette::Active, QPalette::Highlight);         // highlight, menu highlight
    case 14: return p.color(QPalette::Active, QPalette::HighlightedText);
    case 16: return p.color(QPalette::Active, QPalette::Dark);                       // button shadow
    case 17: return p.color(QPalette::Disabled, QPalette::Text);                     // grey text
    case 20: return p.color(QPalette::Active, QPalette::Light);                      // button highlight
    case 21: return p.color(QPalette::Active, QPalette::Shadow);                     // 3-D dark shadow
    case 22: return p.color(QPalette::Active, QPalette::Midlight);                   // 3-D light
    case 23: return p.color(QPalette::Active, QPalette::ToolTipText);
    case 24: return p.color(QPalette::Active, QPalette::ToolTipBase);
    case 26: return p.color(QPalette::Active, QPalette::Link);                       // hot light
    default: return {};
    }
}

// The position of the first colour name equal to text ignoring case; -1 when none.
int colorIndex(const QString& text)
{
    // The lambda builds the array of QString names once, on the first call. Later calls reuse it,
    // and C++ guarantees the initialisation happens only once.
    static const auto names = [] {
        std::array<QString, HtmlColorCount> a;
        for (int i = 0; i < HtmlColorCount; ++i) a[std::size_t(i)] = QString::fromLatin1(HtmlColorNames[i]);
        return a;
    }();
    // The names are ASCII: an ASCII text can only match a name of its own length.
    const bool ascii = isAscii(text);
    // The loop returns the first match in table order, so for a name that appears twice the
    // earlier entry wins.
    for (int i = 0; i < HtmlColorCount; ++i) {
        const QString& name = names[std::size_t(i)];
        // A non-ASCII text skips this length filter, because full upper-casing can change its
        // length.
        if (ascii && name.size() != text.size()) continue;
        if (sameUpper(name, text)) return i;
    }
    return -1;
}

} // namespace

// ---- Texts and lists --------------------------------------------------------

bool IsSameText(const QString& A, const QString& B)
{
    return sameUpper(A, B);
}

bool StartsWithText(const QString& Text, const QString& Prefix)
{
    // A prefix longer than the text can never match. An empty prefix compares two empty views and
    // matches.
    if (Prefix.size() > Text.size()) return false;
    return sameUpper(QStringView(Text).left(Prefix.size()), Prefix);
}

int WordCount(const QString& Text, const QString& Delims)
{
    int n = 0;
    // The callback always returns true, so every word is counted.
    forEachWord(Text, Delims, [&](QStringView) { ++n; return true; });
    return n;
}

QString ExtractWord(int N, const QString& Text, const QString& Delims)
{
    QString result;
    int n = 0;
    forEachWord(Text, Delims, [&](QStringView w) {
        // The callback returns false once the N-th word is found, which ends the scan. For N <= 0
        // no word is ever taken, so the result stays empty.
        if (++n != N) return true;
        result = w.toString();
        return false;
    });
    return result;
}

void SplitToList(const QString& Text, QStringList& List, const QString& Delims, bool TrimWords)
{
    List.clear();
    forEachWord(Text, Delims, [&](QStringView w) {
        // Trimming can empty a word made only of blanks. Such a word is dropped, so "a; ;b" with
        // ";" and TrimWords gives "a" and "b".
        if (TrimWords) w = w.trimmed();
        if (!w.isEmpty()) List.append(w.toString());
        return true;
    });
}

QString JoinList(const QStringList& List, const QString& Sep)
{
    return List.join(Sep);
}

bool IsWordInList(const QString& Word, const QString& Text, const QString& Delims)
{
    bool found = false;
    forEachWord(Text, Delims, [&](QStringView w) {
        // The scan stops at the first equal word. Words are not trimmed, so " x" does not equal
        // "x".
        found = sameUpper(w, Word);
        return !found;
    });
    return found;
}

QString ExtractBefore(const QString& Text, const QString& Sep)
{
    // An empty Sep is treated as not found, so the result is empty instead of the whole text.
    const qsizetype p = Sep.isEmpty() ? -1 : Text.indexOf(Sep);
    return p < 0 ? QString() : Text.left(p);
}

QString ExtractAfter(const QString& Text, const QString& Name, const QString& Sep)
{
    if (Name.isEmpty() || !Text.contains(Name)) return {};
    // Sep is searched from the start of Text, not after Name. For "key=v=w" with Name "key" and
    // Sep "=", the result is "v=w".
    const qsizetype p = Sep.isEmpty() ? -1 : Text.indexOf(Sep);
    return p < 0 ? Text : Text.mid(p + Sep.size());
}

bool TextToBool(const QString& Text)
{
    // "1" must match exactly, so " 1" and "01" are false.
    return Text == u"1" || Text.compare(u"true", Qt::CaseInsensitive) == 0;
}

int BoolToInt(bool Value) { return Value ? 1 : 0; }
bool IntToBool(int Value) { return Value == 1; }

QString CopyHead(const QString& Text, int N)
{
    return N <= 0 ? QString() : Text.left(N);
}

QString CopyTail(const QString& Text, int N)
{
    return N <= 0 ? QString() : Text.right(N);
}

QString DeleteLeft(const QString& Text, int N)
{
    // N is capped at the length, so deleting more characters than exist gives an empty text.
    return N <= 0 ? Text : Text.mid(std::min<qsizetype>(N, Text.size()));
}

QString DeleteRight(const QString& Text, int N)
{
    // Clamping at 0 makes N larger than the length give an empty text.
    return N <= 0 ? Text : Text.left(std::max<qsizetype>(0, Text.size() - N));
}

QString TrimLeftChar(const QString& Text, QChar Ch)
{
    qsizetype i = 0;
    while (i < Text.size() && Text[i] == Ch) ++i;
    return Text.mid(i);
}

QString TrimRightChar(const QString& Text, QChar Ch)
{
    qsizetype n = Text.size();
    while (n > 0 && Text[n - 1] == Ch) --n;
    return Text.left(n);
}

QString MakeSpaces(std::uint16_t N)
{
    return QString(N, u' ');
}

QString RemoveLineBreaks(const QString& Text)
{
    QString s = Text;
    // Each CR and each LF is removed separately, so the lines are joined with nothing between
    // them.
    s.remove(u'\r');
    s.remove(u'\n');
    return s;
}

bool HasLineBreak(const QString& Text)
{
    return Text.contains(u"\r\n");
}

QString JoinTrimmedLines(const QString& Text)
{
    QString result;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= Text.size(); ++i) {
        // The loop skips ordinary characters. It stops at a CR, an LF, or the position just past
        // the end, which closes the last line.
        if (i < Text.size() && Text[i] != u'\r' && Text[i] != u'\n') continue;
        result += QStringView(Text).mid(start, i - start).trimmed();
        // A CR directly followed by an LF ends a single line, so "a \r\n b" gives "ab". A lone CR
        // or a lone LF also ends a line, and an empty line adds nothing.
        if (i + 1 < Text.size() && Text[i] == u'\r' && Text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    return result;
}

bool IsNullText(const QString& Text, bool AllowEmpty)
{
    return (Text.isEmpty() && !AllowEmpty) || Text.compare(u"null", Qt::CaseInsensitive) == 0 || Text == u"[]";
}

QString RandomDigits(std::uint8_t N)
{
    // The text is first filled with N zeros and then each character is overwritten. N = 0 gives an
    // empty text.
    QString s(N, u'0');
    auto* gen = QRandomGenerator::global();
    // bounded(9) gives a value from 0 to 8.
    for (auto& c : s) c = QChar(u'0' + gen->bounded(9));
    return s;
}

int CharsAfterLast(QChar Ch, const QString& Text)
{
    const QString ch(Ch);
    // The scan runs backwards, so the first match found is the last one in the text. Each
    // one-character view goes through sameUpper, so for "a.B.c" and 'b' the match is at index 2
    // and the result is 5 - 1 - 2 = 2.
    for (qsizetype i = Text.size() - 1; i >= 0; --i)
        if (sameUpper(QStringView(Text).mid(i, 1), ch)) return int(Text.size() - 1 - i);
    return 0;
}

QString ExtractAfterLastDot(const QString& Text)
{
    const qsizetype p = Text.lastIndexOf(u'.');
    // With the dot found, the result is what follows it, so "name." gives "".
    return p < 0 ? Text : Text.mid(p + 1);
}

void AddUniqueSuffixes(const QString& Text, QStringList& List, bool AddEmpty)
{
    forEachWord(Text, QStringLiteral(",;"), [&](QStringView w) {
        const QString suffix = ExtractAfterLastDot(w.toString());
        // The check runs against List as it grows, so "a.txt;b.TXT" adds "txt" only once. Entries
        // already in List count too.
        const bool held = std::any_of(List.cbegin(), List.cend(),
                                      [&](const QString& s) { return IsSameText(s, suffix); });
        if (!held) List.append(suffix);
        return true;
    });
    if (AddEmpty) List.append(QString());
    // The sort also covers entries that were in List before the call.
    SortTextList(List);
}

void SortTextList(QStringList& List)
{
    std::sort(List.begin(), List.end(), lessIgnoringCase);
}

void FilterByExtension(const QString& Text, const QString& Ext, QStringList& List)
{
    QStringList names;
    SplitToList(Text, names, QStringLiteral(";"), true);
    // The suffix of Ext is taken the same way as for each name, so "*.pas", ".pas" and "pas" all
    // select names ending in ".PAS".
    const QString wanted = ExtractAfterLastDot(Ext);
    List.clear();
    for (const QString& name : std::as_const(names))
        if (IsSameText(ExtractAfterLastDot(name), wanted)) List.append(name);
}

// ---- Number texts -----------------------------------------------------------

bool IsIntegerText(const QString& Text, std::int64_t Lower, std::int64_t Upper)
{
    // Only the trimmed text is parsed, so " 42 " passes.
    const QString s = Text.trimmed();
    bool digit = false;
    // Accumulating in a double means a very long digit run grows toward a huge value or infinity
    // and fails the range check, with no integer overflow.
    double v = 0; // floating point, so that any number of digits compares safely
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (isAsciiDigit(s[i])) {
            digit = true;
            v = v * 10 + (s[i].unicode() - u'0');
        } else if (!(i == 0 && s[i] == u'-')) {
            return false;
        }
    }
    if (s.startsWith(u'-')) v = -v;
    return digit && v >= double(Lower) && v <= double(Upper);
}

bool IsFloatText(const QString& Text)
{
    double v = 0;
    // The text is trimmed here, but FilteredStrToFloat filters its own copy, so the two can be
    // called on the same input.
    return strictToFloat(Text.trimmed(), v) && std::fabs(v) <= 1.7E308;
}

int FilteredStrToInt(const QString& Text)
{
    // "-" is kept, so a stray minus inside the text makes the strict conversion fail and throw.
    const QString s = keepNumberChars(Text, u"-");
    int v = 0;
    if (!strictToInt(s, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    return v;
}

double FilteredStrToFloat(const QString& Text)
{
    const QString s = keepNumberChars(Text, u"-.");
    double v = 0;
    if (!strictToFloat(s, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
    return v;
}

int HexToInt(const QString& Text)
{
    QStringView s(Text);
    // "$" is checked only when the text contains one. Without it the text must be hex digits only,
    // since blanks then fail the digit check.
    if (s.contains(u'$')) { // "$" must lead the digits, after blanks at most
        qsizetype i = 0;
        while (i < s.size() && s[i].isSpace()) ++i;
        if (i == s.size() || s[i] != u'$') return 0;
        s = s.mid(i + 1);
    }
    if (s.isEmpty()) return 0;
    while (s.size() > 1 && s[0] == u'0') s = s.mid(1);
    // More than eight hex digits cannot fit in 32 bits, so the result is 0.
    if (s.size() > 8) return 0; // beyond 32 bits
    std::uint32_t v = 0;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        int d = u >= u'0' && u <= u'9' ? u - u'0'
                : u >= u'a' && u <= u'f' ? u - u'a' + 10
                : u >= u'A' && u <= u'F' ? u - u'A' + 10
                                         : -1;
        // Any character that is not a hex digit makes the whole result 0 rather than a partial
        // value.
        if (d < 0) return 0;
        v = v * 16 + std::uint32_t(d);
    }
    return int(v);
}

QString KeepHexDigits(const QString& Text)
{
    QString s;
    for (QChar c : Text) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')) s += c;
    }
    return s;
}

int ClampToByte(int Value)
{
    // Only the upper bound is applied. Negative values pass through unchanged.
    return Value > 255 ? 255 : Value;
}

QString ByteSizeText(std::int64_t Bytes)
{
    constexpr std::int64_t MiB = 1024 * 1024;
    // Any exact multiple of 1 MiB, including 0, gives the MiB form. For example, 0 gives "0 MiB"
    // and 1048577 gives "1048577 bytes".
    return Bytes % MiB == 0 ? QStringLiteral("%1 MiB").arg(Bytes / MiB) : QStringLiteral("%1 bytes").arg(Bytes);
}

// ---- Colour texts -----------------------------------------------------------

bool IsColorName(const QString& Text)
{
    return colorIndex(Text) >= 0;
}

bool IsNamedColor(TColor Color)
{
    // The search covers the whole value table, so a colour that equals any entry counts as named.
    return std::find(std::begin(HtmlColorValues), std::end(HtmlColorValues), Color) != std::end(HtmlColorValues);
}

TColor ColorNameToColor(const QString& Text)
{
    const int i = colorIndex(Text);
    // When no name matches, the result is 0, which is the same value as black.
    return i < 0 ? 0 : HtmlColorValues[i];
}

QString ColorToColorName(TColor Color)
{
    for (int i = 0; i < HtmlColorCount; ++i)
        if (HtmlColorValues[i] == Color) return QString::fromLatin1(HtmlColorNames[i]);
    return {};
}

TColor ColorToRGB(TColor Color)
{
    // A zero high byte marks an ordinary RGB value, which is returned unchanged.
    if ((std::uint32_t(Color) & 0xFF000000u) == 0) return Color;
    const int index = Color & 0xFF;
    // The cast succeeds only when the application is a QGuiApplication, so a console application
    // goes straight to the fixed table.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QColor c = paletteColor(QGuiApplication::palette(), index);
        // The channels are packed into TColor order, with red in the low byte.
        if (c.isValid()) return TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
    }
    // An index past the fixed table gives 0.
    return index < int(std::size(kDefaultSystemRgb)) ? fromRgb(kDefaultSystemRgb[index]) : 0;
}

QString ColorToHex(TColor Color)
{
    const std::uint32_t c = std::uint32_t(ColorToRGB(Color));
    // Red comes from the low byte, so ColorToHex of 0x0000FF is "FF0000". Each channel is padded
    // to two digits and upper-cased.
    return QStringLiteral("%1%2%3")
        .arg(c & 0xFF, 2, 16, QChar(u'0'))
        .arg((c >> 8) & 0xFF, 2, 16, QChar(u'0'))
        .arg((c >> 16) & 0xFF, 2, 16, QChar(u'0'))
        .toUpper();
}

TColor HexToColor(const QString& Text)
{
    const QString hex = KeepHexDigits(Text);
    // Each pair of hex digits is read in turn. A pair past the end is empty and converts to 0, so
    // "#FF" gives red only. The masking keeps the value within a byte.
    const auto channel = [&](int from) { return ClampToByte(HexToInt(hex.mid(from, 2))) & 0xFF; };
    return TColor(channel(0) | (channel(2) << 8) | (channel(4) << 16));
}

// ---- Version numbers --------------------------------------------------------

TksVersionNumber StrToVersion(const QString& Text)
{
    TksVersionNumber v;
    // The pointers let the word callback fill the fields in order.
    int* parts[] = {&v.Major, &v.Minor, &v.Release, &v.Build};
    int n = 0;
    // Empty words never occur, so "1..2" sets Major 1 and Minor 2.
    forEachWord(Text, QStringLiteral("."), [&](QStringView w) {
        *parts[n++] = FilteredStrToInt(w.toString());
        // Returning false after the fourth word stops the scan, so n never goes past the parts
        // array.
        return n < 4;
    });
    return v;
}

QString VersionToStr(const TksVersionNumber& Version, int Mask)
{
    QStringList parts;
    if (Mask & vmMajor) parts << QString::number(Version.Major);
    if (Mask & vmMinor) parts << QString::number(Version.Minor);
    if (Mask & vmRelease) parts << QString::number(Version.Release);
    if (Mask & vmBuild) parts << QString::number(Version.Build);
    // When Mask selects no part, the result is an empty text.
    return parts.join(u'.');
}

bool IsVersionNewer(const TksVersionNumber& A, const TksVersionNumber& B)
{
    const auto key = [](const TksVersionNumber& v) { return std::tie(v.Major, v.Minor, v.Release, v.Build); };
    return key(A) > key(B);
}
