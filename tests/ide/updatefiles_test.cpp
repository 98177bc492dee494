// The online update in the studio, offscreen against an HTTPS server on 127.0.0.1:
// the list with each entry's state, the downloads with their checks, the restart
// flag, and the restart that starts only the program folder's updater, only after
// the window has closed.
#include "fakeplugin.h"
#include "ksinternet.h"
#include "ksulcontrol.h"
#include "ksupdatefiles.h"
#include "ksupdateinstall.h"
#include "ksupdatemanifest.h"
#include "ufrmmain.h"
#include "ufrmupdatefiles.h"
#include "updatestudiotest.h"
#include "updatetestkit.h"

#include "kspaths.h"
#include "ksprompt.h"
#include "ksregistry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST_F(UpdateStudio, ListsDownloadsAndVerifiesNewerFiles)
{
    Write(ProgramFolder() + "System/Grid/ksGridPlugin.so", Versioned("2.2.0.0"));
    Write(ProgramFolder() + "KSStudio", Versioned("2.2.0.0"));
    Write(ProgramFolder() + "System/Grid/kestrovasdk.js", "old grid");
    const QByteArray plugin = Versioned("2.3.0.0"), sdk = "new grid sdk", pro = "new pro sdk";
    TksULFileInfo tampered = Offer("System/GridPro", "kestrovasdk.js", pro, "", "Grid PRO runtime");
    tampered.Sha256 = QString::fromLatin1(Sha256Hex("the file the list really names"));
    TksULFileInfo unsafe = Offer("System", "x.so", "x", "2.3.0.0", "Unsafe");
    unsafe.LocalPath = "../outside";
    const QList<TksULFileInfo> entries = {
        Offer("System/Grid", "ksGridPlugin.so", plugin, "2.3.0.0", "Grid plug-in"),
        Offer("", "KSStudio", Versioned("2.2.0.0"), "2.2.0.0", "Studio"),
        Offer("System/Grid", "kestrovasdk.js", sdk, ""),
        tampered,
        unsafe,
    };
    Publish(entries);
    ASSERT_EQ(FetchUpdateManifest({}), kdrOK);

    TfrmUpdateFiles dialog;
    dialog.show();
    TksULControl* list = dialog.FileList();
    EXPECT_EQ(dialog.windowTitle(), "Download new version");
    EXPECT_EQ(States(list), (QStringList{"Grid plug-in 1[x]", "Studio 0", "kestrovasdk.js 1[x]", "Grid PRO runtime 1[x]",
                                         "Unsafe 3 The folder \"../outside\" is not allowed"}));
    EXPECT_TRUE(dialog.UpdateButton()->isEnabled());
    EXPECT_FALSE(dialog.RestartFlag());
    ASSERT_EQ(list->NodeImages()->Count(), 4); // the strip: download, done, failed, information
    TksTreeNode* first = list->Model()->Root()->Child(0);
    TksTreeNode* second = list->Model()->Root()->Child(1);
    EXPECT_EQ(list->TreeGetImageIndex(first, TksCustomTreeControl::ikNormal, 0), TksULControl::imDownload);
    EXPECT_EQ(list->TreeGetImageIndex(second, TksCustomTreeControl::ikSelected, 0), TksULControl::imDone);
    EXPECT_EQ(list->TreeGetImageIndex(second, TksCustomTreeControl::ikState, 0), -1);

    // One chosen file fails its check: nothing of the choice is kept, the good files
    // stay offered, and the person is told.
    dialog.UpdateButton()->click();
    const QString why = "Invalid checksum of file \"kestrovasdk.js\"";
    EXPECT_EQ(States(list), (QStringList{"Grid plug-in 1[x]", "Studio 0", "kestrovasdk.js 1[x]", "Grid PRO runtime 3[x] " + why,
                                         "Unsafe 3 The folder \"../outside\" is not allowed"}));
    EXPECT_FALSE(dialog.RestartFlag());
    EXPECT_TRUE(dialog.UpdateButton()->isEnabled()) << "the failed entry may be tried again";
    EXPECT_EQ(QDir(UpdateFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), Kept())
        << "nothing waits, no package or folder stays";
    ASSERT_EQ(m_prompt.Messages.size(), 1u);
    EXPECT_TRUE(m_prompt.Messages[0].text.startsWith("Nothing was kept")) << m_prompt.Messages[0].text.toStdString();
    EXPECT_EQ(list->TreeGetImageIndex(list->Model()->Root()->Child(3), TksCustomTreeControl::ikNormal, 1),
              TksULControl::imFailed);

    // "Info" shows why the focused entry failed.
    list->SelectNode(list->Model()->Root()->Child(3), true);
    QAction* info = list->FindAction(list->objectName() + "actInfo");
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isEnabled());
    info->trigger();
    ASSERT_EQ(m_prompt.Messages.size(), 2u);
    EXPECT_EQ(m_prompt.Messages[1].text, why);
    list->SelectNode(list->Model()->Root()->Child(0), true);
    EXPECT_FALSE(info->isEnabled());

    // Without the failing file the rest is fetched and waits as a whole.
    list->Model()->setData(list->Model()->index(3, list->MainColumn(), {}), Qt::Unchecked, Qt::CheckStateRole);
    dialog.UpdateButton()->click();
    const QString waiting = "Downloaded: installed when Kestrova Studio restarts";
    EXPECT_EQ(States(list), (QStringList{"Grid plug-in 2 " + waiting, "Studio 0", "kestrovasdk.js 2 " + waiting,
                                         "Grid PRO runtime 3[ ] " + why, "Unsafe 3 The folder \"../outside\" is not allowed"}));
    EXPECT_TRUE(dialog.RestartFlag());
    EXPECT_EQ(list->TreeGetImageIndex(first, TksCustomTreeControl::ikNormal, 0), -1);
    EXPECT_EQ(list->TreeGetImageIndex(first, TksCustomTreeControl::ikNormal, 1), TksULControl::imDone);
    // The row itself says that the file waits, where an up-to-date row shows its file name only.
    EXPECT_EQ(list->TreeGetText(first, list->MainColumn(), TksCustomTreeControl::ttStatic),
              QString::fromUtf8("ksGridPlugin.so \u2014 ") + waiting);
    EXPECT_EQ(list->TreeGetHint(first, list->MainColumn()), "Grid plug-in\n" + waiting);
    EXPECT_EQ(list->TreeGetText(second, list->MainColumn(), TksCustomTreeControl::ttStatic), "KSStudio");
    EXPECT_EQ(list->TreeGetHint(second, list->MainColumn()), "Studio");
    EXPECT_EQ(Read(UpdateFolder() + "System/Grid/ksGridPlugin.so"), plugin);
    EXPECT_EQ(Read(UpdateFolder() + "System/Grid/kestrovasdk.js"), sdk);
    EXPECT_EQ(ReadyUpdateFiles(), (QStringList{UpdateFolder() + "System/Grid/ksGridPlugin.so",
                                               UpdateFolder() + "System/Grid/kestrovasdk.js"}));
    EXPECT_FALSE(QFileInfo::exists(UpdateFolder() + "System/GridPro"));
    EXPECT_EQ(QDir(UpdateFolder()).entryList({"*.zip", ".download-*"}, QDir::AllEntries | QDir::Hidden), QStringList())
        << "no package stays";
    EXPECT_EQ(Read(ProgramFolder() + "System/Grid/kestrovasdk.js"), "old grid") << "installing is the updater's";

    // Opened again, the waiting files are shown as waiting, not as up to date, and
    // the restart is still asked for.
    TfrmUpdateFiles again;
    again.show();
    EXPECT_EQ(States(again.FileList()).mid(0, 3), (QStringList{"Grid plug-in 2 " + waiting, "Studio 0", "kestrovasdk.js 2 " + waiting}));
    EXPECT_EQ(again.FileList()->TreeGetImageIndex(again.FileList()->Model()->Root()->Child(0), TksCustomTreeControl::ikNormal, 0), -1)
        << "no up-to-date tick";
    EXPECT_TRUE(again.FileList()
                    ->TreeGetText(again.FileList()->Model()->Root()->Child(0), again.FileList()->MainColumn(),
                                  TksCustomTreeControl::ttStatic)
                    .endsWith(waiting));
    EXPECT_TRUE(again.RestartFlag());
}

TEST_F(UpdateStudio, UncheckedEntriesAreNotFetched)
{
    Publish({Offer("", "a.txt", "a", "", "A"), Offer("", "b.txt", "b", "", "B")});
    ASSERT_EQ(FetchUpdateManifest({}), kdrOK);
    TfrmUpdateFiles dialog;
    dialog.show();
    TksULControl* list = dialog.FileList();
    list->Model()->setData(list->Model()->index(0, list->MainColumn(), {}), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(list->CheckedCount(), 1);
    const int before = m_server.Connections();
    dialog.btnUpdateClick();
    EXPECT_EQ(m_server.Connections(), before + 1);
    EXPECT_EQ(States(list), (QStringList{"A 1[ ]", "B 2 Downloaded: installed when Kestrova Studio restarts"}));
    EXPECT_FALSE(QFileInfo::exists(UpdateFolder() + "a.txt"));

    list->Model()->setData(list->Model()->index(0, list->MainColumn(), {}), Qt::Unchecked, Qt::CheckStateRole);
    dialog.btnUpdateClick(); // nothing checked: nothing happens
    EXPECT_EQ(m_server.Connections(), before + 1);
}

// What a run stopped half way left in the update folder (its download folder, a file
// moved before the record was written) is gone once the list is opened again, with
// the folders it made.
TEST_F(UpdateStudio, WhatAStoppedRunLeftIsGoneWhenTheListOpens)
{
    Publish({Offer("System/Grid", "a.js", "new a", "", "A")});
    ASSERT_EQ(FetchUpdateManifest({}), kdrOK);
    Write(UpdateFolder() + ".download-Ab12Cd/files/System/Grid/a.js", "new");
    Write(UpdateFolder() + ".download-Ab12Cd/XXXXXX-a.js.zip", "half a package");
    Write(UpdateFolder() + "System/Grid/a.js", "new a");
    TfrmUpdateFiles dialog;
    dialog.show();
    EXPECT_EQ(States(dialog.FileList()), QStringList{"A 1[x]"});
    EXPECT_EQ(QDir(UpdateFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), Kept());
}

// A package whose server sends a little now and then fails by the minimal rate, says
// so, and gives the dialog back.
TEST_F(UpdateStudio, ASlowServerEndsWithAMessage)
{
    SetMinDownloadRateForTests(100, 300);
    const TksULFileInfo entry = Offer("", "a.txt", "a", "", "A");
    m_server.SetRoute("/update//a.txt.zip", {200, MakeZip({{"a.txt", "a"}}), {}, 50, 1}); // 20 bytes a second
    Publish({entry});
    ASSERT_EQ(FetchUpdateManifest({}), kdrOK);
    TfrmUpdateFiles dialog;
    dialog.show();
    dialog.btnUpdateClick();
    SetMinDownloadRateForTests(0, 0);
    EXPECT_EQ(States(dialog.FileList()),
              QStringList{"A 3[x] Unknow error (too slow: less than 100 bytes a second over 0.3 seconds)"});
    EXPECT_TRUE(dialog.ExitButton()->isEnabled());
    EXPECT_TRUE(dialog.UpdateButton()->isEnabled());
}

TEST_F(UpdateStudio, AStoredListThatIsNotSignedCorrectlyListsNothing)
{
    const QByteArray manifest = MakeManifest({Offer("", "a.txt", "a", "")});
    Write(UpdateManifestFile(), manifest);
    Write(UpdateSignatureFile(), TestSigningKey().Sign(manifest));
    TfrmUpdateFiles dialog;
    dialog.show();
    EXPECT_TRUE(States(dialog.FileList()).isEmpty());
    EXPECT_FALSE(dialog.UpdateButton()->isEnabled());
    ASSERT_EQ(m_prompt.Messages.size(), 1u);
    EXPECT_EQ(m_prompt.Messages[0].text, "The update list is not signed correctly");
}

// A signed list naming a file the update keeps for itself is not used at all: the
// check says which, lists nothing and fetches no package, and the next check does
// the same.
TEST_F(UpdateStudio, AListNamingTheUpdatesOwnFilesOffersNothing)
{
    const struct {
        const char* localPath;
        const char* name;
        const char* says;
    } cases[] = {
        {"", "ksbuild.release", "ksbuild.release"},
        {"", "ksupdate.release", "ksupdate.release"},
        {"Update/System", "a.js", "Update/System/a.js"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        Publish({Offer("", "a.txt", "new a", ""), Offer(c.localPath, c.name, "100\n", "")});
        for (int check = 0; check < 2; ++check) {
            m_prompt.Messages.clear();
            ASSERT_EQ(FetchUpdateManifest({}), kdrOK);
            TfrmUpdateFiles dialog;
            dialog.show();
            EXPECT_TRUE(States(dialog.FileList()).isEmpty()) << States(dialog.FileList()).join('|').toStdString();
            EXPECT_FALSE(dialog.UpdateButton()->isEnabled());
            EXPECT_FALSE(dialog.RestartFlag());
            ASSERT_EQ(m_prompt.Messages.size(), 1u);
            EXPECT_EQ(m_prompt.Messages[0].text,
                      "The update list names files the update keeps for itself, so it is not used: " + QString(c.says));
        }
        EXPECT_FALSE(m_server.Requests().join('\n').contains(".zip")) << "no package is fetched";
        EXPECT_EQ(QDir(UpdateFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), Kept());
    }
}

// Everything the update keeps lies in its installation's own update folder, so two
// program folders of one user (one home) never change each other's state: A's list
// (release 5, which B's floor of 9 would refuse) does not cancel B's waiting release,
// nor B's check A's; each restart installs its own release with its own number.
TEST_F(UpdateStudio, TwoInstallationsOfOneUserKeepTheirOwnState)
{
    QTemporaryDir other;
    const QString a = m_program.path(), b = other.path();
    const auto download = [this](const QString& folder, const TksULFileInfo& entry, qint64 release) {
        SetProgramFolder(folder);
        Publish({entry}, release);
        ASSERT_EQ(FetchUpdateManifest({}), kdrOK);
        TfrmUpdateFiles dialog;
        dialog.show();
        dialog.btnUpdateClick();
        EXPECT_TRUE(dialog.RestartFlag());
    };
    SetProgramFolder(b);
    Write(BuildReleaseFile(), "9\n");
    download(b, Offer("", "b.js", "new b", ""), 9);
    download(a, Offer("", "a.js", "new a", ""), 5);

    SetProgramFolder(b);
    {
        TfrmUpdateFiles dialog;
        dialog.show();
        EXPECT_EQ(States(dialog.FileList()), QStringList{"b.js 2 Downloaded: installed when Kestrova Studio restarts"});
        EXPECT_TRUE(dialog.RestartFlag());
    }
    const TksInstallReport atB = InstallPendingUpdates(m_key.PublicKey());
    EXPECT_TRUE(atB.Success) << atB.Error.toStdString();
    EXPECT_EQ(Read(b + "/b.js"), "new b");
    EXPECT_EQ(InstalledRelease(), 9);
    EXPECT_FALSE(QFileInfo::exists(b + "/a.js"));

    SetProgramFolder(a);
    const TksInstallReport atA = InstallPendingUpdates(m_key.PublicKey());
    EXPECT_TRUE(atA.Success) << atA.Error.toStdString();
    EXPECT_EQ(Read(a + "/a.js"), "new a");
    EXPECT_EQ(InstalledRelease(), 5);
    EXPECT_FALSE(QFileInfo::exists(a + "/b.js"));
    EXPECT_TRUE(m_prompt.Messages.empty());
}

// A prompt that, while its box is open, asks whether a studio starting in another
// process would find the update lock free: the start-up rollback through the same
// calls, giving its wait up at once.
class ProbingPrompt : public KsScriptedPromptService {
public:
    QStringList LockWhileOpen; // "free" or "held", for each box
    KsMsgResult MessageBox(KsMsgType type, const QString& text, KsMsgButtons buttons, QWidget* parent) override
    {
        const pid_t start = ::fork();
        if (start == 0) ::_exit(RollBackInterruptedInstall([](qint64, const QString&) { return false; }).Stopped ? 1 : 0);
        int status = 0;
        ::waitpid(start, &status, 0);
        LockWhileOpen << (WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "free" : "held");
        return KsScriptedPromptService::MessageBox(type, text, buttons, parent);
    }
};

// No message box holds the update lock: while each box of the update's windows waits
// for the person, a studio that starts finds the lock free.
TEST_F(UpdateStudio, NoMessageBoxHoldsTheUpdateLock)
{
    ProbingPrompt prompt;
    const KsPromptScope scope(prompt);
    const TksULFileInfo a = Offer("", "a.txt", "new a", "", "A");
    TksULFileInfo missing = Offer("", "b.txt", "new b", "", "B");
    missing.RemotePath = m_server.Url("/missing/");
    const struct {
        const char* what;
        std::function<void()> act;
        const char* says;
    } cases[] = {
        {"a list the studio refuses",
         [&] {
             Publish({a, Offer("", "ksupdate.release", "9\n", "")});
             ASSERT_EQ(FetchUpdateManifest({}), kdrOK);
             TfrmUpdateFiles dialog;
             dialog.show();
         },
         "The update list names files the update keeps for itself"},
        {"a list not signed correctly",
         [&] {
             Publish({a});
             ASSERT_EQ(FetchUpdateManifest({}), kdrOK);
             Write(UpdateSignatureFile(), TestSigningKey().Sign(Read(UpdateManifestFile())));
             TfrmUpdateFiles dialog;
             dialog.show();
         },
         "The update list is not signed correctly"},
        {"a list changed since it was shown",
         [&] {
             Publish({a});
             ASSERT_EQ(FetchUpdateManifest({}), kdrOK);
             TfrmUpdateFiles dialog;
             dialog.show();
             Publish({a, missing});
             ASSERT_EQ(FetchUpdateManifest({}), kdrOK);
             dialog.btnUpdateClick();
         },
         "The update list has changed since it was shown"},
        {"a download that fails",
         [&] {
             Publish({a, missing});
             ASSERT_EQ(FetchUpdateManifest({}), kdrOK);
             TfrmUpdateFiles dialog;
             dialog.show();
             dialog.btnUpdateClick();
         },
         "Nothing was kept"},
        {"a journal the start does not follow",
         [&] {
             Write(UpdateJournalFile(), "{");
             EXPECT_TRUE(KsUndoInterruptedUpdate());
         },
         "An interrupted update was found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompt.Messages.clear();
        prompt.LockWhileOpen.clear();
        c.act();
        ASSERT_EQ(prompt.Messages.size(), 1u);
        EXPECT_TRUE(prompt.Messages[0].text.startsWith(c.says)) << prompt.Messages[0].text.toStdString();
        EXPECT_EQ(prompt.LockWhileOpen.join(',').toStdString(), "free");
    }
}

// A download that finds the disk full says so first in its summary (which no lock
// waits behind) and keeps nothing.
TEST_F(UpdateStudio, AFullDiskDuringTheDownloadIsNamed)
{
    SmallDisk disk(256 * 1024);
    if (!disk.IsValid()) GTEST_SKIP() << "a small file system needs the right to mount";
    SetProgramFolder(disk.Path());
    QByteArray noise(160 * 1024, Qt::Uninitialized); // packed, as large as unpacked
    QRandomGenerator random(7);
    for (char& byte : noise) byte = char(random.bounded(256));
    Publish({Offer("", "big.bin", noise, "", "Big")});
    ASSERT_EQ(FetchUpdateManifest({}), kdrOK);
    ProbingPrompt prompt;
    const KsPromptScope scope(prompt);
    TfrmUpdateFiles dialog;
    dialog.show();
    dialog.btnUpdateClick();
    ASSERT_EQ(prompt.Messages.size(), 1u);
    EXPECT_EQ(prompt.Messages[0].text, "The disk of the update folder \"" + UpdateFolder() + "\" is full: the chosen files do "
                                       "not fit there.\nNothing was kept: the update is installed only when every chosen "
                                       "file has been downloaded and checked. \"Info\" shows why a file failed.");
    EXPECT_EQ(prompt.LockWhileOpen.join(',').toStdString(), "free");
    EXPECT_TRUE(States(dialog.FileList()).value(0).startsWith("Big 3[x] The disk is full")) << States(dialog.FileList()).join('|').toStdString();
    EXPECT_FALSE(dialog.RestartFlag());
    EXPECT_EQ(QDir(UpdateFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), Kept());
    SetProgramFolder(m_program.path());
}

class UpdateMainWindow : public UpdateStudio {
protected:
    void SetUp() override
    {
        UpdateStudio::SetUp();
        m_grid = KsMakeObject<FakePlugin>();
        m_grid->Items.push_back(KsMakeObject<FakeItem>("Grid", "Grid", "ksg", "tksg"));
        m_window = std::make_unique<TfrmKSIDE>([this](TksPlugins& plugins) { AddFakePlugin(plugins, m_grid, "Kestrova Grid"); });
        m_window->show();
        m_marker = m_program.filePath("updater-ran");
    }
    void TearDown() override
    {
        m_window.reset();
        UpdateStudio::TearDown();
    }
    // A stand-in updater in the program folder that leaves a marker file.
    void InstallStubUpdater()
    {
        Write(ProgramFolder() + "KSUpdater", "#!/bin/sh\ntouch '" + m_marker.toUtf8() + "'\n");
        QFile::setPermissions(ProgramFolder() + "KSUpdater", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool WaitForMarker(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (!QFileInfo::exists(m_marker) && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return QFileInfo::exists(m_marker);
    }

    ComPtr<FakePlugin> m_grid;
    std::unique_ptr<TfrmKSIDE> m_window;
    QString m_marker;
};

TEST_F(UpdateMainWindow, CheckForNewVersionDownloadsAndRestartsThroughTheUpdater)
{
    InstallStubUpdater();
    Publish({Offer("", "a.txt", "new a", "", "A")});
    // The modal dialog is driven once it runs: download, then Exit.
    QTimer driver;
    bool driven = false;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<TfrmUpdateFiles*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        driver.stop();
        driven = true;
        dialog->UpdateButton()->click();
        dialog->ExitButton()->click();
    });
    driver.start(20);
    m_prompt.Answers = {KsMsgResult::OK};
    m_window->Action("actCheckNewVersion")->trigger();
    EXPECT_TRUE(driven);
    ASSERT_GE(m_prompt.Messages.size(), 1u);
    EXPECT_EQ(m_prompt.Messages[0].text, "You need to restart Kestrova Studio. Press \"OK\" for restart.");
    EXPECT_EQ(Read(UpdateFolder() + "a.txt"), "new a");
    EXPECT_TRUE(m_window->IsClosing());
    EXPECT_TRUE(WaitForMarker(5000));
}

TEST_F(UpdateMainWindow, AFailedCheckSaysWhyAndChangesNothing)
{
    Write(UpdateManifestFile(), "stored");
    // A validly signed list older than the installed release.
    Write(InstalledReleaseFile(), InstalledReleaseText(2));
    const QByteArray old = MakeManifest({Offer("", "a.txt", "a", "")}, 1);
    m_server.SetRoute("/old/kssupdate.xml", {200, old, {}});
    m_server.SetRoute("/old/kssupdate.xml.sig", {200, m_key.Sign(old), {}});
    const struct {
        QString server;
        QString message;
        std::function<void()> setup;
    } cases[] = {
        {m_server.Url("/nothing/"), "Cannot check for new version. Error #4: Unknow error (Error transferring " +
                                        m_server.Url("/nothing/kssupdate.xml") + " - server replied: Answer)"},
        {QStringLiteral("https://127.0.0.1:%1/update/").arg(ClosedLocalPort()),
         "Cannot check for new version. Error #4: Unknow error (Connection refused)"},
        {"http://127.0.0.1:1/update/", "Cannot check for new version. Error #5: Only secure (HTTPS) addresses are allowed"},
        {m_server.Url("/old/"), "Cannot check for new version. Error #9: The update list is older than the installed release "
                                "(list release 1, installed release 2)"},
        {m_server.Url("/update/"),
         "Cannot check for new version. The update lock \"" + UpdateLockFile() + "\" is a folder and no file, so the update "
         "folder cannot be used. Remove it: Kestrova Studio makes the lock again when it needs it.",
         [&] {
             Publish({Offer("", "a.txt", "a", "")}, 3);
             QFile::remove(UpdateLockFile());
             ASSERT_TRUE(QDir().mkpath(UpdateLockFile()));
         }},
    };
    for (const auto& c : cases) {
        m_prompt.Messages.clear();
        if (c.setup) c.setup();
        SetUpdateServerUrlForTests(c.server);
        m_window->Action("actCheckNewVersion")->trigger();
        ASSERT_EQ(m_prompt.Messages.size(), 1u);
        EXPECT_EQ(m_prompt.Messages[0].text, c.message);
        EXPECT_EQ(Read(UpdateManifestFile()), "stored");
        EXPECT_TRUE(m_window->Action("actCheckNewVersion")->isEnabled());
    }
}

// Where the updater could not install (here: the program folder's update folder is
// a file), the check says so before it asks the server for anything.
TEST_F(UpdateMainWindow, ACheckWhereNothingCanBeInstalledFetchesNothing)
{
    Publish({Offer("", "a.txt", "new a", "", "A")});
    Write(ProgramFolder() + "Update", "not a folder");
    m_window->Action("actCheckNewVersion")->trigger();
    ASSERT_EQ(m_prompt.Messages.size(), 1u);
    EXPECT_EQ(m_prompt.Messages[0].text, "Cannot check for new version. The update folder \"" + UpdateFolder() +
                                             "\" is no folder of its own; it is not used. Remove it, and the next check "
                                             "for a new version makes it again for everyone who may change the program "
                                             "folder.");
    EXPECT_EQ(m_server.Connections(), 0);
    EXPECT_FALSE(QFileInfo::exists(UpdateManifestFile()));
    EXPECT_EQ(Read(ProgramFolder() + "Update"), "not a folder");
}

TEST_F(UpdateMainWindow, RestartStartsTheUpdaterOnlyAfterTheClose)
{
    // Missing updater: an error, and the studio stays open.
    m_window->Restart(true);
    ASSERT_EQ(m_prompt.Messages.size(), 1u);
    EXPECT_TRUE(m_prompt.Messages[0].text.contains("KSUpdater")) << m_prompt.Messages[0].text.toStdString();
    EXPECT_FALSE(m_window->IsClosing());
    EXPECT_TRUE(m_window->isVisible());

    // The close is refused (the save question is cancelled): the updater does not start.
    InstallStubUpdater();
    m_window->NewProject(m_window->Plugins()->Plugin(0)->Items[0]->HostID);
    m_window->SetModified(false);
    m_prompt.Answers = {KsMsgResult::OK, KsMsgResult::Cancel};
    m_window->Restart(true);
    EXPECT_FALSE(m_window->IsClosing());
    EXPECT_FALSE(WaitForMarker(300));

    m_prompt.Answers = {KsMsgResult::OK, KsMsgResult::No};
    m_window->Restart(true);
    EXPECT_TRUE(m_window->IsClosing());
    EXPECT_TRUE(WaitForMarker(5000));
}

} // namespace
