/*
 * Tests the start-up helpers: the start mode picked from the command line, the file association
 * written from an ini file's FileExtToAssociate section, registering the base library, the splash
 * status line, and KsRunStartStep, which turns a failing step into error-box text. The association
 * tests share one set of HKEY_CLASSES_ROOT keys and desktop files, so each of them first calls
 * ForgetAssociation and then checks only what its own call wrote. The helpers at the top read and
 * write plain text files for those checks.
 */
#include "ksassoc.h"
#include "kscomerror.h"
#include "ksregistry.h"
#include "ufrmsplash.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QString ReadText(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened reads as an empty string, so the contains checks below then
    // fail.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString WriteIni(const QTemporaryDir& dir, const QString& text)
{
    const QString name = dir.filePath("install.ini");
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    return name;
}

QString Default(const QString& key)
{
    // The empty value name reads the key's default value; "<missing>" tells an absent key apart
    // from an empty value.
    return KsRegistry::instance().value(HKEY_CLASSES_ROOT, key, "", "<missing>");
}

void ForgetAssociation()
{
    KsRegistry& reg = KsRegistry::instance();
    // Removes the type key, every key starting with a dot, and all files the association writes,
    // so each test starts from nothing.
    reg.deleteKey(HKEY_CLASSES_ROOT, "KestrovaProjectFile");
    for (const QString& key : reg.subKeyNames(HKEY_CLASSES_ROOT, ""))
        if (key.startsWith('.')) reg.deleteKey(HKEY_CLASSES_ROOT, key);
    QFile::remove(KsMimePackageFile());
    QFile::remove(KsDesktopEntryFile());
    for (const int size : KsProgramPictureSizes) QFile::remove(KsDesktopIconFile(size));
}

TEST(CommandLine, FirstParameterChoosesTheStart)
{
    const struct {
        QStringList params;
        KsStartMode mode;
    } cases[] = {
        {{"/ASSOC"}, KsStartMode::Associate},
        {{"/assoc"}, KsStartMode::Associate},
        {{"/Unassoc", "/ASSOC"}, KsStartMode::Unassociate},
        {{"/ASSOC", "/UNASSOC"}, KsStartMode::Associate}, // the second parameter is ignored
        {{"project.ksg", "/ASSOC"}, KsStartMode::Normal},
        {{"ASSOC"}, KsStartMode::Normal},
        {{}, KsStartMode::Normal},
    };
    // Per the cases, the match ignores case and only the first parameter counts; a file name there
    // gives a normal start.
    for (const auto& c : cases) EXPECT_EQ(KsStartModeOf(c.params), c.mode) << c.params.join(' ').toStdString();
}

TEST(FileAssociation, WritesTheTypeTheExtensionsAndTheDesktopFiles)
{
    ForgetAssociation();
    QTemporaryDir dir;
    // Only FileExtToAssociate is read: Empty is skipped, the three Bad values are dropped, and
    // "zzz" from Other is never used.
    const QString ini = WriteIni(dir, "[Other]\nA=zzz\n[FileExtToAssociate]\nGrid=ksg\nEmpty=\nPro=KSGP\n"
                                      "Bad1=k;s\nBad2=../x\nBad3=a b\n");
    // The space and "$" in the path test the quoting in the command and the desktop entry.
    const QString program = "/opt/Kestrova Studio/$bin/KSStudio";
    KsWriteFileAssociation(ini, program);

    const QString command = "\"/opt/Kestrova Studio/$bin/KSStudio\" \"%1\"";
    EXPECT_EQ(Default("KestrovaProjectFile"), "Kestrova Studio project");
    EXPECT_EQ(Default("KestrovaProjectFile\\DefaultIcon"), program + ",0");
    EXPECT_EQ(Default("KestrovaProjectFile\\shell\\Open\\Command"), command);
    EXPECT_EQ(Default("KestrovaProjectFile\\shell\\OpenWithKestrovaStudio"), "Open with Kestrova Studio");
    EXPECT_EQ(Default("KestrovaProjectFile\\shell\\OpenWithKestrovaStudio\\Command"), command);
    EXPECT_EQ(Default(".ksg"), "KestrovaProjectFile");
    // The key keeps the case written in the ini, while the MIME glob below is lower case.
    EXPECT_EQ(Default(".KSGP"), "KestrovaProjectFile");
    EXPECT_EQ(Default(".zzz"), "<missing>") << "only the association section is read";
    QStringList extKeys;
    for (const QString& key : KsRegistry::instance().subKeyNames(HKEY_CLASSES_ROOT, ""))
        if (key.startsWith('.')) extKeys << key;
    EXPECT_EQ(extKeys, QStringList({".ksg", ".KSGP"})) << "values other than letters and digits are skipped";

    const QString mime = ReadText(KsMimePackageFile());
    EXPECT_TRUE(mime.contains("<mime-type type=\"application/x-kestrova-project\">"));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.ksg\"/>"));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.ksgp\"/>"));
    EXPECT_FALSE(mime.contains("../x"));
    const QString desktop = ReadText(KsDesktopEntryFile());
    EXPECT_TRUE(desktop.contains("MimeType=application/x-kestrova-project;"));
    // The program path stays one argument: quoted, "$" escaped (and the escape doubled for the string value).
    EXPECT_TRUE(desktop.contains("Exec=\"/opt/Kestrova Studio/\\\\$bin/KSStudio\" %f\n")) << desktop.toStdString();
    // The entry's icon, in every size the program picture is drawn in.
    EXPECT_TRUE(desktop.contains("Icon=kestrova-studio\n"));
    for (const int size : KsProgramPictureSizes) {
        const QImage icon(KsDesktopIconFile(size));
        EXPECT_EQ(icon.size(), QSize(size, size)) << KsDesktopIconFile(size).toStdString();
        EXPECT_TRUE(icon.hasAlphaChannel());
    }
}

TEST(FileAssociation, OnlyEmptyValuesWriteTheTypeWithoutExtensions)
{
    ForgetAssociation();
    QTemporaryDir dir;
    KsWriteFileAssociation(WriteIni(dir, "[FileExtToAssociate]\nA=\nB=\n"), "/usr/bin/KSStudio");
    EXPECT_EQ(Default("KestrovaProjectFile"), "Kestrova Studio project");
    for (const QString& key : KsRegistry::instance().subKeyNames(HKEY_CLASSES_ROOT, ""))
        EXPECT_FALSE(key.startsWith('.')) << key.toStdString();
}

TEST(FileAssociation, MissingFileOrEmptySectionWritesNothing)
{
    ForgetAssociation();
    QTemporaryDir dir;
    // A missing ini file and a section with no values both write nothing; the value in Other is
    // not used.
    KsWriteFileAssociation(dir.filePath("none.ini"), "/usr/bin/KSStudio");
    KsWriteFileAssociation(WriteIni(dir, "[FileExtToAssociate]\n[Other]\nA=ksg\n"), "/usr/bin/KSStudio");
    EXPECT_FALSE(KsRegistry::instance().keyExists(HKEY_CLASSES_ROOT, "KestrovaProjectFile"));
    EXPECT_FALSE(QFile::exists(KsMimePackageFile()));
    EXPECT_FALSE(QFile::exists(KsDesktopEntryFile()));
    // 48 is one of the icon sizes checked here.
    EXPECT_FALSE(QFile::exists(KsDesktopIconFile(48)));
}

TEST(FileAssociation, ShippedInstallationFileListsTheProjectExtensions)
{
    // KS_SOURCE_DIR points at the source tree, so this reads the ini file that ships with the
    // program.
    const QStringList exts = KsAssociationExtensions(KS_SOURCE_DIR "/data/System/install.ini");
    for (const char* ext : {"ksg", "ksgp", "ksta", "kstap", "ksm", "ksmp", "ksb", "ksbp", "kst", "kstp", "ksa", "ksap",
                            "ksc", "kscp"})
        EXPECT_TRUE(exts.contains(ext)) << ext;
}

TEST(BaseLibrary, MissingLibraryIsLeftToTheCheck)
{
    QTemporaryDir dir;
    KsRegisterBaseLibrary(dir.path()); // nothing there: no effect, no failure
    QFile bogus(dir.filePath("ksBasePlugin.so"));
    ASSERT_TRUE(bogus.open(QIODevice::WriteOnly));
    bogus.write("not a library");
    bogus.close();
    // A file that is not a library also goes through without a failure.
    KsRegisterBaseLibrary(dir.path());
    SUCCEED();
}

TEST(Splash, StatusLineShowsTheTextAfterTwoBlanks)
{
    TfrmSplash splash;
    // The splash has a fixed size.
    EXPECT_EQ(splash.size(), QSize(439, 305));
    splash.SetStatus("Loading plugins");
    EXPECT_EQ(splash.Status(), "  Loading plugins");
}

} // namespace

TEST(StartUp, AnyFailureWhileBuildingTheMainWindowGivesTheErrorBoxText)
{
    const QString general = "Kestrova Studio could not start because of an unexpected error.";
    const struct {
        const char* name;
        std::function<void()> step;
        bool done;
        QString failure;
    } cases[] = {
        {"ends normally", [] {}, true, ""},
        {"studio error", [] { throw KsException("Class not registered: ksGridPlugin"); }, false,
         "Class not registered: ksGridPlugin"},
        {"library error", [] { throw std::runtime_error("bad_alloc"); }, false, "bad_alloc"},
        {"error without text", [] { throw KsException(""); }, false, general},
        {"anything else", [] { throw 42; }, false, general},
    };
    for (const auto& c : cases) {
        // Starts with other text so the test sees that every case writes the failure text.
        QString failure = "left over";
        EXPECT_EQ(KsRunStartStep(c.step, failure), c.done) << c.name;
        EXPECT_EQ(failure, c.failure) << c.name;
    }
}
