#pragma once
// The folders and files of the program and of the user. One function answers each
// path; nothing else composes them. Folders are answered with a trailing "/".
//
// The program folder (the folder of the running executable) holds what the
// installation ships and is read-only at run time; everything the program writes
// goes below the user folder $XDG_DATA_HOME/kestrova-studio/, except the online
// update's work on the installation itself: its folder "Update/" belongs to the
// program folder, so that only who may change the program may change what the
// updater will do to it, and each installation has its own. Everything the update
// keeps about an installation lies there, the stored update list too: two
// installations of one user share nothing of it.
#include <QString>

// The folder of the running executable (QCoreApplication::applicationDirPath when an
// application object exists), or the folder set by SetProgramFolder.
QString ProgramFolder();
// Makes ProgramFolder answer Folder (for tests); an empty text restores the default.
void SetProgramFolder(const QString& Folder);

QString SystemFolder();           // runtime files, install.ini, NoSelection.htm
QString ImagesFolder();           // shipped pictures
QString ShippedTemplatesFolder(); // templates that come with the installation
QString HelpFolder();             // the HTML help pages
QString InstallIniFile();         // the installation file "install.ini" of the system folder

QString UserFolder();             // $XDG_DATA_HOME/kestrova-studio/
QString PreviewFolder();          // generated previews
QString UserTemplatesFolder();    // templates the user saved
QString UpdateFolder();           // the program folder's "Update/": everything the update keeps about it
QString StyleRepositoryFile();    // the style repository "ksStyles.ksst"
QString UpdateManifestFile();     // the last fetched update manifest: "kssupdate.xml" of the update folder
QString UpdateSignatureFile();    // its signature "kssupdate.xml.sig"

// The user's documents folder (the home folder where the desktop names none or it
// does not exist): where
// the file dialogs start when no last folder is stored, since the program folder is
// read-only once installed.
QString UserDocumentsFolder();

// The file-name part of a stored name: the text after the last "/", "\" or ":", so
// that names written on another system still lead to a plain file name.
QString FileNamePart(const QString& Name);
// FileNamePart of Name, or empty when that is empty, "." or "..": the guard for every
// file name taken from a project, template, manifest or other outside text.
QString SafeFileName(const QString& Name);
// Folder (with a trailing "/" added) followed by SafeFileName(Name); empty when the
// name is refused.
QString PathInFolder(const QString& Folder, const QString& Name);
// Both paths lead to the same place, compared as ResolvePath gives them (a relative
// path taken from the working folder).
bool IsSamePath(const QString& A, const QString& B);

// A full path as the system takes it when something is made there: name by name from
// the root, each symbolic link followed where it stands, so that a ".." after a link
// leads to the parent of the link's target ("a/link/../x" is not "a/x"). Names past
// the last existing folder are what making the path would create. A ".." after a name
// that does not exist leads nowhere, as the system finds it: it stops at the missing
// name ("a/new/../x" is neither "a/x" nor anything else).
//
//     const KsResolvedPath Where = ResolvePath(typed);
//     if (Where.State != KsResolvedPath::Resolved) ... // Where.Path names the culprit
//     ... check Where.Path, then write into Where.Path, never into typed ...
struct KsResolvedPath {
    enum {
        Resolved,     // Path: the whole path, without links, "." or ".." ("/" for the root)
        DanglingLink, // Path: a link on the way whose target does not exist
        LinkLoop,     // Path: a link on the way that leads round in a circle
        NotAFolder,   // Path: a file (or other non-folder) that stands where a folder must
        NotAbsolute,  // the path given is not a full path
        Missing,      // Path: a folder on the way that does not exist, with a ".." after it
    } State = Resolved;
    QString Path;
    // Resolved: the longest leading part of Path that exists ("/" at least).
    QString Existing;
};
KsResolvedPath ResolvePath(const QString& Path);
