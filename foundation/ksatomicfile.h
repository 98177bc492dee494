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
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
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

class KsAtomicFile
{
public:
    // Mode < 0: the permissions of the file FileName names (a symbolic link is
    // written through to the file it names), or 0666 less the umask for a new file.
    explicit KsAtomicFile(const QString& FileName, int Mode = -1, KsPrepareFile Prepare = {});
    ~KsAtomicFile();
    KsAtomicFile(const KsAtomicFile&) = delete;
    KsAtomicFile& operator=(const KsAtomicFile&) = delete;

    bool Open(QString* Error = nullptr);
    bool Write(const QByteArray& Data) { return Write(Data.constData(), Data.size()); }
    bool Write(const char* Data, qint64 Size);
    // Flushes, renames over the target and syncs its folder.
    bool Commit(QString* Error = nullptr);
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

    QString FTarget;
    QString FTemp;
    int FMode;
    KsPrepareFile FPrepare;
    int FFd = -1;
    int FErrno = 0;
    bool FReplaceFailed = false;
    QString FWhy; // a failure that has no errno of its own
};
