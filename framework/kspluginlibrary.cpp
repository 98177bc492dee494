/*
 * Registration runs the type-library step first and then the category step; unregistration runs
 * them in reverse order.
 */
#include "kspluginlibrary.h"

HRESULT KsPluginRegisterServer(const KsTypeLibTable& Table, std::span<const KsServerClass> Classes,
                               const QString& ModulePath) noexcept
{
    return ks_guard([&]() -> HRESULT {
        // The category loop runs even when registration failed, and the entry point returns this
        // first result.
        const HRESULT Result = KsRegisterServer(&Table, ModulePath);
        for (const KsServerClass& Class : Classes) RegisterClassCategory(Class.clsid, true);
        return Result;
    });
}

HRESULT KsPluginUnregisterServer(const KsTypeLibTable& Table, std::span<const KsServerClass> Classes,
                                 const QString& ModulePath) noexcept
{
    return ks_guard([&]() -> HRESULT {
        for (const KsServerClass& Class : Classes) RegisterClassCategory(Class.clsid, false);
        return KsUnregisterServer(&Table, ModulePath);
    });
}
