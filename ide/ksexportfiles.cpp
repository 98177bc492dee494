#include "ksexportfiles.h"

#include "kscomerror.h"
#include "ksdebuglog.h"
#include "ksobjecttreeaccess.h"
#include "ksparams.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ksshellutils.h"
#include "ksvariantutils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

const QByteArray Utf8Mark("\xEF\xBB\xBF");

// The runtime files every component's export carries with the same bytes: a
// second component exported into the folder replaces them without asking.
bool IsSharedRuntime(const QString& Name)
{
    return Name.compare(QStringLiteral("kestrovasdk.js"), Qt::CaseInsensitive) == 0 ||
           Name.compare(QStringLiteral("kestrovatype.js"), Qt::CaseInsensitive) == 0;
}

bool HasExtension(const QString& Name, const char* Ext)
{
    return Name.endsWith(QLatin1String(Ext), Qt::CaseInsensitive);
}

bool IsPageName(const QString& Name)
{
    return HasExtension(Name, ".html") || HasExtension(Name, ".htm");
}

// The bytes of an entry's value; none for an entry without a body. Raises for a
// value that is no byte array.
std::optional<QByteArray> BodyBytes(const QString& Path, const OleVariant& Value)
{
    if (VarIsNullOrEmpty(Value))
        return std::nullopt;
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    if (!VariantToStream(&Buffer, Value))
        throw EVariantError(QStringLiteral("Cannot write file \"%1\": the value is not a byte array").arg(Path));
    return Bytes;
}

// A regular file stands at Path and holds exactly Bytes.
bool HoldsBytes(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    if (File.size() != Bytes.size() || !File.open(QIODevice::ReadOnly))
        return false;
    return File.readAll() == Bytes;
}

// Writing File would change what stands at its path (a regular file, Check made sure).
bool WouldChange(const TksExportFile& File)
{
    if (!QFileInfo(File.Path).isFile())
        return File.Bytes.has_value();
    return !File.Bytes || !HoldsBytes(File.Path, *File.Bytes);
}

// Folder (a full path) as the file system will take it: its nearest existing
// folder with its links resolved, then the rest as written.
QString ResolvedFolder(const QString& Folder)
{
    QString Existing = QDir::cleanPath(Folder);
    QStringList Rest;
    while (!QFileInfo::exists(Existing) && Existing != u'/') {
        Rest.prepend(QFileInfo(Existing).fileName());
        Existing = QFileInfo(Existing).path();
    }
    const QString Canonical = QFileInfo(Existing).canonicalFilePath();
    return QDir::cleanPath((Canonical.isEmpty() ? Existing : Canonical) + u'/' + Rest.join(u'/'));
}

// An export folder is a whole path: a relative one would depend on the
// program's working folder.
void CheckFolderPath(const QString& Folder)
{
    // Blanks alone name no folder, with the separator a caller ends a folder with or not.
    const QStringView Typed = Folder.size() > 1 && Folder.endsWith(u'/') ? QStringView(Folder).chopped(1) : Folder;
    if (Typed.trimmed().isEmpty())
        throw EInOutError(QStringLiteral("Choose a folder"));
    if (QFileInfo(Folder).isRelative())
        throw EInOutError(QStringLiteral("Give the folder's full path"));
    if (IsSystemFolder(Folder))
        throw EInOutError(QStringLiteral("\"%1\" is the root of a file system or a folder of the system: choose a folder "
                                         "of your own for the export. Nothing was written.")
                              .arg(QDir::cleanPath(Folder)));
}

QString Refusal(const QString& Path, const QString& What)
{
    return QStringLiteral("\"%1\" is %2: the export writes only regular files inside its folder. Nothing was written.")
        .arg(Path, What);
}

} // namespace

TksExportPlan::TksExportPlan(const QString& Folder, TksExportKind Kind)
    : FFolder(AddTrailingBackslash(Folder)), FKind(Kind)
{
    CheckFolderPath(Folder);
}

void TksExportPlan::AddProjectFiles(Iks_BasePluginItem* Item, const QString& Protected)
{
    if (!Item)
        return;
    OleVariant Value;
    OleCheck(Item->GetProjectFilesBody(VARIANT_FALSE, &Value));
    TksParams Body;
    OleCheck(Body.SetParams(Value));
    for (int I = 0; I < Body.GetCount(); ++I) {
        const QString Path = PathInFolder(FFolder, Body.GetName(I));
        if (Path.isEmpty())
            continue;
        if (!Protected.isEmpty() && IsSamePath(Path, Protected))
            continue;
        const QString Name = SafeFileName(Body.GetName(I));
        std::optional<QByteArray> Bytes = BodyBytes(Path, Body.GetValue(I));
        if (FKind == TksExportKind::BesidePage) {
            if (IsPageName(Name))
                continue;
            const QFileInfo Info(Path);
            if (Bytes && HasExtension(Name, ".css") && !HasCssRules(*Bytes) && (Info.exists() || Info.isSymLink()))
                continue;
        }
        if (Bytes)
            Bytes = WithUtf8Mark(Name, *Bytes);
        FFiles.push_back({Path, Name, std::move(Bytes), !IsSharedRuntime(Name)});
    }
}

void TksExportPlan::AddImages(Iks_ImageList* List)
{
    FWithImages = true;
    const QString ImageFolder = FFolder + QStringLiteral("img");
    QSet<QString> Taken;
    for (const ComPtr<Iks_ImageItem>& Image : KsEntries<Iks_ImageItem>(List)) {
        QString Name;
        OleCheck(Image->get_Name(&Name));
        const QString Path = PathInFolder(ImageFolder, Name);
        if (Path.isEmpty() || Taken.contains(SafeFileName(Name).toUpper()))
            continue;
        Taken.insert(SafeFileName(Name).toUpper());
        OleVariant Body;
        OleCheck(Image->get_Body(&Body));
        FFiles.push_back({Path, QStringLiteral("img/") + SafeFileName(Name), BodyBytes(Path, Body), true});
    }
}

void TksExportPlan::Check() const
{
    if (FWithImages) {
        const QString ImageFolder = FFolder + QStringLiteral("img");
        const QFileInfo Info(ImageFolder);
        if (Info.isSymLink())
            throw EInOutError(Refusal(ImageFolder, QStringLiteral("a symbolic link")));
        if (Info.exists() && !Info.isDir())
            throw EInOutError(Refusal(ImageFolder, QStringLiteral("not a folder")));
    }
    for (const TksExportFile& File : FFiles) {
        const QFileInfo Info(File.Path);
        if (Info.isSymLink())
            throw EInOutError(Refusal(File.Path, QStringLiteral("a symbolic link")));
        if (Info.exists() && !Info.isFile())
            throw EInOutError(Refusal(File.Path, QStringLiteral("not a regular file")));
    }
}

QStringList TksExportPlan::Changes() const
{
    QStringList Names;
    for (const TksExportFile& File : FFiles)
        if (File.Ask && QFileInfo(File.Path).isFile() && WouldChange(File))
            Names << (File.Bytes ? File.Name : QStringLiteral("%1 (deleted)").arg(File.Name));
    return Names;
}

void TksExportPlan::Write() const
{
    if (FWithImages)
        ForceExportFolder(FFolder + QStringLiteral("img"));
    for (const TksExportFile& File : FFiles) {
        if (!WouldChange(File))
            continue;
        if (File.Bytes) {
            QString Error;
            if (!WriteFileAtomic(File.Path, *File.Bytes, &Error))
                throw EInOutError(Error);
        } else if (!QFile::remove(File.Path)) {
            throw EInOutError(QStringLiteral("Cannot delete file %1").arg(File.Path));
        }
    }
}

bool ConfirmExport(const TksExportPlan& Plan, QWidget* Parent)
{
    Plan.Check();
    const QStringList Changes = Plan.Changes();
    if (Changes.isEmpty())
        return true;
    const QString Text = QStringLiteral("These files already exist and would be replaced:\n\n%1\n\nDo you want to replace them?")
                             .arg(Changes.join(u'\n'));
    return KsPrompt().MessageBox(KsMsgType::Confirmation, Text, KsMsgButtons::YesNo, Parent) == KsMsgResult::Yes;
}

void ForceExportFolder(const QString& Folder)
{
    CheckFolderPath(Folder);
    if (!CreateDirectoryPath(Folder))
        throw EInOutError(QStringLiteral("Cannot create folder %1").arg(Folder));
}

QByteArray WithUtf8Mark(const QString& Name, const QByteArray& Bytes)
{
    if (!(HasExtension(Name, ".js") || HasExtension(Name, ".css")) || Bytes.startsWith(Utf8Mark))
        return Bytes;
    return Utf8Mark + Bytes;
}

bool HasCssRules(const QByteArray& Bytes)
{
    static const QRegularExpression Comment(QStringLiteral("/\\*.*?(\\*/|$)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return QString::fromUtf8(Bytes).remove(Comment).contains(u'{');
}

bool IsSystemFolder(const QString& Folder)
{
    // The folders in which the system itself lives; whatever is written there
    // mixes with it.
    static const QSet<QString> SystemTrees = {
        QStringLiteral("bin"),   QStringLiteral("boot"), QStringLiteral("dev"),    QStringLiteral("etc"),
        QStringLiteral("lib"),   QStringLiteral("lib32"), QStringLiteral("lib64"), QStringLiteral("libx32"),
        QStringLiteral("proc"),  QStringLiteral("sbin"), QStringLiteral("sys"),    QStringLiteral("usr")};
    const QString Path = ResolvedFolder(Folder);
    const QStringList Parts = Path.split(u'/', Qt::SkipEmptyParts);
    // The root and every folder straight in it ("/home", "/tmp", "/var"). The root of
    // a disk mounted further down (a stick, a web server's share) is the user's to
    // choose.
    return Parts.size() <= 1 || SystemTrees.contains(Parts.first());
}
