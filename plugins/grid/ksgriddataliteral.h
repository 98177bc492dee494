#pragma once
// The data literal of the grid and the table: the rows of a component's data kept
// as the text of a JavaScript array of rows of strings, as the data editors read
// and write it and the definition script carries it.
//
//   grid:   [["Ann","3.50"],["Bob","4.00"]]     values and rows joined by ","
//   table:  [["Ann"|"3.50"]|["Bob"|"4.00"]]     stored joined by "|"; the table's
//                                               script writer turns the "|" back into ","
//
// The separators are a setting (TksDataSeparators): the grid reads and writes ",";
// the table reads "," or "|" and writes "|". A separator counts only outside the
// string values, so a value may hold any character ("A|B", "C,D", "]", quotes).
// Values are written as double-quoted JavaScript strings with the usual escapes.
//
// Older texts still load: values written without escaping ("say "hi""), bare
// values (numbers, words), a flat array for one row, rows without the outer
// brackets.
//
// The definition script carries the data only as values: GridDataScriptLiteral
// writes the rows again from what it read, and a text that holds anything else
// (code, a nested object, a value after the array) is no data to it.
//
// The style text of a standard-edition grid style is read here too: the body of
// an inline style object, name:"value" pairs joined by ",", whose values are the
// same string literals.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The rows of a data literal, each a list of values.
using TksGridDataRows = QList<QStringList>;

// Which characters separate values and rows.
struct TksDataSeparators {
    QString Read;  // any of these, outside a string value, separates
    QChar Write;   // written between values and between rows
};

// The grid's: "," both ways.
inline const TksDataSeparators KsGridDataSeparators{QStringLiteral(","), QLatin1Char(',')};
// The table's: "," or "|" read, "|" written.
inline const TksDataSeparators KsTableDataSeparators{QStringLiteral(",|"), QLatin1Char('|')};

// Reads a data literal of rows: "[[\"a\",\"b\"],[\"c\"]]". String values may use
// either quote and the usual escapes; numbers and other bare values are taken as
// written; a hole between two separators is an empty value. A flat array is one
// row. Rows without values are dropped. Never fails: what cannot be read ends the
// reading, the rows read so far stay.
TksGridDataRows ParseGridData(const QString& Text, const TksDataSeparators& Separators = KsGridDataSeparators);
// The literal of Rows, every value a double-quoted JavaScript string, joined by
// the written separator; the empty text when there are no rows.
QString BuildGridData(const TksGridDataRows& Rows, const TksDataSeparators& Separators = KsGridDataSeparators);
// Value as a double-quoted JavaScript string literal.
QString QuoteGridValue(const QString& Value);
// Reads the string literal that starts at Text[Pos] (a double or single quote)
// into Value and moves Pos past it; false (Pos unchanged) when it is not closed.
bool ReadGridStringLiteral(const QString& Text, int& Pos, QString& Value);
// Text with every separator of Separators that stands outside the string values
// changed into To; the values and everything else stay as written.
QString ChangeDataSeparators(const QString& Text, const TksDataSeparators& Separators, QChar To);

// Text read as an array of rows of strings, numbers, true, false and null, and
// written again as the definition script carries it into Literal: values and rows
// joined by ",", strings double-quoted and escaped, numbers (JSON's form) and the
// three words as read, no blanks. Strings may use either quote, the usual escapes
// or the old unescaped form. False, Literal untouched, when Text is no such array:
// another value (a bare word, an expression, a nested array or object), a hole
// between two separators, a row that is no array, text after the array.
bool GridDataScriptLiteral(const QString& Text, const TksDataSeparators& Separators, QString& Literal);
// The inside of one row (values joined by ",", without the brackets) as the script
// carries it: "[" + the values written as GridDataScriptLiteral writes them + "]".
// False, Literal untouched, when Values are not values only.
bool GridRowScriptLiteral(const QString& Values, QString& Literal);

// The pairs of a style text, in order: name (trimmed) and value (trimmed, a
// quoted value unquoted). Pairs are split at commas outside quotes and
// parentheses; a part without a colon gives an empty pair.
QList<QPair<QString, QString>> SplitGridStyleText(const QString& Text);
// name:"value" pairs joined by ",", values escaped as JavaScript strings.
QString JoinGridStyleText(const QList<QPair<QString, QString>>& Pairs);
// The style text as the body of a script object: the pairs SplitGridStyleText
// reads whose name is an identifier, joined by JoinGridStyleText, so that every
// value is a string; the other pairs are left out. Empty when none is left.
QString GridStyleScriptText(const QString& Text);
