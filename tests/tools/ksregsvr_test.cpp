/*
 * Runs the registration tool as a child process on fixture libraries and checks its exit code, its
 * printed output and what KsRegistry then reads from the classes-root hive. Each test points
 * XDG_CONFIG_HOME at a temporary folder before any run, so the child inherits it and this process
 * reads the registry the tool wrote. Tests register, list and unregister a server, give the tool
 * bad libraries and arguments, and list a folder's plug-ins.
 */
#include "ksregistry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Canonical, since the registered InprocServer32 value is compared to it exactly; a fixture that
// does not exist gives an empty path.
const QString serverPath = QFileInfo(QStringLiteral(KS_FIXTURE_SERVER)).canonicalFilePath();
const QString emptyPath = QFileInfo(QStringLiteral(KS_FIXTURE_EMPTY)).canonicalFilePath();
// The greeter coclass's key; its GUID is the one the --list output gives FixtureGreeter.
const QString greeterKey = QStringLiteral("CLSID\\{0C7D4C61-2D1B-4E55-9B0A-3C4C1F2A7B10}");

struct ToolRun {
    int exitCode;
    QString out;
    QString err;
};

// Runs the tool with a registry folder of its own, shared with this process.
class Ksregsvr : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without its own folder, a run would use whatever XDG_CONFIG_HOME the test inherited.
        ASSERT_TRUE(m_home.isValid());
        // Kept so TearDown can restore it; the new value must be set before run starts the tool,
        // since the child copies the environment when it starts.
        m_oldHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_oldHome); }

    ToolRun run(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(KS_REGSVR), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        // A crash or kill gives -1, which matches none of the expected codes 0, 1 and 2.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    QTemporaryDir m_home;
    QByteArray m_oldHome;
};

} // namespace

TEST_F(Ksregsvr, RegistersListsAndUnregisters)
{
    KsRegistry& reg = KsRegistry::instance();
    ToolRun r = run({serverPath});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Registration writes the server's canonical path under its CLSID, and a ProgID key whose
    // Clsid value points back to that CLSID.
    EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, greeterKey + "\\InprocServer32", QString()), serverPath);
    EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, "FixtureServer.FixtureGreeter\\Clsid", QString()),
              QStringLiteral("{0C7D4C61-2D1B-4E55-9B0A-3C4C1F2A7B10}"));
    EXPECT_TRUE(QFileInfo(KsRegistry::hiveFileName(HKEY_CLASSES_ROOT)).isFile());

    // Each type in the library's type library gives one tab-separated line: kind, name, GUID and
    // help string, coclasses that no server serves included.
    r = run({QStringLiteral("--list"), serverPath});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("interface\tIFixtureGreeter\t{0C7D4C61-2D1B-4E55-9B0A-3C4C1F2A7B01}\tGreeter interface\n"
                                    "coclass\tFixtureGreeter\t{0C7D4C61-2D1B-4E55-9B0A-3C4C1F2A7B10}\tFixture greeter\n"
                                    "coclass\tFixtureMissing\t{0C7D4C61-2D1B-4E55-9B0A-3C4C1F2A7B11}\tFixture class "
                                    "nobody serves\n"));

    r = run({QStringLiteral("-u"), serverPath});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(reg.keyExists(HKEY_CLASSES_ROOT, greeterKey));
    EXPECT_FALSE(reg.keyExists(HKEY_CLASSES_ROOT, QStringLiteral("FixtureServer.FixtureGreeter")));
}

TEST_F(Ksregsvr, ReportsWhatItCannotDo)
{
    QTemporaryDir dir;
    const QString textFile = dir.filePath(QStringLiteral("ksnotalibrary.so"));
    {
        QFile f(textFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a library");
    }
    struct Case {
        QStringList args;
        int exitCode;
        QString errPart;
    };
    // Exit code 1 is for a library that cannot be loaded or lacks what the request needs, 2 for
    // bad arguments.
    const Case cases[] = {
        {{textFile}, 1, QStringLiteral("cannot load")},
        {{dir.filePath(QStringLiteral("missing.so"))}, 1, QStringLiteral("cannot load")},
        {{emptyPath}, 1, QStringLiteral("DllRegisterServer")},
        {{QStringLiteral("-u"), emptyPath}, 1, QStringLiteral("DllUnregisterServer")},
        {{QStringLiteral("--list"), emptyPath}, 1, QStringLiteral("no type library")},
        {{}, 2, QStringLiteral("usage")},
        {{QStringLiteral("--bogus"), serverPath}, 2, QStringLiteral("usage")},
        {{QStringLiteral("-u")}, 2, QStringLiteral("usage")},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, c.exitCode) << what;
        EXPECT_TRUE(r.err.contains(c.errPart)) << what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << what;
    }
    // No hive file at all shows that no case registered anything.
    EXPECT_FALSE(QFile::exists(KsRegistry::hiveFileName(HKEY_CLASSES_ROOT))) << "nothing was registered";
}

TEST_F(Ksregsvr, ListsThePluginsOfAFolder)
{
    // The registry is empty: the base library beside the tool gets registered first.
    const ToolRun r = run({QStringLiteral("--plugins"), QStringLiteral(KS_FIXTURE_PLUGIN_DIR)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Only one file of the fixture folder is reported as a plug-in.
    ASSERT_EQ(lines.size(), 1) << r.out.toStdString();
    const QStringList fields = lines[0].split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0], QStringLiteral("ksFixtureGood.ks_FixturePlugin"));
    EXPECT_EQ(fields[1], QStringLiteral("{3E5F1A52-9C1B-4D0E-8A77-51C2D3E4F601}"));
    EXPECT_EQ(fields[2], QStringLiteral("Fixture plug-in"));
    // The path printed is the one registered as the plug-in's server.
    EXPECT_EQ(fields[3], KsRegistry::instance().value(HKEY_CLASSES_ROOT, "CLSID\\" + fields[1] + "\\InprocServer32",
                                                      QString()));
    EXPECT_TRUE(fields[3].startsWith(QStringLiteral(KS_FIXTURE_PLUGIN_DIR "/ks")));

    QTemporaryDir empty;
    const ToolRun none = run({QStringLiteral("--plugins"), empty.path()});
    EXPECT_EQ(none.exitCode, 0) << none.err.toStdString();
    EXPECT_TRUE(none.out.isEmpty());
}
