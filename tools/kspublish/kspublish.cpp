// kspublish: makes a release of the online update (see usageText below).
//
// Exit status: 0 on success, 1 when the work fails (nothing is left half written),
// 2 for a wrong command line.
#include "kspublishing.h"
#include "ksupdatefiles.h"
#include "ksupdatemanifest.h"

#include "ksshellutils.h"
#include "ksstrutils.h"
#include "ksversioninfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

// Printed unchanged by --help. Its promises are kept by the checks in package, sign, uploadFolder
// and encodedSlash, so a change to one of those changes what this text has to say.
const char* const usageText = R"(kspublish makes a release of the online update of Kestrova Studio.

  kspublish keygen KEYFILE
      Makes a new Ed25519 key pair. The private key goes to KEYFILE (readable by
      its owner only; an existing file is never replaced, and a folder inside a
      Git work tree is refused). The public key is printed as the lines of
      KsUpdatePublicKeyBytes in ide/update/ksupdatekey.h.
  kspublish pubkey KEYFILE
      Prints the public key of KEYFILE the same way.
  kspublish package FILE --out DIR --remote-path URL [--local-path FOLDER]
                   [--name NAME] [--description TEXT] [--version A.B.C.D]
      Packs FILE into DIR/FOLDER/NAME.zip (the whole name: "index.html" and
      "index.js" get packages of their own) and puts its entry (size, version,
      SHA-256 of the file and of the package) into DIR/kssupdate.xml, replacing
      the entry of the same FOLDER and NAME.
      FOLDER is where the file lies in the program folder (empty: the program
      folder itself), NAME its name there (default: FILE's name), URL the HTTPS
      address the package is downloaded from, without its name (ending in "/").
      The version defaults to the file's version record; a --version that
      differs from the record is refused (the file would be offered again at
      every check). The list's old signature is removed. An address whose path
      holds an encoded slash (%2F or %5C) is refused, as sign refuses it.
      The update's own files are refused: ksbuild.release, ksupdate.release and
      what else begins with "ksbuild.", "ksupdate.", "ksupdater." or
      "kssupdate." in the program folder, the folder Update and what lies in it,
      ".download-*" there, and anywhere "*.ksbackup" and ".ksupdate-*" (letter
      case aside). A list naming one is refused by every studio.
  kspublish sign KEYFILE LIST [--release N]
      Checks every entry of LIST (kssupdate.xml) against its package, which must
      lie at DIR/FOLDER/NAME.zip beside LIST with the entry's size and SHA-256
      and hold the file with the entry's SHA-256, and refuses on any mismatch.
      Every package address must be an HTTPS address that ends in the package's
      FOLDER/NAME.zip, below one folder of one server for the whole list (the
      letter case of the host name, a default port and "." or ".." segments do
      not count), so that the release folder uploaded there serves them all.
      The address is read as the studio requests it: a server decodes each
      segment of its path, and an encoded slash (%2F or %5C) is refused.
      Then raises the list's release number and writes the signature to LIST.sig.
  kspublish --help
      Shows this text.

The release number:
  Every signed list carries a release number (attribute Release of KSUpdate).
  Each sign raises it by one, or sets it to N with --release N (N must be higher
  than the list's number, and at most 15 digits long: the studio reads no longer
  number, so sign refuses one). The studio keeps the highest number it has installed
  and refuses a list with a lower one, so an old list, even validly signed, can
  never take a program back to older files. Keep the release folder from one
  release to the next (it is the copy of what the server holds), or give
  --release a number above the one last published.
  A build is a release too: KS_RELEASE in CMakeLists.txt at the top of the
  source is the number of the release it makes, and every build writes it into
  the program folder as ksbuild.release. An installation refuses every list
  below it, even before its first update. So a release raises KS_RELEASE to the
  number its list is signed with before it builds the files it publishes.

How a release is published:
  1. Once: kspublish keygen ~/kestrova-update.key, outside any repository (the
     private key never enters one), kept safe and backed up. Put the printed
     lines into ide/update/ksupdatekey.h and build: the studio and KSUpdater
     accept only lists signed with this key.
  2. Raise KS_RELEASE in CMakeLists.txt to the new release's number (one above
     the list last published) and build (scripts/build.sh).
  3. For every file of the program folder that changed:
       kspublish package build/bin/System/Grid/kestrovasdk.js --out release \
         --local-path System/Grid --description "Grid runtime" \
         --remote-path https://www.kestrova.com/restricted/update/System/Grid/
  4. kspublish sign ~/kestrova-update.key release/kssupdate.xml --release N
     with N the number in KS_RELEASE (the studio refuses lists older than the
     release it has installed, or was built as)
  5. Upload the release folder as it is to https://www.kestrova.com/restricted/update/
     (so that every package lies at its URL), kssupdate.xml.sig and kssupdate.xml
     last. "Check for new version" lists the newer files, downloads and verifies
     them, and KSUpdater installs them when the studio restarts.
)";

// Writes the text to standard output as UTF-8 and adds no line break, so every caller ends its
// text with "\n" itself.
void out(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
}

// Prefixes "kspublish: ", ends the line, writes it to standard error and returns 1, the exit
// status for failed work. Callers can therefore write "return fail(...)".
int fail(const QString& text)
{
    std::fputs((QStringLiteral("kspublish: ") + text + QLatin1Char('\n')).toUtf8().constData(), stderr);
    return 1;
}

// Prints through fail with a pointer to --help but returns 2, the exit status for a wrong command
// line.
int usage(const QString& text)
{
    fail(text + QStringLiteral(" (kspublish --help shows how to use it)"));
    return 2;
}

// The Git work tree FileName's folder lies in, or empty.
QString gitWorkTree(const QString& FileName)
{
    // Starts at the absolute folder of FileName, which need not exist yet, and climbs one level at
    // a time. Example: for /home/u/repo/keys/k.key with /home/u/repo/.git present, it answers
    // /home/u/repo. A ".git" file counts as well as a folder, because exists accepts both. cdUp
    // fails at the root, which ends the loop with an empty answer.
    for (QDir dir(QFileInfo(FileName).absolutePath()); ; ) {
        if (QFileInfo::exists(dir.filePath(QStringLiteral(".git")))) return dir.absolutePath();
        if (!dir.cdUp()) return {};
    }
}

// keygen and pubkey both print through here, so they print the same text: the key in hex on one
// line, then the initializer lines for the key header.
void printPublicKey(const KsSigningKey& Key)
{
    out(QStringLiteral("Public key (%1):\n").arg(QString::fromLatin1(Key.PublicKey().toHex())));
    out(KsPublicKeyInitializer(Key.PublicKey()));
}

int keygen(const QString& KeyFile)
{
    // Runs before any folder is made or key generated, so a refused KEYFILE leaves nothing behind.
    if (const QString tree = gitWorkTree(KeyFile); !tree.isEmpty())
        return fail(QStringLiteral("\"%1\" lies in the Git work tree \"%2\"; a private key never enters a repository")
                        .arg(KeyFile, tree));
    // Makes every missing parent folder and succeeds when they already exist.
    if (!QDir().mkpath(QFileInfo(KeyFile).absolutePath()))
        return fail(QStringLiteral("Cannot create the folder of \"%1\"").arg(KeyFile));
    const KsSigningKey key = KsSigningKey::Generate();
    QString error;
    // A null key means generation failed. The check comes before SavePrivateKey, so no empty key
    // file is ever written.
    if (key.IsNull()) return fail(QStringLiteral("No Ed25519 key could be made"));
    // SavePrivateKey's own reason is passed on as it stands.
    if (!key.SavePrivateKey(KeyFile, &error)) return fail(error);
    out(QStringLiteral("Private key written to %1\n").arg(KeyFile));
    printPublicKey(key);
    return 0;
}

int pubkey(const QString& KeyFile)
{
    QString error;
    // Load fills error when it answers a null key, and that text is what fail prints.
    const KsSigningKey key = KsSigningKey::Load(KeyFile, &error);
    if (key.IsNull()) return fail(error);
    printPublicKey(key);
    return 0;
}

// Refuses a file larger than Limit before reading any of it. On failure *Data is left untouched
// and the caller reports the reason.
bool readFile(const QString& FileName, QByteArray* Data, qint64 Limit)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > Limit) return false;
    *Data = file.readAll();
    return true;
}

// Why the path of Address holds an encoded slash (%2F or %5C), which servers refuse,
// or read as a folder, each its own way; empty when it holds none. Address is read
// as the studio reads it when it fetches a package.
QString encodedSlash(const QString& Address)
{
    // Dots are normalized first, so "a/../b" is judged as "b". The path is then taken
    // FullyEncoded, so an encoded slash stays visible as %2F instead of being decoded into a real
    // "/". Example: ".../System%2FGrid/x.zip" is refused; ".../System/Grid/x.zip" passes.
    const QUrl url = QUrl(Address, QUrl::StrictMode).adjusted(QUrl::NormalizePathSegments);
    static const QRegularExpression encoded(QStringLiteral("%(2F|5C)"), QRegularExpression::CaseInsensitiveOption);
    // The match ignores letter case, so %2f and %5c are refused as well.
    if (!url.path(QUrl::FullyEncoded).contains(encoded)) return {};
    return QStringLiteral("its package address \"%1\" holds an encoded slash (%2), which servers do not read as a folder")
        .arg(Address, QStringLiteral("%2F or %5C"));
}

// Builds one package and updates the list beside it, but never changes the list's release number;
// only sign raises that.
int package(const QStringList& Args)
{
    QString file, outDir, remotePath, localPath, name, description, version;
    // Each known option takes the following argument as its value, and a repeated option keeps its
    // last value. Exactly one bare argument is FILE: a second one, or an unknown "--" word, is a
    // usage error.
    for (int i = 0; i < Args.size(); ++i) {
        const QString& a = Args[i];
        QString* option = a == u"--out"           ? &outDir
                          : a == u"--remote-path" ? &remotePath
                          : a == u"--local-path"  ? &localPath
                          : a == u"--name"        ? &name
                          : a == u"--description" ? &description
                          : a == u"--version"     ? &version
                                                  : nullptr;
        if (option) {
            // ++i consumes the value. An option standing last has none and ends with exit status
            // 2.
            if (++i == Args.size()) return usage(QStringLiteral("%1 needs a value").arg(a));
            *option = Args[i];
        } else if (a.startsWith(u"--") || !file.isEmpty()) {
            return usage(QStringLiteral("unknown argument \"%1\"").arg(a));
        } else {
            file = a;
        }
    }
    if (file.isEmpty() || outDir.isEmpty() || remotePath.isEmpty())
        return usage(QStringLiteral("package needs FILE, --out and --remote-path"));
    // The trailing "/" is required because the package name is appended directly to this text
    // (RemotePath + PackageName below).
    if (!remotePath.startsWith(u"https://", Qt::CaseInsensitive) || !remotePath.endsWith(u'/'))
        return fail(QStringLiteral("The remote path \"%1\" is no HTTPS address of a folder (https://.../)").arg(remotePath));
    if (!version.isEmpty() && !QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch())
        return fail(QStringLiteral("The version \"%1\" is not four numbers separated by dots").arg(version));

    QByteArray data;
    if (!readFile(file, &data, KsMaxUpdateFileSize))
        return fail(QStringLiteral("Cannot read \"%1\" (or it is larger than an update file may be)").arg(file));
    // Without --name, the entry takes FILE's own name.
    if (name.isEmpty()) name = QFileInfo(file).fileName();
    KsFileVersion record;
    // A version record in the file always wins. A --version is accepted only when it equals the
    // record after both pass through StrToVersion and VersionToStr. Without a record, --version is
    // used as given and may stay empty.
    if (KsReadFileVersion(file, &record)) {
        const QString own = QStringLiteral("%1.%2.%3.%4").arg(record.Major).arg(record.Minor).arg(record.Release).arg(record.Build);
        if (!version.isEmpty() && VersionToStr(StrToVersion(version)) != VersionToStr(StrToVersion(own)))
            return fail(QStringLiteral("The version \"%1\" differs from the version record \"%2\" of \"%3\"")
                            .arg(version, own, file));
        version = own;
    }

    // The package holds a single entry, named NAME, with the file's bytes.
    const QByteArray zip = KsMakePackage({{name, data}});
    TksULFileInfo entry = KsMakeEntry(localPath, name, data, zip, remotePath);
    entry.Description = description;
    entry.Version = version;
    // Runs after Description and Version are filled in, so those are checked too.
    if (const QString why = CheckEntryFields(entry); !why.isEmpty()) return fail(why);
    // Builds the address exactly as uploadFolder does during sign, so package refuses up front
    // what sign would refuse later.
    if (const QString why = encodedSlash((entry.RemotePath + PackageName(entry)).trimmed()); !why.isEmpty()) {
        QStringList place;
        SplitLocalPath(localPath, &place);
        // The message names the place as FOLDER/NAME, taken from the split local path, the same
        // form sign uses.
        return fail(QStringLiteral("%1: %2").arg((place << name).join(u'/'), why));
    }

    const QString listFile = QDir(outDir).filePath(QStringLiteral("kssupdate.xml"));
    QList<TksULFileInfo> entries;
    qint64 release = 0;
    // A missing list starts empty at release 0. An existing list that cannot be read stops the
    // command before any file is written.
    if (QFileInfo::exists(listFile)) {
        QByteArray list;
        QString error;
        // readFile gives no reason, so error is still empty in that case; hence the generic
        // message.
        if (!readFile(listFile, &list, KsMaxManifestSize) || !ParseManifest(list, &entries, &error, &release))
            return fail(error.isEmpty() ? QStringLiteral("Cannot read \"%1\"").arg(listFile) : error);
    }
    // One entry per installed file: a new package of the same file replaces the old entry.
    const auto same = [&](const TksULFileInfo& e) {
        // Both local paths are compared after SplitLocalPath, so two spellings it splits alike
        // name the same folder. The file name must match exactly.
        QStringList mine, theirs;
        SplitLocalPath(localPath, &mine);
        SplitLocalPath(e.LocalPath, &theirs);
        return mine == theirs && e.FileName == name;
    };
    // Only the first matching entry is replaced. Otherwise the new entry is appended at the end of
    // the list.
    const auto found = std::find_if(entries.begin(), entries.end(), same);
    if (found != entries.end())
        *found = entry;
    else
        entries.append(entry);

    QString error;
    if (!QDir().mkpath(outDir)) return fail(QStringLiteral("Cannot create the folder \"%1\"").arg(outDir));
    // The release folder has the program folder's layout: files of the same name in
    // two folders get two packages.
    QStringList segments;
    SplitLocalPath(localPath, &segments);
    // The package goes to outDir/FOLDER/package name, the same place checkPackage rebuilds during
    // sign from the entry's LocalPath.
    const QString zipFolder = QDir(outDir).filePath(segments.join(u'/'));
    const QString zipFile = QDir(zipFolder).filePath(PackageName(entry));
    if (!QDir().mkpath(zipFolder)) return fail(QStringLiteral("Cannot create the folder \"%1\"").arg(zipFolder));
    // The package is written before the list, so the list never names a package that is not yet on
    // disk. Each write is atomic on its own.
    if (!WriteFileAtomic(zipFile, zip, &error) || !WriteFileAtomic(listFile, KsWriteManifest(entries, release), &error))
        return fail(error);
    // The old signature no longer holds for the changed list.
    QFile::remove(listFile + QStringLiteral(".sig"));
    // The summary shows the package's SHA-256 and size. When there is no version, it shows the
    // file size instead.
    out(QStringLiteral("%1: %2 (%3 bytes) for %4%5, version %6\n")
            .arg(zipFile, entry.ArcSha256, entry.ArcSize, localPath.isEmpty() ? QString() : localPath + u'/', name,
                 version.isEmpty() ? QStringLiteral("none (size %1)").arg(entry.Size) : version));
    out(QStringLiteral("Sign the list again: kspublish sign KEYFILE %1\n").arg(listFile));
    return 0;
}

// Why Entry's package (beside the list, at its folder and name) is not the one the
// entry describes; empty when it is.
QString checkPackage(const QString& ReleaseFolder, const TksULFileInfo& Entry)
{
    // The path is built as in package(): the release folder, then the split local path, then the
    // package name.
    QStringList segments;
    SplitLocalPath(Entry.LocalPath, &segments);
    const QString package = QDir(QDir(ReleaseFolder).filePath(segments.join(u'/'))).filePath(PackageName(Entry));
    const QFileInfo info(package);
    if (!info.isFile()) return QStringLiteral("its package \"%1\" is missing").arg(package);
    // The size is compared through PackageSize; the message quotes the list's ArcSize text.
    if (info.size() != PackageSize(Entry))
        return QStringLiteral("its package \"%1\" has %2 bytes, the list says %3").arg(package).arg(info.size()).arg(Entry.ArcSize);
    if (!SameSha256(FileSha256(package), Entry.ArcSha256))
        return QStringLiteral("its package \"%1\" does not match the list's SHA-256").arg(package);
    // Unpacked as the studio does: one file of that name, with the entry's SHA-256.
    QTemporaryDir scratch;
    // The package is unpacked from a copy inside a temporary folder. The release folder is never
    // written, and the scratch files go away when scratch is destroyed.
    const QString copy = scratch.filePath(QStringLiteral("package.zip"));
    QString error;
    if (!scratch.isValid() || !QFile::copy(package, copy)) return QStringLiteral("its package cannot be checked");
    // UnpackUpdate's reason is prefixed with the package path.
    if (!UnpackUpdate(copy, Entry, &error, scratch.path())) return QStringLiteral("its package \"%1\": %2").arg(package, error);
    return {};
}

// Whether the list reader reads Release back as written: only such a number may be
// signed, any other would leave the list unreadable for every studio and this tool.
bool isReadableRelease(qint64 Release)
{
    // Writes an empty list carrying Release and parses it back. The number passes only if parsing
    // succeeds and yields exactly Release, so a number the reader cuts short or rejects fails
    // here.
    QList<TksULFileInfo> entries;
    qint64 read = -1;
    return ParseManifest(KsWriteManifest({}, Release), &entries, nullptr, &read) && read == Release;
}

// The folder of the server the release folder must be uploaded to for Entry's
// package to lie at its address: the address without the package's folder and name
// in the release folder. The address is read as the studio reads it when it fetches
// the package, and its path taken in the form the request carries: the server finds
// the file by decoding each segment of that path. Written the one way (host and
// scheme in lower case, no default port, no "." or ".." segment), so that two ways
// of writing one address give one text. Empty, with the reason in *Why, when the
// address is no HTTPS address of a file, holds an encoded slash (which servers
// refuse, or read as a folder, each its own way) or does not end in the package's
// place.
QString uploadFolder(const TksULFileInfo& Entry, QString* Why)
{
    // The same address package() checked, trimmed of surrounding white space.
    const QString address = (Entry.RemotePath + PackageName(Entry)).trimmed();
    const QUrl url = QUrl(address, QUrl::StrictMode).adjusted(QUrl::NormalizePathSegments);
    // Refuses a folder address without a trailing "/", an invalid URL, any scheme but https, a
    // missing host, and any user info, query or fragment.
    if (!Entry.RemotePath.endsWith(u'/') || !url.isValid() || url.scheme().compare(u"https", Qt::CaseInsensitive) != 0
        || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
        *Why = QStringLiteral("its package address \"%1\" is no HTTPS address of a file").arg(address);
        return {};
    }
    const QString requested = url.path(QUrl::FullyEncoded);
    if (const QString why = encodedSlash(address); !why.isEmpty()) {
        *Why = why;
        return {};
    }
    // Each segment is decoded as a server decodes it, so the comparison below sees the names the
    // server looks up.
    QStringList path = requested.split(u'/');
    for (QString& segment : path) segment = QUrl::fromPercentEncoding(segment.toUtf8());
    QStringList place;
    SplitLocalPath(Entry.LocalPath, &place);
    place.append(PackageName(Entry));
    // The tail of the path must equal FOLDER plus the package name. Because the leading "/" yields
    // an empty first segment, a package at the server's root still leaves one segment and gives
    // the folder "/".
    if (path.size() <= place.size() || path.mid(path.size() - place.size()) != place) {
        *Why = QStringLiteral("its package address \"%1\" does not end in \"%2\", where the package lies in the release folder")
                   .arg(address, place.join(u'/'));
        return {};
    }
    QUrl folder;
    folder.setScheme(QStringLiteral("https"));
    folder.setHost(url.host().toLower());
    // port() answers -1 when the address has none, and setPort(-1) leaves the port out. So both no
    // port and 443 give a folder without a port.
    if (url.port() != 443) folder.setPort(url.port());
    folder.setPath(path.first(path.size() - place.size()).join(u'/') + u'/', QUrl::DecodedMode);
    return folder.toString(QUrl::FullyEncoded);
}

int sign(const QStringList& Args)
{
    QStringList args = Args;
    qint64 wanted = 0;
    // --release may stand anywhere among the arguments. It and its value are removed before the
    // remaining arguments are counted.
    if (const qsizetype at = args.indexOf(QStringLiteral("--release")); at >= 0) {
        bool ok = false;
        // A missing or non-numeric value leaves ok false, so it becomes a usage error just like 0
        // or a negative number.
        wanted = at + 1 < args.size() ? args[at + 1].toLongLong(&ok) : 0;
        if (!ok || wanted <= 0) return usage(QStringLiteral("--release needs a whole number above 0"));
        // A number the list reader could not read back is refused before any file is opened.
        if (!isReadableRelease(wanted))
            return usage(QStringLiteral("--release %1 is longer than an update list's release number may be").arg(wanted));
        args.remove(at, 2);
    }
    if (args.size() != 2) return usage(QStringLiteral("sign needs KEYFILE and LIST"));
    const QString& KeyFile = args[0];
    const QString& ListFile = args[1];
    QString error;
    const KsSigningKey key = KsSigningKey::Load(KeyFile, &error);
    if (key.IsNull()) return fail(error);
    QByteArray list;
    if (!readFile(ListFile, &list, KsMaxManifestSize))
        return fail(QStringLiteral("Cannot read \"%1\" (or it is larger than an update list may be)").arg(ListFile));
    QList<TksULFileInfo> entries;
    qint64 release = 0;
    if (!ParseManifest(list, &entries, &error, &release)) return fail(error);
    // A list without entries is never signed.
    if (entries.isEmpty()) return fail(QStringLiteral("\"%1\" lists no file").arg(ListFile));
    // An explicit number must exceed the list's: with a list at 7, --release 7 is refused and
    // --release 8 accepted.
    if (wanted > 0 && wanted <= release)
        return fail(QStringLiteral("The release number %1 is not above the list's %2").arg(wanted).arg(release));
    // Without --release, the next number must still read back, or the list could never be signed
    // again.
    if (wanted == 0 && !isReadableRelease(release + 1))
        return fail(QStringLiteral("The list's release number %1 cannot be raised: a higher one would be too long")
                        .arg(release));
    // One upload folder for all: with the package's place in the release folder at
    // the end of every address, two entries share an address only when they share
    // a place.
    QSet<QString> places;
    // Empty until the first entry's folder sets it. Every later entry must answer the same text.
    QString upload;
    for (const TksULFileInfo& e : entries) {
        if (const QString why = CheckEntryFields(e); !why.isEmpty()) return fail(QStringLiteral("%1: %2").arg(e.FileName, why));
        QStringList segments;
        SplitLocalPath(e.LocalPath, &segments);
        // The place uses FileName, not the package name, so two entries for one installed file are
        // caught here even if their packages differ.
        const QString place = (segments + QStringList{e.FileName}).join(u'/');
        if (places.contains(place)) return fail(QStringLiteral("%1: listed twice").arg(place));
        places.insert(place);
        QString why;
        const QString folder = uploadFolder(e, &why);
        if (folder.isEmpty()) return fail(QStringLiteral("%1: %2").arg(place, why));
        if (upload.isEmpty()) upload = folder;
        if (folder != upload)
            return fail(QStringLiteral("%1: its package lies below \"%2\" on the server, the list's other packages below "
                                       "\"%3\"; the release folder is uploaded to one place")
                            .arg(place, folder, upload));
        // Packages are looked up beside the list, wherever the command was started from.
        if (const QString why = checkPackage(QFileInfo(ListFile).absolutePath(), e); !why.isEmpty())
            return fail(QStringLiteral("%1: %2").arg(place, why));
    }
    release = wanted > 0 ? wanted : release + 1;
    // The list is rewritten from the parsed entries. The signed bytes are what KsWriteManifest
    // produces, not the bytes read from LIST.
    list = KsWriteManifest(entries, release);
    const QByteArray signature = key.Sign(list);
    // The signature is verified before anything is touched on disk, so a failure leaves both files
    // as they were.
    if (!VerifyManifestSignature(list, signature, key.PublicKey())) return fail(QStringLiteral("The signature does not hold"));
    // The old signature goes first: a list never stands beside a signature of
    // other bytes, which every studio would refuse.
    QFile::remove(ListFile + QStringLiteral(".sig"));
    // The signature file ends with a line break after the signature text.
    if (!WriteFileAtomic(ListFile, list, &error) || !WriteFileAtomic(ListFile + QStringLiteral(".sig"), signature + '\n', &error))
        return fail(error);
    out(QStringLiteral("%1.sig written: %2 file(s) signed, release %3\n").arg(ListFile).arg(entries.size()).arg(release));
    // Only a note on standard error; the exit status stays 0.
    if (key.PublicKey() != UpdatePublicKey())
        std::fputs("kspublish: note: this key is not the one this build's studio trusts (ide/update/ksupdatekey.h)\n",
                   stderr);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Drops the program name; the command is the first argument after it.
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) return usage(QStringLiteral("no command"));
    const QString command = args.takeFirst();
    // All three spellings print the usage text and exit 0.
    if (command == u"--help" || command == u"-h" || command == u"help") {
        out(QString::fromUtf8(usageText));
        return 0;
    }
    // keygen and pubkey require exactly one argument; any other count falls through to the usage
    // error below.
    if (command == u"keygen" && args.size() == 1) return keygen(args[0]);
    if (command == u"pubkey" && args.size() == 1) return pubkey(args[0]);
    // package and sign check their own arguments and answer 2 themselves when those are wrong.
    if (command == u"package") return package(args);
    if (command == u"sign") return sign(args);
    return usage(QStringLiteral("unknown command or wrong number of arguments: %1").arg(command));
}
