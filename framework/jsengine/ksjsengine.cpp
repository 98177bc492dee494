/*
 * Runs JavaScript in an embedded engine and reads values back from it under limits. TksJSEngine
 * owns one context and a global realm set up with guard wrappers that refuse oversized string
 * building; Evaluate arms a watchdog thread that, together with the interrupt callback, stops a
 * script on a time or resident-memory limit. Every failure is recorded in FStop: a limit stop
 * stays, a script error is cleared by the next Evaluate, and FailureText turns it into a message.
 * TksJSObject roots an object and reads its properties through ReadValue and CanRun, while
 * ReadBack caps the length of each text copied out and of all of them together.
 */
#include "ksjsengine.h"

#include "ksjsinit.h"
#include "ksstrutils.h"
#include "ksxmlwriter.h"

#include <js/CompilationAndEvaluation.h>
#include <js/ContextOptions.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/SourceText.h>
#include <js/Warnings.h>
#include <jsapi.h>
// Qt's "slots" keyword would break a member of the engine's object layout.
#pragma push_macro("slots")
#undef slots
#include <jsfriendapi.h>
#pragma pop_macro("slots")

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unistd.h>

// The engine's stack roots link local variables into the context by design; GCC 12
// takes that for a dangling pointer.
#pragma GCC diagnostic ignored "-Wdangling-pointer"

TksJSLimits TksJSEngine::DefaultLimits;

namespace {

// The global object's class: the engine's standard global flags and default operations, with no
// other hooks.
const JSClass GlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

// Resident memory of the process in bytes; 0 when it cannot be read.
long long ResidentMemory()
{
    // Linux's /proc/self/statm lists sizes in pages; its second field is the resident set.
    QFile Statm(QStringLiteral("/proc/self/statm"));
    if (!Statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> Fields = Statm.readAll().split(' ');
    return Fields.size() > 1 ? Fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Copies the string's UTF-16 units straight into a QString of the same length; a null string or a
// failed copy gives an empty QString.
QString ToQString(JSContext* Cx, JSString* Text)
{
    if (!Text)
        return QString();
    const std::size_t Length = JS_GetStringLength(Text);
    QString Result(qsizetype(Length), Qt::Uninitialized);
    if (!JS_CopyStringChars(Cx, mozilla::Range<char16_t>(reinterpret_cast<char16_t*>(Result.data()), Length), Text))
        return QString();
    return Result;
}

// An error text of the engine as it is shown: its first KS_JS_MESSAGE_LENGTH
// characters, and when there are more, how many there are. Only the part shown is
// converted: a script can throw a text of millions of characters, which would keep
// a message box busy for most of a minute.
QString ShownMessage(const char* Utf8)
{
    const std::size_t Bytes = std::strlen(Utf8);
    // A character takes at most four bytes; one more shows whether there is more.
    const std::size_t Head = std::min<std::size_t>(Bytes, 4 * (KS_JS_MESSAGE_LENGTH + 1));
    QString Text = QString::fromUtf8(Utf8, qsizetype(Head));
    // A text within the limit comes back whole; otherwise the full character count is taken from
    // the bytes.
    if (Head == Bytes && Text.size() <= KS_JS_MESSAGE_LENGTH)
        return Text;
    // Characters in all, as the text counts them: a four-byte one is a pair.
    long long Length = 0;
    // Counts UTF-16 units from UTF-8 bytes: each byte that is not a continuation byte starts a
    // character, and a lead byte of 0xF0 or more adds a second unit for the surrogate pair. "a",
    // "é" and a four-byte character take 1 + 2 + 4 bytes and count 1 + 1 + 2 = 4.
    for (const char* C = Utf8; *C; ++C) {
        const auto B = static_cast<unsigned char>(*C);
        Length += (B & 0xC0) != 0x80;
        Length += B >= 0xF0;
    }
    qsizetype Cut = KS_JS_MESSAGE_LENGTH;
    // The cut does not split a surrogate pair: when the last kept unit is its first half, that is
    // dropped too.
    if (Text.at(Cut - 1).isHighSurrogate())
        --Cut;
    Text.truncate(Cut);
    return Text + QStringLiteral("... (the message is cut here; it holds %1 characters)").arg(Length);
}

// The file name the engine's own guards are compiled under; frames of it are skipped
// when an error names the script's line.
constexpr char KGuardFile[] = "kestrova:limits";

// Runs before the script, in its global: the builders of one long text in one call
// (and the walk of a long array that join is) refuse what a watchdog could not stop
// in time. The error names the script's line that called them.
QString GuardScript(long long Limit)
{
    // The guard script takes Reflect.apply, Object.defineProperty and the constructors once,
    // before any user script runs, so replacing them later does not change the guards. Each
    // wrapped method keeps its name and length, stays non-enumerable, checks its arguments first
    // and rethrows errors that name the guard file with the calling script's file and line. With a
    // limit of 1000, "ab".repeat(600) asks for 1200 characters and is refused.
    return QStringLiteral(R"((function (limit) {
"use strict";
const apply = Reflect.apply, define = Object.defineProperty, box = Object, num = Number, str = String;
const Err = Error, RangeErr = RangeError, file = "%2";
function caller() {
  for (const frame of str(new Err().stack).split("\n")) {
    const m = /@(.*):(\d+):\d+$/.exec(frame);
    if (m && m[1] !== file) return [m[1], num(m[2])];
  }
  return ["", 0];
}
function refuse(what) {
  throw new RangeErr(what + " is more than a script may make", ...caller());
}
const text = name => name + ": a text of more than " + limit + " characters";
function guard(proto, name, check) {
  const original = proto[name];
  const f = {[name](...args) {
    check(this, args);
    try {
      return apply(original, this, args);
    } catch (e) {
      // The engine's own errors name the script's line, not this one.
      throw e instanceof Err && e.fileName === file ? new e.constructor(e.message, ...caller()) : e;
    }
  }}[name];
  define(f, "length", {value: original.length});
  define(proto, name, {value: f, writable: true, enumerable: false, configurable: true});
}
guard(String.prototype, "repeat", (self, a) => { if (self != null && str(self).length * num(a[0]) > limit) refuse(text("repeat")); });
guard(String.prototype, "padStart", (self, a) => { if (num(a[0]) > limit) refuse(text("padStart")); });
guard(String.prototype, "padEnd", (self, a) => { if (num(a[0]) > limit) refuse(text("padEnd")); });
guard(Array.prototype, "join", (self, a) => { if (self != null && num(box(self).length) > limit) refuse("join: an array of more than " + limit + " elements"); });
})(%1);)")
        .arg(Limit)
        .arg(QLatin1String(KGuardFile));
}

// Whole seconds are shown as seconds: 2000 gives "2 s", 1500 gives "1500 ms".
QString Duration(int Ms)
{
    return Ms % 1000 == 0 ? QStringLiteral("%1 s").arg(Ms / 1000) : QStringLiteral("%1 ms").arg(Ms);
}

} // namespace

// The global object, rooted for the life of the engine, and the realm entered with it.
struct TksJSEngine::TGlobal {
    explicit TGlobal(JSContext* Cx) : Object(Cx) {}
    JS::PersistentRootedObject Object;
    JS::Realm* OldRealm = nullptr;
};

// Keeps one object rooted while its TksJSObject lives, so the collector does not free it.
struct TksJSObject::TRoot {
    TRoot(JSContext* Cx, JSObject* O) : Object(Cx, O) {}
    JS::PersistentRootedObject Object;
};

// ---------------------------------------------------------------------------------------
// The engine

TksJSEngine::TksJSEngine(const TksJSLimits& Limits) : FLimits(Limits)
{
    // FStop starts as Engine, so any early return leaves an engine whose FailureText says it could
    // not be started; only a full start sets None.
    FStop = TksJSStop::Engine;
    if (!KsJSInit() || !KsJSClaimThread())
        return;
    // The heap limit is handed to the context here and set again inside the realm below.
    JSContext* Cx = JS_NewContext(FLimits.HeapBytes);
    std::unique_ptr<TGlobal> Global;
    bool InRealm = false;
    const auto Start = [&] {
        if (!Cx)
            return false;
        // The context's private pointer leads the static callbacks back to this engine.
        JS_SetContextPrivate(Cx, this);
        JS_SetNativeStackQuota(Cx, FLimits.StackQuota);
        // WebAssembly is turned off for scripts run here.
        JS::ContextOptionsRef(Cx).setWasm(false).setWasmBaseline(false).setWasmIon(false);
        // Without a job queue, a promise reaction crashes the engine; the jobs never run.
        if (!js::UseInternalJobQueues(Cx) || !JS::InitSelfHostedCode(Cx)
            || !JS_AddInterruptCallback(Cx, InterruptCallback))
            return false;
        JS::SetWarningReporter(Cx, WarningReporter);
        JS::RealmOptions Options;
        Global = std::make_unique<TGlobal>(Cx);
        Global->Object = JS_NewGlobalObject(Cx, &GlobalClass, nullptr, JS::FireOnNewGlobalHook, Options);
        if (!Global->Object)
            return false;
        // The realm entered here stays entered for the engine's life; OldRealm is what the
        // destructor returns to.
        Global->OldRealm = JS::EnterRealm(Cx, Global->Object);
        InRealm = true;
        if (!JS::InitRealmStandardClasses(Cx))
            return false;
        // What the collected heap may hold (the context was made with it; said again
        // so that no default of the engine replaces it).
        JS_SetGCParameter(Cx, JSGC_MAX_BYTES, FLimits.HeapBytes);
        // The guards run before any user script, with the string limit written into their text.
        const QString Guards = GuardScript(FLimits.StringLength);
        JS::CompileOptions GuardOptions(Cx);
        GuardOptions.setFileAndLine(KGuardFile, 1);
        JS::SourceText<char16_t> Source;
        JS::RootedValue Ignored(Cx);
        return Source.init(Cx, reinterpret_cast<const char16_t*>(Guards.utf16()), std::size_t(Guards.size()),
                           JS::SourceOwnership::Borrowed)
            && JS::Evaluate(Cx, GuardOptions, Source, &Ignored);
    };
    // A failed start undoes what was done in reverse order: leave the realm, drop the global's
    // root while the context still exists, destroy the context and give the thread back.
    if (!Start()) {
        if (InRealm)
            JS::LeaveRealm(Cx, Global->OldRealm);
        Global.reset();
        if (Cx)
            JS_DestroyContext(Cx);
        KsJSReleaseThread();
        return;
    }
    FContext = Cx;
    FGlobal = std::move(Global);
    FStop = TksJSStop::None;
}

TksJSEngine::~TksJSEngine()
{
    // The watchdog thread is stopped first, since it calls into FContext.
    Disarm();
    if (!FContext)
        return;
    JS::LeaveRealm(FContext, FGlobal->OldRealm);
    // The global's root must go before its context is destroyed.
    FGlobal.reset();
    JS_DestroyContext(FContext);
    KsJSReleaseThread();
}

// Runs one script in the global realm and, when ResultText is given, converts its completion value
// to text. False means the script failed or a limit stopped it, during this run or before;
// FailureText then says why.
bool TksJSEngine::Evaluate(const QString& Script, const QString& FileName, QString* ResultText)
{
    if (ResultText)
        ResultText->clear();
    if (!FContext)
        return false;
    // Each evaluation reports only its own errors; a limit that stopped the script
    // stays.
    if (FStop == TksJSStop::Error) {
        FStop = TksJSStop::None;
        FLine = 0;
        FMessage.clear();
    }
    // Arm does nothing while FArmed is already set, keeping the deadline and memory base it set
    // before.
    Arm();
    if (!CanRun())
        return false;
    // The UTF-8 file name names the script in error reports and stack frames, which the guards use
    // to find the calling line.
    const QByteArray File = FileName.toUtf8();
    JS::CompileOptions Options(FContext);
    Options.setFileAndLine(File.constData(), 1);
    JS::SourceText<char16_t> Source;
    JS::RootedValue Result(FContext);
    if (!Source.init(FContext, reinterpret_cast<const char16_t*>(Script.utf16()), std::size_t(Script.size()),
                     JS::SourceOwnership::Borrowed)
        || !JS::Evaluate(FContext, Options, Source, &Result)) {
        CatchFailure();
        return false;
    }
    if (ResultText) {
        // Converting the result may run the script's own toString, so it can fail or hit a limit
        // like the script itself.
        JS::RootedString Text(FContext, JS::ToString(FContext, Result));
        if (!Text) {
            CatchFailure();
            return false;
        }
        *ResultText = ToQString(FContext, Text);
    }
    // A stop requested during the run turns a successful evaluation into false.
    return CanRun();
}

// A view of the global object with an empty name; null when the engine did not start.
std::unique_ptr<TksJSObject> TksJSEngine::GlobalObject()
{
    if (!FContext)
        return nullptr;
    return std::make_unique<TksJSObject>(*this, FGlobal->Object);
}

QString TksJSEngine::SizeText(long long Bytes)
{
    return ByteSizeText(Bytes);
}

// Error texts give the line and message, time and memory texts quote the limits, and size and
// value stops carry the message ReadBack wrote.
QString TksJSEngine::FailureText() const
{
    switch (FStop) {
    case TksJSStop::None:
        return QString();
    case TksJSStop::Error:
        return QStringLiteral("Line: %1, Message: %2").arg(FLine).arg(FMessage);
    case TksJSStop::Time:
        return QStringLiteral("The script ran longer than %1 and was stopped.").arg(Duration(FLimits.TimeMs));
    case TksJSStop::Memory:
        return QStringLiteral("The script used more than %1 of memory and was stopped.").arg(SizeText(FLimits.MemoryGrowth));
    case TksJSStop::Size:
    case TksJSStop::Value:
        return FMessage;
    case TksJSStop::Engine:
        break;
    }
    // An Engine stop with a context means the engine ended the script without an exception, which
    // is reported as out of memory.
    return FContext ? QStringLiteral("The JavaScript engine stopped the script (out of memory).")
                    : QStringLiteral("The JavaScript engine could not be started.");
}

// --- limits -------------------------------------------------------------------------------

void TksJSEngine::Arm()
{
    if (FArmed || !FContext)
        return;
    FArmed = true;
    // The deadline counts from arming, and memory growth from the resident size at that moment; a
    // base of 0, when statm cannot be read, turns the memory check off.
    FDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FLimits.TimeMs);
    FBaseMemory = ResidentMemory();
    // The watchdog runs on its own thread until Disarm.
    FWatchdog = std::thread([this] { Watch(); });
}

// Sets FWatchEnd under the lock and wakes the watchdog, so it leaves its wait at once instead of
// at the next tick, then waits for the thread to end.
void TksJSEngine::Disarm()
{
    if (!FWatchdog.joinable())
        return;
    {
        std::lock_guard<std::mutex> Lock(FWatchLock);
        FWatchEnd = true;
    }
    FWatchWake.notify_all();
    FWatchdog.join();
}

void TksJSEngine::Watch()
{
    std::unique_lock<std::mutex> Lock(FWatchLock);
    while (!FWatchEnd) {
        // Wakes every 10 ms, or at once when Disarm notifies.
        FWatchWake.wait_for(Lock, std::chrono::milliseconds(10));
        if (FWatchEnd)
            break;
        // Time is checked before memory, and RequestStop keeps only the first reason, so a later
        // tick cannot replace it.
        if (std::chrono::steady_clock::now() >= FDeadline)
            RequestStop(TksJSStop::Time);
        else if (FBaseMemory > 0 && ResidentMemory() - FBaseMemory > FLimits.MemoryGrowth)
            RequestStop(TksJSStop::Memory);
        // Asked again on every tick: script that runs later (a getter) stops too.
        if (FStopRequest.load() != int(TksJSStop::None))
            JS_RequestInterruptCallback(FContext);
    }
}

void TksJSEngine::RequestStop(TksJSStop Reason)
{
    int None = int(TksJSStop::None);
    // The exchange fails when a reason is already stored, so the first one stays.
    FStopRequest.compare_exchange_strong(None, int(Reason));
}

// Called by the engine on the script's thread when an interrupt was requested; it also checks the
// deadline itself.
bool TksJSEngine::InterruptCallback(JSContext* Cx)
{
    auto* Engine = static_cast<TksJSEngine*>(JS_GetContextPrivate(Cx));
    if (!Engine)
        return true;
    if (Engine->FArmed && std::chrono::steady_clock::now() >= Engine->FDeadline)
        Engine->RequestStop(TksJSStop::Time);
    // False ends the script without an exception.
    return Engine->FStopRequest.load() == int(TksJSStop::None);
}

// Promotes a pending stop request into FStop, where it then stays; Evaluate and the reads ask this
// before and after calling into the engine.
bool TksJSEngine::CanRun()
{
    if (!FContext)
        return false;
    if (FStop != TksJSStop::None)
        return false;
    if (FArmed && std::chrono::steady_clock::now() >= FDeadline)
        RequestStop(TksJSStop::Time);
    const int Request = FStopRequest.load();
    if (Request != int(TksJSStop::None)) {
        FStop = TksJSStop(Request);
        return false;
    }
    return true;
}

// Records why the last engine call failed. A stop already recorded is kept, but the pending
// exception is still taken and cleared so the next call starts without one.
void TksJSEngine::CatchFailure()
{
    if (!FContext)
        return;
    if (!JS_IsExceptionPending(FContext)) {
        // Ended without an exception: a limit, or the engine itself.
        if (FStop == TksJSStop::None) {
            const int Request = FStopRequest.load();
            FStop = Request != int(TksJSStop::None) ? TksJSStop(Request) : TksJSStop::Engine;
        }
        return;
    }
    JS::ExceptionStack Exception(FContext);
    const bool Stolen = JS::StealPendingExceptionStack(FContext, &Exception);
    JS_ClearPendingException(FContext);
    if (FStop != TksJSStop::None)
        return;
    FStop = TksJSStop::Error;
    FLine = 0;
    // Defaults that stand when the exception cannot be taken or reported.
    FMessage = QStringLiteral("unknown error");
    if (!Stolen)
        return;
    // The report is built without running script (no toString, no getters).
    JS::ErrorReportBuilder Report(FContext);
    if (Report.init(FContext, Exception, JS::ErrorReportBuilder::NoSideEffects)) {
        // The line and message are replaced only when the builder produced them.
        if (Report.report())
            FLine = int(Report.report()->lineno);
        if (Report.toStringResult())
            FMessage = ShownMessage(Report.toStringResult().c_str());
    }
    JS_ClearPendingException(FContext);
}

// Copies a script string out under the limits. Its length is checked against the limit for one
// value and against the running total FReadTotal, which grows with each accepted read: with limits
// 1000 and 5000, six values of 900 characters stop at the sixth, whose total would be 5400. An
// empty Name marks a property name.
QString TksJSEngine::ReadBack(JSString* Text, const QString& Name)
{
    if (!Text || !CanRun())
        return QString();
    // The length of a text the script joined together is known without making it whole.
    const long long Length = (long long)JS_GetStringLength(Text);
    if (Length > FLimits.ValueLength || FReadTotal + Length > FLimits.ReadTotal) {
        FStop = TksJSStop::Size;
        FLine = 0;
        FMessage = Length > FLimits.ValueLength && Name.isEmpty()
            ? QStringLiteral("A name in the script is longer than %1 characters; nothing was read.").arg(FLimits.ValueLength)
            : Length > FLimits.ValueLength
            ? QStringLiteral("The value of \"%1\" is longer than %2 characters; nothing was read.")
                  .arg(Name.left(64))
                  .arg(FLimits.ValueLength)
            : QStringLiteral("The script's values are longer than %1 characters in all; nothing was read.")
                  .arg(FLimits.ReadTotal);
        return QString();
    }
    FReadTotal += Length;
    QString Result = ToQString(FContext, Text);
    // Property names are returned without the check for characters a project file cannot hold.
    if (Name.isEmpty())
        return Result;
    if (const QString Unwritable = XmlUnwritableCharacter(Result); !Unwritable.isEmpty()) {
        FStop = TksJSStop::Value;
        FLine = 0;
        FMessage = QStringLiteral("The value of \"%1\" holds %2, which a project file cannot hold; nothing was read.")
                       .arg(Name.left(64), Unwritable);
        return QString();
    }
    return Result;
}

// Warnings do not stop the script; each is kept with its line and a shortened message.
void TksJSEngine::WarningReporter(JSContext* Cx, JSErrorReport* Report)
{
    auto* Engine = static_cast<TksJSEngine*>(JS_GetContextPrivate(Cx));
    if (!Engine || !Report)
        return;
    Engine->FWarnings.append({int(Report->lineno), Report->message() ? ShownMessage(Report->message().c_str()) : QString()});
}

// ---------------------------------------------------------------------------------------
// Objects

TksJSObject::TksJSObject(TksJSEngine& Engine, JSObject* Object, const QString& Name)
    : FEngine(Engine), FRoot(std::make_unique<TRoot>(Engine.Context(), Object)), FName(Name)
{
}

// Numeric keys are shown as an index of this object's name: key "3" of "items" gives "items[3]";
// other keys, and keys of an unnamed object, are shown as they are.
QString TksJSObject::ShownName(const QString& Key) const
{
    const bool Index = !Key.isEmpty() && std::all_of(Key.begin(), Key.end(), [](QChar C) { return C >= u'0' && C <= u'9'; });
    return Index && !FName.isEmpty() ? FName + u'[' + Key + u']' : Key;
}

TksJSObject::~TksJSObject() = default;

namespace {

// Reads Name of Object into Value; false (recorded by the engine) on a failure.
bool ReadValue(TksJSEngine& Engine, JS::HandleObject Object, const QString& Name, JS::MutableHandleValue Value)
{
    // Reading a property may run a getter, so the limits are checked before and again after.
    if (!Engine.CanRun() || !Object)
        return false;
    if (!JS_GetUCProperty(Engine.Context(), Object, reinterpret_cast<const char16_t*>(Name.utf16()),
                          std::size_t(Name.size()), Value)) {
        Engine.CatchFailure();
        return false;
    }
    return Engine.CanRun();
}

} // namespace

// Lists own property keys only: integer keys become decimal text, string keys go through ReadBack
// without a name, and symbol keys are left out. Any stop gives an empty list rather than a partial
// one.
QStringList TksJSObject::PropertyNames() const
{
    QStringList Names;
    JSContext* Cx = FEngine.Context();
    if (!FEngine.CanRun() || !FRoot->Object)
        return Names;
    JS::RootedIdVector Ids(Cx);
    if (!js::GetPropertyKeys(Cx, FRoot->Object, JSITER_OWNONLY, &Ids)) {
        FEngine.CatchFailure();
        return Names;
    }
    Names.reserve(qsizetype(Ids.length()));
    for (std::size_t I = 0; I < Ids.length(); ++I) {
        // A long list is checked against the limits as it is copied.
        if (I % 4096 == 4095 && !FEngine.CanRun())
            return QStringList();
        const jsid Id = Ids[I];
        if (Id.isInt())
            Names << QString::number(Id.toInt());
        else if (Id.isString())
            Names << FEngine.ReadBack(Id.toString(), QString());
    }
    return FEngine.CanRun() ? Names : QStringList();
}

// Returns the typeof code of the property, or jsUndefined when it cannot be read.
int TksJSObject::TypeOf(const QString& Name) const
{
    JS::RootedValue Value(FEngine.Context());
    if (!ReadValue(FEngine, FRoot->Object, Name, &Value))
        return jsUndefined;
    return int(JS_TypeOfValue(FEngine.Context(), Value));
}

QString TksJSObject::ValueAsText(const QString& Name) const
{
    JSContext* Cx = FEngine.Context();
    JS::RootedValue Value(Cx);
    if (!ReadValue(FEngine, FRoot->Object, Name, &Value))
        return QString();
    // Conversion may call the value's own toString or valueOf, so it can fail like script.
    JS::RootedString Text(Cx, JS::ToString(Cx, Value));
    if (!Text) {
        FEngine.CatchFailure();
        return QString();
    }
    return FEngine.ReadBack(Text, ShownName(Name));
}

// Converts with the language's ToInt32, which wraps modulo 2^32: 4294967297 gives 1 and 2147483648
// gives -2147483648. Failures and stops give 0.
int TksJSObject::ValueAsInt32(const QString& Name) const
{
    JSContext* Cx = FEngine.Context();
    JS::RootedValue Value(Cx);
    if (!ReadValue(FEngine, FRoot->Object, Name, &Value))
        return 0;
    std::int32_t N = 0;
    if (!JS::ToInt32(Cx, Value, &N)) {
        FEngine.CatchFailure();
        return 0;
    }
    return FEngine.CanRun() ? int(N) : 0;
}

// ToBoolean runs no script, so only the read itself is checked.
bool TksJSObject::ValueAsBoolean(const QString& Name) const
{
    JS::RootedValue Value(FEngine.Context());
    if (!ReadValue(FEngine, FRoot->Object, Name, &Value))
        return false;
    return JS::ToBoolean(Value);
}

// Looks at the stored number without converting it: 3 and -2147483647 pass, while 3.5, NaN and the
// text "3" do not, nor does -2147483648, whose absolute value is above 2147483647.
bool TksJSObject::ValueIsInteger(const QString& Name) const
{
    JS::RootedValue Value(FEngine.Context());
    if (!ReadValue(FEngine, FRoot->Object, Name, &Value) || !Value.isNumber())
        return false;
    const double N = Value.toNumber();
    return std::isfinite(N) && N == std::trunc(N) && std::fabs(N) <= 2147483647.0;
}

std::unique_ptr<TksJSObjectView> TksJSObject::ValueAsObject(const QString& Name) const
{
    JS::RootedValue Value(FEngine.Context());
    if (!ReadValue(FEngine, FRoot->Object, Name, &Value) || !Value.isObject())
        return nullptr;
    // The child is rooted in turn and named after the property, so its numeric keys show as
    // "name[i]".
    return std::make_unique<TksJSObject>(FEngine, &Value.toObject(), ShownName(Name));
}
