#include "ksupdateinstall.h"

#include "ksupdatefiles.h"
#include "ksupdatemanifest.h"

#include "kspaths.h"
#include "ksprompt.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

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

const QString& journalWriting()
{
    static const QString suffix = QStringLiteral(".writing");
    return suffix;
}

// The journal of a run whose files are all in: what is left to clean up.
QString committedJournalFile()
{
    return UpdateFolder() + QStringLiteral("ksupdater.committed");
}

// Writes the journal in one step: a complete new journal or the old one, never half.
bool writeJournal(const QList<Step>& steps, QString* error)
{
    QJsonArray list;
    for (const Step& s : steps)
        list.append(QJsonObject{{"target", s.Target}, {"temp", s.Temp}, {"backup", s.Backup}, {"existed", s.Existed},
                                {"sha256", s.Sha256}});
    const QByteArray data = QJsonDocument(list).toJson();
    const QString writing = UpdateJournalFile() + journalWriting();
    QFile file(writing);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
        && file.setPermissions(OwnerWrites()) && file.write(data) == data.size() && ::fsync(file.handle()) == 0;
    file.close();
    if (written) beforeStep(QStringLiteral("journal"));
    if (!written || !RenameOver(writing, UpdateJournalFile())) {
        QFile::remove(writing);
        *error = QStringLiteral("The update journal \"%1\" cannot be written").arg(UpdateJournalFile());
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

// Undoes the steps, last first: the old files come back, new ones go. *Restored
// gets each target put back.
bool rollBack(const QList<Step>& steps, QStringList* restored = nullptr)
{
    bool ok = true;
    for (auto s = steps.crbegin(); s != steps.crend(); ++s) {
        if (!s->Temp.isEmpty() && QFileInfo(s->Temp).isFile()) QFile::remove(s->Temp);
        QString why;
        const Undo undo = undoOf(*s, &why);
        if (!why.isEmpty()) ok = false;
        bool done = true;
        if (undo == Undo::RestoreBackup) done = RenameOver(s->Backup, s->Target);
        else if (undo == Undo::RemoveNew) done = QFile::remove(s->Target);
        if (!done) ok = false;
        else if (undo != Undo::Nothing && restored) restored->append(s->Target);
    }
    return ok;
}

// Why the journal is not one of a run of this installation's updater: a step the
// updater does not write, files not as a run leaves them. Empty when it may be
// followed. The journal lies in the program folder's own update folder, so that
// writing one takes the power to change the program folder; the files it names, and
// their hashes, are public and could not tell a run from a forgery.
QString whyNotFollowed(const QList<Step>& steps)
{
    if (!IsInstallationOwn(UpdateJournalFile()))
        return QStringLiteral("it may be changed by others than who may change the program folder");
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
bool removeJournalLeftovers()
{
    static const QRegularExpression leftover(QStringLiteral("^ksupdater\\.journal(\\.writing|\\.[A-Za-z0-9]{6})$"));
    bool found = false;
    for (const QString& name : QDir(UpdateFolder()).entryList(QDir::Files | QDir::Hidden))
        if (leftover.match(name).hasMatch()) found = QFile::remove(UpdateFolder() + name) || found;
    return found;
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
    if (!IsInstallationOwn(committed))
        return notFollowedText(committed, QStringLiteral("it may be changed by others than who may change the program folder"));
    if (!ok) return notFollowedText(committed, QStringLiteral("it is damaged"));
    for (const Step& s : steps) {
        if (!isOwnStep(s) || !QFileInfo(s.Backup).isFile()) continue;
        beforeStep(QStringLiteral("remove backup ") + s.Backup);
        QFile::remove(s.Backup);
    }
    beforeStep(QStringLiteral("discard waiting"));
    DiscardWaitingUpdates();
    beforeStep(QStringLiteral("finish"));
    QFile::remove(committed);
    return {};
}

// A new, empty copy file ".ksupdate-XXXXXX" beside Target, named in the journal
// before it is created: whatever stops the run, the next start finds it.
bool createCopy(Step* step, QList<Step>* journal, QFile* copy, QString* error)
{
    const QString folder = QFileInfo(step->Target).absolutePath() + u'/';
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 16; ++attempt) {
        QString name = QStringLiteral(".ksupdate-");
        for (int i = 0; i < 6; ++i) name += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
        if (QFileInfo::exists(folder + name)) continue;
        step->Temp = folder + name;
        journal->append(*step);
        if (!writeJournal(*journal, error)) return false;
        copy->setFileName(step->Temp);
        if (copy->open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
        *error = QStringLiteral("\"%1\" cannot be created").arg(step->Temp);
        return false;
    }
    *error = QStringLiteral("No copy can be made in \"%1\"").arg(folder);
    return false;
}

// Copies the file's bytes to a new copy file beside its target, flushed to disk,
// with the old file's permissions; answers the copy's SHA-256.
QString copyBeside(const Planned& file, Step* step, QList<Step>* journal, QString* error)
{
    QFile pending(file.Pending);
    QBuffer data;
    data.setData(file.Data);
    QIODevice& source = file.Pending.isEmpty() ? static_cast<QIODevice&>(data) : pending;
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("\"%1\" cannot be copied").arg(file.Pending);
        return {};
    }
    QFile copy;
    if (!createCopy(step, journal, &copy, error)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(64 * 1024);
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size()) {
            *error = QStringLiteral("\"%1\" cannot be copied").arg(file.Pending);
            return {};
        }
        hash.addData(chunk);
    }
    const QFileDevice::Permissions permissions = step->Existed ? QFileInfo(step->Target).permissions() : OwnerWrites();
    if (!copy.flush() || ::fsync(copy.handle()) != 0 || !copy.setPermissions(permissions)) {
        *error = QStringLiteral("\"%1\" cannot be written").arg(copy.fileName());
        return {};
    }
    return QString::fromLatin1(hash.result().toHex());
}

bool installOne(const Planned& file, QList<Step>* journal, QString* error)
{
    if (!QDir().mkpath(QFileInfo(file.Target).absolutePath())) {
        *error = QStringLiteral("The folder of \"%1\" cannot be created").arg(file.Target);
        return false;
    }
    if (QFileInfo(file.Target).exists() && !QFileInfo(file.Target).isFile()) {
        *error = QStringLiteral("\"%1\" is no file").arg(file.Target);
        return false;
    }
    Step step;
    step.Target = file.Target;
    step.Backup = file.Target + QStringLiteral(".ksbackup");
    step.Existed = QFileInfo(file.Target).isFile();
    step.Sha256 = file.Sha256.toLower();
    const QString hash = copyBeside(file, &step, journal, error);
    if (hash.isEmpty()) return false;
    if (!SameSha256(hash, file.Sha256)) {
        *error = QStringLiteral("The copy of \"%1\" does not match its checksum").arg(file.Name);
        return false;
    }
    if (step.Existed) {
        beforeStep(QStringLiteral("set aside ") + step.Target);
        if (!RenameOver(step.Target, step.Backup)) {
            *error = QStringLiteral("\"%1\" cannot be set aside").arg(step.Target);
            return false;
        }
    }
    beforeStep(QStringLiteral("put in ") + step.Target);
    if (!RenameOver(step.Temp, step.Target)) {
        *error = QStringLiteral("\"%1\" cannot be replaced").arg(step.Target);
        return false;
    }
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
bool removeOldBackups(const QList<Planned>& files, QString* error)
{
    for (const Planned& file : files) {
        const QString backup = file.Target + QStringLiteral(".ksbackup");
        if (!QFileInfo::exists(backup) && !QFileInfo(backup).isSymLink()) continue;
        beforeStep(QStringLiteral("remove old backup ") + backup);
        if (!QFile::remove(backup)) {
            *error = QStringLiteral("The backup \"%1\" of an earlier update cannot be removed").arg(backup);
            return false;
        }
    }
    return true;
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
    if (::access(QFile::encodeName(ProgramFolder()).constData(), W_OK) != 0) {
        if (Error)
            *Error = QStringLiteral("The program folder \"%1\" cannot be written, so no update can be installed there")
                         .arg(ProgramFolder());
        return false;
    }
    return MakeUpdateFolder(Error);
}

TksRollbackReport RollBackInterruptedInstall()
{
    TksRollbackReport report;
    const QFileInfo folder(QDir::cleanPath(UpdateFolder()));
    if (!folder.exists() && !folder.isSymLink()) return report; // no update was ever prepared here
    if (!MakeUpdateFolder(&report.Error)) {
        report.Found = true;
        report.Success = false;
        return report;
    }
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
    if (!rollBack(steps, &report.Restored)) {
        report.Success = false;
        report.Error = QStringLiteral("An interrupted update could not be undone (see \"%1\")").arg(UpdateJournalFile());
        return report;
    }
    QFile::remove(UpdateJournalFile());
    return report;
}

QString RollbackReportText(const TksRollbackReport& Report)
{
    if (!Report.Found) return {};
    if (!Report.Success) return QStringLiteral("An interrupted update was found.\n%1").arg(Report.Error);
    if (Report.Restored.isEmpty()) return QStringLiteral("An interrupted update was found; it had not changed any file.");
    return QStringLiteral("An update was interrupted before it finished. These files were put back as they were:\n%1")
        .arg(Report.Restored.join(u'\n'));
}

TksInstallReport InstallPendingUpdates(const QByteArray& PublicKey)
{
    TksInstallReport report;
    const TksRollbackReport rollback = RollBackInterruptedInstall();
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
    if (!removeOldBackups(files, &report.Error)) return report;
    QList<Step> journal;
    for (const Planned& file : files) {
        QString error;
        if (!installOne(file, &journal, &error)) {
            const bool restored = rollBack(journal);
            if (restored) QFile::remove(UpdateJournalFile());
            report.Error = (file.Pending.isEmpty()
                                ? QStringLiteral("The release record \"%1\" cannot be written").arg(file.Target)
                                : QStringLiteral("Cannot install \"%1\"").arg(file.Name))
                + QStringLiteral(": ") + error;
            if (!restored) report.Error += QStringLiteral("; the old files could not all be put back");
            return report;
        }
    }
    // Every file is in: renaming the journal commits the run. What is left is
    // cleanup, which the next start finishes when this run stops before it has.
    beforeStep(QStringLiteral("commit"));
    if (!RenameOver(UpdateJournalFile(), committedJournalFile())) {
        if (rollBack(journal)) QFile::remove(UpdateJournalFile());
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
    return text + QStringLiteral("Kestrova Studio was updated to release %1. Updated files:\n%2")
                      .arg(Report.Release)
                      .arg(names.join(u'\n'));
}

void KsUndoInterruptedUpdate()
{
    const TksRollbackReport report = RollBackInterruptedInstall();
    if (const QString text = RollbackReportText(report); !text.isEmpty())
        KsPrompt().MessageBox(report.Success ? KsMsgType::Warning : KsMsgType::Error, text, KsMsgButtons::OK);
}
