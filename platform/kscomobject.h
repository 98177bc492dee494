#pragma once
// KsComObject<I1, I2, ...>: QueryInterface, AddRef and Release for a list of
// interfaces, so that a class writes only its own members.
//
//     class Tks_Property final : public KsComObject<Iks_Property> {
//     public:
//         HRESULT get_PropValue(BSTR* value) override { return ks_get(value, m_value); }
//         ...
//     };
//     ComPtr<Iks_Property> p = KsMakeObject<Tks_Property>();     // count 1
//
// - QueryInterface answers IUnknown (always the same pointer: the identity of
//   the object), every listed interface, every interface a listed one derives
//   from among IUnknown and IDispatch, and whatever `queryOtherInterface`
//   returns. A dispatch-only event interface is declared as an empty struct
//   deriving from IDispatch with its own uuid; a sink lists it and overrides
//   `Invoke`.
// - The reference count is atomic; the object starts at 0 (use KsMakeObject)
//   and deletes itself when the count returns to 0.
// - Dual interfaces: the contract's callers use the vtable, so GetIDsOfNames and
//   Invoke answer DISP_E_UNKNOWNNAME / DISP_E_MEMBERNOTFOUND unless the class
//   overrides them (event sinks do; see ksdispatch.h for argument helpers).
// - Every live object counts in the object count of the library that contains
//   its code (KsModuleObjectCount), which DllCanUnloadNow reads.
#include "kscominterfaces.h"
#include "kscomptr.h"

#include <atomic>
#include <type_traits>
#include <utility>

// Per-library counters. Hidden: every library (and the program) has its own.
__attribute__((visibility("hidden"))) inline std::atomic<long>& KsModuleObjectCount() noexcept
{
    static std::atomic<long> count{0};
    return count;
}
__attribute__((visibility("hidden"))) inline std::atomic<long>& KsModuleLockCount() noexcept
{
    static std::atomic<long> count{0};
    return count;
}
// S_OK when no object of this library is alive and no server lock is held,
// else S_FALSE: the body of DllCanUnloadNow.
__attribute__((visibility("hidden"))) inline HRESULT KsModuleCanUnloadNow() noexcept
{
    return KsModuleObjectCount().load() == 0 && KsModuleLockCount().load() == 0 ? S_OK : S_FALSE;
}

namespace ks::detail {
template <class First, class... Rest>
struct FirstOf {
    using type = First;
};

// The first listed interface deriving from IDispatch, or void.
template <class... I>
struct FirstDispatch {
    using type = void;
};
template <class Head, class... Tail>
struct FirstDispatch<Head, Tail...> {
    using type = std::conditional_t<std::is_base_of_v<IDispatch, Head>, Head, typename FirstDispatch<Tail...>::type>;
};
} // namespace ks::detail

template <class... Interfaces>
class KsComObject : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0, "list at least one interface");
    static_assert((std::is_base_of_v<IUnknown, Interfaces> && ...), "every listed type must be an interface");
    using Primary = typename ks::detail::FirstOf<Interfaces...>::type;
    using Dispatch = typename ks::detail::FirstDispatch<Interfaces...>::type;

public:
    KsComObject() noexcept { ++KsModuleObjectCount(); }
    KsComObject(const KsComObject&) = delete;
    KsComObject& operator=(const KsComObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        void* p = nullptr;
        ((p == nullptr && iid == Interfaces::uuid ? (p = static_cast<Interfaces*>(this), true) : false), ...);
        if (!p && iid == IUnknown::uuid) p = identity();
        if constexpr (!std::is_void_v<Dispatch>)
            if (!p && iid == IDispatch::uuid) p = static_cast<IDispatch*>(static_cast<Dispatch*>(this));
        if (!p) p = queryOtherInterface(iid);
        *object = p;
        if (!p) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    ULONG AddRef() override { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }

    ULONG Release() override
    {
        const ULONG n = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (n == 0) {
            // References taken and dropped while the destructor runs must not
            // delete the object a second time.
            m_refCount.store(1u << 30, std::memory_order_relaxed);
            delete this;
        }
        return n;
    }

    // The default dispatch part of dual interfaces (overridden by sinks).
    HRESULT GetIDsOfNames(const QString& name, DISPID* dispId)
    {
        (void)name;
        if (dispId) *dispId = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID dispId, std::uint16_t flags, DISPPARAMS* params, OleVariant* result)
    {
        (void)dispId, (void)flags, (void)params, (void)result;
        return DISP_E_MEMBERNOTFOUND;
    }

    // The object's IUnknown (no reference added).
    IUnknown* identity() noexcept { return static_cast<IUnknown*>(static_cast<Primary*>(this)); }
    // Current count, for tests and diagnostics only.
    ULONG refCount() const noexcept { return m_refCount.load(std::memory_order_relaxed); }

protected:
    virtual ~KsComObject() { --KsModuleObjectCount(); }

    // Interfaces beyond the list (for classes that add one in a derived
    // class). Return the interface pointer without adding a reference.
    virtual void* queryOtherInterface(REFIID iid) noexcept
    {
        (void)iid;
        return nullptr;
    }

private:
    std::atomic<ULONG> m_refCount{0};
};

// Creates an object and returns it holding the only reference.
template <class T, class... Args>
ComPtr<T> KsMakeObject(Args&&... args)
{
    return ComPtr<T>(new T(std::forward<Args>(args)...));
}

// Hands an object out through an interface out-parameter (one reference).
template <class I, class T>
void KsHandOut(const ComPtr<T>& object, I** out) noexcept
{
    I* p = object.get();
    if (p) p->AddRef();
    *out = p;
}
