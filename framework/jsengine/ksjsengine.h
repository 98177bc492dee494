#pragma once
// The JavaScript engine a designer imports a configuration script with (the base
// window's ImportScript), and tests run generated scripts with.
//
// Each TksJSEngine is a fresh engine context with a global object that holds the
// standard classes only: no print, load or read, no modules, no WebAssembly, so a
// script reaches no file and no network. Promises work, but their jobs never run.
// A script runs under limits (TksJSLimits): a watchdog thread stops it when it runs
// too long or makes the process grow too much, the collected heap is capped, and
// deep recursion ends in a catchable error. The watchdog can only stop script
// between steps, so the engine's own one-call builders of long texts (repeat,
// padStart, padEnd, join) throw a RangeError instead of making a text longer than
// StringLength or walking an array longer than that. The limits stay armed while the
// script's objects are read back, because reading runs script too (getters,
// toString, proxies); every read also checks them, and no text longer than
// ValueLength, nor more than ReadTotal characters in all, is copied out of the
// engine (a value over the limit fails the run with TksJSStop::Size). A value that
// holds a character no project file can hold (a NUL or another control character, half
// a surrogate pair) fails the run with TksJSStop::Value, naming it ("text", an
// element "names[1]"). Error and warning texts are cut to
// KS_JS_MESSAGE_LENGTH characters, saying so: a script may throw a text of millions.
//
//     TksJSEngine Engine;                              // nothing runs yet
//     if (!Engine.Evaluate(Text, FileName))            // a throw, a syntax error or a limit
//         return Fail(Engine.FailureText());           // "Line: 3, Message: SyntaxError: ..."
//     {
//         std::unique_ptr<TksJSObject> Global = Engine.GlobalObject();
//         Root->ImportFromJSObject(*Global);           // reads through TksJSObjectView
//     }                                                // objects die before their engine
//     Engine.Disarm();                                 // the run is over: the watchdog ends
//     if (Engine.Failed())                             // a read ran script that failed
//         return Fail(Engine.FailureText());
//
// A failed read answers an empty value (no names, type 0, empty text) and records
// the failure; once an engine has failed, reads answer empty without running
// anything. Nothing here throws.
//
// Only one engine may live on a thread at a time (the engine crashes on a second
// context); a second one on the same thread does not start (IsReady false).
#include "ksproperties.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

struct JSContext;
class JSObject;
class JSString;
class TksJSObject;

// The limits a script runs under. The defaults are the named constants; tests may
// lower TksJSEngine::DefaultLimits (the base window's import uses it).
inline constexpr int KS_JS_TIME_LIMIT_MS = 5000;                           // run and read-back
inline constexpr long long KS_JS_MEMORY_GROWTH_LIMIT = 256LL * 1024 * 1024; // resident memory growth
inline constexpr unsigned KS_JS_HEAP_LIMIT = 32U * 1024 * 1024;              // collected heap
inline constexpr std::size_t KS_JS_STACK_QUOTA = 1024U * 1024;               // native stack
inline constexpr long long KS_JS_MAX_SCRIPT_FILE = 4LL * 1024 * 1024;        // larger files are not read
inline constexpr long long KS_JS_STRING_LENGTH = 8LL * 1024 * 1024;          // characters one builder call makes
inline constexpr long long KS_JS_VALUE_LENGTH = 64LL * 1024;                // characters of one value read back
inline constexpr long long KS_JS_READ_TOTAL = 4LL * 1024 * 1024;             // characters read back in all
inline constexpr int KS_JS_MESSAGE_LENGTH = 300;                            // characters of an error shown

struct TksJSLimits {
    int TimeMs = KS_JS_TIME_LIMIT_MS;
    long long MemoryGrowth = KS_JS_MEMORY_GROWTH_LIMIT;
    unsigned HeapBytes = KS_JS_HEAP_LIMIT;
    std::size_t StackQuota = KS_JS_STACK_QUOTA;
    long long MaxScriptFile = KS_JS_MAX_SCRIPT_FILE;
    long long StringLength = KS_JS_STRING_LENGTH;
    long long ValueLength = KS_JS_VALUE_LENGTH;
    long long ReadTotal = KS_JS_READ_TOTAL;
};

// Why a run ended without a result.
enum class TksJSStop {
    None,     // no failure
    Error,    // an exception (a throw, a syntax or reference error, too much recursion)
    Time,     // ran past TimeMs
    Memory,   // the process grew by more than MemoryGrowth
    Engine,   // the engine ended the script itself (out of memory), or did not start
    Size,     // a value read back was longer than ValueLength, or all of them than ReadTotal
    Value,    // a value read back holds a character no project file can hold (a NUL)
};

// A warning the engine reported while the script ran.
struct TksJSNotice {
    int Line = 0;
    QString Message;
};

class TksJSEngine
{
public:
    static TksJSLimits DefaultLimits;

    explicit TksJSEngine(const TksJSLimits& Limits = DefaultLimits);
    ~TksJSEngine();
    TksJSEngine(const TksJSEngine&) = delete;
    TksJSEngine& operator=(const TksJSEngine&) = delete;

    // False when the engine could not start (then Failed, with StoppedBy Engine).
    bool IsReady() const { return FContext != nullptr; }

    // Runs Script, compiled as FileName from line 1. The first evaluation arms the
    // limits. Clears the last error first; false on any failure (see Failed). With
    // ResultText, the completion value as text (the engine's to-string).
    bool Evaluate(const QString& Script, const QString& FileName = QString(), QString* ResultText = nullptr);

    // The global object (the script's "var" variables are its members); nil when
    // the engine is not ready.
    std::unique_ptr<TksJSObject> GlobalObject();

    // Ends the run: the watchdog stops and is joined. Reads still check the time.
    void Disarm();

    // --- the outcome -------------------------------------------------------------------
    bool Failed() const { return FStop != TksJSStop::None; }
    TksJSStop StoppedBy() const { return FStop; }
    // The error report of an exception: line (from 1) and message ("ReferenceError:
    // x is not defined", "uncaught exception: 42").
    bool LastJsErrorSeen() const { return FStop == TksJSStop::Error; }
    int LastJsErrorLine() const { return FLine; }
    QString LastJsErrorMessage() const { return FMessage; }
    // What ended the run, as the person reads it: "Line: 3, Message: ..." for an
    // exception, else the limit that stopped the script; empty when nothing failed.
    QString FailureText() const;
    // A limit in bytes as the person reads it: "4 MiB", "100 bytes".
    static QString SizeText(long long Bytes);
    // Warnings reported during the run, in order.
    const QList<TksJSNotice>& Warnings() const { return FWarnings; }

    // --- for TksJSObject -----------------------------------------------------------------
    JSContext* Context() const { return FContext; }
    // False when the engine failed or a limit is reached (which then counts as the
    // failure): the caller reads nothing more.
    bool CanRun();
    // After an engine call answered false: records the pending exception (or the
    // limit that stopped the script) as the failure, keeping the first one.
    void CatchFailure();
    // The text of a value read back (Name names it in the failure; empty for a name of
    // an object), when it keeps ValueLength and ReadTotal and, for a value, holds only
    // characters a project file can hold; else empty and the run fails with
    // TksJSStop::Size or TksJSStop::Value.
    QString ReadBack(JSString* Text, const QString& Name);

private:
    static bool InterruptCallback(JSContext* Cx);
    static void WarningReporter(JSContext* Cx, struct JSErrorReport* Report);
    void Arm();
    void Watch();
    void RequestStop(TksJSStop Reason);

    TksJSLimits FLimits;
    JSContext* FContext = nullptr;
    struct TGlobal;
    std::unique_ptr<TGlobal> FGlobal;

    TksJSStop FStop = TksJSStop::None;
    int FLine = 0;
    QString FMessage;
    QList<TksJSNotice> FWarnings;
    long long FReadTotal = 0; // characters read back so far

    // The watchdog: armed by the first evaluation, ended by Disarm.
    bool FArmed = false;
    std::chrono::steady_clock::time_point FDeadline;
    long long FBaseMemory = 0;
    std::atomic<int> FStopRequest{int(TksJSStop::None)};
    std::mutex FWatchLock;
    std::condition_variable FWatchWake;
    bool FWatchEnd = false;
    std::thread FWatchdog;
};

// An object of the engine, read through the property model's view. It keeps the
// object alive (rooted) and must be destroyed before its engine.
class TksJSObject : public TksJSObjectView
{
public:
    // Name: what a failure calls the object (the key it was read by); empty for the
    // global object.
    TksJSObject(TksJSEngine& Engine, JSObject* Object, const QString& Name = QString());
    ~TksJSObject() override;

    // Own enumerable names (no symbols), in the engine's order.
    QStringList PropertyNames() const override;
    // The engine's type codes: undefined 0, object 1 (null too), function 2, string 3,
    // number 4, Boolean 5; symbols 6 and big integers 7.
    int TypeOf(const QString& Name) const override;
    QString ValueAsText(const QString& Name) const override;
    int ValueAsInt32(const QString& Name) const override;
    bool ValueAsBoolean(const QString& Name) const override;
    // A number without a fraction within +-2147483647, however the engine holds it.
    bool ValueIsInteger(const QString& Name) const override;
    std::unique_ptr<TksJSObjectView> ValueAsObject(const QString& Name) const override;

private:
    // What a failure calls the value of Key: an element "txt[0]", else the key itself.
    QString ShownName(const QString& Key) const;

    struct TRoot;
    TksJSEngine& FEngine;
    std::unique_ptr<TRoot> FRoot;
    QString FName;
};
