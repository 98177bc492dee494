#pragma once
// What the update tests build for themselves: an Ed25519 key pair that signs their
// update lists and packages (both made as the publishing tool makes them), a
// self-signed certificate for 127.0.0.1, a small HTTPS server on 127.0.0.1 that
// answers from a table, a small file system that fills up, and processes that run
// as other users, with group memberships of the test's own. Nothing here reaches
// another host or changes the system.
#include "kspublishing.h"
#include "kstypes.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/types.h>

QByteArray Sha256Hex(const QByteArray& Data);

// A fresh Ed25519 key pair (the publishing tool's key).
class TestSigningKey {
public:
    TestSigningKey();
    QByteArray PublicKey() const { return m_key.PublicKey(); } // the 32 raw bytes
    QByteArray Sign(const QByteArray& Data) const { return m_key.Sign(Data); } // base64 of the signature

private:
    KsSigningKey m_key;
};

// One file of a package; a link entry is marked as a symbolic link to Data.
using TestZipEntry = KsPackageEntry;
inline QByteArray MakeZip(const QList<TestZipEntry>& Entries) { return KsMakePackage(Entries); }

// An update list with one element per entry, attributes written only when not empty.
inline QByteArray MakeManifest(const QList<TksULFileInfo>& Entries, qint64 Release = 0)
{
    return KsWriteManifest(Entries, Release);
}
// An entry for file Name in LocalPath whose installed bytes are Data, packed in Package.
inline TksULFileInfo MakeEntry(const QString& LocalPath, const QString& Name, const QByteArray& Data,
                               const QByteArray& Package, const QString& RemotePath = {})
{
    return KsMakeEntry(LocalPath, Name, Data, Package, RemotePath);
}

// A self-signed certificate for 127.0.0.1 (common and alternative name), valid from
// ValidFrom to ValidTo seconds from now; another AltName or an interval in the past
// makes the certificates a client must refuse.
struct TestCertificate {
    QSslCertificate Certificate;
    QSslKey Key;
};
TestCertificate MakeLocalCertificate(const char* AltName = "IP:127.0.0.1", long ValidFrom = -3600, long ValidTo = 3600L * 24);

// HTTPS on 127.0.0.1, port chosen by the system. Each connection gets one answer:
// the Route of the request's path, else 404. A route with a TrickleMs sends its body
// TrickleBytes at a time, one piece every TrickleMs, as a slow server does.
class TestHttpsServer : public QObject {
    Q_OBJECT
public:
    struct Route {
        int Status = 200;
        QByteArray Body;
        QByteArray Location; // sent with redirects
        int TrickleMs = 0;
        int TrickleBytes = 1;
    };
    explicit TestHttpsServer(const TestCertificate& Certificate);
    void SetRoute(const QString& Path, const Route& R) { m_routes.insert(Path, R); }
    QString Url(const QString& Path) const;
    quint16 Port() const { return m_server.serverPort(); }
    int Connections() const { return m_connections; }
    QStringList Requests() const { return m_requests; } // raw request heads

private:
    void answer(QSslSocket* socket);
    QSslServer m_server;
    QHash<QString, Route> m_routes;
    int m_connections = 0;
    QStringList m_requests;
};

// A port on 127.0.0.1 on which nothing listens.
quint16 ClosedLocalPort();

// A file system of its own, Size bytes large, mounted on a temporary folder in a
// mount namespace of this thread's own, so nobody else sees it; invalid when this
// process may not mount (it is not root). Type "ramfs" makes one that takes no
// access list (and knows no size).
class SmallDisk {
public:
    explicit SmallDisk(int Size, const char* Type = "tmpfs")
    {
        if (!m_folder.isValid() || ::unshare(CLONE_NEWNS) != 0
            || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return;
        const QByteArray options = "size=" + QByteArray::number(Size);
        m_mounted = ::mount(Type, QFile::encodeName(m_folder.path()).constData(), Type, 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted) ::umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
    }
    bool IsValid() const { return m_mounted; }
    QString Path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
};

// A user of the system, by name; invalid when there is none.
struct TestUser {
    QString Name;
    uid_t Uid = 0;
    gid_t Gid = 0;
    bool Valid = false;
    static TestUser Named(const QString& Name);
};
// Makes this process User, in the groups the group database gives them (their own
// and those that list them); false when it may not (it is not root).
bool BecomeUser(const TestUser& User);
// Runs Work in a process of its own as User under Umask and answers what Work
// answered ("<ended ...>" when it did not end by itself).
QString AsUser(const TestUser& User, mode_t Umask, const std::function<QString()>& Work);
// Whether User may write Path as the system grants it: a file opened for appending,
// a folder written and searched.
bool MayWrite(const TestUser& User, const QString& Path);

// The system's group database with the members of some groups set, seen in place of
// /etc/group by this thread and the processes it starts (a mount namespace of this
// thread's own), so that a test can make users members of groups without changing
// the system; invalid when this process may not mount (it is not root).
class TestGroupDatabase {
public:
    explicit TestGroupDatabase(const QHash<QString, QStringList>& Members);
    ~TestGroupDatabase();
    bool IsValid() const { return m_mounted; }

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
};
