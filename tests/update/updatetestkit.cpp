/*
 * Supplies helpers for the update tests: lowercase SHA-256 hex digests, a generated signing key,
 * self-signed P-256 certificates, a local HTTPS server that answers fixed routes (optionally in
 * slow chunks), and tools that run work as another Unix user or give it a private /etc/group.
 * MakeLocalCertificate yields the certificate and key that TestHttpsServer serves. AsUser runs a
 * lambda in a forked child after BecomeUser and returns its text through a pipe; MayWrite builds
 * on it. TestGroupDatabase bind-mounts its copy in a new mount namespace and detaches it in its
 * destructor.
 */
#include "updatetestkit.h"

#include <QCryptographicHash>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

QByteArray Sha256Hex(const QByteArray& Data)
{
    // toHex gives lowercase digits, 64 characters for a SHA-256 digest.
    return QCryptographicHash::hash(Data, QCryptographicHash::Sha256).toHex();
}

TestSigningKey::TestSigningKey() : m_key(KsSigningKey::Generate())
{
    // A null key is turned into an exception so that no test goes on to sign with it.
    if (m_key.IsNull()) throw std::runtime_error("no Ed25519 key");
}

// ValidFrom and ValidTo are second offsets from now for X509_gmtime_adj; -60 and 3600 give a
// certificate valid from a minute ago for an hour. AltName is an OpenSSL subjectAltName value, and
// the text after its first colon becomes the CN. The certificate is its own issuer and marked as a
// CA, so a client can trust it directly.
TestCertificate MakeLocalCertificate(const char* AltName, long ValidFrom, long ValidTo)
{
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* x509 = X509_new();
    // Version value 2 means X.509 v3, which the extensions added below need.
    X509_set_version(x509, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    X509_gmtime_adj(X509_getm_notBefore(x509), ValidFrom);
    X509_gmtime_adj(X509_getm_notAfter(x509), ValidTo);
    X509_set_pubkey(x509, key);
    X509_NAME* name = X509_get_subject_name(x509);
    // With no colon, indexOf gives -1, so +1 starts at 0 and the whole AltName is used.
    const QByteArray host = QByteArray(AltName).mid(QByteArray(AltName).indexOf(':') + 1);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(host.constData()), -1, -1, 0);
    // Certificates made with other settings have other names, so that a client that
    // trusts several of them finds each one's own.
    const QByteArray unit = QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(AltName)).arg(ValidFrom).arg(ValidTo).toLatin1();
    X509_NAME_add_entry_by_txt(name, "OU", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(unit.constData()), -1, -1, 0);
    X509_set_issuer_name(x509, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is both subject and issuer in the extension context, as for a self-signed
    // certificate.
    X509V3_set_ctx(&context, x509, x509, nullptr, nullptr, 0);
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, AltName},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(x509, extension, -1);
        X509_EXTENSION_free(extension);
    }
    // Signing comes last, because changes made after it would not be covered by the signature.
    X509_sign(x509, key, EVP_sha256());

    BIO* certBio = BIO_new(BIO_s_mem());
    BIO* keyBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certBio, x509);
    PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
    // BIO_get_mem_data only points into the BIO's buffer; building a QByteArray copies the data,
    // so freeing the BIOs afterwards is fine.
    const auto read = [](BIO* bio) {
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        return QByteArray(data, static_cast<qsizetype>(size));
    };
    // The key is read as EC PEM to match the P-256 key generated above.
    TestCertificate result{QSslCertificate(read(certBio), QSsl::Pem), QSslKey(read(keyBio), QSsl::Ec, QSsl::Pem)};
    BIO_free(certBio);
    BIO_free(keyBio);
    X509_free(x509);
    EVP_PKEY_free(key);
    return result;
}

// Serves the given certificate without asking clients for one. It counts each started handshake
// and answers every accepted connection on readyRead. Each socket is deleted once it disconnects,
// and the server listens on a system-chosen localhost port.
TestHttpsServer::TestHttpsServer(const TestCertificate& Certificate)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(Certificate.Certificate);
    configuration.setPrivateKey(Certificate.Key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(configuration);
    connect(&m_server, &QSslServer::startedEncryptionHandshake, this, [this] { ++m_connections; });
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // QSslServer hands out QSslSocket objects through the QTcpSocket pointer, so the cast
            // matches the real type.
            auto* ssl = static_cast<QSslSocket*>(socket);
            connect(ssl, &QIODevice::readyRead, this, [this, ssl] { answer(ssl); });
            connect(ssl, &QAbstractSocket::disconnected, ssl, &QObject::deleteLater);
        }
    });
    m_server.listen(QHostAddress::LocalHost);
}

QString TestHttpsServer::Url(const QString& Path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(Port()).arg(Path);
}

// A request can arrive in pieces, so the bytes gather in a socket property until the blank line
// after the headers appears. The "answered" flag then makes later reads do nothing. The path is
// the request line's second space-separated field, and unknown paths get 404 with "not found".
// With trickling, a 10-byte body sent 4 bytes a tick goes out as 4, 4, 2, then the socket
// disconnects.
void TestHttpsServer::answer(QSslSocket* socket)
{
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    if (!head.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
    socket->setProperty("answered", true);
    m_requests.append(QString::fromLatin1(head));
    const QString path = QString::fromLatin1(head.split(' ').value(1));
    const Route route = m_routes.value(path, Route{404, "not found", {}});
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(route.Status) + " Answer\r\n";
    if (!route.Location.isEmpty()) reply += "Location: " + route.Location + "\r\n";
    reply += "Content-Length: " + QByteArray::number(route.Body.size()) + "\r\nConnection: close\r\n\r\n";
    // Without trickling, the whole reply is written at once; disconnectFromHost closes only after
    // pending data is written.
    if (route.TrickleMs <= 0) {
        socket->write(reply + route.Body);
        socket->disconnectFromHost();
        return;
    }
    socket->write(reply);
    // Parenting the timer to the socket deletes it together with the socket.
    auto* trickle = new QTimer(socket);
    connect(trickle, &QTimer::timeout, socket, [socket, trickle, route, sent = qsizetype(0)]() mutable {
        socket->write(route.Body.mid(sent, route.TrickleBytes));
        sent += route.TrickleBytes;
        if (sent < route.Body.size()) return;
        trickle->stop();
        socket->disconnectFromHost();
    });
    trickle->start(route.TrickleMs);
}

// Listening without a port lets the system pick a free one. The probe closes when it goes out of
// scope, leaving that port with nothing listening.
quint16 ClosedLocalPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // free again once the probe closes
}

TestUser TestUser::Named(const QString& Name)
{
    // An unknown name gives a TestUser built from the name alone, without the ids and the true
    // flag that a found user gets.
    const struct passwd* user = ::getpwnam(Name.toLocal8Bit().constData());
    return user ? TestUser{Name, user->pw_uid, user->pw_gid, true} : TestUser{Name};
}

bool BecomeUser(const TestUser& User)
{
    // count starts as the buffer size. getgrouplist returns -1 when the user's groups do not fit
    // in 64, and then no switch is tried.
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const QByteArray name = User.Name.toLocal8Bit();
    if (::getgrouplist(name.constData(), User.Gid, groups.data(), &count) < 0) return false;
    // Groups and gid change before the uid, because once the uid is dropped the process may no
    // longer change them.
    return ::setgroups(static_cast<size_t>(count), groups.data()) == 0 && ::setresgid(User.Gid, User.Gid, User.Gid) == 0
        && ::setresuid(User.Uid, User.Uid, User.Uid) == 0;
}

// Work runs in a forked child as User with the given umask, and its text comes back through a
// pipe. The parent returns that text only if the child exited with status 0; otherwise it returns
// "<ended status>". A failed switch exits with 5 and so falls into that case.
QString AsUser(const TestUser& User, mode_t Umask, const std::function<QString()>& Work)
{
    int pipe[2];
    if (::pipe(pipe) != 0) return "<no pipe>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        // _exit skips the atexit handlers and static destructors the child inherited from the test
        // process.
        if (!BecomeUser(User)) ::_exit(5);
        ::umask(Umask);
        const QByteArray answer = Work().toUtf8();
        (void)!::write(pipe[1], answer.constData(), static_cast<size_t>(answer.size()));
        ::_exit(0);
    }
    ::close(pipe[1]);
    QByteArray answer;
    char buffer[4096];
    // read returns 0 once the child's write end is closed. The parent closed its own copy above,
    // so the loop ends when the child exits.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? QString::fromUtf8(answer) : "<ended " + QString::number(status) + ">";
}

bool MayWrite(const TestUser& User, const QString& Path)
{
    // Runs as User with umask 022. A missing path answers "missing". A directory needs write and
    // search access by effective ids. A file must open for appending, and O_NOFOLLOW refuses a
    // final symbolic link. Only "yes" counts.
    return AsUser(User, 022, [&]() -> QString {
               const QByteArray path = QFile::encodeName(Path);
               struct stat info{};
               if (::lstat(path.constData(), &info) != 0) return "missing";
               if (S_ISDIR(info.st_mode))
                   return ::faccessat(AT_FDCWD, path.constData(), W_OK | X_OK, AT_EACCESS) == 0 ? "yes" : "no";
               const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
               if (fd < 0) return "no";
               ::close(fd);
               return "yes";
           })
        == "yes";
}

// Copies /etc/group into its temporary folder, replacing the member list of each named group, and
// drops empty lines. Any early return leaves m_mounted false and the real file in place.
TestGroupDatabase::TestGroupDatabase(const QHash<QString, QStringList>& Members)
{
    QFile system(QStringLiteral("/etc/group"));
    if (!m_folder.isValid() || !system.open(QIODevice::ReadOnly)) return;
    QByteArray text;
    for (const QByteArray& line : system.readAll().split('\n')) {
        QList<QByteArray> fields = line.split(':');
        if (fields.size() == 4 && Members.contains(QString::fromLocal8Bit(fields[0])))
            fields[3] = Members.value(QString::fromLocal8Bit(fields[0])).join(u',').toLocal8Bit();
        if (!line.isEmpty()) text += fields.join(':') + '\n';
    }
    const QString copy = m_folder.filePath(QStringLiteral("group"));
    QFile file(copy);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return;
    file.close();
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Making the whole mount tree private first keeps the bind mount from spreading to the
    // namespace it was copied from.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
    m_mounted = ::mount(QFile::encodeName(copy).constData(), "/etc/group", nullptr, MS_BIND, nullptr) == 0;
}

TestGroupDatabase::~TestGroupDatabase()
{
    // MNT_DETACH unmounts lazily, so the copy is detached even if something still has the file
    // open.
    if (m_mounted) ::umount2("/etc/group", MNT_DETACH);
}
