/*
 * Wraps file-system, desktop-shell and registry tasks in small functions: path pieces, folders and
 * temporary files, opening URLs and documents or starting programs, whole-file writes through
 * KsAtomicFile, a size-bounded read, and checks for COM class registrations under
 * HKEY_CLASSES_ROOT. ExecuteFile uses the private isUrl and isProgram tests to choose between
 * QDesktopServices and QProcess. Both write functions build the same error message, preferring the
 * system error number through FileSystemErrorText over the atomic file's own text.
 */
#include "ksshellutils.h"

#include "ksatomicfile.h"

#include "kscomerror.h"
#include "kscomruntime.h"
#include "kspaths.h"
#include "ksregistry.h"
#include "ksstrutils.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {
// The file is a program to start rather than a document to open: executable, and
// of an executable kind (a document that merely carries the permission is opened).
bool isProgram(const QFileInfo& info)
{
    if (!info.isFile() || !info.isExecutable()) return false;
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info);
    // Types are matched by inheritance, so subtypes of these four kinds also count as programs.
    for (const char* kind : {"application/x-executable", "application/x-pie-executable",
                             "application/x-sharedlib", "application/x-shellscript"})
        if (mime.inherits(QLatin1String(kind))) return true;
    return false;
}

// A URL with a scheme of more than one letter ("https:", "mailto:", "file:"), so that
// a stored drive path such as "C:\x" is not taken for one.
bool isUrl(const QString& text)
{
    const QUrl url(text);
    // A leading "/" marks an absolute local path, which is never taken for a URL, whatever QUrl
    // makes of it.
    return url.isValid() && url.scheme().size() > 1 && !text.startsWith(u'/');
}

QString clsidKey(const GUID& ClassID)
{
    return QStringLiteral("CLSID\\") + GUIDToString(ClassID);
}
} // namespace

QString AddTrailingBackslash(const QString& Path)
{
    return Path.isEmpty() || Path.endsWith(u'/') ? Path : Path + u'/';
}

QString ExtractFileNameOnly(const QString& Path)
{
    const QString name = FileNamePart(Path);
    // The split is at the last dot, so "b.tar.gz" keeps "b.tar"; ".bashrc" has its dot at 0 and
    // answers empty here, while ExtractFileExtNoDot answers "bashrc".
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString ExtractFileExtNoDot(const QString& Path)
{
    const QString name = FileNamePart(Path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool FolderExists(const QString& Path)
{
    return !Path.isEmpty() && QFileInfo(Path).isDir();
}

bool CreateDirectoryPath(const QString& Path)
{
    // The final FolderExists makes sure a folder stands at Path after mkpath reports success.
    return !Path.isEmpty() && QDir().mkpath(Path) && FolderExists(Path);
}

QStringList FindFiles(const QString& Folder, const QString& Mask)
{
    if (Folder.isEmpty()) return {};
    // NoSort leaves the ordering to SortTextList alone.
    QStringList names = QDir(Folder).entryList(QStringList{Mask}, QDir::Files, QDir::NoSort);
    SortTextList(names);
    return names;
}

QString GetTempDirectory()
{
    return AddTrailingBackslash(QDir::tempPath());
}

QString GetTempFile(const QString& Prefix, const QString& Suffix)
{
    // Prefix and suffix stay inside the temporary folder.
    const auto plain = [](QString s) { return s.remove(u'/'); };
    // QTemporaryFile replaces XXXXXX with random characters; "/" is removed from Prefix and
    // Suffix, so "a/b" becomes "ab".
    QTemporaryFile file(GetTempDirectory() + plain(Prefix) + QStringLiteral("XXXXXX") + plain(Suffix));
    // With auto-removal off, the file stays when the QTemporaryFile goes out of scope.
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

bool ExecuteFile(const QString& FileName, const QStringList& Params, const QString& Directory)
{
    if (FileName.isEmpty()) return false;
    // The tries run in order: a URL, then a program or an existing document at the path resolved
    // against Directory, then a bare name on the search path; the first that applies decides.
    if (isUrl(FileName)) return QDesktopServices::openUrl(QUrl(FileName));

    // An absolute FileName ignores the folder; a relative one resolves against Directory, or
    // against the current folder when Directory is empty.
    const QFileInfo info(Directory.isEmpty() ? QDir::current() : QDir(Directory), FileName);
    if (isProgram(info)) return QProcess::startDetached(info.absoluteFilePath(), Params, Directory);
    if (info.exists()) return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    // A bare program name is looked up on the search path.
    if (!FileName.contains(u'/')) {
        // Only a name without "/" gets here, such as "ls" when Directory holds no file "ls"; a
        // path that failed above is not searched for.
        const QString program = QStandardPaths::findExecutable(FileName);
        if (!program.isEmpty()) return QProcess::startDetached(program, Params, Directory);
    }
    return false;
}

QString FileSystemErrorText(int Errno)
{
    switch (Errno) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the disk is full");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    default:
        return QString::fromLocal8Bit(std::strerror(Errno));
    }
}

mode_t KsModeOf(QFileDevice::Permissions Permissions)
{
    // Each Qt permission flag maps to its POSIX bit: ReadOwner, WriteOwner and ReadGroup give
    // S_IRUSR | S_IWUSR | S_IRGRP, which is 0640.
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH},
    };
    for (const auto& [permission, bit] : bits)
        if (Permissions.testFlag(permission)) mode |= bit;
    return mode;
}

bool WriteFileAtomic(const QString& FileName, const QByteArray& Data, QString* Error, QFileDevice::Permissions Permissions)
{
    // An empty set of permissions passes -1, leaving the mode to KsAtomicFile.
    KsAtomicFile file(FileName, Permissions ? int(KsModeOf(Permissions)) : -1);
    // Short-circuiting means Write and Commit run only after the steps before them succeeded, so a
    // failed write never replaces the old file.
    const bool ok = file.Open() && file.Write(Data) && file.Commit();
    if (!ok && Error)
        *Error = QStringLiteral("Cannot write file \"%1\": %2")
                     .arg(FileName, file.Errno() ? FileSystemErrorText(file.Errno()) : file.ErrorString());
    return ok;
}

bool WriteTextFileAtomic(const QString& FileName, std::initializer_list<QStringView> Parts, QString* Error,
                         KsFileSync Sync)
{
    return WriteTextFileAtomic(FileName, std::span<const QStringView>(Parts.begin(), Parts.size()), Error, Sync);
}

bool WriteTextFileAtomic(const QString& FileName, std::span<const QStringView> Parts, QString* Error, KsFileSync Sync)
{
    KsAtomicFile file(FileName);
    file.SetSync(Sync);
    bool ok = file.Open();
    // One encoder for all parts: a surrogate pair split between two stays whole.
    QStringEncoder encoder(QStringEncoder::Utf8);
    // Parts are encoded 1,048,576 UTF-16 units at a time, so only one slice's bytes exist at once;
    // a part of 2,500,000 units goes out as 1,048,576, 1,048,576 and 402,848.
    constexpr qsizetype Slice = 1 << 20;
    for (QStringView part : Parts)
        for (qsizetype from = 0; ok && from < part.size(); from += Slice)
            ok = file.Write(encoder(part.sliced(from, std::min(Slice, part.size() - from))));
    // Because ok is tested in the loop condition, writing stops at the first failure, and Commit
    // then never runs.
    ok = ok && file.Commit();
    if (!ok && Error)
        *Error = QStringLiteral("Cannot write file \"%1\": %2")
                     .arg(FileName, file.Errno() ? FileSystemErrorText(file.Errno()) : file.ErrorString());
    return ok;
}

bool WriteTextFileAtomic(const QString& FileName, const QString& Text, QString* Error)
{
    // This goes through the initializer-list form, so the write is durable by default.
    return WriteTextFileAtomic(FileName, {QStringView(Text)}, Error);
}

KsBoundedRead ReadFileBounded(const QString& FileName, qint64 Limit, QByteArray& Data)
{
    Data.clear();
    QFile file(FileName);
    // With Unbuffered, reads go straight into Data, with no device buffer reading ahead.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return KsBoundedRead::CannotOpen;
    const qint64 size = file.size();
    // A file of exactly Limit bytes is still read.
    if (size > Limit) return KsBoundedRead::TooLarge;
    Data.resize(size);
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(Data.data() + done, size - done);
        if (got < 0) {
            Data.clear();
            return KsBoundedRead::CannotOpen;
        }
        if (got == 0) break; // the file became shorter
        done += got;
    }
    // Truncating limits Data to what was actually read when the file shrank.
    Data.truncate(done);
    // A file that grew since its size was taken holds more than was read.
    char more = 0;
    // With Limit 100, a file of 100 bytes that grew to 150 reads 100 bytes, then one more byte
    // succeeds, and 101 > 100 answers TooLarge.
    if (done == size && file.read(&more, 1) > 0 && size + 1 > Limit) {
        Data.clear();
        return KsBoundedRead::TooLarge;
    }
    return KsBoundedRead::Read;
}

bool IsGuidString(const QString& Text)
{
    return Text.size() == 38 && Text[0] == u'{' && Text[37] == u'}' && Text[9] == u'-' && Text[14] == u'-' &&
           Text[19] == u'-' && Text[24] == u'-';
}

bool IsClsidRegistered(const GUID& ClassID)
{
    return KsRegistry::instance().keyExists(HKEY_CLASSES_ROOT, clsidKey(ClassID));
}

bool IsProgIdRegistered(const QString& ProgID)
{
    // A ProgID is one key name: an empty one (or one made only of "\") would name the
    // hive root, which always exists.
    if (ProgID.isEmpty() || ProgID.contains(u'\\')) return false;
    return KsRegistry::instance().keyExists(HKEY_CLASSES_ROOT, ProgID);
}

bool IsComClassRegistered(const QString& Text)
{
    if (!IsGuidString(Text)) return IsProgIdRegistered(Text);
    GUID id;
    // A text of GUID shape that does not parse is reported as a bad class string rather than
    // looked up as a ProgID.
    if (!GUIDFromString(Text, id)) throw EOleException(KsHResultText(CO_E_CLASSSTRING), CO_E_CLASSSTRING);
    return IsClsidRegistered(id);
}

QString GetInprocServerPath(const GUID& ClassID)
{
    return KsInprocServerPath(ClassID);
}

QIcon GetFileIconIndex(const QString& Path)
{
    const QFileIconProvider provider;
    const QFileInfo info(Path);
    QIcon icon = provider.icon(info);
    if (icon.isNull()) { // the desktop knows no icon for this name: the type's icon by name, else a plain one
        // MatchExtension decides by the name alone, so a file that does not exist still gets its
        // type's icon.
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
    }
    // The last fallback is the provider's generic folder or file icon.
    if (icon.isNull()) icon = provider.icon(info.isDir() ? QFileIconProvider::Folder : QFileIconProvider::File);
    return icon;
}
