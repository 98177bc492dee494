// The program KSStudio: command line, registration check, splash and main window.
#include "ksassoc.h"
#include "ksidesettings.h"
#include "kscomerror.h"
#include "ksheappages.h"
#include "ksidesettings.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ksrootstart.h"
#include "ksshellutils.h"
#include "ksupdateinstall.h"
#include "ufrmmain.h"
#include "ufrmsplash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>
#include <memory>

namespace {

// Closes Window once every web view of the program has loaded a page, at once when
// there is none, and after two minutes at the longest.
void CloseOncePagesLoaded(QWidget* Window)
{
    QList<QWebEngineView*> Views;
    for (QWidget* Widget : QApplication::allWidgets())
        if (auto* View = qobject_cast<QWebEngineView*>(Widget)) Views << View;
    const auto Close = [Window] { QTimer::singleShot(0, Window, [Window] { Window->close(); }); };
    if (Views.isEmpty()) {
        Close();
        return;
    }
    auto Waiting = std::make_shared<qsizetype>(Views.size());
    for (QWebEngineView* View : Views)
        QObject::connect(View, &QWebEngineView::loadFinished, Window, [Waiting, Close] { if (--*Waiting == 0) Close(); },
                         Qt::SingleShotConnection);
    QTimer::singleShot(120000, Window, Close);
}

} // namespace

int main(int argc, char* argv[])
{
    KsRestartWithLargeHeapPages(argv);
    QElapsedTimer started;
    started.start();
    // "--quit-after-start" measures the start: the time to the shown main window
    // with every plug-in loaded goes to standard output, and the program ends as a
    // person ends it, closing its window once the pages the start opened have
    // loaded (a project named on the command line shows its preview).
    QStringList parameters;
    for (int i = 1; i < argc; ++i) parameters << QString::fromLocal8Bit(argv[i]);
    const bool quitAfterStart = parameters.removeAll("--quit-after-start") > 0;

    // The association switches need no display (an installer runs them).
    if (const KsStartMode mode = KsStartModeOf(parameters); mode != KsStartMode::Normal) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName("Kestrova Studio");
        if (mode == KsStartMode::Associate)
            KsWriteFileAssociation(InstallIniFile(), QCoreApplication::applicationFilePath());
        return 0;
    }

    KsPrepareBrowserForRoot(KsRunsAsRoot(), stderr);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kestrova Studio");
    QApplication::setWindowIcon(ProgramIcon());

    // Before any library of the program folder is loaded; a person who chose not to
    // wait for another process's update ends the start here, having changed nothing.
    if (!KsUndoInterruptedUpdate()) return 0;
    KsRegisterBaseLibrary(ProgramFolder());
    bool registered = false;
    try {
        registered = IsComClassRegistered("ksBasePlugin.ks_BasePlugin");
    } catch (...) {
    }
    if (!registered) {
        KsPrompt().MessageBox(KsMsgType::Error,
                              "Not registered file \"ksBasePlugin.dll\". Please, register it or reinstall Kestrova Studio.",
                              KsMsgButtons::OK);
        return 1;
    }

    frmSplash = new TfrmSplash;
    frmSplash->show();
    QCoreApplication::processEvents();

    TfrmKSIDE* mainWindow = nullptr;
    QString failure;
    KsRunStartStep([&] { mainWindow = new TfrmKSIDE; }, failure);
    delete frmSplash.data();
    QCoreApplication::processEvents();
    if (!mainWindow) {
        KsPrompt().MessageBox(KsMsgType::Error, failure, KsMsgButtons::OK);
        return 1;
    }
    mainWindow->SetCommandLine(parameters);
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    mainWindow->show();
    ReportSetAsideSettings(mainWindow);

    if (quitAfterStart) {
        QCoreApplication::processEvents();
        std::printf("Main window shown with %d plug-in(s) after %lld ms\n", mainWindow->Plugins()->Count(),
                    static_cast<long long>(started.elapsed()));
        std::fflush(stdout);
        CloseOncePagesLoaded(mainWindow);
    }
    return QApplication::exec();
}
