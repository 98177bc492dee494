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

#include <QList>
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
// changed into To; the values and everything else stay as written. The table's
// script writer gives the grid's form with it.
QString ChangeDataSeparators(const QString& Text, const TksDataSeparators& Separators, QChar To);
