#pragma once
// ComPtr<T>: the owning smart pointer for interface references.
#include "kscominterfaces.h"

#include <utility>

template <class T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    // Takes a new reference (AddRef) on p.
    ComPtr(T* p) noexcept : m_p(p) { if (m_p) m_p->AddRef(); }
    ComPtr(const ComPtr& o) noexcept : ComPtr(o.m_p) {}
    ComPtr(ComPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ComPtr(const ComPtr<U>& o) noexcept : ComPtr(static_cast<T*>(o.get())) {}
    ~ComPtr() { reset(); }

    ComPtr& operator=(const ComPtr& o) noexcept { ComPtr(o).swap(*this); return *this; }
    ComPtr& operator=(ComPtr&& o) noexcept { ComPtr(std::move(o)).swap(*this); return *this; }
    ComPtr& operator=(std::nullptr_t) noexcept { reset(); return *this; }

    // Adopts a reference the caller already owns (no AddRef).
    static ComPtr attach(T* p) noexcept { ComPtr r; r.m_p = p; return r; }
    // Gives up ownership without Release.
    T* detach() noexcept { return std::exchange(m_p, nullptr); }

    void reset() noexcept { if (auto p = std::exchange(m_p, nullptr)) p->Release(); }
    void swap(ComPtr& o) noexcept { std::swap(m_p, o.m_p); }

    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    T& operator*() const noexcept { return *m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

    // For out-parameters: releases what is held and hands out the slot.
    T** put() noexcept { reset(); return &m_p; }
    void** putVoid() noexcept { return reinterpret_cast<void**>(put()); }

    // QueryInterface into another pointer type; empty on failure.
    template <class U>
    ComPtr<U> as() const noexcept
    {
        ComPtr<U> r;
        if (m_p) m_p->QueryInterface(ks_uuidof<U>(), r.putVoid());
        return r;
    }
    template <class U>
    HRESULT queryInterface(ComPtr<U>& out) const noexcept
    {
        if (!m_p) return E_POINTER;
        return m_p->QueryInterface(ks_uuidof<U>(), out.putVoid());
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) noexcept { return a.m_p == b.m_p; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) noexcept { return a.m_p == nullptr; }

private:
    T* m_p = nullptr;
};
