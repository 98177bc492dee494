#include "ufrmhtmleditor.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QVBoxLayout>

TfrmHTMLEditor::TfrmHTMLEditor(QWidget* Parent)
    : QDialog(Parent),
      FPlacement(this, QStringLiteral("FormHTMLEditor"), QStringLiteral("Software\\Brenlow\\Velmarine"),
                 TksWindowPlacement::PositionOnly)
{
    setWindowTitle(QStringLiteral("Editor"));
    resize(593, 480);

    FEditor = new QsciScintilla(this);
    FEditor->setLexer(new QsciLexerHTML(FEditor));
    FEditor->setAutoIndent(true);
    FEditor->setIndentationsUseTabs(false);
    FEditor->setUtf8(true);

    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FEditor, 1);
    Layout->addWidget(Buttons);

    // Only the position is kept; the size stays the editor's own.
    FPlacement.Restore();
}

TfrmHTMLEditor::~TfrmHTMLEditor() = default;

void TfrmHTMLEditor::done(int Result)
{
    FPlacement.Save();
    QDialog::done(Result);
}

QString TfrmHTMLEditor::Text() const
{
    QString Value = FEditor->text();
    static const QRegularExpression TrailingBlanks(QStringLiteral("[ \\t]+(?=\\r?\\n|\\r|$)"));
    Value.remove(TrailingBlanks);
    return Value;
}

void TfrmHTMLEditor::SetText(const QString& Value)
{
    FEditor->setText(Value);
}

void TfrmHTMLEditor::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        reject();
        return;
    }
    QDialog::keyPressEvent(Event);
}
