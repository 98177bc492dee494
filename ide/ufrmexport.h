#pragma once
// "Export to separate JS file": every export file of the current item, and
// optionally the project images, into a folder the person chooses.
//
//     TfrmExport dialog(images.get(), item.get(), "shop", this); // images filled by PrepareImageList
//     dialog.exec();
//
// The folder box starts at a folder named after the project in the user's
// documents folder (the home folder where there is none), selected and with the
// keys when the dialog shows; a path can be typed or pasted (blanks around it
// dropped), or chosen in the folder browser (its button). "Export", or Enter in the
// box, asks before writing into the program folder, refuses an empty or relative
// path or one the system does not resolve, asks once before replacing files that
// exist (No writes nothing), creates the folder, writes the files whole or not at
// all (ksexportfiles.h), tells the person which folder it wrote and closes the
// dialog; an error is shown (a failed write says why, and the folder is left as it
// was) and the dialog stays open.
#include "ksbaseform.h"
#include "ksbaseplugin_tlb.h"
#include "kscomptr.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// What both export dialogs show first on their page: a caption over a box
// (read-only unless Editable) with a "..." button, and the check box "Export
// with images" (checked).
struct TksExportTarget {
    QLineEdit* Box = nullptr;
    QToolButton* Button = nullptr;
    QCheckBox* WithImages = nullptr;
};
// Lays the controls out on Page, top to bottom; the button runs Browse, and an
// error it raises is shown to the person.
TksExportTarget CreateExportTarget(QWidget* Page, const QString& Caption, const std::function<void()>& Browse,
                                   bool Editable = false);

class TfrmExport : public QDialog, public TksBaseForm
{
    Q_OBJECT
public:
    // ProjectName names the folder the box starts at ("Untitled" when empty).
    TfrmExport(Iks_ImageList* ImageList, Iks_BasePluginItem* Item, const QString& ProjectName = {},
               QWidget* Parent = nullptr);
    ~TfrmExport() override;

    // The page control gets the window's look as well.
    int ApplyVisualStyle() override;

    QTabWidget* Pages() const { return pcMain; }
    QLineEdit* FolderBox() const { return edtFolder; }
    QToolButton* FolderButton() const { return btnFolder; }
    QCheckBox* WithImages() const { return chkImages; }
    QPushButton* ExportButton() const { return btnExport; }
    QPushButton* CancelButton() const { return btnCancel; }

    // The folder browser "Select destination directory" at the box's text; a chosen
    // folder replaces the text.
    void SelectFolder();
    // "Export". Raises on a failure; the dialog then stays open.
    void btnExportClick();

protected:
    void done(int Result) override;

private:
    ComPtr<Iks_ImageList> FImageList;
    ComPtr<Iks_BasePluginItem> FItem;
    QTabWidget* pcMain = nullptr;
    QLineEdit* edtFolder = nullptr;
    QToolButton* btnFolder = nullptr;
    QCheckBox* chkImages = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnCancel = nullptr;
};
