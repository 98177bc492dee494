#pragma once
// The choice among styles of the same class name: a list of names, OK and
// Cancel. The inspector forbids cancelling when it resolves a typed name (a
// value must result) and allows it behind the ellipsis button.
//
//     TfrmSelectStyle Dialog(Parent);
//     Dialog.SetNames(Names);
//     Dialog.SetAllowCancel(false);
//     if (Dialog.exec() == QDialog::Accepted) Chosen = Names[Dialog.SelectedIndex()];
#include "ksbaseform.h"

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class TfrmSelectStyle : public QDialog, public TksBaseForm
{
    Q_OBJECT
public:
    explicit TfrmSelectStyle(QWidget* Parent = nullptr);

    void SetNames(const QStringList& Names);
    void SetAllowCancel(bool Allow) { FAllowCancel = Allow; }
    // The selected name's position; -1 when none.
    int SelectedIndex() const;
    QListWidget* List() const { return FList; }
    QPushButton* OkButton() const { return FOk; }
    QPushButton* CancelButton() const { return FCancel; }

protected:
    void showEvent(QShowEvent* Event) override;
    void reject() override;

private:
    void OkClick();

    QListWidget* FList = nullptr;
    QPushButton* FOk = nullptr;
    QPushButton* FCancel = nullptr;
    bool FAllowCancel = true;
};
