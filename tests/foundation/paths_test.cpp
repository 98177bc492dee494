// Path names, the file-name guard and the folders of the program and of the user.
#include "kspaths.h"
#include "ksshellutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Paths, NamePartsOfStoredPaths)
{
    // ExtractFileNameOnly drops the folders and only the last extension, so b.tar.gz gives b.tar.
    // A dot in a folder name is no extension, a name starting with a dot is all extension, and a
    // drive prefix such as c: ends the folder part.
    const struct { const char* path; const char* nameOnly; const char* ext; } cases[] = {
        {"C:\\a\\b.tar.gz", "b.tar", "gz"}, {"/a/b", "b", ""},        {"/a.d/b", "b", ""},
        {"x.js", "x", "js"},                {"dir/.hidden", "", "hidden"}, {"a/b.", "b", ""},
        {"c:logo.png", "logo", "png"},      {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileNameOnly(c.path), c.nameOnly) << c.path;
        EXPECT_EQ(ExtractFileExtNoDot(c.path), c.ext) << c.path;
    }
    // AddTrailingBackslash appends "/" unless the text already ends in one, and empty text stays
    // empty.
    const struct { const char* path; const char* withSlash; } folders[] = {
        {"", ""}, {"dir", "dir/"}, {"dir/", "dir/"}, {"/", "/"}, {"c", "c/"},
    };
    for (const auto& c : folders) EXPECT_EQ(AddTrailingBackslash(c.path), c.withSlash) << c.path;
}

TEST(Paths, FileNamesFromOutsideTextsStayInTheirFolder)
{
    // FileNamePart keeps what follows the last slash, backslash or drive colon. SafeFileName also
    // turns "." and ".." into an empty name, so "../../.bashrc" keeps only ".bashrc", while "..."
    // stays an ordinary name.
    const struct { const char* name; const char* part; const char* safe; } cases[] = {
        {"a.png", "a.png", "a.png"},
        {"img/a.png", "a.png", "a.png"},
        {"C:\\Program Files\\x\\a.png", "a.png", "a.png"},
        {"..\\..\\etc\\passwd", "passwd", "passwd"},
        {"../../.bashrc", ".bashrc", ".bashrc"},
        {"c:a.png", "a.png", "a.png"},
        {"..", "..", ""},
        {".", ".", ""},
        {"img/..", "..", ""},
        {"dir/", "", ""},
        {"", "", ""},
        {"...", "...", "..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNamePart(c.name), c.part) << c.name;
        EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
    }
    // PathInFolder appends the SafeFileName of the name to the folder, adding the slash if needed,
    // and returns empty text when that name reduces to nothing.
    EXPECT_EQ(PathInFolder("/out/img", "../../x.png"), "/out/img/x.png");
    EXPECT_EQ(PathInFolder("/out/img/", "a\\b.gif"), "/out/img/b.gif");
    EXPECT_EQ(PathInFolder("/out/img/", ".."), "");
    EXPECT_EQ(PathInFolder("/out/img/", ""), "");
}

TEST(Paths, SamePathComparesCanonicalForms)
{
    // A trailing slash, a ".." step and a link to the same folder all match, and so does a path
    // not created yet in its "./" spelling; a different letter case or empty text does not match.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString real = dir.filePath("real");
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, dir.filePath("link")));
    EXPECT_TRUE(IsSamePath(real, real + "/"));
    EXPECT_TRUE(IsSamePath(real, dir.filePath("real/../real")));
    EXPECT_TRUE(IsSamePath(real, dir.filePath("link")));
    EXPECT_TRUE(IsSamePath(dir.filePath("new/x"), dir.filePath("new/./x"))); // not created yet
    EXPECT_FALSE(IsSamePath(real, dir.path()));
    EXPECT_FALSE(IsSamePath(real, dir.filePath("REAL")));
    EXPECT_FALSE(IsSamePath(real, ""));
}

// A link is followed where it stands, before the ".." after it, as the system walks a path.
TEST(Paths, ResolvePathFollowsEachLinkWhereTheSystemDoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The canonical form of the temporary folder is used, so expected results compare equal to
    // resolved paths even if that folder itself lies below a link.
    const QString top = QFileInfo(dir.path()).canonicalFilePath();
    ASSERT_TRUE(QDir().mkpath(top + "/site/deep/inner"));
    QFile file(top + "/file");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Relative link targets are resolved against the link's own folder; "absolute" gets a full
    // target right after.
    const struct { const char* link; const char* target; } links[] = {
        {"inner", "site/deep/inner"},     // relative
        {"chain", "inner"},               // a link to a link
        {"site/up", "../site/deep/../deep"}, // a target with ".." of its own
        {"nowhere", "gone/x"},
        {"round", "round2"}, {"round2", "round"},
        {"tofile", "file"},
    };
    for (const auto& l : links) ASSERT_TRUE(QFile::link(l.target, top + "/" + l.link)) << l.link;
    ASSERT_TRUE(QFile::link(top + "/site/deep", top + "/absolute"));

    using R = KsResolvedPath;
    // state is a KsResolvedPath state and resolved is the path after following links. existing is
    // the deepest part that exists, compared only for Resolved cases.
    const struct Case {
        const char* path; // below top
        int state;
        const char* resolved; // below top
        const char* existing;
    } cases[] = {
        {"/site/deep", R::Resolved, "/site/deep", "/site/deep"},
        {"/inner/../x", R::Resolved, "/site/deep/x", "/site/deep"},
        {"/chain/../../y", R::Resolved, "/site/y", "/site"},
        {"/site/up/inner/./../z/", R::Resolved, "/site/deep/z", "/site/deep"},
        {"/absolute/../new/b", R::Resolved, "/site/new/b", "/site"},
        // The system stops at a missing name before it takes the ".." after it.
        {"/absolute/../new/a/../b", R::Missing, "/site/new", ""},
        {"/new/more/../../site", R::Missing, "/new", ""},
        {"/site/new/./..", R::Missing, "/site/new", ""},
        {"/file", R::Resolved, "/file", "/file"},
        {"/tofile", R::Resolved, "/file", "/file"},
        {"/nowhere/x", R::DanglingLink, "/nowhere", ""},
        {"/site/../nowhere", R::DanglingLink, "/nowhere", ""},
        {"/round/x", R::LinkLoop, "/round", ""},
        {"/file/x", R::NotAFolder, "/file", ""},
        {"/tofile/..", R::NotAFolder, "/file", ""},
    };
    // Trace of "/absolute/../new/a/../b": absolute becomes site/deep, ".." gives site, and new is
    // missing. The ".." after a is not taken, so the state is Missing with the path at site/new.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const KsResolvedPath where = ResolvePath(top + c.path);
        EXPECT_EQ(int(where.State), c.state);
        EXPECT_EQ(where.Path, top + c.resolved);
        if (c.state == R::Resolved) {
            EXPECT_EQ(where.Existing, top + c.existing);
        }
    }
    // At the root, ".." stays at "/", and a relative path is not resolved at all but reports
    // NotAbsolute.
    EXPECT_EQ(ResolvePath("/").Path, "/");
    EXPECT_EQ(ResolvePath("/../..").Path, "/");
    EXPECT_EQ(int(ResolvePath("relative/x").State), R::NotAbsolute);
    // The same place by two spellings, and not the place the text names.
    EXPECT_TRUE(IsSamePath(top + "/inner/../x", top + "/site/deep/x"));
    // The link is followed before the "..", so top/inner/../x is top/site/deep/x and not top/x, as
    // the text would suggest.
    EXPECT_FALSE(IsSamePath(top + "/inner/../x", top + "/x"));
}

TEST(Paths, ProgramFolderAndItsContents)
{
    // Without an override, ProgramFolder is the application's folder plus a slash.
    // SetProgramFolder replaces it, the folders and files below follow it, and an empty text
    // restores the default.
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath() + "/");
    SetProgramFolder("/opt/ks");
    EXPECT_EQ(ProgramFolder(), "/opt/ks/");
    EXPECT_EQ(SystemFolder(), "/opt/ks/System/");
    EXPECT_EQ(ImagesFolder(), "/opt/ks/Images/");
    EXPECT_EQ(ShippedTemplatesFolder(), "/opt/ks/Templates/");
    EXPECT_EQ(HelpFolder(), "/opt/ks/help/");
    EXPECT_EQ(InstallIniFile(), "/opt/ks/System/install.ini");
    EXPECT_EQ(UpdateFolder(), "/opt/ks/Update/");
    EXPECT_EQ(UpdateManifestFile(), "/opt/ks/Update/kssupdate.xml") << "each installation keeps its own";
    EXPECT_EQ(UpdateSignatureFile(), "/opt/ks/Update/kssupdate.xml.sig");
    SetProgramFolder(QString());
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath() + "/");
}

TEST(Paths, UserFolderFollowsTheDataHome)
{
    // The user folder is a fixed folder name under XDG_DATA_HOME; the variable is saved and put
    // back so later tests see the real one.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QString user = home.path() + "/kestrova-studio/";
    EXPECT_EQ(UserFolder(), user);
    EXPECT_EQ(PreviewFolder(), user + "Preview/");
    EXPECT_EQ(UserTemplatesFolder(), user + "Templates/");
    EXPECT_EQ(StyleRepositoryFile(), user + "ksStyles.ksst");
    qputenv("XDG_DATA_HOME", saved);
}

TEST(Paths, DocumentsFolderFallsBackToHome)
{
    // UserDocumentsFolder falls back to HOME while no documents folder exists and uses
    // HOME/Documents once it is made. XDG_DOCUMENTS_DIR in user-dirs.dirs under XDG_CONFIG_HOME
    // wins over both, with $HOME expanded.
    const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    EXPECT_EQ(UserDocumentsFolder(), home.path() + "/") << "no documents folder yet";
    ASSERT_TRUE(QDir(home.path()).mkdir("Documents"));
    EXPECT_EQ(UserDocumentsFolder(), home.path() + "/Documents/");
    // The desktop's own name for the folder wins.
    ASSERT_TRUE(QDir(home.path()).mkpath(".config") && QDir(home.path()).mkdir("Papers"));
    QFile dirs(home.path() + "/.config/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    dirs.close();
    EXPECT_EQ(UserDocumentsFolder(), home.path() + "/Papers/");
    // Restoring both variables keeps later tests from using the temporary home.
    qputenv("HOME", savedHome);
    qputenv("XDG_CONFIG_HOME", savedConfig);
}
