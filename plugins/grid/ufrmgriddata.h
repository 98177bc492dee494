#pragma once
// The grid data editor: the grid's data literal (a JavaScript array of rows of
// strings, ksgriddataliteral.h) edited as a table with one column per grid
// column. The separators it reads and writes are a setting (the grid's by
// default), so the table's editor is this dialog with its own.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "ksbaseform.h"
#include "ksgriddataliteral.h"

class QAction;
class QStandardItemModel;
class QTableView;

class TfrmGridData : public QDialog, public TksBaseForm
{
    Q_OBJECT

public:
    explicit TfrmGridData(QWidget* Parent = nullptr);
    ~TfrmGridData() override;

    // In: the Data value; out (after OK): the rebuilt literal.
    void SetDataText(const QString& Value) { FDataText = Value; }
    QString DataText() const { return FDataText; }
    // One title per grid column, in object-tree order; set before showing.
    void AddColumnTitle(const QString& Title) { FTitles.append(Title); }
    void SetColumnTitles(const QStringList& Titles) { FTitles = Titles; }
    QStringList ColumnTitles() const { return FTitles; }
    // The separators the data text is read and written with; set before showing.
    void SetSeparators(const TksDataSeparators& Separators) { FSeparators = Separators; }
    const TksDataSeparators& Separators() const { return FSeparators; }

    // The records shown: column 0 is the hidden key, then one column per title.
    QStandardItemModel* Model() const { return FModel; }
    QTableView* View() const;
    QAction* AddRecordAction() const { return FActAdd; }
    QAction* DeleteRecordAction() const { return FActDelete; }

    // The commands of the tool bar. Delete record asks through the prompt
    // service.
    void AddRecord();
    void DeleteRecord();

    void accept() override;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void LoadRecords();
    void AppendRecord(const QStringList& Values);
    void FinishEdit();

    QString FDataText;
    QStringList FTitles;
    TksDataSeparators FSeparators = KsGridDataSeparators;
    int FNextKey = 1;
    QStandardItemModel* FModel = nullptr;
    QTableView* FView = nullptr;
    QAction* FActAdd = nullptr;
    QAction* FActDelete = nullptr;
};
