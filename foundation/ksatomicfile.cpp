#include "ksatomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// The process's umask, read without changing it (another thread may be creating files).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) return static_cast<mode_t>(line.mid(6).trimmed().toUInt(nullptr, 8));
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// One name in a folder: no folder part, nothing that leads out of it.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != u'.' && name != QLatin1String("..") && !name.contains(u'/');
}

int duplicate(int fd)
{
    return fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

QString randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i) suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
    return suffix;
}

} // namespace

int KsCreateFile(const QString& Path, mode_t Mode, const KsPrepareFile& Prepare, bool Readable)
{
    return KsCreateFileAt(AT_FDCWD, Path, Mode, Prepare, Readable);
}

int KsCreateFileAt(int Folder, const QString& Name, mode_t Mode, const KsPrepareFile& Prepare, bool Readable)
{
    const QByteArray name = encoded(Name);
    // O_EXCL never follows a link in the file's place; 0600 keeps every other user
    // out until the file has its permissions.
    const int fd = ::openat(Folder, name.constData(), (Readable ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    if ((!Prepare || Prepare(fd, &Mode)) && ::fchmod(fd, Mode & 07777) == 0) return fd;
    const int error = errno;
    ::close(fd);
    ::unlinkat(Folder, name.constData(), 0);
    errno = error;
    return -1;
}

mode_t KsCurrentUmask()
{
    return currentUmask();
}

bool KsWriteAll(int Fd, const char* Data, qint64 Size)
{
    while (Size > 0) {
        const ssize_t n = ::write(Fd, Data, static_cast<size_t>(Size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        Data += n;
        Size -= n;
    }
    return true;
}

bool KsSyncFolder(const QString& Folder)
{
    const int fd = ::open(encoded(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

void KsFolderSyncs::Add(const QString& Path, bool File)
{
    const QString folder = File ? QFileInfo(Path).absolutePath() : QFileInfo(Path).absoluteFilePath();
    if (!FFolders.contains(folder)) FFolders.append(folder);
}

bool KsFolderSyncs::Flush()
{
    bool ok = true;
    for (const QString& folder : std::as_const(FFolders))
        ok = (KsSyncFolder(folder) || errno == ENOENT) && ok;
    FFolders.clear();
    return ok;
}

bool KsIsDiskFullError(int Errno)
{
    return Errno == ENOSPC || Errno == EDQUOT;
}

KsFolderHandle::~KsFolderHandle()
{
    if (FFd >= 0) ::close(FFd);
}

KsFolderHandle::KsFolderHandle(KsFolderHandle&& Other) noexcept : FFd(std::exchange(Other.FFd, -1))
{
}

KsFolderHandle& KsFolderHandle::operator=(KsFolderHandle&& Other) noexcept
{
    if (this != &Other) {
        if (FFd >= 0) ::close(FFd);
        FFd = std::exchange(Other.FFd, -1);
    }
    return *this;
}

KsFolderHandle KsFolderHandle::Open(const QString& Path, KsMadeFolders* Made, QString* Failed)
{
    if (!Path.startsWith(u'/')) {
        if (Failed) *Failed = Path;
        errno = EINVAL;
        return {};
    }
    const KsFolderHandle root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    return root.Walk(Path.split(u'/', Qt::SkipEmptyParts), QString(), Made, Failed);
}

KsFolderHandle KsFolderHandle::Folder(const QString& Names, KsMadeFolders* Made, QString* Failed) const
{
    return Walk(Names.split(u'/', Qt::SkipEmptyParts), Path(), Made, Failed);
}

KsFolderHandle KsFolderHandle::Walk(const QStringList& Names, const QString& From, KsMadeFolders* Made, QString* Failed) const
{
    QString place = From;
    const auto failed = [&](int error) {
        if (Failed) *Failed = place.isEmpty() ? QStringLiteral("/") : place;
        errno = error;
        return KsFolderHandle();
    };
    if (!IsOpen()) return failed(EBADF);
    // The folders on the way are held for their names alone (O_PATH: a folder one may
    // only pass through will do); the last is opened for reading, so that it can be synced.
    KsFolderHandle here(Names.isEmpty() ? ::openat(FFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : duplicate(FFd));
    if (!here.IsOpen()) return failed(errno);
    for (qsizetype i = 0; i < Names.size(); ++i) {
        place += u'/' + Names[i];
        if (!isPlainName(Names[i])) return failed(EINVAL);
        const QByteArray name = encoded(Names[i]);
        const int flags = (i + 1 == Names.size() ? O_RDONLY : O_PATH) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int fd = ::openat(here.FFd, name.constData(), flags);
        if (fd < 0 && errno == ENOENT && Made) {
            if (::mkdirat(here.FFd, name.constData(), 0777) == 0) {
                Made->FMade.push_back({KsFolderHandle(duplicate(here.FFd)), Names[i]});
                // The new name lasts through a power cut, as the files written in it do.
                const KsFolderHandle parent(::openat(here.FFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                parent.Sync();
            } else if (errno != EEXIST) {
                return failed(errno);
            }
            fd = ::openat(here.FFd, name.constData(), flags);
        }
        if (fd < 0) {
            // Named for what stands there: a link (O_NOFOLLOW answers ELOOP or ENOTDIR
            // for one) or something other than a folder.
            int error = errno;
            struct stat status {};
            if ((error == ELOOP || error == ENOTDIR) && ::fstatat(here.FFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0)
                error = S_ISLNK(status.st_mode) ? ELOOP : ENOTDIR;
            return failed(error);
        }
        here = KsFolderHandle(fd);
    }
    return here;
}

QString KsFolderHandle::Path() const
{
    if (!IsOpen()) return {};
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(FFd);
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t size = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (size <= 0 || size >= target.size()) return {};
    target.truncate(size);
    return QFile::decodeName(target);
}

bool KsFolderHandle::Stat(const QString& Name, struct stat* Status) const
{
    if (!isPlainName(Name)) {
        errno = EINVAL;
        return false;
    }
    return ::fstatat(FFd, encoded(Name).constData(), Status, AT_SYMLINK_NOFOLLOW) == 0;
}

bool KsFolderHandle::Holds(const QString& Name, const QByteArray& Bytes) const
{
    if (!isPlainName(Name)) return false;
    // O_NONBLOCK: a pipe put in the file's place does not hold the read up.
    const int fd = ::openat(FFd, encoded(Name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    bool same = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size == Bytes.size();
    char buffer[65536];
    qint64 done = 0;
    while (same) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            same = n == 0 && done == Bytes.size();
            break;
        }
        same = done + n <= Bytes.size() && std::memcmp(buffer, Bytes.constData() + done, size_t(n)) == 0;
        done += n;
    }
    ::close(fd);
    return same;
}

bool KsFolderHandle::Remove(const QString& Name, bool Folder) const
{
    if (!isPlainName(Name)) {
        errno = EINVAL;
        return false;
    }
    return ::unlinkat(FFd, encoded(Name).constData(), Folder ? AT_REMOVEDIR : 0) == 0;
}

bool KsFolderHandle::Sync() const
{
    return IsOpen() && ::fsync(FFd) == 0;
}

void KsMadeFolders::TakeBack()
{
    for (auto made = FMade.rbegin(); made != FMade.rend(); ++made) made->Parent.Remove(made->Name, true);
    FMade.clear();
}

KsAtomicFile::KsAtomicFile(const QString& FileName, int Mode, KsPrepareFile Prepare)
    : FTarget(FileName), FMode(Mode), FPrepare(std::move(Prepare))
{
}

KsAtomicFile::KsAtomicFile(const KsFolderHandle& Folder, const QString& Name, int Mode, KsPrepareFile Prepare)
    : FTarget(Folder.Path() + u'/' + Name), FFolder(duplicate(Folder.Fd())), FHeld(true), FName(Name), FMode(Mode),
      FPrepare(std::move(Prepare))
{
}

KsAtomicFile::~KsAtomicFile()
{
    Cancel();
    closeFolder();
}

void KsAtomicFile::closeFolder()
{
    if (FFolder >= 0) ::close(FFolder);
    FFolder = -1;
}

bool KsAtomicFile::fail(int Errno, QString* Error)
{
    if (FErrno == 0 && FWhy.isEmpty()) FErrno = Errno;
    if (Error) *Error = ErrorString();
    return false;
}

QString KsAtomicFile::ErrorString() const
{
    if (!FWhy.isEmpty()) return FWhy;
    return FErrno ? QString::fromLocal8Bit(std::strerror(FErrno)) : QString();
}

bool KsAtomicFile::Open(QString* Error)
{
    Cancel();
    FErrno = 0;
    FWhy.clear();
    FReplaceFailed = true; // until the new file is there
    if (!FHeld) {
        // A link is written through: the file it names is replaced, the link stays.
        const QFileInfo link(FTarget);
        if (link.isSymLink()) FTarget = link.symLinkTarget();
        // Everything below goes through the folder's handle: the file is made, checked
        // and renamed in one folder.
        const QFileInfo target(FTarget);
        FName = target.fileName();
        if (FName.isEmpty()) return fail(EISDIR, Error); // "a/b/" names a folder
        closeFolder();
        FFolder = ::open(encoded(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (FFolder < 0) return fail(FHeld ? EBADF : errno, Error);
    if (!isPlainName(FName)) return fail(EINVAL, Error);
    const QByteArray name = encoded(FName);
    struct stat old {};
    bool exists = ::fstatat(FFolder, name.constData(), &old, FHeld ? AT_SYMLINK_NOFOLLOW : 0) == 0;
    // Through a handle a link in the place is replaced, never followed.
    if (exists && S_ISLNK(old.st_mode)) exists = false;
    if (exists && S_ISDIR(old.st_mode)) return fail(EISDIR, Error);
    // An existing file that may not be written is not replaced either.
    if (exists && ::faccessat(FFolder, name.constData(), W_OK, 0) != 0) return fail(errno, Error);
    const mode_t mode = FMode >= 0 ? static_cast<mode_t>(FMode) : exists ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString suffix = u'.' + randomSuffix();
        FFd = KsCreateFileAt(FFolder, FName + suffix, mode, FPrepare);
        if (FFd >= 0) {
            FTempName = FName + suffix;
            FTemp = FTarget + suffix;
            FReplaceFailed = false;
            return true;
        }
        if (errno != EEXIST) break;
    }
    return fail(errno, Error);
}

bool KsAtomicFile::Write(const char* Data, qint64 Size)
{
    if (FFd < 0) return fail(EBADF, nullptr);
    return KsWriteAll(FFd, Data, Size) || fail(errno, nullptr);
}

bool KsAtomicFile::Commit(QString* Error)
{
    if (FFd < 0) return fail(FErrno ? FErrno : EBADF, Error);
    if (FErrno != 0 || !FWhy.isEmpty()) {
        Cancel();
        return fail(0, Error);
    }
    const int fd = FFd;
    FFd = -1;
    const bool durable = FSync == KsFileSync::Durable;
    const bool synced = !durable || ::fsync(fd) == 0;
    const int syncError = errno;
    if (::close(fd) != 0 || !synced) {
        const int error = synced ? errno : syncError;
        Cancel();
        return fail(error, Error);
    }
    if (::renameat(FFolder, encoded(FTempName).constData(), FFolder, encoded(FName).constData()) != 0) {
        const int error = errno;
        FReplaceFailed = true;
        Cancel();
        return fail(error, Error);
    }
    FTemp.clear();
    FTempName.clear();
    if (durable && ::fsync(FFolder) != 0) return fail(errno, Error);
    return true;
}

void KsAtomicFile::Cancel()
{
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
    if (!FTempName.isEmpty()) ::unlinkat(FFolder, encoded(FTempName).constData(), 0);
    FTemp.clear();
    FTempName.clear();
}
