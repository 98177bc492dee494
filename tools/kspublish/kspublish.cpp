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

#include <algorithm>
#include <cstdio>

namespace {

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
      Packs FILE into DIR/FOLDER/<NAME without extension>.zip and puts its entry
      (size, version, SHA-256 of the file and of the package) into
      DIR/kssupdate.xml, replacing the entry of the same FOLDER and NAME.
      FOLDER is where the file lies in the program folder (empty: the program
      folder itself), NAME its name there (default: FILE's name), URL the HTTPS
      address the package is downloaded from, without its name (ending in "/").
      The version defaults to the file's version record. The list's old
      signature is removed.
  kspublish sign KEYFILE LIST
      Checks every entry of LIST (kssupdate.xml) and writes its signature to
      LIST.sig.
  kspublish --help
      Shows this text.

How a release is published:
  1. Once: kspublish keygen ~/kestrova-update.key, outside any repository (the
     private key never enters one), kept safe and backed up. Put the printed
     lines into ide/update/ksupdatekey.h and build: the studio and KSUpdater
     accept only lists signed with this key.
  2. For every file of the program folder that changed:
       kspublish package build/bin/System/Grid/kestrovasdk.js --out release \
         --local-path System/Grid --description "Grid runtime" \
         --remote-path https://www.kestrova.com/restricted/update/System/Grid/
  3. kspublish sign ~/kestrova-update.key release/kssupdate.xml
  4. Upload the release folder as it is to https://www.kestrova.com/restricted/update/
     (so that every package lies at its URL), kssupdate.xml.sig and kssupdate.xml
     last. "Check for new version" lists the newer files, downloads and verifies
     them, and KSUpdater installs them when the studio restarts.
)";

void out(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
}

int fail(const QString& text)
{
    std::fputs((QStringLiteral("kspublish: ") + text + QLatin1Char('\n')).toUtf8().constData(), stderr);
    return 1;
}

int usage(const QString& text)
{
    fail(text + QStringLiteral(" (kspublish --help shows how to use it)"));
    return 2;
}

// The Git work tree FileName's folder lies in, or empty.
QString gitWorkTree(const QString& FileName)
{
    for (QDir dir(QFileInfo(FileName).absolutePath()); ; ) {
        if (QFileInfo::exists(dir.filePath(QStringLiteral(".git")))) return dir.absolutePath();
        if (!dir.cdUp()) return {};
    }
}

void printPublicKey(const KsSigningKey& Key)
{
    out(QStringLiteral("Public key (%1):\n").arg(QString::fromLatin1(Key.PublicKey().toHex())));
    out(KsPublicKeyInitializer(Key.PublicKey()));
}

int keygen(const QString& KeyFile)
{
    if (const QString tree = gitWorkTree(KeyFile); !tree.isEmpty())
        return fail(QStringLiteral("\"%1\" lies in the Git work tree \"%2\"; a private key never enters a repository")
                        .arg(KeyFile, tree));
    if (!QDir().mkpath(QFileInfo(KeyFile).absolutePath()))
        return fail(QStringLiteral("Cannot create the folder of \"%1\"").arg(KeyFile));
    const KsSigningKey key = KsSigningKey::Generate();
    QString error;
    if (key.IsNull()) return fail(QStringLiteral("No Ed25519 key could be made"));
    if (!key.SavePrivateKey(KeyFile, &error)) return fail(error);
    out(QStringLiteral("Private key written to %1\n").arg(KeyFile));
    printPublicKey(key);
    return 0;
}

int pubkey(const QString& KeyFile)
{
    QString error;
    const KsSigningKey key = KsSigningKey::Load(KeyFile, &error);
    if (key.IsNull()) return fail(error);
    printPublicKey(key);
    return 0;
}

bool readFile(const QString& FileName, QByteArray* Data, qint64 Limit)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > Limit) return false;
    *Data = file.readAll();
    return true;
}

int package(const QStringList& Args)
{
    QString file, outDir, remotePath, localPath, name, description, version;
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
    if (!remotePath.startsWith(u"https://", Qt::CaseInsensitive) || !remotePath.endsWith(u'/'))
        return fail(QStringLiteral("The remote path \"%1\" is no HTTPS address of a folder (https://.../)").arg(remotePath));
    if (!version.isEmpty() && !QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch())
        return fail(QStringLiteral("The version \"%1\" is not four numbers separated by dots").arg(version));

    QByteArray data;
    if (!readFile(file, &data, KsMaxUpdateFileSize))
        return fail(QStringLiteral("Cannot read \"%1\" (or it is larger than an update file may be)").arg(file));
    if (name.isEmpty()) name = QFileInfo(file).fileName();
    KsFileVersion record;
    if (version.isEmpty() && KsReadFileVersion(file, &record))
        version = QStringLiteral("%1.%2.%3.%4").arg(record.Major).arg(record.Minor).arg(record.Release).arg(record.Build);

    const QByteArray zip = KsMakePackage({{name, data}});
    TksULFileInfo entry = KsMakeEntry(localPath, name, data, zip, remotePath);
    entry.Description = description;
    entry.Version = version;
    if (const QString why = CheckEntryFields(entry); !why.isEmpty()) return fail(why);

    const QString listFile = QDir(outDir).filePath(QStringLiteral("kssupdate.xml"));
    QList<TksULFileInfo> entries;
    if (QFileInfo::exists(listFile)) {
        QByteArray list;
        QString error;
        if (!readFile(listFile, &list, KsMaxManifestSize) || !ParseManifest(list, &entries, &error))
            return fail(error.isEmpty() ? QStringLiteral("Cannot read \"%1\"").arg(listFile) : error);
    }
    // One entry per installed file: a new package of the same file replaces the old entry.
    const auto same = [&](const TksULFileInfo& e) {
        QStringList mine, theirs;
        SplitLocalPath(localPath, &mine);
        SplitLocalPath(e.LocalPath, &theirs);
        return mine == theirs && e.FileName == name;
    };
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
    const QString zipFolder = QDir(outDir).filePath(segments.join(u'/'));
    const QString zipFile = QDir(zipFolder).filePath(PackageName(entry));
    if (!QDir().mkpath(zipFolder)) return fail(QStringLiteral("Cannot create the folder \"%1\"").arg(zipFolder));
    if (!WriteFileAtomic(zipFile, zip, &error) || !WriteFileAtomic(listFile, KsWriteManifest(entries), &error))
        return fail(error);
    // The old signature no longer holds for the changed list.
    QFile::remove(listFile + QStringLiteral(".sig"));
    out(QStringLiteral("%1: %2 (%3 bytes) for %4%5, version %6\n")
            .arg(zipFile, entry.ArcSha256, entry.ArcSize, localPath.isEmpty() ? QString() : localPath + u'/', name,
                 version.isEmpty() ? QStringLiteral("none (size %1)").arg(entry.Size) : version));
    out(QStringLiteral("Sign the list again: kspublish sign KEYFILE %1\n").arg(listFile));
    return 0;
}

int sign(const QString& KeyFile, const QString& ListFile)
{
    QString error;
    const KsSigningKey key = KsSigningKey::Load(KeyFile, &error);
    if (key.IsNull()) return fail(error);
    QByteArray list;
    if (!readFile(ListFile, &list, KsMaxManifestSize))
        return fail(QStringLiteral("Cannot read \"%1\" (or it is larger than an update list may be)").arg(ListFile));
    QList<TksULFileInfo> entries;
    if (!ParseManifest(list, &entries, &error)) return fail(error);
    if (entries.isEmpty()) return fail(QStringLiteral("\"%1\" lists no file").arg(ListFile));
    for (const TksULFileInfo& e : entries)
        if (const QString why = CheckEntryFields(e); !why.isEmpty())
            return fail(QStringLiteral("%1: %2").arg(e.FileName, why));
    const QByteArray signature = key.Sign(list);
    if (!VerifyManifestSignature(list, signature, key.PublicKey())) return fail(QStringLiteral("The signature does not hold"));
    if (!WriteFileAtomic(ListFile + QStringLiteral(".sig"), signature + '\n', &error)) return fail(error);
    out(QStringLiteral("%1.sig written: %2 file(s) signed\n").arg(ListFile).arg(entries.size()));
    if (key.PublicKey() != UpdatePublicKey())
        std::fputs("kspublish: note: this key is not the one this build's studio trusts (ide/update/ksupdatekey.h)\n",
                   stderr);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) return usage(QStringLiteral("no command"));
    const QString command = args.takeFirst();
    if (command == u"--help" || command == u"-h" || command == u"help") {
        out(QString::fromUtf8(usageText));
        return 0;
    }
    if (command == u"keygen" && args.size() == 1) return keygen(args[0]);
    if (command == u"pubkey" && args.size() == 1) return pubkey(args[0]);
    if (command == u"package") return package(args);
    if (command == u"sign" && args.size() == 2) return sign(args[0], args[1]);
    return usage(QStringLiteral("unknown command or wrong number of arguments: %1").arg(command));
}
