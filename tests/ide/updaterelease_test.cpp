// A release made with the publishing tool kspublish: a fresh key, packages and the
// signed list, served over HTTPS on 127.0.0.1; "Check for new version" lists and
// downloads it and the updater's install puts the files in place. And what the tool
// refuses, leaving every file as it was.
#include "fakeplugin.h"
#include "ksinternet.h"
#include "ksulcontrol.h"
#include "ksupdateinstall.h"
#include "ksupdatemanifest.h"
#include "ufrmmain.h"
#include "ufrmupdatefiles.h"
#include "updatetestfolders.h"
#include "updatetestkit.h"

#include "kspaths.h"
#include "ksprompt.h"
#include "ksregistry.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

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
    EXPECT_EQ(Snapshot(release).keys(), (QStringList{"KSStudio.zip", "System/Grid/kestrovasdk.zip", "System/Grid/ksGridPlugin.zip",
                                                     "kssupdate.xml", "kssupdate.xml.sig"}));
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

    // What KSUpdater does on the restart.
    const TksInstallReport report = InstallPendingUpdates(publicKey);
    ASSERT_TRUE(report.Success) << report.Error.toStdString();
    EXPECT_EQ(ReadFile(ProgramFolder() + "KSStudio"), Versioned("2.3.0.0"));
    EXPECT_EQ(ReadFile(ProgramFolder() + "System/Grid/kestrovasdk.js"), "new grid runtime");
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
    EXPECT_EQ(entries[0].ArcSha256, QString::fromLatin1(Sha256Hex(ReadFile(Work("release/System/Grid/kestrovasdk.zip")))));
}

TEST_F(UpdateRelease, TheToolRefusesWhatWouldGiveABrokenOrUnsafeReleaseAndChangesNothing)
{
    ASSERT_EQ(Publish({"keygen", Work("release.key")}).Code, 0);
    WriteFile(Work("a.js"), "a");
    WriteFile(Work("repo/.git/HEAD"), "ref: refs/heads/main\n");
    WriteFile(Work("notakey.pem"), "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
    WriteFile(Work("bad/kssupdate.xml"), MakeManifest({MakeEntry("../outside", "a.js", "a", "z")}));
    const QString https = "https://example.invalid/update/";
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
        {{"package", Work("missing.js"), "--out", Work("out"), "--remote-path", https}, 1, "Cannot read"},
        {{"package", Work("a.js"), "--remote-path", https}, 2, "needs FILE"},
        {{"sign", Work("notakey.pem"), Work("bad/kssupdate.xml")}, 1, "no Ed25519 private key"},
        {{"sign", Work("release.key"), Work("bad/kssupdate.xml")}, 1, "../outside"},
        {{"sign", Work("release.key")}, 2, "wrong number of arguments"},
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
}

} // namespace
