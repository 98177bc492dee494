#pragma once
// The studio's start-up switches: the file association written by "/ASSOC",
// the registration of the base library shipped beside the program and the
// failure of the start itself.
#include <QString>
#include <QStringList>

#include <functional>

// The extensions of section "FileExtToAssociate" of the installation file, in
// file order: empty values are skipped, and so is any value that is not made of
// letters and digits only (it would change what the written keys and patterns
// mean). HasKeys tells whether the section has at least one key.
QStringList KsAssociationExtensions(const QString& iniFile, bool* hasKeys = nullptr);

// "/ASSOC": writes the project file type for the extensions of IniFile, for
// ProgramFile: the class keys of the registry, a shared-mime-info type, a
// desktop entry and its icon in the user's data folder. A missing file or a section without
// keys writes nothing.
void KsWriteFileAssociation(const QString& iniFile, const QString& programFile);

// The program picture, drawn in these sizes: the window icon, the about box and
// the desktop entry's icon "kestrova-studio" (installed by KsWriteFileAssociation
// into the user's icon theme folder).
inline constexpr int KsProgramPictureSizes[] = {16, 32, 48, 128, 256};
// The resource of one size of the program picture.
QString KsProgramPictureFile(int size);
// Where KsWriteFileAssociation installs one size of it.
QString KsDesktopIconFile(int size);

// The MIME type name of the studio's project files.
inline constexpr const char* KsProjectMimeType = "application/x-kestrova-project";
// The files KsWriteFileAssociation writes below the user's data folder.
QString KsMimePackageFile();
QString KsDesktopEntryFile();

// Registers the base library found in Folder (what an installer does); a
// library that is missing or fails to register is left to the check that follows.
void KsRegisterBaseLibrary(const QString& folder);

// The answer of the studio's command line: what the first parameter asks for.
enum class KsStartMode { Normal, Associate, Unassociate };
KsStartMode KsStartModeOf(const QStringList& parameters);

// Runs one step of the start (building the main window). Answers true when it
// ended normally; else Failure is the text of the start-up error box: the
// exception's message, or a general text when it has none or is of no known
// kind. Nothing the step throws gets past this.
bool KsRunStartStep(const std::function<void()>& step, QString& failure);
