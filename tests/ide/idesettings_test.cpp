// The main window's settings and texts, the version records
// of the binaries and the about box.
#include "kshelp.h"
#include "ksidesettings.h"
#include "ksregistry.h"
#include "ksversioninfo.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ufrmabout.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString StudioKey = QStringLiteral("Software\\Kestrova\\Studio");

void ClearStudioKey()
{
    KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, StudioKey);
}

// QFile opens WriteOnly with truncation, so a rewrite of the same name never keeps bytes from
// before. ASSERT_TRUE in a void helper only returns from the helper on failure, so the calling
// test goes on and fails at its own checks.
void WriteFile(const QString& Name, const QByteArray& Bytes)
{
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
}

// The record as the build writes it, put together here from its parts.
QByteArray Record(const char* Version)
{
    // The version text sits between fixed leading bytes and one trailing byte; every case below
    // varies only that text and what surrounds the record.
    return QByteArray("\x01KSVER") + "REC\x02" + Version + "\x03";
}

} // namespace

TEST(IDESettings, RoundTripAndDefaults)
{
    // Starting from a deleted key, Load must give the defaults: width 130, no recent files and no
    // language.
    ClearStudioKey();
    TksIDESettings Fresh;
    Fresh.Load();
    EXPECT_EQ(Fresh.OIRowHeaderWidth, 130);
    EXPECT_TRUE(Fresh.RecentFileList.isEmpty());
    EXPECT_TRUE(Fresh.Language.isEmpty());
    // Load leaves the key in place even when nothing was stored under it.
    EXPECT_TRUE(KsRegistry::instance().keyExists(HKEY_CURRENT_USER, StudioKey));

    TksIDESettings Saved;
    Saved.OIRowHeaderWidth = 215;
    Saved.RecentFileList = {"/p/one.ksg", "/p/two words.ksg"};
    ASSERT_TRUE(Saved.Save());
    // Language goes straight into the Settings subkey after Save, so Load has to read it from
    // there, next to the recent-file list.
    KsRegistry::instance().writeValue(HKEY_CURRENT_USER, StudioKey + "\\Settings", "Language", "de");

    TksIDESettings Read;
    Read.Load();
    EXPECT_EQ(Read.OIRowHeaderWidth, 215);
    // The second entry holds a space, so the stored list must keep such an entry whole.
    EXPECT_EQ(Read.RecentFileList, Saved.RecentFileList);
    EXPECT_EQ(Read.Language, "de");
}

// Damaged settings files (a key nested 300,000 deep, random bytes): the settings come
// back as defaults, both files are kept beside new ones, and one warning names them.
TEST(IDESettings, DamagedHivesAreSetAsideAndReportedOnce)
{
    QByteArray deep = "[";
    // The first segment is "k" and each later one "\\k", so the section names one key path 300,000
    // levels deep, followed by a value of 99.
    for (int i = 0; i < 300000; ++i) deep += i ? "\\k" : "k";
    deep += "]\n\"OIRowHeaderWidth\"=\"99\"\n";
    QByteArray noise(2048, '\0');
    // Bytes from (i * 131 + 7) % 256 are the same on every run, so a failure can be repeated.
    for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 131 + 7) % 256);
    const QString user = KsRegistry::hiveFileName(HKEY_CURRENT_USER);
    const QString classes = KsRegistry::hiveFileName(HKEY_CLASSES_ROOT);
    // The class registrations of other tests live in this file, so its bytes are kept here and
    // written back at the end. A file that cannot be opened gives an empty array.
    const QByteArray classesBefore = [&] {
        QFile f(classes);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The set-aside list is taken here and again at the end, so the warning below can only name
    // files damaged in this test.
    KsRegistry::instance().takeSetAsideFiles();
    WriteFile(user, deep);
    WriteFile(classes, noise);

    TksIDESettings Read;
    Read.Load();
    // 130 is the default, not the 99 stored in the deep file.
    EXPECT_EQ(Read.OIRowHeaderWidth, 130);
    EXPECT_TRUE(Read.RecentFileList.isEmpty());

    // While the scope lasts, prompts go to the scripted service, which keeps them in Messages.
    KsScriptedPromptService prompt;
    KsPromptScope scope(prompt);
    ReportSetAsideSettings(nullptr);
    // The second call must add no message: the two files are reported once.
    ReportSetAsideSettings(nullptr);
    ASSERT_EQ(prompt.Messages.size(), 1u);
    EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Warning);
    // Each set-aside copy is named after its hive file followed by ".bad-" and a suffix.
    EXPECT_TRUE(prompt.Messages[0].text.contains(user + ".bad-"));
    EXPECT_TRUE(prompt.Messages[0].text.contains(classes + ".bad-"));

    // The class registrations of the other tests come back.
    WriteFile(classes, classesBefore);
    KsRegistry::instance().takeSetAsideFiles();
}

TEST(IDESettings, StoredTextsAreReadTolerantly)
{
    struct Case {
        const char* Width;
        const char* Recent;
        int WidthRead;
        QStringList RecentRead;
    };
    // A width that is not a number, or is negative, gives 130, while "90" is kept. Recent entries
    // are trimmed and empty ones dropped, so ";;" gives an empty list.
    const Case Cases[] = {
        {"abc", " /a.ksg ; ;/b.ksg;", 130, {"/a.ksg", "/b.ksg"}},
        {"-5", "", 130, {}},
        {"90", ";;", 90, {}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Width);
        // Each case starts from a deleted key, so a value from the previous case cannot be read
        // again.
        ClearStudioKey();
        KsRegistry::instance().writeValue(HKEY_CURRENT_USER, StudioKey + "\\IDE", "OIRowHeaderWidth", C.Width);
        KsRegistry::instance().writeValue(HKEY_CURRENT_USER, StudioKey + "\\Settings", "RecentFileList", C.Recent);
        TksIDESettings S;
        S.Load();
        EXPECT_EQ(S.OIRowHeaderWidth, C.WidthRead);
        EXPECT_EQ(S.RecentFileList, C.RecentRead);
    }
}

TEST(IDETexts, LocalizeUsesTheCatalogueAndFallsBackToTheBuiltInTexts)
{
    // Empty and missing entries must both keep the built-in text, so "&New project", "&Recent
    // Files", "&Save" and "INS" stay English while the others take the catalogue's words.
    QTemporaryDir Dir;
    // A catalogue with an empty 105 and without 117.
    WriteFile(Dir.filePath("KSStudio_XX.kslg"),
              "[DESCRIPTION]\nCode=xx\nName=Test\n[RESOURCES]\n100=Datei\n105=\n119=Inspektor\n122=Entwurf\n"
              "125=ZAHL\n");
    TksLangList Languages;
    // Every catalogue with this prefix in the folder is loaded; only the one written above exists.
    LoadLanguageList(Dir.path(), "KSStudio", Languages);
    ASSERT_EQ(Languages.Count(), 1);

    QMenu File, New, Recent;
    QAction Save(nullptr);
    QDockWidget Inspector, Designer;
    QLabel Num1, Num2, Ins;
    TksIDETextTargets T;
    T.FileMenu = &File;
    T.NewMenu = &New;
    T.RecentFilesMenu = &Recent;
    T.actSave = &Save;
    T.InspectorPanel = &Inspector;
    T.DesignerPanel = &Designer;
    // Both Num Lock indicators must get the same catalogue text.
    T.NumLockIndicators = {&Num1, &Num2};
    T.InsertIndicators = {&Ins};

    Localize(T, Languages.GetItem(0), true);
    EXPECT_EQ(File.title(), "Datei");
    EXPECT_EQ(New.title(), "&New project");
    EXPECT_EQ(Recent.title(), "&Recent Files");
    EXPECT_EQ(Save.text(), "&Save");
    EXPECT_EQ(Inspector.windowTitle(), "Inspektor");
    EXPECT_EQ(Designer.windowTitle(), "Entwurf");
    EXPECT_EQ(Num1.text(), "ZAHL");
    EXPECT_EQ(Num2.text(), "ZAHL");
    EXPECT_EQ(Ins.text(), "INS");

    // No language (a stored code naming no catalogue): the built-in texts.
    Localize(T, Languages.FindByCode("fr"), false);
    EXPECT_EQ(File.title(), "&File");
    EXPECT_EQ(Designer.windowTitle(), "Get Started");
}

TEST(IDETexts, PanelEntriesFollowThePanels)
{
    QMainWindow Window;
    QDockWidget Shown(&Window), Hidden(&Window);
    Hidden.hide();
    QAction ShownEntry(nullptr), HiddenEntry(nullptr);
    ShownEntry.setCheckable(true);
    HiddenEntry.setCheckable(true);
    // The hidden panel's entry starts checked and the shown one's unchecked, so the call must
    // change both.
    HiddenEntry.setChecked(true);
    SyncPanelButtons({{&ShownEntry, &Shown}, {&HiddenEntry, &Hidden}});
    EXPECT_TRUE(ShownEntry.isChecked());
    EXPECT_FALSE(HiddenEntry.isChecked());
}

TEST(VersionRecords, ReadFromTheFileWithoutLoadingIt)
{
    QTemporaryDir Dir;
    struct Case {
        const char* What;
        QByteArray Bytes;
        bool Found;
        int Build;
    };
    const Case Cases[] = {
        {"record inside other bytes", "\x7f" "ELF..." + Record("2.2.0.7") + "tail", true, 7},
        {"a malformed record before a good one", Record("2.x") + Record("1.2.3.4"), true, 4},
        {"three parts only", Record("2.2.0"), false, 0},
        {"five parts", Record("1.2.3.4.5"), false, 0},
        {"no record", QByteArray("plain text"), false, 0},
        {"empty file", QByteArray(), false, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        const QString Name = Dir.filePath("lib.so");
        // Every case rewrites the same file name, and WriteFile truncates it first.
        WriteFile(Name, C.Bytes);
        KsFileVersion V;
        EXPECT_EQ(KsReadFileVersion(Name, &V), C.Found);
        EXPECT_EQ(V.Build, C.Build);
    }
    // A missing file gives false, even with a null result pointer.
    EXPECT_FALSE(KsReadFileVersion(Dir.filePath("missing.so"), nullptr));
}

TEST(VersionRecords, EveryBuiltBinaryCarriesTheProjectVersion)
{
    for (const char* File : {"libksplatform.so", "ksBasePlugin.so", "KSStudio"}) {
        const QString Path = QStringLiteral(KS_BIN_DIR "/") + File;
        // Only the binaries present must carry major version 2.
        if (!QFile::exists(Path)) continue; // not built in this tree yet
        SCOPED_TRACE(File);
        KsFileVersion V;
        ASSERT_TRUE(KsReadFileVersion(Path, &V));
        EXPECT_EQ(V.Major, 2);
    }
    KsFileVersion Own;
    // The test executable itself must carry a record as well.
    EXPECT_TRUE(KsReadFileVersion(QCoreApplication::applicationFilePath(), &Own));
}

TEST(AboutBox, ModulesListTheLibrariesWithVersionInformation)
{
    QTemporaryDir Dir;
    WriteFile(Dir.filePath("ksb.so"), "x" + Record("1.0.0.2"));
    WriteFile(Dir.filePath("ksa.so"), Record("3.1.0.0"));
    WriteFile(Dir.filePath("ksnoversion.so"), "nothing");
    WriteFile(Dir.filePath("readme.txt"), Record("9.9.9.9"));
    // ksnoversion.so has no record and readme.txt is not a .so file, so neither is listed. The
    // lines are sorted by name, so ksa.so comes first even though it was written second.
    EXPECT_EQ(ModuleVersionLines(Dir.path()), (QStringList{"ksa.so: 3.1.0.0", "ksb.so: 1.0.0.2"}));

    QTemporaryDir Empty;
    // An empty program folder gives an empty module list for the about box.
    SetProgramFolder(Empty.path());
    TfrmAboutBox Box;
    EXPECT_EQ(Box.size(), QSize(TfrmAboutBox::ClientWidth, TfrmAboutBox::ShownHeight));
    bool Picture = false;
    for (const QLabel* Label : Box.findChildren<QLabel*>()) Picture = Picture || !Label->pixmap().isNull();
    EXPECT_TRUE(Picture) << "the program picture";
    // ShowModules fills the list, turns its button off and grows the box from ShownHeight to
    // ModulesHeight.
    Box.ShowModules();
    EXPECT_FALSE(Box.ModulesButton()->isEnabled());
    EXPECT_EQ(Box.ModuleList()->count(), 0);
    EXPECT_EQ(Box.height(), TfrmAboutBox::ModulesHeight);
    // The folder is reset so later tests do not see the temporary directory.
    SetProgramFolder(QString());

    KsScriptedPromptService Prompt;
    KsPromptScope Scope(Prompt);
    // The internal version must start with major version 2, the same major the binaries carry.
    Box.ShowInternalVersion();
    ASSERT_EQ(Prompt.Messages.size(), 1u);
    EXPECT_TRUE(Prompt.Messages[0].text.startsWith(QStringLiteral("Kestrova Studio internal version \u2116: 2.")))
        << Prompt.Messages[0].text.toStdString();
}

TEST(IDEHelp, ContextRequestsOpenTheShippedPages)
{
    // The shipped data folder holds the help pages, so each context can resolve to a file.
    SetProgramFolder(QStringLiteral(KS_SOURCE_DIR "/data"));
    std::vector<QString> Opened;
    // The opener is replaced by one that records only each page's file name and reports success.
    SetHelpOpener([&](const QUrl& Page) {
        Opened.push_back(Page.fileName());
        return true;
    });
    EXPECT_TRUE(AppHelp(MainWindowHelpContext(true)));
    EXPECT_TRUE(AppHelp(MainWindowHelpContext(false)));
    TfrmAboutBox Box;
    // F1 in the about box asks for its own page, the third one expected.
    QTest::keyClick(&Box, Qt::Key_F1);
    EXPECT_TRUE(AppHelp(4711)); // no page of its own: the contents
    EXPECT_EQ(Opened, (std::vector<QString>{"15.html", "195.html", "87.html", "index.html"}));
    // An empty opener and an empty folder are put back for the following tests.
    SetHelpOpener({});
    SetProgramFolder(QString());
}
