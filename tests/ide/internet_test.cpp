// Fetching over HTTPS for the online update, against servers on 127.0.0.1 only:
// the result codes, the certificate check, the proxy settings, and the signed
// update list that replaces the stored one only once verified.
#include "ksinternet.h"
#include "ksupdatefiles.h"
#include "ksupdatemanifest.h"
#include "updatetestkit.h"

#include "kspaths.h"
#include "ksregistry.h"
#include "ksregistryini.h"
#include "kssecretstore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const TestCertificate& TrustedCertificate()
{
    // A function-local static is made on first use and reused by every fixture, so each server's
    // certificate is the one that SetUp trusts.
    static const TestCertificate certificate = MakeLocalCertificate();
    return certificate;
}

class InternetTest : public ::testing::Test {
protected:
    // Only the local certificate is trusted, and the destination holds "old bytes", so every
    // failed fetch can be checked for leaving it unchanged.
    void SetUp() override
    {
        SetTrustedCertificatesForTests({TrustedCertificate().Certificate});
        m_dest = m_dir.filePath("dest.bin");
        QFile file(m_dest);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old bytes");
    }
    void TearDown() override
    {
        // The test overrides are reset so that no trust list, server URL or key carries into the
        // next test.
        SetTrustedCertificatesForTests({});
        SetUpdateServerUrlForTests({});
        SetUpdatePublicKeyForTests({});
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        // "<missing>" tells an absent file apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    TestHttpsServer m_server{TrustedCertificate()};
    QTemporaryDir m_dir;
    QString m_dest;
    TAppInternetSettings m_direct; // DirectConnect by default
};

TEST_F(InternetTest, ResultCodes)
{
    const QByteArray payload(5000, 'k');
    m_server.SetRoute("/ok", {200, payload, {}});
    m_server.SetRoute("/big", {200, QByteArray(2000, 'b'), {}});
    // /down redirects to plain http on the same port, /up to the https address, so only the scheme
    // of the target differs.
    m_server.SetRoute("/down", {302, "", "http://127.0.0.1:" + QByteArray::number(m_server.Port()) + "/ok"});
    m_server.SetRoute("/up", {302, "", m_server.Url("/ok").toUtf8()});
    // A freshly made certificate is not in the trusted list, so this server is untrusted.
    TestHttpsServer stranger(MakeLocalCertificate());
    stranger.SetRoute("/ok", {200, payload, {}});
    // Trusted, but expired or for another name.
    const TestCertificate expiredCertificate = MakeLocalCertificate("IP:127.0.0.1", -3600L * 48, -3600L * 24);
    const TestCertificate otherNameCertificate = MakeLocalCertificate("DNS:update.example.invalid");
    // With these two in the trusted list, their failures come from expiry and name alone, not from
    // trust.
    SetTrustedCertificatesForTests(
        {TrustedCertificate().Certificate, expiredCertificate.Certificate, otherNameCertificate.Certificate});
    TestHttpsServer expired(expiredCertificate), otherName(otherNameCertificate);
    const QString plain = QStringLiteral("http://127.0.0.1:%1/ok").arg(m_server.Port());

    // connects counts only m_server, so the cases aimed at other servers expect false. The cap is
    // inclusive: 2000 bytes with cap 2000 succeeds, with 1999 it is too large. Non-https and
    // hostless addresses are refused before any connection. The http redirect connects, since its
    // first hop reaches the server.
    struct Case {
        const char* name;
        QString url;
        qint64 cap;
        int code;
        bool connects;
        const char* cause; // what the network layer says; null: not checked
    } cases[] = {
        {"found", m_server.Url("/ok"), 1 << 20, kdrOK, true, ""},
        {"found, spaces around", "  " + m_server.Url("/ok") + " ", 1 << 20, kdrOK, true, ""},
        {"redirect to https", m_server.Url("/up"), 1 << 20, kdrOK, true, ""},
        {"exactly the cap", m_server.Url("/big"), 2000, kdrOK, true, ""},
        {"not found", m_server.Url("/missing"), 1 << 20, kdrUnknown, true, "server replied: Answer"},
        {"over the cap", m_server.Url("/big"), 1999, kdrTooLarge, true, ""},
        {"redirect to http", m_server.Url("/down"), 1 << 20, kdrInsecure, true, nullptr},
        {"plain http", plain, 1 << 20, kdrInsecure, false, ""},
        {"file url", "file:///etc/hostname", 1 << 20, kdrInsecure, false, ""},
        {"file url, upper case", "FILE://" + m_dest, 1 << 20, kdrInsecure, false, ""},
        {"no host", "https:///ok", 1 << 20, kdrInsecure, false, ""},
        {"untrusted certificate", stranger.Url("/ok"), 1 << 20, kdrUntrusted, false, "self-signed"},
        {"expired certificate", expired.Url("/ok"), 1 << 20, kdrUntrusted, false, "expired"},
        {"certificate of another name", otherName.Url("/ok"), 1 << 20, kdrUntrusted, false, "did not match"},
        {"closed port", QStringLiteral("https://127.0.0.1:%1/ok").arg(ClosedLocalPort()), 1 << 20, kdrUnknown, false,
         "Connection refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The destination is rewritten each time, because a successful case replaced it.
        QFile::remove(m_dest);
        QFile old(m_dest);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old bytes");
        old.close();
        const int connections = m_server.Connections();
        // "not set" is preset so that an expected empty cause proves the function cleared it.
        QString cause = "not set";
        const int code = GetUpdateFile(c.url, m_direct, m_dest, c.cap, &cause);
        EXPECT_EQ(code, c.code) << DownloadErrorText(code).toStdString();
        // An empty expected cause must match exactly, a non-empty one as a substring, and null is
        // not checked.
        if (c.cause && !*c.cause) EXPECT_EQ(cause, "");
        if (c.cause && *c.cause) EXPECT_TRUE(cause.contains(c.cause)) << cause.toStdString();
        if (c.code == kdrOK)
            EXPECT_EQ(Read(m_dest), c.url.contains("big") ? QByteArray(2000, 'b') : payload);
        else
            EXPECT_EQ(Read(m_dest), "old bytes");
        EXPECT_EQ(m_server.Connections() > connections, c.connects);
        // Only dest.bin may remain, so no temporary file survives a success or a failure.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"dest.bin"}); // no leftovers
    }
    // The first request the server got must carry the no-cache header.
    EXPECT_TRUE(m_server.Requests().first().contains("Pragma: no-cache"));
}

// A server that keeps sending a little is stopped by the minimal rate, not only by
// silence; one that keeps the rate is not. (The rate and its window are the test's,
// so that the case runs in a second.)
TEST_F(InternetTest, ADownloadSlowerThanTheMinimalRateStops)
{
    // 100 bytes a second over 2000 ms means at least 200 bytes in each 2-second window.
    SetMinDownloadRateForTests(100, 2000); // 200 bytes in every 2 seconds
    const QByteArray body(150, 's');
    // At 20 bytes a second the 150 bytes would take 7.5 seconds, so the trickle stays under 200 in
    // a window and is stopped. The steady route finishes in about 0.15 seconds.
    m_server.SetRoute("/trickle", {200, body, {}, 50, 1});  // 20 bytes a second
    m_server.SetRoute("/steady", {200, body, {}, 50, 50});  // 1000 bytes a second
    const struct {
        const char* path;
        int code;
        const char* cause;
    } cases[] = {
        {"/trickle", kdrUnknown, "too slow: less than 100 bytes a second over 2 seconds"},
        {"/steady", kdrOK, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        QElapsedTimer timer;
        timer.start();
        QString cause;
        EXPECT_EQ(GetUpdateFile(m_server.Url(c.path), m_direct, m_dest, 1000, &cause), c.code);
        EXPECT_EQ(cause, c.cause);
        // Under 6 seconds shows the trickle was cut off before its whole body arrived.
        EXPECT_LT(timer.elapsed(), 6000);
        EXPECT_EQ(Read(m_dest), c.code == kdrOK ? body : QByteArray("old bytes"));
    }
    // Zero values put the normal rate rule back for later tests.
    SetMinDownloadRateForTests(0, 0);
}

// A download that does not fit on the disk says that the disk is full, not that
// its destination cannot be deleted, and leaves nothing behind; a destination that
// cannot be replaced says so, with the system's reason.
TEST_F(InternetTest, EachCauseOfAFailedWriteIsNamed)
{
    // 64 KiB cannot fit on the 16 KiB file system below.
    m_server.SetRoute("/big", {200, QByteArray(64 * 1024, 'b'), {}});
    QString cause;
    SmallDisk disk(16 * 1024);
    // Without the right to mount, SmallDisk is not valid. Only the missing-folder case then runs,
    // and the test is skipped after it.
    if (disk.IsValid()) {
        EXPECT_EQ(GetUpdateFile(m_server.Url("/big"), m_direct, disk.Path() + "/big.zip", 1 << 20, &cause), kdrDiskFull);
        EXPECT_EQ(DownloadErrorMessage(kdrDiskFull, cause), "The disk is full");
        // The full disk must be left empty, with no partial or hidden file.
        EXPECT_EQ(QDir(disk.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
    // The parent folder does not exist, so the destination cannot be replaced. The system's reason
    // follows in parentheses.
    const QString missing = m_dir.filePath("missing/big.zip");
    EXPECT_EQ(GetUpdateFile(m_server.Url("/big"), m_direct, missing, 1 << 20, &cause), kdrCannotDelete);
    EXPECT_EQ(DownloadErrorMessage(kdrCannotDelete, cause), "Destination file cannot delete (No such file or directory)");
    if (!disk.IsValid()) GTEST_SKIP() << "a small file system needs the right to mount";
}

// Through a proxy the studio looks up only the proxy's name: when it is not found,
// the message names the proxy, not the update server.
TEST_F(InternetTest, AProxyThatIsNotFoundIsNamed)
{
    TAppInternetSettings settings;
    // The .invalid name never resolves, so the lookup of the proxy fails.
    settings.DirectConnect = false;
    settings.ProxyAddress = "proxy.invalid";
    settings.ProxyPort = "3128";
    SetUpdateServerUrlForTests("https://www.kestrova.com/restricted/update/");
    QString cause;
    EXPECT_EQ(FetchUpdateManifest(settings, &cause), kdrHostNotFound);
    EXPECT_EQ(cause, "Proxy proxy.invalid not found");
}

TEST_F(InternetTest, ErrorTexts)
{
    // Code 14 lies past the last code and, like 0, gives an empty text.
    const std::pair<int, const char*> texts[] = {
        {0, ""},
        {1, "URL not exist"},
        {2, "Destination file cannot delete"},
        {3, "Socket error or host not found"},
        {4, "Unknow error"},
        {5, "Only secure (HTTPS) addresses are allowed"},
        {6, "The server certificate is not trusted"},
        {7, "The download is larger than announced"},
        {8, "The update list is not signed correctly"},
        {9, "The update list is older than the installed release"},
        {10, "The disk is full"},
        {11, "The downloaded file cannot be written"},
        {12, "The update folder cannot be used"},
        {13, "Stopped while another update was at work"},
        {14, ""},
    };
    for (const auto& [code, text] : texts) EXPECT_EQ(DownloadErrorText(code), text) << code;
    // The cause is added in parentheses only when it is not empty.
    EXPECT_EQ(DownloadErrorMessage(4, "Connection refused"), "Unknow error (Connection refused)");
    EXPECT_EQ(DownloadErrorMessage(4, ""), "Unknow error");
}

// A proxy on 127.0.0.1 that asks for credentials and then refuses the tunnel; it
// keeps the request heads it got.
class TestProxy : public QObject {
public:
    TestProxy()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Data is collected per socket in the "head" property until a blank line ends the
            // head. "answered" makes each connection get one reply only. The first head ever gets
            // a 407 with a Basic challenge, every later one a 403, and each connection is then
            // closed.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QIODevice::readyRead, this, [this, socket] {
                    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
                    socket->setProperty("head", head);
                    if (!head.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
                    socket->setProperty("answered", true);
                    Heads.append(head);
                    socket->write(Heads.size() == 1 ? "HTTP/1.1 407 Proxy Authentication Required\r\n"
                                                      "Proxy-Authenticate: Basic realm=\"test\"\r\n"
                                                      "Content-Length: 0\r\nConnection: close\r\n\r\n"
                                                    : "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
            }
        });
        // Listens on localhost at a free port, which Port reports.
        m_server.listen(QHostAddress::LocalHost);
    }
    quint16 Port() const { return m_server.serverPort(); }
    QList<QByteArray> Heads;

private:
    QTcpServer m_server;
};

// Proxy values are stored, yet with DirectConnect on the proxy must receive nothing.
TEST_F(InternetTest, DirectConnectionNeverUsesTheStoredProxy)
{
    TestProxy proxy;
    m_server.SetRoute("/ok", {200, "direct", {}});
    TAppInternetSettings settings;
    settings.DirectConnect = true;
    settings.ProxyAddress = "127.0.0.1";
    settings.ProxyPort = QString::number(proxy.Port());
    EXPECT_EQ(GetUpdateFile(m_server.Url("/ok"), settings, m_dest, 100), kdrOK);
    EXPECT_EQ(Read(m_dest), "direct");
    EXPECT_TRUE(proxy.Heads.isEmpty());
}

// The options dialog's values for a proxy on 127.0.0.1 that needs user "anna".
void WriteProxySettings(const QString& port)
{
    // These are the keys ReadInternetSettings reads, written the way the options dialog stores
    // them.
    TksRegistryIniFile ini(HKEY_CURRENT_USER, "Software\\Kestrova\\Studio");
    ini.WriteBool("Settings", "IntDirectConnect", false);
    ini.WriteString("Settings", "IntProxyAddress", "127.0.0.1");
    ini.WriteString("Settings", "IntProxyPort", port);
    ini.WriteBool("Settings", "IntNeedUserInfo", true);
    ini.WriteString("Settings", "IntUserName", "anna");
}

TEST_F(InternetTest, SettingsComeFromTheRegistryAndThePasswordFromTheSecretStore)
{
    // With the key deleted, reading turns the preset false back into the default DirectConnect
    // true.
    KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, "Software\\Kestrova\\Studio");
    TAppInternetSettings settings;
    settings.DirectConnect = false;
    ReadInternetSettings("Software\\Kestrova\\Studio", "Settings", settings);
    EXPECT_TRUE(settings.DirectConnect);
    EXPECT_FALSE(settings.NeedUserInfo);

    KsMemorySecretStore store;
    // While the scope lasts, the password is read from the memory store under KsProxyPasswordKey;
    // the registry's IntUserPswd is never taken.
    KsSecretStoreScope scope(store);
    store.Values[KsProxyPasswordKey] = "s3cret";
    WriteProxySettings("3128");
    TksRegistryIniFile(HKEY_CURRENT_USER, "Software\\Kestrova\\Studio")
        .WriteString("Settings", "IntUserPswd", "in the clear"); // an old version's value: never used
    ReadInternetSettings("Software\\Kestrova\\Studio", "Settings", settings);
    EXPECT_FALSE(settings.DirectConnect);
    EXPECT_EQ(settings.ProxyAddress, "127.0.0.1");
    EXPECT_EQ(settings.ProxyPort, "3128");
    EXPECT_TRUE(settings.NeedUserInfo);
    EXPECT_EQ(settings.UserName, "anna");
    EXPECT_EQ(settings.UserPswd, "s3cret");
    KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, "Software\\Kestrova\\Studio");
}

TEST_F(InternetTest, ProxyGetsTheCredentialsAfterAsking)
{
    TestProxy proxy;
    KsMemorySecretStore store;
    KsSecretStoreScope scope(store);
    store.Values[KsProxyPasswordKey] = "s3cret";
    WriteProxySettings(QString::number(proxy.Port()));
    TAppInternetSettings settings;
    ReadInternetSettings("Software\\Kestrova\\Studio", "Settings", settings);
    // The key can go at once, since the settings are already held in the struct.
    KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, "Software\\Kestrova\\Studio");

    // The first CONNECT must go without credentials and get the 407. The second must carry Basic
    // "anna:s3cret", which gets the 403, so the fetch fails and the destination is unchanged.
    EXPECT_NE(GetUpdateFile(m_server.Url("/ok"), settings, m_dest, 100), kdrOK);
    EXPECT_EQ(Read(m_dest), "old bytes");
    ASSERT_GE(proxy.Heads.size(), 2); // the network layer may try the refused tunnel once more
    const QByteArray target = "CONNECT 127.0.0.1:" + QByteArray::number(m_server.Port());
    EXPECT_TRUE(proxy.Heads[0].startsWith(target)) << proxy.Heads[0].toStdString();
    EXPECT_FALSE(proxy.Heads[0].toLower().contains("proxy-authorization"));
    EXPECT_TRUE(proxy.Heads[1].contains("Proxy-Authorization: Basic " + QByteArray("anna:s3cret").toBase64()))
        << proxy.Heads[1].toStdString();
    // The tunnel is refused, so the update server never sees a connection.
    EXPECT_EQ(m_server.Connections(), 0);
}

class ManifestFetchTest : public InternetTest {
protected:
    // Trusts the test key, points the update URL at the local server and uses the temporary
    // directory as program folder. The stored list is "stored list" with no signature file, so a
    // rejected fetch must leave exactly that.
    void SetUp() override
    {
        InternetTest::SetUp();
        SetUpdatePublicKeyForTests(m_key.PublicKey());
        SetUpdateServerUrlForTests(m_server.Url("/restricted/update/"));
        SetProgramFolder(m_dir.path());
        ASSERT_TRUE(MakeUpdateFolder());
        QFile stored(UpdateManifestFile());
        ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
        stored.write("stored list");
        QFile::remove(UpdateSignatureFile());
    }
    void TearDown() override
    {
        SetProgramFolder({});
        InternetTest::TearDown();
    }
    void Publish(const QByteArray& manifest, const QByteArray& signature)
    {
        m_server.SetRoute("/restricted/update/kssupdate.xml", {200, manifest, {}});
        // A null signature adds no .sig route, while an empty but non-null one is served as an
        // empty body.
        if (!signature.isNull()) m_server.SetRoute("/restricted/update/kssupdate.xml.sig", {200, signature, {}});
    }
    TestSigningKey m_key;
    const QByteArray m_manifest = MakeManifest({MakeEntry("", "KSStudio", "studio", "zip")});
};

TEST_F(ManifestFetchTest, AVerifiedListReplacesTheStoredOne)
{
    const QByteArray signature = m_key.Sign(m_manifest);
    Publish(m_manifest, signature);
    EXPECT_EQ(FetchUpdateManifest(m_direct), kdrOK);
    EXPECT_EQ(Read(UpdateManifestFile()), m_manifest);
    EXPECT_EQ(Read(UpdateSignatureFile()), signature);
}

TEST_F(ManifestFetchTest, AnyListThatIsNotSignedCorrectlyChangesNothing)
{
    TestSigningKey other;
    QByteArray changed = m_manifest;
    changed.replace("KSStudio", "KSStudiO");
    const struct {
        const char* name;
        QByteArray manifest, signature;
    } cases[] = {
        {"a byte changed", changed, m_key.Sign(m_manifest)},
        {"another key", m_manifest, other.Sign(m_manifest)},
        {"no signature", m_manifest, QByteArray()},
        {"an empty signature", m_manifest, QByteArray("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The .sig route goes back to 404 each time, so the "no signature" case cannot get the
        // previous case's signature.
        m_server.SetRoute("/restricted/update/kssupdate.xml.sig", {404, "", {}});
        Publish(c.manifest, c.signature);
        EXPECT_EQ(FetchUpdateManifest(m_direct), kdrBadSignature);
        EXPECT_EQ(Read(UpdateManifestFile()), "stored list");
        EXPECT_FALSE(QFileInfo::exists(UpdateSignatureFile()));
        // Only the stored list may remain in the update folder, so no temporary copy of a rejected
        // download survives.
        EXPECT_EQ(QDir(UpdateFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"kssupdate.xml"}) << "nothing else";
    }
}

TEST_F(ManifestFetchTest, AListOverTheCapIsRefused)
{
    // One byte over KsMaxManifestSize must be refused even with a valid signature for the real
    // manifest.
    Publish(QByteArray(KsMaxManifestSize + 1, ' '), m_key.Sign(m_manifest));
    EXPECT_EQ(FetchUpdateManifest(m_direct), kdrTooLarge);
    EXPECT_EQ(Read(UpdateManifestFile()), "stored list");
}

} // namespace
