#include "ksupdatefiles.h"

#include "kspaths.h"
#include "ksshellutils.h"
#include "ksstrutils.h"
#include "ksversioninfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

bool isSha256Text(const QString& text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return hex.match(text).hasMatch();
}

bool isBadSegment(const QString& segment)
{
    return segment.isEmpty() || segment == u"." || segment == u".." || segment.contains(u':');
}

// Base (canonical, with "/") + Segments: every existing folder a real folder.
bool checkFolders(const QString& base, const QStringList& segments, QString* folder, QString* error)
{
    QString path = base;
    bool checking = true;
    for (const QString& segment : segments) {
        path += segment + u'/';
        if (!checking) continue;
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

// The status of Path itself; false when it is missing or a symbolic link.
bool statNoLink(const QString& path, struct stat* info)
{
    return ::lstat(QFile::encodeName(path).constData(), info) == 0 && !S_ISLNK(info->st_mode);
}

QString canonicalFolder(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical + u'/';
}

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// A name inside a package that could lead outside the folder it is unpacked into.
bool isUnsafeArchiveName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\')) return true;
    if (name.size() >= 2 && name[1] == u':') return true; // a drive
    const QStringList segments = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return segments.contains(QStringLiteral(".."));
}

bool isArchiveSymlink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return true;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Why File could not be written (Errno: see IsDiskFull); a full disk is named as such.
QString writeError(const QFileDevice& File, int Errno, const TksULFileInfo& entry)
{
    if (IsDiskFull(File, Errno))
        return QStringLiteral("The disk is full: file \"%1\" cannot be unpacked").arg(entry.FileName);
    return QStringLiteral("File \"%1\" cannot be written: %2").arg(entry.FileName, File.errorString());
}

bool unpackEntry(zip_t* archive, zip_uint64_t index, const QString& target, const TksULFileInfo& entry, QString* error)
{
    std::unique_ptr<zip_file_t, ZipFileCloser> source(zip_fopen_index(archive, index, 0));
    QSaveFile out(target);
    if (!source || !out.open(QIODevice::WriteOnly)) {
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
            out.cancelWriting();
            return false;
        }
        if (n == 0) break;
        total += n;
        if (total > KsMaxUpdateFileSize) {
            *error = QStringLiteral("File \"%1\" is larger than allowed").arg(entry.FileName);
            out.cancelWriting();
            return false;
        }
        const QByteArrayView chunk(buffer.constData(), static_cast<qsizetype>(n));
        hash.addData(chunk);
        errno = 0;
        if (out.write(chunk.data(), chunk.size()) != chunk.size()) {
            *error = writeError(out, errno, entry);
            out.cancelWriting();
            return false;
        }
    }
    if (!SameSha256(QString::fromLatin1(hash.result().toHex()), entry.Sha256)) {
        *error = QStringLiteral("Invalid checksum of file \"%1\"").arg(entry.FileName);
        out.cancelWriting();
        return false;
    }
    errno = 0;
    if (!out.commit()) {
        *error = writeError(out, errno, entry);
        return false;
    }
    return true;
}

bool unpack(const QString& package, const TksULFileInfo& entry, const QString& base, QString* error)
{
    if (!SameSha256(FileSha256(package), entry.ArcSha256)) {
        *error = QStringLiteral("Invalid checksum of package \"%1\"").arg(PackageName(entry));
        return false;
    }
    const QString target = base.isEmpty() ? PendingFile(entry, error) : EntryPath(base, entry, error);
    if (target.isEmpty()) return false;

    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(package).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        *error = QStringLiteral("The package of \"%1\" is no valid archive").arg(entry.FileName);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    zip_int64_t found = -1;
    int matches = 0;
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
    if (matches != 1) {
        *error = matches == 0 ? QStringLiteral("File \"%1\" not found in archive").arg(entry.FileName)
                              : QStringLiteral("File \"%1\" is in the archive more than once").arg(entry.FileName);
        return false;
    }
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        *error = QStringLiteral("The folder of \"%1\" cannot be created").arg(target);
        return false;
    }
    return unpackEntry(archive.get(), static_cast<zip_uint64_t>(found), target, entry, error);
}

} // namespace

bool SplitLocalPath(const QString& LocalPath, QStringList* Segments)
{
    Segments->clear();
    QString path = LocalPath;
    if (path.isEmpty()) return true;
    if (path.startsWith(u'/') || path.startsWith(u'\\')) return false;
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
    if (!SplitLocalPath(Entry.LocalPath, &segments)) return {};
    segments.append(Entry.FileName);
    const bool own = inProgramFolder.match(segments.first()).hasMatch()
        || std::any_of(segments.cbegin(), segments.cend(), [](const QString& name) { return inAnyFolder.match(name).hasMatch(); });
    return own ? segments.join(u'/') : QString();
}

QString CheckEntryFields(const TksULFileInfo& Entry)
{
    QStringList segments;
    if (Entry.FileName.isEmpty() || SafeFileName(Entry.FileName) != Entry.FileName)
        return QStringLiteral("The file name \"%1\" is not allowed").arg(Entry.FileName);
    if (!SplitLocalPath(Entry.LocalPath, &segments))
        return QStringLiteral("The folder \"%1\" is not allowed").arg(Entry.LocalPath);
    if (const QString own = UpdatersOwnPlace(Entry); !own.isEmpty())
        return QStringLiteral("\"%1\" is a place the update keeps for itself").arg(own);
    if (!isSha256Text(Entry.Sha256)) return QStringLiteral("The entry has no valid checksum of its file");
    if (!isSha256Text(Entry.ArcSha256)) return QStringLiteral("The entry has no valid checksum of its package");
    if (PackageSize(Entry) < 0) return QStringLiteral("The entry has no valid package size");
    return {};
}

QString EntryPath(const QString& Base, const TksULFileInfo& Entry, QString* Error)
{
    QString error = CheckEntryFields(Entry);
    QStringList segments;
    SplitLocalPath(Entry.LocalPath, &segments);
    QString folder;
    const QString base = canonicalFolder(Base);
    if (error.isEmpty() && base.isEmpty()) error = QStringLiteral("The folder \"%1\" does not exist").arg(Base);
    if (error.isEmpty() && checkFolders(base, segments, &folder, &error)) return folder + Entry.FileName;
    if (Error) *Error = error;
    return {};
}

bool IsFileBelow(const QString& Base, const QString& Path)
{
    const QString base = canonicalFolder(Base);
    if (base.isEmpty()) return false;
    QString rest;
    for (const QString& prefix : {base, AddTrailingBackslash(QDir::cleanPath(QFileInfo(Base).absoluteFilePath()))})
        if (Path.startsWith(prefix)) {
            rest = Path.mid(prefix.size());
            break;
        }
    const qsizetype slash = rest.lastIndexOf(u'/');
    const QString name = rest.mid(slash + 1);
    QStringList segments;
    QString folder;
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
    if (!MakeUpdateFolder(Error)) return {};
    return EntryPath(UpdateFolder(), Entry, Error);
}

QStringList PendingFiles(const QList<TksULFileInfo>& Entries)
{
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
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    return digits.match(Entry.ArcSize).hasMatch() ? Entry.ArcSize.toLongLong() : -1;
}

QString FileSha256(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return {};
    return QString::fromLatin1(hash.result().toHex());
}

bool SameSha256(const QString& Hash, const QString& Expected)
{
    return !Hash.isEmpty() && Hash.compare(Expected, Qt::CaseInsensitive) == 0;
}

bool IsDiskFull(const QFileDevice& File, int Errno)
{
    return Errno == ENOSPC || Errno == EDQUOT || QStorageInfo(QFileInfo(File.fileName()).absolutePath()).bytesAvailable() == 0;
}

bool RenameOver(const QString& From, const QString& To)
{
    return std::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) == 0;
}

KsUpdateNeed UpdateNeed(const TksULFileInfo& Entry)
{
    const QString pending = PendingFile(Entry);
    if (!pending.isEmpty() && QFileInfo::exists(pending)) {
        if (ReadyUpdateFiles().contains(pending) && SameSha256(FileSha256(pending), Entry.Sha256))
            return KsUpdateNeed::Waiting;
        QFile::remove(pending); // not the file the list names, or not a whole release: never trusted
    }
    const QString installed = InstalledFile(Entry);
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

bool UnpackUpdate(const QString& Package, const TksULFileInfo& Entry, QString* Error, const QString& Base)
{
    QString error;
    const bool ok = unpack(Package, Entry, Base, &error);
    QFile::remove(Package);
    if (!ok && Error) *Error = error;
    return ok;
}

// Whether user Uid is a member of group Gid, by its primary group or another.
bool isGroupMember(uid_t uid, gid_t gid)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    struct passwd entry{};
    struct passwd* user = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &user) != 0 || !user) return false;
    if (user->pw_gid == gid) return true;
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) return false;
    }
    return std::find(groups.cbegin(), groups.cbegin() + count, gid) != groups.cbegin() + count;
}

// Whether user Uid may change the folder of Folder: its owner, a member of its group
// where the group may write it, anyone where others may.
bool mayChange(uid_t uid, const struct stat& folder)
{
    return uid == folder.st_uid || (folder.st_mode & S_IWOTH)
        || ((folder.st_mode & S_IWGRP) && isGroupMember(uid, folder.st_gid));
}

bool IsInstallationOwn(const QString& Path)
{
    struct stat program{}, path{};
    if (!statNoLink(QDir::cleanPath(ProgramFolder()), &program) || !statNoLink(QDir::cleanPath(Path), &path)) return false;
    const bool owner = path.st_uid == ::geteuid() || mayChange(path.st_uid, program);
    const bool group = !(path.st_mode & S_IWGRP) || ((program.st_mode & S_IWGRP) && path.st_gid == program.st_gid);
    const bool others = !(path.st_mode & S_IWOTH) || (program.st_mode & S_IWOTH);
    return owner && group && others;
}

bool MakeUpdateFolder(QString* Error)
{
    const QString folder = QDir::cleanPath(UpdateFolder());
    if (!QFileInfo(folder).isSymLink() && !QFileInfo::exists(folder))
        QDir().mkdir(folder, QFileInfo(ProgramFolder()).permissions());
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink()) {
        if (Error) *Error = QStringLiteral("The update folder \"%1\" cannot be created").arg(UpdateFolder());
        return false;
    }
    if (!info.isDir() || info.isSymLink()) {
        if (Error) *Error = QStringLiteral("The update folder \"%1\" is no folder of its own; it is not used").arg(UpdateFolder());
        return false;
    }
    if (!IsInstallationOwn(folder)) {
        if (Error)
            *Error = QStringLiteral("The update folder \"%1\" may be changed by others than who may change the program "
                                    "folder; it is not used").arg(UpdateFolder());
        return false;
    }
    return true;
}

QString UpdateReadyFile()
{
    return UpdateFolder() + QStringLiteral("ksupdate.ready");
}

QStringList ReadyUpdateFiles()
{
    QFile file(UpdateReadyFile());
    const QString base = canonicalFolder(UpdateFolder());
    if (base.isEmpty() || !IsInstallationOwn(UpdateFolder()) || !IsInstallationOwn(UpdateReadyFile())
        || !file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    QStringList files;
    for (const QJsonValue& v : document.object().value(QStringLiteral("files")).toArray()) {
        const QString path = base + v.toString();
        if (!IsFileBelow(base, path)) return {};
        files.append(path);
    }
    return files;
}

bool WriteReadyUpdateFiles(const QStringList& Files, QString* Error)
{
    QJsonArray names;
    const QString base = canonicalFolder(UpdateFolder());
    for (const QString& f : Files) names.append(f.startsWith(base) ? f.mid(base.size()) : f.mid(UpdateFolder().size()));
    // Writable by its owner alone, whatever the umask, so that it stays the installation's own.
    return MakeUpdateFolder(Error)
        && WriteFileAtomic(UpdateReadyFile(), QJsonDocument(QJsonObject{{QStringLiteral("files"), names}}).toJson(), Error,
                           OwnerWrites());
}

QFileDevice::Permissions OwnerWrites()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
}

bool AddWaitingUpdates(const QList<KsStagedFile>& Files, QString* Error)
{
    QStringList ready = ReadyUpdateFiles();
    if (QFileInfo::exists(UpdateReadyFile()) && !QFile::remove(UpdateReadyFile())) {
        if (Error) *Error = QStringLiteral("\"%1\" cannot be replaced").arg(UpdateReadyFile());
        return false;
    }
    for (const KsStagedFile& f : Files) {
        if (f.Pending.isEmpty() || !QDir().mkpath(QFileInfo(f.Pending).absolutePath()) || !RenameOver(f.Staged, f.Pending)) {
            if (Error) *Error = QStringLiteral("\"%1\" cannot be moved to the update folder").arg(f.Staged);
            DiscardWaitingUpdates();
            for (const KsStagedFile& g : Files) QFile::remove(g.Pending);
            return false;
        }
        if (!ready.contains(f.Pending)) ready.append(f.Pending);
    }
    return WriteReadyUpdateFiles(ready, Error);
}

bool KeepWaitingUpdates(const QList<TksULFileInfo>& Entries)
{
    const QStringList ready = ReadyUpdateFiles();
    const QStringList pending = PendingFiles(Entries);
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
    for (const QString& file : ReadyUpdateFiles()) QFile::remove(file);
    QFile::remove(UpdateReadyFile());
    RemoveEmptyFolders(UpdateFolder());
}

void RemoveEmptyFolders(const QString& Folder)
{
    const QFileInfoList folders = QDir(Folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& f : folders) {
        if (f.isSymLink()) continue;
        RemoveEmptyFolders(f.filePath());
        QDir().rmdir(f.filePath()); // only when empty
    }
}
