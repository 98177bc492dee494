#pragma once
// A script as the property model writes it: a text made of parts. A part of
// KsLargeScriptPart characters or more is held, never copied, as the text is passed up
// through the levels of a definition, and so is every such part of a text appended; what
// is smaller is copied into the part at the end. A value of many megabytes thus goes from
// its property into the file with no copy of it made on the way, and a long list of small
// items is gathered in parts of some KiB, each copied once at every level, not the whole
// list.
//
//   TksScriptText Line = Indent(Level) + Key + Separator;  // small: one part
//   Line += Literal;                                        // a large literal: held
//   Text += Line;                                           // its parts: held or copied
//   WriteTextFileAtomic(File, Text.Views(Tail));            // written part by part
//   QString Whole = Text.ToString();                        // only where a whole text is needed
//
// A QString, a QChar or a Latin-1 text becomes a text of one part where a TksScriptText is
// asked for, so that "return QString();" and "QLatin1Char('{') + Lines" read as before.
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

// The size at which a part is held rather than copied.
inline constexpr qsizetype KsLargeScriptPart = 4096;
// The length from which a value's literal is made once and kept with the value
// (TksBaseProperty::KeptLiteral).
inline constexpr qsizetype KsKeptLiteralLength = 64 * 1024;

class TksScriptText
{
public:
    TksScriptText() = default;
    TksScriptText(const QString& Text); // NOLINT(google-explicit-constructor): a text of one part
    TksScriptText(QString&& Text);      // NOLINT(google-explicit-constructor)
    TksScriptText(QLatin1StringView Text); // NOLINT(google-explicit-constructor)
    TksScriptText(QChar C);             // NOLINT(google-explicit-constructor)

    bool isEmpty() const { return FSize == 0; }
    qsizetype size() const { return FSize; }

    TksScriptText& operator+=(const TksScriptText& Text);
    TksScriptText& operator+=(TksScriptText&& Text);
    TksScriptText& operator+=(const QString& Text);
    TksScriptText& operator+=(QStringView Text);
    TksScriptText& operator+=(QLatin1StringView Text);
    TksScriptText& operator+=(QChar C);

    // The whole text in one string (a copy of every part).
    QString ToString() const;
    // The parts in order, then Tail: what a writer takes part by part.
    std::vector<QStringView> Views(QStringView Tail = {}) const;
    // Whether the text holds a CR LF pair (also one split between two parts).
    bool HasLineBreak() const;

    friend bool operator==(const TksScriptText& A, const TksScriptText& B);
    friend bool operator==(const TksScriptText& A, const QString& B);

    friend TksScriptText operator+(TksScriptText A, const TksScriptText& B) { return std::move(A += B); }
    friend TksScriptText operator+(TksScriptText A, TksScriptText&& B) { return std::move(A += std::move(B)); }
    friend TksScriptText operator+(TksScriptText A, QChar B) { return std::move(A += B); }
    friend TksScriptText operator+(TksScriptText A, QLatin1StringView B) { return std::move(A += B); }
    friend TksScriptText operator+(QChar A, const TksScriptText& B) { return TksScriptText(A) += B; }
    friend TksScriptText operator+(QChar A, TksScriptText&& B) { return TksScriptText(A) += std::move(B); }
    friend TksScriptText operator+(QLatin1StringView A, const TksScriptText& B) { return TksScriptText(A) += B; }

private:
    // The part at the end that small text is copied into (a new one when needed).
    QString& OpenTail();
    template <class TView>
    TksScriptText& AppendSmall(TView Text);

    std::vector<QString> FParts;
    qsizetype FSize = 0;
    // The last part is one this text gathers small text in.
    bool FOwnTail = false;
};
