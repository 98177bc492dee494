#include "ksupdateinstall.h"

#include "ksupdatefiles.h"
#include "ksupdatemanifest.h"

#include "kspaths.h"
#include "ksshellutils.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

#include <unistd.h>

#include <algorithm>

namespace {

// One file of a run: where it goes, the copy being prepared, the old file's backup.
struct Step {
    QString Target;
    QString Temp;
    QString Backup;
    bool Existed = false;
};

struct Planned {
    TksULFileInfo Entry;
    QString Pending;
    QString Target;
};

bool writeJournal(const QList<Step>& steps, QString* error)
{
    QJsonArray list;
    for (const Step& s : steps)
        list.append(QJsonObject{{"target", s.Target}, {"temp", s.Temp}, {"backup", s.Backup}, {"existed", s.Existed}});
    return WriteFileAtomic(UpdateJournalFile(), QJsonDocument(list).toJson(), error);
}

QList<Step> readJournal(bool* ok)
{
    QFile file(UpdateJournalFile());
    *ok = file.open(QIODevice::ReadOnly);
    QList<Step> steps;
    if (!*ok) return steps;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    *ok = document.isArray();
    for (const QJsonValue& v : document.array()) {
        const QJsonObject o = v.toObject();
        steps.append({o["target"].toString(), o["temp"].toString(), o["backup"].toString(), o["existed"].toBool()});
    }
    return steps;
}

// A step the updater could have written: its target a file of the program folder,
// its copy beside it and its backup the target's name plus ".ksbackup".
bool isOwnStep(const Step& s)
{
    const QString folder = QFileInfo(s.Target).path();
    return IsFileBelow(ProgramFolder(), s.Target) && s.Backup == s.Target + QStringLiteral(".ksbackup")
        && (s.Temp.isEmpty() || (IsFileBelow(ProgramFolder(), s.Temp) && QFileInfo(s.Temp).path() == folder));
}

// Renames a journal that is not followed to "<journal>.refused-<date and time>";
// answers the new name, empty when it stays.
QString setJournalAside()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = UpdateJournalFile() + QStringLiteral(".refused-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = UpdateJournalFile() + QStringLiteral(".refused-") + stamp + u'-' + QString::number(n);
    return RenameOver(UpdateJournalFile(), aside) ? aside : QString();
}

// Undoes the steps, last first: the old files come back, new ones go.
bool rollBack(const QList<Step>& steps)
{
    bool ok = true;
    for (auto s = steps.crbegin(); s != steps.crend(); ++s) {
        if (!s->Temp.isEmpty()) QFile::remove(s->Temp);
        if (s->Existed) {
            // Without a backup the old file was never moved away.
            if (QFileInfo(s->Backup).isFile() && !RenameOver(s->Backup, s->Target)) ok = false;
        } else if (QFileInfo(s->Target).isFile() && !QFile::remove(s->Target)) {
            ok = false;
        }
    }
    return ok;
}

// Copies Pending to a new temporary file beside Target, flushed to disk, with the
// old file's permissions; answers the copy's SHA-256.
QString copyBeside(const QString& pending, Step* step, QList<Step>* journal, QString* error)
{
    QFile source(pending);
    QTemporaryFile copy(QFileInfo(step->Target).absolutePath() + QStringLiteral("/.ksupdate-XXXXXX"));
    copy.setAutoRemove(false);
    if (!source.open(QIODevice::ReadOnly) || !copy.open()) {
        *error = QStringLiteral("\"%1\" cannot be copied").arg(pending);
        return {};
    }
    step->Temp = copy.fileName();
    journal->append(*step);
    if (!writeJournal(*journal, error)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(64 * 1024);
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size()) {
            *error = QStringLiteral("\"%1\" cannot be copied").arg(pending);
            return {};
        }
        hash.addData(chunk);
    }
    const QFileDevice::Permissions permissions = step->Existed
        ? QFileInfo(step->Target).permissions()
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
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
    Step step;
    step.Target = file.Target;
    step.Backup = file.Target + QStringLiteral(".ksbackup");
    step.Existed = QFileInfo(file.Target).isFile();
    const QString hash = copyBeside(file.Pending, &step, journal, error);
    if (hash.isEmpty()) return false;
    if (!SameSha256(hash, file.Entry.Sha256)) {
        *error = QStringLiteral("The copy of \"%1\" does not match its checksum").arg(file.Entry.FileName);
        return false;
    }
    if (step.Existed) {
        QFile::remove(step.Backup); // a backup left by an earlier, finished run
        if (!RenameOver(step.Target, step.Backup)) {
            *error = QStringLiteral("\"%1\" cannot be set aside").arg(step.Target);
            return false;
        }
    }
    if (!RenameOver(step.Temp, step.Target)) {
        *error = QStringLiteral("\"%1\" cannot be replaced").arg(step.Target);
        return false;
    }
    return true;
}

// The pending files the list names that may be installed; the others are reported
// and, when they are not the file the list names, deleted.
QList<Planned> plan(const QList<TksULFileInfo>& entries, QStringList* refused)
{
    QList<Planned> files;
    for (const TksULFileInfo& entry : entries) {
        const QString pending = PendingFile(entry);
        if (pending.isEmpty() || !QFileInfo(pending).isFile()) continue;
        QString error;
        const QString target = InstalledFile(entry, &error);
        if (target.isEmpty()) {
            refused->append(QStringLiteral("%1: %2").arg(entry.FileName, error));
            continue;
        }
        if (!SameSha256(FileSha256(pending), entry.Sha256)) {
            QFile::remove(pending);
            refused->append(QStringLiteral("%1: the waiting file does not match its checksum").arg(entry.FileName));
            continue;
        }
        files.append({entry, pending, target});
    }
    return files;
}

} // namespace

QString UpdateJournalFile()
{
    return UpdateFolder() + QStringLiteral("ksupdater.journal");
}

bool RollBackInterruptedInstall(QString* Error)
{
    if (!QFileInfo::exists(UpdateJournalFile())) return true;
    bool ok = false;
    const QList<Step> steps = readJournal(&ok);
    // A journal naming anything the updater does not write is never followed.
    if (ok && !std::all_of(steps.cbegin(), steps.cend(), isOwnStep)) {
        const QString aside = setJournalAside();
        if (Error)
            *Error = aside.isEmpty()
                ? QStringLiteral("The update journal \"%1\" names files the update never writes; it was not followed")
                      .arg(UpdateJournalFile())
                : QStringLiteral("The update journal \"%1\" names files the update never writes; it was not followed "
                                 "and was kept as \"%2\"")
                      .arg(UpdateJournalFile(), aside);
        return false;
    }
    if (!ok || !rollBack(steps)) {
        if (Error) *Error = QStringLiteral("An interrupted update could not be undone (see \"%1\")").arg(UpdateJournalFile());
        return false;
    }
    QFile::remove(UpdateJournalFile());
    return true;
}

TksInstallReport InstallPendingUpdates(const QByteArray& PublicKey)
{
    TksInstallReport report;
    if (!RollBackInterruptedInstall(&report.Error)) return report;

    QByteArray manifest;
    QList<TksULFileInfo> entries;
    if (!ReadVerifiedManifest(UpdateManifestFile(), UpdateSignatureFile(), PublicKey, &manifest, &report.Error)
        || !ParseManifest(manifest, &entries, &report.Error))
        return report;

    const QList<Planned> files = plan(entries, &report.Refused);
    QList<Step> journal;
    for (const Planned& file : files) {
        QString error;
        if (!installOne(file, &journal, &error)) {
            const bool restored = rollBack(journal);
            if (restored) QFile::remove(UpdateJournalFile());
            report.Error = QStringLiteral("Cannot install \"%1\": %2").arg(file.Entry.FileName, error);
            if (!restored) report.Error += QStringLiteral("; the old files could not all be put back");
            return report;
        }
    }
    // Every file is in: dropping the journal commits the run.
    if (!journal.isEmpty() && !QFile::remove(UpdateJournalFile())) {
        rollBack(journal);
        report.Error = QStringLiteral("The update journal \"%1\" cannot be removed").arg(UpdateJournalFile());
        return report;
    }
    for (const Step& step : journal) QFile::remove(step.Backup);
    for (const Planned& file : files) {
        QFile::remove(file.Pending);
        report.Installed.append(file.Target);
    }
    report.Success = true;
    return report;
}
