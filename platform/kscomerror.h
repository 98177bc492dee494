#pragma once
// Errors across component boundaries.
//
// No exception may leave an interface member: every member runs its body inside
// `ks_guard`, which catches whatever is thrown, stores the text as the calling
// thread's error information and returns a failure HRESULT. The caller turns a
// failure back into an exception with `OleCheck`, which picks up that text:
//
//     // callee
//     HRESULT Tks_Thing::put_Caption(const BSTR& value)
//     {
//         return ks_guard([&] { setCaption(value); });      // may throw
//     }
//     HRESULT Tks_Thing::get_Caption(BSTR* value)
//     {
//         return ks_guard(value, [&] { *value = m_caption; }); // out cleared first
//     }
//
//     // caller
//     OleCheck(thing->put_Caption(u"Title"_qs));   // throws EOleException("...", hr)
//
// The error information lives in libksplatform.so, so it is shared by every
// library of the process, one slot per thread.
#include "kscominterfaces.h"
#include "ksplatformexport.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

// Base of the exceptions of this system: a message kept as QString.
class KS_PLATFORM_EXPORT KsException : public std::exception {
public:
    explicit KsException(const QString& message);
    ~KsException() override;
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override;

private:
    QString m_message;
    QByteArray m_utf8;
};

// A failure HRESULT with the callee's text, as thrown by `OleCheck`.
class KS_PLATFORM_EXPORT EOleException : public KsException {
public:
    EOleException(const QString& message, HRESULT hr);
    ~EOleException() override;
    HRESULT hr() const noexcept { return m_hr; }

private:
    HRESULT m_hr;
};

// The calling thread's error information (a description). Setting replaces it;
// taking returns it and leaves the slot empty.
KS_PLATFORM_EXPORT void KsSetErrorInfo(const QString& description) noexcept;
KS_PLATFORM_EXPORT QString KsTakeErrorInfo() noexcept;
KS_PLATFORM_EXPORT void KsClearErrorInfo() noexcept;

// The system's text for a status code ("Class not registered", ...); codes
// without a text of their own read "OLE error 80004005".
KS_PLATFORM_EXPORT QString KsHResultText(HRESULT hr);

// Throws EOleException for hr with the pending error information as its text
// (the code's own text when there is none). The error information is consumed.
[[noreturn]] KS_PLATFORM_EXPORT void KsRaiseOleError(HRESULT hr);

// Passes a success code through; throws EOleException for a failure.
inline HRESULT OleCheck(HRESULT hr)
{
    if (FAILED(hr)) KsRaiseOleError(hr);
    return hr;
}

// Turns the exception being handled into a failure code and stores its text as
// the thread's error information. Call only inside a catch block.
KS_PLATFORM_EXPORT HRESULT KsHandleException() noexcept;

namespace ks::detail {

template <class T>
struct IsInterfacePointer : std::false_type {};
template <class T>
struct IsInterfacePointer<T*> : std::is_base_of<IUnknown, T> {};

// Out-parameters hold garbage on entry: they are set empty without looking at
// them. On failure, what the body stored is released and emptied again.
template <class T>
void clearOutOnEntry(T* out) noexcept
{
    if constexpr (std::is_pointer_v<T>)
        *out = nullptr;
    else
        *out = T{};
}

template <class T>
void clearOutOnFailure(T* out) noexcept
{
    if constexpr (IsInterfacePointer<T>::value) {
        if (*out) (*out)->Release();
        *out = nullptr;
    } else if constexpr (std::is_pointer_v<T>) {
        *out = nullptr;
    } else {
        try {
            *out = T{};
        } catch (...) {
        }
    }
}

template <class F>
HRESULT runBody(F& body)
{
    using R = std::invoke_result_t<F&>;
    static_assert(std::is_void_v<R> || std::is_same_v<R, HRESULT>,
                  "a guarded body returns nothing (success) or an HRESULT");
    if constexpr (std::is_void_v<R>) {
        body();
        return S_OK;
    } else {
        return body();
    }
}

template <class F, class... Outs>
HRESULT guard(F& body, Outs*... outs) noexcept
{
    KsClearErrorInfo();
    if (((outs == nullptr) || ...)) return E_POINTER;
    (clearOutOnEntry(outs), ...);
    HRESULT hr;
    try {
        hr = runBody(body);
    } catch (...) {
        hr = KsHandleException();
    }
    if (FAILED(hr)) (clearOutOnFailure(outs), ...);
    return hr;
}

template <class Tuple, std::size_t... I>
HRESULT guardTuple(Tuple&& args, std::index_sequence<I...>) noexcept
{
    constexpr std::size_t last = std::tuple_size_v<std::remove_reference_t<Tuple>> - 1;
    return guard(std::get<last>(args), std::get<I>(args)...);
}

} // namespace ks::detail

// Runs the body of an interface member and turns every exception into a
// failure HRESULT with its text as the thread's error information:
//
//     return ks_guard([&] { ... });                    // body returns void or HRESULT
//     return ks_guard(out1, out2, [&] { ... });        // with out-parameters
//
// Out-parameters (pointers, listed before the body) are checked (a null one
// gives E_POINTER), set empty before the body runs, and emptied again when the
// body fails; an interface pointer stored in one is released then. A body that
// returns a failure code counts as failed without an exception.
template <class... Args>
HRESULT ks_guard(Args&&... args) noexcept
{
    static_assert(sizeof...(Args) >= 1, "ks_guard needs a body");
    return ks::detail::guardTuple(std::forward_as_tuple(args...), std::make_index_sequence<sizeof...(Args) - 1>{});
}

// Getter shorthand: `return ks_get(value, m_caption);` or
// `return ks_get(value, [&] { return computeIt(); });`. An interface result
// (raw pointer or ComPtr) is handed out with a reference of its own.
template <class T, class V>
HRESULT ks_get(T* out, V&& value) noexcept
{
    return ks_guard(out, [&] {
        auto assign = [&](auto&& v) {
            if constexpr (ks::detail::IsInterfacePointer<T>::value) {
                using I = std::remove_pointer_t<T>;
                using VT = std::remove_cvref_t<decltype(v)>;
                I* p;
                if constexpr (std::is_pointer_v<VT>)
                    p = v;
                else
                    p = v.get();
                if (p) p->AddRef();
                *out = p;
            } else {
                *out = std::forward<decltype(v)>(v);
            }
        };
        if constexpr (std::is_invocable_v<V&>)
            assign(value());
        else
            assign(value);
    });
}
