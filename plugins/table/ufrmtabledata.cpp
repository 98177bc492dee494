/*
 * Opens the grid data editor with the table's separators and caption, restoring its saved
 * placement on creation and saving it on close.
 */
#include "ufrmtabledata.h"

TfrmTableData::TfrmTableData(QWidget* Parent)
    : TfrmGridData(Parent), FPlacement(this, QStringLiteral("TableDataForm"))
{
    setObjectName(QStringLiteral("frmTableData"));
    setWindowTitle(QStringLiteral("Table Data"));
    SetSeparators(KsTableDataSeparators);
    FPlacement.Restore();
}

void TfrmTableData::done(int Result)
{
    FPlacement.Save();
    TfrmGridData::done(Result);
}
