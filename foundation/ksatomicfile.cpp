#include "ksatomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <acl/libacl.h>
#include <sys/acl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

constexpr unsigned R = 4, W = 2, X = 1;

std::vector<char> nameBuffer(int which)
{
    const long size = ::sysconf(which);
    return std::vector<char>(size > 0 ? std::size_t(size) : 16384);
}

void setBits(acl_entry_t entry, unsigned bits)
{
    acl_permset_t permissions = nullptr;
    acl_get_permset(entry, &permissions);
    acl_clear_perms(permissions);
    if (bits & R) acl_add_perm(permissions, ACL_READ);
    if (bits & W) acl_add_perm(permissions, ACL_WRITE);
    if (bits & X) acl_add_perm(permissions, ACL_EXECUTE);
    acl_set_permset(entry, permissions);
}

// Reads the access of Name in the folder Folder (AT_FDCWD: a path). The file is held
// first, a link in its place not followed, and its mode and list are read from that
// very file: through its descriptor's name in /proc, which leads to it whatever is
// done to its path meanwhile.
bool readAccessAt(int folder, const QByteArray& name, KsFileAccess* result)
{
    const int fd = ::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info{};
    const bool held = ::fstat(fd, &info) == 0;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    acl_t acl = nullptr;
    bool read = held && !S_ISLNK(info.st_mode);
    if (held && S_ISLNK(info.st_mode)) errno = ELOOP;
    if (read) {
        *result = KsFileAccess{info.st_uid, info.st_gid, info.st_mode, {}};
        acl = acl_get_file(self.constData(), ACL_TYPE_ACCESS);
        // No access lists here: the mode is all there is.
        if (!acl && (errno == ENOTSUP || errno == ENOSYS))
            result->Entries = {{ACL_USER_OBJ, 0, (info.st_mode >> 6) & 7u},
                               {ACL_GROUP_OBJ, 0, (info.st_mode >> 3) & 7u},
                               {ACL_OTHER, 0, info.st_mode & 7u}};
        else read = acl != nullptr;
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    if (!acl) return read;
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        KsAccessEntry e;
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        acl_get_tag_type(entry, &tag);
        e.Tag = tag;
        if (tag == ACL_USER || tag == ACL_GROUP) {
            void* id = acl_get_qualifier(entry);
            if (id) {
                e.Id = tag == ACL_USER ? *static_cast<uid_t*>(id) : *static_cast<gid_t*>(id);
                acl_free(id);
            }
        }
        acl_permset_t permissions = nullptr;
        acl_get_permset(entry, &permissions);
        e.Bits = (acl_get_perm(permissions, ACL_READ) == 1 ? R : 0) | (acl_get_perm(permissions, ACL_WRITE) == 1 ? W : 0)
            | (acl_get_perm(permissions, ACL_EXECUTE) == 1 ? X : 0);
        result->Entries.append(e);
    }
    acl_free(acl);
    return true;
}

} // namespace

unsigned KsFileAccess::Bits(int Tag) const
{
    for (const KsAccessEntry& e : Entries)
        if (e.Tag == Tag) return e.Bits;
    return 0;
}

unsigned KsFileAccess::Mask() const
{
    for (const KsAccessEntry& e : Entries)
        if (e.Tag == ACL_MASK) return e.Bits;
    return R | W | X;
}

bool KsReadAccess(const QString& Path, KsFileAccess* Result)
{
    return readAccessAt(AT_FDCWD, encoded(QDir::cleanPath(Path)), Result);
}

bool KsFolderHandle::ReadAccess(const QString& Name, KsFileAccess* Result) const
{
    if (!isPlainName(Name)) {
        errno = EINVAL;
        return false;
    }
    return readAccessAt(FFd, encoded(Name), Result);
}

bool KsSetAccessList(int Fd, const QList<KsAccessEntry>& Entries)
{
    acl_t acl = acl_init(static_cast<int>(Entries.size()));
    bool ok = acl != nullptr;
    for (const KsAccessEntry& e : Entries) {
        acl_entry_t entry = nullptr;
        if (!ok || acl_create_entry(&acl, &entry) != 0 || acl_set_tag_type(entry, e.Tag) != 0) {
            ok = false;
            break;
        }
        if (e.Tag == ACL_USER || e.Tag == ACL_GROUP) {
            const id_t id = e.Id;
            acl_set_qualifier(entry, &id);
        }
        setBits(entry, e.Bits);
    }
    ok = ok && acl_valid(acl) == 0 && acl_set_fd(Fd, acl) == 0;
    const int error = errno;
    if (acl) acl_free(acl);
    errno = error;
    return ok;
}

bool KsGiveAccess(int Fd, const KsFileAccess& Model, KsAccessFrom From, mode_t* Mode, QString* Narrowed)
{
    if (Narrowed) Narrowed->clear();
    // Nobody may open it from here until it has its list: its maker holds it open.
    struct stat info{};
    if (::fchmod(Fd, 0) != 0 || ::fstat(Fd, &info) != 0) return false;
    // Root gives the owner as well; anyone else stays its owner.
    if (::geteuid() == 0 && info.st_uid != Model.Owner && ::fchown(Fd, Model.Owner, static_cast<gid_t>(-1)) != 0)
        return false;
    if (::fstat(Fd, &info) != 0) return false;
    QStringList why;
    if (info.st_gid != Model.Group && ::fchown(Fd, static_cast<uid_t>(-1), Model.Group) != 0) {
        if (errno != EPERM) return false;
        why << QStringLiteral("user %1 may not give it the group %2").arg(KsUserName(info.st_uid), KsGroupName(Model.Group));
    }
    const bool group = why.isEmpty();
    mode_t special = From == KsAccessFrom::Folder ? 0 : Model.Mode & (S_ISUID | S_ISGID | S_ISVTX);
    if (info.st_uid != Model.Owner) special &= ~S_ISUID;
    if (!group) special &= ~S_ISGID;

    // Each entry is narrowed before it is given: no moment between giving the list
    // and giving the mode lets anyone write who could not write the model.
    KsFileAccess given{info.st_uid, info.st_gid, 0, {}};
    bool named = false;
    for (KsAccessEntry e : Model.Entries) {
        // A file of a folder: read where the folder may be read or searched, write
        // where it may be written, never execute.
        if (From == KsAccessFrom::Folder) e.Bits = (e.Bits & W) | (e.Bits & (R | X) ? R : 0);
        // Another group than the model's, and everyone, write nothing.
        if (!group && (e.Tag == ACL_GROUP_OBJ || e.Tag == ACL_OTHER)) e.Bits &= ~W;
        named = named || e.Tag == ACL_USER || e.Tag == ACL_GROUP;
        given.Entries.append(e);
    }
    // Setting the list also drops what a default list of the folder above gave.
    const bool listed = KsSetAccessList(Fd, given.Entries);
    if (!listed) {
        if (errno != ENOTSUP && errno != EOPNOTSUPP) return false;
        if (named) {
            // The mode alone, which names no user or group: only what the mask let
            // the group have, and no write for the group or for everyone.
            why << QStringLiteral("its disk takes no access list");
            const unsigned mask = given.Mask();
            for (KsAccessEntry& e : given.Entries) {
                if (e.Tag == ACL_GROUP_OBJ) e.Bits &= mask;
                if (e.Tag == ACL_GROUP_OBJ || e.Tag == ACL_OTHER) e.Bits &= ~W;
            }
            special &= ~S_ISGID;
        }
    }
    // The mode's group bits are the list's mask where it names anyone.
    const unsigned groupBits = listed && named ? given.Mask() : given.Bits(ACL_GROUP_OBJ);
    *Mode = special | (given.Bits(ACL_USER_OBJ) << 6) | (groupBits << 3) | given.Bits(ACL_OTHER);
    if (Narrowed) *Narrowed = why.join(QStringLiteral(" and "));
    return true;
}

QString KsUserName(uid_t User)
{
    std::vector<char> buffer = nameBuffer(_SC_GETPW_R_SIZE_MAX);
    struct passwd entry{};
    struct passwd* found = nullptr;
    if (::getpwuid_r(User, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("uid %1").arg(User);
}

QString KsGroupName(gid_t Group)
{
    std::vector<char> buffer = nameBuffer(_SC_GETGR_R_SIZE_MAX);
    struct group entry{};
    struct group* found = nullptr;
    if (::getgrgid_r(Group, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QStringLiteral("gid %1").arg(Group);
}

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
