#include "ufrmupdatefiles.h"

#include "ksinternet.h"
#include "ksulcontrol.h"
#include "ksupdatefiles.h"
#include "ksupdateinstall.h"
#include "ksupdatemanifest.h"
#include "ufrmdownloadprogress.h"

#include "kspaths.h"
#include "ksprompt.h"
#include "ksstrutils.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
// The message of an entry whose file waits for the updater.
QString WaitingText()
{
    return QStringLiteral("Downloaded: installed when Kestrova Studio restarts");
}

// What the window says while another process works on the update folder, and its way out.
KsLockWait WaitNote(const QString& Then)
{
    return KsWaitingNote(Then, QStringLiteral("Cancel"));
}
} // namespace

TksBusyScope::TksBusyScope(QList<QWidget*> Widgets, QList<QAction*> Actions)
{
    for (QWidget* w : Widgets) {
        if (!w || !w->isEnabled()) continue;
        w->setEnabled(false);
        FWidgets.append(w);
    }
    for (QAction* a : Actions) {
        if (!a || !a->isEnabled()) continue;
        a->setEnabled(false);
        FActions.append(a);
    }
}

TksBusyScope::~TksBusyScope()
{
    QCoreApplication::processEvents(); // the input held back while busy, to disabled widgets
    for (const QPointer<QWidget>& w : FWidgets)
        if (w) w->setEnabled(true);
    for (const QPointer<QAction>& a : FActions)
        if (a) a->setEnabled(true);
}

TfrmUpdateFiles::TfrmUpdateFiles(QWidget* Parent) : QDialog(Parent), TksBaseForm(this), FManifestFile(UpdateManifestFile())
{
    setWindowTitle(QStringLiteral("Download new version"));
    auto* layout = new QVBoxLayout(this);
    ksULControl = new TksULControl(this);
    ksULControl->setObjectName(QStringLiteral("ksULControl"));
    ksULControl->Loaded();
    layout->addWidget(ksULControl, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnUpdate = new QPushButton(QStringLiteral("Download and update"), this);
    btnExit = new QPushButton(QStringLiteral("Exit"), this);
    btnUpdate->setEnabled(false);
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    connect(btnUpdate, &QPushButton::clicked, this, &TfrmUpdateFiles::btnUpdateClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 340);
}

void TfrmUpdateFiles::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (FLoaded) return;
    FLoaded = true;
    LoadManifest();
}

void TfrmUpdateFiles::closeEvent(QCloseEvent* Event)
{
    if (FDownloading) Event->ignore(); // the downloads end first
    else QDialog::closeEvent(Event);
}

void TfrmUpdateFiles::reject()
{
    if (!FDownloading) QDialog::reject();
}

void TfrmUpdateFiles::LoadManifest()
{
    ksULControl->ClearTree();
    ksULControl->LockChangeNode();
    auto unlock = qScopeGuard([this] { ksULControl->UnlockChangeNode(); });
    int needed = 0;
    QString error;
    bool stopped = false;
    {
        // The list, the waiting release and what a stopped download left are read and
        // tidied as one state, which no updater or other studio changes meanwhile.
        // What is wrong is said once the lock has ended.
        const KsUpdateLock lock(WaitNote(QStringLiteral("The update list is shown once it has finished.")),
                                QStringLiteral("listing the update"));
        if (!lock.IsHeld()) {
            stopped = lock.Stopped();
            error = lock.Error();
        } else {
            needed = FillList(&error);
        }
    }
    if (stopped) { // the person chose not to wait: the dialog goes
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        btnUpdate->setEnabled(false);
        return;
    }
    if (!error.isEmpty()) {
        btnUpdate->setEnabled(false);
        KsPrompt().MessageBox(KsMsgType::Error, error, KsMsgButtons::OK, this);
        return;
    }
    ksULControl->SelectNode(ksULControl->Model()->Root()->Child(0), true);
    btnUpdate->setEnabled(needed > 0);
}

int TfrmUpdateFiles::FillList(QString* Error)
{
    QByteArray manifest;
    QList<TksULFileInfo> entries;
    qint64 release = 0;
    if (!ReadVerifiedManifest(FManifestFile, FManifestFile + QStringLiteral(".sig"), UpdatePublicKey(), &manifest, Error)
        || !ParseManifest(manifest, &entries, Error, &release) || release < InstalledRelease()) {
        if (Error->isEmpty()) *Error = KsOldReleaseText(release, InstalledRelease());
        return 0;
    }
    FManifest = manifest;
    // A release waiting for the updater stays only while this list names all of it;
    // a download stopped half way leaves nothing that counts.
    if (KeepWaitingUpdates(entries)) FRestartFlag = true;
    RemoveStagingFolders();
    int needed = 0;
    for (const TksULFileInfo& entry : entries) {
        TksDownloadResultInfo result;
        QString message = CheckEntryFields(entry);
        if (message.isEmpty()) InstalledFile(entry, &message);
        if (message.isEmpty()) PendingFile(entry, &message);
        if (message.isEmpty()) {
            try {
                switch (UpdateNeed(entry)) {
                case KsUpdateNeed::UpToDate: result.Status = TksULControl::usUpToDate; break;
                case KsUpdateNeed::Available: result.Status = TksULControl::usAvailable; break;
                case KsUpdateNeed::Waiting:
                    result.Status = TksULControl::usUpdated;
                    result.Message = WaitingText();
                    break;
                }
            } catch (const KsException& e) {
                message = e.message();
            }
        }
        if (!message.isEmpty()) {
            result.Status = TksULControl::usFailed;
            result.Message = message;
        }
        if (result.Status == TksULControl::usAvailable) ++needed;
        ksULControl->AddFileNode(nullptr, entry, 0, result);
    }
    // The folders of what a stopped run left and was dropped above.
    RemoveEmptyFolders(UpdateFolder());
    return needed;
}

void TfrmUpdateFiles::btnUpdateClick()
{
    if (FDownloading || ksULControl->CheckedCount() == 0) return;
    FDownloading = true;
    auto done = qScopeGuard([this] {
        FDownloading = false;
        btnUpdate->setEnabled(ksULControl->CheckedCount() > 0);
    });
    TksBusyScope busy({btnUpdate, btnExit, ksULControl});

    TAppInternetSettings settings;
    ReadInternetSettings(QString::fromLatin1(KsStudioRegistryKey), QStringLiteral("Settings"), settings);
    QString message;
    {
        // The download holds the update lock until its files have joined the waiting
        // release, and fetches only for the list it was chosen from. What went wrong
        // is said once the lock has ended.
        const KsUpdateLock lock(WaitNote(QStringLiteral("The download starts once it has finished.")),
                                QStringLiteral("downloading an update"));
        QByteArray stored;
        if (!lock.IsHeld()) {
            if (lock.Stopped()) return; // the person chose not to wait: nothing was fetched
            message = lock.Error();
        } else if (!MakeUpdateFolder(&message)) {
        } else if (!ReadVerifiedManifest(FManifestFile, FManifestFile + QStringLiteral(".sig"), UpdatePublicKey(), &stored,
                                         &message) || stored != FManifest) {
            message = QStringLiteral("The update list has changed since it was shown: check for a new version again");
        } else {
            message = Download(settings);
        }
    }
    if (!message.isEmpty()) KsPrompt().MessageBox(KsMsgType::Error, message, KsMsgButtons::OK, this);
}

QString TfrmUpdateFiles::Download(const TAppInternetSettings& Settings)
{
    TfrmDownloadProgress progress(this);
    progress.ProgressBar()->setRange(0, ksULControl->CheckedCount());
    progress.ProgressBar()->setValue(0);
    progress.show();

    // The whole choice is fetched and checked in a folder of its own first; only when
    // every file is good does it join the release waiting for the updater.
    QString stagingError;
    const QString staging = MakeStagingFolder(&stagingError);
    bool diskFull = staging.isEmpty() && KsIsDiskFullError(errno);
    const auto removeStaging = qScopeGuard([&] {
        if (!staging.isEmpty()) QDir(staging).removeRecursively();
    });
    const QString stagedFiles = staging + QStringLiteral("files");
    const KsInstallationRights rights = InstallationRights();
    struct Fetched {
        TksTreeNode* Node;
        KsStagedFile File;
    };
    QList<Fetched> fetched;
    bool failed = staging.isEmpty();
    if (!failed && !rights.MakeFolder(stagedFiles, &stagingError)) {
        failed = true;
        diskFull = KsIsDiskFullError(errno);
    }
    TksTreeModel* model = ksULControl->Model();
    for (int i = 0; i < model->Root()->ChildCount(); ++i) {
        TksTreeNode* node = model->Root()->Child(i);
        if (!ksULControl->IsChecked(node)) continue;
        const TksULFileInfo entry = ksULControl->GetFileInfo(node);
        if (entry.Marked) {
            progress.CaptionLine()->setText(QStringLiteral("Current file: ") + FileNamePart(entry.FileName));
            TksDownloadResultInfo result = ksULControl->GetResultInfo(node);
            const QString package = staging + QString::number(i) + u'-' + PackageName(entry);
            QString error, cause = stagingError;
            int code = stagingError.isEmpty() ? kdrOK : kdrCannotWrite;
            if (code == kdrOK)
                code = GetUpdateFile(entry.RemotePath + PackageName(entry), Settings, package, PackageSize(entry), &cause,
                                     int(rights.FileMode()), rights.PrepareFile());
            bool full = code == kdrDiskFull;
            if (code != kdrOK) {
                result.Status = TksULControl::usFailed;
                result.Message = DownloadErrorMessage(code, cause);
            } else if (UnpackUpdate(package, entry, &error, stagedFiles, &full)) {
                result.Message.clear();
                fetched.append({node, {EntryPath(stagedFiles, entry), PendingFile(entry)}});
            } else {
                result.Status = TksULControl::usFailed;
                result.Message = error;
            }
            diskFull = diskFull || full;
            failed = failed || result.Status == TksULControl::usFailed;
            ksULControl->SetResultInfo(node, result, true);
        }
        progress.ProgressBar()->setValue(progress.ProgressBar()->value() + 1);
    }
    // Nothing of a failed choice is kept: its good files stay offered for the next try.
    QString error;
    if (!failed) {
        QList<KsStagedFile> files;
        for (const Fetched& f : fetched) files.append(f.File);
        failed = !AddWaitingUpdates(files, &error);
    }
    for (const Fetched& f : fetched) {
        TksDownloadResultInfo result = ksULControl->GetResultInfo(f.Node);
        result.Status = failed ? TksULControl::usAvailable : TksULControl::usUpdated;
        result.Message = failed ? QString() : WaitingText();
        ksULControl->SetResultInfo(f.Node, result, true);
    }
    progress.hide();
    RemoveEmptyFolders(UpdateFolder());
    if (!failed) {
        FRestartFlag = true;
        return {};
    }
    QString summary = error.isEmpty() ? QString() : error + u'\n';
    if (diskFull)
        summary.prepend(QStringLiteral("The disk of the update folder \"%1\" is full: the chosen files do not fit there.\n")
                            .arg(UpdateFolder()));
    return summary + QStringLiteral("Nothing was kept: the update is installed only when every chosen file has been "
                                    "downloaded and checked. \"Info\" shows why a file failed.");
}
