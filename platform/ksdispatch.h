#pragma once
// Dispatch calls: building DISPPARAMS for a call, and reading them in Invoke.
//
// Caller (an item firing an event at its host's sink):
//
//     KsInvokeMethod(sink, 4, {OleVariant(id), OleVariant(caption)});
//
// Callee (a sink's Invoke):
//
//     HRESULT Invoke(DISPID id, std::uint16_t flags, DISPPARAMS* params, OleVariant* result) override
//     {
//         if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
//         switch (id) {
//         case 4:
//             if (HRESULT hr = KsCheckDispArgs(params, 2); FAILED(hr)) return hr;
//             return ks_guard([&] { captionChanged(KsDispArg(params, 0).toInt(), KsDispArg(params, 1).toString()); });
//         ...
//
// DISPPARAMS keep the arguments in reverse order (rgvarg[0] is the last one);
// these helpers take and give them in natural order.
#include "kscominterfaces.h"
#include "ksplatformexport.h"
#include "olevariant.h"

#include <initializer_list>
#include <span>

// Calls `target->Invoke(id, DISPATCH_METHOD, ...)` with `args` in natural order;
// the return value goes to *result when given. E_POINTER for a null target.
KS_PLATFORM_EXPORT HRESULT KsInvokeMethod(IDispatch* target, DISPID id, std::span<const OleVariant> args,
                                          OleVariant* result = nullptr);
inline HRESULT KsInvokeMethod(IDispatch* target, DISPID id, std::initializer_list<OleVariant> args = {},
                              OleVariant* result = nullptr)
{
    return KsInvokeMethod(target, id, std::span<const OleVariant>(args.begin(), args.size()), result);
}

// DISP_E_BADPARAMCOUNT unless params hold exactly `count` positional arguments
// (E_POINTER for null params with count > 0).
KS_PLATFORM_EXPORT HRESULT KsCheckDispArgs(const DISPPARAMS* params, unsigned count) noexcept;

// Argument `index` (0 = first) of a call; the referenced value for a by-reference
// argument. Check the count first.
inline const OleVariant& KsDispArg(const DISPPARAMS* params, unsigned index)
{
    return params->rgvarg[params->cArgs - 1 - index].deref();
}
