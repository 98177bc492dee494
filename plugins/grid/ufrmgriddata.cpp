/*
 * The grid data editor's dialog. Showing it parses the data text with the set separators into a
 * QStandardItemModel: one row per record, a hidden key in column 0, then one column per title. Add
 * record and Delete record change those rows. OK reads every row back, puts after it any values
 * that lay beyond the titles, and rebuilds the text. Titles and separators must be set before the
 * dialog is shown, because LoadRecords reads them in showEvent.
 */
#include "ufrmgriddata.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "ksprompt.h"

namespace {

// The record's key number, kept as data on the hidden column-0 item next to its text.
constexpr int KeyRole = Qt::UserRole + 1;
// Values of a row beyond the grid's columns, kept so that OK writes them back.
constexpr int ExtraValuesRole = Qt::UserRole + 2;
// Width in pixels given to each title column on every load.
constexpr int ColumnWidth = 80;

} // namespace

TfrmGridData::TfrmGridData(QWidget* Parent)
    : QDialog(Parent), TksBaseForm(this)
{
    setObjectName(QStringLiteral("frmGridData"));
    setWindowTitle(QStringLiteral("Grid Data"));
    resize(560, 360);

    FModel = new QStandardItemModel(this);
    auto* view = new QTableView(this);
    view->setObjectName(QStringLiteral("grdData"));
    view->setModel(FModel);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows a few pixels taller than a line of the view's font.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    FView = view;

    auto* tools = new QToolBar(QStringLiteral("Tools"), this);
    tools->setObjectName(QStringLiteral("tbTools"));
    tools->setOrientation(Qt::Vertical);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FActAdd = tools->addAction(QStringLiteral("Add record"), this, &TfrmGridData::AddRecord);
    FActAdd->setObjectName(QStringLiteral("actAddRecord"));
    FActDelete = tools->addAction(QStringLiteral("Delete record"), this, &TfrmGridData::DeleteRecord);
    FActDelete->setObjectName(QStringLiteral("actDeleteRecord"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &TfrmGridData::accept);
    connect(cancel, &QPushButton::clicked, this, &TfrmGridData::reject);

    auto* body = new QHBoxLayout;
    body->addWidget(FView, 1);
    body->addWidget(tools);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(body, 1);
    main->addLayout(buttons);
}

TfrmGridData::~TfrmGridData() = default;

QTableView* TfrmGridData::View() const
{
    return FView;
}

void TfrmGridData::showEvent(QShowEvent* Event)
{
    // Every show rebuilds the model from FDataText, so a dialog shown again after Cancel starts
    // from the last accepted text.
    LoadRecords();
    QDialog::showEvent(Event);
}

void TfrmGridData::LoadRecords()
{
    // clear() also drops the columns and header texts, so both are set again here. For example,
    // titles "Name" and "Price" give three columns, with column 0 "ID" hidden.
    FModel->clear();
    FModel->setColumnCount(FTitles.size() + 1);
    FModel->setHeaderData(0, Qt::Horizontal, QStringLiteral("ID"));
    for (int i = 0; i < FTitles.size(); ++i)
        FModel->setHeaderData(i + 1, Qt::Horizontal, FTitles[i]);
    FView->setColumnHidden(0, true);
    for (int i = 0; i < FTitles.size(); ++i)
        FView->setColumnWidth(i + 1, ColumnWidth);

    const TksGridDataRows rows = ParseGridData(FDataText, FSeparators);
    for (const QStringList& row : rows)
        AppendRecord(row);
}

void TfrmGridData::AppendRecord(const QStringList& Values)
{
    QList<QStandardItem*> items;
    // FNextKey is never reset, so keys keep rising across reloads and added records.
    auto* key = new QStandardItem(QString::number(FNextKey));
    key->setData(FNextKey, KeyRole);
    key->setEditable(false);
    ++FNextKey;
    // With two titles, the row ["a","b","c"] keeps ["c"] on the key item, and the row ["a"] gets
    // an empty second cell.
    if (Values.size() > FTitles.size())
        key->setData(QStringList(Values.mid(FTitles.size())), ExtraValuesRole);
    items.append(key);
    for (int i = 0; i < FTitles.size(); ++i)
        items.append(new QStandardItem(i < Values.size() ? Values[i] : QString()));
    FModel->appendRow(items);
}

void TfrmGridData::FinishEdit()
{
    // Leaving the current cell commits a pending edit.
    const QModelIndex current = FView->currentIndex();
    // Moving the current cell away and back closes the open editor, so its text reaches the model
    // before rows are read or changed.
    FView->setCurrentIndex(QModelIndex());
    FView->setCurrentIndex(current);
}

void TfrmGridData::AddRecord()
{
    FinishEdit();
    AppendRecord(QStringList());
    // Selects the first visible cell of the new row; with no titles that is the hidden key cell.
    const QModelIndex index = FModel->index(FModel->rowCount() - 1, FTitles.isEmpty() ? 0 : 1);
    FView->setCurrentIndex(index);
}

void TfrmGridData::DeleteRecord()
{
    FinishEdit();
    const QModelIndex current = FView->currentIndex();
    // With no current row there is nothing to delete and no prompt is shown.
    if (!current.isValid())
        return;
    if (KsPrompt().MessageBox(KsMsgType::Warning, QStringLiteral("Are you sure to delete this record ?"),
                              KsMsgButtons::YesNo, this)
        != KsMsgResult::Yes)
        return;
    FModel->removeRow(current.row());
}

void TfrmGridData::accept()
{
    FinishEdit();
    TksGridDataRows rows;
    for (int r = 0; r < FModel->rowCount(); ++r) {
        QStringList values;
        // Columns 1 to the title count, then the kept extras. With two titles and extra ["c"], the
        // row is written back as [cell1, cell2, "c"].
        for (int c = 1; c <= FTitles.size(); ++c)
            values.append(FModel->item(r, c)->text());
        values += FModel->item(r, 0)->data(ExtraValuesRole).toStringList();
        rows.append(values);
    }
    // The text changes only on OK; Cancel leaves FDataText as it was set.
    FDataText = BuildGridData(rows, FSeparators);
    QDialog::accept();
}
