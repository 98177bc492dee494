/*
 * Implements a property record and its collection, both copied deeply through AssignFrom. Most
 * fields are stored as given. A property can hold a nested collection, and the two AssignFrom
 * methods call each other down that nesting, so a copy builds new objects at every level.
 */
#include "kspropertiesintf.h"

#include "ksfieldprops.h"

KS_TEXT_PROPERTY(Tks_Property, PropValue)
KS_TEXT_PROPERTY(Tks_Property, VisibleValue)
KS_TEXT_PROPERTY(Tks_Property, VisibleName)
KS_TEXT_PROPERTY(Tks_Property, Description)
KS_VALUE_PROPERTY(Tks_Property, IsVisible, VARIANT_BOOL)
KS_VALUE_PROPERTY(Tks_Property, IsVariable, VARIANT_BOOL)
KS_VALUE_PROPERTY(Tks_Property, PropType, ksPropType)
KS_VALUE_PROPERTY(Tks_Property, ID, std::int32_t)
KS_VALUE_PROPERTY(Tks_Property, ForceDisableVariable, VARIANT_BOOL)
KS_VALUE_PROPERTY(Tks_Property, Changed, VARIANT_BOOL)
KS_TEXT_PROPERTY(Tks_Property, DefaultValue)
KS_TEXT_PROPERTY(Tks_Property, Group)
KS_TEXT_PROPERTY(Tks_Property, RealName)

KS_FIELD_PROPERTY(Tks_Property, AddProps, const OleVariant&, OleVariant)

HRESULT Tks_Property::get_Properties(Iks_Properties** Value)
{
    // An owning reference: put_Properties stores the collection as given, and only AssignFrom
    // copies one.
    return ks_get(Value, FProperties);
}

HRESULT Tks_Property::put_Properties(Iks_Properties* Value)
{
    return ks_guard([&] { FProperties = Value; });
}

// Copies every field but ID; nested properties become new objects (or nil).
HRESULT Tks_Property::AssignFrom(Iks_Property* Value)
{
    return ks_guard([&] {
        // A nil source or this same object leaves every field as it is.
        if (!Value || ksSameObject(identity(), Value)) return;
        OleCheck(Value->get_PropValue(&FPropValue));
        OleCheck(Value->get_VisibleValue(&FVisibleValue));
        OleCheck(Value->get_VisibleName(&FVisibleName));
        OleCheck(Value->get_Description(&FDescription));
        OleCheck(Value->get_IsVisible(&FIsVisible));
        OleCheck(Value->get_IsVariable(&FIsVariable));
        OleCheck(Value->get_PropType(&FPropType));
        OleCheck(Value->get_AddProps(&FAddProps));
        OleCheck(Value->get_ForceDisableVariable(&FForceDisableVariable));
        OleCheck(Value->get_Changed(&FChanged));
        OleCheck(Value->get_DefaultValue(&FDefaultValue));
        OleCheck(Value->get_Group(&FGroup));
        OleCheck(Value->get_RealName(&FRealName));
        ComPtr<Iks_Properties> nested;
        OleCheck(Value->get_Properties(nested.put()));
        // An existing nested collection is reused and refilled. A source without one leaves this
        // property without one.
        if (nested) {
            if (!FProperties) FProperties = ksCreateOwn<Iks_Properties>(CLSID_ks_Properties);
            OleCheck(FProperties->AssignFrom(nested.get()));
        } else {
            FProperties = nullptr;
        }
    });
}

HRESULT Tks_Properties::get_OwnerOTCode(BSTR* Value)
{
    return ks_get(Value, FOwnerOTCode);
}

HRESULT Tks_Properties::put_OwnerOTCode(const BSTR& Value)
{
    return ks_guard([&] { FOwnerOTCode = Value; });
}

// Replaces the entries by deep copies of Value's; nil empties the collection and
// keeps OwnerOTCode.
HRESULT Tks_Properties::AssignFrom(Iks_Properties* Value)
{
    return ks_guard([&] {
        // The self check must come before clearEntries, which would otherwise empty the source
        // before it is read.
        if (Value && ksSameObject(identity(), Value)) return;
        clearEntries();
        if (!Value) return;
        // OwnerOTCode is copied only from a non-nil source.
        OleCheck(Value->get_OwnerOTCode(&FOwnerOTCode));
        std::int32_t n = 0;
        OleCheck(Value->get_Count(&n));
        for (std::int32_t i = 0; i < n; ++i) {
            ComPtr<IDispatch> item;
            OleCheck(Value->get_Items(i, item.put()));
            // An item that does not answer Iks_Property gives nil here. The new entry then keeps
            // its defaults, and the count still matches the source.
            ComPtr<Iks_Property> source = item.as<Iks_Property>();
            OleCheck(addEntry()->AssignFrom(source.get()));
        }
    });
}
