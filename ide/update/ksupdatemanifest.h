#pragma once
// The update list "kssupdate.xml" and its signature "kssupdate.xml.sig".
//
// The list is trusted only through its signature: the base64 text of an Ed25519
// signature over the list's exact bytes, checked against the public key built into
// the program (ksupdatekey.h). Whoever reads a list reads the bytes it verified:
//
//     QByteArray bytes;
//     if (!ReadVerifiedManifest(UpdateManifestFile(), UpdateSignatureFile(), UpdatePublicKey(), &bytes, &error)) ...
//     QList<TksULFileInfo> entries;
//     if (!ParseManifest(bytes, &entries, &error)) ...
#include "kstypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Largest update list the studio fetches or reads.
inline constexpr qint64 KsMaxManifestSize = 1024 * 1024;

// The key lists are checked against: the built-in one, or the one a test set.
QByteArray UpdatePublicKey();
// Makes UpdatePublicKey answer Key (32 bytes); an empty key restores the built-in one.
void SetUpdatePublicKeyForTests(const QByteArray& Key);

// Signature is the content of the signature file (base64, surrounding white space
// allowed). True only for a well-formed Ed25519 signature of Manifest by PublicKey.
bool VerifyManifestSignature(const QByteArray& Manifest, const QByteArray& Signature, const QByteArray& PublicKey);

// Reads both files and checks the signature; on success *Manifest holds the bytes
// that were verified. Otherwise false and the text of KsBadSignatureText (or of the
// unreadable file) in *Error.
bool ReadVerifiedManifest(const QString& ManifestFile, const QString& SignatureFile, const QByteArray& PublicKey,
                          QByteArray* Manifest, QString* Error);

// The entries of a list: the child elements of the document element's first child
// element, in document order. Each entry is marked; its text is the file name, its
// attributes the other fields (missing ones empty); an empty description becomes the
// file name. *Release gets the list's release number, the attribute "Release" of the
// document element (0 when it has none). False with the parser's message when the
// list is no XML document or its release number is no whole number, and, naming
// them, when an entry is one of the files the update keeps for itself
// (UpdatersOwnPlace, ksupdatefiles.h): no entry of such a list is used.
bool ParseManifest(const QByteArray& Manifest, QList<TksULFileInfo>* Entries, QString* Error, qint64* Release = nullptr);

// The release number below which no list is used: the higher of the release the
// program folder was built as ("ksbuild.release", written by the build) and the
// record of the list installed last ("ksupdate.release", raised by the updater as
// part of its run); 0 when neither is there. Both lie in the program folder, so only
// who may change the program may lower it. A list with a lower number is an old one
// and is refused.
qint64 InstalledRelease();
QString InstalledReleaseFile();
QString BuildReleaseFile();
// The record's content for Release.
QByteArray InstalledReleaseText(qint64 Release);
// The message of a list older than the installed release.
QString KsOldReleaseText(qint64 Release, qint64 Installed);

// The message of a list whose signature does not hold.
QString KsBadSignatureText();
