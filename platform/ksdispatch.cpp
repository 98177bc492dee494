/*
 * Builds and checks DISPPARAMS for dispatch calls.
 */
#include "ksdispatch.h"

#include <vector>

HRESULT KsInvokeMethod(IDispatch* target, DISPID id, std::span<const OleVariant> args, OleVariant* result)
{
    if (!target) return E_POINTER;
    // The copy is reversed because rgvarg[0] holds the last argument: args a, b give rgvarg b, a.
    std::vector<OleVariant> reversed(args.rbegin(), args.rend());
    DISPPARAMS params;
    params.rgvarg = reversed.empty() ? nullptr : reversed.data();
    params.cArgs = static_cast<std::uint32_t>(reversed.size());
    return target->Invoke(id, DISPATCH_METHOD, &params, result);
}

HRESULT KsCheckDispArgs(const DISPPARAMS* params, unsigned count) noexcept
{
    // Null params pass only when no arguments are expected.
    if (!params) return count == 0 ? S_OK : E_POINTER;
    if (params->cArgs != count || (count > 0 && !params->rgvarg)) return DISP_E_BADPARAMCOUNT;
    return S_OK;
}
