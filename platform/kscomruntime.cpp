/*
 * Activates registered classes. CoCreateInstance and CoGetClassObject look up the class's library
 * path in HKEY_CLASSES_ROOT, load the library through a process-wide cache and call its
 * DllGetClassObject; CoCreateInstance then asks the returned class factory for a new object. Both
 * entry points first clear the thread's error information, and failWith then keeps any text a
 * callee left, else a message naming the class and library. Loaded handles stay in a mutex-guarded
 * map and are never closed.
 */
#include "kscomruntime.h"

#include "ksregistry.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <dlfcn.h>

namespace {

// Shared by every loading thread. Keys are canonical paths, so a symlink or relative spelling of a
// file reuses the same handle.
struct ModuleCache {
    QMutex mutex;
    QHash<QString, void*> modules; // canonical path -> handle, never unloaded
};

ModuleCache& moduleCache()
{
    static ModuleCache* cache = new ModuleCache; // outlives every static destructor
    return *cache;
}

QString quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Keeps the callee's text when it left one, else sets `text`.
HRESULT failWith(HRESULT hr, const QString& text)
{
    QString pending = KsTakeErrorInfo();
    KsSetErrorInfo(pending.isEmpty() ? text : pending);
    return hr;
}

HRESULT getClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    const QString path = KsInprocServerPath(clsid);
    if (path.isEmpty())
        return failWith(REGDB_E_CLASSNOTREG, QStringLiteral("Class %1 is not registered").arg(GUIDToString(clsid)));
    QString error;
    void* module = KsLoadModule(path, &error);
    if (!module)
        return failWith(CO_E_DLLNOTFOUND, QStringLiteral("Cannot load the library %1 of class %2: %3")
                                              .arg(quoted(path), GUIDToString(clsid), error));
    // The library exports this with C linkage, so the plain name is looked up; a missing symbol
    // ends here instead of in a call through null.
    auto entry = reinterpret_cast<DllGetClassObjectFn>(KsModuleSymbol(module, "DllGetClassObject"));
    if (!entry)
        return failWith(CO_E_ERRORINDLL,
                        QStringLiteral("The library %1 has no entry point DllGetClassObject").arg(quoted(path)));
    const HRESULT hr = entry(clsid, iid, object);
    // KsServerGetClassObject answers this when its table lacks the class, so that case gets its
    // own message.
    if (hr == CLASS_E_CLASSNOTAVAILABLE)
        return failWith(hr, QStringLiteral("The library %1 does not serve class %2").arg(quoted(path), GUIDToString(clsid)));
    if (FAILED(hr))
        return failWith(hr, QStringLiteral("The library %1 failed to give the class object of %2: %3")
                                .arg(quoted(path), GUIDToString(clsid), KsHResultText(hr)));
    return hr;
}

} // namespace

void* KsLoadModule(const QString& fileName, QString* error)
{
    const QFileInfo info(fileName);
    // Empty when the file does not exist, which also rejects a dangling link; isFile then rejects
    // directories.
    const QString path = info.canonicalFilePath();
    if (path.isEmpty() || !info.isFile()) {
        if (error) *error = QStringLiteral("file not found");
        return nullptr;
    }
    ModuleCache& cache = moduleCache();
    QMutexLocker lock(&cache.mutex);
    // A cache hit returns the stored handle without calling dlopen again; value yields null for a
    // path not yet loaded.
    if (void* h = cache.modules.value(path)) return h;
    // RTLD_NOW resolves every symbol here, so an unresolved one fails the load rather than a later
    // call; RTLD_LOCAL keeps each library's exports, such as its own DllGetClassObject, apart from
    // every other library's.
    void* h = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!h) {
        if (error) {
            const char* text = dlerror();
            *error = text ? QString::fromLocal8Bit(text) : QStringLiteral("cannot load");
        }
        // A failed load is not cached, so the next call tries dlopen again.
        return nullptr;
    }
    cache.modules.insert(path, h);
    return h;
}

void* KsModuleSymbol(void* module, const char* name)
{
    return module ? dlsym(module, name) : nullptr;
}

QString KsInprocServerPath(REFCLSID clsid)
{
    return KsRegistry::instance().value(HKEY_CLASSES_ROOT,
                                        QStringLiteral("CLSID\\%1\\InprocServer32").arg(GUIDToString(clsid)), QString());
}

HRESULT CoGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    // Cleared first because failWith prefers pending text; a text left by an earlier call would
    // otherwise replace this call's message.
    KsClearErrorInfo();
    try {
        return getClassObject(clsid, iid, object);
    } catch (...) {
        return KsHandleException();
    }
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    KsClearErrorInfo();
    try {
        // Only non-aggregated objects are made, and the factory below is also called with a null
        // outer.
        if (outer) return failWith(CLASS_E_NOAGGREGATION, KsHResultText(CLASS_E_NOAGGREGATION));
        ComPtr<IClassFactory> factory;
        if (HRESULT hr = getClassObject(clsid, ks_uuidof<IClassFactory>(), factory.putVoid()); FAILED(hr)) return hr;
        // A library may report success yet leave the pointer null; this stops the call through it.
        if (!factory) return failWith(E_POINTER, QStringLiteral("No class factory for class %1").arg(GUIDToString(clsid)));
        const HRESULT hr = factory->CreateInstance(nullptr, iid, object);
        if (hr == E_NOINTERFACE)
            return failWith(hr, QStringLiteral("Class %1 does not support the interface %2")
                                    .arg(GUIDToString(clsid), GUIDToString(iid)));
        if (FAILED(hr))
            return failWith(hr, QStringLiteral("Cannot create an object of class %1: %2")
                                    .arg(GUIDToString(clsid), KsHResultText(hr)));
        return hr;
    } catch (...) {
        return KsHandleException();
    }
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, QString* progId)
{
    if (!progId) return E_POINTER;
    *progId = KsRegistry::instance().value(HKEY_CLASSES_ROOT,
                                           QStringLiteral("CLSID\\%1\\ProgID").arg(GUIDToString(clsid)), QString());
    return progId->isEmpty() ? REGDB_E_CLASSNOTREG : S_OK;
}

HRESULT CLSIDFromProgID(const QString& progId, CLSID* clsid)
{
    if (!clsid) return E_POINTER;
    *clsid = GUID_NULL;
    // A ProgID is one key name; a backslash would reach into another key.
    if (progId.isEmpty() || progId.contains(QLatin1Char('\\'))) return CO_E_CLASSSTRING;
    QString text;
    if (!KsRegistry::instance().readValue(HKEY_CLASSES_ROOT, progId + QStringLiteral("\\Clsid"), QString(), &text))
        return CO_E_CLASSSTRING;
    // A stored text that is not in the braced GUID form also gives CO_E_CLASSSTRING, with *clsid
    // left null.
    return GUIDFromString(text, *clsid) ? S_OK : CO_E_CLASSSTRING;
}
