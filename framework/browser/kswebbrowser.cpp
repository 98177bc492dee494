/*
 * Implements the preview browser widgets. TksWebBrowser shows local files through one shared
 * profile, whose interceptor refuses non-local requests and whose download handler saves blob and
 * data files by way of a temporary folder; TksWebPage turns console errors into the view's
 * ScriptError signal. When the page process ends, HandlePageProcessEnd queues one reload unless
 * the process could not start, ended again within kPageProcessRetryMs, or the view has no address.
 * HandleLoadFinished then either confirms the recovery or calls Stop, which raises the stopped
 * panel over the view. TksPreviewBrowser stacks a TksWebBrowser over a TksScriptErrorPanel and
 * uses FLoading and FScriptErrorSeen to decide when the panel shows.
 */
#include "kswebbrowser.h"

#include "ksprompt.h"

#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QGridLayout>
#include <QUrl>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineDownloadRequest>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

#include <memory>

namespace {

// Refuses every request of a preview page that does not name a local file (or
// inline data): a previewed page never reaches the network.
class TksLocalOnlyInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    // Called for each request of the pages of the profile it is set on. Any scheme but file, data
    // and blob is blocked, so http, https, ws and the like are refused, while local pages, inline
    // data and blobs the page made itself still load.
    void interceptRequest(QWebEngineUrlRequestInfo& Info) override
    {
        const QString scheme = Info.requestUrl().scheme();
        if (scheme != QLatin1String("file") && scheme != QLatin1String("data") && scheme != QLatin1String("blob"))
            Info.block(true);
    }
};

// A file the page hands out (its own data: a blob or data address): the person
// chooses where it goes; it is received into a folder of its own and then written
// to the chosen file whole, so that a failed download leaves that file as it was.
// Anything else is refused.
void SavePageDownload(QWebEngineDownloadRequest* Download)
{
    // Only content the page made itself gets through; a download of any other address is cancelled
    // before a dialog is shown.
    const QString scheme = Download->url().scheme();
    if (scheme != QLatin1String("blob") && scheme != QLatin1String("data")) {
        Download->cancel();
        return;
    }
    KsFileDialogOptions options;
    options.Title = QStringLiteral("Save As");
    options.InitialDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The name the page gives, not one made unique against a downloads folder.
    options.FileName = Download->suggestedFileName().isEmpty() ? Download->downloadFileName()
                                                                : Download->suggestedFileName();
    // The suffix of the proposed name builds the filter. For "grid.csv" the filter is "CSV files
    // (*.csv);;All files (*)" with DefaultExt "csv"; a name without a suffix gets only "All files
    // (*)".
    const QString suffix = QFileInfo(options.FileName).suffix();
    options.Filter = suffix.isEmpty() ? QStringLiteral("All files (*)")
                                      : QStringLiteral("%1 files (*.%2);;All files (*)").arg(suffix.toUpper(), suffix);
    options.DefaultExt = suffix;
    const QString target = KsPrompt().GetSaveFileName(options);
    // The finish handler holds a copy of this shared pointer, so the folder and the received file
    // live as long as the connection keeps the lambda. When the last copy goes, QTemporaryDir
    // removes the folder.
    auto receiving = std::make_shared<QTemporaryDir>();
    // Without a target or a usable receiving folder the download is cancelled, and nothing is
    // written anywhere.
    if (target.isEmpty() || !receiving->isValid()) {
        Download->cancel();
        return;
    }
    // The engine writes into the temporary folder under a fixed name, which is the path the finish
    // handler opens again.
    Download->setDownloadDirectory(receiving->path());
    Download->setDownloadFileName(QStringLiteral("download"));
    // The handler returns unless the download is finished and completed. A cancelled or
    // interrupted download therefore never touches the target.
    QObject::connect(Download, &QWebEngineDownloadRequest::isFinishedChanged, Download, [Download, receiving, target] {
        if (!Download->isFinished() || Download->state() != QWebEngineDownloadRequest::DownloadCompleted)
            return;
        QFile received(QDir(receiving->path()).filePath(QStringLiteral("download")));
        // QSaveFile replaces the target only on commit. If the read fails, the open fails, or
        // fewer bytes are written than were received, the existing file stays as it was, and each
        // such failure shows the same single error message.
        QSaveFile out(target);
        if (!received.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)
            || out.write(received.readAll()) != received.size() || !out.commit())
            KsPrompt().MessageBox(KsMsgType::Error, QStringLiteral("Could not save %1.").arg(target), KsMsgButtons::OK);
    });
    // Accepted only after the folder and the name are set, so the file lands where the finish
    // handler looks for it.
    Download->accept();
}

class TksWebPage : public QWebEnginePage
{
public:
    // As a child of View the page is destroyed with it, so FView stays valid for as long as the
    // page can report.
    TksWebPage(QWebEngineProfile* Profile, TksWebBrowser* View)
        : QWebEnginePage(Profile, View), FView(View)
    {
        // A page may ask to close its window; the preview always stays.
        connect(this, &QWebEnginePage::windowCloseRequested, this, [] {});
    }

protected:
    // Only error-level messages are reported; warnings and logs are dropped. Character stays empty
    // because this call gives no column, and Code is whatever ErrorCodeOf finds in the message.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel Level, const QString& Message,
                                  int LineNumber, const QString& SourceID) override
    {
        if (Level != ErrorMessageLevel)
            return;
        TksScriptError error;
        error.Line = QString::number(LineNumber);
        error.Code = TksWebBrowser::ErrorCodeOf(Message);
        error.Message = Message;
        error.Url = SourceID;
        emit FView->ScriptError(error);
    }

private:
    TksWebBrowser* FView;
};

// Milliseconds of a clock that only goes forward, for telling ends of a page process apart.
qint64 ProgramClockMs()
{
    // A function-local static is initialised once, on the first call, and the timer is never
    // restarted. The values only make sense as differences between calls.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// Puts the caption in column 1 and the value in column 2, leaving column 0 to the panel's icon.
// The value is plain, selectable and wrapped text, so a message containing markup is shown
// literally.
QLabel* AddErrorRow(QGridLayout* Grid, int Row, const QString& Caption)
{
    auto* caption = new QLabel(Caption);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* value = new QLabel;
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setTextFormat(Qt::PlainText);
    Grid->addWidget(caption, Row, 1);
    Grid->addWidget(value, Row, 2);
    return value;
}

} // namespace

TksWebBrowser::TksWebBrowser(QWidget* Parent)
    : QWebEngineView(Parent)
{
    setPage(new TksWebPage(PreviewProfile(), this));
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QWebEngineView::loadFinished, this, &TksWebBrowser::HandleLoadFinished);
    // A process that could not start is reported with a status outside the enumeration's
    // values: it is taken as the number it is, never read as the enumeration.
    connect(this, &QWebEngineView::renderProcessTerminated, this,
            [this](const QWebEnginePage::RenderProcessTerminationStatus& Status, int ExitCode) {
                // Copying the bytes keeps any status value, including one outside the four
                // enumerators, as the same int; the assertion makes sure the copy covers the whole
                // value.
                static_assert(sizeof Status == sizeof(int));
                int Raw = 0;
                std::memcpy(&Raw, &Status, sizeof Raw);
                HandlePageProcessEnd(Raw, ExitCode);
            });

    // The stopped panel is a child laid over the whole view, hidden until Stop; Stop and
    // resizeEvent keep its geometry equal to rect().
    FStoppedPanel = new QFrame(this);
    FStoppedPanel->setObjectName(QStringLiteral("PreviewStoppedPanel"));
    FStoppedPanel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(FStoppedPanel);
    layout->addStretch(1);
    FStoppedLabel = new QLabel(FStoppedPanel);
    FStoppedLabel->setAlignment(Qt::AlignCenter);
    FStoppedLabel->setWordWrap(true);
    FStoppedLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(FStoppedLabel);
    FReloadButton = new QPushButton(QStringLiteral("Reload preview"), FStoppedPanel);
    FReloadButton->setObjectName(QStringLiteral("btnReloadPreview"));
    layout->addWidget(FReloadButton, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    FStoppedPanel->hide();
    connect(FReloadButton, &QPushButton::clicked, this, &TksWebBrowser::ReloadStopped);
}

// Any value not in the four cases falls through to "could not be started", matching CouldNotStart.
// For example, CrashedTerminationStatus with exit code 11 gives "crashed (exit code 11)".
QString TksWebBrowser::PageProcessEndText(int Status, int ExitCode)
{
    switch (Status) {
    case QWebEnginePage::CrashedTerminationStatus:
        return QStringLiteral("crashed (exit code %1)").arg(ExitCode);
    case QWebEnginePage::KilledTerminationStatus:
        return QStringLiteral("was killed (by a signal or for want of memory, exit code %1)").arg(ExitCode);
    case QWebEnginePage::AbnormalTerminationStatus:
        return QStringLiteral("ended abnormally (exit code %1)").arg(ExitCode);
    case QWebEnginePage::NormalTerminationStatus:
        return QStringLiteral("ended (exit code %1)").arg(ExitCode);
    }
    return QStringLiteral("could not be started (exit code %1)").arg(ExitCode);
}

// True for every value other than the four named statuses, the same split PageProcessEndText
// makes.
bool TksWebBrowser::CouldNotStart(int Status)
{
    switch (Status) {
    case QWebEnginePage::NormalTerminationStatus:
    case QWebEnginePage::AbnormalTerminationStatus:
    case QWebEnginePage::CrashedTerminationStatus:
    case QWebEnginePage::KilledTerminationStatus:
        return false;
    }
    return true;
}

void TksWebBrowser::HandlePageProcessEnd(int Status, int ExitCode)
{
    // Kept so that HandleLoadFinished can name the cause if the reload fails.
    FLastCause = PageProcessEndText(Status, ExitCode);
    // No reload can help here, so the panel is shown without its button.
    if (CouldNotStart(Status)) {
        Stop(FLastCause, true);
        return;
    }
    const qint64 now = ProgramClockMs();
    // FLastEndMs of -1 means no earlier end. Ends at 5000 and then 12000 ms differ by 7000 <
    // 10000, so the preview stops; a second end at 16000 differs by 11000 and is reloaded again.
    const bool soonAgain = FLastEndMs >= 0 && now - FLastEndMs < kPageProcessRetryMs;
    FLastEndMs = now;
    // With no address there is nothing to reload.
    if (soonAgain || url().isEmpty()) {
        Stop(FLastCause);
        return;
    }
    // Marks the next loadFinished as the result of this recovery.
    FRecovering = true;
    ShowStatus(QStringLiteral("The preview's browser process %1; loading the preview again.").arg(FLastCause));
    emit PageProcessEnded(FLastCause, false);
    // Not from inside the engine's own notification.
    QMetaObject::invokeMethod(this, [this] {
        // Checked again when the queued call runs, because Stop, Navigate or a later end may have
        // cleared the flag in the meantime.
        if (FRecovering)
            page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    }, Qt::QueuedConnection);
}

// During a recovery, a failed load stops the preview with the recorded cause and emits nothing
// further; a successful load reports the recovery. Every load that does not end in Stop emits
// DownloadComplete.
void TksWebBrowser::HandleLoadFinished(bool Ok)
{
    if (FRecovering) {
        FRecovering = false;
        if (!Ok) {
            Stop(FLastCause);
            return;
        }
        ShowStatus(QStringLiteral("The preview was loaded again."));
    }
    emit DownloadComplete(Ok);
}

// Clearing FRecovering keeps a queued recovery reload from running over the panel. ForGood adds
// the restart sentence and hides the button, and the same text goes to the status tip.
void TksWebBrowser::Stop(const QString& Cause, bool ForGood)
{
    FRecovering = false;
    FStoppedLabel->setText(QStringLiteral("The preview stopped: its browser process %1.").arg(Cause)
                           + (ForGood ? QStringLiteral(" The preview cannot come back until Kestrova Studio is started again.")
                                      : QString()));
    FReloadButton->setVisible(!ForGood);
    FStoppedPanel->setGeometry(rect());
    FStoppedPanel->raise();
    FStoppedPanel->show();
    ShowStatus(FStoppedLabel->text());
    emit PageProcessEnded(Cause, true);
}

QString TksWebBrowser::StoppedText() const
{
    // isVisible is also false while the browser itself is hidden, so the text is empty then as
    // well.
    return FStoppedPanel->isVisible() ? FStoppedLabel->text() : QString();
}

void TksWebBrowser::ReloadStopped()
{
    FStoppedPanel->hide();
    // A person's reload gets the one automatic retry again.
    FLastEndMs = -1;
    // Set so that a failed reload shows the panel again rather than only emitting
    // DownloadComplete(false).
    FRecovering = true;
    page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
}

void TksWebBrowser::ShowStatus(const QString& Text)
{
    // Handed up through the parents to the window; the host decides where it shows.
    QStatusTipEvent tip(Text);
    // sendEvent delivers synchronously; the event is propagated to the parents when this widget
    // does not accept it.
    QCoreApplication::sendEvent(this, &tip);
}

void TksWebBrowser::resizeEvent(QResizeEvent* Event)
{
    QWebEngineView::resizeEvent(Event);
    FStoppedPanel->setGeometry(rect());
}

void TksWebBrowser::Navigate(const QString& FileName)
{
    const QUrl target = QUrl::fromLocalFile(FileName);
    // A new page (or the host's own reload) is a fresh start after a stop.
    FStoppedPanel->hide();
    // Cleared so a pending recovery reload does not fire over the new page and its loadFinished is
    // not taken as a recovery.
    FRecovering = false;
    if (url() == target)
        page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    else
        load(target);
}

QWebEngineProfile* TksWebBrowser::PreviewProfile()
{
    // Owned by the application object, so that it outlives every page.
    static QWebEngineProfile* profile = [] {
        // A profile built without a storage name is off the record, kept in memory only.
        auto* p = new QWebEngineProfile(QCoreApplication::instance());
        p->setHttpCacheType(QWebEngineProfile::NoCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        QWebEngineSettings* s = p->settings();
        // Local pages may read other local files but never remote addresses; the interceptor
        // refuses those requests in any case.
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        p->setUrlRequestInterceptor(new TksLocalOnlyInterceptor(p));
        // Every download of every page in this profile goes through SavePageDownload.
        QObject::connect(p, &QWebEngineProfile::downloadRequested, p, &SavePageDownload);
        return p;
    }();
    return profile;
}

QString TksWebBrowser::ErrorCodeOf(const QString& Message)
{
    // Compiled once. "Uncaught TypeError: x is null" gives "TypeError", while "x is not defined"
    // gives an empty string, because no identifier there is followed directly by a colon and
    // whitespace.
    static const QRegularExpression kind(QStringLiteral("^(?:Uncaught\\s+)?([A-Za-z_$][\\w$]*):\\s"));
    const QRegularExpressionMatch m = kind.match(Message);
    return m.hasMatch() ? m.captured(1) : QString();
}

TksScriptErrorPanel::TksScriptErrorPanel(QWidget* Parent)
    : QFrame(Parent)
{
    // The panel takes its colours from the tooltip roles of the palette so that it stands out from
    // the page.
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    setPalette(pal);

    auto* grid = new QGridLayout(this);
    auto* icon = new QLabel;
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size));
    icon->setAlignment(Qt::AlignTop);
    // The icon spans rows 0 to 2 in column 0; the file name sits in column 3 of the first row,
    // next to the error kind, and column 2 takes the spare width.
    grid->addWidget(icon, 0, 0, 3, 1);
    FCode = AddErrorRow(grid, 0, QStringLiteral("Error in script :"));
    FFile = new QLabel;
    FFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FFile->setTextFormat(Qt::PlainText);
    grid->addWidget(FFile, 0, 3);
    FLine = AddErrorRow(grid, 1, QStringLiteral("Line :"));
    FMessage = AddErrorRow(grid, 2, QStringLiteral("Message :"));
    grid->setColumnStretch(2, 1);
}

void TksScriptErrorPanel::SetError(const TksScriptError& Error)
{
    FCode->setText(Error.Code);
    const QUrl url(Error.Url);
    // A local address shows only its file name. For other addresses QUrl::fileName gives the last
    // path segment, which is empty when the path ends in a slash; the full address stays in the
    // tooltip.
    FFile->setText(url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.fileName());
    FFile->setToolTip(Error.Url);
    FLine->setText(Error.Line);
    FMessage->setText(Error.Message);
}

QString TksScriptErrorPanel::CodeText() const
{
    return FCode->text();
}

QString TksScriptErrorPanel::FileText() const
{
    return FFile->text();
}

QString TksScriptErrorPanel::LineText() const
{
    return FLine->text();
}

QString TksScriptErrorPanel::MessageText() const
{
    return FMessage->text();
}

TksPreviewBrowser::TksPreviewBrowser(QWidget* Parent)
    : QWidget(Parent), FBrowser(new TksWebBrowser), FErrorPanel(new TksScriptErrorPanel)
{
    // The layout reparents the browser and the panel, which were created without a parent.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FBrowser, 1);
    layout->addWidget(FErrorPanel);
    FErrorPanel->hide();
    connect(FBrowser, &TksWebBrowser::ScriptError, this, &TksPreviewBrowser::HandleScriptError);
    connect(FBrowser, &TksWebBrowser::DownloadComplete, this, &TksPreviewBrowser::HandleDownloadComplete);
}

void TksPreviewBrowser::Navigate(const QString& FileName)
{
    // FLoading holds back the panel for errors raised while the page loads; HandleDownloadComplete
    // decides then.
    FScriptErrorSeen = false;
    FLoading = true;
    FBrowser->Navigate(FileName);
}

void TksPreviewBrowser::HideErrorPanel()
{
    FErrorPanel->hide();
}

void TksPreviewBrowser::HandleScriptError(const TksScriptError& Error)
{
    // Only the first error since Navigate fills the panel; later ones are still emitted.
    if (!FScriptErrorSeen)
        FErrorPanel->SetError(Error);
    FScriptErrorSeen = true;
    if (!FLoading)
        FErrorPanel->show();
    emit ScriptErrorOccurred(Error);
}

// The load result is ignored. The panel's visibility is set from the flag alone, which also hides
// a panel left over from an earlier load once a clean load finishes.
void TksPreviewBrowser::HandleDownloadComplete()
{
    FLoading = false;
    FErrorPanel->setVisible(FScriptErrorSeen);
    emit PreviewLoaded(FScriptErrorSeen);
}
