#pragma once
// The progress window of the update downloads: a caption line and a bar, without
// border icons (it closes when the downloads end, not by the person).
#include "ksbaseform.h"

#include <QDialog>

class QLabel;
class QProgressBar;

class TfrmDownloadProgress : public QDialog, public TksBaseForm
{
    Q_OBJECT
public:
    explicit TfrmDownloadProgress(QWidget* Parent = nullptr);

    QLabel* CaptionLine() const { return lblCaption; }
    QProgressBar* ProgressBar() const { return pbProgress; }

protected:
    void reject() override {} // no Esc

private:
    QLabel* lblCaption = nullptr;
    QProgressBar* pbProgress = nullptr;
};
