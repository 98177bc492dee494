#pragma once
// The one-line input box: a prompt, one text box, OK and Cancel.
//
//     QString Name = Current;
//     if (ShowInputBox("Style name", "Enter new style name:", Name, false, 32) == QDialog::Accepted) ...
//
// With AllowEmpty false, OK on a text of blanks says "Invalid name" and the box
// stays open. Cancel and Esc leave Value as it was.
#include "ksbaseform.h"

#include <QDialog>

class QLabel;
class QLineEdit;

class TfrmKSInputTextBox : public QDialog, public TksBaseForm
{
    Q_OBJECT
public:
    explicit TfrmKSInputTextBox(QWidget* Parent = nullptr);

    QString Caption = QStringLiteral("Text");
    QString Prompt = QStringLiteral("Enter new name");
    QString Value;
    int MaxLength = 128;
    bool AllowEmpty = true;

    QLineEdit* Edit() const { return FEdit; }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void OkClick();

    QLabel* FPrompt = nullptr;
    QLineEdit* FEdit = nullptr;
};

// Shows the box modally; on OK Value gets the text as typed. Answers the modal result.
int ShowInputBox(const QString& Caption, const QString& Prompt, QString& Value, bool AllowEmpty = true,
                 int MaxLength = 128, QWidget* Parent = nullptr);
