#pragma once
// The editor of long texts: a multi-line editor with HTML highlighting, OK and
// Cancel. Its window position is kept in the settings between runs.
#include "kswindowplacement.h"

#include <QDialog>

class QsciLexer;
class QsciScintilla;

// Fills Dialog with a multi-line editor using Lexer (owned by the editor) over OK
// and Cancel, as the text dialogs of the studio look; answers the editor.
QsciScintilla* BuildTextEditorDialog(QDialog* Dialog, QsciLexer* Lexer);

class TfrmHTMLEditor : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmHTMLEditor(QWidget* Parent = nullptr);
    ~TfrmHTMLEditor() override;

    // The text; read back with the blanks at the ends of its lines removed.
    QString Text() const;
    void SetText(const QString& Value);
    QsciScintilla* Editor() const { return FEditor; }

protected:
    void done(int Result) override;

private:
    QsciScintilla* FEditor = nullptr;
    TksWindowPlacement FPlacement;
};
