/*
 * Tests how the fixture server library registers, unregisters, looks up, activates and fails, and
 * how its type library loads. Each test writes to its own empty registry under a temporary
 * configuration directory. The fixture reaches the server's exported entry points by loading the
 * module and looking the symbol up by name. createFailure runs CoCreateInstance and turns a failed
 * result into the message OleCheck would throw. Each case then checks both the code and that text.
 */
#include "fixtureserver.h"
#include "kscomerror.h"
#include "kscomruntime.h"
#include "kscomserver.h"
#include "ksregistry.h"
#include "kstypelib.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Canonical paths are needed because the tests compare them for equality with the paths the
// registry stores and KsModulePathOf returns.
const QString serverPath = QFileInfo(QStringLiteral(KS_FIXTURE_SERVER)).canonicalFilePath();
const QString emptyPath = QFileInfo(QStringLiteral(KS_FIXTURE_EMPTY)).canonicalFilePath();

KsRegistry& reg()
{
    return KsRegistry::instance();
}

// Builds the "CLSID\{...}" key path that class registration uses under HKEY_CLASSES_ROOT.
QString clsidKey(const GUID& g)
{
    return QStringLiteral("CLSID\\") + GUIDToString(g);
}

// Every test starts with empty hives of its own.
class Activation : public ::testing::Test {
protected:
    // Points XDG_CONFIG_HOME at a fresh temporary directory so the test's registry starts empty.
    // The previous value is saved so TearDown can put it back.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_oldHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_oldHome); }

    // Loads the server module on every call and calls the named export. If the symbol is absent
    // the result is E_UNEXPECTED, so the test sees a failure code instead of a call through a null
    // pointer.
    template <class Fn>
    HRESULT entry(const char* name)
    {
        void* module = KsLoadModule(serverPath);
        auto fn = reinterpret_cast<Fn>(KsModuleSymbol(module, name));
        return fn ? fn() : E_UNEXPECTED;
    }
    HRESULT registerServer() { return entry<DllRegisterServerFn>("DllRegisterServer"); }
    HRESULT unregisterServer() { return entry<DllUnregisterServerFn>("DllUnregisterServer"); }
    HRESULT canUnloadNow() { return entry<DllCanUnloadNowFn>("DllCanUnloadNow"); }

    QTemporaryDir m_home;
    QByteArray m_oldHome;
};

// The failure of a call and the text OleCheck would throw for it.
struct Failure {
    HRESULT hr;
    QString text;
};
Failure createFailure(REFCLSID clsid, REFIID iid, IUnknown* outer = nullptr)
{
    // A non-null sentinel, so the later check proves that a failed CoCreateInstance clears the out
    // pointer.
    void* p = reinterpret_cast<void*>(0x1);
    Failure f{CoCreateInstance(clsid, outer, iid, &p), QString()};
    EXPECT_EQ(p, nullptr);
    // OleCheck throws only for a failure code. On success the text stays empty.
    try {
        OleCheck(f.hr);
    } catch (const EOleException& e) {
        f.text = e.message();
    }
    return f;
}

} // namespace

TEST_F(Activation, RegistrationWritesAndRemovesTheClassKeys)
{
    ASSERT_EQ(registerServer(), S_OK);
    const QString key = clsidKey(CLSID_FixtureGreeter);
    // An empty QString names the key's default value.
    EXPECT_EQ(reg().value(HKEY_CLASSES_ROOT, key, QString()), QStringLiteral("Fixture greeter"));
    EXPECT_EQ(reg().value(HKEY_CLASSES_ROOT, key + "\\InprocServer32", QString()), serverPath);
    EXPECT_EQ(reg().value(HKEY_CLASSES_ROOT, key + "\\InprocServer32", "ThreadingModel"), QStringLiteral("Apartment"));
    EXPECT_EQ(reg().value(HKEY_CLASSES_ROOT, "FixtureServer.FixtureGreeter\\Clsid", QString()),
              GUIDToString(CLSID_FixtureGreeter));
    EXPECT_EQ(reg().value(HKEY_CLASSES_ROOT, "TypeLib\\" + GUIDToString(LIBID_FixtureServer) + "\\1.0\\0\\linux",
                          QString()),
              serverPath);

    QString progId;
    EXPECT_EQ(ProgIDFromCLSID(CLSID_FixtureGreeter, &progId), S_OK);
    EXPECT_EQ(progId, QStringLiteral("FixtureServer.FixtureGreeter"));
    CLSID clsid;
    // The ProgID is given in lower case, so this lookup only succeeds if matching ignores case.
    EXPECT_EQ(CLSIDFromProgID(QStringLiteral("fixtureserver.fixturegreeter"), &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_FixtureGreeter);

    // Interfaces and enumerations are not classes: nothing is written for them.
    EXPECT_FALSE(reg().keyExists(HKEY_CLASSES_ROOT, clsidKey(IFixtureGreeter::uuid)));

    // A copy of the missing class registered to another library survives unregistration.
    const QString otherKey = clsidKey(CLSID_FixtureMissing) + "\\InprocServer32";
    ASSERT_TRUE(reg().writeValue(HKEY_CLASSES_ROOT, otherKey, QString(), emptyPath));

    ASSERT_EQ(unregisterServer(), S_OK);
    EXPECT_FALSE(reg().keyExists(HKEY_CLASSES_ROOT, key));
    EXPECT_FALSE(reg().keyExists(HKEY_CLASSES_ROOT, "FixtureServer.FixtureGreeter"));
    EXPECT_FALSE(reg().keyExists(HKEY_CLASSES_ROOT, "TypeLib\\" + GUIDToString(LIBID_FixtureServer)));
    EXPECT_EQ(reg().value(HKEY_CLASSES_ROOT, otherKey, QString()), emptyPath);
    // After unregistration, the reverse lookup fails and also leaves the out string empty.
    EXPECT_EQ(ProgIDFromCLSID(CLSID_FixtureGreeter, &progId), REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(progId.isEmpty());
}

TEST_F(Activation, ProgIdLookupRefusesWhatIsNoClass)
{
    // The target starts as a valid class, so isNull proves that a failed lookup resets it.
    CLSID clsid = CLSID_FixtureGreeter;
    EXPECT_EQ(CLSIDFromProgID(QStringLiteral("Nobody.Nothing"), &clsid), CO_E_CLASSSTRING);
    EXPECT_TRUE(clsid.isNull());
    // The Clsid value is not a valid GUID, so the lookup must refuse it instead of returning a
    // partly parsed class.
    ASSERT_TRUE(reg().writeValue(HKEY_CLASSES_ROOT, "Bad.Class\\Clsid", QString(), "{0C7D4C61-2D1B-4E55-9B0A-3C4C1F2A7BXX}"));
    EXPECT_EQ(CLSIDFromProgID(QStringLiteral("Bad.Class"), &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(QString(), &clsid), CO_E_CLASSSTRING);
    // A name with a backslash must not reach another key, even one holding a valid class.
    ASSERT_TRUE(reg().writeValue(HKEY_CLASSES_ROOT, "Good\\Inner\\Clsid", QString(), GUIDToString(CLSID_FixtureGreeter)));
    EXPECT_EQ(CLSIDFromProgID(QStringLiteral("Good\\Inner"), &clsid), CO_E_CLASSSTRING);
}

TEST_F(Activation, CreatesRegisteredClassesAndCountsTheirObjects)
{
    ASSERT_EQ(registerServer(), S_OK);
    ComPtr<IFixtureGreeter> greeter = KsCreateComObject<IFixtureGreeter>(CLSID_FixtureGreeter);
    ASSERT_TRUE(greeter);
    QString text;
    EXPECT_EQ(greeter->get_Greeting(&text), S_OK);
    EXPECT_EQ(text, QStringLiteral("hello from the fixture"));
    // A live object keeps the library loaded, so DllCanUnloadNow answers S_FALSE.
    EXPECT_EQ(canUnloadNow(), S_FALSE);

    // An exception inside the library arrives here as an exception with its text.
    try {
        OleCheck(greeter->Refuse(QStringLiteral("too early")));
        FAIL() << "no exception";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("greeter refused: too early"));
        EXPECT_EQ(e.hr(), E_FAIL);
    }

    // Releasing the only object brings the module's count to zero, and unloading is allowed again.
    greeter = nullptr;
    EXPECT_EQ(canUnloadNow(), S_OK);

    // A server lock keeps the library, a held factory alone does not.
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_FixtureGreeter, IClassFactory::uuid, factory.putVoid()), S_OK);
    EXPECT_EQ(canUnloadNow(), S_OK);
    factory->LockServer(true);
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    factory->LockServer(false);
    EXPECT_EQ(canUnloadNow(), S_OK);
}

TEST_F(Activation, FailuresCarryTheirCodeAndAText)
{
    ASSERT_EQ(registerServer(), S_OK);
    // None of these four GUIDs is registered by the server. Three of them get an InprocServer32
    // entry below, each pointing at a different kind of bad target.
    const GUID unknown = ks_guid("{0C7D4C61-2D1B-4E55-9B0A-3C4C1F2A7BEE}");
    const GUID noFile = ks_guid("{0C7D4C61-2D1B-4E55-9B0A-3C4C1F2A7BE1}");
    const GUID notLibrary = ks_guid("{0C7D4C61-2D1B-4E55-9B0A-3C4C1F2A7BE2}");
    const GUID noEntry = ks_guid("{0C7D4C61-2D1B-4E55-9B0A-3C4C1F2A7BE3}");
    QTemporaryDir dir;
    // The file exists and has a .so name but holds text, so loading it fails even though the path
    // resolves.
    const QString textFile = dir.filePath(QStringLiteral("ksnotalibrary.so"));
    {
        QFile f(textFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a library\n");
    }
    auto serve = [](const GUID& g, const QString& path) {
        ASSERT_TRUE(reg().writeValue(HKEY_CLASSES_ROOT, clsidKey(g) + "\\InprocServer32", QString(), path));
    };
    serve(noFile, dir.filePath(QStringLiteral("ksgone.so")));
    serve(notLibrary, textFile);
    serve(noEntry, emptyPath);

    struct Case {
        const char* name;
        GUID clsid;
        IID iid;
        HRESULT hr;
        QString textPart;
    };
    const Case cases[] = {
        {"not registered", unknown, IFixtureGreeter::uuid, REGDB_E_CLASSNOTREG, GUIDToString(unknown)},
        {"file missing", noFile, IFixtureGreeter::uuid, CO_E_DLLNOTFOUND, QStringLiteral("ksgone.so")},
        {"not a library", notLibrary, IFixtureGreeter::uuid, CO_E_DLLNOTFOUND, QStringLiteral("ksnotalibrary.so")},
        {"no entry point", noEntry, IFixtureGreeter::uuid, CO_E_ERRORINDLL, QStringLiteral("DllGetClassObject")},
        {"not served", CLSID_FixtureMissing, IFixtureGreeter::uuid, CLASS_E_CLASSNOTAVAILABLE,
         GUIDToString(CLSID_FixtureMissing)},
        {"no such interface", CLSID_FixtureGreeter, IClassFactory::uuid, E_NOINTERFACE,
         GUIDToString(IClassFactory::uuid)},
    };
    // Each case expects its exact code and a message naming what failed. For example, "file
    // missing" must mention ksgone.so.
    for (const Case& c : cases) {
        const Failure f = createFailure(c.clsid, c.iid);
        EXPECT_EQ(f.hr, c.hr) << c.name;
        EXPECT_TRUE(f.text.contains(c.textPart)) << c.name << ": " << f.text.toStdString();
    }
    // The greeter passed as outer asks for aggregation, which the fixture class refuses with
    // CLASS_E_NOAGGREGATION.
    ComPtr<IUnknown> outer = KsCreateComObject<IUnknown>(CLSID_FixtureGreeter);
    EXPECT_EQ(createFailure(CLSID_FixtureGreeter, IUnknown::uuid, outer.get()).hr, CLASS_E_NOAGGREGATION);
    // Unlike CoCreateInstance, KsCreateComObject reports an unregistered class by throwing.
    EXPECT_THROW(KsCreateComObject<IFixtureGreeter>(unknown), EOleException);
}

TEST_F(Activation, TypeLibraryOfAFileIsListedInOrder)
{
    QString error;
    // The type library is read from the server module file itself. On failure the error text goes
    // to the out string.
    const KsTypeLibTable* table = KsLoadTypeLib(serverPath, &error);
    ASSERT_NE(table, nullptr) << error.toStdString();
    // Each entry is tab-separated: kind, name, GUID and help string, in the order the library
    // lists them.
    EXPECT_EQ(KsListTypeLib(*table),
              QStringList({"interface\tIFixtureGreeter\t{0C7D4C61-2D1B-4E55-9B0A-3C4C1F2A7B01}\tGreeter interface",
                           "coclass\tFixtureGreeter\t{0C7D4C61-2D1B-4E55-9B0A-3C4C1F2A7B10}\tFixture greeter",
                           "coclass\tFixtureMissing\t{0C7D4C61-2D1B-4E55-9B0A-3C4C1F2A7B11}\tFixture class nobody "
                           "serves"}));
    // Called a second time without an error pointer, the function returns the same table pointer.
    EXPECT_EQ(KsLoadTypeLib(serverPath), table) << "the module cache loads a library once";

    // A module without a type library and a path that does not exist both return null and set
    // error text.
    EXPECT_EQ(KsLoadTypeLib(emptyPath, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(KsLoadTypeLib(QStringLiteral("/nonexistent/ks.so"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

TEST(ModulePath, NamesTheFileThatHoldsTheCode)
{
    void* module = KsLoadModule(serverPath);
    ASSERT_NE(module, nullptr);
    // KsModulePathOf maps an address inside a loaded module back to that module's file.
    EXPECT_EQ(KsModulePathOf(KsModuleSymbol(module, "DllGetClassObject")), serverPath);
    EXPECT_NE(KsThisModulePath(), serverPath) << "each library answers its own path";
    // Inside the test executable, KsThisModulePath names the executable, not the library it
    // loaded.
    EXPECT_TRUE(KsThisModulePath().endsWith(QStringLiteral("platform_activation_test")));
}
