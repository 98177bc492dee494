#pragma once
// The embedded browser of the designers, the template preview and the style
// sample: it shows local pages only, reports script errors of the page instead
// of showing dialogs, refuses the page's requests to close the window, and
// reloads a page past every cache when it is asked for again.
//
// When the process that runs the page ends (a crash, a kill, the system short of
// memory), the browser loads the page again once by itself. When that fails, or the
// process ends again soon after, it shows over the page that the preview stopped,
// with a button that reloads it. When the engine cannot start a page process at all
// any more (the helper processes it starts them from are gone), no reload can help:
// the panel says that the preview comes back only when the studio is started again,
// and offers no button. Each time the browser tells what happened as a status tip,
// which Qt hands up to the window it is in (a main window shows it in its status
// bar). Nothing of the host's own state is touched.
//
// The host must set Qt::AA_ShareOpenGLContexts before it creates QApplication.
#include <QFrame>
#include <QString>
#include <QWebEngineView>

class QLabel;
class QPushButton;
class QWebEngineProfile;

// One script error of the loaded page, as texts.
struct TksScriptError
{
    QString Line;      // line number in the failing script
    QString Character; // column; empty when the engine does not tell
    QString Code;      // the error's kind ("ReferenceError", ...); empty when unknown
    QString Message;   // the engine's message
    QString Url;       // the address of the failing script
};

class TksWebBrowser : public QWebEngineView
{
    Q_OBJECT
public:
    explicit TksWebBrowser(QWidget* Parent = nullptr);

    // Loads the local file FileName (a full path). Asking for the page already
    // shown reloads it and everything it uses without any cache, so files
    // rewritten under the same names are shown as they are now.
    void Navigate(const QString& FileName);

    // The profile every browser of this library shares: kept in memory, no HTTP
    // cache, local pages without access to remote addresses, and every request
    // for anything but a local file or the page's own data refused. A file the page
    // hands out (a grid's export) is saved where the person chooses (KsPrompt's
    // save dialog), written whole or not at all.
    static QWebEngineProfile* PreviewProfile();

    // Splits an engine message such as "Uncaught TypeError: x is null" into the
    // error's kind; empty when the message names none.
    static QString ErrorCodeOf(const QString& Message);

    // The ends of a page process are told apart when they come further apart than
    // this: a second end sooner after the reload stops the preview.
    static constexpr int kPageProcessRetryMs = 10000;

    // How the page process ended, as the status bar says it ("crashed", "was
    // killed", ...). A status outside the four the engine names is its word for a
    // process it could not start.
    static QString PageProcessEndText(int Status, int ExitCode);
    static bool CouldNotStart(int Status);

    // The panel over a page whose process ended for good; shown only then.
    QWidget* StoppedPanel() const { return FStoppedPanel; }
    QString StoppedText() const;
    // Loads the stopped page again (the panel's button).
    void ReloadStopped();

signals:
    // A script of the page failed (or wrote to the console at error level).
    // The page's scripts go on; no dialog is shown.
    void ScriptError(const TksScriptError& Error);
    // The browser finished loading a page; Ok is false when it could not.
    void DownloadComplete(bool Ok);
    // The page's process ended; Stopped tells whether the browser gave up
    // reloading it (the panel is shown) or loads it again.
    void PageProcessEnded(const QString& Cause, bool Stopped);

protected:

    void resizeEvent(QResizeEvent* Event) override;

private:
    void HandlePageProcessEnd(int Status, int ExitCode);
    void HandleLoadFinished(bool Ok);
    void Stop(const QString& Cause, bool ForGood = false);
    void ShowStatus(const QString& Text);

    QFrame* FStoppedPanel = nullptr;
    QLabel* FStoppedLabel = nullptr;
    QPushButton* FReloadButton = nullptr;
    QString FLastCause;
    qint64 FLastEndMs = -1;   // when the page process last ended (ms of the program clock)
    bool FRecovering = false; // a reload after an end is under way
};

// The panel under a preview that tells about a script error of the page:
// "Error in script :" with the error's kind and the file of the failing script,
// "Line :" and "Message :".
class TksScriptErrorPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TksScriptErrorPanel(QWidget* Parent = nullptr);

    // Puts the error's texts into the panel; visibility is the owner's business.
    void SetError(const TksScriptError& Error);

    QString CodeText() const;
    QString FileText() const; // the failing script's file name ("ksgriddef.js")
    QString LineText() const;
    QString MessageText() const;

private:
    QLabel* FCode = nullptr;
    QLabel* FFile = nullptr;
    QLabel* FLine = nullptr;
    QLabel* FMessage = nullptr;
};

// A browser over its error panel, with the designers' handling of the two
// browser events: a script error fills the panel and marks the page erroneous;
// when the page has finished loading, the panel is shown exactly when an error
// was marked. An error reported after the page finished shows the panel at once.
// The panel keeps the first error of a load: the later ones mostly follow from it
// (a broken definition script, then "gridDef is not defined" from the page).
class TksPreviewBrowser : public QWidget
{
    Q_OBJECT
public:
    explicit TksPreviewBrowser(QWidget* Parent = nullptr);

    TksWebBrowser* Browser() const { return FBrowser; }
    TksScriptErrorPanel* ErrorPanel() const { return FErrorPanel; }

    // Clears the error mark and loads the page FileName.
    void Navigate(const QString& FileName);
    void HideErrorPanel();
    bool ScriptErrorSeen() const { return FScriptErrorSeen; }
    // Tells about an error of the page as if its scripts had reported it: the
    // designer's own word on what it wrote (a value it left out of the script).
    void ReportError(const TksScriptError& Error) { HandleScriptError(Error); }

signals:
    // A script error was put into the panel (the preview is out of date).
    void ScriptErrorOccurred(const TksScriptError& Error);
    // The page finished loading; ErrorSeen tells whether a script failed.
    void PreviewLoaded(bool ErrorSeen);

private:
    void HandleScriptError(const TksScriptError& Error);
    void HandleDownloadComplete();

    TksWebBrowser* FBrowser = nullptr;
    TksScriptErrorPanel* FErrorPanel = nullptr;
    bool FScriptErrorSeen = false;
    bool FLoading = false;
};
