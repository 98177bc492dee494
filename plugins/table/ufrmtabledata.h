#pragma once
// The table data editor: the grid data editor with the table's separators (it
// reads values and rows separated by "," or "|" and writes "|"), its own caption,
// and its position and size kept in section "TableDataForm" of the studio's
// registry key, restored when it is made and saved when it closes.
#include "kswindowplacement.h"
#include "ufrmgriddata.h"

class TfrmTableData : public TfrmGridData
{
    Q_OBJECT

public:
    explicit TfrmTableData(QWidget* Parent = nullptr);

    void done(int Result) override;

private:
    TksWindowPlacement FPlacement;
};
