#pragma once
// "Plugin information": the item's description and picture, and the library it
// comes from with its file, description and version.
#include "ksbaseform.h"
#include "kssharedclasses.h"

#include <QDialog>
#include <QPixmap>

class QLabel;
class QLineEdit;

// The version text of a library: "a.b.c.d" from its version record; "0.0.0.0" when
// the file is gone or carries none.
QString KsLibraryVersionText(const QString& FileName);

class TfrmPluginItemInfo : public QDialog, public TksBaseForm {
    Q_OBJECT
public:
    explicit TfrmPluginItemInfo(QWidget* Parent = nullptr);

    void SetPluginInfo(const TksPluginInfo& Info) { FPluginInfo = Info; }
    void SetItemInfo(const TksPluginItemInfo& Info) { FItemInfo = Info; }
    void SetPicture(const QPixmap& Picture);

    // What the page shows (filled when the dialog is shown).
    QString CaptionText() const;
    QString FileText() const;
    QString DescriptionText() const;
    QString VersionText() const;
    bool HasPicture() const;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    TksPluginInfo FPluginInfo;
    TksPluginItemInfo FItemInfo;
    QLabel* lblCaption = nullptr;
    QLabel* imgItem = nullptr;
    QLineEdit* teFile = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblVersion = nullptr;
};
