/*
 * Fixture for the studio's update tests. SetUp points the program folder at a fresh temporary
 * directory, clears the studio's registry key and the update folder, stored list and signature,
 * then installs the test certificate, public key and server URL; TearDown resets all four of these
 * settings to empty. A test calls Offer once for each file, so the server holds its package, then
 * Publish with the returned entries, which serves the list and its signature made by m_key. States
 * reads the outcome back from the result list as one line of text per entry.
 */
#pragma once
// The studio's side of the online update under test: a program folder of its own,
// an HTTPS server on 127.0.0.1 the studio trusts, a key its lists are signed with,
// and the entries and lists the server offers.
#include "ksinternet.h"
#include "ksulcontrol.h"
#include "ksupdatefiles.h"
#include "ksupdatemanifest.h"
#include "updatetestkit.h"

#include "kspaths.h"
#include "ksprompt.h"
#include "ksregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const TestCertificate& ServerCertificate()
{
    // Made on the first call and then shared, so every fixture's server and the trusted list it
    // installs use the same certificate.
    static const TestCertificate certificate = MakeLocalCertificate();
    return certificate;
}

QByteArray Versioned(const QByteArray& version)
{
    // Builds file content that carries the given version between fixed bytes, surrounded by fixed
    // text.
    return QByteArray("binary ") + "\x01KSVER" + "REC\x02" + version + "\x03 end";
}

class UpdateStudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary folder must exist before its path becomes the program folder.
        ASSERT_TRUE(m_program.isValid());
        SetProgramFolder(m_program.path());
        // Clears settings and stored lists left by an earlier test, so each check starts with
        // nothing stored.
        KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, "Software\\Kestrova\\Studio");
        QDir(UpdateFolder()).removeRecursively();
        QFile::remove(UpdateManifestFile());
        QFile::remove(UpdateSignatureFile());
        SetTrustedCertificatesForTests({ServerCertificate().Certificate});
        SetUpdatePublicKeyForTests(m_key.PublicKey());
        // Offer and Publish add their routes below this URL, so every request from the studio
        // reaches m_server.
        SetUpdateServerUrlForTests(m_server.Url("/update/"));
    }
    void TearDown() override
    {
        // Reset so that later tests don't see this fixture's folder, certificate, key or server.
        SetProgramFolder({});
        SetTrustedCertificatesForTests({});
        SetUpdatePublicKeyForTests({});
        SetUpdateServerUrlForTests({});
    }
    static void Write(const QString& path, const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        // An unreadable file reads as "<missing>" rather than as empty, so it can't pass for an
        // empty expected file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // An entry whose package the server offers at /update/<package>.
    TksULFileInfo Offer(const QString& localPath, const QString& name, const QByteArray& data, const QString& version,
                        const QString& description = {})
    {
        const QByteArray package = MakeZip({{name, data}});
        TksULFileInfo e = MakeEntry(localPath, name, data, package, m_server.Url("/update/" + localPath + "/"));
        e.Version = version;
        e.Description = description;
        // The route is the entry's URL plus PackageName(e), so a request for this package gets the
        // zip built above with status 200.
        m_server.SetRoute("/update/" + localPath + "/" + PackageName(e), {200, package, {}});
        return e;
    }
    void Publish(const QList<TksULFileInfo>& entries, qint64 release = 0)
    {
        const QByteArray manifest = MakeManifest(entries, release);
        m_server.SetRoute("/update/kssupdate.xml", {200, manifest, {}});
        // The signature is made over exactly the bytes served as the list, so the two routes must
        // always be set together.
        m_server.SetRoute("/update/kssupdate.xml.sig", {200, m_key.Sign(manifest), {}});
    }
    // What stays in the update folder between runs: the lock and the stored list.
    static QStringList Kept() { return {"kssupdate.xml", "kssupdate.xml.sig", "ksupdate.lock"}; }
    // The state of every entry: caption, status, check box, message.
    static QStringList States(TksULControl* list)
    {
        QStringList out;
        TksTreeNode* root = list->Model()->Root();
        for (int i = 0; i < root->ChildCount(); ++i) {
            TksTreeNode* node = root->Child(i);
            // Null when the entry has no check box, and then the box part stays empty.
            const auto box = list->TreeGetCheckState(node);
            out << QStringLiteral("%1 %2%3 %4")
                       .arg(node->Info()->Caption)
                       .arg(list->GetResultInfo(node).Status)
                       .arg(box ? (*box == Qt::Checked ? "[x]" : "[ ]") : "")
                       .arg(list->GetResultInfo(node).Message)
                       .trimmed();
        }
        return out;
    }

    KsScriptedPromptService m_prompt;
    // Declared after m_prompt so that the scope is built on a prompt service that already exists.
    KsPromptScope m_scope{m_prompt};
    QTemporaryDir m_program;
    TestSigningKey m_key;
    TestHttpsServer m_server{ServerCertificate()};
};

} // namespace
