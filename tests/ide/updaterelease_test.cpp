// A release made with the publishing tool kspublish: a fresh key, packages and the
// signed list, served over HTTPS on 127.0.0.1; "Check for new version" lists and
// downloads it and the updater's install puts the files in place. And what the tool
// refuses, leaving every file as it was.
#include "fakeplugin.h"
#include "ksinternet.h"
#include "ksulcontrol.h"
#include "ksupdatefiles.h"
#include "ksupdateinstall.h"
#include "ksupdatemanifest.h"
#include "ufrmmain.h"
#include "ufrmupdatefiles.h"
#include "updatetestfolders.h"
#include "updatetestkit.h"
#include "updatetestprocess.h"

#include "kspaths.h"
#include "ksprompt.h"
#include "ksregistry.h"

#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ToolRun {
    int Code = -1;
    QString Out, Err;
};

ToolRun Publish(const QStringList& Args)
{
    QProcess process;
    process.start(QStringLiteral(KS_PUBLISH), Args);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// The raw public key kspublish prints ("Public key (<64 hex digits>):").
QByteArray PrintedPublicKey(const QString& out)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Public key \\(([0-9a-f]{64})\\)")).match(out);
    return m.hasMatch() ? QByteArray::fromHex(m.captured(1).toLatin1()) : QByteArray();
}

class UpdateRelease : public UpdateFoldersTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_work.isValid());
        UpdateFoldersTest::SetUp();
        KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, "Software\\Kestrova\\Studio");
        SetTrustedCertificatesForTests({Certificate().Certificate});
        SetUpdateServerUrlForTests(m_server.Url("/update/"));
    }
    void TearDown() override
    {
        UpdateFoldersTest::TearDown();
        SetTrustedCertificatesForTests({});
        SetUpdatePublicKeyForTests({});
        SetUpdateServerUrlForTests({});
    }
    static const TestCertificate& Certificate()
    {
        static const TestCertificate certificate = MakeLocalCertificate();
        return certificate;
    }
    // Every file below Folder with its bytes.
    static QMap<QString, QByteArray> Snapshot(const QString& folder)
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(QDir(folder).relativeFilePath(path), ReadFile(path));
        }
        return files;
    }
    QString Work(const QString& name) const { return m_work.filePath(name); }
    // Every file of the release folder, served below /update/.
    void Serve(const QString& release)
    {
        for (auto [name, bytes] : Snapshot(release).asKeyValueRange()) m_server.SetRoute("/update/" + name, {200, bytes, {}});
    }

    // Writes Files back into Folder, which then holds nothing else.
    static void Restore(const QString& folder, const QMap<QString, QByteArray>& files)
    {
        QDir(folder).removeRecursively();
        for (auto [name, bytes] : files.asKeyValueRange()) WriteFile(folder + "/" + name, bytes);
    }
    // Packs and signs one file of the program folder's Folder into release.
    void PublishFile(const QString& release, const QString& file, const QString& folder)
    {
        const ToolRun package = Publish({"package", file, "--out", release, "--local-path", folder, "--remote-path",
                                         m_server.Url("/update/" + folder + "/")});
        ASSERT_EQ(package.Code, 0) << package.Err.toStdString();
    }
    void Sign(const QString& release)
    {
        const ToolRun sign = Publish({"sign", Work("release.key"), release + "/kssupdate.xml"});
        ASSERT_EQ(sign.Code, 0) << sign.Err.toStdString();
    }
    QByteArray NewKey()
    {
        const ToolRun keygen = Publish({"keygen", Work("release.key")});
        return PrintedPublicKey(keygen.Out);
    }
    // Opens the update dialog on the fetched list: the states of its entries, and,
    // with download, the states after "Download and update".
    static QStringList OfferedAndFetched(bool download)
    {
        TfrmUpdateFiles dialog;
        dialog.show();
        if (download) dialog.UpdateButton()->click();
        QStringList states;
        TksTreeNode* root = dialog.FileList()->Model()->Root();
        for (int i = 0; i < root->ChildCount(); ++i)
            states << QStringLiteral("%1 %2").arg(root->Child(i)->Info()->Caption).arg(dialog.FileList()->GetResultInfo(root->Child(i)).Status);
        return states;
    }

    KsScriptedPromptService m_prompt;
    KsPromptScope m_scope{m_prompt};
    QTemporaryDir m_work;
    TestHttpsServer m_server{Certificate()};
};

TEST_F(UpdateRelease, APublishedReleaseInstallsThroughCheckForNewVersion)
{
    // The installed program: an older studio and grid runtime.
    WriteFile(ProgramFolder() + "KSStudio", Versioned("2.2.0.0"));
    WriteFile(ProgramFolder() + "System/Grid/kestrovasdk.js", "old grid");
    WriteFile(ProgramFolder() + "System/Grid/ksGridPlugin.so", Versioned("2.3.0.0"));
    // The new build.
    WriteFile(Work("build/KSStudio"), Versioned("2.3.0.0"));
    WriteFile(Work("build/System/Grid/kestrovasdk.js"), "new grid runtime");
    WriteFile(Work("build/System/Grid/ksGridPlugin.so"), Versioned("2.3.0.0"));

    const ToolRun keygen = Publish({"keygen", Work("keys/release.key")});
    ASSERT_EQ(keygen.Code, 0) << keygen.Err.toStdString();
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                        QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(Work("keys/release.key")) & everyone, QFile::ReadOwner | QFile::WriteOwner) << "mode 0600";
    const QByteArray publicKey = PrintedPublicKey(keygen.Out);
    ASSERT_EQ(publicKey.size(), 32) << keygen.Out.toStdString();
    EXPECT_EQ(PrintedPublicKey(Publish({"pubkey", Work("keys/release.key")}).Out), publicKey);

    const QString release = Work("release");
    const struct {
        QString file, localPath, description;
    } files[] = {
        {"build/KSStudio", "", "Kestrova Studio"},
        {"build/System/Grid/kestrovasdk.js", "System/Grid", "Grid runtime"},
        {"build/System/Grid/ksGridPlugin.so", "System/Grid", "Grid plug-in"},
    };
    for (const auto& f : files) {
        const QString remote = m_server.Url("/update/" + (f.localPath.isEmpty() ? "" : f.localPath + "/"));
        const ToolRun package = Publish({"package", Work(f.file), "--out", release, "--local-path", f.localPath,
                                     "--remote-path", remote, "--description", f.description});
        ASSERT_EQ(package.Code, 0) << package.Err.toStdString();
    }
    const ToolRun sign = Publish({"sign", Work("keys/release.key"), release + "/kssupdate.xml"});
    ASSERT_EQ(sign.Code, 0) << sign.Err.toStdString();
    EXPECT_EQ(Snapshot(release).keys(), (QStringList{"KSStudio.zip", "System/Grid/kestrovasdk.js.zip",
                                                     "System/Grid/ksGridPlugin.so.zip", "kssupdate.xml", "kssupdate.xml.sig"}));
    EXPECT_TRUE(ReadFile(release + "/kssupdate.xml").contains("<KSUpdate Release=\"1\">"));
    Serve(release);
    SetUpdatePublicKeyForTests(publicKey);

    // The studio: Check for new version lists the release; the newer files are
    // checked, the plug-in of the same version is not offered.
    auto grid = KsMakeObject<FakePlugin>();
    grid->Items.push_back(KsMakeObject<FakeItem>("Grid", "Grid", "ksg", "tksg"));
    TfrmKSIDE window([&](TksPlugins& plugins) { AddFakePlugin(plugins, grid, "Kestrova Grid"); });
    window.show();
    QStringList listed;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<TfrmUpdateFiles*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        driver.stop();
        TksTreeNode* root = dialog->FileList()->Model()->Root();
        for (int i = 0; i < root->ChildCount(); ++i)
            listed << QStringLiteral("%1 %2").arg(root->Child(i)->Info()->Caption).arg(
                          dialog->FileList()->GetResultInfo(root->Child(i)).Status);
        dialog->UpdateButton()->click();
        dialog->ExitButton()->click();
    });
    driver.start(20);
    // This program folder has no KSUpdater: the studio says so and stays open, and
    // the test installs as the updater does.
    window.Action("actCheckNewVersion")->trigger();
    EXPECT_EQ(listed, (QStringList{"Kestrova Studio 1", "Grid runtime 1", "Grid plug-in 0"}));
    EXPECT_EQ(ReadFile(UpdateFolder() + "KSStudio"), Versioned("2.3.0.0"));
    EXPECT_EQ(ReadFile(UpdateFolder() + "System/Grid/kestrovasdk.js"), "new grid runtime");

    // What KSUpdater does on the restart, and what it says.
    const TksInstallReport report = InstallPendingUpdates(publicKey);
    ASSERT_TRUE(report.Success) << report.Error.toStdString();
    EXPECT_EQ(ReadFile(ProgramFolder() + "KSStudio"), Versioned("2.3.0.0"));
    EXPECT_EQ(ReadFile(ProgramFolder() + "System/Grid/kestrovasdk.js"), "new grid runtime");
    EXPECT_EQ(InstallReportText(report),
              "Kestrova Studio was updated to release 1. Updated files:\nKSStudio\nSystem/Grid/kestrovasdk.js");
    EXPECT_EQ(InstalledRelease(), 1);
    EXPECT_FALSE(QFileInfo::exists(UpdateFolder() + "System")) << "no empty folder stays";
}

TEST_F(UpdateRelease, PackagingAgainReplacesTheEntryAndDropsTheOldSignature)
{
    ASSERT_EQ(Publish({"keygen", Work("release.key")}).Code, 0);
    WriteFile(Work("kestrovasdk.js"), "first");
    const QStringList package = {"package", Work("kestrovasdk.js"), "--out", Work("release"), "--local-path",
                                 "System/Grid", "--remote-path", "https://example.invalid/update/System/Grid/"};
    ASSERT_EQ(Publish(package).Code, 0);
    ASSERT_EQ(Publish({"sign", Work("release.key"), Work("release/kssupdate.xml")}).Code, 0);
    WriteFile(Work("kestrovasdk.js"), "second");
    ASSERT_EQ(Publish(package).Code, 0);
    EXPECT_FALSE(QFileInfo::exists(Work("release/kssupdate.xml.sig"))) << "a changed list is signed again";
    QList<TksULFileInfo> entries;
    QString error;
    ASSERT_TRUE(ParseManifest(ReadFile(Work("release/kssupdate.xml")), &entries, &error)) << error.toStdString();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].Sha256, QString::fromLatin1(Sha256Hex("second")));
    EXPECT_EQ(entries[0].ArcSha256, QString::fromLatin1(Sha256Hex(ReadFile(Work("release/System/Grid/kestrovasdk.js.zip")))));
}

TEST_F(UpdateRelease, TheToolRefusesWhatWouldGiveABrokenOrUnsafeReleaseAndChangesNothing)
{
    ASSERT_EQ(Publish({"keygen", Work("release.key")}).Code, 0);
    WriteFile(Work("a.js"), "a");
    WriteFile(Work("repo/.git/HEAD"), "ref: refs/heads/main\n");
    WriteFile(Work("notakey.pem"), "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
    WriteFile(Work("bad/kssupdate.xml"), MakeManifest({MakeEntry("../outside", "a.js", "a", "z")}));
    WriteFile(Work("ksupdate.release"), "100\n");
    // A list made by hand that names the updater's record, its package beside it.
    const QString https = "https://example.invalid/update/";
    const QByteArray recordZip = KsMakePackage({{"ksupdate.release", "100\n"}});
    WriteFile(Work("own/ksupdate.release.zip"), recordZip);
    WriteFile(Work("own/kssupdate.xml"), MakeManifest({MakeEntry("", "a.js", "a", "z", https),
                                                       MakeEntry("", "ksupdate.release", "100\n", recordZip, https)}));
    const struct {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{"keygen", Work("release.key")}, 1, "exists already"},
        {{"keygen", Work("repo/keys/release.key")}, 1, "never enters a repository"},
        {{"package", Work("a.js"), "--out", Work("out"), "--remote-path", "http://example.invalid/update/"}, 1, "no HTTPS"},
        {{"package", Work("a.js"), "--out", Work("out"), "--remote-path", https + "x"}, 1, "no HTTPS address of a folder"},
        {{"package", Work("a.js"), "--out", Work("out"), "--remote-path", https, "--local-path", "../up"}, 1, "../up"},
        {{"package", Work("a.js"), "--out", Work("out"), "--remote-path", https, "--version", "2.3"}, 1, "four numbers"},
        // An address a server does not read as its folders, refused as sign refuses it.
        {{"package", Work("a.js"), "--out", Work("out"), "--local-path", "Sys", "--remote-path", https + "Sys%2Ftem/"}, 1,
         "Sys/a.js: its package address \"https://example.invalid/update/Sys%2Ftem/a.js.zip\" holds an encoded slash (%2F or "
         "%5C), which servers do not read as a folder"},
        {{"package", Work("a.js"), "--out", Work("out"), "--remote-path", https + "up%5cdate/"}, 1, "holds an encoded slash"},
        {{"package", Work("missing.js"), "--out", Work("out"), "--remote-path", https}, 1, "Cannot read"},
        {{"package", Work("a.js"), "--remote-path", https}, 2, "needs FILE"},
        // The update's own files, by name, by folder and by letter case.
        {{"package", Work("a.js"), "--out", Work("out"), "--remote-path", https, "--name", "ksbuild.release"}, 1,
         "\"ksbuild.release\" is a place the update keeps for itself"},
        {{"package", Work("ksupdate.release"), "--out", Work("out"), "--remote-path", https}, 1,
         "\"ksupdate.release\" is a place"},
        {{"package", Work("a.js"), "--out", Work("out"), "--remote-path", https, "--local-path", "Update/System"}, 1,
         "\"Update/System/a.js\" is a place"},
        {{"package", Work("a.js"), "--out", Work("out"), "--remote-path", https, "--name", "KSUpdater.Journal"}, 1,
         "\"KSUpdater.Journal\" is a place"},
        {{"package", Work("a.js"), "--out", Work("out"), "--remote-path", https, "--name", "a.js.ksbackup"}, 1,
         "\"a.js.ksbackup\" is a place"},
        {{"package", Work("a.js"), "--out", Work("own"), "--remote-path", https}, 1,
         "names files the update keeps for itself, so it is not used: ksupdate.release"},
        {{"sign", Work("release.key"), Work("own/kssupdate.xml")}, 1,
         "names files the update keeps for itself, so it is not used: ksupdate.release"},
        {{"sign", Work("notakey.pem"), Work("bad/kssupdate.xml")}, 1, "no Ed25519 private key"},
        {{"sign", Work("release.key"), Work("bad/kssupdate.xml")}, 1, "../outside"},
        {{"sign", Work("release.key")}, 2, "sign needs KEYFILE and LIST"},
        {{"sign", Work("release.key"), Work("bad/kssupdate.xml"), "--release", "x"}, 2, "--release needs a whole number"},
    };
    const QMap<QString, QByteArray> before = Snapshot(m_work.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun run = Publish(c.args);
        EXPECT_EQ(run.Code, c.code);
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.says))) << run.Err.toStdString();
        EXPECT_EQ(Snapshot(m_work.path()), before);
    }
    const ToolRun help = Publish({"--help"});
    EXPECT_EQ(help.Code, 0);
    EXPECT_TRUE(help.Out.contains("How a release is published:")) << help.Out.toStdString();
    EXPECT_TRUE(help.Out.contains("The release number:")) << help.Out.toStdString();
    EXPECT_TRUE(help.Out.contains("Raise KS_RELEASE in CMakeLists.txt")) << "how a release raises the build's number";
}

// Each file gets a package of its own, and sign refuses a list that does not match
// its packages, leaving list and signature as they were; the release number rises.
TEST_F(UpdateRelease, EveryPackageIsOwnAndSignChecksThemAll)
{
    ASSERT_EQ(NewKey().size(), 32);
    const QString release = Work("release");
    WriteFile(Work("build/index.html"), "<html></html>");
    WriteFile(Work("build/index.js"), "var index = 1;");
    PublishFile(release, Work("build/index.html"), "Templates/Grid");
    PublishFile(release, Work("build/index.js"), "Templates/Grid");
    Sign(release);
    QList<TksULFileInfo> entries;
    qint64 number = 0;
    QString error;
    ASSERT_TRUE(ParseManifest(ReadFile(release + "/kssupdate.xml"), &entries, &error, &number)) << error.toStdString();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(number, 1);
    for (const TksULFileInfo& e : entries)
        EXPECT_EQ(e.ArcSha256, QString::fromLatin1(Sha256Hex(ReadFile(release + "/Templates/Grid/" + e.FileName + ".zip"))));
    const QMap<QString, QByteArray> good = Snapshot(release);

    const auto editList = [&](const QByteArray& from, const QByteArray& to) {
        WriteFile(release + "/kssupdate.xml", ReadFile(release + "/kssupdate.xml").replace(from, to));
    };
    const QByteArray jsSha = Sha256Hex("var index = 1;");
    const struct {
        const char* what;
        std::function<void()> spoil;
        const char* says;
    } cases[] = {
        {"a package replaced", [&] { WriteFile(release + "/Templates/Grid/index.js.zip", KsMakePackage({{"index.js", "var index = 2;"}})); },
         "Templates/Grid/index.js: its package"},
        {"a package missing", [&] { QFile::remove(release + "/Templates/Grid/index.html.zip"); }, "is missing"},
        {"the file's SHA-256 edited", [&] { editList(jsSha, Sha256Hex("var index = 3;")); }, "Invalid checksum of file \"index.js\""},
        {"the package size edited", [&] { editList("ArcSize=\"", "ArcSize=\"1"); }, "bytes, the list says"},
        {"a file at another file's package address",
         [&] {
             const ToolRun run = Publish({"package", Work("build/index.js"), "--out", release, "--local-path", "Templates/Tree",
                                          "--remote-path", m_server.Url("/update/Templates/Grid/")});
             ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
         },
         "does not end in \"Templates/Tree/index.js.zip\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restore(release, good);
        c.spoil();
        const QMap<QString, QByteArray> before = Snapshot(release);
        const ToolRun sign = Publish({"sign", Work("release.key"), release + "/kssupdate.xml"});
        EXPECT_EQ(sign.Code, 1);
        EXPECT_TRUE(sign.Err.contains(c.says)) << sign.Err.toStdString();
        EXPECT_EQ(Snapshot(release), before);
    }

    // The release number: raised by every sign, or set higher, never lower.
    Restore(release, good);
    Sign(release);
    EXPECT_TRUE(ReadFile(release + "/kssupdate.xml").contains("Release=\"2\""));
    EXPECT_EQ(Publish({"sign", Work("release.key"), release + "/kssupdate.xml", "--release", "10"}).Code, 0);
    EXPECT_TRUE(ReadFile(release + "/kssupdate.xml").contains("Release=\"10\""));
    const ToolRun lower = Publish({"sign", Work("release.key"), release + "/kssupdate.xml", "--release", "5"});
    EXPECT_EQ(lower.Code, 1);
    EXPECT_TRUE(lower.Err.contains("The release number 5 is not above the list's 10")) << lower.Err.toStdString();
    PublishFile(release, Work("build/index.js"), "Templates/Grid");
    EXPECT_TRUE(ReadFile(release + "/kssupdate.xml").contains("Release=\"10\"")) << "packaging keeps the number";

    // A version that is not the file's own.
    WriteFile(Work("build/ksGridPlugin.so"), Versioned("2.3.0.0"));
    const QStringList package = {"package", Work("build/ksGridPlugin.so"), "--out", release, "--remote-path", m_server.Url("/update/"),
                                 "--version"};
    const ToolRun other = Publish(package + QStringList{"2.4.0.0"});
    EXPECT_EQ(other.Code, 1);
    EXPECT_TRUE(other.Err.contains("The version \"2.4.0.0\" differs from the version record \"2.3.0.0\"")) << other.Err.toStdString();
    EXPECT_EQ(Publish(package + QStringList{"2.3.0.0"}).Code, 0);
}

// sign signs only what every client can fetch once the release folder is uploaded
// to one place: each package address ends in the package's place in the release
// folder below one upload folder (the host's letter case, a default port and dot
// segments aside), and the release number is one the list reader reads back.
TEST_F(UpdateRelease, SignRefusesAddressesAndNumbersNoClientCouldUse)
{
    ASSERT_EQ(NewKey().size(), 32);
    WriteFile(Work("build/a.js"), "a");
    WriteFile(Work("build/b.js"), "b");
    const QString server = "https://example.invalid/update/";
    const struct {
        const char* what;
        QString remoteA;                // of a.js in Templates/A
        QString folderB, remoteB, nameB; // of b.js
        const char* says;               // empty: signed
    } cases[] = {
        {"each below its folder", server + "Templates/A/", "", server, "b.js", ""},
        {"one server written two ways", "https://Example.INVALID:443/update/Templates/A/", "Templates/B",
         "https://example.invalid/x/../update/Templates/B/", "b.js", ""},
        {"the address misses the folder", server + "Templates/A/", "Templates/B", server, "b.js",
         "Templates/B/b.js: its package address \"https://example.invalid/update/b.js.zip\" does not end in "
         "\"Templates/B/b.js.zip\""},
        {"another folder's address", server + "Templates/A/", "Templates/B", server + "Templates/A/", "b.js",
         "does not end in \"Templates/B/b.js.zip\""},
        {"a name the server reads otherwise", server + "Templates/A/", "Templates/B", server + "Templates/B/", "b%41.js",
         "does not end in \"Templates/B/b%41.js.zip\""},
        {"another upload folder", server + "Templates/A/", "Templates/B", "https://example.invalid/other/Templates/B/", "b.js",
         "Templates/B/b.js: its package lies below \"https://example.invalid/other/\" on the server, the list's other "
         "packages below \"https://example.invalid/update/\""},
        {"another server", server + "Templates/A/", "Templates/B", "https://mirror.invalid/update/Templates/B/", "b.js",
         "uploaded to one place"},
        {"another port", server + "Templates/A/", "Templates/B", "https://example.invalid:8443/update/Templates/B/", "b.js",
         "uploaded to one place"},
        // A server finds the file by each segment of the path the studio requests, decoded.
        {"an encoded letter", server + "Templates/A/", "Templates/B", "https://example.invalid/%75pdate/Templates/%42/",
         "b.js", ""},
        {"an encoded slash between the folders", server + "Templates/A/", "Templates/B", server + "Templates%2FB/", "b.js",
         "its package address \"https://example.invalid/update/Templates%2FB/b.js.zip\" holds an encoded slash (%2F or "
         "%5C), which servers do not read as a folder"},
        {"an encoded slash in lower case", server + "Templates/A/", "Templates/B", server + "Templates%2fB/", "b.js",
         "holds an encoded slash"},
        {"an encoded backslash", server + "Templates/A/", "Templates/B", server + "Templates%5CB/", "b.js",
         "holds an encoded slash"},
        {"an encoded slash in the upload folder", "https://example.invalid/up%2Fdate/Templates/A/", "Templates/B",
         "https://example.invalid/up%2Fdate/Templates/B/", "b.js", "holds an encoded slash"},
    };
    // Packs File as kspublish does. An address that package refuses for its encoded
    // slash, as sign does, goes into the list by hand, so that sign meets it too.
    const auto pack = [&](const QString& release, const QString& file, const QString& folder, const QString& name,
                          const QString& remote) -> QString {
        const QStringList args = {"package", file, "--out", release, "--local-path", folder, "--name", name, "--remote-path"};
        const ToolRun run = Publish(args + QStringList{remote});
        if (!remote.contains(QRegularExpression("%(2F|5C)", QRegularExpression::CaseInsensitiveOption)))
            return run.Code == 0 ? "" : run.Err;
        if (run.Code != 1 || !run.Err.contains("holds an encoded slash")) return "package took " + remote + ": " + run.Err;
        const QString stand = "https://stand.invalid/in/";
        if (const ToolRun other = Publish(args + QStringList{stand}); other.Code != 0) return other.Err;
        WriteFile(release + "/kssupdate.xml", ReadFile(release + "/kssupdate.xml").replace(stand.toUtf8(), remote.toUtf8()));
        return {};
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString release = Work(QStringLiteral("release%1").arg(++n));
        ASSERT_EQ(pack(release, Work("build/a.js"), "Templates/A", "a.js", c.remoteA), "");
        ASSERT_EQ(pack(release, Work("build/b.js"), c.folderB, c.nameB, c.remoteB), "");
        const QMap<QString, QByteArray> before = Snapshot(release);
        const ToolRun sign = Publish({"sign", Work("release.key"), release + "/kssupdate.xml"});
        if (!*c.says) {
            EXPECT_EQ(sign.Code, 0) << sign.Err.toStdString();
            continue;
        }
        EXPECT_EQ(sign.Code, 1);
        EXPECT_TRUE(sign.Err.contains(QString::fromUtf8(c.says))) << sign.Err.toStdString();
        EXPECT_EQ(Snapshot(release), before);
    }

    // The release number: the longest one the list reader reads is the last one.
    const QString list = Work("release1/kssupdate.xml");
    const QByteArray signedList = ReadFile(list);
    const ToolRun tooLong = Publish({"sign", Work("release.key"), list, "--release", "1000000000000000"});
    EXPECT_EQ(tooLong.Code, 2);
    EXPECT_TRUE(tooLong.Err.contains("--release 1000000000000000 is longer than an update list's release number may be"))
        << tooLong.Err.toStdString();
    EXPECT_EQ(ReadFile(list), signedList);
    ASSERT_EQ(Publish({"sign", Work("release.key"), list, "--release", "999999999999999"}).Code, 0);
    const QByteArray last = ReadFile(list);
    const ToolRun raised = Publish({"sign", Work("release.key"), list});
    EXPECT_EQ(raised.Code, 1);
    EXPECT_TRUE(raised.Err.contains("The list's release number 999999999999999 cannot be raised")) << raised.Err.toStdString();
    EXPECT_EQ(ReadFile(list), last);
    QList<TksULFileInfo> entries;
    qint64 number = 0;
    QString error;
    EXPECT_TRUE(ParseManifest(last, &entries, &error, &number)) << error.toStdString();
    EXPECT_EQ(number, 999999999999999);
}

// A fix of the same size is offered and installed; a validly signed older list is
// refused afterwards and changes nothing.
TEST_F(UpdateRelease, ASameSizeFixIsOfferedAndAnOlderListRefused)
{
    const QByteArray publicKey = NewKey();
    ASSERT_EQ(publicKey.size(), 32);
    SetUpdatePublicKeyForTests(publicKey);
    WriteFile(ProgramFolder() + "System/Grid/kestrovasdk.js", "grid bug");
    const QString release = Work("release");
    WriteFile(Work("build/kestrovasdk.js"), "grid fix");
    PublishFile(release, Work("build/kestrovasdk.js"), "System/Grid");
    Sign(release);
    const QMap<QString, QByteArray> first = Snapshot(release);
    Serve(release);
    ASSERT_EQ(FetchUpdateManifest({}), kdrOK);
    EXPECT_EQ(OfferedAndFetched(true), QStringList{"kestrovasdk.js 2"});
    ASSERT_TRUE(InstallPendingUpdates(publicKey).Success);
    EXPECT_EQ(ReadFile(ProgramFolder() + "System/Grid/kestrovasdk.js"), "grid fix");
    EXPECT_EQ(OfferedAndFetched(false), QStringList{"kestrovasdk.js 0"});

    WriteFile(Work("build/kestrovasdk.js"), "grid fix 2");
    PublishFile(release, Work("build/kestrovasdk.js"), "System/Grid");
    Sign(release);
    Serve(release);
    ASSERT_EQ(FetchUpdateManifest({}), kdrOK);
    EXPECT_EQ(OfferedAndFetched(true), QStringList{"kestrovasdk.js 2"});
    ASSERT_TRUE(InstallPendingUpdates(publicKey).Success);
    EXPECT_EQ(InstalledRelease(), 2);

    // The first list, replayed.
    Restore(Work("first"), first);
    Serve(Work("first"));
    const QByteArray stored = ReadFile(UpdateManifestFile());
    QString cause;
    EXPECT_EQ(FetchUpdateManifest({}, &cause), kdrOldRelease);
    EXPECT_EQ(cause, "list release 1, installed release 2");
    EXPECT_EQ(ReadFile(UpdateManifestFile()), stored);
    EXPECT_EQ(ReadFile(ProgramFolder() + "System/Grid/kestrovasdk.js"), "grid fix 2");
}

// The updater stopped between its renames: the studio, at its start, puts the old
// files back and says so; the next install puts the whole release in.
TEST_F(UpdateRelease, AStoppedInstallIsUndoneWhenTheStudioStarts)
{
    const QByteArray publicKey = NewKey();
    SetUpdatePublicKeyForTests(publicKey);
    WriteFile(ProgramFolder() + "System/Grid/kestrovasdk.js", "old grid");
    WriteFile(ProgramFolder() + "System/Grid/ksGridPlugin.so", Versioned("2.2.0.0"));
    WriteFile(Work("build/kestrovasdk.js"), "new grid");
    WriteFile(Work("build/ksGridPlugin.so"), Versioned("2.3.0.0"));
    const QString release = Work("release");
    PublishFile(release, Work("build/kestrovasdk.js"), "System/Grid");
    PublishFile(release, Work("build/ksGridPlugin.so"), "System/Grid");
    Sign(release);
    Serve(release);
    ASSERT_EQ(FetchUpdateManifest({}), kdrOK);
    EXPECT_EQ(OfferedAndFetched(true), (QStringList{"kestrovasdk.js 2", "ksGridPlugin.so 2"}));
    const QMap<QString, QByteArray> before = Snapshot(ProgramFolder());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SetInstallStepHookForTests([](const QString& step) {
            if (step.startsWith("put in") && step.endsWith("ksGridPlugin.so")) ::_exit(3);
        });
        ::_exit(InstallPendingUpdates(publicKey).Success ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
    EXPECT_FALSE(QFileInfo::exists(ProgramFolder() + "System/Grid/ksGridPlugin.so")) << "stopped half way";

    KsUndoInterruptedUpdate();
    ASSERT_EQ(m_prompt.Messages.size(), 1u);
    EXPECT_EQ(m_prompt.Messages[0].text, "An update was interrupted before it finished. These files were put back as they "
                                         "were:\n" + ProgramFolder() + "System/Grid/ksGridPlugin.so\n" + ProgramFolder() +
                                         "System/Grid/kestrovasdk.js");
    EXPECT_EQ(Snapshot(ProgramFolder()), before);
    KsUndoInterruptedUpdate(); // nothing more to say
    EXPECT_EQ(m_prompt.Messages.size(), 1u);

    ASSERT_TRUE(InstallPendingUpdates(publicKey).Success);
    EXPECT_EQ(ReadFile(ProgramFolder() + "System/Grid/ksGridPlugin.so"), Versioned("2.3.0.0"));
    EXPECT_EQ(ReadFile(ProgramFolder() + "System/Grid/kestrovasdk.js"), "new grid");
}

// A studio that starts while the updater runs waits for it and, once the wait is
// long, says whom it waits for and offers a way out: "Quit" ends the start, having
// changed nothing, while the updater stays where it is. A start that waits on finds
// the run finished, has nothing to put back and says nothing more.
TEST_F(UpdateRelease, AStudioThatStartsWhileTheUpdaterRunsWaitsForIt)
{
    const QByteArray publicKey = NewKey();
    SetUpdatePublicKeyForTests(publicKey);
    WriteFile(ProgramFolder() + "System/Grid/kestrovasdk.js", "old grid");
    WriteFile(Work("build/kestrovasdk.js"), "new grid");
    const QString release = Work("release");
    PublishFile(release, Work("build/kestrovasdk.js"), "System/Grid");
    Sign(release);
    Serve(release);
    ASSERT_EQ(FetchUpdateManifest({}), kdrOK);
    EXPECT_EQ(OfferedAndFetched(true), QStringList{"kestrovasdk.js 2"});

    HeldProcess updater([&](const KsLockWait& waiting) { return InstallPendingUpdates(publicKey, waiting).Success ? 0 : 1; },
                        "commit");
    ASSERT_EQ(updater.Next(), 'h');
    // Does What with the note once it shows, and answers its text.
    const auto withTheNote = [](const std::function<void(QDialog*)>& what, const std::function<bool()>& start) {
        QString text;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* note = qobject_cast<QDialog*>(w); note && note->objectName() == "ksUpdateWaitNote" && note->isVisible()) {
                    text = note->findChild<QLabel*>("ksUpdateWaitText")->text();
                    look.stop();
                    what(note);
                    return;
                }
        });
        look.start(50);
        EXPECT_TRUE(start());
        look.stop();
        return text;
    };
    const QRegularExpression says("^Waiting for process \\d+ \\(.+\\), which is installing an update, in the update folder "
                                  "of this installation \\(\"" + QRegularExpression::escape(UpdateFolder()) + "\"\\)\\. "
                                  "Kestrova Studio starts once it has finished; \"Quit\" ends this start and changes nothing\\.$");
    const QMap<QString, QByteArray> held = Snapshot(ProgramFolder());
    const QString quit = withTheNote([](QDialog* note) { note->findChild<QPushButton*>("ksUpdateWaitStop")->click(); },
                                     [] { return !KsUndoInterruptedUpdate(); });
    EXPECT_TRUE(says.match(quit).hasMatch()) << quit.toStdString();
    EXPECT_EQ(Snapshot(ProgramFolder()), held) << "the start that quit changed nothing";
    EXPECT_TRUE(m_prompt.Messages.empty());

    const QString note = withTheNote([&](QDialog*) { updater.GoOn(); }, [] { return KsUndoInterruptedUpdate(); });
    EXPECT_TRUE(says.match(note).hasMatch()) << note.toStdString();
    if (note.isEmpty()) updater.GoOn();
    EXPECT_EQ(updater.Wait(), 0);
    EXPECT_TRUE(m_prompt.Messages.empty()) << m_prompt.Messages[0].text.toStdString();
    EXPECT_EQ(ReadFile(ProgramFolder() + "System/Grid/kestrovasdk.js"), "new grid");
    EXPECT_EQ(InstalledRelease(), 1);
}

} // namespace
