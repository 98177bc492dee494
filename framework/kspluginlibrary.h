#pragma once
// The entry points of a component plug-in library in one line. In one .cpp of
// the library, after its classes:
//
//     KS_PLUGIN_LIBRARY(ksMenuPluginTypeLib(),
//                       KsServerClassOf<Tks_MenuPluginItem>(CLSID_ks_MenuPluginItem),
//                       KsServerClassOf<Tks_MenuPlugin>(CLSID_ks_MenuPlugin),
//                       KsServerClassOf<Tks_MenuOptionsSheet>(CLSID_ks_MenuOptionsSheet))
//
// defines KsGetTypeLibTable and the four Dll* entry points:
//   - DllGetClassObject serves the listed classes, DllCanUnloadNow answers the
//     library's object and lock counts;
//   - DllRegisterServer registers the classes of the type-library table as served
//     by this library, then puts every listed class into the component category
//     "Kestrova Objects" (in list order); its result is that of the first step;
//   - DllUnregisterServer takes the listed classes out of the category first and
//     then removes the registration.
// A failed category step fails the entry point with its text as error information.
//
// The classes are listed in type-library order: item, plug-in, options sheet.
// A component library gets all of this from KS_COMPONENT_LIBRARY
// (kscomponentlibrary.h).
//
// The library itself is a CMake MODULE named after its type library, without
// the "lib" prefix, linking ksframework (tests/fixtures/plugin is a small
// complete one); ks_component_library (cmake/KsHelpers.cmake) makes one with its
// version record and pictures:
//     ks_component_library(ksMenuPlugin VERSION 2.2.0.19 SOURCES ${sources} LIBS ksmenu_model)
#include "ksintfshared.h"
#include "kscomserver.h"
#include "kstypelib.h"

#include <span>

// The bodies of DllRegisterServer and DllUnregisterServer.
HRESULT KsPluginRegisterServer(const KsTypeLibTable& Table, std::span<const KsServerClass> Classes,
                               const QString& ModulePath) noexcept;
HRESULT KsPluginUnregisterServer(const KsTypeLibTable& Table, std::span<const KsServerClass> Classes,
                                 const QString& ModulePath) noexcept;

#define KS_PLUGIN_LIBRARY(TypeLibTable, ...)                                                              \
    namespace {                                                                                           \
    const KsServerClass ksPluginLibraryClasses[] = {__VA_ARGS__};                                         \
    }                                                                                                     \
    KS_DLL_EXPORT const KsTypeLibTable* KsGetTypeLibTable()                                               \
    {                                                                                                     \
        return &(TypeLibTable);                                                                           \
    }                                                                                                     \
    KS_DLL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)                    \
    {                                                                                                     \
        return KsServerGetClassObject(ksPluginLibraryClasses, clsid, iid, object);                        \
    }                                                                                                     \
    KS_DLL_EXPORT HRESULT DllCanUnloadNow()                                                               \
    {                                                                                                     \
        return KsModuleCanUnloadNow();                                                                    \
    }                                                                                                     \
    KS_DLL_EXPORT HRESULT DllRegisterServer()                                                             \
    {                                                                                                     \
        return KsPluginRegisterServer((TypeLibTable), ksPluginLibraryClasses, KsThisModulePath());        \
    }                                                                                                     \
    KS_DLL_EXPORT HRESULT DllUnregisterServer()                                                           \
    {                                                                                                     \
        return KsPluginUnregisterServer((TypeLibTable), ksPluginLibraryClasses, KsThisModulePath());      \
    }
