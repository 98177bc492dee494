#pragma once
// The editor of long texts: a multi-line editor with HTML highlighting, OK and
// Cancel. Its window position is kept in the settings between runs.
#include "kswindowplacement.h"

#include <QDialog>

class QsciScintilla;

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
    void keyPressEvent(QKeyEvent* Event) override;
    void done(int Result) override;

private:
    QsciScintilla* FEditor = nullptr;
    TksWindowPlacement FPlacement;
};
