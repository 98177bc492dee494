#pragma once
// Installing the release waiting in UpdateFolder(): the updater's whole job.
//
// Only what the signed update list names is installed, and only as a whole: the
// ready files (ReadyUpdateFiles, ksupdatefiles.h), each of which must be a pending
// file of an entry of the list, match the entry's Sha256 and have a place in
// ProgramFolder() that keeps the name rules. When one of them does not, nothing is
// installed and the waiting release is discarded. A list whose release number is
// below InstalledRelease(), or that names a file the update keeps for itself
// (UpdatersOwnPlace), is refused and what waits for it discarded. Each file is copied
// to a temporary file ".ksupdate-XXXXXX" in its target's folder, which has its final
// rights before its first byte (who may write the old file, by its group, access
// list and mode; a new file or folder its folder's: KsGiveAccess, ksatomicfile.h),
// the old file is kept as
// "<file>.ksbackup", the copy is checked as written and renamed in. The release record
// (InstalledReleaseFile) is one more file of the run, so that the files and their
// number go in, and come back, together.
//
// A journal names every step, with the SHA-256 of the file it puts in place, before
// the step is taken. It lies in the update folder of the program folder it changes:
// only who may change the program may write it, and each installation follows its
// own journal alone. When a run stops half way, the next start of the studio (or of
// the updater) puts every old file back byte for byte: a file is removed or replaced
// only while it still has the hash the journal gives. A journal is followed only
// when the update folder and the journal are the installation's own
// (IsInstallationOwn), every step is one the updater writes (a file of the program
// folder by the name rules, its copy beside it, its backup "<file>.ksbackup") and
// the files are as a run leaves them; any other, and one that is no journal at all,
// is renamed to "<journal>.refused-<date and time>", reported, and nothing is
// installed in that run. A journal in the user's data folder, where earlier versions
// kept it, is never read.
//
// Once every file is in, the journal is renamed to "ksupdater.committed": the run
// counts as done. Then the backups, the waiting files and their record are removed,
// and the committed journal last; a start that finds it finishes that cleanup. A run
// removes the backups an earlier one left before it writes its journal. Nothing in
// the update folder is ever run. The folders a step changes are synced before the
// journal, or the commit, that relies on them: a power cut leaves a state the next
// start reads right.
//
// The updater holds the installation's update lock (KsUpdateLock, ksupdatefiles.h)
// for its whole run and the studio's start-up rollback holds it too, so the two
// never interleave: a studio that starts while the updater runs waits for it (and
// says so when the wait is long, naming the process it waits for, with a way out),
// then finds the run committed, or finished. Neither holds it while it tells the
// person anything: a report is made under the lock and shown after it.
#include "ksupdatefiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// A file or folder a run put in that could not get the group or access list it
// takes from its model (KsGiveAccess): neither its group nor others may write it.
struct TksNarrowed {
    QString Path;
    QString Why;
};

struct TksInstallReport {
    bool Success = false;
    QStringList Installed;  // targets now replaced
    QList<TksNarrowed> Narrowed; // of those, and of the folders made for them
    QStringList RolledBack; // files an interrupted earlier run had changed, put back first
    qint64 Release = 0;     // the list's release number
    QString Error;          // why nothing was installed (Success false)
    bool Stopped = false;   // the person gave up the wait for the lock: nothing was looked at or changed
};

struct TksRollbackReport {
    bool Found = false;     // an unfinished run was found
    bool Success = true;    // false: the journal was not followed, or a file could not be put back
    QStringList Restored;   // the files that were there before the run, put back as they were
    QStringList Removed;    // the files the run had added, removed again (its release record aside)
    QString Error;
    bool Stopped = false;   // the person gave up the wait for the lock: nothing was looked at or changed
};

// The journal of a run (in UpdateFolder()).
QString UpdateJournalFile();

// Whether updates can be installed into this program folder: this process may change
// it, its update folder is (or is made) the installation's own and this process may
// change that too. False with the reason, and what to do, in *Error. The studio
// asks before it fetches anything.
bool CanInstallUpdates(QString* Error);

// Finishes the cleanup of a committed run, puts back the files of a run that did not
// finish and removes what it left half written, holding the update lock (Waiting:
// see KsUpdateLock). Run at every start of the studio, before the plug-ins load,
// and of the updater. An update folder that holds no run finds nothing, whatever
// else it holds or whoever made it; a process that may not change the program
// folder finds nothing either (it could neither undo nor finish a run).
TksRollbackReport RollBackInterruptedInstall(const KsLockWait& Waiting = {});
// What the person is told about a rollback that found something; empty otherwise.
QString RollbackReportText(const TksRollbackReport& Report);

// Rolls back an interrupted run, checks the stored list's signature with PublicKey
// and installs the waiting release as above, holding the update lock throughout.
TksInstallReport InstallPendingUpdates(const QByteArray& PublicKey, const KsLockWait& Waiting = {});
// What the person is told after a run: the files updated, or why nothing was.
QString InstallReportText(const TksInstallReport& Report);

// Called with the name of each step just before it changes a file ("remove old
// backup <file>", "journal", "set aside <file>", "put in <file>", "commit", "remove
// backup <file>", "discard waiting", "finish"; undoing a run: "put back <file>",
// "remove <file>"): tests stop or hold a run there.
void SetInstallStepHookForTests(std::function<void(const QString& Step)> Hook);

// A wait for the update lock that, once it has lasted KsUpdateLockPatience, shows a
// small window saying which process it waits for and Then (what happens once that
// has finished), with a button Button that gives the wait up; it keeps the windows
// painted meanwhile.
//
//     KsUpdateLock lock(KsWaitingNote("Kestrova Studio starts once it has finished.", "Quit"), "...");
KsLockWait KsWaitingNote(const QString& Then, const QString& Button);

// Puts back the files of an update that stopped half way (RollBackInterruptedInstall) and
// tells the person what was found and done. The studio runs it at its start,
// before it loads any library of the program folder; while the updater runs, it
// waits for it. False when the person chose to quit while it waited: the start
// then ends, having changed nothing.
bool KsUndoInterruptedUpdate();
