#include "kspaths.h"

#include "ksshellutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& programFolderOverride()
{
    static QString folder;
    return folder;
}

QString comparablePath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}
} // namespace

QString ProgramFolder()
{
    if (!programFolderOverride().isEmpty()) return programFolderOverride();
    if (QCoreApplication::instance()) return AddTrailingBackslash(QCoreApplication::applicationDirPath());
    return AddTrailingBackslash(QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath());
}

void SetProgramFolder(const QString& Folder)
{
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
QString UpdateManifestFile() { return UserFolder() + QStringLiteral("kssupdate.xml"); }
QString UpdateSignatureFile() { return UpdateManifestFile() + QStringLiteral(".sig"); }

QString UserDocumentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return AddTrailingBackslash(folder);
}

QString FileNamePart(const QString& Name)
{
    qsizetype cut = -1;
    for (QChar sep : {u'/', u'\\', u':'}) cut = std::max(cut, Name.lastIndexOf(sep));
    return Name.mid(cut + 1);
}

QString SafeFileName(const QString& Name)
{
    const QString name = FileNamePart(Name);
    return name == u"." || name == u".." ? QString() : name;
}

QString PathInFolder(const QString& Folder, const QString& Name)
{
    const QString name = SafeFileName(Name);
    return name.isEmpty() ? QString() : AddTrailingBackslash(Folder) + name;
}

bool IsSamePath(const QString& A, const QString& B)
{
    if (A.isEmpty() || B.isEmpty()) return A.isEmpty() && B.isEmpty();
    return comparablePath(A) == comparablePath(B);
}
