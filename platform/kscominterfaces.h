#pragma once
// The interfaces of the component runtime. Interfaces are abstract classes whose
// members all return HRESULT; each names its identifier as `uuid`, so that
// `ks_uuidof<T>()` finds it. Text travels as QString (the BSTR of this platform).
#include "ksguid.h"
#include "kshresult.h"

#include <QString>
#include <cstdint>

class OleVariant;
using BSTR = QString;

template <class T>
constexpr const GUID& ks_uuidof()
{
    return T::uuid;
}

struct IUnknown {
    static constexpr GUID uuid = ks_guid("{00000000-0000-0000-C000-000000000046}");
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// Invoke flags.
constexpr std::uint16_t DISPATCH_METHOD = 0x1;
constexpr std::uint16_t DISPATCH_PROPERTYGET = 0x2;
constexpr std::uint16_t DISPATCH_PROPERTYPUT = 0x4;
constexpr std::uint16_t DISPATCH_PROPERTYPUTREF = 0x8;
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr DISPID DISPID_NEWENUM = -4;

// Arguments of a dispatch call, as on Windows: rgvarg holds them in reverse order
// (the last argument first).
struct DISPPARAMS {
    OleVariant* rgvarg = nullptr;
    DISPID* rgdispidNamedArgs = nullptr;
    std::uint32_t cArgs = 0;
    std::uint32_t cNamedArgs = 0;
};

struct IDispatch : IUnknown {
    static constexpr GUID uuid = ks_guid("{00020400-0000-0000-C000-000000000046}");
    virtual HRESULT GetIDsOfNames(const QString& name, DISPID* dispId) = 0;
    virtual HRESULT Invoke(DISPID dispId, std::uint16_t flags, DISPPARAMS* params, OleVariant* result) = 0;

protected:
    ~IDispatch() = default;
};

struct IEnumVARIANT : IUnknown {
    static constexpr GUID uuid = ks_guid("{00020404-0000-0000-C000-000000000046}");
    virtual HRESULT Next(ULONG celt, OleVariant* rgVar, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumVARIANT** result) = 0;

protected:
    ~IEnumVARIANT() = default;
};

struct IClassFactory : IUnknown {
    static constexpr GUID uuid = ks_guid("{00000001-0000-0000-C000-000000000046}");
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

struct IConnectionPoint;

struct IConnectionPointContainer : IUnknown {
    static constexpr GUID uuid = ks_guid("{B196B284-BAB4-101A-B69C-00AA00341D07}");
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

struct IConnectionPoint : IUnknown {
    static constexpr GUID uuid = ks_guid("{B196B286-BAB4-101A-B69C-00AA00341D07}");
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    virtual HRESULT Advise(IUnknown* sink, ULONG* cookie) = 0;
    virtual HRESULT Unadvise(ULONG cookie) = 0;

protected:
    ~IConnectionPoint() = default;
};
