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
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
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
    case KsResolvedPath::Missing:
        return QStringLiteral("\"%1\" does not exist, so the \"..\" after it leads nowhere").arg(Where.Path);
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

// Names the typed folder, and where it leads (Resolved) when that is elsewhere. A ".."
// stays as typed: taking it back as text ("a/link/../x" as "a/x") would name a folder
// that is neither the one typed nor the one the system finds.
QString FolderNamed(const QString& Typed, const QString& Resolved)
{
    const QString Shown = Typed.split(u'/').contains(QStringLiteral("..")) ? Typed : QDir::cleanPath(Typed);
    return Shown == Resolved ? QStringLiteral("\"%1\"").arg(Shown)
                             : QStringLiteral("\"%1\" (that is \"%2\")").arg(Shown, Resolved);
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
                              .arg(FolderNamed(Folder, Where.Path)));
    if (IsSystemPath(Where))
        throw EInOutError(SystemRefusal(FolderNamed(Folder, Where.Path)) + QStringLiteral(". Nothing was written."));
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

QByteArray Encoded(const QString& Name)
{
    return QFile::encodeName(Name);
}

// A name beside Name for a file of the export on its way in or out of Name's place.
QString BesideName(const QString& Name)
{
    return QStringLiteral("%1.%2").arg(Name).arg(QRandomGenerator::global()->bounded(quint32(2176782336u)), 6, 36,
                                                 QLatin1Char('0'));
}

// The file system cannot take the step asked (a swap of two names, or a rename that
// keeps what stands at its target).
bool Unsupported(int Error)
{
    return Error == EINVAL || Error == ENOSYS || Error == EOPNOTSUPP;
}

// Renames From to To in the folder In (Flags: RENAME_EXCHANGE, RENAME_NOREPLACE or
// none). False with errno set.
bool RenameIn(const KsFolderHandle& In, const QString& From, const QString& To, unsigned Flags)
{
    return ::renameat2(In.Fd(), Encoded(From).constData(), In.Fd(), Encoded(To).constData(), Flags) == 0;
}

// Moves what stands at Name in In to a name of its own beside it (*Aside). False with
// errno set: ENOENT when nothing stands there.
bool MoveAside(const KsFolderHandle& In, const QString& Name, QString* Aside)
{
    for (int Attempt = 0; Attempt < 16; ++Attempt) {
        const QString Beside = BesideName(Name);
        bool Moved = RenameIn(In, Name, Beside, RENAME_NOREPLACE);
        if (!Moved && Unsupported(errno)) {
            // A file system that cannot keep what stands at a rename's target: the
            // name is looked at first.
            struct stat Status;
            if (In.Stat(Beside, &Status))
                continue;
            Moved = RenameIn(In, Name, Beside, 0);
        }
        if (Moved) {
            *Aside = Beside;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Writes Bytes, whole and on the disk, to a new file beside Name in In, with the mode,
// owner, group and access list of the regular file standing at Name, read through the
// folder held (see KsGiveAccess: where its group cannot be given, nobody but the
// person writes the new file); those of a new file when none stands there. Answers the
// new file's name, or empty with errno set.
QString StageFile(const KsFolderHandle& In, const QString& Name, const QByteArray& Bytes)
{
    KsFileAccess Old;
    bool Replaces = false;
    if (In.ReadAccess(Name, &Old))
        Replaces = S_ISREG(Old.Mode);
    else if (errno != ENOENT && errno != ELOOP) // a file whose rights cannot be read could not keep them
        return {};
    // An existing file that may not be written is not replaced either.
    if (Replaces && ::faccessat(In.Fd(), Encoded(Name).constData(), W_OK, 0) != 0)
        return {};
    const mode_t Mode = Replaces ? Old.Mode & 07777 : 0666 & ~KsCurrentUmask();
    KsPrepareFile Prepare;
    if (Replaces)
        Prepare = [Old](int Fd, mode_t* Mode) { return KsGiveAccess(Fd, Old, KsAccessFrom::Same, Mode, nullptr); };
    for (int Attempt = 0; Attempt < 16; ++Attempt) {
        const QString Staged = BesideName(Name);
        const int Fd = KsCreateFileAt(In.Fd(), Staged, Mode, Prepare);
        if (Fd < 0 && errno == EEXIST)
            continue;
        if (Fd < 0)
            return {};
        bool Written = KsWriteAll(Fd, Bytes.constData(), Bytes.size()) && ::fsync(Fd) == 0;
        int Error = errno;
        if (::close(Fd) != 0 && Written) {
            Written = false;
            Error = errno;
        }
        if (Written)
            return Staged;
        In.Remove(Staged);
        errno = Error;
        return {};
    }
    return {};
}

// The files of an export on their way in. Each is first written whole beside its place
// (Stage); only when all are, they are moved in (MoveIn), in order, each in one step
// over what stood in its place, which is kept aside beside it. A deletion only moves
// the file aside. Until Finish drops what was kept aside, TakeBack puts every place as
// it was: the folder holds what it held before, byte for byte, with the same
// permissions, nothing more.
class TksExportMoves
{
public:
    struct Move {
        const KsFolderHandle* In = nullptr;
        QString Name;         // the place in In
        QString Path;         // the place, for the person
        bool Delete = false;  // an entry without a body
        QString Staged;       // the new bytes, until they are in
        QString Aside;        // what stood in the place, once moved aside
        bool Started = false; // the place was changed
    };

    TksExportMoves() = default;
    TksExportMoves(const TksExportMoves&) = delete;
    TksExportMoves& operator=(const TksExportMoves&) = delete;
    ~TksExportMoves() { TakeBack(); }

    // Writes the new bytes of the file Name in In beside it; a deletion writes nothing
    // yet. False with errno set.
    bool Stage(const KsFolderHandle& In, const QString& Name, const QString& Path, const std::optional<QByteArray>& Bytes)
    {
        Move File{&In, Name, Path, !Bytes.has_value()};
        if (Bytes) {
            File.Staged = StageFile(In, Name, *Bytes);
            if (File.Staged.isEmpty())
                return false;
        }
        FMoves.push_back(std::move(File));
        return true;
    }

    std::vector<Move>& Moves() { return FMoves; }

    // Moves File in (or, for a deletion, what stands in its place aside). False with
    // errno set.
    static bool MoveIn(Move& File)
    {
        const KsFolderHandle& In = *File.In;
        File.Started = true;
        if (File.Delete)
            return MoveAside(In, File.Name, &File.Aside) || errno == ENOENT;
        for (int Attempt = 0; Attempt < 16; ++Attempt) {
            // Swapped with what stands in the place, in one step: a reader finds the
            // old file or the new one, and the old one keeps the staged file's name
            // until the export is in.
            if (RenameIn(In, File.Staged, File.Name, RENAME_EXCHANGE)) {
                File.Aside = std::exchange(File.Staged, QString());
                return true;
            }
            if (errno == ENOENT) { // nothing stands there
                if (RenameIn(In, File.Staged, File.Name, RENAME_NOREPLACE)) {
                    File.Staged.clear();
                    return true;
                }
                if (errno == EEXIST) // something came meanwhile: swapped with it
                    continue;
            }
            if (!Unsupported(errno))
                return false;
            // A file system that swaps no names: what stands there goes aside first.
            if (!MoveAside(In, File.Name, &File.Aside) && errno != ENOENT)
                return false;
            if (!RenameIn(In, File.Staged, File.Name, 0))
                return false;
            File.Staged.clear();
            return true;
        }
        errno = EEXIST;
        return false;
    }

    // Every file is in: what was kept aside goes.
    void Finish()
    {
        for (const Move& File : FMoves)
            if (!File.Aside.isEmpty())
                File.In->Remove(File.Aside);
        FMoves.clear();
    }

    // Puts back what stood in each place changed, the last first, and removes what was
    // staged. Answers, for a place whose old file could not be put back, where it is kept.
    QStringList TakeBack()
    {
        QStringList Kept;
        for (auto File = FMoves.rbegin(); File != FMoves.rend(); ++File) {
            if (!File->Started)
                continue;
            if (!File->Aside.isEmpty()) {
                // Renamed over the new file in one step, or into the place a deletion emptied.
                if (!RenameIn(*File->In, File->Aside, File->Name, 0))
                    Kept << QStringLiteral("the old \"%1\" is kept as \"%2\"")
                                .arg(File->Path, File->Path.chopped(File->Name.size()) + File->Aside);
            } else if (!File->Delete && File->Staged.isEmpty()) {
                File->In->Remove(File->Name); // a new file where nothing stood
            }
        }
        for (const Move& File : FMoves)
            if (!File.Staged.isEmpty())
                File.In->Remove(File.Staged);
        FMoves.clear();
        return Kept;
    }

private:
    std::vector<Move> FMoves;
};

const QString NothingWritten = QStringLiteral(". Nothing was written.");

} // namespace

TksExportPlan::TksExportPlan(const QString& Folder, TksExportKind Kind) : FTyped(Folder), FKind(Kind)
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
    // Whole or not at all: every file is written beside its place first, and moved in
    // only when all are. On a failure what was moved in goes back, what was staged
    // goes, and so do the folders the export made: the folders are as they were.
    KsMadeFolders Made;
    KsFolderHandle Folder;
    KsFolderHandle Images;
    TksExportMoves Moves; // after the folders its files stand in: taken back before they close
    const auto Fail = [&](const QString& Text) {
        const QStringList Kept = Moves.TakeBack();
        Made.TakeBack();
        throw EInOutError(Text + (Kept.isEmpty() ? NothingWritten
                                                 : QStringLiteral(". Not every file could be put back as it was: %1.")
                                                       .arg(Kept.join(QStringLiteral("; ")))));
    };
    // The folder is walked name by name as it was resolved, following no link, and
    // held: what is checked next is the folder every file goes into, wherever its
    // path leads meanwhile.
    QString Failed;
    Folder = KsFolderHandle::Open(FolderPath(), &Made, &Failed);
    if (!Folder.IsOpen())
        Fail(FolderProblem(Failed, errno));
    // The folder held is judged as it is, by the one path the system gives for it now:
    // no second walk of a path another process may be changing.
    KsResolvedPath Held;
    Held.Path = Held.Existing = Folder.Path();
    Checked(FolderPath());
    struct stat Status;
    if (::fstat(Folder.Fd(), &Status) != 0 || !S_ISDIR(Status.st_mode) || Held.Path != FolderPath())
        Fail(QStringLiteral("%1 moved while the export was written: the export writes only into the folder it checked")
                 .arg(NamedFolder()));
    if (IsSystemPath(Held))
        Fail(SystemRefusal(NamedFolder()));
    Checked(FFolder);
    if (FWithImages) {
        Images = Folder.Folder(QStringLiteral("img"), &Made, &Failed);
        if (!Images.IsOpen())
            Fail(errno == ELOOP || errno == ENOTDIR ? Refusal(FFolder + QStringLiteral("img"),
                                                              errno == ELOOP ? QStringLiteral("a symbolic link")
                                                                             : QStringLiteral("not a folder"))
                                                    : FolderProblem(Failed, errno));
        Checked(FFolder + QStringLiteral("img"));
    }
    for (const TksExportFile& File : FFiles) {
        const KsFolderHandle& In = InImages(File) ? Images : Folder;
        const QString Name = FileNamePart(File.Path);
        // Checked again: the question may have stood open a while.
        if (const QString What = PlaceProblem(In, Name); !What.isEmpty())
            Fail(Refusal(File.Path, What));
        if (WouldChange(In, Name, File) && !Moves.Stage(In, Name, File.Path, File.Bytes))
            Fail(QStringLiteral("Cannot write file \"%1\": %2").arg(File.Path, FileSystemErrorText(errno)));
    }
    for (TksExportMoves::Move& File : Moves.Moves()) {
        // Checked right before each move: a link put in the place is replaced, never
        // written through.
        if (const QString What = PlaceProblem(*File.In, File.Name); !What.isEmpty())
            Fail(Refusal(File.Path, What));
        Checked(File.Path);
        if (!TksExportMoves::MoveIn(File))
            Fail((File.Delete ? QStringLiteral("Cannot delete file %1: %2") : QStringLiteral("Cannot write file \"%1\": %2"))
                     .arg(File.Path, FileSystemErrorText(errno)));
    }
    // The new names last through a power cut before the old files go.
    if (!Folder.Sync() || (Images.IsOpen() && !Images.Sync()))
        Fail(QStringLiteral("Cannot write folder %1: %2").arg(NamedFolder(), FileSystemErrorText(errno)));
    Moves.Finish();
}

QString TksExportPlan::NamedFolder() const
{
    return FolderNamed(FTyped, FolderPath());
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
