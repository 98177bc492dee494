/*
 * Downloads files over HTTPS into an atomically written destination and fetches the signed update
 * list. HttpDownloadFile and GetUpdateFile both call download. It refuses addresses that are not
 * HTTPS, builds the proxy from the settings and opens the destination. It then runs a local event
 * loop, where handlers enforce the size limit, the minimal rate and write errors, and at the end
 * it commits or cancels the file. FetchUpdateManifest downloads the list and its signature into a
 * temporary folder and verifies them. Under the update lock it then checks the release and stores
 * both in the update folder. The ForTests functions change the server address, the extra
 * certificates and the rate through statics shared by every call.
 */
#include "ksinternet.h"

#include "ksupdatefiles.h"
#include "ksupdateinstall.h"
#include "ksupdatemanifest.h"

#include "kspaths.h"
#include "ksregistryini.h"
#include "kssecretstore.h"
#include "ksstrutils.h"

#include <QAuthenticator>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>


namespace {

// The address is held in a function-local static; an empty string means the built-in address.
QString& serverUrlOverride()
{
    static QString url;
    return url;
}

// Extra CA certificates; while the list is empty, requests keep the default SSL configuration.
QList<QSslCertificate>& testCertificates()
{
    static QList<QSslCertificate> certificates;
    return certificates;
}

// Each window of WindowMs must bring at least BytesPerSecond*WindowMs/1000 bytes.
struct KsDownloadRate {
    qint64 BytesPerSecond = KsMinDownloadRate;
    int WindowMs = KsDownloadRateWindow * 1000;
};

KsDownloadRate& minimalRate()
{
    static KsDownloadRate rate;
    return rate;
}

// The proxy of the settings: none at all for a direct connection, so that no
// proxy of the environment is used either.
bool makeProxy(const TAppInternetSettings& settings, QNetworkProxy* proxy)
{
    if (settings.DirectConnect) {
        *proxy = QNetworkProxy(QNetworkProxy::NoProxy);
        return true;
    }
    int port = 0;
    // FilteredStrToInt throws on text it cannot convert; that is treated as incomplete settings,
    // so the exception does not reach the caller.
    try {
        port = FilteredStrToInt(settings.ProxyPort);
    } catch (const EConvertError&) {
        return false;
    }
    // An empty address, or a port outside 1..65535, fails: "8080" passes, "0" and "70000" do not,
    // so the cast below keeps the value.
    if (settings.ProxyAddress.trimmed().isEmpty() || port <= 0 || port > 65535) return false;
    *proxy = QNetworkProxy(QNetworkProxy::HttpProxy, settings.ProxyAddress.trimmed(), static_cast<quint16>(port));
    // The credentials go on the proxy itself; download also answers one authentication request
    // with them.
    if (settings.NeedUserInfo) {
        proxy->setUser(settings.UserName);
        proxy->setPassword(settings.UserPswd);
    }
    return true;
}

// The result of a destination file that failed, and *Cause: a full disk says all.
int writeFailure(const KsAtomicFile& file, QString* cause)
{
    *cause = file.IsDiskFull() ? QString() : file.ErrorString();
    // The checks are made in order: a full disk first, then a destination that could not be
    // replaced, else a plain write error.
    return file.IsDiskFull() ? kdrDiskFull : file.ReplaceFailed() ? kdrCannotDelete : kdrCannotWrite;
}

// Only these errors get a code of their own; any other error, such as a timeout abort or an HTTP
// 404, gives kdrUnknown.
int resultOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError: return kdrOK;
    case QNetworkReply::HostNotFoundError: return kdrHostNotFound;
    case QNetworkReply::SslHandshakeFailedError: return kdrUntrusted;
    case QNetworkReply::InsecureRedirectError: return kdrInsecure;
    default: return kdrUnknown;
    }
}

int download(const QString& URL, const QString& DestFile, const TAppInternetSettings& Settings, qint64 MaxSize,
             int* HttpStatus, QString* Cause, int Mode = -1, const KsPrepareFile& Prepare = {});

} // namespace

QString DownloadErrorText(int Code)
{
    switch (Code) {
    case kdrUrlNotExist: return QStringLiteral("URL not exist");
    case kdrCannotDelete: return QStringLiteral("Destination file cannot delete");
    case kdrHostNotFound: return QStringLiteral("Socket error or host not found");
    case kdrUnknown: return QStringLiteral("Unknow error");
    case kdrInsecure: return QStringLiteral("Only secure (HTTPS) addresses are allowed");
    case kdrUntrusted: return QStringLiteral("The server certificate is not trusted");
    case kdrTooLarge: return QStringLiteral("The download is larger than announced");
    case kdrBadSignature: return KsBadSignatureText();
    case kdrOldRelease: return QStringLiteral("The update list is older than the installed release");
    case kdrDiskFull: return QStringLiteral("The disk is full");
    case kdrCannotWrite: return QStringLiteral("The downloaded file cannot be written");
    case kdrUpdateFolder: return QStringLiteral("The update folder cannot be used");
    case kdrStopped: return QStringLiteral("Stopped while another update was at work");
    default: return {};
    }
}

// The cause is added in parentheses only when there is one; kdrDiskFull with an empty cause gives
// just "The disk is full".
QString DownloadErrorMessage(int Code, const QString& Cause)
{
    return Cause.isEmpty() ? DownloadErrorText(Code) : QStringLiteral("%1 (%2)").arg(DownloadErrorText(Code), Cause);
}

void ReadInternetSettings(const QString& Key, const QString& Section, TAppInternetSettings& Settings)
{
    const TksRegistryIniFile ini(HKEY_CURRENT_USER, Key);
    // With no stored value the connection is direct.
    Settings.DirectConnect = ini.ReadBool(Section, QStringLiteral("IntDirectConnect"), true);
    Settings.ProxyAddress = ini.ReadString(Section, QStringLiteral("IntProxyAddress"), {});
    Settings.ProxyPort = ini.ReadString(Section, QStringLiteral("IntProxyPort"), {});
    Settings.NeedUserInfo = ini.ReadBool(Section, QStringLiteral("IntNeedUserInfo"), false);
    Settings.UserName = ini.ReadString(Section, QStringLiteral("IntUserName"), {});
    // The password does not come from the section; KsProxyPassword supplies it, and only when user
    // info is needed, otherwise it stays empty.
    Settings.UserPswd = Settings.NeedUserInfo ? KsProxyPassword() : QString();
}

int GetUpdateFile(const QString& URL, const TAppInternetSettings& Settings, const QString& DestFile, qint64 MaxSize,
                  QString* Cause, int Mode, const KsPrepareFile& Prepare)
{
    // Spaces around the address are trimmed here; HttpDownloadFile passes its address unchanged.
    return HttpDownloadFile(URL.trimmed(), DestFile, Settings, MaxSize, Cause, Mode, Prepare);
}

int HttpDownloadFile(const QString& URL, const QString& DestFile, const TAppInternetSettings& Settings, qint64 MaxSize,
                     QString* Cause, int Mode, const KsPrepareFile& Prepare)
{
    // No HTTP status is wanted here, so null is passed.
    return download(URL, DestFile, Settings, MaxSize, nullptr, Cause, Mode, Prepare);
}

namespace {

// The fetch; *HttpStatus gets the server's answer status (0 when there was none).
int download(const QString& URL, const QString& DestFile, const TAppInternetSettings& Settings, qint64 MaxSize,
             int* HttpStatus, QString* Cause, int Mode, const KsPrepareFile& Prepare)
{
    // The outputs are reset first, so an early return leaves status 0 and an empty cause unless it
    // sets them.
    if (HttpStatus) *HttpStatus = 0;
    if (Cause) Cause->clear();
    const QUrl url(URL, QUrl::StrictMode);
    // StrictMode refuses malformed addresses; a plain http address or one without a host is
    // refused before any connection is made or the destination is opened.
    if (!url.isValid() || url.scheme().compare(u"https", Qt::CaseInsensitive) != 0 || url.host().isEmpty())
        return kdrInsecure;
    QNetworkProxy proxy;
    // This is checked before the destination is opened, so bad proxy settings leave no file open.
    if (!makeProxy(Settings, &proxy)) {
        if (Cause) *Cause = QStringLiteral("the proxy settings are incomplete");
        return kdrUnknown;
    }
    // Writes go through KsAtomicFile: the code below calls Cancel on any failure and calls Commit
    // only when the whole body arrived within the limit.
    KsAtomicFile out(DestFile, Mode, Prepare);
    if (!out.Open()) {
        QString cause;
        const int code = writeFailure(out, &cause);
        if (Cause) *Cause = cause;
        return code;
    }

    QNetworkAccessManager manager;
    manager.setProxy(proxy);
    QNetworkRequest request(url);
    // A redirect is followed only when it keeps the security level, so a redirect from https to
    // http ends as InsecureRedirectError, which gives kdrInsecure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The timeout aborts the reply when no data arrives for that many seconds; it shows below as
    // OperationCanceledError.
    request.setTransferTimeout(KsDownloadTimeout * 1000);
    request.setRawHeader("Pragma", "no-cache");
    if (!testCertificates().isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(testCertificates());
        request.setSslConfiguration(ssl);
    }

    int result = kdrOK;
    QString failCause;
    bool sslFailed = false, askedProxy = false;
    QStringList sslCauses;
    qint64 received = 0;
    QNetworkReply* reply = manager.get(request);
    // Only the first code and cause are kept, so the abort and any later handler cannot overwrite
    // the real reason; the abort makes the reply finish, which ends the loop.
    const auto fail = [&](int code, const QString& cause = {}) {
        if (result == kdrOK) {
            result = code;
            failCause = cause;
        }
        reply->abort();
    };
    // Each window from the request on must bring its share of the minimal rate.
    const KsDownloadRate rate = minimalRate();
    // The rate was copied above, so SetMinDownloadRateForTests called during this fetch does not
    // change it.
    QTimer rateWindow;
    qint64 windowStart = 0;
    QObject::connect(&rateWindow, &QTimer::timeout, [&] {
        // With 1000 bytes a second and a 5000 ms window, at least 5000 bytes must arrive between
        // two ticks, otherwise the fetch fails as too slow.
        if (received - windowStart < rate.BytesPerSecond * rate.WindowMs / 1000)
            fail(kdrUnknown, QStringLiteral("too slow: less than %1 bytes a second over %2 seconds")
                                 .arg(rate.BytesPerSecond)
                                 .arg(rate.WindowMs / 1000.0));
        // Each window starts from the count at this tick, so each window is judged alone, not the
        // total.
        windowStart = received;
    });
    rateWindow.start(rate.WindowMs);
    QObject::connect(&manager, &QNetworkAccessManager::proxyAuthenticationRequired,
                     [&](const QNetworkProxy&, QAuthenticator* authenticator) {
                         // One answer with the stored credentials; a refusal ends the fetch.
                         if (askedProxy || !Settings.NeedUserInfo) return;
                         askedProxy = true;
                         authenticator->setUser(Settings.UserName);
                         authenticator->setPassword(Settings.UserPswd);
                     });
    QObject::connect(reply, &QNetworkReply::sslErrors, [&](const QList<QSslError>& errors) {
        // SSL errors are not ignored, so the handshake fails; the flag and the distinct messages
        // are kept so that the result is kdrUntrusted with its reasons.
        sslFailed = true;
        for (const QSslError& e : errors)
            if (!sslCauses.contains(e.errorString())) sslCauses.append(e.errorString());
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] {
        // An announced length above MaxSize fails before any body is read; without the header, the
        // limit is checked only as bytes arrive.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > MaxSize) fail(kdrTooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, [&] {
        // A chunk is counted before the limit test, so a chunk that goes past MaxSize fails as
        // kdrTooLarge and is not written.
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        QString cause;
        if (received > MaxSize) fail(kdrTooLarge);
        else if (!out.Write(chunk)) fail(writeFailure(out, &cause), cause);
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop runs only while the reply is unfinished, because a finished signal sent earlier
    // would never quit it; user input is held back while it waits.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);

    // Stopped so that the rate check does not fire once the reply is done.
    rateWindow.stop();
    // toInt gives 0 when there was no HTTP answer, for example when the host was not found.
    if (HttpStatus) *HttpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A failure set by a handler comes before the reply's own error, which after the abort is only
    // OperationCanceledError.
    if (result != kdrOK) {
        if (Cause) *Cause = failCause;
    } else {
        // Through a proxy only the proxy's name is looked up: a name that is not
        // found is the proxy's, whatever host the network layer names.
        const bool proxyNotFound = proxy.type() != QNetworkProxy::NoProxy
            && (reply->error() == QNetworkReply::HostNotFoundError || reply->error() == QNetworkReply::ProxyNotFoundError);
        // The order is an SSL failure, then a failed proxy lookup, then the reply's error; an
        // untrusted certificate gives kdrUntrusted and not the code of the handshake error.
        result = sslFailed ? kdrUntrusted : proxyNotFound ? kdrHostNotFound : resultOf(reply->error());
        // The network layer's own words; an abort nobody here asked for is the
        // transfer timeout.
        if (Cause && result != kdrOK)
            *Cause = sslFailed ? sslCauses.join(QStringLiteral("; "))
                : proxyNotFound ? QStringLiteral("Proxy %1 not found").arg(proxy.hostName())
                : reply->error() == QNetworkReply::OperationCanceledError
                ? QStringLiteral("timed out: no data for %1 seconds").arg(KsDownloadTimeout)
                : reply->errorString();
    }
    // Data left after the last readyRead is checked and written the same way, so the limit applies
    // to the total.
    if (result == kdrOK) {
        const QByteArray rest = reply->readAll();
        received += rest.size();
        QString cause;
        if (received > MaxSize) {
            result = kdrTooLarge;
        } else if (!out.Write(rest)) {
            result = writeFailure(out, &cause);
            if (Cause) *Cause = cause;
        }
    }
    // The reply is released with deleteLater; the manager that created it goes out of scope on
    // return.
    reply->deleteLater();
    // On any failure the file is cancelled rather than committed.
    if (result != kdrOK) {
        out.Cancel();
        return result;
    }
    // Commit can fail too, for example when the old destination cannot be replaced; writeFailure
    // then gives kdrCannotDelete.
    if (out.Commit()) return kdrOK;
    QString cause;
    result = writeFailure(out, &cause);
    if (Cause) *Cause = cause;
    return result;
}

} // namespace

QString UpdateServerUrl()
{
    // File names are appended to this address as they are, so it keeps its trailing slash.
    return serverUrlOverride().isEmpty() ? QStringLiteral("https://www.kestrova.com/restricted/update/") : serverUrlOverride();
}

void SetUpdateServerUrlForTests(const QString& Url)
{
    serverUrlOverride() = Url;
}

void SetTrustedCertificatesForTests(const QList<QSslCertificate>& Certificates)
{
    testCertificates() = Certificates;
}

void SetMinDownloadRateForTests(qint64 BytesPerSecond, int WindowMs)
{
    // A zero or negative value for either one restores both defaults.
    minimalRate() = BytesPerSecond > 0 && WindowMs > 0 ? KsDownloadRate{BytesPerSecond, WindowMs} : KsDownloadRate();
}

int FetchUpdateManifest(const TAppInternetSettings& Settings, QString* Cause)
{
    if (Cause) Cause->clear();
    // Fetched into a folder of this process's own; only a list whose signature holds
    // reaches the update folder.
    QTemporaryDir fetched;
    if (!fetched.isValid()) {
        if (Cause) *Cause = fetched.errorString();
        return kdrCannotWrite;
    }
    const QString manifest = fetched.filePath(QStringLiteral("kssupdate.xml"));
    const QString signature = fetched.filePath(QStringLiteral("kssupdate.xml.sig"));
    // The signature is small; this limit bounds the second fetch.
    constexpr qint64 maxSignatureSize = 4096;
    // The list comes first; if its fetch fails, no signature is asked for.
    int code = GetUpdateFile(UpdateServerUrl() + QStringLiteral("kssupdate.xml"), Settings, manifest, KsMaxManifestSize,
                             Cause);
    if (code != kdrOK) return code;
    int status = 0;
    code = download(UpdateServerUrl() + QStringLiteral("kssupdate.xml.sig"), signature, Settings, maxSignatureSize, &status,
                    Cause);
    // A 404 gives kdrUnknown in resultOf, so only the status tells an unsigned list apart from
    // other failures.
    if (code == kdrUnknown && status == 404) { // a list published without signature
        if (Cause) Cause->clear();
        return kdrBadSignature;
    }
    if (code != kdrOK) return code;
    QByteArray verified, signatureText;
    // The files in the temporary folder are checked; verified receives the checked list bytes, and
    // those bytes are what is stored.
    if (!ReadVerifiedManifest(manifest, signature, UpdatePublicKey(), &verified, nullptr)) return kdrBadSignature;
    QFile signatureFile(signature);
    // The signature bytes are kept in memory to store beside the list; a file that cannot be read
    // counts as a bad signature.
    if (!signatureFile.open(QIODevice::ReadOnly)) return kdrBadSignature;
    signatureText = signatureFile.readAll();

    QString error;
    // The update folder is made only after the signature holds.
    if (!MakeUpdateFolder(&error)) {
        if (Cause) *Cause = error;
        return kdrUpdateFolder;
    }
    const KsUpdateLock lock(KsWaitingNote(QStringLiteral("The update list is checked once it has finished."),
                                          QStringLiteral("Cancel")),
                            QStringLiteral("storing the update list"));
    // When Stopped reports true the result is kdrStopped; otherwise the lock's error becomes the
    // cause.
    if (!lock.IsHeld()) {
        if (lock.Stopped()) return kdrStopped;
        if (Cause) *Cause = lock.Error();
        return kdrUpdateFolder;
    }
    // A validly signed list older than the installed release is a replay.
    qint64 release = 0;
    QList<TksULFileInfo> entries;
    // (A list that cannot be read is stored: the dialog shows why.)
    if (ParseManifest(verified, &entries, &error, &release) && release < InstalledRelease()) {
        if (Cause) *Cause = QStringLiteral("list release %1, installed release %2").arg(release).arg(InstalledRelease());
        return kdrOldRelease;
    }
    // The installation's own, in its update folder: another installation of this
    // user keeps a list of its own.
    const KsInstallationRights rights = InstallationRights();
    // The signature is stored first, then the verified list, each through its own atomic file with
    // the installation's mode; the first failure returns its write code.
    for (const auto& [file, bytes] : {std::pair{UpdateSignatureFile(), signatureText}, {UpdateManifestFile(), verified}}) {
        KsAtomicFile out(file, int(rights.FileMode()), rights.PrepareFile());
        // The || stops at the first step that fails, so Write and Commit are skipped after a
        // failed Open, and writeFailure reads the reason from the file.
        if (!out.Open() || !out.Write(bytes) || !out.Commit()) {
            QString cause;
            code = writeFailure(out, &cause);
            if (Cause) *Cause = cause;
            return code;
        }
    }
    return kdrOK;
}
