/*
 * A one-line input dialog driven by public fields: the caller sets Caption, Prompt, Value,
 * MaxLength and AllowEmpty before showing, showEvent copies them into the widgets, and OK runs
 * OkClick, which checks the text and writes Value back before accepting. ShowInputBox runs it
 * modally and copies Value out only on Accepted.
 */
#include "ufrmksinputtextbox.h"

#include "ksprompt.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmKSInputTextBox::TfrmKSInputTextBox(QWidget* Parent) : QDialog(Parent), TksBaseForm(this)
{
    setObjectName(QStringLiteral("frmKSInputTextBox"));
    FPrompt = new QLabel(this);
    FEdit = new QLineEdit(this);
    FPrompt->setBuddy(FEdit);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(Buttons, &QDialogButtonBox::accepted, this, &TfrmKSInputTextBox::OkClick);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FPrompt);
    Layout->addWidget(FEdit);
    Layout->addWidget(Buttons);
    resize(320, sizeHint().height());
}

void TfrmKSInputTextBox::showEvent(QShowEvent* Event)
{
    // The fields are read at each showing, so they must be set before exec.
    setWindowTitle(Caption);
    FPrompt->setText(Prompt);
    FEdit->setMaxLength(MaxLength);
    FEdit->setText(Value);
    FEdit->selectAll();
    FEdit->setFocus();
    QDialog::showEvent(Event);
}

void TfrmKSInputTextBox::OkClick()
{
    // A text of blanks only, such as "   ", is refused; an accepted text is kept untrimmed.
    if (!AllowEmpty && FEdit->text().trimmed().isEmpty()) {
        KsPrompt().MessageBox(KsMsgType::Error, QStringLiteral("Invalid name"), KsMsgButtons::OK, this);
        return;
    }
    Value = FEdit->text();
    accept();
}

int ShowInputBox(const QString& Caption, const QString& Prompt, QString& Value, bool AllowEmpty, int MaxLength,
                 QWidget* Parent)
{
    TfrmKSInputTextBox Box(Parent);
    Box.Caption = Caption;
    Box.Prompt = Prompt;
    Box.Value = Value;
    Box.AllowEmpty = AllowEmpty;
    Box.MaxLength = MaxLength;
    const int Result = Box.exec();
    if (Result == QDialog::Accepted) Value = Box.Value;
    return Result;
}
