/*
 * Builds the pieces of a published update: an Ed25519 key held by OpenSSL, zip packages built in
 * memory with libzip, file entries carrying SHA-256 sums, and the XML update list written with
 * pugixml. A key comes from Generate or Load, and while it is null PublicKey and Sign return empty
 * bytes and SavePrivateKey returns false. KsMakePackage's bytes feed KsMakeEntry, whose results
 * KsWriteManifest turns into the list that Sign then signs.
 */
#include "kspublishing.h"

#include <QCryptographicHash>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <pugixml.hpp>
#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Lower-case hex of the SHA-256 digest: 64 characters for any input, the empty one included.
QByteArray sha256Hex(const QByteArray& Data)
{
    return QCryptographicHash::hash(Data, QCryptographicHash::Sha256).toHex();
}

// The pointer belongs to the BIO, so the copy must be taken before the BIO is freed.
QByteArray bioBytes(BIO* Bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(Bio, &data);
    return QByteArray(data, static_cast<qsizetype>(size));
}

} // namespace

// Owns the OpenSSL key and frees it on destruction; held by unique_ptr, it makes KsSigningKey
// move-only.
struct KsSigningKey::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

// Defined here, where Key is complete, because unique_ptr's deleter needs the full type.
KsSigningKey::KsSigningKey() = default;
KsSigningKey::~KsSigningKey() = default;
KsSigningKey::KsSigningKey(KsSigningKey&&) noexcept = default;
KsSigningKey& KsSigningKey::operator=(KsSigningKey&&) noexcept = default;

KsSigningKey KsSigningKey::Generate()
{
    KsSigningKey result;
    // On failure no Key is made, so the returned key reports IsNull.
    if (EVP_PKEY* pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {
        result.m_key = std::make_unique<Key>();
        result.m_key->pkey = pkey;
    }
    return result;
}

KsSigningKey KsSigningKey::Load(const QString& FileName, QString* Error)
{
    KsSigningKey result;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (Error) *Error = QStringLiteral("Cannot read the key file \"%1\"").arg(FileName);
        return result;
    }
    // Only the first 64 KiB is read, far more than a PEM Ed25519 private key needs.
    const QByteArray pem = file.read(64 * 1024);
    BIO* bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    EVP_PKEY* pkey = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    // A key of another type, such as RSA, parses but fails the base-id check and is freed here;
    // EVP_PKEY_free accepts null.
    if (!pkey || EVP_PKEY_get_base_id(pkey) != EVP_PKEY_ED25519) {
        EVP_PKEY_free(pkey);
        if (Error) *Error = QStringLiteral("\"%1\" holds no Ed25519 private key").arg(FileName);
        return result;
    }
    result.m_key = std::make_unique<Key>();
    result.m_key->pkey = pkey;
    return result;
}

bool KsSigningKey::IsNull() const
{
    return !m_key || !m_key->pkey;
}

bool KsSigningKey::SavePrivateKey(const QString& FileName, QString* Error) const
{
    const auto fail = [&](const QString& Text) {
        if (Error) *Error = Text;
        return false;
    };
    if (IsNull()) return fail(QStringLiteral("There is no key to write"));
    BIO* bio = BIO_new(BIO_s_mem());
    // Written unencrypted: no cipher and no passphrase.
    PEM_write_bio_PrivateKey(bio, m_key->pkey, nullptr, nullptr, 0, nullptr, nullptr);
    const QByteArray pem = bioBytes(bio);
    BIO_free(bio);
    // Created here, readable by the owner only, never over an existing file.
    const int fd = ::open(QFile::encodeName(FileName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(errno == EEXIST ? QStringLiteral("\"%1\" exists already; a key is never replaced").arg(FileName)
                                    : QStringLiteral("Cannot create \"%1\": %2").arg(FileName, QString::fromLocal8Bit(std::strerror(errno))));
    // fchmod applies 0600 again because open's mode is reduced by the umask. The write must
    // complete in one call and fsync must succeed; otherwise the file is removed so that a later
    // O_EXCL create is not refused.
    const bool written = ::fchmod(fd, 0600) == 0 && ::write(fd, pem.constData(), size_t(pem.size())) == pem.size() &&
                         ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        QFile::remove(FileName);
        return fail(QStringLiteral("Cannot write \"%1\"").arg(FileName));
    }
    return true;
}

QByteArray KsSigningKey::PublicKey() const
{
    if (IsNull()) return {};
    // Ed25519 public keys are 32 bytes; size receives the length the call writes.
    QByteArray raw(32, '\0');
    size_t size = 32;
    EVP_PKEY_get_raw_public_key(m_key->pkey, reinterpret_cast<unsigned char*>(raw.data()), &size);
    return raw;
}

QByteArray KsSigningKey::Sign(const QByteArray& Data) const
{
    if (IsNull()) return {};
    // Ed25519 signs the message itself, so no digest is named and the one-shot EVP_DigestSign is
    // used; 64 signature bytes become 88 base64 characters.
    QByteArray signature(64, '\0');
    size_t size = 64;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool signed_ = EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key->pkey) == 1 &&
                         EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                                        reinterpret_cast<const unsigned char*>(Data.constData()),
                                        static_cast<size_t>(Data.size())) == 1;
    EVP_MD_CTX_free(context);
    return signed_ ? signature.toBase64() : QByteArray();
}

// Sixteen bytes a line: the first gets four spaces of indent, the others one, and each ends with a
// comma, so 32 bytes give two lines.
QString KsPublicKeyInitializer(const QByteArray& PublicKey)
{
    QString text;
    for (int i = 0; i < PublicKey.size(); ++i) {
        text += i % 16 == 0 ? QStringLiteral("    ") : QStringLiteral(" ");
        text += QStringLiteral("0x%1,").arg(quint8(PublicKey[i]), 2, 16, QLatin1Char('0'));
        if (i % 16 == 15 || i + 1 == PublicKey.size()) text += QLatin1Char('\n');
    }
    return text;
}

QByteArray KsMakePackage(const QList<KsPackageEntry>& Entries)
{
    zip_error_t error;
    zip_error_init(&error);
    // The archive is written into a growable memory buffer; zip_source_keep adds a reference so
    // target survives zip_close, which releases the archive's own reference.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    // The archive reads the entries' bytes when it is closed: Entries holds them until then.
    for (const KsPackageEntry& e : Entries) {
        zip_source_t* source =
            zip_source_buffer(archive, e.Data.constData(), static_cast<zip_uint64_t>(e.Data.size()), 0);
        // ZIP_FL_OVERWRITE makes a later entry with the same name replace the earlier one.
        const zip_int64_t index = zip_file_add(archive, e.Name.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
        // The Unix mode sits in the top 16 bits of the external attributes; symlink type with 0777
        // makes extractors create a link whose target is the entry's bytes.
        if (e.Link)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    zip_close(archive);
    QByteArray result;
    // After zip_close the buffer holds the finished archive; its length comes from seeking to the
    // end, then it is read back whole.
    zip_source_open(target);
    zip_source_seek(target, 0, SEEK_END);
    result.resize(static_cast<qsizetype>(zip_source_tell(target)));
    zip_source_seek(target, 0, SEEK_SET);
    zip_source_read(target, result.data(), static_cast<zip_uint64_t>(result.size()));
    zip_source_close(target);
    zip_source_free(target);
    return result;
}

// Size and ArcSize are decimal texts; Sha256 covers the installed bytes and ArcSha256 the package
// carrying them.
TksULFileInfo KsMakeEntry(const QString& LocalPath, const QString& Name, const QByteArray& Data,
                          const QByteArray& Package, const QString& RemotePath)
{
    TksULFileInfo e;
    e.Marked = true;
    e.LocalPath = LocalPath;
    e.RemotePath = RemotePath;
    e.FileName = Name;
    e.Size = QString::number(Data.size());
    e.Sha256 = QString::fromLatin1(sha256Hex(Data));
    e.ArcSha256 = QString::fromLatin1(sha256Hex(Package));
    e.ArcSize = QString::number(Package.size());
    return e;
}

QByteArray KsWriteManifest(const QList<TksULFileInfo>& Entries, qint64 Release)
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child("KSUpdate");
    // Omitted for 0 or any negative value.
    if (Release > 0) root.append_attribute("Release").set_value(QByteArray::number(Release).constData());
    pugi::xml_node list = root.append_child("Files");
    for (const TksULFileInfo& e : Entries) {
        pugi::xml_node node = list.append_child("File");
        node.text().set(e.FileName.toUtf8().constData());
        const auto put = [&](const char* name, const QString& value) {
            // Empty fields are skipped, so an entry from KsMakeEntry without Description or
            // Version gets neither attribute.
            if (!value.isEmpty()) node.append_attribute(name).set_value(value.toUtf8().constData());
        };
        put("LocalPath", e.LocalPath);
        put("RemotePath", e.RemotePath);
        put("Description", e.Description);
        put("Version", e.Version);
        put("Size", e.Size);
        put("Sha256", e.Sha256);
        put("ArcSha256", e.ArcSha256);
        put("ArcSize", e.ArcSize);
    }
    // Gathers pugixml's output chunks into one byte array.
    struct Writer : pugi::xml_writer {
        QByteArray out;
        void write(const void* data, size_t size) override
        {
            out.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
        }
    } writer;
    document.save(writer);
    return writer.out;
}
