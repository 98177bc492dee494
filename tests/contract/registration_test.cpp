// Registration and unregistration of the base library, read back from the
// registry file.
#include "basepluginlib.h"
#include "ksintfshared.h"
#include "ksregistry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace {

// Reads the file that backs HKEY_CLASSES_ROOT as UTF-8 text. If the file cannot be opened it
// returns an empty string, so a later contains() check on it comes out false.
QString hiveText()
{
    QFile f(KsRegistry::hiveFileName(HKEY_CLASSES_ROOT));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(Registration, RegistersAndUnregistersEveryClass)
{
    auto registerServer = basePluginEntry<DllRegisterServerFn>("DllRegisterServer");
    auto unregisterServer = basePluginEntry<DllUnregisterServerFn>("DllUnregisterServer");
    // Both entry points must resolve before either is called, so ASSERT ends the test here instead
    // of calling a null function pointer.
    ASSERT_TRUE(registerServer && unregisterServer);
    KsRegistry& reg = KsRegistry::instance();
    const QString catId = GUIDToString(CATID_KestrovaObjects);
    const QString library = QFileInfo(basePluginPath()).canonicalFilePath();

    // ASSERT, because nothing after this can be checked if registration itself failed.
    ASSERT_EQ(registerServer(), S_OK);
    EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, "ksBasePlugin.ks_BasePlugin\\Clsid", ""),
              "{FF39C14E-B859-4B22-B7F2-C67EBAAB9296}");
    // Under the category key, the value named "800" holds the category's description.
    EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, "Component Categories\\" + catId, "800"), "Kestrova Objects");

    const KsTypeLibTable& table = ksBasePluginTypeLib();
    int classes = 0;
    for (int i = 0; i < table.entryCount; ++i) {
        const KsTypeLibEntry& e = table.entries[i];
        // Only coclass entries get registry keys. Interface, dispinterface and enum entries are
        // skipped here and again in the unregistration loop.
        if (e.kind != KsTypeKind::CoClass) continue;
        ++classes;
        SCOPED_TRACE(e.name);
        const QString key = "CLSID\\" + GUIDToString(e.guid);
        const QString progId = "ksBasePlugin." + QLatin1String(e.name);
        EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, key, ""), QLatin1String(e.helpString));
        EXPECT_EQ(QFileInfo(reg.value(HKEY_CLASSES_ROOT, key + "\\InprocServer32", "")).canonicalFilePath(), library);
        EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, key + "\\InprocServer32", "ThreadingModel"), "Apartment");
        EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, key + "\\ProgID", ""), progId);
        EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, progId + "\\Clsid", ""), GUIDToString(e.guid));
        // ks_OptionsSheet is the one class that must not carry an Implemented Categories subkey;
        // every other class must carry it.
        const bool inCategory = e.guid != CLSID_ks_OptionsSheet;
        EXPECT_EQ(reg.keyExists(HKEY_CLASSES_ROOT, key + "\\Implemented Categories\\" + catId), inCategory);
    }
    // Counts only coclass entries, so it must agree with the 13 classes that typelib_test counts
    // in the same table.
    EXPECT_EQ(classes, 13);
    const QString file = hiveText();
    // The key is matched without regard to case. On failure the first 400 characters of the file
    // are printed to show what was written.
    EXPECT_TRUE(file.contains("[ksBasePlugin.ks_BasePlugin\\Clsid]", Qt::CaseInsensitive)) << file.left(400).toStdString();
    EXPECT_TRUE(file.contains("{FF39C14E-B859-4B22-B7F2-C67EBAAB9296}"));

    // After unregistration, the CLSID key and the ProgID key of every class must be gone, and the
    // hive file must no longer mention the base plugin's ProgID.
    ASSERT_EQ(unregisterServer(), S_OK);
    for (int i = 0; i < table.entryCount; ++i) {
        const KsTypeLibEntry& e = table.entries[i];
        if (e.kind != KsTypeKind::CoClass) continue;
        EXPECT_FALSE(reg.keyExists(HKEY_CLASSES_ROOT, "CLSID\\" + GUIDToString(e.guid))) << e.name;
        EXPECT_FALSE(reg.keyExists(HKEY_CLASSES_ROOT, "ksBasePlugin." + QLatin1String(e.name))) << e.name;
    }
    EXPECT_FALSE(hiveText().contains("ksBasePlugin.ks_BasePlugin", Qt::CaseInsensitive));
}
