/*
 * Serves and registers the classes of one library. A DllGetClassObject body searches a
 * KsServerClass table and calls the matching factory maker, and KsModulePathOf finds the file that
 * holds an address. KsRegisterServer writes the class, ProgID and type-library keys for each
 * coclass of a KsTypeLibTable. KsUnregisterServer deletes them only where they still name this
 * module path. Both batch their writes through one KsRegistryUpdate that is committed at the end.
 */
#include "kscomserver.h"

#include "ksregistry.h"

#include <QFileInfo>

#include <dlfcn.h>

HRESULT KsServerGetClassObject(std::span<const KsServerClass> classes, REFCLSID clsid, REFIID iid,
                               void** object) noexcept
{
    if (!object) return E_POINTER;
    *object = nullptr;
    // The search runs in table order, so for duplicate identifiers the first entry wins.
    for (const KsServerClass& c : classes)
        if (c.clsid == clsid) return c.getFactory(iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

QString KsModulePathOf(const void* address)
{
    Dl_info info{};
    // dladdr fails for an address outside any loaded object; an empty file name also counts as
    // unknown.
    if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return QString();
    const QString name = QFile::decodeName(info.dli_fname);
    const QString canonical = QFileInfo(name).canonicalFilePath();
    // The path is canonical while the file still resolves on disk, else the absolute form of the
    // loader's name.
    return canonical.isEmpty() ? QFileInfo(name).absoluteFilePath() : canonical;
}

namespace {

QString clsidKey(const GUID& clsid)
{
    return QStringLiteral("CLSID\\") + GUIDToString(clsid);
}

QString progIdOf(const KsTypeLibTable& table, const KsTypeLibEntry& e)
{
    // For table name Lib and entry Item this gives Lib.Item.
    return QString::fromUtf8(table.name) + QLatin1Char('.') + QString::fromUtf8(e.name);
}

QString typeLibKey(const KsTypeLibTable& table)
{
    return QStringLiteral("TypeLib\\%1\\%2.%3")
        .arg(GUIDToString(table.libid))
        .arg(table.majorVersion)
        .arg(table.minorVersion);
}

bool samePath(const QString& a, const QString& b)
{
    // Equal strings match even when neither file exists; otherwise both must resolve to the same
    // canonical file.
    if (a == b) return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

HRESULT writeFailed(const QString& what, const QString& modulePath)
{
    KsSetErrorInfo(QStringLiteral("Cannot write the %1 of %2 to %3")
                       .arg(what, modulePath, KsRegistry::hiveFileName(HKEY_CLASSES_ROOT)));
    return SELFREG_E_CLASS;
}

} // namespace

HRESULT KsRegisterServer(const KsTypeLibTable* table, const QString& modulePath) noexcept
{
    KsClearErrorInfo();
    try {
        if (!table || modulePath.isEmpty()) return E_INVALIDARG;
        KsRegistry& reg = KsRegistry::instance();
        const auto root = HKEY_CLASSES_ROOT;
        KsRegistryUpdate update(root); // the hive is written once, not once per value
        // The type-library keys go first; if either write fails, ok stays false and the class loop
        // never starts.
        bool ok = reg.writeValue(root, typeLibKey(*table), QString(), QString::fromUtf8(table->helpString)) &&
                  reg.writeValue(root, typeLibKey(*table) + QStringLiteral("\\0\\linux"), QString(), modulePath);
        for (int i = 0; ok && i < table->entryCount; ++i) {
            const KsTypeLibEntry& e = table->entries[i];
            // Only coclasses are creatable; interfaces and other entries get no keys.
            if (e.kind != KsTypeKind::CoClass) continue;
            const QString key = clsidKey(e.guid);
            const QString help = QString::fromUtf8(e.helpString ? e.helpString : "");
            const QString progId = progIdOf(*table, e);
            // The chain stops at the first failed write, leaving the rest of this class and all
            // later classes unwritten.
            ok = reg.writeValue(root, key, QString(), help) &&
                 reg.writeValue(root, key + QStringLiteral("\\InprocServer32"), QString(), modulePath) &&
                 reg.writeValue(root, key + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel"),
                                QStringLiteral("Apartment")) &&
                 reg.writeValue(root, key + QStringLiteral("\\ProgID"), QString(), progId) &&
                 reg.writeValue(root, progId, QString(), help) &&
                 reg.writeValue(root, progId + QStringLiteral("\\Clsid"), QString(), GUIDToString(e.guid));
        }
        // commit runs before ok is tested, so writes already made are committed even after a
        // failure; swapping the operands would skip the commit.
        ok = update.commit() && ok;
        return ok ? S_OK : writeFailed(QStringLiteral("registration"), modulePath);
    } catch (...) {
        return KsHandleException();
    }
}

HRESULT KsUnregisterServer(const KsTypeLibTable* table, const QString& modulePath) noexcept
{
    KsClearErrorInfo();
    try {
        if (!table || modulePath.isEmpty()) return E_INVALIDARG;
        KsRegistry& reg = KsRegistry::instance();
        const auto root = HKEY_CLASSES_ROOT;
        KsRegistryUpdate update(root);
        auto ours = [&](const QString& key) {
            QString server;
            // True when no server value can be read or it names this module, so a class left
            // without InprocServer32 is still removed.
            return !reg.readValue(root, key, QString(), &server) || samePath(server, modulePath);
        };
        bool ok = true;
        auto remove = [&](const QString& key) {
            // A missing key is skipped, not counted as a failure; a failed delete clears ok, but
            // later removals still run.
            if (reg.keyExists(root, key)) ok = reg.deleteKey(root, key) && ok;
        };
        for (int i = 0; i < table->entryCount; ++i) {
            const KsTypeLibEntry& e = table->entries[i];
            if (e.kind != KsTypeKind::CoClass) continue;
            const QString key = clsidKey(e.guid);
            if (!ours(key + QStringLiteral("\\InprocServer32"))) continue;
            const QString progId = progIdOf(*table, e);
            QString progIdClass;
            // The ProgID is removed only while it still maps to this class; the case-insensitive
            // compare accepts GUID text in either case.
            if (reg.readValue(root, progId + QStringLiteral("\\Clsid"), QString(), &progIdClass) &&
                progIdClass.compare(GUIDToString(e.guid), Qt::CaseInsensitive) == 0)
                remove(progId);
            remove(key);
        }
        if (ours(typeLibKey(*table) + QStringLiteral("\\0\\linux"))) {
            remove(typeLibKey(*table));
            const QString libKey = QStringLiteral("TypeLib\\") + GUIDToString(table->libid);
            // The GUID key itself goes only once no other version remains beneath it.
            if (reg.subKeyNames(root, libKey).isEmpty()) remove(libKey);
        }
        ok = update.commit() && ok;
        return ok ? S_OK : writeFailed(QStringLiteral("unregistration"), modulePath);
    } catch (...) {
        return KsHandleException();
    }
}
