/*
 * Hosts a text editor with a CSS lexer, built by BuildTextEditorDialog; Text and SetText read and
 * replace the editor's whole text.
 */
#include "ufrmseparsefromtext.h"

#include "ufrmhtmleditor.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qsciscintilla.h>

TfrmSEParseFromText::TfrmSEParseFromText(QWidget* Parent) : QDialog(Parent), TksBaseForm(this)
{
    setObjectName(QStringLiteral("frmSEParseFromText"));
    setWindowTitle(QStringLiteral("Parse from text"));
    FEditor = BuildTextEditorDialog(this, new QsciLexerCSS);
    resize(559, 417);
}

QString TfrmSEParseFromText::Text() const
{
    return FEditor->text();
}

void TfrmSEParseFromText::SetText(const QString& Value)
{
    FEditor->setText(Value);
}
