#pragma once
// Free functions on texts: words and lists, prefixes and suffixes, number texts,
// colour texts and four-part version numbers. All pure except RandomDigits.
#include "kscomerror.h"
#include "ksconst.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// Raised by the strict conversions when a text is no number of the wanted kind.
class EConvertError : public KsException {
public:
    using KsException::KsException;
};

// ---- Texts and lists --------------------------------------------------------

// The one text comparison for names, codes and extensions: equal upper-cased forms.
bool IsSameText(const QString& A, const QString& B);
// The first Prefix.size() characters of Text equal Prefix by IsSameText (empty prefix: true).
bool StartsWithText(const QString& Text, const QString& Prefix);

// Words of Text for a delimiter set: maximal runs of characters not in Delims;
// adjacent delimiters give no empty words.
int WordCount(const QString& Text, const QString& Delims);
// The N-th word (1-based); empty when there are fewer words.
QString ExtractWord(int N, const QString& Text, const QString& Delims);

// List := the words of Text (trimmed when TrimWords; words empty after trimming are dropped).
void SplitToList(const QString& Text, QStringList& List, const QString& Delims, bool TrimWords);
QString JoinList(const QStringList& List, const QString& Sep);
// Some (untrimmed) word of Text equals Word by IsSameText.
bool IsWordInList(const QString& Word, const QString& Text, const QString& Delims);

// The characters before the first Sep; empty when Sep does not occur.
QString ExtractBefore(const QString& Text, const QString& Sep);
// Empty when Name does not occur in Text (an empty Name never occurs); otherwise
// the characters after the first Sep, or the whole Text when Sep does not occur.
// With Name = ExtractBefore(Text, Sep) this is the value of a pair name=value.
QString ExtractAfter(const QString& Text, const QString& Name, const QString& Sep);

// True for "true" in any letter case and for "1"; false for everything else.
bool TextToBool(const QString& Text);
int BoolToInt(bool Value);
bool IntToBool(int Value);

QString CopyHead(const QString& Text, int N);
// The last N characters; the whole text when N exceeds its length; empty for N <= 0.
QString CopyTail(const QString& Text, int N);
QString DeleteLeft(const QString& Text, int N);
QString DeleteRight(const QString& Text, int N);
QString TrimLeftChar(const QString& Text, QChar Ch);
QString TrimRightChar(const QString& Text, QChar Ch);
QString MakeSpaces(std::uint16_t N);

QString RemoveLineBreaks(const QString& Text);
// Text contains the pair CR LF.
bool HasLineBreak(const QString& Text);
// The lines of Text (ended by CR, LF or CR LF), each trimmed, joined with nothing between.
QString JoinTrimmedLines(const QString& Text);
// Empty (unless AllowEmpty), "null" in any letter case, or exactly "[]".
bool IsNullText(const QString& Text, bool AllowEmpty);

// N decimal digits, each drawn uniformly from 0 to 8 (a 9 never occurs).
QString RandomDigits(std::uint8_t N);

// Characters after the last occurrence of Ch (compared ignoring case); 0 when absent.
int CharsAfterLast(QChar Ch, const QString& Text);
// The characters after the last "."; the whole Text when it has none.
QString ExtractAfterLastDot(const QString& Text);
// Adds the ExtractAfterLastDot part of every word of Text (delimiters "," and ";")
// unless List already holds it ignoring case; then an empty string when AddEmpty;
// then sorts List ignoring case.
void AddUniqueSuffixes(const QString& Text, QStringList& List, bool AddEmpty);
// Sorts List by text ignoring case (texts equal but for case in code order).
void SortTextList(QStringList& List);
// List := the names of the ";"-separated Text whose suffix equals that of Ext.
void FilterByExtension(const QString& Text, const QString& Ext, QStringList& List);

// ---- Number texts (the decimal separator is always ".") ---------------------

// After trimming: an optional leading "-" and at least one digit, nothing else, and
// the value within [Lower, Upper]. Never raises.
bool IsIntegerText(const QString& Text, std::int64_t Lower = -2147483647, std::int64_t Upper = 2147483647);
// After trimming: an optional leading "-", digits and at most one ".", at least one
// digit, and |value| <= 1.7E308. Never raises.
bool IsFloatText(const QString& Text);
// Keeps only "-" and digits ("" becomes "0") and converts strictly to a 32-bit
// integer; raises EConvertError when the rest is no such number (e.g. "1-2").
int FilteredStrToInt(const QString& Text);
// Keeps only "-", digits and "." ("" becomes "0") and converts strictly;
// raises EConvertError when the rest is no number.
double FilteredStrToFloat(const QString& Text);
// Text as hexadecimal ("$" put in front unless it holds one); 0 when it does not convert.
int HexToInt(const QString& Text);
// Only the characters 0-9, A-F, a-f, in order.
QString KeepHexDigits(const QString& Text);
// Values above 255 become 255.
int ClampToByte(int Value);
// A size in bytes as a person reads it: "4 MiB" for whole mebibytes, else "100 bytes".
QString ByteSizeText(std::int64_t Bytes);

// ---- Colour texts ----------------------------------------------------------

bool IsColorName(const QString& Text);
bool IsNamedColor(TColor Color);
// The value of the first name equal to Text ignoring case; 0 (black) when none.
TColor ColorNameToColor(const QString& Text);
// The first name in table order whose value equals Color ("Aqua", never "Cyan"); empty when none.
QString ColorToColorName(TColor Color);
// A system colour (high byte set) resolved to its current RGB value; other values unchanged.
TColor ColorToRGB(TColor Color);
// "RRGGBB" in upper-case hexadecimal, without "#"; system colours resolved first.
QString ColorToHex(TColor Color);
// "#RRGGBB" (any non-hex characters dropped; missing pairs count as 0) to a colour.
TColor HexToColor(const QString& Text);

// ---- Version numbers -------------------------------------------------------

struct TksVersionNumber {
    int Major = 0;
    int Minor = 0;
    int Release = 0;
    int Build = 0;
    friend bool operator==(const TksVersionNumber&, const TksVersionNumber&) = default;
};

// Bits of the VersionToStr mask.
enum : int { vmMajor = 1, vmMinor = 2, vmRelease = 4, vmBuild = 8, vmAll = 15 };

// The first four words of Text for "." become Major, Minor, Release, Build (missing ones 0).
// Raises EConvertError for a part that is no integer (as FilteredStrToInt).
TksVersionNumber StrToVersion(const QString& Text);
// The parts selected by Mask, in order, joined with ".".
QString VersionToStr(const TksVersionNumber& Version, int Mask = vmAll);
// A is newer than B: the four parts compared in order.
bool IsVersionNewer(const TksVersionNumber& A, const TksVersionNumber& B);
