#pragma once
// Connection points: how an object hands events to one sink.
//
// An object with events implements IConnectionPointContainer and keeps a
// KsConnectionPoints member with one point per event interface:
//
//     class Tks_ToolbarItem final : public KsComObject<Iks_ToolbarItem, IConnectionPointContainer> {
//     public:
//         Tks_ToolbarItem() : m_points(identity()) { m_events = m_points.add(ks_uuidof<Iks_ToolbarItemEvents>()); }
//         HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override
//         {
//             return m_points.find(iid, point);
//         }
//         void click() { m_events->fire(1); }              // OnClick, no arguments
//     private:
//         KsConnectionPoints m_points;
//         KsConnectionPoint* m_events;                      // owned by m_points
//     };
//
// A point takes one sink. Advise asks the sink for the point's interface (a
// dispatch interface) and holds that reference until Unadvise, whatever else
// happens to the sink's count; a second Advise while connected fails with
// CONNECT_E_ADVISELIMIT. Events are fired with DISPATCH_METHOD through the
// sink's Invoke; firing without a sink does nothing.
//
// The points do not own their container (no cycle): the container's identity
// is a plain pointer, dropped when the KsConnectionPoints member is destroyed.
#include "kscomobject.h"
#include "ksdispatch.h"
#include "ksplatformexport.h"

#include <initializer_list>
#include <vector>

class KS_PLATFORM_EXPORT KsConnectionPoint final : public KsComObject<IConnectionPoint> {
public:
    KsConnectionPoint(IUnknown* container, REFIID iid) noexcept;

    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, ULONG* cookie) override;
    HRESULT Unadvise(ULONG cookie) override;

    const IID& iid() const noexcept { return m_iid; }
    // The connected sink (no reference added), or null.
    IDispatch* sink() const noexcept { return m_sink.get(); }
    bool isConnected() const noexcept { return static_cast<bool>(m_sink); }

    // Calls method `id` of the sink with `args` in natural order. S_OK when no
    // sink is connected; otherwise the sink's result. The sink is kept alive for
    // the call even if it unadvises itself meanwhile.
    HRESULT fire(DISPID id, std::initializer_list<OleVariant> args = {}, OleVariant* result = nullptr);
    // Same; a failure of the sink is thrown as EOleException (for code that runs
    // inside a guard and must stop on a failed event).
    void fireChecked(DISPID id, std::initializer_list<OleVariant> args = {});

    // Called by the container when it goes away.
    void detachContainer() noexcept { m_container = nullptr; }

private:
    ~KsConnectionPoint() override;

    IUnknown* m_container;
    IID m_iid;
    ComPtr<IDispatch> m_sink;
};

// The connection points of one container.
class KS_PLATFORM_EXPORT KsConnectionPoints {
public:
    explicit KsConnectionPoints(IUnknown* container) noexcept : m_container(container) {}
    ~KsConnectionPoints();
    KsConnectionPoints(const KsConnectionPoints&) = delete;
    KsConnectionPoints& operator=(const KsConnectionPoints&) = delete;

    // A new point for the event interface `iid`, owned by this list.
    KsConnectionPoint* add(REFIID iid);
    // The point of `iid`, or null.
    KsConnectionPoint* point(REFIID iid) const noexcept;
    // The body of IConnectionPointContainer::FindConnectionPoint.
    HRESULT find(REFIID iid, IConnectionPoint** point) const noexcept;

private:
    IUnknown* m_container;
    std::vector<ComPtr<KsConnectionPoint>> m_points;
};
