/*
 * Hosts a project images control in a tool window. Selecting an image is forwarded to the owner's
 * OnPreview hook, and requesting an image opens a file prompt limited to GIF, JPEG and PNG. The
 * owner passes the image list with SetImages before showing the dialog. The tree is built once, on
 * the first show, and a load error is shown in a message box instead of leaving the event.
 * Placement is restored in the constructor and saved in done, so any way of closing records it.
 */
#include "ufrmprojectimages.h"

#include "ksprimgscontrol.h"
#include "ksprompt.h"
#include "ufrmmain.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

QString KsProjectImageFilter()
{
    // The filter is written as caption|pattern pairs and converted by KsFilterToQt; an "All" entry
    // comes first, then one entry per format.
    return KsFilterToQt(
        QStringLiteral("All (*.gif;*.jpg;*.jpeg;*.png)|*.gif;*.jpg;*.jpeg;*.png|CompuServe GIF Image (*.gif)|*.gif|"
                       "JPEG Image File (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG Image File (*.png)|*.png"));
}

TfrmProjectImages::TfrmProjectImages(QWidget* Parent)
    : QDialog(Parent, Qt::Tool), TksBaseForm(this), FPlacement(this, QStringLiteral("ProjectImagesForm"))
{
    setObjectName(QStringLiteral("frmProjectImages"));
    setWindowTitle(QStringLiteral("Project Images"));
    setSizeGripEnabled(true);
    auto* Layout = new QVBoxLayout(this);
    ksPrImControl = new TksPrImControl(this);
    ksPrImControl->setObjectName(QStringLiteral("ksPrImControl"));
    Layout->addWidget(ksPrImControl, 1);
    ksPrImControl->Loaded();
    ksPrImControl->OnSelectImage = [this](QObject*, const OleVariant& Body) {
        // When the owner left OnPreview unset, selecting an image does nothing here.
        if (OnPreview) OnPreview(Body);
    };
    ksPrImControl->OnRequestImage = [this](QObject*, QString& FileName) {
        KsFileDialogOptions Options;
        Options.Filter = KsProjectImageFilter();
        Options.DefaultExt = QStringLiteral("gif");
        // Only existing files may be picked, and "gif" is the extension added when none is typed.
        Options.MustExist = true;
        FileName = KsPrompt().GetOpenFileName(Options, this);
    };

    auto* Buttons = new QDialogButtonBox(this);
    QPushButton* Ok = Buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* Cancel = Buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    Ok->setObjectName(QStringLiteral("btnOK"));
    Cancel->setObjectName(QStringLiteral("btnCancel"));
    Ok->setDefault(true);
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Layout->addWidget(Buttons);
    resize(420, 320);
    FPlacement.Restore();
}

void TfrmProjectImages::SetImages(Iks_ImageList* Images)
{
    ksPrImControl->Images = ComPtr<Iks_ImageList>(Images);
}

void TfrmProjectImages::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // FLoaded makes later shows of the same dialog keep the tree as it is instead of rebuilding
    // it.
    if (FLoaded) return;
    FLoaded = true;
    try {
        ksPrImControl->LoadTree();
    } catch (const std::exception& E) {
        KsPrompt().MessageBox(KsMsgType::Error, QString::fromUtf8(E.what()), KsMsgButtons::OK, this);
    }
}

void TfrmProjectImages::done(int Result)
{
    // done runs for OK, Cancel and any other close, so the size and position are saved on each of
    // them.
    FPlacement.Save();
    QDialog::done(Result);
}
