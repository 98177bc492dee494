/*
 * Declares the objects that back Iks_Property and Iks_Properties. Each property of Iks_Property
 * has its own member in Tks_Property, and the getter and setter pair reads and writes that member.
 * A property can hold a nested property set in FProperties, so property sets can nest inside one
 * another. Tks_Properties takes its list behaviour from the generic entry collection and adds only
 * AssignFrom and the owner code.
 */
#pragma once
// ks_Property and ks_Properties: the property set a plug-in item hands to the
// object inspector.
#include "kscollection.h"
#include "ksbaseplugin_tlb.h"
#include "olevariant.h"

// One inspector property. Each member below backs one getter and setter pair of the interface.
class Tks_Property final : public KsComObject<Iks_Property> {
public:
    HRESULT get_PropValue(BSTR* Value) override;
    HRESULT put_PropValue(const BSTR& Value) override;
    HRESULT get_VisibleValue(BSTR* Value) override;
    HRESULT put_VisibleValue(const BSTR& Value) override;
    HRESULT get_VisibleName(BSTR* Value) override;
    HRESULT put_VisibleName(const BSTR& Value) override;
    HRESULT get_Description(BSTR* Value) override;
    HRESULT put_Description(const BSTR& Value) override;
    HRESULT get_IsVisible(VARIANT_BOOL* Value) override;
    HRESULT put_IsVisible(VARIANT_BOOL Value) override;
    HRESULT get_IsVariable(VARIANT_BOOL* Value) override;
    HRESULT put_IsVariable(VARIANT_BOOL Value) override;
    HRESULT get_PropType(ksPropType* Value) override;
    HRESULT put_PropType(ksPropType Value) override;
    HRESULT get_Properties(Iks_Properties** Value) override;
    HRESULT put_Properties(Iks_Properties* Value) override;
    HRESULT get_AddProps(OleVariant* Value) override;
    HRESULT put_AddProps(const OleVariant& Value) override;
    HRESULT get_ID(std::int32_t* Value) override;
    HRESULT put_ID(std::int32_t Value) override;
    HRESULT get_ForceDisableVariable(VARIANT_BOOL* Value) override;
    HRESULT put_ForceDisableVariable(VARIANT_BOOL Value) override;
    HRESULT get_Changed(VARIANT_BOOL* Value) override;
    HRESULT put_Changed(VARIANT_BOOL Value) override;
    HRESULT get_DefaultValue(BSTR* Value) override;
    HRESULT put_DefaultValue(const BSTR& Value) override;
    HRESULT get_Group(BSTR* Value) override;
    HRESULT put_Group(const BSTR& Value) override;
    HRESULT AssignFrom(Iks_Property* Value) override;
    HRESULT get_RealName(BSTR* Value) override;
    HRESULT put_RealName(const BSTR& Value) override;

private:
    QString FPropValue;
    QString FVisibleValue;
    QString FVisibleName;
    QString FDescription;
    // A new property starts visible and not variable, with the ptString type. Its ID is -1 until
    // put_ID stores another value.
    VARIANT_BOOL FIsVisible = VARIANT_TRUE;
    VARIANT_BOOL FIsVariable = VARIANT_FALSE;
    ksPropType FPropType = ptString;
    std::int32_t FID = -1;
    // Extra data of any variant type, kept beside the text fields.
    OleVariant FAddProps;
    VARIANT_BOOL FForceDisableVariable = VARIANT_FALSE;
    VARIANT_BOOL FChanged = VARIANT_FALSE;
    QString FDefaultValue;
    QString FGroup;
    QString FRealName;
    // Nested property set of this property. It is held through ComPtr rather than a raw pointer.
    ComPtr<Iks_Properties> FProperties;
};

// The template arguments name the collection interface, the entry interface Iks_Property and the
// entry class identifier CLSID_ks_Property.
class Tks_Properties final : public TksEntryCollection<Iks_Properties, Iks_Property, CLSID_ks_Property> {
public:
    HRESULT AssignFrom(Iks_Properties* Value) override;
    HRESULT get_OwnerOTCode(BSTR* Value) override;
    HRESULT put_OwnerOTCode(const BSTR& Value) override;

private:
    // Text stored by put_OwnerOTCode and returned by get_OwnerOTCode.
    QString FOwnerOTCode;
};
