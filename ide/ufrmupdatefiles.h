#pragma once
// The update dialog: lists the entries of the stored, signed update list with
// what each needs, and fetches, checks and unpacks the ones the person keeps
// checked into the update folder. Afterwards RestartFlag says whether files wait
// for the updater.
//
//     TfrmUpdateFiles dialog(this);
//     dialog.exec();
//     if (dialog.RestartFlag()) Restart(true);
#include "ksbaseform.h"
#include "kstypes.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QAction;

class QPushButton;
class TksULControl;

// Keeps widgets disabled while a blocking task runs. Input the person gave meanwhile
// is delivered before they are enabled again, so it reaches disabled widgets and is
// dropped instead of starting a second task.
class TksBusyScope
{
public:
    TksBusyScope(QList<QWidget*> Widgets, QList<QAction*> Actions = {});
    ~TksBusyScope();
    TksBusyScope(const TksBusyScope&) = delete;
    TksBusyScope& operator=(const TksBusyScope&) = delete;

private:
    QList<QPointer<QWidget>> FWidgets;
    QList<QPointer<QAction>> FActions;
};

class TfrmUpdateFiles : public QDialog, public TksBaseForm
{
    Q_OBJECT
public:
    explicit TfrmUpdateFiles(QWidget* Parent = nullptr);

    // The list (default: UpdateManifestFile()); its signature is the same name + ".sig".
    void SetManifestFile(const QString& FileName) { FManifestFile = FileName; }
    bool RestartFlag() const { return FRestartFlag; }
    bool IsDownloading() const { return FDownloading; }
    TksULControl* FileList() const { return ksULControl; }
    QPushButton* UpdateButton() const { return btnUpdate; }
    QPushButton* ExitButton() const { return btnExit; }

    // Fills the list from the verified update list; shows why when it cannot.
    void LoadManifest();
    // "Download and update".
    void btnUpdateClick();

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void reject() override;

private:
    // Fills the list under the update lock; the number of entries offered, or 0 with
    // why nothing can be listed in *Error.
    int FillList(QString* Error);
    // Fetches, checks and unpacks the checked entries under the update lock; empty
    // when they joined the waiting release, else what the person is told.
    QString Download(const TAppInternetSettings& Settings);

    TksULControl* ksULControl = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnExit = nullptr;
    QString FManifestFile;
    QByteArray FManifest; // the verified list shown
    bool FRestartFlag = false;
    bool FDownloading = false;
    bool FLoaded = false;
};
