#pragma once
// "Project Images": the images of the current project in a project images panel,
// with "OK" and "Cancel". The dialog edits the list it is given in place; the main
// window hands the list back to the item only after "OK".
//
//     TfrmProjectImages Dialog(this);
//     Dialog.OnPreview = [this](const OleVariant& Body) { ShowImageValue(Body); };
//     Dialog.SetImages(List);
//     if (Dialog.exec() == QDialog::Accepted) ... UpdateImageList(List) ...
//
// Its position and size are kept in the registry section "ProjectImagesForm".
#include "ksbaseform.h"
#include "ksbaseplugin_tlb.h"
#include "kswindowplacement.h"
#include "olevariant.h"

#include <QDialog>
#include <functional>

class TksPrImControl;

// The filter of the image files a project takes, in the file dialogs' syntax.
QString KsProjectImageFilter();

class TfrmProjectImages : public QDialog, public TksBaseForm {
    Q_OBJECT
public:
    explicit TfrmProjectImages(QWidget* Parent = nullptr);

    void SetImages(Iks_ImageList* Images);
    // Shows an image in the owner's preview (Unassigned: none).
    std::function<void(const OleVariant& Body)> OnPreview;
    TksPrImControl* ImagesControl() const { return ksPrImControl; }

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;

private:
    TksPrImControl* ksPrImControl = nullptr;
    TksWindowPlacement FPlacement;
    bool FLoaded = false;
};
