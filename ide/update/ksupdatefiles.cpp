/*
 * Turns entries of an update list into paths below the program or update folder, checks those
 * paths and their packages, unpacks a verified file into the update folder, and keeps the record
 * of which unpacked files wait to be installed. EntryPath builds a path from an entry's checked
 * fields, and every folder on the way that exists must be a real folder. unpack checks the
 * package's SHA-256, finds the one entry by that name, makes missing folders with the
 * installation's rights, and writes the file atomically after checking the file's own SHA-256.
 * AddWaitingUpdates moves staged files into place and writes them to the disk before
 * ksupdate.ready names them; ReadyUpdateFiles trusts that record only when both it and the update
 * folder are the installation's own. KsUpdateLock serialises this work across processes with flock
 * on ksupdate.lock, counted per process so that nested locks share one descriptor.
 */
#include "ksupdatefiles.h"

#include "ksatomicfile.h"
#include "kspaths.h"
#include "ksshellutils.h"
#include "ksstrutils.h"
#include "ksversioninfo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Exactly 64 hex digits of either case, the text form of a SHA-256 digest; SameSha256 then
// compares digests without regard to case.
bool isSha256Text(const QString& text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return hex.match(text).hasMatch();
}

// A segment that names no folder of its own: empty (as from "a//b"), the current or parent folder,
// or one holding a colon.
bool isBadSegment(const QString& segment)
{
    return segment.isEmpty() || segment == u"." || segment == u".." || segment.contains(u':');
}

// Base (canonical, with "/") + Segments: every existing folder a real folder.
bool checkFolders(const QString& base, const QStringList& segments, QString* folder, QString* error)
{
    // path always ends in "/" and gains one segment per step; the folder returned is base plus
    // every segment, each followed by "/".
    QString path = base;
    bool checking = true;
    for (const QString& segment : segments) {
        path += segment + u'/';
        // Once a folder is missing nothing below it exists, so the rest of the segments only
        // extend path.
        if (!checking) continue;
        // chopped(1) drops the trailing "/" so that QFileInfo looks at the folder itself and
        // isSymLink sees a link rather than its target; base "/opt/p/" with {"lib","x"} checks
        // "/opt/p/lib", then "/opt/p/lib/x", and gives "/opt/p/lib/x/".
        const QFileInfo info(path.chopped(1));
        if (info.isSymLink()) {
            if (error) *error = QStringLiteral("The folder \"%1\" is a symbolic link").arg(info.filePath());
            return false;
        }
        if (!info.exists()) {
            checking = false; // the rest is created below a real folder
        } else if (!info.isDir()) {
            if (error) *error = QStringLiteral("\"%1\" is not a folder").arg(info.filePath());
            return false;
        }
    }
    *folder = path;
    return true;
}

QString canonicalFolder(const QString& folder)
{
    // canonicalFilePath resolves links and ".." and is empty for a folder that does not exist;
    // empty stays empty, so callers can test for a missing folder, and anything else ends in "/"
    // so a name can be appended.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical + u'/';
}

struct ZipCloser {
    // zip_discard closes an archive opened read-only without writing anything back.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// A name inside a package that could lead outside the folder it is unpacked into.
bool isUnsafeArchiveName(const QString& name)
{
    // Absolute names with either separator are refused.
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\')) return true;
    // A name such as "C:x" names a drive.
    if (name.size() >= 2 && name[1] == u':') return true; // a drive
    // Both separators split the name, so "a\..\b" is caught just as "a/../b" is.
    const QStringList segments = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return segments.contains(QStringLiteral(".."));
}

bool isArchiveSymlink(zip_t* archive, zip_uint64_t index)
{
    // The external attributes of an entry made on Unix carry its file mode in their upper 16 bits;
    // an entry whose attributes cannot be read counts as a link and is refused.
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return true;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Why File could not be written; a full disk is named as such, and noted in *diskFull.
QString writeError(const KsAtomicFile& File, const TksULFileInfo& entry, bool* diskFull)
{
    // Only sets *diskFull, never clears it; callers start it at false.
    if (File.IsDiskFull()) {
        *diskFull = true;
        return QStringLiteral("The disk is full: file \"%1\" cannot be unpacked").arg(entry.FileName);
    }
    return QStringLiteral("File \"%1\" cannot be written: %2").arg(entry.FileName, File.ErrorString());
}

// Streams one entry into target through KsAtomicFile, hashing as it writes; every failure returns
// before Commit, so target is committed only with the listed size limit and digest met.
bool unpackEntry(zip_t* archive, zip_uint64_t index, const QString& target, const TksULFileInfo& entry,
                 const KsInstallationRights& rights, QString* error, bool* diskFull)
{
    std::unique_ptr<zip_file_t, ZipFileCloser> source(zip_fopen_index(archive, index, 0));
    // The rights give the new file the installation's mode and access entries from the moment it
    // exists, whatever the umask.
    KsAtomicFile out(target, int(rights.FileMode()), rights.PrepareFile());
    if (!source || !out.Open()) {
        *error = QStringLiteral("File \"%1\" cannot be unpacked").arg(entry.FileName);
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(source.get(), buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
        if (n < 0) {
            *error = QStringLiteral("File \"%1\" is damaged in the archive").arg(entry.FileName);
            return false;
        }
        if (n == 0) break;
        // The size is counted on bytes read, so an entry that is over KsMaxUpdateFileSize stops at
        // the first chunk past the limit, whatever its header claims.
        total += n;
        if (total > KsMaxUpdateFileSize) {
            *error = QStringLiteral("File \"%1\" is larger than allowed").arg(entry.FileName);
            return false;
        }
        hash.addData(QByteArrayView(buffer.constData(), static_cast<qsizetype>(n)));
        if (!out.Write(buffer.constData(), n)) {
            *error = writeError(out, entry, diskFull);
            return false;
        }
    }
    // Checked only once the whole entry is read, yet before Commit, so a file with another digest
    // never takes the target's name.
    if (!SameSha256(QString::fromLatin1(hash.result().toHex()), entry.Sha256)) {
        *error = QStringLiteral("Invalid checksum of file \"%1\"").arg(entry.FileName);
        return false;
    }
    if (!out.Commit()) {
        *error = writeError(out, entry, diskFull);
        return false;
    }
    return true;
}

// The package's checksum comes first, then the target path, then a scan of every entry, and only
// then are folders made and the file written.
bool unpack(const QString& package, const TksULFileInfo& entry, const QString& base, QString* error, bool* diskFull)
{
    // FileSha256 is empty when the package cannot be read, and SameSha256 refuses an empty hash,
    // so an unreadable package fails here.
    if (!SameSha256(FileSha256(package), entry.ArcSha256)) {
        *error = QStringLiteral("Invalid checksum of package \"%1\"").arg(PackageName(entry));
        return false;
    }
    // An empty base means the update folder: PendingFile also makes that folder and checks it is
    // the installation's own.
    const QString target = base.isEmpty() ? PendingFile(entry, error) : EntryPath(base, entry, error);
    if (target.isEmpty()) return false;

    int code = 0;
    // ZIP_CHECKCONS asks libzip to check the archive's consistency as it opens.
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(package).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        *error = QStringLiteral("The package of \"%1\" is no valid archive").arg(entry.FileName);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    zip_int64_t found = -1;
    int matches = 0;
    // Every entry is checked, not only the wanted one, so a package holding any unsafe name or
    // link is refused as a whole.
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (isUnsafeArchiveName(name) || isArchiveSymlink(archive.get(), static_cast<zip_uint64_t>(i))) {
            *error = QStringLiteral("The package of \"%1\" holds the unsafe entry \"%2\"").arg(entry.FileName, name);
            return false;
        }
        if (name == entry.FileName) {
            found = i;
            ++matches;
        }
    }
    // Exactly one entry must carry the name: none and two or more are both refused.
    if (matches != 1) {
        *error = matches == 0 ? QStringLiteral("File \"%1\" not found in archive").arg(entry.FileName)
                              : QStringLiteral("File \"%1\" is in the archive more than once").arg(entry.FileName);
        return false;
    }
    const KsInstallationRights rights = InstallationRights();
    // Folders are made from the canonical base down to the target's folder with the installation's
    // rights; errno from the failing call tells whether the disk was full.
    if (!rights.MakeFolders(canonicalFolder(base.isEmpty() ? UpdateFolder() : base), QFileInfo(target).absolutePath(), error)) {
        *diskFull = KsIsDiskFullError(errno);
        return false;
    }
    return unpackEntry(archive.get(), static_cast<zip_uint64_t>(found), target, entry, rights, error, diskFull);
}

} // namespace

bool SplitLocalPath(const QString& LocalPath, QStringList* Segments)
{
    // Cleared first, so *Segments is empty whenever false is returned.
    Segments->clear();
    QString path = LocalPath;
    if (path.isEmpty()) return true;
    if (path.startsWith(u'/') || path.startsWith(u'\\')) return false;
    // One trailing separator is dropped, so "lib/x/" gives {"lib","x"}, while "lib//x" holds an
    // empty segment and is refused; an empty LocalPath means the folder itself.
    if (path.endsWith(u'/') || path.endsWith(u'\\')) path.chop(1);
    const QStringList segments = path.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    for (const QString& segment : segments)
        if (isBadSegment(segment)) return false;
    *Segments = segments;
    return true;
}

QString UpdatersOwnPlace(const TksULFileInfo& Entry)
{
    using Rx = QRegularExpression;
    // The first name of a place in the program folder (see ksupdateinstall.h and
    // ksupdatemanifest.h for what writes each).
    static const Rx inProgramFolder(QStringLiteral("^(update|(ksbuild|ksupdate|ksupdater|kssupdate)\\..*|\\.download-.*)$"),
                                    Rx::CaseInsensitiveOption | Rx::DotMatchesEverythingOption);
    // Any name of a place.
    static const Rx inAnyFolder(QStringLiteral("^(.+\\.ksbackup|\\.ksupdate-.*)$"),
                                Rx::CaseInsensitiveOption | Rx::DotMatchesEverythingOption);
    QStringList segments;
    // A LocalPath that cannot be split gives no place here; CheckEntryFields refuses it before
    // asking.
    if (!SplitLocalPath(Entry.LocalPath, &segments)) return {};
    segments.append(Entry.FileName);
    // The first segment (the file name itself when LocalPath is empty) is tested against names
    // kept in the program folder, and every segment against names kept anywhere; LocalPath "lib"
    // with file "x.ksbackup" gives "lib/x.ksbackup".
    const bool own = inProgramFolder.match(segments.first()).hasMatch()
        || std::any_of(segments.cbegin(), segments.cend(), [](const QString& name) { return inAnyFolder.match(name).hasMatch(); });
    return own ? segments.join(u'/') : QString();
}

QString CheckEntryFields(const TksULFileInfo& Entry)
{
    QStringList segments;
    // Empty when every field is usable, else the first reason; a name SafeFileName would alter is
    // refused, not altered.
    if (Entry.FileName.isEmpty() || SafeFileName(Entry.FileName) != Entry.FileName)
        return QStringLiteral("The file name \"%1\" is not allowed").arg(Entry.FileName);
    if (!SplitLocalPath(Entry.LocalPath, &segments))
        return QStringLiteral("The folder \"%1\" is not allowed").arg(Entry.LocalPath);
    if (const QString own = UpdatersOwnPlace(Entry); !own.isEmpty())
        return QStringLiteral("\"%1\" is a place the update keeps for itself").arg(own);
    if (!isSha256Text(Entry.Sha256)) return QStringLiteral("The entry has no valid checksum of its file");
    if (!isSha256Text(Entry.ArcSha256)) return QStringLiteral("The entry has no valid checksum of its package");
    // PackageSize is -1 unless ArcSize is one to fifteen decimal digits.
    if (PackageSize(Entry) < 0) return QStringLiteral("The entry has no valid package size");
    return {};
}

QString EntryPath(const QString& Base, const TksULFileInfo& Entry, QString* Error)
{
    QString error = CheckEntryFields(Entry);
    QStringList segments;
    // The result is ignored: when splitting fails, CheckEntryFields has already set error.
    SplitLocalPath(Entry.LocalPath, &segments);
    QString folder;
    const QString base = canonicalFolder(Base);
    if (error.isEmpty() && base.isEmpty()) error = QStringLiteral("The folder \"%1\" does not exist").arg(Base);
    // Gives base + segments + name, e.g. "/opt/p/" + "lib/" + "x.so"; the base must exist and each
    // existing folder on the way must be a real one.
    if (error.isEmpty() && checkFolders(base, segments, &folder, &error)) return folder + Entry.FileName;
    if (Error) *Error = error;
    return {};
}

bool IsFileBelow(const QString& Base, const QString& Path)
{
    const QString base = canonicalFolder(Base);
    if (base.isEmpty()) return false;
    QString rest;
    // Path may begin with the canonical base or with the cleaned absolute form of Base; when it
    // begins with neither, rest stays empty and the name test fails.
    for (const QString& prefix : {base, AddTrailingBackslash(QDir::cleanPath(QFileInfo(Base).absoluteFilePath()))})
        if (Path.startsWith(prefix)) {
            rest = Path.mid(prefix.size());
            break;
        }
    // rest splits at its last "/": "lib/x.so" gives folder "lib" and name "x.so"; with no "/"
    // slash is -1, the name is all of rest and the folder part is empty.
    const qsizetype slash = rest.lastIndexOf(u'/');
    const QString name = rest.mid(slash + 1);
    QStringList segments;
    QString folder;
    // A backslash anywhere is refused, so only "/" separates here, and every existing folder on
    // the way must be a real folder.
    return !name.isEmpty() && SafeFileName(name) == name && name != u"." && name != u".."
        && SplitLocalPath(rest.left(std::max<qsizetype>(slash, 0)), &segments) && !rest.contains(u'\\')
        && checkFolders(base, segments, &folder, nullptr);
}

QString InstalledFile(const TksULFileInfo& Entry, QString* Error)
{
    return EntryPath(ProgramFolder(), Entry, Error);
}

QString PendingFile(const TksULFileInfo& Entry, QString* Error)
{
    // An update folder that cannot be made, or is not the installation's own, gives no path.
    if (!MakeUpdateFolder(Error)) return {};
    return EntryPath(UpdateFolder(), Entry, Error);
}

QStringList PendingFiles(const QList<TksULFileInfo>& Entries)
{
    // One path per entry in the same order, empty where an entry is refused or the update folder
    // is unusable; KeepWaitingUpdates pairs pending[i] with Entries[i].
    QStringList files;
    const bool folder = MakeUpdateFolder();
    for (const TksULFileInfo& entry : Entries) files.append(folder ? EntryPath(UpdateFolder(), entry, nullptr) : QString());
    return files;
}

QString PackageName(const TksULFileInfo& Entry)
{
    return SafeFileName(Entry.FileName) + QStringLiteral(".zip");
}

qint64 PackageSize(const TksULFileInfo& Entry)
{
    // Fifteen digits at most keep the value within qint64; a sign, spaces or an empty text all
    // give -1.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    return digits.match(Entry.ArcSize).hasMatch() ? Entry.ArcSize.toLongLong() : -1;
}

QString FileSha256(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the file to its end; a read error gives an empty hash, which SameSha256 never
    // accepts.
    if (!hash.addData(&file)) return {};
    return QString::fromLatin1(hash.result().toHex());
}

bool SameSha256(const QString& Hash, const QString& Expected)
{
    // An empty Hash never matches, even an empty Expected, so a failed FileSha256 never counts as
    // the same.
    return !Hash.isEmpty() && Hash.compare(Expected, Qt::CaseInsensitive) == 0;
}

bool RenameOver(const QString& From, const QString& To)
{
    // On POSIX, rename replaces an existing To in one step and fails across file systems.
    return std::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) == 0;
}

KsUpdateNeed UpdateNeed(const TksULFileInfo& Entry)
{
    const QString pending = PendingFile(Entry);
    if (!pending.isEmpty() && QFileInfo::exists(pending)) {
        // Waiting only when the ready record names this pending file and it has the listed digest.
        if (ReadyUpdateFiles().contains(pending) && SameSha256(FileSha256(pending), Entry.Sha256))
            return KsUpdateNeed::Waiting;
        // Not the file the list names, or not a whole release: never trusted.
        if (QFile::remove(pending)) KsSyncFolder(QFileInfo(pending).absolutePath());
    }
    const QString installed = InstalledFile(Entry);
    // An entry with no valid installed path, or no file there yet, is offered.
    if (installed.isEmpty() || !QFileInfo::exists(installed)) return KsUpdateNeed::Available;
    if (SameSha256(FileSha256(installed), Entry.Sha256)) return KsUpdateNeed::UpToDate;
    // Another file: a version record still keeps a newer installed file from being
    // replaced by an older one; a file without one is offered (the list's release
    // number keeps old lists out).
    KsFileVersion version;
    if (KsReadFileVersion(installed, &version)
        && !IsVersionNewer(StrToVersion(Entry.Version), {version.Major, version.Minor, version.Release, version.Build}))
        return KsUpdateNeed::UpToDate;
    return KsUpdateNeed::Available;
}

bool UnpackUpdate(const QString& Package, const TksULFileInfo& Entry, QString* Error, const QString& Base, bool* DiskFull)
{
    // The package is removed whether unpacking worked or not; *DiskFull is false on success, and
    // *Error is set only on failure.
    QString error;
    bool diskFull = false;
    const bool ok = unpack(Package, Entry, Base, &error, &diskFull);
    QFile::remove(Package);
    if (!ok && Error) *Error = error;
    if (DiskFull) *DiskFull = !ok && diskFull;
    return ok;
}

KsInstallationRights InstallationRights()
{
    // Read on every call, so the rights follow the program folder as it is now; callers that need
    // them several times keep one copy.
    return KsInstallationRights::Read(ProgramFolder());
}

QString WhyNotInstallationOwn(const QString& Path)
{
    return InstallationRights().WhyNotOwn(Path);
}

bool IsInstallationOwn(const QString& Path)
{
    return WhyNotInstallationOwn(Path).isEmpty();
}

QString KsRemakeUpdateFolderText()
{
    // Where MakesForAll is false, the text does not promise the folder to everyone.
    return InstallationRights().MakesForAll()
        ? QStringLiteral("Remove it, and the next check for a new version makes it again for everyone who may change "
                         "the program folder")
        : QStringLiteral("Remove it, and the next check for a new version makes it again");
}

bool MakeUpdateFolder(QString* Error)
{
    // cleanPath drops the trailing "/" so that QFileInfo sees a link at the folder's name as a
    // link.
    const QString folder = QDir::cleanPath(UpdateFolder());
    const KsInstallationRights rights = InstallationRights();
    QString error;
    const QFileInfo before(folder);
    // A folder is made only where nothing stands, not even a dangling link (exists follows links,
    // isSymLink does not).
    if (!before.exists() && !before.isSymLink() && !rights.MakeFolder(folder, &error)) {
        if (Error) *Error = error.isEmpty() ? QStringLiteral("The update folder \"%1\" cannot be created").arg(UpdateFolder()) : error;
        return false;
    }
    const QFileInfo info(folder);
    // Whatever is there, made now or found, must be a real folder, not a link, and the
    // installation's own.
    if (!info.isDir() || info.isSymLink()) {
        if (Error)
            *Error = QStringLiteral("The update folder \"%1\" is no folder of its own; it is not used. %2")
                         .arg(UpdateFolder(), KsRemakeUpdateFolderText());
        return false;
    }
    if (const QString why = rights.WhyNotOwn(folder); !why.isEmpty()) {
        if (Error)
            *Error = QStringLiteral("The update folder \"%1\" is not used: %2. %3").arg(UpdateFolder(), why, KsRemakeUpdateFolderText());
        return false;
    }
    return true;
}

QString MakeStagingFolder(QString* Error)
{
    const KsInstallationRights rights = InstallationRights();
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Each name is ".download-" plus six of the 62 letters and digits; up to 16 names are tried,
    // skipping any taken by a file, folder or dangling link.
    for (int attempt = 0; attempt < 16; ++attempt) {
        QString name = QStringLiteral(".download-");
        for (int i = 0; i < 6; ++i) name += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
        const QString folder = UpdateFolder() + name;
        if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink()) continue;
        // The first free name is made and returned with a trailing "/"; a failing MakeFolder ends
        // the attempts.
        return rights.MakeFolder(folder, Error) ? folder + u'/' : QString();
    }
    if (Error) *Error = QStringLiteral("No download folder can be made in \"%1\"").arg(UpdateFolder());
    return {};
}

void RemoveStagingFolders()
{
    // Hidden is needed because the names begin with a dot; a link is skipped, so removeRecursively
    // never starts from a link.
    for (const QFileInfo& stopped : QDir(UpdateFolder()).entryInfoList({QStringLiteral(".download-*")}, QDir::Dirs | QDir::Hidden))
        if (!stopped.isSymLink()) QDir(stopped.filePath()).removeRecursively();
}

QString UpdateLockFile()
{
    return UpdateFolder() + QStringLiteral("ksupdate.lock");
}

namespace {
// The lock this process holds: its descriptor and how many hold it. A child made by
// fork shares the parent's descriptor but not its lock's holders.
struct HeldLock {
    // The descriptor holding the flock, or -1 when this process holds none.
    int Fd = -1;
    // How many KsUpdateLock objects in this process hold it.
    int Holders = 0;
    // The process these fields belong to; 0 at first, so the first call fills them.
    pid_t Process = 0;
};
HeldLock& heldLock()
{
    static HeldLock lock;
    // In a child made by fork the pid differs, so it closes its copy of the descriptor and starts
    // with no holders, taking the lock afresh.
    if (lock.Process != ::getpid()) {
        if (lock.Fd >= 0) ::close(lock.Fd);
        lock = HeldLock{-1, 0, ::getpid()};
    }
    return lock;
}

// The lock file, made for those who may change the program folder when it is
// missing; open for reading and, where this process may, writing.
int openLockFile(QString* error)
{
    const QByteArray path = QFile::encodeName(UpdateLockFile());
    for (int attempt = 0; attempt < 2; ++attempt) {
        // O_NOFOLLOW makes a link at the lock's name fail with ELOOP instead of being followed.
        int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        // Where this process may not write, or a folder stands there, it opens read-only; flock
        // works on any descriptor, and only naming the holder needs writing.
        if (fd < 0 && (errno == EACCES || errno == EISDIR)) fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            const KsInstallationRights rights = InstallationRights();
            fd = KsCreateFile(UpdateLockFile(), rights.FileMode(), rights.PrepareFile(), true);
            // Two attempts at most: the second opens the file the other process made.
            if (fd < 0 && errno == EEXIST) continue; // made meanwhile by another process
            // The update folder is synced so that the new lock file's name is on the disk.
            if (fd >= 0 && !KsSyncFolder(UpdateFolder())) {
                ::close(fd);
                fd = -1;
            }
        }
        // Kept before fstat and close can change errno.
        const int failure = errno;
        struct stat info{};
        // Only a regular file serves as the lock.
        if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
        if (fd >= 0) ::close(fd);
        // Something else in its place: no lock can be taken until it is gone.
        const QString kind = fd >= 0 ? (S_ISDIR(info.st_mode) ? QStringLiteral("a folder") : QStringLiteral("a special file"))
            : failure == ELOOP       ? QStringLiteral("a symbolic link")
                                     : QString();
        *error = kind.isEmpty()
            ? QStringLiteral("The update lock \"%1\" cannot be opened: %2").arg(UpdateLockFile(), QString::fromLocal8Bit(std::strerror(failure)))
            : QStringLiteral("The update lock \"%1\" is %2 and no file, so the update folder cannot be used. Remove it: "
                             "Kestrova Studio makes the lock again when it needs it")
                  .arg(UpdateLockFile(), kind);
        return -1;
    }
    *error = QStringLiteral("The update lock \"%1\" cannot be opened").arg(UpdateLockFile());
    return -1;
}

// The holder the lock file names; empty when it names none.
QString lockHolder(int fd)
{
    char text[512];
    // pread reads from the start without moving the offset, at most 512 bytes.
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    QString holder = n > 0 ? QString::fromUtf8(text, n) : QString();
    // Said in a window: one line of printable text.
    holder.removeIf([](QChar c) { return !c.isPrint(); });
    return holder.left(200);
}

// Names this process and what it does in the lock file it holds (where it may
// write it; the lock works without).
void nameHolder(int fd, const QString& doing)
{
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    // Gives text such as "process 4211 (name), which is working on the update".
    QString holder = QStringLiteral("process %1").arg(::getpid());
    if (!program.isEmpty()) holder += QStringLiteral(" (%1)").arg(program);
    holder += QStringLiteral(", which is ") + (doing.isEmpty() ? QStringLiteral("working on the update") : doing);
    const QByteArray text = holder.toUtf8();
    // Truncated first, so a shorter text leaves nothing of the previous holder's; failures are
    // ignored, as on a read-only descriptor.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, text.constData(), static_cast<size_t>(text.size()), 0);
}
} // namespace

KsUpdateLock::KsUpdateLock(const KsLockWait& Waiting, const QString& Doing)
{
    HeldLock& lock = heldLock();
    // A nested lock in the same process only counts, without touching the file.
    if (lock.Holders > 0) {
        ++lock.Holders;
        FHeld = true;
        return;
    }
    const int fd = openLockFile(&FError);
    if (fd < 0) return;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // When Waiting is false as a condition, flock blocks; otherwise it is tried without
        // blocking every 100 ms, and Waiting is told the time waited and who holds the lock.
        if (::flock(fd, Waiting ? LOCK_EX | LOCK_NB : LOCK_EX) == 0) break;
        // An interrupted call is tried again.
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            FError = QStringLiteral("The update lock \"%1\" cannot be taken: %2")
                         .arg(UpdateLockFile(), QString::fromLocal8Bit(std::strerror(errno)));
            ::close(fd);
            return;
        }
        // Waiting returning false gives up the wait, marks FStopped and leaves the lock untaken.
        if (!Waiting(waited.elapsed(), lockHolder(fd))) {
            FStopped = true;
            FError = QStringLiteral("The wait for the update lock \"%1\" was given up").arg(UpdateLockFile());
            ::close(fd);
            return;
        }
        QThread::msleep(100);
    }
    // The holder is named only once the lock is held, so the text always names the process holding
    // it.
    nameHolder(fd, Doing);
    lock.Fd = fd;
    lock.Holders = 1;
    FHeld = true;
}

KsUpdateLock::~KsUpdateLock()
{
    if (!FHeld) return;
    HeldLock& lock = heldLock();
    // Only the last holder in the process releases the lock; after a fork the child's count is 0,
    // so an object it inherited releases nothing there.
    if (lock.Holders > 0 && --lock.Holders == 0) {
        (void)!::ftruncate(lock.Fd, 0); // names nobody once it is free
        ::close(lock.Fd); // releases the lock
        lock.Fd = -1;
    }
}

QString UpdateReadyFile()
{
    return UpdateFolder() + QStringLiteral("ksupdate.ready");
}

QStringList ReadyUpdateFiles()
{
    QFile file(UpdateReadyFile());
    const QString base = canonicalFolder(UpdateFolder());
    // Trusted only when the update folder exists and both it and the record are the installation's
    // own; a record over 1 MiB or unreadable gives nothing.
    if (base.isEmpty() || !IsInstallationOwn(UpdateFolder()) || !IsInstallationOwn(UpdateReadyFile())
        || !file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    QStringList files;
    // Invalid JSON gives an empty object and so no files.
    for (const QJsonValue& v : document.object().value(QStringLiteral("files")).toArray()) {
        const QString path = base + v.toString();
        // One name outside the update folder distrusts the whole record; a value that is no string
        // adds an empty name, which IsFileBelow refuses.
        if (!IsFileBelow(base, path)) return {};
        files.append(path);
    }
    return files;
}

bool WriteReadyUpdateFiles(const QStringList& Files, QString* Error)
{
    QJsonArray names;
    const QString base = canonicalFolder(UpdateFolder());
    // Names are kept relative to the canonical update folder, or to UpdateFolder() as given when a
    // path starts with that instead.
    for (const QString& f : Files) names.append(f.startsWith(base) ? f.mid(base.size()) : f.mid(UpdateFolder().size()));
    if (!MakeUpdateFolder(Error)) return false;
    // The installation's own from the moment it exists, whatever the umask.
    const KsInstallationRights rights = InstallationRights();
    KsAtomicFile file(UpdateReadyFile(), int(rights.FileMode()), rights.PrepareFile());
    QString why;
    // KsAtomicFile writes a new file and commits it, so readers see either the old record or the
    // new one.
    if (file.Open(&why) && file.Write(QJsonDocument(QJsonObject{{QStringLiteral("files"), names}}).toJson())
        && file.Commit(&why))
        return true;
    if (Error) *Error = QStringLiteral("Cannot write file \"%1\": %2").arg(UpdateReadyFile(), file.ErrorString());
    return false;
}

bool AddWaitingUpdates(const QList<KsStagedFile>& Files, QString* Error)
{
    // The record's files are read before it is removed, so files of an earlier release stay named.
    QStringList ready = ReadyUpdateFiles();
    KsFolderSyncs changed;
    if (QFileInfo::exists(UpdateReadyFile())) {
        if (!QFile::remove(UpdateReadyFile())) {
            if (Error) *Error = QStringLiteral("\"%1\" cannot be replaced").arg(UpdateReadyFile());
            return false;
        }
        changed.Add(UpdateReadyFile());
        changed.Flush(); // no release waits from here until the record is written again
    }
    const KsInstallationRights rights = InstallationRights();
    const QString base = canonicalFolder(UpdateFolder());
    for (const KsStagedFile& f : Files) {
        const QString folder = QFileInfo(f.Pending).absolutePath();
        QString error;
        // On any failure everything waiting is discarded, the files just moved included, so no
        // part of a release is left looking ready.
        if (f.Pending.isEmpty() || !rights.MakeFolders(base, folder, &error) || !RenameOver(f.Staged, f.Pending)) {
            if (Error)
                *Error = error.isEmpty() ? QStringLiteral("\"%1\" cannot be moved to the update folder").arg(f.Staged) : error;
            DiscardWaitingUpdates();
            for (const KsStagedFile& g : Files) QFile::remove(g.Pending);
            return false;
        }
        // Its folder, and every folder above up to the update folder, where one made
        // for it is named.
        changed.Add(f.Pending);
        // With base "/u/" and folder "/u/a/b", the loop adds "/u/a/b" and "/u/a" and stops at
        // "/u", which is shorter than base.
        for (QString above = folder; above.size() >= base.size(); above = QFileInfo(above).absolutePath())
            changed.Add(above);
        // A file already named is not named twice.
        if (!ready.contains(f.Pending)) ready.append(f.Pending);
    }
    // Every file is on the disk before the record says the release waits.
    if (!changed.Flush()) {
        if (Error) *Error = QStringLiteral("The update folder \"%1\" cannot be written to the disk").arg(UpdateFolder());
        return false;
    }
    return WriteReadyUpdateFiles(ready, Error);
}

bool KeepWaitingUpdates(const QList<TksULFileInfo>& Entries)
{
    const QStringList ready = ReadyUpdateFiles();
    const QStringList pending = PendingFiles(Entries);
    // True only when the record names at least one file and each one is the pending path of some
    // entry with that entry's digest; anything else discards all that waits.
    const bool whole = !ready.isEmpty() && std::all_of(ready.cbegin(), ready.cend(), [&](const QString& file) {
        for (qsizetype i = 0; i < Entries.size(); ++i)
            if (pending[i] == file && SameSha256(FileSha256(file), Entries[i].Sha256)) return true;
        return false;
    });
    if (!whole) DiscardWaitingUpdates();
    return whole;
}

void DiscardWaitingUpdates()
{
    // The record first: from then on no release waits, whatever else a stop leaves.
    const QStringList files = ReadyUpdateFiles();
    // Syncing the update folder puts the record's removal on the disk before any file goes.
    if (QFile::remove(UpdateReadyFile())) KsSyncFolder(UpdateFolder());
    KsFolderSyncs changed;
    for (const QString& file : files)
        if (QFile::remove(file)) changed.Add(file);
    // Folders left empty by the removed files go too.
    RemoveEmptyFolders(UpdateFolder(), &changed);
    changed.Flush();
}

void RemoveEmptyFolders(const QString& Folder, KsFolderSyncs* Changed)
{
    // Depth-first: children are handled before their folder, so a chain of empty folders goes in
    // one pass, and rmdir removes a folder only when it is empty.
    const QFileInfoList folders = QDir(Folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    const bool top = IsSamePath(Folder, UpdateFolder());
    KsFolderSyncs own;
    for (const QFileInfo& f : folders) {
        // Links are never entered, and download folders at the top are left to
        // RemoveStagingFolders.
        if (f.isSymLink() || (top && f.fileName().startsWith(QStringLiteral(".download-")))) continue;
        RemoveEmptyFolders(f.filePath(), Changed ? Changed : &own);
        if (QDir().rmdir(f.filePath())) (Changed ? Changed : &own)->Add(f.filePath()); // only when empty
    }
    // own collects only when no Changed was given, and is flushed here at the level that made it.
    own.Flush();
}
