/*
 * Loads the signed update list and the installed release number. Files are read whole, up to
 * KsMaxManifestSize. The list's bytes are accepted only when an Ed25519 signature over them
 * verifies against a 32-byte public key, and only those verified bytes are parsed into
 * TksULFileInfo entries. ParseManifest also reports the list's release number, which callers
 * compare with InstalledRelease, the higher number found in two small files of the program folder.
 * The public key comes from a built-in byte table unless a test has stored an override, kept in
 * one function-local static shared by every caller.
 */
#include "ksupdatemanifest.h"

#include "ksupdatefiles.h"
#include "ksupdatekey.h"

#include "kspaths.h"
#include "ksshellutils.h"

#include <QFile>
#include <QRegularExpression>
#include <openssl/evp.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>

namespace {
QByteArray& publicKeyOverride()
{
    // Empty until a test sets it; an empty value means the built-in key is used.
    static QByteArray key;
    return key;
}

bool readSmallFile(const QString& fileName, QByteArray* data)
{
    QFile file(fileName);
    // A file larger than KsMaxManifestSize is refused before anything is read, so an oversized
    // list is never loaded into memory; a file that cannot be opened also gives false.
    if (!file.open(QIODevice::ReadOnly) || file.size() > KsMaxManifestSize) return false;
    *data = file.readAll();
    // A read error after opening counts as failure, even though *data may already hold the partial
    // bytes.
    return file.error() == QFileDevice::NoError;
}

QString attribute(const pugi::xml_node& node, const char* name)
{
    // A missing attribute yields an empty value, so the field becomes an empty string.
    return QString::fromUtf8(node.attribute(name).value());
}

// A release number as written: decimal digits only; -1 when it is none.
qint64 releaseNumber(const QString& text)
{
    // At most 15 digits, so toLongLong cannot overflow and a match is never negative; e.g. 42
    // followed by a newline gives 42, while "4.2", "-1" or an empty text give -1.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    return digits.match(text.trimmed()).hasMatch() ? text.trimmed().toLongLong() : -1;
}

// The number a file of the program folder holds; 0 when it has none.
qint64 releaseIn(const QString& fileName)
{
    QByteArray text;
    if (!readSmallFile(fileName, &text)) return 0;
    // An unreadable file and malformed text both fall back to 0, so a damaged file counts the same
    // as a missing one.
    return std::max<qint64>(releaseNumber(QString::fromLatin1(text)), 0);
}
} // namespace

QByteArray UpdatePublicKey()
{
    // A test override wins over the built-in table.
    if (!publicKeyOverride().isEmpty()) return publicKeyOverride();
    return QByteArray(reinterpret_cast<const char*>(KsUpdatePublicKeyBytes.data()),
                      static_cast<qsizetype>(KsUpdatePublicKeyBytes.size()));
}

void SetUpdatePublicKeyForTests(const QByteArray& Key)
{
    publicKeyOverride() = Key;
}

QString KsBadSignatureText()
{
    return QStringLiteral("The update list is not signed correctly");
}

bool VerifyManifestSignature(const QByteArray& Manifest, const QByteArray& Signature, const QByteArray& PublicKey)
{
    // Ed25519 raw public keys are 32 bytes and signatures 64; any other size is rejected before
    // OpenSSL is called.
    constexpr qsizetype keySize = 32, signatureSize = 64;
    if (PublicKey.size() != keySize) return false;
    // Surrounding white space is trimmed, but any invalid character inside aborts decoding; 88
    // base64 characters with padding decode to the required 64 bytes.
    const auto decoded = QByteArray::fromBase64Encoding(Signature.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != signatureSize) return false;

    // Both OpenSSL objects are freed by unique_ptr on every return path.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(PublicKey.data()),
                                    static_cast<size_t>(PublicKey.size())),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!key || !context) return false;
    // Ed25519 takes no separate digest, so the digest type is null and the one-shot
    // EVP_DigestVerify runs over the whole manifest instead of update and final calls.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(decoded.decoded.constData()),
                            static_cast<size_t>(decoded.decoded.size()),
                            reinterpret_cast<const unsigned char*>(Manifest.constData()),
                            static_cast<size_t>(Manifest.size())) == 1;
}

bool ReadVerifiedManifest(const QString& ManifestFile, const QString& SignatureFile, const QByteArray& PublicKey,
                          QByteArray* Manifest, QString* Error)
{
    QByteArray manifest, signature;
    if (!readSmallFile(ManifestFile, &manifest)) {
        if (Error) *Error = QStringLiteral("The update list \"%1\" cannot be read").arg(ManifestFile);
        return false;
    }
    // An unreadable signature file is reported the same way as a bad signature.
    if (!readSmallFile(SignatureFile, &signature) || !VerifyManifestSignature(manifest, signature, PublicKey)) {
        if (Error) *Error = KsBadSignatureText();
        return false;
    }
    *Manifest = manifest;
    return true;
}

bool ParseManifest(const QByteArray& Manifest, QList<TksULFileInfo>* Entries, QString* Error, qint64* Release)
{
    // Cleared first, so after any failure the caller sees no entries.
    Entries->clear();
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(Manifest.constData(), static_cast<size_t>(Manifest.size()));
    if (!parsed) {
        if (Error) *Error = QStringLiteral("The update list is damaged: %1").arg(QString::fromUtf8(parsed.description()));
        return false;
    }
    const pugi::xml_attribute release = document.document_element().attribute("Release");
    // A missing attribute means release 0, but a present attribute that is empty or not plain
    // digits gives -1 and fails the whole list.
    const qint64 number = release ? releaseNumber(QString::fromUtf8(release.value())) : 0;
    if (number < 0) {
        if (Error) *Error = QStringLiteral("The update list is damaged: the release number \"%1\" is no whole number")
                                .arg(QString::fromUtf8(release.value()));
        return false;
    }
    // Release is written only once the number is valid. It is still set when the list later fails
    // for naming the update's own files.
    if (Release) *Release = number;
    // The first element child of the root holds the entries; when there is none, the null node has
    // no children and the list parses as empty with true.
    const pugi::xml_node list = document.document_element().find_child(
        [](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    for (pugi::xml_node node = list.first_child(); node; node = node.next_sibling()) {
        // Text, comment and other non-element children between entries are skipped.
        if (node.type() != pugi::node_element) continue;
        TksULFileInfo entry;
        entry.Marked = true;
        entry.FileName = QString::fromUtf8(node.text().get()).trimmed();
        entry.LocalPath = attribute(node, "LocalPath");
        entry.RemotePath = attribute(node, "RemotePath");
        entry.Description = attribute(node, "Description");
        entry.Version = attribute(node, "Version");
        entry.Size = attribute(node, "Size");
        entry.Sha256 = attribute(node, "Sha256");
        entry.ArcSha256 = attribute(node, "ArcSha256");
        entry.ArcSize = attribute(node, "ArcSize");
        if (entry.Description.isEmpty()) entry.Description = entry.FileName;
        Entries->append(entry);
    }
    // Installing one of the update's own files would change the update's state, or
    // be refused at every restart and fetched again at every check: such a list is
    // not used at all.
    QStringList own;
    for (const TksULFileInfo& entry : std::as_const(*Entries))
        if (const QString place = UpdatersOwnPlace(entry); !place.isEmpty()) own.append(place);
    if (!own.isEmpty()) {
        Entries->clear();
        if (Error)
            *Error = QStringLiteral("The update list names files the update keeps for itself, so it is not used: %1")
                         .arg(own.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

QString InstalledReleaseFile()
{
    return ProgramFolder() + QStringLiteral("ksupdate.release");
}

QString BuildReleaseFile()
{
    return ProgramFolder() + QStringLiteral("ksbuild.release");
}

qint64 InstalledRelease()
{
    // Taking the higher of the two means a missing or damaged record cannot drop the release below
    // what the build wrote; with both files absent the result is 0.
    return std::max(releaseIn(BuildReleaseFile()), releaseIn(InstalledReleaseFile()));
}

QByteArray InstalledReleaseText(qint64 Release)
{
    // E.g. 42 gives "42" and a newline, which releaseIn reads back as 42 because releaseNumber
    // trims it.
    return QByteArray::number(Release) + '\n';
}

QString KsOldReleaseText(qint64 Release, qint64 Installed)
{
    return QStringLiteral("The update list is older than the installed release (list release %1, installed release %2); "
                          "it is not used")
        .arg(Release)
        .arg(Installed);
}
