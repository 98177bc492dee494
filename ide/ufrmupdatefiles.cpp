#include "ufrmupdatefiles.h"

#include "ksinternet.h"
#include "ksulcontrol.h"
#include "ksupdatefiles.h"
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
#include <QTemporaryFile>
#include <QVBoxLayout>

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
    resize(460, 340);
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
    QByteArray manifest;
    QList<TksULFileInfo> entries;
    QString error;
    if (!ReadVerifiedManifest(FManifestFile, FManifestFile + QStringLiteral(".sig"), UpdatePublicKey(), &manifest, &error)
        || !ParseManifest(manifest, &entries, &error)) {
        KsPrompt().MessageBox(KsMsgType::Error, error, KsMsgButtons::OK, this);
        btnUpdate->setEnabled(false);
        return;
    }
    for (const TksULFileInfo& entry : entries) {
        TksDownloadResultInfo result;
        QString message = CheckEntryFields(entry);
        if (message.isEmpty()) InstalledFile(entry, &message);
        if (message.isEmpty()) PendingFile(entry, &message);
        if (message.isEmpty()) {
            try {
                result.Status = NeedsUpdate(entry, &FRestartFlag) ? TksULControl::usAvailable : TksULControl::usUpToDate;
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
    ksULControl->SelectNode(ksULControl->Model()->Root()->Child(0), true);
    btnUpdate->setEnabled(needed > 0);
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
    QDir().mkpath(UpdateFolder());

    TfrmDownloadProgress progress(this);
    progress.ProgressBar()->setRange(0, ksULControl->CheckedCount());
    progress.ProgressBar()->setValue(0);
    progress.show();

    TksTreeModel* model = ksULControl->Model();
    for (int i = 0; i < model->Root()->ChildCount(); ++i) {
        TksTreeNode* node = model->Root()->Child(i);
        if (!ksULControl->IsChecked(node)) continue;
        const TksULFileInfo entry = ksULControl->GetFileInfo(node);
        if (entry.Marked) {
            progress.CaptionLine()->setText(QStringLiteral("Current file: ") + FileNamePart(entry.FileName));
            TksDownloadResultInfo result = ksULControl->GetResultInfo(node);
            QTemporaryFile package(UpdateFolder() + QStringLiteral("XXXXXX-") + PackageName(entry));
            package.setAutoRemove(false);
            QString error;
            int code = package.open() ? kdrOK : kdrCannotDelete;
            package.close();
            if (code == kdrOK)
                code = GetUpdateFile(entry.RemotePath + PackageName(entry), settings, package.fileName(), PackageSize(entry));
            if (code != kdrOK) {
                QFile::remove(package.fileName());
                result.Status = TksULControl::usFailed;
                result.Message = DownloadErrorText(code);
            } else if (UnpackUpdate(package.fileName(), entry, &error)) {
                result.Status = TksULControl::usUpdated;
                result.Message.clear();
                FRestartFlag = true;
            } else {
                result.Status = TksULControl::usFailed;
                result.Message = error;
            }
            ksULControl->SetResultInfo(node, result, true);
        }
        progress.ProgressBar()->setValue(progress.ProgressBar()->value() + 1);
    }
}
