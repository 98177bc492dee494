#pragma once
// Shared pieces of every library's COM classes: the enumerator behind the
// collections' _NewEnum and the registration of classes in the component
// category "Kestrova Objects".
#include "kscomobject.h"

#include <cstdint>

// What an enumerator walks: the entries of a collection, read live.
class KsEnumSource {
public:
    virtual int enumCount() const = 0;
    // The entry at `index` without a new reference; null when there is none.
    virtual IDispatch* enumItem(int index) const = 0;

protected:
    ~KsEnumSource() = default;
};

// IEnumVARIANT over a collection. It keeps the collection alive (Owner) while it
// exists and yields the entries as IDispatch variants.
class TEnumVariant final : public KsComObject<IEnumVARIANT> {
public:
    TEnumVariant(IUnknown* Owner, const KsEnumSource* List, int Position = 0);

    HRESULT Next(ULONG celt, OleVariant* rgVar, ULONG* fetched) override;
    HRESULT Skip(ULONG celt) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumVARIANT** result) override;

private:
    ComPtr<IUnknown> m_owner;
    const KsEnumSource* m_list;
    int m_position;
};

// _NewEnum of a collection: a new enumerator from the first entry, as IUnknown.
HRESULT KsNewEnum(IUnknown* Owner, const KsEnumSource* List, IUnknown** Value) noexcept;

// The component category of the system's classes.
inline constexpr GUID CATID_KestrovaObjects = ks_guid("{653940ED-51C9-4CCB-8A36-58BFBD437F36}");
inline constexpr std::uint32_t KS_CATEGORY_LCID = 0x0800;
inline constexpr const char* KS_CATEGORY_DESCRIPTION = "Kestrova Objects";

// Puts ClassID into the category (Register) or takes it out and removes the
// class's "Implemented Categories" key. Throws on a failed registry operation.
void RegisterClassCategory(const CLSID& ClassID, bool Register);
