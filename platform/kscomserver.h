#pragma once
// In-process servers: what a library needs to serve its classes.
//
//     // one table per library: class identifier -> implementing class
//     static const KsServerClass kClasses[] = {
//         KsServerClassOf<Tks_Property>(CLSID_ks_Property),
//         KsServerClassOf<Tks_Properties>(CLSID_ks_Properties),
//     };
//     KS_DLL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
//     {
//         return KsServerGetClassObject(kClasses, clsid, iid, object);
//     }
//     KS_DLL_EXPORT HRESULT DllCanUnloadNow() { return KsModuleCanUnloadNow(); }
//     KS_DLL_EXPORT HRESULT DllRegisterServer() { return KsRegisterServer(&myTable, KsThisModulePath()); }
//     KS_DLL_EXPORT HRESULT DllUnregisterServer() { return KsUnregisterServer(&myTable, KsThisModulePath()); }
//
// A factory creates a new object per request; factories do not count as live
// objects, LockServer counts in KsModuleLockCount. All of this is per library:
// the counters and KsThisModulePath are compiled into every library on its own.
#include "kscomerror.h"
#include "kscomobject.h"
#include "kscomruntime.h"
#include "kstypelib.h"
#include "ksplatformexport.h"

#include <QString>
#include <span>

// Creates objects of T (default-constructible, a KsComObject).
template <class T>
class KsClassFactory final : public KsComObject<IClassFactory> {
public:
    KsClassFactory() noexcept { --KsModuleObjectCount(); } // a factory keeps no library alive
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        return ks_guard(object, [&]() -> HRESULT {
            if (outer) return CLASS_E_NOAGGREGATION;
            ComPtr<T> instance = KsMakeObject<T>();
            return instance->QueryInterface(iid, object);
        });
    }
    HRESULT LockServer(bool lock) override
    {
        if (lock)
            ++KsModuleLockCount();
        else
            --KsModuleLockCount();
        return S_OK;
    }

private:
    ~KsClassFactory() override { ++KsModuleObjectCount(); }
};

// One served class: its identifier and how to make its factory.
struct KsServerClass {
    GUID clsid;
    HRESULT (*getFactory)(REFIID iid, void** object);
};

template <class T>
HRESULT KsGetClassFactory(REFIID iid, void** object)
{
    return ks_guard(object, [&] { return KsMakeObject<KsClassFactory<T>>()->QueryInterface(iid, object); });
}

template <class T>
constexpr KsServerClass KsServerClassOf(const GUID& clsid)
{
    return KsServerClass{clsid, &KsGetClassFactory<T>};
}

// The body of DllGetClassObject: the factory of `clsid` from `classes`,
// CLASS_E_CLASSNOTAVAILABLE when the table does not hold it.
KS_PLATFORM_EXPORT HRESULT KsServerGetClassObject(std::span<const KsServerClass> classes, REFCLSID clsid, REFIID iid,
                                                  void** object) noexcept;

// The full path of the library (or program) that contains `address`; empty
// when it cannot be told.
KS_PLATFORM_EXPORT QString KsModulePathOf(const void* address);

// The full path of the library this code is compiled into.
__attribute__((visibility("hidden"))) inline QString KsThisModulePath()
{
    static const char anchor = 0;
    return KsModulePathOf(&anchor);
}

// Registers every creatable class of `table` as served by the library at
// `modulePath`, in HKEY_CLASSES_ROOT:
//   CLSID\{G}                    default: the class's help string
//   CLSID\{G}\InprocServer32     default: modulePath; ThreadingModel = "Apartment"
//   CLSID\{G}\ProgID             default: <library name>.<class name>
//   <library name>.<class name>  default: the help string; subkey Clsid default: {G}
//   TypeLib\{LIBID}\<major>.<minor>  default: the library's help string;
//                                    subkey 0\linux default: modulePath
// S_OK, or SELFREG_E_CLASS with error information when a write fails.
KS_PLATFORM_EXPORT HRESULT KsRegisterServer(const KsTypeLibTable* table, const QString& modulePath) noexcept;
// Removes what KsRegisterServer wrote. Keys of a class that is registered to
// another library are left alone, so unregistering one copy of a class does not
// break the registration of another.
KS_PLATFORM_EXPORT HRESULT KsUnregisterServer(const KsTypeLibTable* table, const QString& modulePath) noexcept;
