#include "ksexportfiles.h"

#include "ksatomicfile.h"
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
#include <functional>
#include <sys/stat.h>
#include <utility>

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

// Runs at each moment between a check and the write it guards.
std::function<void(const QString&)>& WriteHook()
{
    static std::function<void(const QString&)> Hook;
    return Hook;
}

void Checked(const QString& Path)
{
    if (WriteHook())
        WriteHook()(Path);
}

// Writing File, named Name in the folder In, would change what stands there (a
// regular file, or nothing: the caller made sure). A folder not made yet holds nothing.
bool WouldChange(const KsFolderHandle& In, const QString& Name, const TksExportFile& File)
{
    struct stat Status;
    if (!In.IsOpen() || !In.Stat(Name, &Status) || !S_ISREG(Status.st_mode))
        return File.Bytes.has_value();
    return !File.Bytes || !In.Holds(Name, *File.Bytes);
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

QString SystemRefusal(const QString& Named)
{
    return QStringLiteral("%1 is the root of a file system or a folder of the system: choose a folder of your own for "
                          "the export")
        .arg(Named);
}

// Names the typed folder, and where it leads when that is elsewhere. A ".." stays as
// typed: taking it back as text ("a/link/../x" as "a/x") would name a folder that is
// neither the one typed nor the one the system finds.
QString FolderNamed(const QString& Typed, const KsResolvedPath& Where)
{
    const QString Shown = Typed.split(u'/').contains(QStringLiteral("..")) ? Typed : QDir::cleanPath(Typed);
    return Shown == Where.Path ? QStringLiteral("\"%1\"").arg(Shown)
                               : QStringLiteral("\"%1\" (that is \"%2\")").arg(Shown, Where.Path);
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
        throw EInOutError(SystemRefusal(FolderNamed(Folder, Where)) + QStringLiteral(". Nothing was written."));
    return Where;
}

// What stands at Name in In when it is no place for an export's file to land (empty
// when it is: nothing, or a regular file).
QString PlaceProblem(const KsFolderHandle& In, const QString& Name)
{
    struct stat Status;
    if (!In.IsOpen() || !In.Stat(Name, &Status))
        return {};
    if (S_ISLNK(Status.st_mode))
        return QStringLiteral("a symbolic link");
    if (!S_ISREG(Status.st_mode))
        return QStringLiteral("not a regular file");
    return {};
}

QString Refusal(const QString& Path, const QString& What)
{
    return QStringLiteral("\"%1\" is %2: the export writes only regular files inside its folder").arg(Path, What);
}

// Why the folder Place, on the way to the export's folder or that folder itself,
// cannot be held (KsFolderHandle's errno).
QString FolderProblem(const QString& Place, int Reason)
{
    if (Reason == ELOOP)
        return QStringLiteral("\"%1\" is a symbolic link: the export writes only into the folder it checked").arg(Place);
    return QStringLiteral("Cannot create folder %1: %2")
        .arg(Place, Reason == ENOTDIR || Reason == EEXIST ? QStringLiteral("something other than a folder stands there")
                                                           : FileSystemErrorText(Reason));
}

// The export's folder and its "img" as they stand, held for reading what is in them
// (a folder not made yet stays closed). Raises for a link or anything but a folder
// on the way or in either place.
std::pair<KsFolderHandle, KsFolderHandle> StandingFolders(const QString& Folder, bool WithImages, const QString& Tail)
{
    QString Failed;
    KsFolderHandle Top = KsFolderHandle::Open(Folder, nullptr, &Failed);
    if (!Top.IsOpen() && errno != ENOENT)
        throw EInOutError(FolderProblem(Failed, errno) + Tail);
    KsFolderHandle Images;
    if (WithImages && Top.IsOpen()) {
        const QString ImageFolder = AddTrailingBackslash(Folder) + QStringLiteral("img");
        struct stat Status;
        if (Top.Stat(QStringLiteral("img"), &Status) && S_ISLNK(Status.st_mode))
            throw EInOutError(Refusal(ImageFolder, QStringLiteral("a symbolic link")) + Tail);
        Images = Top.Folder(QStringLiteral("img"));
        if (!Images.IsOpen() && errno != ENOENT)
            throw EInOutError((errno == ELOOP || errno == ENOTDIR ? Refusal(ImageFolder, QStringLiteral("not a folder"))
                                                                   : FolderProblem(ImageFolder, errno)) +
                              Tail);
    }
    return {std::move(Top), std::move(Images)};
}

const QString NothingWritten = QStringLiteral(". Nothing was written.");
const QString WrittenStays = QStringLiteral(". What was written before it stays.");

} // namespace

TksExportPlan::TksExportPlan(const QString& Folder, TksExportKind Kind) : FKind(Kind)
{
    const KsResolvedPath Where = CheckedFolder(Folder);
    FFolder = AddTrailingBackslash(Where.Path);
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

QString TksExportPlan::FolderPath() const
{
    return FFolder.size() > 1 ? FFolder.chopped(1) : FFolder;
}

bool TksExportPlan::InImages(const TksExportFile& File) const
{
    return QStringView(File.Path).sliced(FFolder.size()).contains(u'/');
}

void TksExportPlan::Check() const
{
    const auto [Folder, Images] = StandingFolders(FolderPath(), FWithImages, NothingWritten);
    for (const TksExportFile& File : FFiles)
        if (const QString What = PlaceProblem(InImages(File) ? Images : Folder, FileNamePart(File.Path)); !What.isEmpty())
            throw EInOutError(Refusal(File.Path, What) + NothingWritten);
}

QStringList TksExportPlan::Changes() const
{
    const auto [Folder, Images] = StandingFolders(FolderPath(), FWithImages, NothingWritten);
    QStringList Names;
    for (const TksExportFile& File : FFiles) {
        const KsFolderHandle& In = InImages(File) ? Images : Folder;
        const QString Name = FileNamePart(File.Path);
        struct stat Status;
        if (File.Ask && In.IsOpen() && In.Stat(Name, &Status) && S_ISREG(Status.st_mode) && WouldChange(In, Name, File))
            Names << (File.Bytes ? File.Name : QStringLiteral("%1 (deleted)").arg(File.Name));
    }
    return Names;
}

void TksExportPlan::Write() const
{
    // What this export made, taken back when it fails: the folders, and the files
    // written into them, each through the handle of the folder it went into. Whatever
    // was written or deleted in a folder that was there stays.
    KsMadeFolders Made;
    std::vector<std::pair<const KsFolderHandle*, QString>> Written;
    bool Kept = false;
    const auto Fail = [&](const QString& Text) {
        for (auto File = Written.crbegin(); File != Written.crend(); ++File)
            File->first->Remove(File->second);
        Made.TakeBack();
        throw EInOutError(Text + (Kept ? WrittenStays : NothingWritten));
    };
    // The folder is walked name by name as it was resolved, following no link, and
    // held: what is checked next is the folder every file goes into, wherever its
    // path leads meanwhile.
    QString Failed;
    const KsFolderHandle Folder = KsFolderHandle::Open(FolderPath(), &Made, &Failed);
    if (!Folder.IsOpen())
        Fail(FolderProblem(Failed, errno));
    const bool FolderMade = Made.Count() > 0;
    struct stat Status;
    const QString Held = Folder.Path();
    if (::fstat(Folder.Fd(), &Status) != 0 || !S_ISDIR(Status.st_mode) || Held != FolderPath())
        Fail(QStringLiteral("\"%1\" moved while the export was written: the export writes only into the folder it "
                            "checked")
                 .arg(FolderPath()));
    if (IsSystemFolder(Held))
        Fail(SystemRefusal(QStringLiteral("\"%1\"").arg(Held)));
    Checked(FFolder);
    KsFolderHandle Images;
    bool ImagesMade = false;
    if (FWithImages) {
        const int Before = Made.Count();
        Images = Folder.Folder(QStringLiteral("img"), &Made, &Failed);
        if (!Images.IsOpen())
            Fail(errno == ELOOP || errno == ENOTDIR ? Refusal(FFolder + QStringLiteral("img"),
                                                              errno == ELOOP ? QStringLiteral("a symbolic link")
                                                                             : QStringLiteral("not a folder"))
                                                    : FolderProblem(Failed, errno));
        ImagesMade = Made.Count() > Before;
        Checked(FFolder + QStringLiteral("img"));
    }
    for (const TksExportFile& File : FFiles) {
        const bool InImageFolder = InImages(File);
        const KsFolderHandle& In = InImageFolder ? Images : Folder;
        const QString Name = FileNamePart(File.Path);
        // Checked again right before: the question may have stood open a while.
        if (const QString What = PlaceProblem(In, Name); !What.isEmpty())
            Fail(Refusal(File.Path, What));
        if (!WouldChange(In, Name, File))
            continue;
        Checked(File.Path);
        if (File.Bytes) {
            // Renamed into place in the folder held: a link put in the file's place
            // meanwhile is replaced, never written through.
            KsAtomicFile Out(In, Name);
            if (!Out.Open() || !Out.Write(*File.Bytes) || !Out.Commit()) {
                const QString Why = Out.Errno() ? FileSystemErrorText(Out.Errno()) : Out.ErrorString();
                Out.Cancel(); // its temporary file goes before the folders it stands in
                Fail(QStringLiteral("Cannot write file \"%1\": %2").arg(File.Path, Why));
            }
        } else if (!In.Remove(Name) && errno != ENOENT) {
            Fail(QStringLiteral("Cannot delete file %1: %2").arg(File.Path, FileSystemErrorText(errno)));
        }
        if (File.Bytes && (InImageFolder ? ImagesMade : FolderMade))
            Written.emplace_back(&In, Name);
        else
            Kept = true;
    }
}

void SetExportWriteHook(std::function<void(const QString& Checked)> Hook)
{
    WriteHook() = std::move(Hook);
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
