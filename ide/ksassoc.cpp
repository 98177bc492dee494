/*
 * Registers the program as the handler of project file extensions, both as Windows registry
 * file-type keys and as a per-user MIME package, desktop entry and icons under the generic data
 * folder. KsWriteFileAssociation reads the extensions from the FileExtToAssociate section of an
 * ini file, writes the registry keys, then writes the desktop files and refreshes the desktop
 * databases. The file also loads a base plug-in library to call its registration entry point,
 * reads the start mode from the first command-line parameter, and runs a start step, turning any
 * exception into a failure message.
 */
#include "ksassoc.h"

#include "kscomerror.h"
#include "kscomruntime.h"
#include "ksinifile.h"
#include "ksregistry.h"
#include "ksshellutils.h"
#include "ksstrutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr const char* FileTypeKey = "KestrovaProjectFile";

// Only letters and digits pass, so an entry such as "ksp" is kept while ".ksp", "k p" or an empty
// value is dropped before it reaches a registry key or a glob pattern.
bool IsPlainExtension(const QString& ext)
{
    if (ext.isEmpty()) return false;
    for (const QChar c : ext)
        if (!c.isLetterOrNumber()) return false;
    return true;
}

QString UserDataFolder()
{
    return AddTrailingBackslash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

// One argument of a desktop entry's Exec line: quoted, with the characters the
// format reserves escaped, so that a program path with blanks or "$" stays one
// literal argument.
QString DesktopExecArgument(const QString& arg)
{
    // Each reserved character gets a backslash first, and the doubling below applies afterwards:
    // for a path my$app the loop gives my\$app, and the final text inside the quotes is my\\$app.
    QString quoted;
    for (const QChar c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    // A percent sign is doubled because the Exec line treats % as the start of a field code.
    quoted.replace("%", "%%");
    // The desktop entry format reads "\\" inside a string value as "\", so the
    // backslashes of the quoting are doubled once more.
    quoted.replace("\\", "\\\\");
    return '"' + quoted + '"';
}

QString XmlEscaped(const QString& text)
{
    // HTML escaping covers the characters XML reserves in a double-quoted attribute, which is all
    // a glob pattern needs here.
    return text.toHtmlEscaped();
}

void RunIfPresent(const QString& program, const QStringList& args)
{
    // A tool that is not on the path is skipped silently; one that runs is given up to ten
    // seconds, and its result is not checked.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) return;
    QProcess process;
    process.start(path, args);
    process.waitForFinished(10000);
}

void WriteFreedesktopAssociation(const QStringList& exts, const QString& programFile)
{
    const QString data = UserDataFolder();
    QString mime = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                   "  <mime-type type=\"" + QString(KsProjectMimeType) + "\">\n"
                   "    <comment>Kestrova Studio project</comment>\n";
    for (const QString& ext : exts) mime += "    <glob pattern=\"*." + XmlEscaped(ext.toLower()) + "\"/>\n";
    mime += "  </mime-type>\n</mime-info>\n";
    // Each target folder is created before the atomic write, since the user's data folder may not
    // hold it yet.
    CreateDirectoryPath(QFileInfo(KsMimePackageFile()).absolutePath());
    WriteTextFileAtomic(KsMimePackageFile(), mime);

    const QString desktop = "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Kestrova Studio\n"
                            "Comment=Open with Kestrova Studio\n"
                            "Exec=" + DesktopExecArgument(programFile) + " %f\n"
                            "Icon=kestrova-studio\n"
                            "Terminal=false\n"
                            "Categories=Development;WebDevelopment;\n"
                            "MimeType=" + QString(KsProjectMimeType) + ";\n";
    CreateDirectoryPath(QFileInfo(KsDesktopEntryFile()).absolutePath());
    WriteTextFileAtomic(KsDesktopEntryFile(), desktop);
    // Icons come from the program's resources, one per size; a size with no resource is skipped.
    for (const int size : KsProgramPictureSizes) {
        QFile picture(KsProgramPictureFile(size));
        if (!picture.open(QIODevice::ReadOnly)) continue;
        CreateDirectoryPath(QFileInfo(KsDesktopIconFile(size)).absolutePath());
        WriteFileAtomic(KsDesktopIconFile(size), picture.readAll());
    }

    // The databases are rebuilt after all files are in place, so the new type and entry are picked
    // up.
    RunIfPresent("update-mime-database", {data + "mime"});
    RunIfPresent("update-desktop-database", {data + "applications"});
}

} // namespace

QString KsMimePackageFile()
{
    return UserDataFolder() + "mime/packages/kestrova-studio.xml";
}

QString KsDesktopEntryFile()
{
    return UserDataFolder() + "applications/kestrova-studio.desktop";
}

QString KsProgramPictureFile(int size)
{
    return QStringLiteral(":/ide/program/kestrova-studio-%1.png").arg(size);
}

QString KsDesktopIconFile(int size)
{
    return UserDataFolder() + QStringLiteral("icons/hicolor/%1x%1/apps/kestrova-studio.png").arg(size);
}

QStringList KsAssociationExtensions(const QString& iniFile, bool* hasKeys)
{
    if (hasKeys) *hasKeys = false;
    QStringList exts;
    // A missing or unreadable file gives no extensions and leaves hasKeys false.
    if (!QFileInfo(iniFile).isFile()) return exts;
    TksIniFile ini;
    if (!ini.LoadFromFile(iniFile)) return exts;
    const QStringList keys = ini.ReadSection("FileExtToAssociate");
    // hasKeys reports that the section has entries even if none of them is a usable extension, so
    // a caller can tell an empty section from a list of bad values.
    if (hasKeys) *hasKeys = !keys.isEmpty();
    for (const QString& key : keys) {
        const QString ext = ini.ReadString("FileExtToAssociate", key).trimmed();
        if (IsPlainExtension(ext)) exts << ext;
    }
    return exts;
}

void KsWriteFileAssociation(const QString& iniFile, const QString& programFile)
{
    bool hasKeys = false;
    const QStringList exts = KsAssociationExtensions(iniFile, &hasKeys);
    // Nothing is written unless the section has at least one entry. If every entry is invalid, the
    // file type and desktop files are still written, just with no extensions.
    if (!hasKeys) return;
    KsRegistry& reg = KsRegistry::instance();
    // Both the program and the opened file are quoted, %1 being the file the shell passes.
    const QString command = '"' + programFile + "\" \"%1\"";
    const QString type = FileTypeKey;
    reg.writeValue(HKEY_CLASSES_ROOT, type, "", "Kestrova Studio project");
    reg.writeValue(HKEY_CLASSES_ROOT, type + "\\DefaultIcon", "", programFile + ",0");
    reg.writeValue(HKEY_CLASSES_ROOT, type + "\\shell\\Open\\Command", "", command);
    reg.writeValue(HKEY_CLASSES_ROOT, type + "\\shell\\OpenWithKestrovaStudio", "", "Open with Kestrova Studio");
    reg.writeValue(HKEY_CLASSES_ROOT, type + "\\shell\\OpenWithKestrovaStudio\\Command", "", command);
    // Every extension key points to the one file type, so all listed extensions share one open
    // command and icon.
    for (const QString& ext : exts) reg.writeValue(HKEY_CLASSES_ROOT, "." + ext, "", type);
    WriteFreedesktopAssociation(exts, programFile);
}

void KsRegisterBaseLibrary(const QString& folder)
{
    const QString file = AddTrailingBackslash(folder) + "ksBasePlugin.so";
    // A missing library, a failed load or a library without the symbol each end quietly, with
    // nothing registered.
    if (!QFileInfo(file).isFile()) return;
    void* module = KsLoadModule(file);
    if (!module) return;
    if (auto regServer = reinterpret_cast<DllRegisterServerFn>(KsModuleSymbol(module, "DllRegisterServer")))
        regServer();
}

KsStartMode KsStartModeOf(const QStringList& parameters)
{
    // value(0) gives an empty string for an empty list, which falls through to Normal.
    const QString first = parameters.value(0);
    if (IsSameText(first, "/ASSOC")) return KsStartMode::Associate;
    if (IsSameText(first, "/UNASSOC")) return KsStartMode::Unassociate;
    return KsStartMode::Normal;
}

bool KsRunStartStep(const std::function<void()>& step, QString& failure)
{
    // failure is cleared first, so a successful step leaves it empty.
    failure.clear();
    try {
        step();
        return true;
    } catch (const KsException& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    // A failure without readable text, including any exception of another type, gets a general
    // message, so a false return always comes with something to show.
    if (failure.trimmed().isEmpty()) failure = QStringLiteral("Kestrova Studio could not start because of an unexpected error.");
    return false;
}
