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
    const QByteArray path = encoded(Path);
    // O_EXCL never follows a link in the file's place; 0600 keeps every other user
    // out until the file has its permissions.
    const int fd = ::open(path.constData(), (Readable ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    if ((!Prepare || Prepare(fd, &Mode)) && ::fchmod(fd, Mode & 07777) == 0) return fd;
    const int error = errno;
    ::close(fd);
    ::unlink(path.constData());
    errno = error;
    return -1;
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

KsAtomicFile::KsAtomicFile(const QString& FileName, int Mode, KsPrepareFile Prepare)
    : FTarget(FileName), FMode(Mode), FPrepare(std::move(Prepare))
{
}

KsAtomicFile::~KsAtomicFile()
{
    Cancel();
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
    // A link is written through: the file it names is replaced, the link stays.
    const QFileInfo link(FTarget);
    if (link.isSymLink()) FTarget = link.symLinkTarget();
    struct stat old {};
    const bool exists = ::stat(encoded(FTarget).constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return fail(EISDIR, Error);
    // An existing file that may not be written is not replaced either.
    if (exists && ::access(encoded(FTarget).constData(), W_OK) != 0) return fail(errno, Error);
    const mode_t mode = FMode >= 0 ? static_cast<mode_t>(FMode) : exists ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    for (int attempt = 0; attempt < 16; ++attempt) {
        FTemp = FTarget + u'.' + randomSuffix();
        FFd = KsCreateFile(FTemp, mode, FPrepare);
        if (FFd >= 0) {
            FReplaceFailed = false;
            return true;
        }
        if (errno != EEXIST) break;
    }
    const int error = errno;
    FTemp.clear();
    return fail(error, Error);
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
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    if (::close(fd) != 0 || !synced) {
        const int error = synced ? errno : syncError;
        ::unlink(encoded(FTemp).constData());
        FTemp.clear();
        return fail(error, Error);
    }
    if (std::rename(encoded(FTemp).constData(), encoded(FTarget).constData()) != 0) {
        const int error = errno;
        FReplaceFailed = true;
        ::unlink(encoded(FTemp).constData());
        FTemp.clear();
        return fail(error, Error);
    }
    FTemp.clear();
    if (!KsSyncFolder(QFileInfo(FTarget).absolutePath())) return fail(errno, Error);
    return true;
}

void KsAtomicFile::Cancel()
{
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
    if (!FTemp.isEmpty()) {
        ::unlink(encoded(FTemp).constData());
        FTemp.clear();
    }
}
