// The events of a plug-in item reach a host's dispatch sink with their DISPIDs
// and arguments.
#include "basepluginlib.h"
#include "kscomerror.h"
#include "ksconnectionpoint.h"
#include "olevariant.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One recorded event invocation. The test indexes these by raise order and checks `id` against the
// expected DISPID.
struct Call {
    DISPID id;
    std::vector<OleVariant> args; // natural order
};

// The host side: a dispatch-only sink that records what it is called with.
class RecordingSink final : public KsComObject<Iks_BasePluginItemEvents> {
public:
    // Appended in the order Invoke is reached, so `calls[i]` is the i-th event raised. The test
    // raises DISPIDs 1 to 11 in order and checks exactly that sequence.
    std::vector<Call> calls;

    // Records only method calls; a property get or put answers DISP_E_MEMBERNOTFOUND and adds
    // nothing. Arguments are read one by one through KsDispArg for i from 0 to cArgs-1. A null
    // `params` records a call with no arguments. `result` is never written.
    HRESULT Invoke(DISPID id, std::uint16_t flags, DISPPARAMS* params, OleVariant* result) override
    {
        (void)result;
        if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
        Call c{id, {}};
        for (std::uint32_t i = 0; params && i < params->cArgs; ++i) c.args.push_back(KsDispArg(params, i));
        calls.push_back(c);
        return S_OK;
    }
};

// The item side: an event source with one connection point.
class EventSource final : public KsComObject<IConnectionPointContainer> {
public:
    // The connection points are built on this object's identity, and one point is added for the
    // events interface. `m_events` keeps the point that add answered, so events() can reach its
    // sink without a lookup.
    EventSource() : m_points(identity()) { m_events = m_points.add(ks_uuidof<Iks_BasePluginItemEvents>()); }
    // Every lookup goes to `m_points`. The test expects S_OK for DIID_Iks_BasePluginItemEvents,
    // the only interface added.
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override { return m_points.find(iid, point); }
    // Wraps whatever sink the point holds at the time of the call. After Unadvise the test expects
    // calls through a fresh wrapper still to answer S_OK and reach no one.
    Iks_BasePluginItemEventsDisp events() const { return Iks_BasePluginItemEventsDisp(m_events->sink()); }

private:
    KsConnectionPoints m_points;
    KsConnectionPoint* m_events;
};

// Compares the IUnknown each pointer answers for as<IUnknown>. Two interface pointers on one
// object therefore count as the same even when their raw addresses differ.
bool sameObject(IDispatch* a, IUnknown* b)
{
    return ComPtr<IDispatch>(a).as<IUnknown>() == ComPtr<IUnknown>(b).as<IUnknown>();
}

} // namespace

TEST(ItemEvents, SinkSeesTheElevenEventsWithTheirArguments)
{
    // The tree and properties passed as arguments are created from the base library's classes,
    // which must be registered first.
    registerBasePlugin();
    ComPtr<EventSource> source = KsMakeObject<EventSource>();
    ComPtr<RecordingSink> sink = KsMakeObject<RecordingSink>();
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(source->FindConnectionPoint(DIID_Iks_BasePluginItemEvents, point.put()), S_OK);
    ULONG cookie = 0;
    // The cookie that Advise fills in is the handle Unadvise needs at the end of the test.
    ASSERT_EQ(point->Advise(sink->identity(), &cookie), S_OK);

    // These objects exist only to be passed as event arguments, so the sink can check that the
    // same objects arrive.
    ComPtr<Iks_ObjectTree> tree = Coks_ObjectTree::Create();
    ComPtr<Iks_Properties> props = Coks_Properties::Create();
    ComPtr<IDispatch> parent, added;
    OleCheck(tree->Add(parent.put()));
    OleCheck(tree->Add(added.put()));
    ComPtr<Iks_ObjectTreeItem> parentNode = parent.as<Iks_ObjectTreeItem>();
    ComPtr<Iks_ObjectTreeItem> addedNode = added.as<Iks_ObjectTreeItem>();

    Iks_BasePluginItemEventsDisp ev = source->events();
    // Raised in DISPID order 1 to 11, which is the order the check below expects in `calls`.
    ASSERT_EQ(ev.OnChange(), S_OK);
    ASSERT_EQ(ev.OnReceiveObjectTree(tree.get()), S_OK);
    ASSERT_EQ(ev.OnReceiveProperties(props.get()), S_OK);
    ASSERT_EQ(ev.OnChangeOTItemCaption(12, QStringLiteral("Column 1")), S_OK);
    ASSERT_EQ(ev.OnDeleteOTItem(13), S_OK);
    ASSERT_EQ(ev.OnAddOTItem(parentNode.get(), addedNode.get()), S_OK);
    ASSERT_EQ(ev.OnMoveDownOTItem(14), S_OK);
    ASSERT_EQ(ev.OnMoveUpOTItem(15), S_OK);
    ASSERT_EQ(ev.OnRefreshToolbar(), S_OK);
    ASSERT_EQ(ev.OnPostValue(), S_OK);
    ASSERT_EQ(ev.OnMoveToParentOTItem(16), S_OK);

    const auto& calls = sink->calls;
    ASSERT_EQ(calls.size(), 11u);
    // `argCounts[i]` is the argument count of the event with DISPID i+1. For example, index 3 is
    // OnChangeOTItemCaption with 2 arguments (12 and "Column 1"), and index 8 is OnRefreshToolbar
    // with none.
    const std::size_t argCounts[] = {0, 1, 1, 2, 1, 2, 1, 1, 0, 0, 1};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(calls[i].id, i + 1);
        EXPECT_EQ(calls[i].args.size(), argCounts[i]) << "event " << i + 1;
    }
    EXPECT_TRUE(sameObject(calls[1].args[0].toDispatch(), tree.get()));
    EXPECT_TRUE(sameObject(calls[2].args[0].toDispatch(), props.get()));
    // The integer must arrive as a 4-byte signed variant, not merely as something convertible to
    // 12.
    EXPECT_EQ(calls[3].args[0].vt(), VT_I4);
    EXPECT_EQ(calls[3].args[0].toInt(), 12);
    EXPECT_EQ(calls[3].args[1].toString(), "Column 1");
    EXPECT_EQ(calls[4].args[0].toInt(), 13);
    EXPECT_TRUE(sameObject(calls[5].args[0].toDispatch(), parentNode.get()));
    EXPECT_TRUE(sameObject(calls[5].args[1].toDispatch(), addedNode.get()));
    EXPECT_EQ(calls[6].args[0].toInt(), 14);
    EXPECT_EQ(calls[7].args[0].toInt(), 15);
    EXPECT_EQ(calls[10].args[0].toInt(), 16);

    // Once the sink is gone, raising does nothing.
    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    // A new wrapper is taken after Unadvise. The call must still succeed while the count stays at
    // 11.
    EXPECT_EQ(source->events().OnChange(), S_OK);
    EXPECT_EQ(sink->calls.size(), 11u);
}
