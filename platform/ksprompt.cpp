#include "ksprompt.h"

#include "kscomerror.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextBoundaryFinder>
#include <utility>

KsPromptService::~KsPromptService() = default;

namespace {

// Shows a prepared file dialog with the options both kinds share; the chosen file or empty.
QString runFileDialog(QFileDialog& dlg, const KsFileDialogOptions& o)
{
    if (!o.FileName.isEmpty()) dlg.selectFile(o.FileName);
    if (!o.DefaultExt.isEmpty()) dlg.setDefaultSuffix(o.DefaultExt);
    return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
}

// Records a file or folder dialog of the scripted service and answers the next
// scripted file answer, or empty (a cancelled dialog) when none is left.
QString takeFileAnswer(KsScriptedPromptService& service, const KsFileDialogOptions& options)
{
    service.FileDialogs.push_back(options);
    std::deque<QString>& answers = service.FileAnswers;
    if (answers.empty()) return {};
    QString r = std::move(answers.front());
    answers.pop_front();
    return r;
}

// The warning of a folder dialog for a name that names no folder.
void warnNoFolder(QWidget* dialog, const QString& name)
{
    QMessageBox::warning(dialog, dialog->windowTitle(),
                         KsWrappableText(QStringLiteral("%1\nDirectory not found.\nPlease verify the correct directory "
                                                        "name was given.")
                                             .arg(name)));
}

// The open and save dialogs. A name typed with a ".." ("lnk/../page.html") names
// the file the system finds there: a link before the ".." is followed first, so
// the ".." leads to the parent of the link's target. Qt takes a ".." back by the
// text alone (the "page.html" beside the link), so such a name is resolved here,
// its folder as the system resolves it, before the dialog checks and answers it.
class FileDialog final : public QFileDialog {
public:
    FileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
        : QFileDialog(parent, title, folder, filter), m_box(findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    {
    }

    void accept() override
    {
        QString name = m_box ? m_box->text() : QString();
        if (name == u'~' || name.startsWith(QStringLiteral("~/"))) name = QDir::homePath() + name.mid(1);
        // A lone ".." is the dialog's own step one folder up, among the folders it shows.
        if (name == QStringLiteral("..") || !name.split(u'/').contains(QStringLiteral(".."))) {
            QFileDialog::accept();
            return;
        }
        const QString path = QDir::isAbsolutePath(name) ? name : directory().absolutePath() + u'/' + name;
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString last = path.sliced(slash + 1);
        if (last.isEmpty() || last == u'.' || last == QStringLiteral("..") || QFileInfo(path).isDir()) {
            // A folder: shown, as any folder typed.
            const QString folder = QFileInfo(path).canonicalFilePath();
            if (folder.isEmpty() || !QFileInfo(folder).isDir()) return warnNoFolder(this, name);
            setDirectory(folder);
            m_box->clear();
            return;
        }
        const QString folder = QFileInfo(slash == 0 ? QStringLiteral("/") : path.left(slash)).canonicalFilePath();
        if (folder.isEmpty()) return warnNoFolder(this, name.left(name.lastIndexOf(u'/') + 1));
        // What the list selected while the name was typed is no answer.
        if (auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView")))
            list->clearSelection();
        m_box->setText(folder == u'/' ? u'/' + last : folder + u'/' + last);
        QFileDialog::accept();
    }

private:
    QLineEdit* m_box = nullptr;
};

// The folder browser. Its answer is the folder its name box names (a path typed
// there, or the folder clicked in its list), taken from the folder it shows; with
// the box empty, the folder it shows. Qt's own answer prefers rows of the list,
// which it also selects on its own while a path is typed, a component at a time
// ("/", then "/tmp"): after a refused path they stay selected and would answer
// "/" for "/tmp/site". So the list is left to the person's clicks, and a name
// that is no folder is refused with the dialog kept open.
class FolderDialog final : public QFileDialog {
public:
    FolderDialog(QWidget* parent, const QString& title, const QString& folder) : QFileDialog(parent, title, folder)
    {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly, true);
        if ((m_box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))))
            disconnect(m_box, SIGNAL(textChanged(QString)), this, SLOT(_q_autoCompleteFileName(QString)));
    }

    // The chosen folder; empty when cancelled.
    QString run()
    {
        if (exec() != QDialog::Accepted) return {};
        if (!m_box) {
            // A dialog of the desktop: its one answer.
            const QStringList files = selectedFiles();
            return files.size() == 1 ? files.first() : QString();
        }
        return m_chosen;
    }

    void accept() override
    {
        if (!m_box) {
            QFileDialog::accept();
            return;
        }
        QString name = m_box->text().trimmed();
        if (name == QStringLiteral("..")) {
            // As in every file dialog: one folder up.
            setDirectory(QFileInfo(directory().absolutePath()).path());
            m_box->clear();
            return;
        }
        if (name == u'~' || name.startsWith(QStringLiteral("~/"))) name = QDir::homePath() + name.mid(1);
        const QFileInfo folder = name.isEmpty() ? QFileInfo(directory().absolutePath()) : QFileInfo(directory(), name);
        if (!folder.isDir()) return warnNoFolder(this, name);
        m_chosen = QDir::cleanPath(folder.absoluteFilePath());
        QDialog::accept();
    }

private:
    QLineEdit* m_box = nullptr;
    QString m_chosen;
};

class QtPromptService final : public KsPromptService {
public:
    KsMsgResult MessageBox(KsMsgType type, const QString& text, KsMsgButtons buttons, QWidget* parent) override
    {
        QMessageBox::StandardButtons qb;
        switch (buttons) {
        case KsMsgButtons::OK: qb = QMessageBox::Ok; break;
        case KsMsgButtons::OKCancel: qb = QMessageBox::Ok | QMessageBox::Cancel; break;
        case KsMsgButtons::YesNo: qb = QMessageBox::Yes | QMessageBox::No; break;
        case KsMsgButtons::YesNoCancel: qb = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        }
        QMessageBox::Icon icon = QMessageBox::Information;
        QString title = QApplication::applicationDisplayName();
        switch (type) {
        case KsMsgType::Information: icon = QMessageBox::Information; break;
        case KsMsgType::Warning: icon = QMessageBox::Warning; break;
        case KsMsgType::Error: icon = QMessageBox::Critical; break;
        case KsMsgType::Confirmation: icon = QMessageBox::Question; break;
        }
        QMessageBox box(icon, title, KsWrappableText(text), qb, parent ? parent : QApplication::activeWindow());
        switch (box.exec()) {
        case QMessageBox::Ok: return KsMsgResult::OK;
        case QMessageBox::Yes: return KsMsgResult::Yes;
        case QMessageBox::No: return KsMsgResult::No;
        default: return KsMsgResult::Cancel;
        }
    }

    QString GetOpenFileName(const KsFileDialogOptions& o, QWidget* parent) override
    {
        FileDialog dlg(parent, o.Title, o.InitialDir, o.Filter);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(o.MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        return runFileDialog(dlg, o);
    }

    QString GetSaveFileName(const KsFileDialogOptions& o, QWidget* parent) override
    {
        FileDialog dlg(parent, o.Title, o.InitialDir, o.Filter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !o.OverwritePrompt);
        return runFileDialog(dlg, o);
    }

    QString GetExistingDirectory(const KsFileDialogOptions& o, QWidget* parent) override
    {
        FolderDialog dlg(parent, o.Title, o.InitialDir);
        return dlg.run();
    }
};

QtPromptService& qtService()
{
    static QtPromptService service;
    return service;
}

KsPromptService* g_service = nullptr;

} // namespace

QString KsWrappableText(const QString& Text, int Run)
{
    QString Result;
    QTextBoundaryFinder Breaks(QTextBoundaryFinder::Line, Text);
    qsizetype Done = 0; // Text up to here is in Result
    for (qsizetype From = 0; From < Text.size();) {
        const qsizetype To = Breaks.toNextBoundary();
        const qsizetype End = To < 0 ? Text.size() : To;
        for (qsizetype At = From + Run; At < End; At += Run) {
            // A surrogate pair stays whole.
            if (Text.at(At).isLowSurrogate())
                ++At;
            if (At >= End)
                break;
            Result += QStringView(Text).sliced(Done, At - Done);
            Result += QChar(0x200B);
            Done = At;
        }
        From = End;
    }
    if (Done == 0)
        return Text;
    Result += QStringView(Text).sliced(Done);
    return Result;
}

KsPromptService& KsPrompt()
{
    return g_service ? *g_service : qtService();
}

KsPromptService* KsSetPromptService(KsPromptService* service)
{
    return std::exchange(g_service, service);
}

KsMsgResult KsScriptedPromptService::MessageBox(KsMsgType type, const QString& text, KsMsgButtons buttons, QWidget*)
{
    Messages.push_back({type, text});
    if (!Answers.empty()) {
        const KsMsgResult r = Answers.front();
        Answers.pop_front();
        return r;
    }
    switch (buttons) {
    case KsMsgButtons::OK: return KsMsgResult::OK;
    case KsMsgButtons::YesNo: return KsMsgResult::No;
    default: return KsMsgResult::Cancel;
    }
}

QString KsScriptedPromptService::GetOpenFileName(const KsFileDialogOptions& options, QWidget*)
{
    return takeFileAnswer(*this, options);
}

QString KsScriptedPromptService::GetSaveFileName(const KsFileDialogOptions& options, QWidget*)
{
    return takeFileAnswer(*this, options);
}

QString KsScriptedPromptService::GetExistingDirectory(const KsFileDialogOptions& options, QWidget*)
{
    return takeFileAnswer(*this, options);
}

void KsRunGuarded(QWidget* Parent, const std::function<void()>& Command)
{
    QString text;
    try {
        Command();
        return;
    } catch (const KsException& e) {
        text = e.message();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Unexpected error");
    }
    KsPrompt().MessageBox(KsMsgType::Error, text, KsMsgButtons::OK, Parent);
}
