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
#include <QList>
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

// Who may use a path, as the system grants it (its owner, group, mode and access
// control list), and the giving of one path's to a new file, so that a file written
// to replace another keeps who may read and write it, and one made in a folder takes
// the folder's.
//
//     KsFileAccess old;
//     if (!folder.ReadAccess(name, &old)) ...   // read through the folder held, never by its path again
//     QString narrowed;
//     const int fd = KsCreateFileAt(folder.Fd(), staged, 0600, [&](int Fd, mode_t* Mode) {
//         return KsGiveAccess(Fd, old, KsAccessFrom::Same, Mode, &narrowed);
//     });
//     if (fd < 0) ...                           // errno says why; nothing was made
//     if (!narrowed.isEmpty()) ...              // neither its group nor others write it, and why
//
// The new file has its rights before its first byte (KsCreateFile gives them while
// only its maker may open it), and at no moment may anyone write it who could not
// write the model: a file it replaces, or the folder it is made in.

// One entry of an access list: its tag (ACL_USER_OBJ, ACL_USER, ACL_GROUP_OBJ,
// ACL_GROUP, ACL_MASK or ACL_OTHER of <sys/acl.h>), the user or group it names
// (ACL_USER and ACL_GROUP) and its read (4), write (2) and execute or search (1) bits.
struct KsAccessEntry {
    int Tag = 0;
    unsigned Id = 0;
    unsigned Bits = 0;
};

// The owner, group, mode and access list of a path. A path without a list of its
// own, and one on a file system that takes none, has the three entries of its mode.
struct KsFileAccess {
    uid_t Owner = 0;
    gid_t Group = 0;
    mode_t Mode = 0; // with the file's type (S_ISREG, S_ISDIR) and its set-id bits
    QList<KsAccessEntry> Entries;

    // The bits of the entry Tag (0 when there is none); the mask, which bounds what
    // the named entries and the group get (all bits when the list has none).
    unsigned Bits(int Tag) const;
    unsigned Mask() const;
};

// Reads the access of Path itself: a symbolic link there is not followed (false,
// errno ELOOP). False with errno set when it cannot be read. Where a check was made
// through a folder's handle, read there instead (KsFolderHandle::ReadAccess).
bool KsReadAccess(const QString& Path, KsFileAccess* Result);

// Where the rights of a new file come from.
enum class KsAccessFrom {
    // The model is the file it replaces (or, for a folder it makes, the folder it is
    // made in): its group, its access list and its mode, set-id bits included.
    Same,
    // The model is the folder a new file is made in, as files made there are meant
    // to be: whoever may read or search the folder reads it, whoever may write the
    // folder writes it, nobody executes it, no set-id bit.
    Folder,
};

// Gives the new file or folder Fd (which only its maker may open yet: KsCreateFile's,
// or a folder made 0700) the rights of Model, as From says, and leaves in *Mode the
// mode to give it last (KsCreateFile does; a folder's maker calls fchmod). It first
// takes every right from the path, then gives the owner (root alone gives Model's;
// anyone else stays the owner, having been allowed to write the model), the group
// and the access list. Where Model's group cannot be given (the maker is no member
// of it), or its list cannot (the file system takes none, and Model names users or
// groups), the path gets no write for its group or for others and no set-group-id
// bit, and *Narrowed (when given) says why; else it is left empty. A set-user-id bit
// goes where the owner is not Model's. A list the folder passes on to new files is no
// part of the path: it gets Model's, or none when Model had none. False with errno
// set when the system refuses more than that.
bool KsGiveAccess(int Fd, const KsFileAccess& Model, KsAccessFrom From, mode_t* Mode, QString* Narrowed);

// Sets the access list of the open path Fd to Entries. False with errno set when the
// system refuses (ENOTSUP: its file system takes no access list).
bool KsSetAccessList(int Fd, const QList<KsAccessEntry>& Entries);

// The name of a user or group for messages ("uid 1234" when it has none).
QString KsUserName(uid_t User);
QString KsGroupName(gid_t Group);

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
    // The access of what stands at Name (KsReadAccess): its owner, mode and access
    // list read together from that very file, whatever is put in its place meanwhile;
    // a symbolic link there is not followed (false, errno ELOOP).
    bool ReadAccess(const QString& Name, KsFileAccess* Result) const;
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
