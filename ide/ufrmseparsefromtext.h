#pragma once
// "Parse from text": a CSS editor whose text the style editor reads as a rule.
#include "ksbaseform.h"

#include <QDialog>

class QsciScintilla;

class TfrmSEParseFromText : public QDialog, public TksBaseForm
{
    Q_OBJECT
public:
    explicit TfrmSEParseFromText(QWidget* Parent = nullptr);

    QString Text() const;
    void SetText(const QString& Value);
    QsciScintilla* Editor() const { return FEditor; }

private:
    QsciScintilla* FEditor = nullptr;
};
