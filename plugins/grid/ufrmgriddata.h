#pragma once
// The grid data editor: the grid's data literal (a JavaScript array of rows of
// strings) edited as a table with one column per grid column.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "ksbaseform.h"

class QAction;
class QStandardItemModel;
class QTableView;

// The rows of a data literal, each a list of values.
using TksGridDataRows = QList<QStringList>;

// Reads a JavaScript array literal of rows: "[[\"a\",\"b\"],[\"c\"]]". String
// values may use either quote and the usual escapes; numbers and other bare
// values are taken as written; a hole between two commas is an empty value. A
// flat array is one row. Rows without values are dropped. Never fails: what
// cannot be read ends the reading, the rows read so far stay.
TksGridDataRows ParseGridData(const QString& Text);
// The literal of Rows, every value a double-quoted JavaScript string; the empty
// text when there are no rows.
QString BuildGridData(const TksGridDataRows& Rows);
// Value as a double-quoted JavaScript string literal.
QString QuoteGridValue(const QString& Value);
// Reads the string literal that starts at Text[Pos] (a double or single quote)
// into Value and moves Pos past it; false (Pos unchanged) when it is not closed.
bool ReadGridStringLiteral(const QString& Text, int& Pos, QString& Value);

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
    int FNextKey = 1;
    QStandardItemModel* FModel = nullptr;
    QTableView* FView = nullptr;
    QAction* FActAdd = nullptr;
    QAction* FActDelete = nullptr;
};
