/*
 * Implements the exception types and the per-thread error text that carry failures across
 * interface calls. A callee's KsHandleException turns the exception in flight into a failure code
 * and stores its text in the calling thread's slot. The caller's KsRaiseOleError then takes that
 * text back into an EOleException. KsHResultText supplies a fixed text for a code when no
 * description was stored.
 */
#include "kscomerror.h"

// The UTF-8 copy is made once here so what() can return a pointer that stays valid as long as the
// exception.
KsException::KsException(const QString& message) : m_message(message), m_utf8(message.toUtf8()) {}

KsException::~KsException() = default;

const char* KsException::what() const noexcept
{
    return m_utf8.constData();
}

EOleException::EOleException(const QString& message, HRESULT hr) : KsException(message), m_hr(hr) {}

EOleException::~EOleException() = default;

namespace {

struct ErrorSlot {
    QString description;
    // Lets KsClearErrorInfo skip writing when nothing is pending.
    bool set = false;
};

ErrorSlot& errorSlot() noexcept
{
    // thread_local gives each thread its own slot, so one thread's error never replaces another's.
    thread_local ErrorSlot slot;
    return slot;
}

} // namespace

void KsSetErrorInfo(const QString& description) noexcept
{
    ErrorSlot& slot = errorSlot();
    slot.description = description; // implicitly shared: no allocation
    slot.set = true;
}

QString KsTakeErrorInfo() noexcept
{
    ErrorSlot& slot = errorSlot();
    // Moving out and resetting leaves the slot empty, so a second take returns an empty string.
    QString text = std::move(slot.description);
    slot.description = QString();
    slot.set = false;
    return text;
}

void KsClearErrorInfo() noexcept
{
    ErrorSlot& slot = errorSlot();
    if (!slot.set) return;
    slot.description = QString();
    slot.set = false;
}

QString KsHResultText(HRESULT hr)
{
    struct Entry {
        HRESULT hr;
        const char* text;
    };
    static const Entry texts[] = {
        {S_OK, "The operation completed successfully"},
        {E_NOTIMPL, "Not implemented"},
        {E_NOINTERFACE, "No such interface supported"},
        {E_POINTER, "Invalid pointer"},
        {E_ABORT, "Operation aborted"},
        {E_FAIL, "Unspecified error"},
        {E_UNEXPECTED, "Catastrophic failure"},
        {E_ACCESSDENIED, "Access is denied"},
        {E_HANDLE, "The handle is invalid"},
        {E_OUTOFMEMORY, "Not enough memory to complete this operation"},
        {E_INVALIDARG, "The parameter is incorrect"},
        {DISP_E_UNKNOWNINTERFACE, "Unknown interface"},
        {DISP_E_MEMBERNOTFOUND, "Member not found"},
        {DISP_E_PARAMNOTFOUND, "Parameter not found"},
        {DISP_E_TYPEMISMATCH, "Type mismatch"},
        {DISP_E_UNKNOWNNAME, "Unknown name"},
        {DISP_E_BADVARTYPE, "Bad variable type"},
        {DISP_E_EXCEPTION, "Exception occurred"},
        {DISP_E_OVERFLOW, "Out of present range"},
        {DISP_E_BADINDEX, "Invalid index"},
        {DISP_E_BADPARAMCOUNT, "Invalid number of parameters"},
        {CLASS_E_NOAGGREGATION, "Class does not support aggregation"},
        {CLASS_E_CLASSNOTAVAILABLE, "Class factory cannot supply requested class"},
        {REGDB_E_READREGDB, "Could not read key from registry"},
        {REGDB_E_WRITEREGDB, "Could not write key to registry"},
        {REGDB_E_CLASSNOTREG, "Class not registered"},
        {CO_E_CLASSSTRING, "Invalid class string"},
        {CO_E_DLLNOTFOUND, "Library not found"},
        {CO_E_ERRORINDLL, "Error in the library"},
        {CONNECT_E_NOCONNECTION, "No connection for this connection id"},
        {CONNECT_E_ADVISELIMIT, "The connection point accepts no more connections"},
        {CONNECT_E_CANNOTCONNECT, "The sink does not support the interface of the connection point"},
        {TYPE_E_ELEMENTNOTFOUND, "Element not found"},
        {TYPE_E_CANTLOADLIBRARY, "Error loading type library"},
    };
    // Linear search over the table; an unlisted code falls through to its hex form, e.g. 0x1234
    // reads "OLE error 00001234".
    for (const Entry& e : texts)
        if (e.hr == hr) return QString::fromLatin1(e.text);
    return QStringLiteral("OLE error %1").arg(QString::number(static_cast<quint32>(hr), 16).toUpper().rightJustified(8, QLatin1Char('0')));
}

void KsRaiseOleError(HRESULT hr)
{
    // The pending text is consumed even when hr has a table text, so a later call cannot pick up a
    // stale description.
    QString text = KsTakeErrorInfo();
    if (text.isEmpty()) text = KsHResultText(hr);
    throw EOleException(text, hr);
}

HRESULT KsHandleException() noexcept
{
    HRESULT hr = E_FAIL;
    QString text;
    try {
        // Rethrowing the active exception lets the catch clauses classify it. Derived types are
        // caught before their bases, so EOleException keeps its code and bad_alloc is not treated
        // as an ordinary std::exception.
        throw;
    } catch (const EOleException& e) {
        // An EOleException carrying a success code still reports E_FAIL, so the caller always sees
        // a failure.
        if (FAILED(e.hr())) hr = e.hr();
        text = e.message();
    } catch (const KsException& e) {
        text = e.message();
    } catch (const std::bad_alloc&) {
        // No text is built here; it comes from the code's own text below.
        hr = E_OUTOFMEMORY;
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        hr = E_UNEXPECTED;
        text = QStringLiteral("Unknown exception");
    }
    if (text.isEmpty()) {
        // Building the text can allocate; if it throws, the slot is set with an empty description
        // so the function stays noexcept.
        try {
            text = KsHResultText(hr);
        } catch (...) {
        }
    }
    KsSetErrorInfo(text);
    return hr;
}
