#pragma once
// Files that appear whole, with their final permissions, and stay after a power cut.
//
// A KsAtomicFile is written to a new temporary file beside its target and renamed
// over it in one step: a reader sees the old file or the whole new one, never half.
// The temporary file is made by KsCreateFile: nobody but its owner may open it
// until it has its final permissions, and it has them before its first byte, so
// that no other process can hold it open for writing once it has taken its name.
//
//     KsAtomicFile file(target);                 // the old file's permissions, or 0666 less the umask
//     if (!file.Open(&error) || !file.Write(bytes) || !file.Commit(&error)) ...
//
// Commit flushes the bytes, renames and then syncs the folder: once it answers true
// the new file survives a power cut. A file that is not committed is removed.
//
// A file the program writes again whenever it needs it (a preview) need not survive a
// power cut: with SetSync(KsFileSync::ReadersOnly) Commit renames without waiting for
// the disk, and a reader still sees the old file or the whole new one.
//
// A file written where a check was made goes through the folder's handle instead of
// a path (KsFolderHandle, below): the folder walked name by name without following a
// link, checked as the descriptor it is, and every file made, read and removed in
// that very folder, whatever another process does to the path meanwhile.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>
#include <sys/stat.h>
#include <sys/types.h>

// Makes the new file Path (it must not exist; a symbolic link in its place is not
// followed) readable and writable by its owner alone, runs Prepare on it and then
// gives it Mode (all of it, whatever the umask), all before anything is written.
// Answers the open descriptor (write only, or read and write when Readable; closed
// on exec), or -1 with errno set.
// Prepare (may be empty) gives the file more than a mode (its group, access
// entries) and may change the mode it is to get; it answers false with errno set
// to refuse the file, which is then removed.
using KsPrepareFile = std::function<bool(int Fd, mode_t* Mode)>;
int KsCreateFile(const QString& Path, mode_t Mode, const KsPrepareFile& Prepare = {}, bool Readable = false);
// KsCreateFile for the file Name in the folder open as Folder (AT_FDCWD: the working folder).
int KsCreateFileAt(int Folder, const QString& Name, mode_t Mode, const KsPrepareFile& Prepare = {},
                   bool Readable = false);

// The process's umask, read without changing it (another thread may be creating
// files): what a new file's mode leaves out.
mode_t KsCurrentUmask();

// Writes the whole of Data to Fd, again after a signal or a short write. False
// with errno set when the system refuses (a full disk: ENOSPC).
bool KsWriteAll(int Fd, const char* Data, qint64 Size);

// Flushes the entries of Folder (the names that were made, renamed or removed in it)
// to the disk. False when it cannot be opened or synced.
bool KsSyncFolder(const QString& Folder);

// The folders a step has changed (made, renamed or removed a name in), synced
// together before the next step relies on them:
//
//     KsFolderSyncs changed;
//     rename(a, b); changed.Add(folderOf(b));
//     if (!changed.Flush()) ...   // before the record that says the step is done
class KsFolderSyncs
{
public:
    // Folder (or the folder of a file when File is true) has changed.
    void Add(const QString& Path, bool File = true);
    // Syncs every folder added since the last flush (one removed since needs none);
    // false when one fails.
    bool Flush();

private:
    QStringList FFolders;
};

// Whether Errno says that a write failed for want of space (ENOSPC, EDQUOT).
bool KsIsDiskFullError(int Errno);

class KsMadeFolders;

// A folder held by its descriptor: what is made, read, written or removed through it
// lands in that very folder, wherever its path leads meanwhile (a folder on the way
// renamed, a symbolic link put in its place). A check made on the handle therefore
// holds for every write through it.
//
//     KsMadeFolders made;
//     QString failed;
//     KsFolderHandle folder = KsFolderHandle::Open(where.Path, &made, &failed);
//     if (!folder.IsOpen()) ...                 // errno says why, failed names the place
//     if (IsSystemFolder(folder.Path())) ...    // the folder as the system names it now
//     KsAtomicFile file(folder, "styles.css");  // written into that folder, nowhere else
//     ...
//     made.TakeBack();                          // on a failure: the folders made go again
//
// Every Name is one name in the folder: a name with a "/", "", "." or ".." fails
// with EINVAL, so that nothing through a handle leaves its folder.
class KsFolderHandle
{
public:
    KsFolderHandle() = default;
    ~KsFolderHandle();
    KsFolderHandle(KsFolderHandle&& Other) noexcept;
    KsFolderHandle& operator=(KsFolderHandle&& Other) noexcept;
    KsFolderHandle(const KsFolderHandle&) = delete;
    KsFolderHandle& operator=(const KsFolderHandle&) = delete;

    // Opens the folder Path, a full path without links, "." or ".." (ResolvePath's
    // answer), name by name from the root, following no symbolic link: a link on the
    // way (even one that leads nowhere) fails with ELOOP, anything else but a folder
    // with ENOTDIR. With Made, a missing folder is made (0777 less the umask, its
    // parent synced) and recorded there; without, it fails with ENOENT. On a failure
    // errno says why and Failed (when given) names the place.
    static KsFolderHandle Open(const QString& Path, KsMadeFolders* Made = nullptr, QString* Failed = nullptr);
    // The same for the folders Names ("img", "a/b") below this one.
    KsFolderHandle Folder(const QString& Names, KsMadeFolders* Made = nullptr, QString* Failed = nullptr) const;

    bool IsOpen() const { return FFd >= 0; }
    int Fd() const { return FFd; }
    // The folder's full path as the system names it now (read through
    // /proc/self/fd), without a trailing "/"; empty when it cannot be read.
    QString Path() const;
    // What stands at Name: a symbolic link itself, not where it leads. False with
    // errno set (ENOENT: nothing).
    bool Stat(const QString& Name, struct stat* Status) const;
    // A regular file stands at Name and holds exactly Bytes (read through no link).
    bool Holds(const QString& Name, const QByteArray& Bytes) const;
    // Removes the entry Name (a link itself, never what it leads to; with Folder an
    // empty folder). False with errno set.
    bool Remove(const QString& Name, bool Folder = false) const;
    // Flushes the folder's entries to the disk.
    bool Sync() const;

private:
    explicit KsFolderHandle(int Fd) : FFd(Fd) {}
    KsFolderHandle Walk(const QStringList& Names, const QString& From, KsMadeFolders* Made, QString* Failed) const;

    int FFd = -1;
};

// The folders KsFolderHandle made, each held by its parent's handle and its name, so
// that taking them back removes those very folders, wherever their paths lead by then.
class KsMadeFolders
{
public:
    int Count() const { return int(FMade.size()); }
    // Removes the folders made, the last first; one that is not empty stays.
    void TakeBack();

private:
    friend class KsFolderHandle;
    struct Made {
        KsFolderHandle Parent;
        QString Name;
    };
    std::vector<Made> FMade;
};

// What a commit waits for: the disk (Durable), or nothing beyond the rename that shows
// readers the whole file (ReadersOnly).
enum class KsFileSync { Durable, ReadersOnly };

class KsAtomicFile
{
public:
    // Mode < 0: the permissions of the file FileName names (a symbolic link is
    // written through to the file it names), or 0666 less the umask for a new file.
    explicit KsAtomicFile(const QString& FileName, int Mode = -1, KsPrepareFile Prepare = {});
    // The file Name in Folder, written there whatever becomes of the folder's path. A
    // symbolic link in its place is replaced, never written through (Mode < 0: an
    // existing regular file's permissions, or 0666 less the umask).
    KsAtomicFile(const KsFolderHandle& Folder, const QString& Name, int Mode = -1, KsPrepareFile Prepare = {});
    ~KsAtomicFile();
    KsAtomicFile(const KsAtomicFile&) = delete;
    KsAtomicFile& operator=(const KsAtomicFile&) = delete;

    bool Open(QString* Error = nullptr);
    bool Write(const QByteArray& Data) { return Write(Data.constData(), Data.size()); }
    bool Write(const char* Data, qint64 Size);
    // Flushes, renames over the target and syncs its folder (with ReadersOnly, only
    // renames).
    bool Commit(QString* Error = nullptr);
    // What Commit waits for (Durable until set).
    void SetSync(KsFileSync Sync) { FSync = Sync; }
    // Removes the temporary file; the target stays as it was.
    void Cancel();

    // The file the bytes go to until the commit, and the target.
    QString TempName() const { return FTemp; }
    QString FileName() const { return FTarget; }
    int Handle() const { return FFd; }
    // The system's word for the first failure (0 when none), and its text.
    int Errno() const { return FErrno; }
    bool IsDiskFull() const { return KsIsDiskFullError(FErrno); }
    // Whether the target could not be replaced (no new file beside it, an existing
    // file that is not writable, the rename refused), rather than the bytes written.
    bool ReplaceFailed() const { return FReplaceFailed; }
    QString ErrorString() const;

private:
    bool fail(int Errno, QString* Error);
    void closeFolder();

    QString FTarget;
    QString FTemp;
    // The target's folder, open from Open on (or from the start, given as a handle),
    // and the names of the target and of the temporary file in it.
    int FFolder = -1;
    bool FHeld = false; // the folder was given as a handle: a link in the target's place is not followed
    QString FName;
    QString FTempName;
    int FMode;
    KsPrepareFile FPrepare;
    KsFileSync FSync = KsFileSync::Durable;
    int FFd = -1;
    int FErrno = 0;
    bool FReplaceFailed = false;
    QString FWhy; // a failure that has no errno of its own
};
