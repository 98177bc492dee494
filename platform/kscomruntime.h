#pragma once
// Activation: creating objects of registered classes.
//
//     ComPtr<Iks_Properties> props;
//     OleCheck(CoCreateInstance(CLSID_ks_Properties, nullptr, ks_uuidof<Iks_Properties>(), props.putVoid()));
//     // or, throwing EOleException with the failure's text:
//     ComPtr<Iks_Properties> props = KsCreateComObject<Iks_Properties>(CLSID_ks_Properties);
//
// A class is found through HKEY_CLASSES_ROOT "CLSID\{...}\InprocServer32" (the
// library's full path). Libraries are loaded once into the module cache with
// RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE and never unloaded, so every pointer into
// a library (objects, type-library tables) stays valid for the whole process.
// Failures set the thread's error information to a text that names the class
// and the library.
#include "kscomerror.h"
#include "kscominterfaces.h"
#include "kscomptr.h"
#include "ksplatformexport.h"

#include <QString>

// The entry points of a library, exported with C linkage.
using DllGetClassObjectFn = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

// Loads a library into the module cache (or finds it there). Null on failure,
// with the loader's text in *error when given.
KS_PLATFORM_EXPORT void* KsLoadModule(const QString& fileName, QString* error = nullptr);
// An exported symbol of a loaded module, or null.
KS_PLATFORM_EXPORT void* KsModuleSymbol(void* module, const char* name);

// The full path HKEY_CLASSES_ROOT gives for the class's library; empty when the
// class is not registered.
KS_PLATFORM_EXPORT QString KsInprocServerPath(REFCLSID clsid);

// The class factory (or another interface of the class object) of a class.
// REGDB_E_CLASSNOTREG: not registered; CO_E_DLLNOTFOUND: the library does not
// load; CO_E_ERRORINDLL: it has no DllGetClassObject; otherwise what the
// library answers (CLASS_E_CLASSNOTAVAILABLE for a class it does not serve).
KS_PLATFORM_EXPORT HRESULT CoGetClassObject(REFCLSID clsid, REFIID iid, void** object);
// A new object of the class, asked for `iid`. `outer` must be null (no
// aggregation). Failures as CoGetClassObject, plus E_NOINTERFACE when the
// object does not answer `iid`.
KS_PLATFORM_EXPORT HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, REFIID iid, void** object);

// "CLSID\{...}\ProgID" of a class. REGDB_E_CLASSNOTREG when it has none.
KS_PLATFORM_EXPORT HRESULT ProgIDFromCLSID(REFCLSID clsid, QString* progId);
// "<ProgID>\Clsid" of a ProgID. CO_E_CLASSSTRING when the ProgID is not
// registered or its value is no GUID text.
KS_PLATFORM_EXPORT HRESULT CLSIDFromProgID(const QString& progId, CLSID* clsid);

// Creates a class and returns its interface T; throws EOleException on failure.
template <class T>
ComPtr<T> KsCreateComObject(REFCLSID clsid)
{
    ComPtr<T> result;
    OleCheck(CoCreateInstance(clsid, nullptr, ks_uuidof<T>(), result.putVoid()));
    return result;
}
