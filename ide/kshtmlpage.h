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
#include <QString>
#include <QStringList>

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
