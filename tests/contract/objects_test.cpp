// The value objects and collections of the base plug-in library, created by
// class identifier as the host and the plug-ins create them.
#include "basepluginlib.h"
#include "kscomerror.h"
#include "olevariant.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One face for the five collections, whose interfaces differ only in Add.
struct AnyCollection {
    // The destructor is virtual because wrappers are owned through
    // `std::unique_ptr<AnyCollection>`, and CollectionOf holds a ComPtr that must be released.
    virtual ~AnyCollection() = default;
    virtual ComPtr<IUnknown> object() = 0;
    virtual std::int32_t count() = 0;
    // Answers the raw HRESULT and fills `out`, so the test can check that a bad index succeeds and
    // yields nil.
    virtual HRESULT items(std::int32_t index, ComPtr<IDispatch>& out) = 0;
    virtual ComPtr<IDispatch> add() = 0;
    virtual HRESULT del(std::int32_t index) = 0;
    virtual HRESULT clear() = 0;
    virtual ComPtr<IEnumVARIANT> newEnum() = 0;
};

// Adapts one collection interface C to AnyCollection. The collection is created by class
// identifier, as a host would create it.
template <class C>
struct CollectionOf : AnyCollection {
    ComPtr<C> c;
    explicit CollectionOf(const CLSID& clsid) : c(KsCreateComObject<C>(clsid)) {}
    // Gives a reference to the collection itself, so the test can drop the wrapper and still hold
    // the collection.
    ComPtr<IUnknown> object() override { return c.template as<IUnknown>(); }
    std::int32_t count() override
    {
        // Starts at -1 so that a get_Count that succeeds without writing shows up as a wrong
        // count.
        std::int32_t n = -1;
        EXPECT_EQ(c->get_Count(&n), S_OK);
        return n;
    }
    HRESULT items(std::int32_t index, ComPtr<IDispatch>& out) override { return c->get_Items(index, out.put()); }
    ComPtr<IDispatch> add() override
    {
        ComPtr<IDispatch> d;
        // The plug-in list's Add takes a class GUID and answers the existing entry for a known
        // one. A fresh CreateGUID per call makes each add create a new entry, as the other
        // collections do.
        if constexpr (std::is_same_v<C, Iks_PluginList>)
            OleCheck(c->Add(CreateGUID(), d.put()));
        else
            OleCheck(c->Add(d.put()));
        return d;
    }
    HRESULT del(std::int32_t index) override { return c->Delete(index); }
    HRESULT clear() override { return c->Clear(); }
    ComPtr<IEnumVARIANT> newEnum() override
    {
        ComPtr<IUnknown> u;
        EXPECT_EQ(c->_NewEnum(u.put()), S_OK);
        // The converted pointer is null if the object is not an IEnumVARIANT; the test asserts on
        // that.
        return u.template as<IEnumVARIANT>();
    }
};

// `name` labels the failures of one pass through SCOPED_TRACE, and `make` builds a fresh wrapper
// and collection for that pass.
struct CollectionKind {
    const char* name;
    std::function<std::unique_ptr<AnyCollection>()> make;
};

template <class C>
CollectionKind kind(const char* name, const CLSID& clsid)
{
    // `clsid` is captured by value because the lambda outlives the call to kind.
    return {name, [clsid] { return std::make_unique<CollectionOf<C>>(clsid); }};
}

// Compares the IUnknown each pointer answers, so an IDispatch and an IUnknown pointer on one
// object count as the same.
bool sameObject(IUnknown* a, IUnknown* b)
{
    return ComPtr<IUnknown>(a).as<IUnknown>() == ComPtr<IUnknown>(b).as<IUnknown>();
}

using BasePluginObjects = BasePluginTest;

} // namespace

TEST_F(BasePluginObjects, EveryCollectionFollowsTheCollectionPattern)
{
    const CollectionKind kinds[] = {
        kind<Iks_Properties>("ks_Properties", CLSID_ks_Properties),
        kind<Iks_ObjectTree>("ks_ObjectTree", CLSID_ks_ObjectTree),
        kind<Iks_ToolbarItems>("ks_ToolbarItems", CLSID_ks_ToolbarItems),
        kind<Iks_ImageList>("ks_ImageList", CLSID_ks_ImageList),
        kind<Iks_PluginList>("ks_PluginList", CLSID_ks_PluginList),
    };
    for (const CollectionKind& k : kinds) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<AnyCollection> c = k.make();
        // A new collection is empty, and Clear on an empty one still answers S_OK.
        EXPECT_EQ(c->count(), 0);
        EXPECT_EQ(c->clear(), S_OK);

        // The entries are kept so each later position can be checked against the object Add
        // answered.
        const ComPtr<IDispatch> added[] = {c->add(), c->add(), c->add()};
        ASSERT_EQ(c->count(), 3);
        for (int i = 0; i < 3; ++i) {
            ComPtr<IDispatch> entry;
            ASSERT_EQ(c->items(i, entry), S_OK);
            EXPECT_TRUE(sameObject(entry.get(), added[i].get())) << "entry " << i;
        }

        // A bad index answers nil and succeeds.
        for (std::int32_t bad : {-1, 3, 1000}) {
            ComPtr<IDispatch> entry;
            EXPECT_EQ(c->items(bad, entry), S_OK) << bad;
            EXPECT_FALSE(entry) << bad;
        }

        // Delete out of range fails and leaves the list.
        EXPECT_TRUE(FAILED(c->del(3)));
        // With 3 entries the valid indexes are 0 to 2, so both 3 and -1 must fail and the count
        // must stay at 3.
        EXPECT_TRUE(FAILED(c->del(-1)));
        EXPECT_EQ(c->count(), 3);

        // A deleted entry lives on for whoever holds it.
        ASSERT_EQ(c->del(1), S_OK);
        // Deleting index 1 shifts the old index 2 down to 1. That is why `added[2]` is expected at
        // position 1.
        EXPECT_EQ(c->count(), 2);
        ComPtr<IDispatch> second;
        ASSERT_EQ(c->items(1, second), S_OK);
        EXPECT_TRUE(sameObject(second.get(), added[2].get()));
        // `added[1]` is still held by the test, so the removed entry can still be queried.
        EXPECT_TRUE(added[1].as<IUnknown>());

        // The enumerator walks the current entries and keeps the collection alive.
        ComPtr<IEnumVARIANT> e = c->newEnum();
        ASSERT_TRUE(e);
        // `keep` holds a reference to the collection, so resetting `c` destroys only the wrapper
        // and its ComPtr.
        const ComPtr<IUnknown> keep = c->object();
        c.reset();
        // The slots are pre-filled with 7 so the test can see that Next clears the slots it does
        // not fill.
        OleVariant values[4] = {OleVariant(7), OleVariant(7), OleVariant(7), OleVariant(7)};
        // Set to 99 so an unwritten count is caught.
        ULONG fetched = 99;
        // 4 are asked for and 2 remain (`added[0]` and `added[2]`), so Next fetches 2 and answers
        // S_FALSE.
        EXPECT_EQ(e->Next(4, values, &fetched), S_FALSE);
        EXPECT_EQ(fetched, 2u);
        EXPECT_EQ(values[0].vt(), VT_DISPATCH);
        EXPECT_TRUE(sameObject(values[0].toDispatch(), added[0].get()));
        EXPECT_TRUE(sameObject(values[1].toDispatch(), added[2].get()));
        EXPECT_TRUE(values[2].isEmpty());
        EXPECT_TRUE(values[3].isEmpty());

        EXPECT_EQ(e->Reset(), S_OK);
        // After Reset and Skip(1) the position is 1, and the clone starts there too. Skip(5) on
        // `e` goes past the end (1 entry left) and answers S_FALSE without moving the clone. The
        // clone's next entry is therefore `added[2]`.
        EXPECT_EQ(e->Skip(1), S_OK);
        ComPtr<IEnumVARIANT> clone;
        ASSERT_EQ(e->Clone(clone.put()), S_OK);
        EXPECT_EQ(e->Skip(5), S_FALSE);
        OleVariant one;
        EXPECT_EQ(clone->Next(1, &one, nullptr), S_OK);
        EXPECT_TRUE(sameObject(one.toDispatch(), added[2].get()));
    }
}

TEST_F(BasePluginObjects, ClearGivesUpEveryEntry)
{
    ComPtr<Iks_ImageList> list = Coks_ImageList::Create();
    ComPtr<IDispatch> held;
    // The first item is kept by the test to show that Clear releases the list's references but not
    // the item.
    OleCheck(list->Add(held.put()));
    for (int i = 0; i < 3; ++i) {
        ComPtr<IDispatch> d;
        OleCheck(list->Add(d.put()));
    }
    EXPECT_EQ(list->Clear(), S_OK);
    std::int32_t n = -1;
    OleCheck(list->get_Count(&n));
    EXPECT_EQ(n, 0);
    // The held image item is still usable.
    ComPtr<Iks_ImageItem> item = held.as<Iks_ImageItem>();
    ASSERT_TRUE(item);
    OleCheck(item->put_Name(QStringLiteral("img/a.gif")));
    BSTR name;
    OleCheck(item->get_Name(&name));
    // The BSTR is compared with a string literal, so the name must round-trip exactly.
    EXPECT_EQ(name, "img/a.gif");
}

TEST_F(BasePluginObjects, NewPropertyStartsWithItsInitialValues)
{
    ComPtr<Iks_Properties> props = Coks_Properties::Create();
    ComPtr<IDispatch> d;
    OleCheck(props->Add(d.put()));
    ComPtr<Iks_Property> p = d.as<Iks_Property>();
    ASSERT_TRUE(p);
    std::int32_t id = 0;
    // Each out value starts opposite to what is expected (`visible` 0, `variable` -1, `type`
    // ptColor, `addProps` 1), so a getter that does not write fails the checks.
    VARIANT_BOOL visible = 0, variable = -1;
    ksPropType type = ptColor;
    OleVariant addProps(1);
    ComPtr<Iks_Properties> nested;
    OleCheck(p->get_ID(&id));
    OleCheck(p->get_IsVisible(&visible));
    OleCheck(p->get_IsVariable(&variable));
    OleCheck(p->get_PropType(&type));
    OleCheck(p->get_AddProps(&addProps));
    OleCheck(p->get_Properties(nested.put()));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(visible, VARIANT_TRUE);
    EXPECT_EQ(variable, VARIANT_FALSE);
    EXPECT_EQ(type, ptString);
    EXPECT_TRUE(addProps.isEmpty());
    EXPECT_FALSE(nested);
}

namespace {

// Adds a property to `props` with the given value and answers it as Iks_Property.
ComPtr<Iks_Property> addProperty(Iks_Properties* props, const QString& value)
{
    ComPtr<IDispatch> d;
    OleCheck(props->Add(d.put()));
    ComPtr<Iks_Property> p = d.as<Iks_Property>();
    OleCheck(p->put_PropValue(value));
    return p;
}

// Reads the value of the entry at `index`. The index must be in range: a bad index gives nil, and
// this helper does not check for it.
QString propValue(Iks_Properties* props, std::int32_t index)
{
    ComPtr<IDispatch> d;
    OleCheck(props->get_Items(index, d.put()));
    BSTR v;
    OleCheck(d.as<Iks_Property>()->get_PropValue(&v));
    return v;
}

} // namespace

TEST_F(BasePluginObjects, PropertyAssignFromCopiesDeeplyButKeepsTheID)
{
    ComPtr<Iks_Properties> owner = Coks_Properties::Create();
    // The source belongs to the same collection as the target, so only the property's own
    // AssignFrom is under test.
    ComPtr<Iks_Property> source = addProperty(owner.get(), "10px");
    OleCheck(source->put_ID(7));
    OleCheck(source->put_VisibleValue("ten"));
    OleCheck(source->put_VisibleName("Width"));
    OleCheck(source->put_Description("The width"));
    OleCheck(source->put_IsVisible(VARIANT_FALSE));
    OleCheck(source->put_IsVariable(VARIANT_TRUE));
    OleCheck(source->put_PropType(ptCombo));
    // A variant array that the two setElement calls address as (1,0) and (2,0). The copy must
    // compare equal to it as a whole.
    OleVariant table = OleVariant::createArray(VT_VARIANT, {{1, 2}, {0, 0}});
    OleCheck(table.setElement(1, 0, OleVariant("SelectValues")));
    OleCheck(table.setElement(2, 0, OleVariant("a;b")));
    OleCheck(source->put_AddProps(table));
    OleCheck(source->put_ForceDisableVariable(VARIANT_TRUE));
    OleCheck(source->put_Changed(VARIANT_TRUE));
    OleCheck(source->put_DefaultValue("0"));
    OleCheck(source->put_Group("Layout"));
    OleCheck(source->put_RealName("width"));
    ComPtr<Iks_Properties> sourceNested = Coks_Properties::Create();
    addProperty(sourceNested.get(), "sub1");
    addProperty(sourceNested.get(), "sub2");
    OleCheck(source->put_Properties(sourceNested.get()));

    ComPtr<Iks_Property> target = addProperty(owner.get(), "");
    // The target is given ID 99 before the copy so the test can see that AssignFrom leaves the ID
    // untouched.
    OleCheck(target->put_ID(99));
    ASSERT_EQ(target->AssignFrom(source.get()), S_OK);

    std::int32_t id = 0;
    OleCheck(target->get_ID(&id));
    EXPECT_EQ(id, 99);
    BSTR text;
    OleCheck(target->get_PropValue(&text));
    EXPECT_EQ(text, "10px");
    OleCheck(target->get_RealName(&text));
    EXPECT_EQ(text, "width");
    OleCheck(target->get_Group(&text));
    EXPECT_EQ(text, "Layout");
    ksPropType type = ptString;
    OleCheck(target->get_PropType(&type));
    EXPECT_EQ(type, ptCombo);
    VARIANT_BOOL flag = 0;
    OleCheck(target->get_IsVisible(&flag));
    EXPECT_EQ(flag, VARIANT_FALSE);
    OleCheck(target->get_ForceDisableVariable(&flag));
    EXPECT_EQ(flag, VARIANT_TRUE);
    OleVariant copied;
    OleCheck(target->get_AddProps(&copied));
    EXPECT_EQ(copied, table);

    // Nested properties are new objects with the same content.
    ComPtr<Iks_Properties> targetNested;
    OleCheck(target->get_Properties(targetNested.put()));
    ASSERT_TRUE(targetNested);
    // The nested collection must be a new object, not a shared reference.
    EXPECT_FALSE(sameObject(targetNested.get(), sourceNested.get()));
    std::int32_t n = 0;
    OleCheck(targetNested->get_Count(&n));
    ASSERT_EQ(n, 2);
    EXPECT_EQ(propValue(targetNested.get(), 1), "sub2");
    // Clearing the source's nested collection leaves the target's count at 2, which shows the copy
    // is independent.
    OleCheck(sourceNested->Clear());
    OleCheck(targetNested->get_Count(&n));
    EXPECT_EQ(n, 2);

    // A source without nested properties takes the target's away.
    ComPtr<Iks_Property> plain = addProperty(owner.get(), "plain");
    // `plain` has no nested properties, so after this copy the target's Properties reads nil.
    ASSERT_EQ(target->AssignFrom(plain.get()), S_OK);
    OleCheck(target->get_Properties(targetNested.put()));
    EXPECT_FALSE(targetNested);

    // A nil source succeeds and changes nothing. The value stays "plain" from the previous
    // assignment.
    EXPECT_EQ(target->AssignFrom(nullptr), S_OK);
    OleCheck(target->get_PropValue(&text));
    EXPECT_EQ(text, "plain");
}

// Checks that the whole collection is replaced rather than appended to, that OwnerOTCode comes
// along, and that the entries are new objects.
TEST_F(BasePluginObjects, PropertiesAssignFrom)
{
    ComPtr<Iks_Properties> source = Coks_Properties::Create();
    OleCheck(source->put_OwnerOTCode("COLUMN"));
    ComPtr<Iks_Property> first = addProperty(source.get(), "a");
    addProperty(source.get(), "b");

    ComPtr<Iks_Properties> target = Coks_Properties::Create();
    addProperty(target.get(), "old");
    // The target held "old". The count of 2 rather than 3 shows that its entries are replaced.
    ASSERT_EQ(target->AssignFrom(source.get()), S_OK);
    std::int32_t n = 0;
    OleCheck(target->get_Count(&n));
    ASSERT_EQ(n, 2);
    EXPECT_EQ(propValue(target.get(), 0), "a");
    EXPECT_EQ(propValue(target.get(), 1), "b");
    BSTR code;
    OleCheck(target->get_OwnerOTCode(&code));
    EXPECT_EQ(code, "COLUMN");
    ComPtr<IDispatch> copy;
    OleCheck(target->get_Items(0, copy.put()));
    // The first entry of the copy is a different object from the source's first property.
    EXPECT_FALSE(sameObject(copy.get(), first.get()));

    // Assigning a collection to itself keeps it as it is.
    ASSERT_EQ(target->AssignFrom(target.get()), S_OK);
    OleCheck(target->get_Count(&n));
    EXPECT_EQ(n, 2);

    // nil empties the collection and keeps OwnerOTCode.
    ASSERT_EQ(target->AssignFrom(nullptr), S_OK);
    OleCheck(target->get_Count(&n));
    EXPECT_EQ(n, 0);
    OleCheck(target->get_OwnerOTCode(&code));
    EXPECT_EQ(code, "COLUMN");
}

// True when T has a put_ID that can be called with an integer. It lets the test check at compile
// time that a member does not exist.
template <class T>
concept HasPutID = requires(T* t) { t->put_ID(1); };

TEST_F(BasePluginObjects, ToolbarItemsTakeNewConsecutiveIDs)
{
    static_assert(!HasPutID<Iks_ToolbarItem>, "a toolbar item's ID is read-only");
    ComPtr<Iks_ToolbarItems> bar = Coks_ToolbarItems::Create();
    // Adds a toolbar item and answers it as Iks_ToolbarItem.
    auto addItem = [&] {
        ComPtr<IDispatch> d;
        OleCheck(bar->Add(d.put()));
        return d.as<Iks_ToolbarItem>();
    };
    auto idOf = [](const ComPtr<Iks_ToolbarItem>& t) {
        std::int32_t id = 0;
        OleCheck(t->get_ID(&id));
        return id;
    };
    ComPtr<Iks_ToolbarItem> a = addItem();
    ComPtr<Iks_ToolbarItem> b = addItem();
    // IDs are given in the order items are added: the second is the first plus one.
    EXPECT_EQ(idOf(b), idOf(a) + 1);
    VARIANT_BOOL enabled = 0, visible = 0;
    OleCheck(a->get_Enabled(&enabled));
    OleCheck(a->get_Visible(&visible));
    EXPECT_EQ(enabled, VARIANT_TRUE);
    EXPECT_EQ(visible, VARIANT_TRUE);

    // After Clear, IDs are not reused: an item added later gets an ID above any earlier one.
    OleCheck(bar->Clear());
    ComPtr<Iks_ToolbarItem> c = addItem();
    EXPECT_GT(idOf(c), idOf(b));
}

TEST_F(BasePluginObjects, PluginListAddFindsAnEntryByClassIdentifier)
{
    ComPtr<Iks_PluginList> list = Coks_PluginList::Create();
    const GUID g = CreateGUID();
    ComPtr<IDispatch> first, again;
    OleCheck(list->Add(g, first.put()));
    OleCheck(list->Add(CreateGUID(), again.put()));
    // Adding `g` again answers the first entry and adds nothing, so the count is 2 (g and the
    // other GUID), not 3.
    OleCheck(list->Add(g, again.put()));
    EXPECT_TRUE(sameObject(first.get(), again.get()));
    std::int32_t n = 0;
    OleCheck(list->get_Count(&n));
    EXPECT_EQ(n, 2);
    GUID stored;
    OleCheck(first.as<Iks_PluginItem>()->get_ClassGUID(&stored));
    EXPECT_EQ(stored, g);

    // An item created directly, outside any list, has a null ClassGUID and HaveProperties false.
    ComPtr<Iks_PluginItem> fresh = KsCreateComObject<Iks_PluginItem>(CLSID_ks_PluginItem);
    OleCheck(fresh->get_ClassGUID(&stored));
    EXPECT_TRUE(stored.isNull());
    VARIANT_BOOL have = -1;
    OleCheck(fresh->get_HaveProperties(&have));
    EXPECT_EQ(have, VARIANT_FALSE);
}
