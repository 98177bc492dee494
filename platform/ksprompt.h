#pragma once
// The one way code of any deliverable asks the person something: message boxes
// and file dialogs. Process-wide (it lives in the platform library), so a test
// installs a scripted service once and every library's questions reach it.
//
//     if (KsPrompt().MessageBox(KsMsgType::Warning, text, KsMsgButtons::YesNo) == KsMsgResult::No) ...
//
// The default service shows Qt dialogs; ScriptedPromptService answers from a queue.
#include "ksplatformexport.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

enum class KsMsgType { Information, Warning, Error, Confirmation };
enum class KsMsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class KsMsgResult { OK, Cancel, Yes, No };

struct KsFileDialogOptions {
    QString Title;
    QString InitialDir;
    QString FileName;
    QString Filter;      // Qt syntax: "Grid project (*.ksg);;All files (*)"
    QString DefaultExt;  // without the dot; appended when the chosen name has none
    bool OverwritePrompt = true;  // save dialogs
    bool MustExist = true;        // open dialogs
};

class KS_PLATFORM_EXPORT KsPromptService {
public:
    virtual ~KsPromptService();
    virtual KsMsgResult MessageBox(KsMsgType type, const QString& text, KsMsgButtons buttons,
                                   QWidget* parent = nullptr) = 0;
    // The chosen file, or empty when cancelled.
    virtual QString GetOpenFileName(const KsFileDialogOptions& options, QWidget* parent = nullptr) = 0;
    virtual QString GetSaveFileName(const KsFileDialogOptions& options, QWidget* parent = nullptr) = 0;
    // The chosen folder, or empty when cancelled. Title and InitialDir are used.
    virtual QString GetExistingDirectory(const KsFileDialogOptions& options, QWidget* parent = nullptr) = 0;
};

// Text as a message box shows it: a stretch of more than Run characters in which a
// line may not break (a long path, a cut error text of one word) gets a zero-width
// space after every Run characters, so that it wraps instead of being clipped.
// Text with no such stretch comes back as it is.
KS_PLATFORM_EXPORT QString KsWrappableText(const QString& Text, int Run = 40);

// The service in force: the installed one, else the Qt dialogs.
KS_PLATFORM_EXPORT KsPromptService& KsPrompt();
// Installs a service (not owned; nullptr restores the Qt dialogs). Answers the previous one.
KS_PLATFORM_EXPORT KsPromptService* KsSetPromptService(KsPromptService* service);

// A service for tests and batch runs: answers from queues and records what was asked.
// With an empty queue a message box answers its "negative" button (Cancel / No /
// OK for OK-only) and a file or folder dialog answers empty. Folder dialogs take
// their answers from FileAnswers too.
class KS_PLATFORM_EXPORT KsScriptedPromptService : public KsPromptService {
public:
    struct Asked {
        KsMsgType type;
        QString text;
    };
    std::deque<KsMsgResult> Answers;
    std::deque<QString> FileAnswers;
    std::vector<Asked> Messages;
    std::vector<KsFileDialogOptions> FileDialogs;

    KsMsgResult MessageBox(KsMsgType type, const QString& text, KsMsgButtons buttons, QWidget* parent) override;
    QString GetOpenFileName(const KsFileDialogOptions& options, QWidget* parent) override;
    QString GetSaveFileName(const KsFileDialogOptions& options, QWidget* parent) override;
    QString GetExistingDirectory(const KsFileDialogOptions& options, QWidget* parent) override;
};

// Runs Command as the handler of a button or menu entry: an error it raises is shown
// to the person in an error box (through KsPrompt) and goes no further.
KS_PLATFORM_EXPORT void KsRunGuarded(QWidget* Parent, const std::function<void()>& Command);

// Installs a service for the lifetime of the guard.
class KsPromptScope {
public:
    explicit KsPromptScope(KsPromptService& service) : m_previous(KsSetPromptService(&service)) {}
    ~KsPromptScope() { KsSetPromptService(m_previous); }
    KsPromptScope(const KsPromptScope&) = delete;
    KsPromptScope& operator=(const KsPromptScope&) = delete;

private:
    KsPromptService* m_previous;
};
