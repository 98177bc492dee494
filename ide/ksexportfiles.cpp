#include "ksexportfiles.h"

#include "kscomerror.h"
#include "ksobjecttreeaccess.h"
#include "ksparams.h"
#include "kspaths.h"
#include "ksshellutils.h"
#include "ksvariantutils.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// Something, even a link that leads nowhere, stands at Path.
bool Occupied(const QString& Path)
{
    const QFileInfo Info(Path);
    return Info.exists() || Info.isSymLink();
}

bool IsPageName(const QString& Name)
{
    return Name.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) ||
           Name.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive);
}

// Writes Body to Path, or, for an entry without a body, deletes a file (not a
// folder) that stands there.
void PlaceFile(const QString& Path, const OleVariant& Body)
{
    if (!VarIsNullOrEmpty(Body)) {
        VariantToFile(Path, Body);
        return;
    }
    const QFileInfo Info(Path);
    if ((Info.isFile() || Info.isSymLink()) && !QFile::remove(Path))
        throw EInOutError(QStringLiteral("Cannot delete file %1").arg(Path));
}

} // namespace

void ForceExportFolder(const QString& Folder)
{
    // A relative folder would depend on the program's working folder.
    if (Folder.isEmpty() || QFileInfo(Folder).isRelative() || !CreateDirectoryPath(Folder))
        throw EInOutError(QStringLiteral("Cannot create folder %1").arg(Folder));
}

void ExportProjectFiles(Iks_BasePluginItem* Item, const QString& Folder, TksExistingPages Pages,
                        const QString& Protected)
{
    if (!Item)
        return;
    OleVariant Value;
    OleCheck(Item->GetProjectFilesBody(VARIANT_FALSE, &Value));
    TksParams Body;
    OleCheck(Body.SetParams(Value));
    for (int I = 0; I < Body.GetCount(); ++I) {
        const QString Path = PathInFolder(Folder, Body.GetName(I));
        if (Path.isEmpty())
            continue;
        if (!Protected.isEmpty() && IsSamePath(Path, Protected))
            continue;
        if (Pages == TksExistingPages::Keep && IsPageName(Path) && Occupied(Path))
            continue;
        PlaceFile(Path, Body.GetValue(I));
    }
}

void ExportProjectImages(Iks_ImageList* List, const QString& Folder)
{
    const QString ImageFolder = AddTrailingBackslash(Folder) + QStringLiteral("img");
    ForceExportFolder(ImageFolder);
    QSet<QString> Written;
    for (const ComPtr<Iks_ImageItem>& Image : KsEntries<Iks_ImageItem>(List)) {
        QString Name;
        OleCheck(Image->get_Name(&Name));
        const QString Path = PathInFolder(ImageFolder, Name);
        if (Path.isEmpty() || Written.contains(SafeFileName(Name).toUpper()))
            continue;
        Written.insert(SafeFileName(Name).toUpper());
        OleVariant Bytes;
        OleCheck(Image->get_Body(&Bytes));
        PlaceFile(Path, Bytes);
    }
}
