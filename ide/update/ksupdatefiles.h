#pragma once
// The file work of the online update: where an entry of the update list lives,
// whether its names may be used at all, hashes, whether it needs an update, and
// unpacking its package into the update folder.
//
// Name rules. An entry is used only when
//   - FileName is a plain name (equal to its SafeFileName: no "/", "\" or ":"),
//   - LocalPath is relative, its segments separated by "/" or "\", none of them
//     empty, "." or ".." and none a drive (one trailing separator is allowed),
//   - the place they make is none the update keeps for itself (UpdatersOwnPlace),
//   - Sha256 and ArcSha256 are 64 hexadecimal digits and ArcSize a size in bytes,
//   - and, where the file goes, every folder that already exists below the
//     (canonical) base folder is a real folder, not a symbolic link.
// Every file the update writes stays inside UpdateFolder() (pending files) or
// ProgramFolder() (installed files).
#include "ksatomicfile.h"
#include "ksupdateaccess.h"
#include "kstypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Largest file the update unpacks from a package.
inline constexpr qint64 KsMaxUpdateFileSize = 256LL * 1024 * 1024;

// The segments of LocalPath, or false when it breaks the rules above.
bool SplitLocalPath(const QString& LocalPath, QStringList* Segments);

// The names the update keeps for itself in the program folder, which no release may
// hold: installing one would change the update's own state (a release record of
// another number, a journal, the ready record) or be refused at every restart and
// fetched again at every check. In the program folder itself: the build's release
// "ksbuild.release", the installed release "ksupdate.release", the update folder
// "Update" and, because a file of the program folder waits below "Update" under its
// own place, the names of the update folder's own files (what begins with
// "ksbuild.", "ksupdate.", "ksupdater." or "kssupdate.": the ready record, the
// journal and what a run leaves of it, the stored list; ".download-*", the folders
// of downloads). In any folder: a backup "<file>.ksbackup" and a copy
// ".ksupdate-XXXXXX" being put in place. Letter case does not count (a program
// folder may lie on a disk that ignores it).
// Entry's place ("LocalPath/FileName") when it is, or lies below, one of them;
// empty when it is none (or its names break the rules above).
QString UpdatersOwnPlace(const TksULFileInfo& Entry);

// Empty when Entry keeps the rules for names, hashes and size and names no file the
// update keeps for itself; else why not.
QString CheckEntryFields(const TksULFileInfo& Entry);
// The path of Entry's file below Base (Base + LocalPath + FileName), checked against
// the folders on disk; empty with the reason in *Error when a rule is broken.
QString EntryPath(const QString& Base, const TksULFileInfo& Entry, QString* Error = nullptr);
// Whether Path names a file below Base by the rules above: below Base (as given or
// canonical), its folders a valid LocalPath with no symbolic link among those that
// exist, its name a plain name. For paths read back from a file the updater wrote.
bool IsFileBelow(const QString& Base, const QString& Path);
// The installed file (below ProgramFolder()) and the pending file (below UpdateFolder()).
QString InstalledFile(const TksULFileInfo& Entry, QString* Error = nullptr);
QString PendingFile(const TksULFileInfo& Entry, QString* Error = nullptr);
// PendingFile of each of Entries, in their order, the update folder checked once.
QStringList PendingFiles(const QList<TksULFileInfo>& Entries);
// The package's name: the whole file name plus ".zip", so that files of one folder
// that differ only in their extension ("index.html", "index.js") never share one.
QString PackageName(const TksULFileInfo& Entry);
// The package size ArcSize announces, or -1 when it is no size.
qint64 PackageSize(const TksULFileInfo& Entry);

// The SHA-256 of a file in lower-case hexadecimal; empty when it cannot be read.
QString FileSha256(const QString& FileName);
// Hash (as written in a list) equals Expected, ignoring letter case; false for empty texts.
bool SameSha256(const QString& Hash, const QString& Expected);

// Renames From over To, replacing To in one step.
bool RenameOver(const QString& From, const QString& To);

// What an entry of the list needs.
enum class KsUpdateNeed {
    UpToDate,  // the installed file is the listed one, or newer by its version record
    Available, // offered
    Waiting,   // downloaded: its pending file is ready and waits for the updater
};
// A pending file that is ready (ReadyUpdateFiles) and whose hash equals Sha256 is
// Waiting; any other pending file is deleted and the installed file decides: missing,
// or its SHA-256 differs from Sha256, it is Available, except that a file with a
// version record is offered only when Version is newer than that record.
KsUpdateNeed UpdateNeed(const TksULFileInfo& Entry);

// Unpacks Entry's file from the downloaded Package into its place below Base
// (default: its pending place below UpdateFolder()). The package is checked against
// ArcSha256 before it is opened, every archive entry must be a plain relative name
// and no symbolic link, exactly one must be named FileName, and the unpacked bytes
// must match Sha256 before they replace the file. The package is deleted in every
// case. False with the reason in *Error, and *DiskFull set when the disk was full.
bool UnpackUpdate(const QString& Package, const TksULFileInfo& Entry, QString* Error, const QString& Base = {},
                  bool* DiskFull = nullptr);

// The update folder belongs to the installation: what it holds (the stored list,
// the waiting release, the updater's journal) steers what the updater does to the
// program, so it is made, and trusted, by the one rule of ksupdateaccess.h: only
// users who may change the program folder may change it.
KsInstallationRights InstallationRights();
// Empty when Path (in the update folder) is the installation's own; else why not.
QString WhyNotInstallationOwn(const QString& Path);
bool IsInstallationOwn(const QString& Path);
// Creates UpdateFolder() when it is missing, for those who may change the program
// folder. False with the reason, and what to do, in *Error when it cannot be made or
// is not the installation's own (then nothing in it is used).
bool MakeUpdateFolder(QString* Error = nullptr);
// What to do about an update folder that cannot be used and holds no run.
QString KsRemakeUpdateFolderText();
// Makes a new folder ".download-XXXXXX" in the update folder, where a download is
// fetched and checked before it joins the waiting release; empty with the reason
// in *Error when it cannot.
QString MakeStagingFolder(QString* Error);
// Removes the staging folders a stopped download left.
void RemoveStagingFolders();

// The one lock of the installation's update state: "ksupdate.lock" in the update
// folder, locked with the system's file locks (flock). Whoever reads or changes what
// the update keeps there holds it while doing so: the updater for its whole run, the
// studio for its start-up rollback, for storing a fetched list, for listing it and
// for a download until its files have joined the waiting release. So a studio that
// starts while the updater runs waits for it, and never undoes a run that is
// committing or committed. It is held only while files change: never while a
// question or a message waits for the person.
//
//     {
//         KsUpdateLock lock(waiting, "listing the update"); // waits while another process holds it
//         if (!lock.IsHeld()) ... lock.Stopped(), lock.Error() // given up, or no update folder or lock file of its own
//         ...                                               // the work, and what it will say
//     }
//     KsPrompt().MessageBox(...);                           // once the lock has ended
//
// Doing says what the holder does; the holder writes it into the lock file with its
// process number, and a process that waits is told ("process 1234 (KSUpdater),
// which is installing an update"). While it waits, Waiting (when given) is called about ten
// times a second with the time waited and that holder, so that a window can say so
// and repaint; when it answers false the wait is given up: the lock is not taken and
// Stopped() is true. A process takes the lock once: taking it again while it holds
// it costs nothing. The system releases it when the process ends, however it ends;
// no program it starts inherits it.
using KsLockWait = std::function<bool(qint64 WaitedMs, const QString& Holder)>;
// How long a wait for the lock goes unsaid.
inline constexpr qint64 KsUpdateLockPatience = 2000;
class KsUpdateLock
{
public:
    explicit KsUpdateLock(const KsLockWait& Waiting = {}, const QString& Doing = {});
    ~KsUpdateLock();
    KsUpdateLock(const KsUpdateLock&) = delete;
    KsUpdateLock& operator=(const KsUpdateLock&) = delete;
    bool IsHeld() const { return FHeld; }
    // The wait was given up (Waiting answered false).
    bool Stopped() const { return FStopped; }
    QString Error() const { return FError; }

private:
    bool FHeld = false;
    bool FStopped = false;
    QString FError;
};
QString UpdateLockFile();

// A release waits for the updater as a whole: its pending files are ready only once
// all of them are in place and the record "ksupdate.ready" in UpdateFolder() names
// them. The updater installs exactly those, all or none. Another installation's
// record, in its own program folder, is never seen.
QString UpdateReadyFile();
// The pending files the record names (absolute paths below UpdateFolder()); empty
// without a record, or when it or its folder is not the installation's own. A name
// that breaks the rules makes the whole record void.
QStringList ReadyUpdateFiles();
bool WriteReadyUpdateFiles(const QStringList& Files, QString* Error);
// A file fetched and checked in a folder of its own, and its pending place.
struct KsStagedFile {
    QString Staged;
    QString Pending;
};
// Moves Files to their pending places and adds them to the waiting release. The
// record is dropped first and written again last, each change synced to the disk
// before the next: a run stopped in between, or a power cut, leaves no release the
// updater would install.
bool AddWaitingUpdates(const QList<KsStagedFile>& Files, QString* Error);
// Keeps the waiting release only while every ready file is still the one Entries
// list (same place, same SHA-256); otherwise discards it. True when one is waiting.
bool KeepWaitingUpdates(const QList<TksULFileInfo>& Entries);
// Deletes the ready files, their record and the folders that became empty.
void DiscardWaitingUpdates();
// Removes the empty folders below Folder (not Folder itself, nor a download's
// staging folder); links are not followed. The folders they were in are synced,
// or added to *Changed for the caller to sync.
void RemoveEmptyFolders(const QString& Folder, KsFolderSyncs* Changed = nullptr);
