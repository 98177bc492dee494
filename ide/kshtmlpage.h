#pragma once
// A page of the person's web site, read and written back by the integration
// wizard without changing anything it did not insert.
//
//     TksHtmlPage page;
//     if (!DecodeHtmlPage(bytes, page)) ... // "Invalid HTML file"
//     ... edit page.Text, inserting lines that end with page.LineEnd ...
//     WriteFileAtomic(path, EncodeHtmlPage(page, text)); // raises for a character the encoding lacks
//
// Decoding is exact: the bytes are UTF-8 (with or without its byte-order mark)
// when they are valid UTF-8, UTF-16 when they start with its byte-order mark,
// Latin-1 otherwise; encoding the decoded text gives the same bytes again. Lines
// keep their own line ends (CR, LF or CR LF); lines inserted take the page's.
//
// The markup of a page is read as a browser reads it (ReadHtmlTags): what stands
// in a comment, or in the text of a script or style, is no tag.
//
//     for (const TksHtmlTag& Tag : ReadHtmlTags(page.Text))
//         if (RunsOwnCode(Tag)) ... page.Text.mid(Tag.TextStart, Tag.TextStop - Tag.TextStart) ...
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

enum class TksPageEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Latin1 };

struct TksHtmlPage {
    TksPageEncoding Encoding = TksPageEncoding::Utf8;
    QString Text;
    // The first line end of the page; CR LF for a page without one.
    QString LineEnd = QStringLiteral("\r\n");
    // The last line of the page ends with a line end.
    bool FinalLineEnd = false;
};

// Decodes a page file. False, Page unchanged, when the text holds a NUL character
// (no page of HTML does; a binary file or text in another encoding does).
bool DecodeHtmlPage(const QByteArray& Bytes, TksHtmlPage& Page);

// Text in the encoding of Page, with its byte-order mark when it had one, and
// ending with a line end exactly when the page did. Raises KsException naming
// the first character the encoding cannot hold.
QByteArray EncodeHtmlPage(const TksHtmlPage& Page, QString Text);

// The lines of Text, each with its line end (CR, LF or CR LF); the last entry is
// what follows the last line end, empty when Text ends with one. So there are as
// many entries as a code editor shows lines, and joining them gives Text again.
QStringList SplitLinesKeepEnds(const QString& Text);

// The lines of a text without their line ends, as a script part is taken: no lines
// for an empty text, and no empty last line for a text that ends with a line end.
QStringList SplitLines(const QString& Text);

// A tag of a page. Elements whose text is no markup (script, style, textarea,
// title and the like) are one tag with their text: it runs up to their end tag,
// found as a browser finds it (for a script, "</script" in any case, not in the
// part of it that "<!--" and a "<script" inside it hide).
struct TksHtmlTag {
    QString Name;        // in lower case: "script", "head"
    bool End = false;    // an end tag: "</head>"
    qsizetype Start = 0; // where its "<" stands
    qsizetype Stop = 0;  // after its ">", or after the end tag of its text
    // The attributes of a start tag, each name in lower case and only its first
    // time, the values as written (without their quotes).
    QList<std::pair<QString, QString>> Attributes;
    // An element whose text is no markup: its text, and whether its end tag was
    // found (without one its text runs to the end of the page).
    qsizetype TextStart = -1;
    qsizetype TextStop = -1;
    bool Closed = true;

    bool Has(const QString& Attribute) const;
    QString Value(const QString& Attribute) const;
};

// The tags of Text in order, outside comments and the text of elements whose text
// is no markup.
QList<TksHtmlTag> ReadHtmlTags(const QString& Text);

// A script element the browser runs as script: without a type (or an empty one),
// of a JavaScript type (a "language" standing in for a missing type as "text/" and
// the language), or a module; a "data-src" or any other attribute does not matter.
bool RunsAsScript(const TksHtmlTag& Tag);
// A script that runs its own text: one that RunsAsScript without a "src" (the
// browser runs the file a "src" names in its place).
bool RunsOwnCode(const TksHtmlTag& Tag);
