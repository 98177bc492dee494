/*
 * Tests connection points and dispatch arguments. Basket offers a single connection point for
 * IFruitEvents through KsConnectionPoints, and RecordingSink stores each Invoke it receives. The
 * main test runs the full cycle: find the point, advise, fire, fail, unadvise, then release the
 * container. The last test checks how dispatch arguments are counted and indexed.
 */
#include "kscomerror.h"
#include "kscomobject.h"
#include "ksconnectionpoint.h"
#include "ksdispatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// These interfaces repeat the GUIDs used in the object tests and are declared again in this file's
// own anonymous namespace.
struct IFruit : IDispatch {
    static constexpr GUID uuid = ks_guid("{6B1C2E1A-0F53-4F4B-9D27-0C1B7E3E1A01}");
    virtual HRESULT get_Name(BSTR* value) = 0;
    virtual HRESULT put_Name(const BSTR& value) = 0;
};
// A dispatch-only event interface.
struct IFruitEvents : IDispatch {
    static constexpr GUID uuid = ks_guid("{6B1C2E1A-0F53-4F4B-9D27-0C1B7E3E1A03}");
};
const IID kOther = ks_guid("{6B1C2E1A-0F53-4F4B-9D27-0C1B7E3E1AFF}");

} // namespace

namespace {

// Records every call it receives.
class RecordingSink final : public KsComObject<IFruitEvents> {
public:
    struct Call {
        DISPID id;
        std::uint16_t flags;
        std::vector<OleVariant> args; // natural order
    };
    std::vector<Call> calls;
    HRESULT answer = S_OK;

    // Copies the arguments in natural order and returns their count as the result, so a test can
    // check that fire passes the sink's result back.
    HRESULT Invoke(DISPID id, std::uint16_t flags, DISPPARAMS* params, OleVariant* result) override
    {
        Call c{id, flags, {}};
        const unsigned n = params ? params->cArgs : 0;
        for (unsigned i = 0; i < n; ++i) c.args.push_back(KsDispArg(params, i));
        calls.push_back(c);
        if (result) *result = OleVariant(static_cast<int>(n));
        return answer;
    }
};

class Basket final : public KsComObject<IFruit, IConnectionPointContainer> {
public:
    // The points are built from the object's identity so a point can refer back to its container.
    // The point that add returns is kept for firing.
    Basket() : m_points(identity()) { events = m_points.add(IFruitEvents::uuid); }
    HRESULT get_Name(BSTR* value) override { return ks_get(value, QStringLiteral("basket")); }
    HRESULT put_Name(const BSTR&) override { return E_NOTIMPL; }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override { return m_points.find(iid, point); }
    KsConnectionPoint* events;

private:
    KsConnectionPoints m_points;
};

} // namespace

TEST(ConnectionPoint, AdviseFireUnadvise)
{
    ComPtr<Basket> basket = KsMakeObject<Basket>();
    ComPtr<RecordingSink> sink = KsMakeObject<RecordingSink>();

    ComPtr<IConnectionPoint> cp;
    ASSERT_EQ(basket.as<IConnectionPointContainer>()->FindConnectionPoint(IFruitEvents::uuid, cp.put()), S_OK);
    // A failed find clears the pointer that was filled by the call before it.
    EXPECT_EQ(basket->FindConnectionPoint(kOther, cp.put()), CONNECT_E_NOCONNECTION);
    EXPECT_FALSE(cp);
    ASSERT_EQ(basket->FindConnectionPoint(IFruitEvents::uuid, cp.put()), S_OK);

    IID iid;
    EXPECT_EQ(cp->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, IFruitEvents::uuid);
    ComPtr<IConnectionPointContainer> back;
    EXPECT_EQ(cp->GetConnectionPointContainer(back.put()), S_OK);
    EXPECT_EQ(back.as<IUnknown>().get(), basket.as<IUnknown>().get());
    back = nullptr;

    // Firing without a sink is a no-op.
    EXPECT_EQ(basket->events->fire(1), S_OK);

    ULONG cookie = 0;
    // A successful Advise gives a non-zero cookie, and the point keeps a reference to the sink.
    ASSERT_EQ(cp->Advise(sink.as<IUnknown>().get(), &cookie), S_OK);
    EXPECT_NE(cookie, 0u);
    EXPECT_EQ(sink->refCount(), 2u) << "the point holds its sink";
    ULONG second = 0;
    // The point takes only one sink. A second Advise is refused and its cookie stays 0.
    EXPECT_EQ(cp->Advise(KsMakeObject<RecordingSink>().as<IUnknown>().get(), &second), CONNECT_E_ADVISELIMIT);
    EXPECT_EQ(second, 0u);

    OleVariant result;
    // The sink gets the call as DISPATCH_METHOD with the arguments in the order given. It returns
    // 3, its argument count, as the result.
    ASSERT_EQ(basket->events->fire(4, {OleVariant(7), OleVariant(QStringLiteral("Pear")), OleVariant(true)}, &result),
              S_OK);
    EXPECT_EQ(result.toInt(), 3);
    ASSERT_EQ(sink->calls.size(), 1u);
    EXPECT_EQ(sink->calls[0].id, 4);
    EXPECT_EQ(sink->calls[0].flags, DISPATCH_METHOD);
    ASSERT_EQ(sink->calls[0].args.size(), 3u);
    EXPECT_EQ(sink->calls[0].args[0].toInt(), 7);
    EXPECT_EQ(sink->calls[0].args[1].toString(), QStringLiteral("Pear"));
    EXPECT_TRUE(sink->calls[0].args[2].toBool());

    // A failing sink reaches the firing code.
    sink->answer = E_ABORT;
    EXPECT_EQ(basket->events->fire(2), E_ABORT);
    EXPECT_THROW(basket->events->fireChecked(2), EOleException);
    sink->answer = S_OK;

    // Only the cookie Advise returned is accepted. Unadvise releases the sink's reference, and a
    // second Unadvise with the same cookie is refused.
    EXPECT_EQ(cp->Unadvise(cookie + 1), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(cp->Unadvise(cookie), S_OK);
    EXPECT_EQ(sink->refCount(), 1u);
    EXPECT_EQ(cp->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    sink->calls.clear();
    EXPECT_EQ(basket->events->fire(1), S_OK);
    EXPECT_TRUE(sink->calls.empty());

    // A sink that does not answer the event interface is refused.
    EXPECT_EQ(cp->Advise(basket.as<IUnknown>().get(), &cookie), CONNECT_E_CANNOTCONNECT);

    // The point outlives its container without dangling.
    basket = nullptr;
    // Once the container is gone, the point answers E_UNEXPECTED instead of handing out a pointer
    // to a freed object.
    EXPECT_EQ(cp->GetConnectionPointContainer(back.put()), E_UNEXPECTED);
}

TEST(Dispatch, ArgumentCountIsChecked)
{
    // rgvarg holds the arguments in reverse order, so KsDispArg index 0, the first argument in
    // natural order, is the last slot and gives 1.
    OleVariant two[2] = {OleVariant(2), OleVariant(1)};
    DISPPARAMS params;
    params.rgvarg = two;
    params.cArgs = 2;
    EXPECT_EQ(KsCheckDispArgs(&params, 2), S_OK);
    EXPECT_EQ(KsCheckDispArgs(&params, 1), DISP_E_BADPARAMCOUNT);
    // Null params are accepted only when no arguments are expected. If one is expected, the result
    // is E_POINTER.
    EXPECT_EQ(KsCheckDispArgs(nullptr, 0), S_OK);
    EXPECT_EQ(KsCheckDispArgs(nullptr, 1), E_POINTER);
    EXPECT_EQ(KsDispArg(&params, 0).toInt(), 1);
    EXPECT_EQ(KsInvokeMethod(nullptr, 1), E_POINTER);
}
