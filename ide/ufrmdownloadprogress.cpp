/*
 * Builds the update download window: a caption line over a bar, with a title bar that has no close
 * button.
 */
#include "ufrmdownloadprogress.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TfrmDownloadProgress::TfrmDownloadProgress(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), TksBaseForm(this)
{
    setWindowTitle(QStringLiteral("Download progress"));
    auto* layout = new QVBoxLayout(this);
    lblCaption = new QLabel(QStringLiteral("Please wait ..."), this);
    pbProgress = new QProgressBar(this);
    pbProgress->setTextVisible(false);
    // A range of 0 to 0 makes the bar show busy motion instead of a percentage.
    pbProgress->setRange(0, 0);
    layout->addWidget(lblCaption);
    layout->addWidget(pbProgress);
    resize(360, sizeHint().height());
}
