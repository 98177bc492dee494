/*
 * Lets the user pick one name from a list of style names in a fixed-size dialog. The caller fills
 * the list with SetNames, may forbid cancelling, and reads SelectedIndex after the dialog is
 * accepted. The OK button and a double-click both go through OkClick, which will not close without
 * a selected row. When cancelling is not allowed, Cancel is disabled at show and reject does
 * nothing, so Escape cannot close the dialog either.
 */
#include "ufrmselectstyle.h"

#include "ksprompt.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSelectStyle::TfrmSelectStyle(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), TksBaseForm(this)
{
    setObjectName(QStringLiteral("frmSelectStyle"));
    setWindowTitle(QStringLiteral("Select style for editing"));
    FList = new QListWidget(this);
    FList->setUniformItemSizes(true);
    FList->setStyleSheet(QStringLiteral("QListWidget::item { height: 16px; }"));
    auto* Buttons = new QDialogButtonBox(this);
    FOk = Buttons->addButton(QDialogButtonBox::Ok);
    FCancel = Buttons->addButton(QDialogButtonBox::Cancel);
    FOk->setDefault(true);
    connect(FOk, &QPushButton::clicked, this, &TfrmSelectStyle::OkClick);
    connect(FCancel, &QPushButton::clicked, this, &TfrmSelectStyle::reject);
    connect(FList, &QListWidget::itemDoubleClicked, this, &TfrmSelectStyle::OkClick);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FList);
    Layout->addWidget(Buttons);
    resize(260, 300);
    // The size is fixed at the 260x300 just set.
    setFixedSize(size());
}

void TfrmSelectStyle::SetNames(const QStringList& Names)
{
    FList->clear();
    FList->addItems(Names);
}

int TfrmSelectStyle::SelectedIndex() const
{
    const QListWidgetItem* Item = FList->currentItem();
    // The current row counts only while it is also selected; a current item that has been
    // deselected gives -1.
    return Item && Item->isSelected() ? FList->row(Item) : -1;
}

void TfrmSelectStyle::showEvent(QShowEvent* Event)
{
    // An empty list disables OK. Otherwise the first row is made current so that OK works at once.
    FOk->setEnabled(FList->count() > 0);
    if (FList->count() > 0) FList->setCurrentRow(0);
    FCancel->setEnabled(FAllowCancel);
    FList->setFocus();
    QDialog::showEvent(Event);
}

void TfrmSelectStyle::reject()
{
    if (FAllowCancel) QDialog::reject();
}

void TfrmSelectStyle::OkClick()
{
    if (SelectedIndex() < 0) {
        // The dialog stays open after the message.
        KsPrompt().MessageBox(KsMsgType::Error, QStringLiteral("Style not selected"), KsMsgButtons::OK, this);
        return;
    }
    accept();
}
