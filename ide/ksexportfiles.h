#pragma once
// Writing a project's export into a folder: the export files its item gives
// (GetProjectFilesBody) and the project images (an image list the item filled
// with PrepareImageList). Shared by the folder export and the page integration
// wizard.
//
//     TksExportPlan plan(folder, TksExportKind::Folder);
//     plan.AddProjectFiles(item);
//     if (withImages) plan.AddImages(images);
//     if (!ConfirmExport(plan, parent)) return; // a link in a file's place raises; No answers false
//     ForceExportFolder(folder);
//     plan.Write();
//
// Nothing is written while the plan is made: the question comes first, and No
// writes nothing. Every name comes from outside (the project, the installation)
// and goes through PathInFolder: a name that leads nowhere ("", "..") is skipped,
// a name with a folder part keeps only its file name, so nothing is written
// outside the folder and its "img". Every file lands there as a regular file:
// something else in its place (a symbolic link, even one that leads nowhere, a
// folder) refuses the whole export, as does anything but a folder in the place
// of "img". Every file is written whole to a temporary file in its folder and
// renamed into place; a file that already holds the bytes is left alone. Only
// an entry without a body deletes an existing file of its name. Write failures
// raise (KsException with the text for the person) and leave what was written
// so far.
//
// Scripts (*.js) and style sheets (*.css) are written with the UTF-8 byte-order
// mark, so that a browser reads them as UTF-8 whatever the encoding of the page
// that loads them.
#include "ksbaseplugin_tlb.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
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

// The root of the file system, a folder straight in it ("/home", "/var"), or any
// folder in those the system lives in ("/usr", "/etc", "/bin" and the like), links
// resolved: no export goes there.
bool IsSystemFolder(const QString& Folder);

class TksExportPlan
{
public:
    // Raises "Choose a folder" for an empty Folder or one of blanks alone, "Give the
    // folder's full path" for a relative one, and refuses a system folder (IsSystemFolder).
    TksExportPlan(const QString& Folder, TksExportKind Kind);

    // The entries of Item's export body (GetProjectFilesBody(false)), in order.
    // Protected names a file that no entry may touch (the page the wizard merged),
    // whatever the entry's name.
    void AddProjectFiles(Iks_BasePluginItem* Item, const QString& Protected = {});
    // The images of List, into the subfolder "img" (made even for an empty list).
    // Two images with one file name (ignoring case) make one file: the first in
    // list order, the one the designer's preview shows.
    void AddImages(Iks_ImageList* List);

    const std::vector<TksExportFile>& Files() const { return FFiles; }

    // Raises, naming it, for the first place a file (or "img") cannot land as
    // planned. Reads nothing but the folder's entries.
    void Check() const;
    // The names of the files that exist and would change (other bytes, or
    // deleted) and ask for it, in plan order.
    QStringList Changes() const;
    // Makes "img" when images were added and writes or deletes every file that
    // would change, in order.
    void Write() const;

private:
    QString FFolder;
    TksExportKind FKind;
    bool FWithImages = false;
    std::vector<TksExportFile> FFiles;
};

// Check, then, when files would change, one question listing them. False when the
// person answered No (nothing written).
bool ConfirmExport(const TksExportPlan& Plan, QWidget* Parent);

// A folder for the export, with every missing parent. Raises "Cannot create folder %s";
// an empty or relative path raises as TksExportPlan does.
void ForceExportFolder(const QString& Folder);

// The Bytes of a script or style sheet named Name with the UTF-8 byte-order mark
// in front (once); other files' bytes as they are.
QByteArray WithUtf8Mark(const QString& Name, const QByteArray& Bytes);

// The style sheet holds at least one rule (a "{" outside comments).
bool HasCssRules(const QByteArray& Bytes);
