/*
 * Implements single-sink connection points and the per-container list that owns them. Advise
 * stores the sink's dispatch interface and fire invokes it through KsInvokeMethod. The list hands
 * points to FindConnectionPoint callers and detaches them from the container when it is destroyed.
 */
#include "ksconnectionpoint.h"

#include "kscomerror.h"

namespace {
// One sink per point means one connection, so every Advise hands out the same cookie.
constexpr ULONG kCookie = 1;
}

KsConnectionPoint::KsConnectionPoint(IUnknown* container, REFIID iid) noexcept : m_container(container), m_iid(iid) {}

KsConnectionPoint::~KsConnectionPoint() = default;

HRESULT KsConnectionPoint::GetConnectionInterface(IID* iid)
{
    return ks_get(iid, m_iid);
}

HRESULT KsConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    return ks_guard(container, [&]() -> HRESULT {
        // Null after detachContainer, once the container's KsConnectionPoints has been destroyed.
        if (!m_container) return E_UNEXPECTED;
        return m_container->QueryInterface(ks_uuidof<IConnectionPointContainer>(), reinterpret_cast<void**>(container));
    });
}

HRESULT KsConnectionPoint::Advise(IUnknown* sink, ULONG* cookie)
{
    return ks_guard(cookie, [&]() -> HRESULT {
        if (!sink) return E_POINTER;
        if (m_sink) return CONNECT_E_ADVISELIMIT;
        void* p = nullptr;
        // A sink that lacks the point's interface cannot connect.
        if (FAILED(sink->QueryInterface(m_iid, &p)) || !p) return CONNECT_E_CANNOTCONNECT;
        // The point's interface is a dispatch interface: its pointer is an IDispatch.
        m_sink = ComPtr<IDispatch>::attach(static_cast<IDispatch*>(p));
        *cookie = kCookie;
        return S_OK;
    });
}

HRESULT KsConnectionPoint::Unadvise(ULONG cookie)
{
    return ks_guard([&]() -> HRESULT {
        if (cookie != kCookie || !m_sink) return CONNECT_E_NOCONNECTION;
        ComPtr<IDispatch> old = std::move(m_sink); // released after the member is cleared
        return S_OK;
    });
}

HRESULT KsConnectionPoint::fire(DISPID id, std::initializer_list<OleVariant> args, OleVariant* result)
{
    ComPtr<IDispatch> sink = m_sink;
    // Having no sink is not an error: an event with no listener succeeds.
    if (!sink) return S_OK;
    return KsInvokeMethod(sink.get(), id, std::span<const OleVariant>(args.begin(), args.size()), result);
}

void KsConnectionPoint::fireChecked(DISPID id, std::initializer_list<OleVariant> args)
{
    OleCheck(fire(id, args));
}

KsConnectionPoints::~KsConnectionPoints()
{
    // Points can outlive the list while clients still hold them, so they must stop using the
    // container pointer.
    for (auto& p : m_points) p->detachContainer();
}

KsConnectionPoint* KsConnectionPoints::add(REFIID iid)
{
    m_points.push_back(KsMakeObject<KsConnectionPoint>(m_container, iid));
    return m_points.back().get();
}

KsConnectionPoint* KsConnectionPoints::point(REFIID iid) const noexcept
{
    for (const auto& p : m_points)
        if (p->iid() == iid) return p.get();
    return nullptr;
}

HRESULT KsConnectionPoints::find(REFIID iid, IConnectionPoint** point) const noexcept
{
    return ks_guard(point, [&]() -> HRESULT {
        KsConnectionPoint* p = this->point(iid);
        if (!p) return CONNECT_E_NOCONNECTION;
        // The caller receives its own reference, and the list keeps its own.
        p->AddRef();
        *point = p;
        return S_OK;
    });
}
