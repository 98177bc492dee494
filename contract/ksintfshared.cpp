/*
 * Implements a COM enumerator over a live collection and the registration of classes in a
 * component category. TEnumVariant keeps only a cursor and asks its KsEnumSource for count and
 * items on every call, so entries added or removed meanwhile are seen. KsNewEnum starts one at
 * position 0, and Clone copies the current position. RegisterClassCategory adds or removes a
 * class's category keys and throws EOleException when a registry operation fails.
 */
#include "ksintfshared.h"

#include "kscomerror.h"
#include "ksregistry.h"
#include "olevariant.h"

#include <algorithm>

TEnumVariant::TEnumVariant(IUnknown* Owner, const KsEnumSource* List, int Position)
    : m_owner(Owner), m_list(List), m_position(Position)
{
}

HRESULT TEnumVariant::Next(ULONG celt, OleVariant* rgVar, ULONG* fetched)
{
    if (celt > 0 && !rgVar) return E_POINTER;
    ULONG copied = 0;
    const HRESULT hr = ks_guard([&] {
        // Every requested slot is cleared first, so slots past the end come back empty.
        for (ULONG i = 0; i < celt; ++i) rgVar[i].clear();
        while (copied < celt && m_position < m_list->enumCount()) {
            rgVar[copied] = OleVariant(m_list->enumItem(m_position));
            ++m_position;
            ++copied;
        }
        // Asking for 3 with 2 left copies 2 and answers S_FALSE.
        return copied < celt ? S_FALSE : S_OK;
    });
    // Set even when the guard reports a failure, to the count copied so far.
    if (fetched) *fetched = copied;
    return hr;
}

HRESULT TEnumVariant::Skip(ULONG celt)
{
    // Clamped at 0 in case the collection shrank below the cursor; with count 5, position 3 and
    // celt 4, rest is 2, position becomes 5 and the answer is S_FALSE.
    const int rest = std::max(0, m_list->enumCount() - m_position);
    if (celt > static_cast<ULONG>(rest)) {
        m_position += rest;
        return S_FALSE;
    }
    m_position += static_cast<int>(celt);
    return S_OK;
}

HRESULT TEnumVariant::Reset()
{
    m_position = 0;
    return S_OK;
}

HRESULT TEnumVariant::Clone(IEnumVARIANT** result)
{
    return ks_guard(result, [&] { KsHandOut(KsMakeObject<TEnumVariant>(m_owner.get(), m_list, m_position), result); });
}

HRESULT KsNewEnum(IUnknown* Owner, const KsEnumSource* List, IUnknown** Value) noexcept
{
    return ks_guard(Value, [&] {
        ComPtr<TEnumVariant> e = KsMakeObject<TEnumVariant>(Owner, List);
        *Value = e->identity();
        (*Value)->AddRef();
    });
}

namespace {

QString implementedCategoriesKey(const CLSID& classId)
{
    return QStringLiteral("CLSID\\%1\\Implemented Categories").arg(GUIDToString(classId));
}

void checkRegistry(bool ok, const QString& what)
{
    if (!ok) throw EOleException(QStringLiteral("%1: %2").arg(what, KsHResultText(REGDB_E_WRITEREGDB)), REGDB_E_WRITEREGDB);
}

} // namespace

void RegisterClassCategory(const CLSID& ClassID, bool Register)
{
    KsRegistry& reg = KsRegistry::instance();
    const QString catId = GUIDToString(CATID_KestrovaObjects);
    const QString classKey = implementedCategoriesKey(ClassID);
    if (Register) {
        const QString categoryKey = QStringLiteral("Component Categories\\") + catId;
        // The value name is the LCID in hex (0x0800 gives "800"), and the description is cut to
        // 127 characters.
        checkRegistry(reg.writeValue(HKEY_CLASSES_ROOT, categoryKey, QString::number(KS_CATEGORY_LCID, 16),
                                     QString::fromLatin1(KS_CATEGORY_DESCRIPTION).left(127)),
                      categoryKey);
        checkRegistry(reg.createKey(HKEY_CLASSES_ROOT, classKey + '\\' + catId), classKey);
    } else if (reg.keyExists(HKEY_CLASSES_ROOT, classKey)) {
        // The whole key is deleted only when it exists, so unregistering an unregistered class
        // does not throw.
        checkRegistry(reg.deleteKey(HKEY_CLASSES_ROOT, classKey), classKey);
    }
}
