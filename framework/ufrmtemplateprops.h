#pragma once
// The dialog in which the user names a template and picks its icon (an .ico
// file) before the template is saved.
#include "ksbaseform.h"
#include "olevariant.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class TksIconBox;

class TfrmTemplateProps : public QDialog, public TksBaseForm
{
    Q_OBJECT
public:
    explicit TfrmTemplateProps(QWidget* Parent = nullptr);
    ~TfrmTemplateProps() override;

    // In: the name shown when the dialog opens; out: the accepted name, trimmed.
    QString TemplateName;
    // In and out: the bytes of the .ico file; Unassigned when there is no icon.
    OleVariant Icon;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void OkClicked();
    void SelectIcon();
    void ClearIcon();

    QLineEdit* FName = nullptr;
    TksIconBox* FIconBox = nullptr;
};
