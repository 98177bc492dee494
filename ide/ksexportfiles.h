#pragma once
// Writing a project's export into a folder: the export files its item gives
// (GetProjectFilesBody) and the project images (an image list the item filled
// with PrepareImageList). Shared by the folder export and the page integration
// wizard.
//
//     TksExportPlan plan(folder, TksExportKind::Folder); // raises for a folder no export may use
//     plan.AddProjectFiles(item);
//     if (withImages) plan.AddImages(images);
//     if (!ConfirmExport(plan, parent)) return; // a link in a file's place raises; No answers false
//     plan.Write();                            // makes the folder, then writes
//
// The folder is resolved once, as the system resolves it (ResolvePath: a link is
// followed before the ".." after it, a ".." after a missing folder leads nowhere), and
// everything is checked and written there, never at the folder's text. Nothing is
// written while the plan is made: the question comes first, and No writes nothing.
// Every name comes from outside (the project, the installation) and goes through
// PathInFolder: a name that leads nowhere ("", "..") is skipped, a name with a folder
// part keeps only its file name, so nothing is written outside the folder and its
// "img". Every file lands there as a regular file: something else in its place (a
// symbolic link, even one that leads nowhere, a folder) refuses the whole export, as
// does anything but a folder in the place of "img". A file that already holds the
// bytes is left alone; only an entry without a body deletes an existing file of its
// name.
//
// An export is whole or not made. Every file is first written whole beside its place
// (a temporary file in the same folder); only when all are written are they moved
// in, each in one step over the file it replaces (the new file has the mode, group
// and access list the person gave the old one), and deletions happen then too. What a move replaced is
// kept aside until all are in. A failure at any step (a full or read-only disk, a
// refused place, a rename the system refuses) puts back what was moved, removes what
// was written and the folders the export made, and raises (KsException with the text
// for the person, saying why, and that nothing was written): the folder holds what it
// held before, byte for byte.
//
// Scripts (*.js) and style sheets (*.css) are written with the UTF-8 byte-order
// mark, so that a browser reads them as UTF-8 whatever the encoding of the page
// that loads them.
#include "ksbaseplugin_tlb.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// Where the export goes, which decides what it leaves alone.
enum class TksExportKind {
    // Into a folder of its own: every entry of the body.
    Folder,
    // Beside the person's page (the wizard): no page (*.html, *.htm) is written
    // or deleted, and a style sheet without rules leaves an existing one alone.
    BesidePage,
};

// One file an export writes or deletes.
struct TksExportFile {
    QString Path;                    // inside the folder or its "img"
    QString Name;                    // as the question lists it: "styles.css", "img/a.gif"
    std::optional<QByteArray> Bytes; // none: an existing file of the name is deleted
    // Replacing an existing file with other bytes asks first. The shared runtime
    // files (the same bytes in every component's export) do not ask.
    bool Ask = true;
};

// The root of the file system, a folder straight in it ("/home", "/var") or one that
// would be made there ("/newtop/site"), or any folder in those the system lives in
// ("/usr", "/etc", "/bin" and the like), the path resolved as the system resolves
// it: no export goes there. A path that does not resolve (a link that leads nowhere)
// is no such folder; TksExportPlan refuses it for what it is.
bool IsSystemFolder(const QString& Folder);

class TksExportPlan
{
public:
    // Raises "Choose a folder" for an empty Folder or one of blanks alone, "Give the
    // folder's full path" for a relative one, "Cannot create folder ..." for one the
    // system cannot resolve (a link that leads nowhere, a file on the way, a ".."
    // after a folder that does not exist), and refuses a system folder
    // (IsSystemFolder), naming the folder as typed.
    TksExportPlan(const QString& Folder, TksExportKind Kind);

    // The folder as the system resolves it, with a trailing "/": where the plan writes.
    const QString& Folder() const { return FFolder; }
    // The folder for the person, in double quotes: as typed, followed by where the
    // system finds it when that reads otherwise ("/srv/lnk/../site" (that is "/data/site")).
    QString NamedFolder() const;

    // The page the wizard merged, named Name in the folder: written first, without
    // asking, and no entry of the body touches it. Its place is checked as every
    // file's: a link there is refused, not followed.
    void AddPage(const QString& Name, const QByteArray& Bytes);
    // The entries of Item's export body (GetProjectFilesBody(false)), in order.
    void AddProjectFiles(Iks_BasePluginItem* Item);
    // The images of List, into the subfolder "img" (made even for an empty list).
    // Two images with one file name (ignoring case) make one file: the first in
    // list order, the one the designer's preview shows.
    void AddImages(Iks_ImageList* List);

    const std::vector<TksExportFile>& Files() const { return FFiles; }

    // Raises, naming it, for the first place a file (or "img", or a folder on the
    // way) cannot land as planned. Reads nothing but the folder's entries.
    void Check() const;
    // The names of the files that exist and would change (other bytes, or
    // deleted) and ask for it, in plan order.
    QStringList Changes() const;
    // Makes the folder with its missing parents, and "img" when images were added,
    // holds and checks them, then writes every file that would change beside its
    // place, and moves them in (or deletes), in order, each place checked again right
    // before. A link on the way, in the folder's place or in "img"'s refuses the
    // export, naming it. On a failure everything goes back as it was and it raises
    // saying why.
    void Write() const;

private:
    QString FolderPath() const; // FFolder without its trailing "/"
    bool InImages(const TksExportFile& File) const;

    QString FTyped;    // the folder as given
    QString FFolder;
    QString FPage;     // the path of the page added, if any
    TksExportKind FKind;
    bool FWithImages = false;
    std::vector<TksExportFile> FFiles;
};

// For tests: Hook runs with the path checked at each moment between a check of Write
// and the writes it guards, where another process could change what stands there:
// the folder once held (its path, without "/") and once checked (with "/"), "img",
// each file's place right before its file moves in. An empty Hook ends it.
void SetExportWriteHook(std::function<void(const QString& Checked)> Hook);

// Check, then, when files would change, one question listing them. False when the
// person answered No (nothing written).
bool ConfirmExport(const TksExportPlan& Plan, QWidget* Parent);

// The Bytes of a script or style sheet named Name with the UTF-8 byte-order mark
// in front (once); other files' bytes as they are.
QByteArray WithUtf8Mark(const QString& Name, const QByteArray& Bytes);

// The style sheet holds at least one rule (a "{" outside comments).
bool HasCssRules(const QByteArray& Bytes);
