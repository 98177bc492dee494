/*
 * Builds a text from a list of string parts: large strings are kept as parts of their own, and
 * small pieces are appended into a trailing part the text gathers in. Every small append goes
 * through OpenTail, which decides whether the last part can take more characters or a new one must
 * start. FOwnTail records whether that last part is one this text gathers in, and FSize keeps the
 * sum of all part lengths so size() needs no walk. ToString, Views and the comparisons read the
 * parts in order without changing them.
 */
#include "ksscripttext.h"

#include <utility>

namespace {

// A part small text is gathered in holds up to this many characters; then it is closed
// (and its spare room given back) and the next one started.
constexpr qsizetype KGatherPart = 4 * KsLargeScriptPart;

} // namespace

// An empty text adds no part; a non-empty one is held as given with FOwnTail false, so a later
// small append decides in OpenTail whether to gather into it.
TksScriptText::TksScriptText(const QString& Text) : FSize(Text.size())
{
    if (!Text.isEmpty())
        FParts.push_back(Text);
}

TksScriptText::TksScriptText(QString&& Text) : FSize(Text.size())
{
    if (!Text.isEmpty())
        FParts.push_back(std::move(Text));
}

TksScriptText::TksScriptText(QLatin1StringView Text)
{
    *this += Text;
}

TksScriptText::TksScriptText(QChar C)
{
    *this += C;
}

// Chooses the part small text goes into. Our own tail is used until it reaches KGatherPart (4 ×
// 4096 = 16384 characters); a borrowed tail is used only while it is below 4096; otherwise a new
// empty part is started. For example, a text built from "abc" takes "d" into that same part, while
// a borrowed part of 5000 characters is left untouched and a new part follows it.
QString& TksScriptText::OpenTail()
{
    if (!FParts.empty() && FOwnTail && FParts.back().size() < KGatherPart)
        return FParts.back();
    // A part taken from elsewhere is held as it is; a full one of ours gives back its room.
    if (!FParts.empty() && FOwnTail)
        FParts.back().squeeze();
    // An own tail that got past the first test is at least 16384 characters, so after the squeeze
    // it always falls through to a new part here.
    if (!FParts.empty() && FParts.back().size() < KsLargeScriptPart) {
        // A small part taken from elsewhere becomes ours (a copy of a few KiB at most).
        FOwnTail = true;
        return FParts.back();
    }
    FParts.emplace_back();
    FOwnTail = true;
    return FParts.back();
}

template <class TView>
TksScriptText& TksScriptText::AppendSmall(TView Text)
{
    // Empty views change nothing, so no part is opened for them.
    if (!Text.isEmpty()) {
        OpenTail().append(Text);
        FSize += Text.size();
    }
    return *this;
}

TksScriptText& TksScriptText::operator+=(QStringView Text)
{
    return AppendSmall(Text);
}

TksScriptText& TksScriptText::operator+=(QLatin1StringView Text)
{
    return AppendSmall(Text);
}

TksScriptText& TksScriptText::operator+=(QChar C)
{
    // A single character is always copied into the tail, like any small text.
    OpenTail().append(C);
    ++FSize;
    return *this;
}

TksScriptText& TksScriptText::operator+=(const QString& Text)
{
    // Below 4096 characters the string is copied like a view. From there on it is held as a part
    // of its own, and the tail before it is squeezed because nothing will be gathered into it
    // again.
    if (Text.size() < KsLargeScriptPart)
        return *this += QStringView(Text);
    if (!FParts.empty() && FOwnTail)
        FParts.back().squeeze();
    FParts.push_back(Text);
    // The held string is not ours to gather into, so the next small append opens a new part after
    // it.
    FOwnTail = false;
    FSize += Text.size();
    return *this;
}

TksScriptText& TksScriptText::operator+=(const TksScriptText& Text)
{
    // Each part goes through the QString overload: small ones are copied into our tail, large ones
    // are held.
    for (const QString& Part : Text.FParts)
        *this += Part;
    return *this;
}

TksScriptText& TksScriptText::operator+=(TksScriptText&& Text)
{
    // An empty text takes over the other's parts, size and tail state, leaving the other empty; no
    // characters are copied.
    if (FParts.empty()) {
        FParts = std::exchange(Text.FParts, {});
        FSize = std::exchange(Text.FSize, 0);
        FOwnTail = std::exchange(Text.FOwnTail, false);
        return *this;
    }
    // Otherwise small parts are copied into our tail and large ones are moved over as parts of
    // their own.
    for (std::size_t I = 0; I < Text.FParts.size(); ++I) {
        QString& Part = Text.FParts[I];
        if (Part.size() < KsLargeScriptPart) {
            *this += QStringView(Part);
            continue;
        }
        if (FOwnTail)
            FParts.back().squeeze();
        FSize += Part.size();
        FParts.push_back(std::move(Part));
        // The other text's own last part goes on gathering here.
        FOwnTail = I + 1 == Text.FParts.size() && Text.FOwnTail;
    }
    // The other text is left empty so it can be reused.
    Text.FParts.clear();
    Text.FSize = 0;
    Text.FOwnTail = false;
    return *this;
}

QString TksScriptText::ToString() const
{
    if (FParts.size() == 1)
        return FParts.front();
    QString Whole;
    // FSize is the total length, so one reserve avoids regrowing while the parts are joined.
    Whole.reserve(FSize);
    for (const QString& Part : FParts)
        Whole += Part;
    return Whole;
}

std::vector<QStringView> TksScriptText::Views(QStringView Tail) const
{
    // Each view points into a part of this text, so the views stay valid only while the text is
    // alive and unchanged.
    std::vector<QStringView> Views(FParts.begin(), FParts.end());
    if (!Tail.isEmpty())
        Views.push_back(Tail);
    return Views;
}

bool TksScriptText::HasLineBreak() const
{
    for (std::size_t I = 0; I < FParts.size(); ++I) {
        if (FParts[I].contains(u"\r\n"))
            return true;
        // A pair split across two parts shows as one part ending in CR followed by one starting
        // with LF.
        if (I + 1 < FParts.size() && FParts[I].endsWith(u'\r') && FParts[I + 1].startsWith(u'\n'))
            return true;
    }
    return false;
}

bool operator==(const TksScriptText& A, const TksScriptText& B)
{
    // Sizes are compared first, so texts of different length are told apart without joining them.
    return A.size() == B.size() && A.ToString() == B.ToString();
}

bool operator==(const TksScriptText& A, const QString& B)
{
    // B is walked in step with A's parts, so no joined copy of A is made; equal sizes keep every
    // slice inside B.
    if (A.size() != B.size())
        return false;
    qsizetype At = 0;
    for (const QString& Part : A.FParts) {
        if (QStringView(B).sliced(At, Part.size()) != Part)
            return false;
        At += Part.size();
    }
    return true;
}
