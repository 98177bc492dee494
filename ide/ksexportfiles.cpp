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

#include <cerrno>
#include <sys/stat.h>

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

// Why the system cannot resolve a path, for a person.
QString Unresolved(const KsResolvedPath& Where)
{
    switch (Where.State) {
    case KsResolvedPath::DanglingLink:
        return QStringLiteral("\"%1\" is a link that leads nowhere").arg(Where.Path);
    case KsResolvedPath::LinkLoop:
        return QStringLiteral("\"%1\" is a link that leads round in a circle").arg(Where.Path);
    case KsResolvedPath::NotAFolder:
        return QStringLiteral("\"%1\" is not a folder").arg(Where.Path);
    default:
        return QStringLiteral("the path is not a full path");
    }
}

// The folders in which the system itself lives; whatever is written there mixes with it.
bool InSystemTree(const QString& FirstName)
{
    static const QSet<QString> SystemTrees = {
        QStringLiteral("bin"),   QStringLiteral("boot"), QStringLiteral("dev"),    QStringLiteral("etc"),
        QStringLiteral("lib"),   QStringLiteral("lib32"), QStringLiteral("lib64"), QStringLiteral("libx32"),
        QStringLiteral("proc"),  QStringLiteral("sbin"), QStringLiteral("sys"),    QStringLiteral("usr")};
    return SystemTrees.contains(FirstName);
}

// The resolved path is the root, a folder straight in it ("/home", "/tmp", "/var") or
// one that would be made there, or in a folder the system lives in. The root of a disk
// mounted further down (a stick, a web server's share) is the user's to choose.
bool IsSystemPath(const KsResolvedPath& Where)
{
    const QStringList Names = Where.Path.split(u'/', Qt::SkipEmptyParts);
    return Names.size() <= 1 || InSystemTree(Names.first()) || Where.Existing == u'/';
}

// Names the typed folder, and where it leads when that is elsewhere.
QString FolderNamed(const QString& Typed, const KsResolvedPath& Where)
{
    const QString Cleaned = QDir::cleanPath(Typed);
    return Cleaned == Where.Path ? QStringLiteral("\"%1\"").arg(Cleaned)
                                 : QStringLiteral("\"%1\" (that is \"%2\")").arg(Cleaned, Where.Path);
}

// An export folder is a whole path (a relative one would depend on the program's
// working folder) that the system resolves, outside its own folders. Answers it
// resolved.
KsResolvedPath CheckedFolder(const QString& Folder)
{
    // Blanks alone name no folder, with the separator a caller ends a folder with or not.
    const QStringView Typed = Folder.size() > 1 && Folder.endsWith(u'/') ? QStringView(Folder).chopped(1) : Folder;
    if (Typed.trimmed().isEmpty())
        throw EInOutError(QStringLiteral("Choose a folder"));
    if (QFileInfo(Folder).isRelative())
        throw EInOutError(QStringLiteral("Give the folder's full path"));
    const KsResolvedPath Where = ResolvePath(Folder);
    if (Where.State != KsResolvedPath::Resolved)
        throw EInOutError(QStringLiteral("Cannot create folder %1: %2. Nothing was written.")
                              .arg(Typed.toString(), Unresolved(Where)));
    if (Where.Path != u'/' && Where.Existing == u'/')
        throw EInOutError(QStringLiteral("%1 would be made in the root of the file system: choose a folder of your "
                                         "own for the export. Nothing was written.")
                              .arg(FolderNamed(Folder, Where)));
    if (IsSystemPath(Where))
        throw EInOutError(QStringLiteral("%1 is the root of a file system or a folder of the system: choose a folder "
                                         "of your own for the export. Nothing was written.")
                              .arg(FolderNamed(Folder, Where)));
    return Where;
}

// What stands at Path when it is no place for an export's file to land (empty when
// it is: nothing, or a regular file).
QString PlaceProblem(const QString& Path)
{
    const QFileInfo Info(Path);
    if (Info.isSymLink())
        return QStringLiteral("a symbolic link");
    if (Info.exists() && !Info.isFile())
        return QStringLiteral("not a regular file");
    return {};
}

QString Refusal(const QString& Path, const QString& What)
{
    return QStringLiteral("\"%1\" is %2: the export writes only regular files inside its folder").arg(Path, What);
}

const QString NothingWritten = QStringLiteral(". Nothing was written.");
const QString WrittenStays = QStringLiteral(". What was written before it stays.");

} // namespace

TksExportPlan::TksExportPlan(const QString& Folder, TksExportKind Kind) : FKind(Kind)
{
    const KsResolvedPath Where = CheckedFolder(Folder);
    FFolder = AddTrailingBackslash(Where.Path);
    FExisting = Where.Existing;
}

void TksExportPlan::AddPage(const QString& Name, const QByteArray& Bytes)
{
    FPage = PathInFolder(FFolder, Name);
    if (FPage.isEmpty())
        throw EInOutError(QStringLiteral("\"%1\" names no page").arg(Name));
    FFiles.push_back({FPage, SafeFileName(Name), Bytes, false});
}

void TksExportPlan::AddProjectFiles(Iks_BasePluginItem* Item)
{
    if (!Item)
        return;
    OleVariant Value;
    OleCheck(Item->GetProjectFilesBody(VARIANT_FALSE, &Value));
    TksParams Body;
    OleCheck(Body.SetParams(Value));
    for (int I = 0; I < Body.GetCount(); ++I) {
        const QString Path = PathInFolder(FFolder, Body.GetName(I));
        if (Path.isEmpty() || Path == FPage)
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
            throw EInOutError(Refusal(ImageFolder, QStringLiteral("a symbolic link")) + NothingWritten);
        if (Info.exists() && !Info.isDir())
            throw EInOutError(Refusal(ImageFolder, QStringLiteral("not a folder")) + NothingWritten);
    }
    for (const TksExportFile& File : FFiles)
        if (const QString What = PlaceProblem(File.Path); !What.isEmpty())
            throw EInOutError(Refusal(File.Path, What) + NothingWritten);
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
    // What this export made, taken back when it fails: the folders, in the order
    // made, and the files written into them. Whether anything written or deleted
    // in a folder that was there stays.
    QStringList Made, Written;
    bool Kept = false;
    const auto Fail = [&](const QString& Text) {
        for (auto File = Written.crbegin(); File != Written.crend(); ++File)
            QFile::remove(*File);
        for (auto Folder = Made.crbegin(); Folder != Made.crend(); ++Folder)
            QDir().rmdir(*Folder);
        throw EInOutError(Text + (Kept ? WrittenStays : NothingWritten));
    };
    // The folders below the part that existed when the plan was made, name by name.
    const auto MakeFolder = [&](const QString& Folder) {
        QString Path = FExisting == u'/' ? QString() : FExisting;
        for (const QString& Name : Folder.mid(FExisting.size()).split(u'/', Qt::SkipEmptyParts)) {
            Path += u'/' + Name;
            const QByteArray Local = QFile::encodeName(Path);
            if (::mkdir(Local.constData(), 0777) == 0) {
                Made << Path;
                continue;
            }
            const int Reason = errno;
            struct stat Status;
            if (Reason == EEXIST && ::lstat(Local.constData(), &Status) == 0 && S_ISDIR(Status.st_mode))
                continue;
            Fail(QStringLiteral("Cannot create folder %1: %2")
                     .arg(Path, Reason == EEXIST ? QStringLiteral("something other than a folder stands there")
                                                 : FileSystemErrorText(Reason)));
        }
    };
    MakeFolder(FFolder);
    if (FWithImages)
        MakeFolder(FFolder + QStringLiteral("img"));
    for (const TksExportFile& File : FFiles) {
        if (!WouldChange(File))
            continue;
        // Checked again right before: the question may have stood open a while.
        if (const QString What = PlaceProblem(File.Path); !What.isEmpty())
            Fail(Refusal(File.Path, What));
        if (File.Bytes) {
            QString Error;
            if (!WriteFileAtomic(File.Path, *File.Bytes, &Error))
                Fail(Error);
        } else if (!QFile::remove(File.Path)) {
            Fail(QStringLiteral("Cannot delete file %1: %2").arg(File.Path, FileSystemErrorText(errno)));
        }
        const QString Folder = QFileInfo(File.Path).path();
        if (File.Bytes && Made.contains(Folder))
            Written << File.Path;
        else
            Kept = true;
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
    const KsResolvedPath Where = ResolvePath(Folder);
    return Where.State == KsResolvedPath::Resolved && IsSystemPath(Where);
}
