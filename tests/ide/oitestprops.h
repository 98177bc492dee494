/*
 * Describes test property collections as plain PropDef records and turns them into Iks_Properties
 * collections in two ways. MakeProperties fills the base plug-in library's ks_Properties through
 * its put_ methods. oitest::MakeFake wraps each record in a FakeProperty held by a FakeProperties
 * list, which lets a test make a single property fail when read. Both builders recurse on
 * Children, so a complex property gets a nested collection. In both, the "\x01" VisibleValue
 * marker means no visible value was given, and Value is shown instead.
 */
#pragma once
// Property collections for the inspector's tests, described as plain records and
// built from the base plug-in library's objects.
#include "../contract/basepluginlib.h"
#include "ksbaseplugin_tlb.h"
#include "kscomerror.h"
#include "kscomobject.h"
#include "ksparams.h"

#include <QString>

#include <vector>

// The defaults give a visible, non-variable string property with ID -1; Prop overrides the ID with
// its own default of 1.
struct PropDef {
    QString Name;               // visible name
    ksPropType Type = ptString;
    QString Value;              // PropValue and, unless VisibleValue is set, VisibleValue
    // Both get_VisibleValue and MakeProperties compare against this exact marker. Any other value,
    // whether given here or through put_VisibleValue, is shown as it stands.
    QString VisibleValue = QStringLiteral("\x01");
    int ID = -1;
    QString RealName;           // empty: the visible name
    QString Default;
    QString Description;
    bool Visible = true;
    bool Variable = false;
    bool ForceDisableVariable = false;
    OleVariant AddProps;
    std::vector<PropDef> Children; // not empty: a complex property
    // Only FakeProperty reads this flag; MakeProperties ignores it.
    bool FailOnValue = false;       // PropValue fails (an item that breaks down)
};

// Sets only name, type, value and ID, and leaves every other field at the PropDef default.
inline PropDef Prop(const QString& Name, ksPropType Type, const QString& Value, int ID = 1)
{
    PropDef S;
    S.Name = Name;
    S.Type = Type;
    S.Value = Value;
    S.ID = ID;
    return S;
}

namespace oitest {

// A stand-in for an item that breaks down: its PropValue fails on request.
class FakeProperty final : public KsComObject<Iks_Property> {
public:
    // Holds the whole state of the property: each getter reads one field and each setter
    // overwrites it, so a put is seen by the next get.
    PropDef S;
    // Child collection returned by get_Properties; MakeFake sets it only when the record has
    // Children.
    ComPtr<Iks_Properties> Nested;

    HRESULT get_PropValue(BSTR* V) override
    {
        // Error info is set before E_FAIL is returned, so the caller can read the message; *V is
        // left untouched.
        if (S.FailOnValue) {
            KsSetErrorInfo(QStringLiteral("The property cannot be read."));
            return E_FAIL;
        }
        *V = S.Value;
        return S_OK;
    }
    HRESULT put_PropValue(const BSTR& V) override { S.Value = V; return S_OK; }
    HRESULT get_VisibleValue(BSTR* V) override
    {
        *V = S.VisibleValue == QStringLiteral("\x01") ? S.Value : S.VisibleValue;
        return S_OK;
    }
    HRESULT put_VisibleValue(const BSTR& V) override { S.VisibleValue = V; return S_OK; }
    HRESULT get_VisibleName(BSTR* V) override { *V = S.Name; return S_OK; }
    HRESULT put_VisibleName(const BSTR& V) override { S.Name = V; return S_OK; }
    HRESULT get_Description(BSTR* V) override { *V = S.Description; return S_OK; }
    HRESULT put_Description(const BSTR& V) override { S.Description = V; return S_OK; }
    HRESULT get_IsVisible(VARIANT_BOOL* V) override { *V = S.Visible ? VARIANT_TRUE : VARIANT_FALSE; return S_OK; }
    HRESULT put_IsVisible(VARIANT_BOOL V) override { S.Visible = V; return S_OK; }
    HRESULT get_IsVariable(VARIANT_BOOL* V) override { *V = S.Variable ? VARIANT_TRUE : VARIANT_FALSE; return S_OK; }
    HRESULT put_IsVariable(VARIANT_BOOL V) override { S.Variable = V; return S_OK; }
    HRESULT get_PropType(ksPropType* V) override { *V = S.Type; return S_OK; }
    HRESULT put_PropType(ksPropType V) override { S.Type = V; return S_OK; }
    HRESULT get_Properties(Iks_Properties** V) override { KsHandOut(Nested, V); return S_OK; }
    HRESULT put_Properties(Iks_Properties* V) override { Nested = V; return S_OK; }
    HRESULT get_AddProps(OleVariant* V) override { *V = S.AddProps; return S_OK; }
    HRESULT put_AddProps(const OleVariant& V) override { S.AddProps = V; return S_OK; }
    HRESULT get_ID(std::int32_t* V) override { *V = S.ID; return S_OK; }
    HRESULT put_ID(std::int32_t V) override { S.ID = V; return S_OK; }
    HRESULT get_ForceDisableVariable(VARIANT_BOOL* V) override
    {
        *V = S.ForceDisableVariable ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT put_ForceDisableVariable(VARIANT_BOOL V) override { S.ForceDisableVariable = V; return S_OK; }
    // Changed is always reported as false and writes to it are dropped, so no change tracking is
    // kept; Group behaves the same way and is always empty.
    HRESULT get_Changed(VARIANT_BOOL* V) override { *V = VARIANT_FALSE; return S_OK; }
    HRESULT put_Changed(VARIANT_BOOL) override { return S_OK; }
    HRESULT get_DefaultValue(BSTR* V) override { *V = S.Default; return S_OK; }
    HRESULT put_DefaultValue(const BSTR& V) override { S.Default = V; return S_OK; }
    HRESULT get_Group(BSTR* V) override { *V = QString(); return S_OK; }
    HRESULT put_Group(const BSTR&) override { return S_OK; }
    HRESULT AssignFrom(Iks_Property*) override { return E_NOTIMPL; }
    HRESULT get_RealName(BSTR* V) override { *V = S.RealName; return S_OK; }
    HRESULT put_RealName(const BSTR& V) override { S.RealName = V; return S_OK; }
};

class FakeProperties final : public KsComObject<Iks_Properties> {
public:
    std::vector<ComPtr<Iks_Property>> Items;

    HRESULT get_Count(std::int32_t* V) override { *V = std::int32_t(Items.size()); return S_OK; }
    // An index outside 0..Count-1 gives E_INVALIDARG, e.g. 3 or -1 for a three-item list. Before
    // handing an item out, the method adds a reference, so the caller owns one while Items keeps
    // its own.
    HRESULT get_Items(std::int32_t I, IDispatch** V) override
    {
        if (I < 0 || I >= std::int32_t(Items.size())) return E_INVALIDARG;
        Items[std::size_t(I)]->AddRef();
        *V = Items[std::size_t(I)].get();
        return S_OK;
    }
    // Add, _NewEnum, Delete and AssignFrom return E_NOTIMPL, so the list grows only when Items is
    // filled directly, as MakeFake does.
    HRESULT Add(IDispatch**) override { return E_NOTIMPL; }
    HRESULT _NewEnum(IUnknown**) override { return E_NOTIMPL; }
    HRESULT Clear() override { Items.clear(); return S_OK; }
    HRESULT Delete(std::int32_t) override { return E_NOTIMPL; }
    HRESULT AssignFrom(Iks_Properties*) override { return E_NOTIMPL; }
    HRESULT get_OwnerOTCode(BSTR* V) override { *V = QString(); return S_OK; }
    HRESULT put_OwnerOTCode(const BSTR&) override { return S_OK; }
};

// Stand-in collections, for the failures the library's objects never show.
inline ComPtr<Iks_Properties> MakeFake(const std::vector<PropDef>& Props)
{
    auto List = KsMakeObject<FakeProperties>();
    for (const PropDef& S : Props) {
        auto P = KsMakeObject<FakeProperty>();
        P->S = S;
        // The recursion gives each complex record its own nested fake list, with children built
        // the same way, FailOnValue included.
        if (!S.Children.empty()) P->Nested = MakeFake(S.Children);
        List->Items.push_back(P.as<Iks_Property>());
    }
    return List.as<Iks_Properties>();
}

} // namespace oitest

// The AddProps table of a combo or style property.
inline OleVariant AddProps(std::initializer_list<std::pair<const char*, OleVariant>> Entries)
{
    TksParams Params;
    // Names are read as Latin-1 and set in the order given, and the result is the table built by
    // TksParams.
    for (const auto& [Name, Value] : Entries) Params.SetValue(QString::fromLatin1(Name), Value);
    return Params.GetParams();
}

// A ks_Properties collection holding Props.
inline ComPtr<Iks_Properties> MakeProperties(const std::vector<PropDef>& Props)
{
    // Called on every build, including the recursive calls made for children, before
    // Coks_Properties::Create.
    registerBasePlugin();
    ComPtr<Iks_Properties> List = Coks_Properties::Create();
    for (const PropDef& S : Props) {
        ComPtr<IDispatch> Item;
        // Each call goes through OleCheck, which checks its HRESULT. Add returns the new item as
        // IDispatch, which is then queried for Iks_Property.
        OleCheck(List->Add(Item.put()));
        ComPtr<Iks_Property> P = Item.as<Iks_Property>();
        OleCheck(P->put_VisibleName(S.Name));
        OleCheck(P->put_RealName(S.RealName));
        OleCheck(P->put_PropType(S.Type));
        OleCheck(P->put_PropValue(S.Value));
        // Applied after put_PropValue; the marker is resolved here, once, to Value.
        OleCheck(P->put_VisibleValue(S.VisibleValue == QStringLiteral("\x01") ? S.Value : S.VisibleValue));
        OleCheck(P->put_ID(S.ID));
        OleCheck(P->put_DefaultValue(S.Default));
        OleCheck(P->put_Description(S.Description));
        OleCheck(P->put_IsVisible(S.Visible ? VARIANT_TRUE : VARIANT_FALSE));
        OleCheck(P->put_IsVariable(S.Variable ? VARIANT_TRUE : VARIANT_FALSE));
        OleCheck(P->put_ForceDisableVariable(S.ForceDisableVariable ? VARIANT_TRUE : VARIANT_FALSE));
        OleCheck(P->put_AddProps(S.AddProps));
        // Children become a separately built ks_Properties collection assigned to this item.
        if (!S.Children.empty()) OleCheck(P->put_Properties(MakeProperties(S.Children).get()));
    }
    return List;
}
