/*
 * Builds the studio's long-text editor: BuildTextEditorDialog puts a QsciScintilla editor above OK
 * and Cancel in a dialog and answers the editor, and TfrmHTMLEditor uses it with the HTML lexer.
 * The window restores its saved position when constructed and saves it in done, which both OK and
 * Cancel reach. Text reads back with the blanks at the end of each line removed.
 */
#include "ufrmhtmleditor.h"

#include "kseditorkeys.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <QDialogButtonBox>
#include <QRegularExpression>
#include <QVBoxLayout>

QsciScintilla* BuildTextEditorDialog(QDialog* Dialog, QsciLexer* Lexer)
{
    auto* Editor = new QsciScintilla(Dialog);
    // The lexer becomes the editor's child, so it is deleted together with the editor.
    Lexer->setParent(Editor);
    Editor->setLexer(Lexer);
    Editor->setUtf8(true);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Dialog);
    QObject::connect(Buttons, &QDialogButtonBox::accepted, Dialog, &QDialog::accept);
    QObject::connect(Buttons, &QDialogButtonBox::rejected, Dialog, &QDialog::reject);
    auto* Layout = new QVBoxLayout(Dialog);
    Layout->addWidget(Editor, 1);
    Layout->addWidget(Buttons);
    // Esc in the editor is the dialog's Cancel.
    (new TksEditorKeys(Dialog))->Watch(Editor);
    return Editor;
}

TfrmHTMLEditor::TfrmHTMLEditor(QWidget* Parent)
    : QDialog(Parent),
      FPlacement(this, QStringLiteral("FormHTMLEditor"), QStringLiteral("Software\\Brenlow\\Velmarine"),
                 TksWindowPlacement::PositionOnly)
{
    setWindowTitle(QStringLiteral("Editor"));
    resize(593, 480);

    FEditor = BuildTextEditorDialog(this, new QsciLexerHTML);
    FEditor->setAutoIndent(true);
    FEditor->setIndentationsUseTabs(false);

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
    // Matches spaces or tabs just before CRLF, LF, CR or the end of text; the lookahead keeps the
    // break, so "a \t\r\nb  " becomes "a\r\nb".
    static const QRegularExpression TrailingBlanks(QStringLiteral("[ \\t]+(?=\\r?\\n|\\r|$)"));
    Value.remove(TrailingBlanks);
    return Value;
}

void TfrmHTMLEditor::SetText(const QString& Value)
{
    FEditor->setText(Value);
}

