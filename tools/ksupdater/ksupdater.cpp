// KSUpdater: installs the files the online update left waiting, then starts the
// studio again. The studio starts it after it has closed. Everything it installs
// is checked against the signed update list (ksupdateinstall.h); on any failure
// every old file stays as it was, and the person is told.
#include "ksupdateinstall.h"
#include "ksupdatemanifest.h"

#include "kspaths.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString title = QStringLiteral("Kestrova Studio update");
    const TksInstallReport report = InstallPendingUpdates(
        UpdatePublicKey(), KsWaitingNote(QStringLiteral("The update is installed once it has finished; \"Quit\" ends the "
                                                        "updater and changes nothing."),
                                         QStringLiteral("Quit")));
    if (report.Stopped) return 1; // the person chose not to wait: nothing was changed, nothing starts
    if (const QString text = InstallReportText(report); !report.Success)
        QMessageBox::critical(nullptr, title, text);
    else if (!text.isEmpty())
        QMessageBox::information(nullptr, title, text);
    const QString studio = ProgramFolder() + QStringLiteral("KSStudio");
    if (!QFileInfo(studio).isExecutable() || !QProcess::startDetached(studio, {}, ProgramFolder())) {
        QMessageBox::critical(nullptr, title, QStringLiteral("\"%1\" cannot be started.").arg(studio));
        return 1;
    }
    return report.Success ? 0 : 1;
}
