#pragma once
// Fetching files for the online update, over HTTPS only.
//
// A fetch answers a result code (DownloadErrorText gives its text). It accepts
// only "https://" addresses with a host, verifies the server's certificate the
// standard way (never ignoring an error), follows only redirects that stay as
// safe, stops at a size cap, after a time without data and when it is slower than
// a minimal rate, and writes the body to a temporary file (KsAtomicFile, made with
// DestFile's permissions, or the ones given) that replaces DestFile only when
// everything succeeded: on any failure DestFile keeps its bytes. While it waits,
// the window repaints but takes no input, so no second command can start.
//
//     TAppInternetSettings settings;
//     ReadInternetSettings(KsStudioRegistryKey, "Settings", settings);
//     const int code = GetUpdateFile(url, settings, target, maxSize);
#include "ksatomicfile.h"
#include "kstypes.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

enum TksDownloadResult : int {
    kdrOK = 0,
    kdrUrlNotExist = 1,
    kdrCannotDelete = 2,   // DestFile cannot be replaced
    kdrHostNotFound = 3,
    kdrUnknown = 4,        // an HTTP error status, a refused connection, a timeout, ...
    kdrInsecure = 5,       // not an https:// address, or a redirect to a less safe one
    kdrUntrusted = 6,      // the server's certificate is not trusted
    kdrTooLarge = 7,       // more bytes than the cap
    kdrBadSignature = 8,   // the update list's signature does not hold
    kdrOldRelease = 9,     // the update list is older than the installed release
    kdrDiskFull = 10,      // the fetched bytes do not fit on the disk
    kdrCannotWrite = 11,   // the fetched bytes cannot be written for another reason
    kdrUpdateFolder = 12,  // the update folder or its lock cannot be used (the cause says why)
    kdrStopped = 13,       // the person gave up the wait for another update: nothing was changed
};

QString DownloadErrorText(int Code);
// The text of Code followed by the cause in brackets when there is one:
// "Unknow error (Connection refused)".
QString DownloadErrorMessage(int Code, const QString& Cause);

// Reads the connection settings of Section below HKEY_CURRENT_USER Key
// (IntDirectConnect, default True, IntProxyAddress, IntProxyPort, IntNeedUserInfo,
// IntUserName); the proxy password comes from the secret store, never the registry.
void ReadInternetSettings(const QString& Key, const QString& Section, TAppInternetSettings& Settings);

// Fetches URL (trimmed) into DestFile; at most MaxSize bytes. On failure *Cause gets
// what the network layer says went wrong (host not found, the proxy not found,
// connection refused, timed out, too slow, the certificate's faults, the server's
// answer) or what the file system says (why DestFile cannot be replaced or written),
// empty when nothing says more. A destination that cannot be replaced is
// kdrCannotDelete, a full disk kdrDiskFull, any other failed write kdrCannotWrite.
// Mode and Prepare, when given, are the new file's rights (see KsAtomicFile).
int GetUpdateFile(const QString& URL, const TAppInternetSettings& Settings, const QString& DestFile, qint64 MaxSize,
                  QString* Cause = nullptr, int Mode = -1, const KsPrepareFile& Prepare = {});
int HttpDownloadFile(const QString& URL, const QString& DestFile, const TAppInternetSettings& Settings, qint64 MaxSize,
                     QString* Cause = nullptr, int Mode = -1, const KsPrepareFile& Prepare = {});

// Seconds without any data after which a fetch gives up.
inline constexpr int KsDownloadTimeout = 60;
// The slowest a fetch may be: every window of KsDownloadRateWindow seconds from the
// request on must bring at least KsMinDownloadRate bytes a second, so a server that
// sends a few bytes now and then cannot hold the studio for as long as it likes.
inline constexpr qint64 KsMinDownloadRate = 1024;
inline constexpr int KsDownloadRateWindow = 60;
// Makes fetches use BytesPerSecond over windows of WindowMs (tests); 0 restores the above.
void SetMinDownloadRateForTests(qint64 BytesPerSecond, int WindowMs);

// The folder the update list and the packages are published in (ends with "/").
QString UpdateServerUrl();
// Makes UpdateServerUrl answer Url (tests); an empty text restores the real one.
void SetUpdateServerUrlForTests(const QString& Url);
// Certificates a test server is trusted by, on top of the system's; empty by default.
void SetTrustedCertificatesForTests(const QList<QSslCertificate>& Certificates);

// Fetches "kssupdate.xml" and "kssupdate.xml.sig" from UpdateServerUrl() into a
// folder of its own, checks the signature with UpdatePublicKey() and only then,
// holding the update lock, replaces UpdateManifestFile() and UpdateSignatureFile()
// in the installation's update folder. Answers a result code (kdrBadSignature when
// the list is not signed correctly, kdrOldRelease when its release number is below
// the installed one, kdrUpdateFolder when the update folder or its lock cannot be
// used, kdrStopped when the person gave up waiting for another process's update); on
// any failure both stored files stay as they were and *Cause says more where it can.
int FetchUpdateManifest(const TAppInternetSettings& Settings, QString* Cause = nullptr);
