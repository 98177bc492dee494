#pragma once
// What a release of the online update is made of, written by the side that
// publishes it: the Ed25519 key pair whose public half the studio trusts
// (ksupdatekey.h), the signature of the update list "kssupdate.xml", the list's
// entries and the zip package of each file. The studio only reads these
// (ksupdatemanifest.h, ksupdatefiles.h); the publishing tool kspublish and the
// update tests write them:
//
//     KsSigningKey key = KsSigningKey::Generate();
//     if (!key.SavePrivateKey(file, &error)) ...                  // mode 0600, never replaces a file
//     const QByteArray package = KsMakePackage({{"kestrovasdk.js", bytes}});
//     TksULFileInfo entry = KsMakeEntry("System/Grid", "kestrovasdk.js", bytes, package, remotePath);
//     const QByteArray list = KsWriteManifest({entry});
//     const QByteArray signature = key.Sign(list);                 // the text of "kssupdate.xml.sig"
#include "kstypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// An Ed25519 key pair; empty when it could not be made or read.
class KsSigningKey {
public:
    KsSigningKey();
    ~KsSigningKey();
    KsSigningKey(KsSigningKey&&) noexcept;
    KsSigningKey& operator=(KsSigningKey&&) noexcept;

    static KsSigningKey Generate();
    // Reads a private key file written by SavePrivateKey (PEM, PKCS #8). Empty, with
    // the reason in *Error, when the file cannot be read or holds no Ed25519 key.
    static KsSigningKey Load(const QString& FileName, QString* Error);

    bool IsNull() const;
    // Writes the private key to FileName with mode 0600. Refuses (false, *Error) when
    // the file exists: a key is never replaced by another.
    bool SavePrivateKey(const QString& FileName, QString* Error) const;
    QByteArray PublicKey() const;           // the 32 raw bytes
    QByteArray Sign(const QByteArray& Data) const; // the base64 text of the signature

private:
    struct Key;
    std::unique_ptr<Key> m_key;
};

// The public key as the lines of the built-in key's initialiser in ksupdatekey.h.
QString KsPublicKeyInitializer(const QByteArray& PublicKey);

// One file of a package; a link entry is stored as a symbolic link whose target is Data.
struct KsPackageEntry {
    QString Name;
    QByteArray Data;
    bool Link = false;
};
// A zip archive of Entries, in their order.
QByteArray KsMakePackage(const QList<KsPackageEntry>& Entries);

// The entry of file Name (installed bytes Data) in LocalPath, packed in Package:
// marked, its size and both SHA-256 sums filled in.
TksULFileInfo KsMakeEntry(const QString& LocalPath, const QString& Name, const QByteArray& Data,
                          const QByteArray& Package, const QString& RemotePath = {});

// The update list of Entries: "KSUpdate" / "Files" / one "File" element per entry
// whose text is the file name; the other fields are attributes, written when not
// empty. Release, when above 0, is the attribute "Release" of "KSUpdate".
QByteArray KsWriteManifest(const QList<TksULFileInfo>& Entries, qint64 Release = 0);
