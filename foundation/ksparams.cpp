/*
 * Implements TksParams on one variant member, Table, which is either not an array (an empty list)
 * or a variant array of names over values. Public accessors take 0-based positions and turn them
 * into array columns by adding the low bound of the second dimension. IndexOfName instead answers
 * a raw column, which ColumnToIndex turns back into a position. SetValue grows the table by
 * building a new array one column wider and assigns it to Table only after every old column has
 * been copied into it.
 */
#include "ksparams.h"

#include "kscomerror.h"
#include "ksstrutils.h"
#include "ksvariantutils.h"

#include <limits>

OleVariant TksParams::GetParams() const
{
    return IsVariantArray(Table) ? CopyVariantArray2D(Table) : Table;
}

HRESULT TksParams::SetParams(const OleVariant& Value) noexcept
{
    // The work runs inside ks_guard. The throw below happens before Table is assigned, so a
    // rejected array leaves the list as it was.
    return ks_guard([&] {
        if (!IsVariantArray(Value)) {
            Table.clear();
            return;
        }
        OleVariant copy = CopyVariantArray2D(Value);
        // Row 1 holds the names and row 2 the values; any other first dimension would
        // be read out of bounds and dropped whole by the next SetValue.
        if (copy.lowBound(1) != 1 || copy.highBound(1) != 2)
            throw EVariantError(QStringLiteral("Variant array has no name and value rows"));
        Table = std::move(copy);
    });
}

int TksParams::GetCount() const
{
    if (!IsVariantArray(Table)) return 0;
    // The subtraction is done in 64 bits so that Hi - Lo cannot overflow int; bounds 5..7 give a
    // count of 3.
    return static_cast<int>(qint64(Table.highBound(2)) - Table.lowBound(2) + 1);
}

bool TksParams::IsValidIndex(int Index) const
{
    const int count = GetCount();
    // count >= 1 keeps an empty or non-array table from accepting Index 0.
    return count >= 1 && Index >= 0 && Index <= count - 1;
}

OleVariant TksParams::ValueAt(int Index) const
{
    // There is no bounds check here; GetValue and GetName call IsValidIndex first.
    return Table.element(2, Table.lowBound(2) + Index);
}

QString TksParams::NameAt(int Index) const
{
    return VariantToText(Table.element(1, Table.lowBound(2) + Index));
}

OleVariant TksParams::GetValue(int Index) const
{
    return IsValidIndex(Index) ? ValueAt(Index) : OleVariant();
}

QString TksParams::GetName(int Index) const
{
    return IsValidIndex(Index) ? NameAt(Index) : QString();
}

int TksParams::IndexOfName(const QString& Name) const
{
    if (!IsVariantArray(Table)) return -1;
    // 64-bit counter: a table whose last column is the 32-bit maximum must still end.
    for (qint64 c = Table.lowBound(2); c <= Table.highBound(2); ++c)
        if (IsSameText(VariantToText(Table.element(1, int(c))), Name)) return int(c);
    return -1;
}

int TksParams::ColumnToIndex(int Column) const
{
    if (!IsVariantArray(Table) || Column < Table.lowBound(2) || Column > Table.highBound(2)) return -1;
    return Column - Table.lowBound(2);
}

OleVariant TksParams::GetValueByName(const QString& Name) const
{
    const int column = IndexOfName(Name);
    // IndexOfName answers an array column, so it goes to element as it is, without adding the low
    // bound.
    return column < 0 ? OleVariant() : Table.element(2, column);
}

int TksParams::SetValue(const QString& Name, const OleVariant& Value)
{
    if (!IsVariantArray(Table)) {
        // The first entry creates a table with bounds [1..2, 1..1], and that entry is position 0.
        Table = OleVariant::createArray(VT_VARIANT, {{1, 2}, {1, 1}});
        Table.setElement(1, 1, Name);
        Table.setElement(2, 1, Value);
        return 0;
    }
    if (const int column = IndexOfName(Name); column >= 0) {
        Table.setElement(2, column, Value);
        // The column is turned back into a position: with Lo = 5, a name found in column 6 answers
        // 1.
        return ColumnToIndex(column);
    }
    const int lo = Table.lowBound(2), hi = Table.highBound(2);
    // hi + 1 would overflow int, so a full table refuses the entry before anything is built.
    if (hi == std::numeric_limits<int>::max())
        throw EVariantError(QStringLiteral("The parameter list cannot take another entry"));
    OleVariant grown = OleVariant::createArray(VT_VARIANT, {{1, 2}, {lo, hi + 1}});
    // Old columns keep their numbers, so Lo is kept and the positions of existing entries do not
    // change.
    for (qint64 c = lo; c <= hi; ++c) {
        grown.setElement(1, int(c), Table.element(1, int(c)));
        grown.setElement(2, int(c), Table.element(2, int(c)));
    }
    grown.setElement(1, hi + 1, Name);
    grown.setElement(2, hi + 1, Value);
    Table = std::move(grown);
    return ColumnToIndex(hi + 1);
}
