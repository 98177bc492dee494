/*
 * Answers each program and user path, and resolves full paths the way the system walks them. Most
 * functions append a fixed name to ProgramFolder or UserFolder. ProgramFolder prefers a folder set
 * by SetProgramFolder, which is held in a function-local static. Failing that it uses the
 * application object's folder, and failing that the target of /proc/self/exe. SafeFileName and
 * PathInFolder cut names from outside down to a bare file name before joining them to a folder.
 * ResolvePath walks a path name by name with lstat and readlink, and IsSamePath compares two paths
 * after that walk.
 */
#include "kspaths.h"

#include "ksshellutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString& programFolderOverride()
{
    // Empty means no folder has been set.
    static QString folder;
    return folder;
}

QString comparablePath(const QString& path)
{
    // Made whole by text alone: QFileInfo would clean "link/.." away before the link is read.
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path;
    const KsResolvedPath resolved = ResolvePath(absolute);
    // A path that cannot be resolved (a dangling link, a loop, or a missing folder before "..")
    // falls back to a purely textual clean-up, so such paths still compare by their text.
    return resolved.State == KsResolvedPath::Resolved ? resolved.Path : QDir::cleanPath(absolute);
}

// The target of the symbolic link Link, as it stands in the link.
QString linkTarget(const QByteArray& link)
{
    // readlink does not terminate its text and silently truncates it. A result that fills the
    // whole buffer may have been cut, so the buffer is doubled (1024, 2048, ...) and the call is
    // repeated.
    QByteArray target(1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t size = ::readlink(link.constData(), target.data(), size_t(target.size()));
        // Any failure, such as the name not being a link, gives empty text.
        if (size < 0) return {};
        if (size < target.size()) return QFile::decodeName(target.left(size));
        target.resize(target.size() * 2);
    }
}
} // namespace

QString ProgramFolder()
{
    if (!programFolderOverride().isEmpty()) return programFolderOverride();
    if (QCoreApplication::instance()) return AddTrailingBackslash(QCoreApplication::applicationDirPath());
    // With no application object, the executable's path is read from the /proc/self/exe link.
    return AddTrailingBackslash(QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath());
}

void SetProgramFolder(const QString& Folder)
{
    // A relative folder is made absolute at once, against the working folder of this moment, so a
    // later change of working folder does not move it.
    programFolderOverride() = AddTrailingBackslash(Folder.isEmpty() ? Folder : QFileInfo(Folder).absoluteFilePath());
}

QString SystemFolder() { return ProgramFolder() + QStringLiteral("System/"); }
QString ImagesFolder() { return ProgramFolder() + QStringLiteral("Images/"); }
QString ShippedTemplatesFolder() { return ProgramFolder() + QStringLiteral("Templates/"); }
QString HelpFolder() { return ProgramFolder() + QStringLiteral("help/"); }
QString InstallIniFile() { return SystemFolder() + QStringLiteral("install.ini"); }

QString UserFolder()
{
    return AddTrailingBackslash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
           QStringLiteral("kestrova-studio/");
}

QString PreviewFolder() { return UserFolder() + QStringLiteral("Preview/"); }
QString UserTemplatesFolder() { return UserFolder() + QStringLiteral("Templates/"); }
QString UpdateFolder() { return ProgramFolder() + QStringLiteral("Update/"); }
QString StyleRepositoryFile() { return UserFolder() + QStringLiteral("ksStyles.ksst"); }
QString UpdateManifestFile() { return UpdateFolder() + QStringLiteral("kssupdate.xml"); }
QString UpdateSignatureFile() { return UpdateManifestFile() + QStringLiteral(".sig"); }

QString UserDocumentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents location is unset or is not an existing
    // folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return AddTrailingBackslash(folder);
}

QString FileNamePart(const QString& Name)
{
    qsizetype cut = -1;
    // The greatest of the three last positions wins, so "C:\docs\a.txt" gives "a.txt". When no
    // separator is found the cut stays -1 and the whole name is returned.
    for (QChar sep : {u'/', u'\\', u':'}) cut = std::max(cut, Name.lastIndexOf(sep));
    return Name.mid(cut + 1);
}

QString SafeFileName(const QString& Name)
{
    const QString name = FileNamePart(Name);
    // Dot names are refused because, joined to a folder, they would name the folder itself or its
    // parent.
    return name == u"." || name == u".." ? QString() : name;
}

QString PathInFolder(const QString& Folder, const QString& Name)
{
    const QString name = SafeFileName(Name);
    return name.isEmpty() ? QString() : AddTrailingBackslash(Folder) + name;
}

bool IsSamePath(const QString& A, const QString& B)
{
    // Two empty paths are the same; an empty path and a non-empty one never are.
    if (A.isEmpty() || B.isEmpty()) return A.isEmpty() && B.isEmpty();
    // Both sides go through the link-following walk, so a link and the folder it points to compare
    // equal.
    return comparablePath(A) == comparablePath(B);
}

KsResolvedPath ResolvePath(const QString& Path)
{
    KsResolvedPath result;
    // A relative path comes back unchanged, with the state NotAbsolute.
    if (!QDir::isAbsolutePath(Path)) {
        result.State = KsResolvedPath::NotAbsolute;
        result.Path = Path;
        return result;
    }
    // As the system walks a path: the names still to take, front first; the names taken;
    // how many of those exist (the rest are to be made).
    QStringList pending = Path.split(u'/', Qt::SkipEmptyParts);
    QStringList taken;
    qsizetype existing = 0;
    // Set once a name that exists and is not a folder has been taken; any further name then fails
    // with NotAFolder.
    bool afterFile = false;
    int links = 0;
    const auto here = [&taken] { return u'/' + taken.join(u'/'); };
    const auto fail = [&result](auto state, const QString& path) {
        result.State = state;
        result.Path = path;
        return result;
    };
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        // /etc/passwd/x stops here with Path /etc/passwd.
        if (afterFile) return fail(KsResolvedPath::NotAFolder, here());
        if (name == u".") continue;
        if (name == u"..") {
            // The system looks the name up before it goes back: a missing one ends the walk.
            if (existing < taken.size()) return fail(KsResolvedPath::Missing, u'/' + taken.mid(0, existing + 1).join(u'/'));
            // A ".." at the root stays at the root.
            if (!taken.isEmpty()) taken.removeLast();
            // Keeps existing no larger than the number of taken names once one has been dropped.
            existing = std::min(existing, taken.size());
            continue;
        }
        taken << name;
        // A name below a missing one is not looked up, since it cannot exist.
        if (existing < taken.size() - 1) continue; // below a folder still to be made
        const QByteArray local = QFile::encodeName(here());
        struct stat status;
        if (::lstat(local.constData(), &status) != 0) continue; // the first name to be made
        if (S_ISLNK(status.st_mode)) {
            // The system gives up on a chain of more than 40 links.
            if (++links > 40) return fail(KsResolvedPath::LinkLoop, here());
            struct stat target;
            if (::stat(local.constData(), &target) != 0)
                return fail(errno == ELOOP ? KsResolvedPath::LinkLoop : KsResolvedPath::DanglingLink, here());
            const QString to = linkTarget(local);
            // The link's name is replaced by its target's names, put in front of what is left. For
            // /a/l/x with l pointing to b/c, the walk goes on with b, c, x below /a.
            taken.removeLast();
            if (to.startsWith(u'/')) {
                // An absolute target restarts the walk from the root.
                taken.clear();
                existing = 0;
            }
            pending = to.split(u'/', Qt::SkipEmptyParts) + pending;
            continue;
        }
        existing = taken.size();
        afterFile = !S_ISDIR(status.st_mode);
    }
    result.Path = here();
    // For /tmp/new/f with only /tmp present, Path is /tmp/new/f and Existing is /tmp.
    result.Existing = u'/' + taken.mid(0, existing).join(u'/');
    return result;
}
