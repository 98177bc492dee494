#include "ksupdateinstall.h"

#include "ksupdatefiles.h"
#include "ksupdatemanifest.h"

#include "ksatomicfile.h"
#include "kspaths.h"
#include "ksprompt.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

std::function<void(const QString&)>& stepHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

void beforeStep(const QString& step)
{
    if (stepHook()) stepHook()(step);
}

// One file of a run: where it goes, the copy being prepared, the old file's backup
// and the SHA-256 of the new file.
struct Step {
    QString Target;
    QString Temp;
    QString Backup;
    bool Existed = false;
    QString Sha256;
};

// A file a run puts in place: a waiting file, or (Pending empty) Data.
struct Planned {
    QString Name;
    QString Pending;
    QByteArray Data;
    QString Sha256;
    QString Target;
};

// The journal of a run whose files are all in: what is left to clean up.
QString committedJournalFile()
{
    return UpdateFolder() + QStringLiteral("ksupdater.committed");
}

// Writes the journal in one step: a complete new journal or the old one, never
// half. What the steps before it changed is on the disk first, and the journal is
// once it has its name.
bool writeJournal(const QList<Step>& steps, KsFolderSyncs* changed, QString* error)
{
    QJsonArray list;
    for (const Step& s : steps)
        list.append(QJsonObject{{"target", s.Target}, {"temp", s.Temp}, {"backup", s.Backup}, {"existed", s.Existed},
                                {"sha256", s.Sha256}});
    const KsInstallationRights rights = InstallationRights();
    KsAtomicFile file(UpdateJournalFile(), int(rights.FileMode()), rights.PrepareFile());
    bool written = changed->Flush() && file.Open() && file.Write(QJsonDocument(list).toJson());
    if (written) beforeStep(QStringLiteral("journal"));
    written = written && file.Commit();
    if (!written) {
        *error = QStringLiteral("The update journal \"%1\" cannot be written: %2")
                     .arg(UpdateJournalFile(), file.IsDiskFull() ? QStringLiteral("the disk is full") : file.ErrorString());
        return false;
    }
    return true;
}

QList<Step> readJournal(const QString& fileName, bool* ok)
{
    QFile file(fileName);
    *ok = file.open(QIODevice::ReadOnly);
    QList<Step> steps;
    if (!*ok) return steps;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    *ok = document.isArray();
    for (const QJsonValue& v : document.array()) {
        const QJsonObject o = v.toObject();
        steps.append({o["target"].toString(), o["temp"].toString(), o["backup"].toString(), o["existed"].toBool(),
                      o["sha256"].toString()});
    }
    return steps;
}

bool isTempName(const QString& name)
{
    static const QRegularExpression temp(QStringLiteral("^\\.ksupdate-[A-Za-z0-9]{6}$"));
    return temp.match(name).hasMatch();
}

// A step the updater could have written: its target a file of the program folder,
// its copy beside it under a copy's name and its backup the target's name plus
// ".ksbackup".
bool isOwnStep(const Step& s)
{
    const QString folder = QFileInfo(s.Target).path();
    return IsFileBelow(ProgramFolder(), s.Target) && s.Backup == s.Target + QStringLiteral(".ksbackup")
        && (s.Temp.isEmpty()
            || (IsFileBelow(ProgramFolder(), s.Temp) && QFileInfo(s.Temp).path() == folder
                && isTempName(QFileInfo(s.Temp).fileName())));
}

// Renames a journal that is not followed to "<journal>.refused-<date and time>";
// answers the new name, empty when it stays.
QString setJournalAside(const QString& journal)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = journal + QStringLiteral(".refused-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = journal + QStringLiteral(".refused-") + stamp + u'-' + QString::number(n);
    return RenameOver(journal, aside) ? aside : QString();
}

QString notFollowedText(const QString& journal, const QString& why)
{
    const QString aside = setJournalAside(journal);
    return aside.isEmpty() ? QStringLiteral("The update journal \"%1\" was not followed: %2").arg(journal, why)
                           : QStringLiteral("The update journal \"%1\" was not followed: %2; it was kept as \"%3\"")
                                 .arg(journal, why, aside);
}

// How one step is undone.
enum class Undo { Nothing, RemoveNew, RestoreBackup };

// What undoing s means for the files as they are now; empty *why when they are as a
// run leaves them. A file is touched only while it has the hash the journal gives.
Undo undoOf(const Step& s, QString* why)
{
    const QFileInfo target(s.Target);
    const bool backup = QFileInfo(s.Backup).isFile();
    if (target.exists() && !target.isFile()) {
        *why = QStringLiteral("\"%1\" is not a file").arg(s.Target);
        return Undo::Nothing;
    }
    if (!target.exists()) {
        if (!s.Existed) return Undo::Nothing; // never put in
        if (backup) return Undo::RestoreBackup;
        *why = QStringLiteral("\"%1\" is missing and has no backup").arg(s.Target);
        return Undo::Nothing;
    }
    if (SameSha256(FileSha256(s.Target), s.Sha256)) {
        if (!s.Existed) return Undo::RemoveNew;
        // Without a backup the old file was never moved away: it was already this one.
        return backup ? Undo::RestoreBackup : Undo::Nothing;
    }
    // Another file than the run's: the old one when it was never moved away.
    if (s.Existed && !backup) return Undo::Nothing;
    *why = QStringLiteral("\"%1\" is not the file the update put there").arg(s.Target);
    return Undo::Nothing;
}

// Undoes the steps, last first: the old files come back, new ones go, and what
// changed is on the disk before the journal that names it may go. *Restored gets
// each old file put back, *Removed each new one removed (the release record aside:
// the update's own, which the person never saw).
bool rollBack(const QList<Step>& steps, QStringList* restored = nullptr, QStringList* removed = nullptr)
{
    bool ok = true;
    KsFolderSyncs changed;
    for (auto s = steps.crbegin(); s != steps.crend(); ++s) {
        if (!s->Temp.isEmpty() && QFileInfo(s->Temp).isFile()) {
            QFile::remove(s->Temp);
            changed.Add(s->Temp);
        }
        QString why;
        const Undo undo = undoOf(*s, &why);
        if (!why.isEmpty()) ok = false;
        bool done = true;
        if (undo == Undo::RestoreBackup) {
            beforeStep(QStringLiteral("put back ") + s->Target);
            done = RenameOver(s->Backup, s->Target);
        } else if (undo == Undo::RemoveNew) {
            beforeStep(QStringLiteral("remove ") + s->Target);
            done = QFile::remove(s->Target);
        }
        if (!done) ok = false;
        else if (undo == Undo::RestoreBackup && restored) restored->append(s->Target);
        else if (undo == Undo::RemoveNew && removed && s->Target != InstalledReleaseFile()) removed->append(s->Target);
        if (undo != Undo::Nothing) changed.Add(s->Target);
    }
    return changed.Flush() && ok;
}

// Why the journal is not one of a run of this installation's updater: a step the
// updater does not write, files not as a run leaves them. Empty when it may be
// followed. The journal lies in the program folder's own update folder, so that
// writing one takes the power to change the program folder; the files it names, and
// their hashes, are public and could not tell a run from a forgery.
QString whyNotFollowed(const QList<Step>& steps)
{
    if (const QString why = WhyNotInstallationOwn(UpdateJournalFile()); !why.isEmpty())
        return QStringLiteral("it may be changed by others than who may change the program folder (%1)").arg(why);
    if (!std::all_of(steps.cbegin(), steps.cend(), isOwnStep))
        return QStringLiteral("it names files the update never writes");
    for (const Step& s : steps) {
        QString why;
        undoOf(s, &why);
        if (!why.isEmpty()) return why;
    }
    return {};
}

// What an unfinished run can leave beside its journal: a half-written new journal.
const QRegularExpression& journalLeftover()
{
    static const QRegularExpression leftover(QStringLiteral("^ksupdater\\.journal(\\.writing|\\.[A-Za-z0-9]{6})$"));
    return leftover;
}

bool removeJournalLeftovers()
{
    bool found = false;
    for (const QString& name : QDir(UpdateFolder()).entryList(QDir::Files | QDir::Hidden))
        if (journalLeftover().match(name).hasMatch()) found = QFile::remove(UpdateFolder() + name) || found;
    return found;
}

// Removes what a stopped write of the waiting release's record or of the stored
// list left (the atomic writer's "<name>.XXXXXX"): no run, nothing to report.
void removeWriteLeftovers()
{
    static const QRegularExpression leftover(
        QStringLiteral("^(ksupdate\\.ready|kssupdate\\.xml|kssupdate\\.xml\\.sig)\\.[A-Za-z0-9]{6}$"));
    for (const QString& name : QDir(UpdateFolder()).entryList(QDir::Files | QDir::Hidden))
        if (leftover.match(name).hasMatch()) QFile::remove(UpdateFolder() + name);
}

// Whether the update folder holds a run of the updater: its journal, committed or
// not, or what a journal write left. An empty folder, or one holding only a
// waiting release, holds none.
bool holdsRun()
{
    if (QFileInfo::exists(UpdateJournalFile()) || QFileInfo::exists(committedJournalFile())) return true;
    const QStringList names = QDir(UpdateFolder()).entryList(QDir::Files | QDir::Hidden);
    return std::any_of(names.cbegin(), names.cend(), [](const QString& n) { return journalLeftover().match(n).hasMatch(); });
}

// The cleanup of a committed run: the old files' backups and the installed
// release's waiting files go, the committed journal last, so that a run stopped
// during its cleanup is cleaned up by the next start. Empty, or why the committed
// journal is not followed.
QString finishCommitted()
{
    const QString committed = committedJournalFile();
    if (!QFileInfo::exists(committed)) return {};
    bool ok = false;
    const QList<Step> steps = readJournal(committed, &ok);
    if (const QString why = WhyNotInstallationOwn(committed); !why.isEmpty())
        return notFollowedText(committed, QStringLiteral("it may be changed by others than who may change the program "
                                                         "folder (%1)").arg(why));
    if (!ok) return notFollowedText(committed, QStringLiteral("it is damaged"));
    KsFolderSyncs changed;
    for (const Step& s : steps) {
        if (!isOwnStep(s) || !QFileInfo(s.Backup).isFile()) continue;
        beforeStep(QStringLiteral("remove backup ") + s.Backup);
        QFile::remove(s.Backup);
        changed.Add(s.Backup);
    }
    changed.Flush();
    beforeStep(QStringLiteral("discard waiting"));
    DiscardWaitingUpdates();
    beforeStep(QStringLiteral("finish"));
    QFile::remove(committed);
    KsSyncFolder(UpdateFolder());
    return {};
}

// A new, empty copy file ".ksupdate-XXXXXX" beside Target, named in the journal
// before it is created (whatever stops the run, the next start finds it), with its
// rights (Prepare) from the moment it exists. Answers its descriptor (read and
// write), or -1.
int createCopy(Step* step, QList<Step>* journal, KsFolderSyncs* changed, const KsPrepareFile& prepare, QString* error)
{
    const QString folder = QFileInfo(step->Target).absolutePath() + u'/';
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 16; ++attempt) {
        QString name = QStringLiteral(".ksupdate-");
        for (int i = 0; i < 6; ++i) name += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
        if (QFileInfo::exists(folder + name)) continue;
        step->Temp = folder + name;
        journal->append(*step);
        if (!writeJournal(*journal, changed, error)) return -1;
        const int fd = KsCreateFile(step->Temp, 0600, prepare, true);
        if (fd >= 0) {
            changed->Add(step->Temp);
            return fd;
        }
        *error = QStringLiteral("\"%1\" cannot be created: %2").arg(step->Temp, QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    *error = QStringLiteral("No copy can be made in \"%1\"").arg(folder);
    return -1;
}

// Why the copy of Target could not be written; a full disk is said as such.
QString copyWriteError(const QString& target, int error)
{
    if (KsIsDiskFullError(error))
        return QStringLiteral("the disk is full: the copy of \"%1\" cannot be written").arg(target);
    return QStringLiteral("the copy of \"%1\" cannot be written: %2").arg(target, QString::fromLocal8Bit(std::strerror(error)));
}

// Copies the file's bytes to a new copy file beside its target, flushed to the
// disk. The copy has its rights before its first byte: the old file's (a new
// file's: its folder's rule), see KsGiveAccess; where it gets less, *Narrowed says
// why. Answers its descriptor, or -1.
int copyBeside(const Planned& file, Step* step, QList<Step>* journal, KsFolderSyncs* changed, QString* narrowed,
               QString* error)
{
    QFile pending(file.Pending);
    QBuffer data;
    data.setData(file.Data);
    QIODevice& source = file.Pending.isEmpty() ? static_cast<QIODevice&>(data) : pending;
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("\"%1\" cannot be read").arg(file.Pending);
        return -1;
    }
    // A link in the target's place is replaced, not followed: its folder's rule.
    KsFileAccess model;
    KsAccessFrom from = KsAccessFrom::Same;
    if (!step->Existed || !KsReadAccess(step->Target, &model)) {
        from = KsAccessFrom::Folder;
        if (!KsReadAccess(QFileInfo(step->Target).absolutePath(), &model)) {
            *error = QStringLiteral("The access rights of the folder of \"%1\" cannot be read").arg(step->Target);
            return -1;
        }
    }
    const int fd = createCopy(
        step, journal, changed, [&](int fd, mode_t* mode) { return KsGiveAccess(fd, model, from, mode, narrowed); }, error);
    if (fd < 0) return -1;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(64 * 1024);
        if (chunk.isEmpty()) {
            *error = QStringLiteral("\"%1\" cannot be read").arg(file.Pending);
            ::close(fd);
            return -1;
        }
        if (!KsWriteAll(fd, chunk.constData(), chunk.size())) {
            *error = copyWriteError(step->Target, errno);
            ::close(fd);
            return -1;
        }
    }
    if (::fsync(fd) != 0) {
        *error = copyWriteError(step->Target, errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// The SHA-256 of the file open as Fd, read from its start; empty when it cannot be read.
QString sha256Of(int fd)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer.data(), static_cast<size_t>(buffer.size()), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {};
        if (n == 0) break;
        hash.addData(QByteArrayView(buffer.constData(), n));
        at += n;
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Makes the missing folders of Folder below the program folder, each with the
// rights of the folder it is made in (see KsGiveAccess) from its first moment;
// those that get less go to *Narrowed.
bool makeProgramFolders(const QString& folder, KsFolderSyncs* changed, QList<TksNarrowed>* narrowed, QString* error)
{
    const QString base = QDir::cleanPath(ProgramFolder());
    QString path = base;
    for (const QString& segment : QDir::cleanPath(folder).mid(base.size()).split(u'/', Qt::SkipEmptyParts)) {
        const QString parent = path;
        path += u'/' + segment;
        if (QFileInfo(path).isDir()) continue;
        const QByteArray name = QFile::encodeName(path);
        KsFileAccess above;
        QString why;
        int fd = -1;
        mode_t mode = 0;
        const bool made = KsReadAccess(parent, &above) && ::mkdir(name.constData(), 0700) == 0;
        const bool given = made && (fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) >= 0
            && KsGiveAccess(fd, above, KsAccessFrom::Same, &mode, &why) && ::fchmod(fd, mode) == 0;
        if (fd >= 0) ::close(fd);
        if (!given) {
            if (made) ::rmdir(name.constData());
            *error = QStringLiteral("The folder of \"%1\" cannot be created").arg(folder);
            return false;
        }
        if (!why.isEmpty()) narrowed->append({path + u'/', why});
        changed->Add(parent, false);
        changed->Add(path, false);
    }
    return true;
}

bool installOne(const Planned& file, QList<Step>* journal, KsFolderSyncs* changed, QList<TksNarrowed>* narrowed,
                QString* error)
{
    if (!makeProgramFolders(QFileInfo(file.Target).absolutePath(), changed, narrowed, error)) return false;
    if (QFileInfo(file.Target).exists() && !QFileInfo(file.Target).isFile()) {
        *error = QStringLiteral("\"%1\" is no file").arg(file.Target);
        return false;
    }
    Step step;
    step.Target = file.Target;
    step.Backup = file.Target + QStringLiteral(".ksbackup");
    step.Existed = QFileInfo(file.Target).isFile();
    step.Sha256 = file.Sha256.toLower();
    QString why;
    const int copy = copyBeside(file, &step, journal, changed, &why, error);
    if (copy < 0) return false;
    if (!why.isEmpty()) narrowed->append({step.Target, why});
    const auto closeCopy = qScopeGuard([copy] { ::close(copy); });
    if (step.Existed) {
        beforeStep(QStringLiteral("set aside ") + step.Target);
        if (!RenameOver(step.Target, step.Backup)) {
            *error = QStringLiteral("\"%1\" cannot be set aside").arg(step.Target);
            return false;
        }
        changed->Add(step.Backup);
    }
    // The file that takes the name is checked as written, right before it does.
    if (!SameSha256(sha256Of(copy), file.Sha256)) {
        *error = QStringLiteral("The copy of \"%1\" does not match its checksum").arg(file.Name);
        return false;
    }
    beforeStep(QStringLiteral("put in ") + step.Target);
    if (!RenameOver(step.Temp, step.Target)) {
        *error = QStringLiteral("\"%1\" cannot be replaced").arg(step.Target);
        return false;
    }
    changed->Add(step.Target);
    return true;
}

// The ready files with their entries; empty with the reasons in *refused when one of
// them cannot be installed.
QList<Planned> plan(const QList<TksULFileInfo>& entries, const QStringList& ready, QStringList* refused)
{
    QList<Planned> files;
    const QStringList pendingFiles = PendingFiles(entries);
    for (const QString& pending : ready) {
        const qsizetype at = pendingFiles.indexOf(pending);
        const auto entry = at < 0 ? entries.cend() : entries.cbegin() + at;
        const QString name = pending.mid(UpdateFolder().size());
        if (entry == entries.cend()) {
            refused->append(QStringLiteral("%1: the update list does not name it").arg(name));
            continue;
        }
        QString error;
        const QString target = InstalledFile(*entry, &error);
        // (The update's own files have no place: UpdatersOwnPlace.)
        if (target.isEmpty()) refused->append(QStringLiteral("%1: %2").arg(name, error));
        else if (!SameSha256(FileSha256(pending), entry->Sha256))
            refused->append(QStringLiteral("%1: the waiting file is missing or does not match its checksum").arg(name));
        else files.append({entry->FileName, pending, {}, entry->Sha256, target});
    }
    return refused->isEmpty() ? files : QList<Planned>();
}

// Removes the backups an earlier run left (an updater that stopped during its
// cleanup): a backup beside a target would read as the old file set aside by this
// run. False with the reason when one stays.
bool removeOldBackups(const QList<Planned>& files, KsFolderSyncs* changed, QString* error)
{
    for (const Planned& file : files) {
        const QString backup = file.Target + QStringLiteral(".ksbackup");
        if (!QFileInfo::exists(backup) && !QFileInfo(backup).isSymLink()) continue;
        beforeStep(QStringLiteral("remove old backup ") + backup);
        if (!QFile::remove(backup)) {
            *error = QStringLiteral("The backup \"%1\" of an earlier update cannot be removed").arg(backup);
            return false;
        }
        changed->Add(backup);
    }
    return true;
}

// Says in a small window, once a wait has lasted a while, which process the studio
// or the updater waits for and what happens then, with a button that gives the wait
// up, and keeps the windows painted meanwhile.
KsLockWait waitingNote(const QString& then, const QString& button)
{
    struct Note {
        std::unique_ptr<QDialog> Window;
        QLabel* Text = nullptr;
        bool Stopped = false;
    };
    auto note = std::make_shared<Note>();
    return [note, then, button](qint64 waited, const QString& holder) {
        const QString text = QStringLiteral("Waiting for %1, in the update folder of this installation (\"%2\"). %3")
                                 .arg(holder.isEmpty() ? QStringLiteral("another process") : holder, UpdateFolder(), then);
        if (!note->Window && waited >= KsUpdateLockPatience && QCoreApplication::instance()
            && QCoreApplication::instance()->inherits("QApplication")) {
            auto* window = new QDialog;
            note->Window.reset(window);
            window->setObjectName(QStringLiteral("ksUpdateWaitNote"));
            window->setWindowTitle(QStringLiteral("Kestrova Studio"));
            auto* layout = new QVBoxLayout(window);
            note->Text = new QLabel(window);
            note->Text->setObjectName(QStringLiteral("ksUpdateWaitText"));
            note->Text->setWordWrap(true);
            note->Text->setText(text);
            note->Text->setMinimumWidth(note->Text->fontMetrics().averageCharWidth() * 60);
            auto* stop = new QPushButton(button, window);
            stop->setObjectName(QStringLiteral("ksUpdateWaitStop"));
            layout->addWidget(note->Text);
            layout->addWidget(stop, 0, Qt::AlignRight);
            // The button, Esc and the window's close give the wait up.
            QObject::connect(stop, &QPushButton::clicked, window, &QDialog::reject);
            QObject::connect(window, &QDialog::rejected, window, [stopped = &note->Stopped] { *stopped = true; });
            window->show();
        }
        if (note->Text && note->Text->text() != text) { // another holder meanwhile
            note->Text->setText(text);
            note->Window->adjustSize();
        }
        QCoreApplication::processEvents();
        return !note->Stopped;
    };
}

// Removes the journal of a run that was undone, for good (one never written is gone).
bool removeJournal()
{
    return (QFile::remove(UpdateJournalFile()) || !QFileInfo::exists(UpdateJournalFile())) && KsSyncFolder(UpdateFolder());
}

// An update folder this process may not change, though it may change the program
// folder: what it holds is its owner's, whom only root can overrule.
QString cannotChangeText()
{
    struct stat info{};
    ::stat(QFile::encodeName(QDir::cleanPath(UpdateFolder())).constData(), &info);
    const QString owner = info.st_uid == 0 ? QStringLiteral("root") : QStringLiteral("user ") + KsUserName(info.st_uid);
    const QString who = info.st_uid == 0 ? owner : owner + QStringLiteral(" or root");
    QString then = QStringLiteral("the next check for a new version then makes it again");
    if (InstallationRights().MakesForAll()) then += QStringLiteral(" for everyone who may change the program folder");
    return QStringLiteral("The update folder \"%1\" belongs to %2 and cannot be changed by you. %3")
        .arg(UpdateFolder(), owner,
             holdsRun() ? QStringLiteral("It holds an interrupted update: start Kestrova Studio once as %1, which finishes it").arg(who)
                        : QStringLiteral("Only %1 can remove it; %2").arg(who, then));
}

} // namespace

QString UpdateJournalFile()
{
    return UpdateFolder() + QStringLiteral("ksupdater.journal");
}

void SetInstallStepHookForTests(std::function<void(const QString& Step)> Hook)
{
    stepHook() = std::move(Hook);
}

bool CanInstallUpdates(QString* Error)
{
    if (!InstallationRights().ProcessMayChange()) {
        if (Error)
            *Error = QStringLiteral("The program folder \"%1\" cannot be written, so no update can be installed there")
                         .arg(ProgramFolder());
        return false;
    }
    if (!MakeUpdateFolder(Error)) return false;
    if (::faccessat(AT_FDCWD, QFile::encodeName(QDir::cleanPath(UpdateFolder())).constData(), W_OK | X_OK, AT_EACCESS) != 0) {
        if (Error) *Error = cannotChangeText();
        return false;
    }
    return true;
}

TksRollbackReport RollBackInterruptedInstall(const KsLockWait& Waiting)
{
    TksRollbackReport report;
    const QFileInfo folder(QDir::cleanPath(UpdateFolder()));
    if (!folder.exists() && !folder.isSymLink()) return report; // no update was ever prepared here
    // Who may not change the program folder can neither undo nor finish a run: the
    // next start of one who may does.
    if (!InstallationRights().ProcessMayChange()) return report;
    const auto failed = [&](const QString& error) {
        // A folder that holds no run is no interrupted update; the check says what
        // keeps it from being used.
        if (folder.isSymLink() || !folder.isDir() || !holdsRun()) return report;
        report.Found = true;
        report.Success = false;
        report.Error = error;
        return report;
    };
    QString error;
    if (!MakeUpdateFolder(&error)) return failed(error);
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder.filePath()).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return failed(cannotChangeText());
    const KsUpdateLock lock(Waiting, QStringLiteral("checking for an interrupted update"));
    if (!lock.IsHeld()) {
        report.Stopped = lock.Stopped();
        return report.Stopped ? report : failed(lock.Error());
    }
    removeWriteLeftovers();
    report.Found = removeJournalLeftovers();
    report.Error = finishCommitted();
    if (!report.Error.isEmpty()) {
        report.Found = true;
        report.Success = false;
        return report;
    }
    if (!QFileInfo::exists(UpdateJournalFile())) return report;
    report.Found = true;
    bool ok = false;
    const QList<Step> steps = readJournal(UpdateJournalFile(), &ok);
    // A journal naming anything the updater does not write, or files as no run
    // leaves them, is never followed; nor is one that is no journal at all.
    const QString why = ok ? whyNotFollowed(steps) : QStringLiteral("it is damaged");
    if (!why.isEmpty()) {
        report.Success = false;
        report.Error = notFollowedText(UpdateJournalFile(), why);
        return report;
    }
    if (!rollBack(steps, &report.Restored, &report.Removed)) {
        report.Success = false;
        report.Error = QStringLiteral("An interrupted update could not be undone (see \"%1\")").arg(UpdateJournalFile());
        return report;
    }
    if (!removeJournal()) {
        report.Success = false;
        report.Error = QStringLiteral("The update journal \"%1\" cannot be removed").arg(UpdateJournalFile());
    }
    return report;
}

QString RollbackReportText(const TksRollbackReport& Report)
{
    if (!Report.Found) return {};
    if (!Report.Success) return QStringLiteral("An interrupted update was found.\n%1").arg(Report.Error);
    if (Report.Restored.isEmpty() && Report.Removed.isEmpty())
        return QStringLiteral("An interrupted update was found; it had not changed any file.");
    QString text = QStringLiteral("An update was interrupted before it finished.");
    if (!Report.Restored.isEmpty())
        text += QStringLiteral(" These files were put back as they were:\n") + Report.Restored.join(u'\n');
    if (!Report.Removed.isEmpty())
        text += (Report.Restored.isEmpty() ? QStringLiteral(" ") : QStringLiteral("\n"))
            + QStringLiteral("These files it had added were removed:\n") + Report.Removed.join(u'\n');
    return text;
}

TksInstallReport InstallPendingUpdates(const QByteArray& PublicKey, const KsLockWait& Waiting)
{
    TksInstallReport report;
    const QFileInfo folder(QDir::cleanPath(UpdateFolder()));
    if (!folder.exists() && !folder.isSymLink()) {
        report.Success = true; // nothing was ever prepared here
        return report;
    }
    if (!CanInstallUpdates(&report.Error)) return report;
    // The whole run holds the installation's lock: no start of the studio undoes it
    // meanwhile, and no check or download changes what it installs.
    const KsUpdateLock lock(Waiting, QStringLiteral("installing an update"));
    if (!lock.IsHeld()) {
        report.Stopped = lock.Stopped();
        report.Error = lock.Error();
        return report;
    }
    const TksRollbackReport rollback = RollBackInterruptedInstall(Waiting);
    report.RolledBack = rollback.Restored;
    if (!rollback.Success) {
        report.Error = rollback.Error;
        return report;
    }
    const QStringList ready = ReadyUpdateFiles();
    if (ready.isEmpty()) {
        report.Success = true; // nothing waits
        return report;
    }

    QByteArray manifest;
    QList<TksULFileInfo> entries;
    if (!ReadVerifiedManifest(UpdateManifestFile(), UpdateSignatureFile(), PublicKey, &manifest, &report.Error))
        return report;
    // A signed list that cannot be used (one naming the update's own files) installs
    // nothing now or later: what waits for it goes, so that the next check starts anew.
    if (!ParseManifest(manifest, &entries, &report.Error, &report.Release)) {
        DiscardWaitingUpdates();
        return report;
    }
    if (report.Release < InstalledRelease()) {
        report.Error = KsOldReleaseText(report.Release, InstalledRelease());
        DiscardWaitingUpdates();
        return report;
    }

    QStringList refused;
    QList<Planned> files = plan(entries, ready, &refused);
    if (!refused.isEmpty()) {
        DiscardWaitingUpdates();
        report.Error = QStringLiteral("The waiting update does not match the update list, so none of it was installed:\n%1")
                           .arg(refused.join(u'\n'));
        return report;
    }
    // The release's number goes in with its files and is put back with them: the run
    // is finished only with the number raised.
    const QByteArray record = InstalledReleaseText(report.Release);
    files.append({QFileInfo(InstalledReleaseFile()).fileName(), {}, record,
                  QString::fromLatin1(QCryptographicHash::hash(record, QCryptographicHash::Sha256).toHex()),
                  InstalledReleaseFile()});
    // Each step's changes reach the disk before the journal that the next step
    // writes, and all of them before the commit.
    KsFolderSyncs changed;
    if (!removeOldBackups(files, &changed, &report.Error)) return report;
    QList<Step> journal;
    for (const Planned& file : files) {
        QString error;
        if (!installOne(file, &journal, &changed, &report.Narrowed, &error)) {
            changed.Flush();
            QStringList restored, removed;
            const bool back = rollBack(journal, &restored, &removed);
            const bool clean = back && removeJournal();
            report.Narrowed.clear();
            report.Error = (file.Pending.isEmpty()
                                ? QStringLiteral("The release record \"%1\" cannot be written").arg(file.Target)
                                : QStringLiteral("Cannot install \"%1\"").arg(file.Name))
                + QStringLiteral(": ") + error;
            if (!back) report.Error += QStringLiteral("; the old files could not all be put back");
            else if (restored.isEmpty() && removed.isEmpty()) report.Error += QStringLiteral("; nothing was changed");
            else report.Error += QStringLiteral("; every file it had changed was put back as it was");
            if (back && !clean)
                report.Error += QStringLiteral("; the journal \"%1\" could not be removed, the next start removes it")
                                    .arg(UpdateJournalFile());
            return report;
        }
    }
    // Every file is in, on the disk: renaming the journal commits the run. What is
    // left is cleanup, which the next start finishes when this run stops before it has.
    const bool flushed = changed.Flush();
    if (flushed) beforeStep(QStringLiteral("commit"));
    if (!flushed || !RenameOver(UpdateJournalFile(), committedJournalFile()) || !KsSyncFolder(UpdateFolder())) {
        if (!QFileInfo::exists(committedJournalFile()) && rollBack(journal)) removeJournal();
        report.Narrowed.clear();
        report.Error = QStringLiteral("The update journal \"%1\" cannot be committed").arg(UpdateJournalFile());
        return report;
    }
    finishCommitted();
    files.removeLast(); // the record
    for (const Planned& file : files) report.Installed.append(file.Target);
    report.Success = true;
    return report;
}

QString InstallReportText(const TksInstallReport& Report)
{
    QString text;
    if (!Report.RolledBack.isEmpty())
        text = QStringLiteral("An earlier update had been interrupted; these files were put back first:\n%1\n\n")
                   .arg(Report.RolledBack.join(u'\n'));
    if (!Report.Success) return text + QStringLiteral("The update was not installed.\n%1").arg(Report.Error);
    if (Report.Installed.isEmpty()) return text;
    QStringList names;
    for (const QString& file : Report.Installed) names.append(file.mid(ProgramFolder().size()));
    text += QStringLiteral("Kestrova Studio was updated to release %1. Updated files:\n%2").arg(Report.Release).arg(names.join(u'\n'));
    if (Report.Narrowed.isEmpty()) return text;
    QStringList narrowed;
    for (const TksNarrowed& n : Report.Narrowed) narrowed.append(n.Path.mid(ProgramFolder().size()) + QStringLiteral(": ") + n.Why);
    return text + QStringLiteral("\n\nThese did not get the group or access list of what they replace or where they "
                                 "were made, so neither their group nor other users may write them:\n%1")
                      .arg(narrowed.join(u'\n'));
}

KsLockWait KsWaitingNote(const QString& Then, const QString& Button)
{
    return waitingNote(Then, Button);
}

bool KsUndoInterruptedUpdate()
{
    const TksRollbackReport report = RollBackInterruptedInstall(waitingNote(
        QStringLiteral("Kestrova Studio starts once it has finished; \"Quit\" ends this start and changes nothing."),
        QStringLiteral("Quit")));
    if (report.Stopped) return false;
    if (const QString text = RollbackReportText(report); !text.isEmpty())
        KsPrompt().MessageBox(report.Success ? KsMsgType::Warning : KsMsgType::Error, text, KsMsgButtons::OK);
    return true;
}
