#pragma once
// TksParams: the ordered name/value list whose whole content is one variant, so that
// it can cross a component boundary as a single value and be rebuilt on the other side.
//
// The table is Unassigned (empty list) or a two-dimensional variant array with bounds
// [1..2, Lo..Hi]: column c is one entry, [1, c] its name and [2, c] its value. Positions
// are 0-based from Lo, so Count = Hi - Lo + 1. Tables built here start at Lo = 1; a
// table taken over with SetParams keeps its own Lo..Hi.
//
// Entries keep their insertion order; names are matched ignoring case (IsSameText) and
// the first match wins; the list never adds a second entry whose name differs only in
// case. There is no removal of a single entry.
#include "olevariant.h"

#include <QString>

class TksParams {
public:
    TksParams() = default;
    virtual ~TksParams() = default;
    TksParams(const TksParams&) = default;
    TksParams& operator=(const TksParams&) = default;

    // A copy of the whole table (Unassigned for an empty list).
    OleVariant GetParams() const;
    // Takes over a copy of Value when it is a variant array; any other value empties the
    // list. A variant array without a second dimension (or a reference) cannot be taken
    // over: the list keeps its content and the result is a failure code, with the reason
    // as the thread's error information (OleCheck raises it). So can a table whose first
    // dimension is not 1..2 (rows other than names and values).
    HRESULT SetParams(const OleVariant& Value) noexcept;

    int GetCount() const;
    // The value / name at a 0-based position; Unassigned / empty text for a position
    // that does not exist.
    OleVariant GetValue(int Index) const;
    QString GetName(int Index) const;
    // The value of the first entry named Name ignoring case; Unassigned when none.
    OleVariant GetValueByName(const QString& Name) const;
    // Replaces the value of the first entry named Name (its name keeps the case it was
    // stored with) or appends a new entry; answers the entry's 0-based position. Raises
    // EVariantError, changing nothing, when the table's last column is the 32-bit maximum.
    int SetValue(const QString& Name, const OleVariant& Value);

private:
    bool IsValidIndex(int Index) const;
    OleVariant ValueAt(int Index) const;
    QString NameAt(int Index) const;
    // The array column of the first entry named Name; -1 when none.
    int IndexOfName(const QString& Name) const;
    // The 0-based position of an array column; -1 outside Lo..Hi.
    int ColumnToIndex(int Column) const;

    OleVariant Table;
};
