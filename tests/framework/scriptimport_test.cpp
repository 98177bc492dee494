// Script import: a designer runs a configuration script in the JavaScript engine
// and reads the script's global objects into a property tree. A script that fails,
// runs too long, grows too much or reaches for files changes nothing and answers
// an error naming its line or the limit that stopped it.
#include "designer_fixture.h"

#include "ksjsengine.h"
#include "ksprompt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

// The tree the scripts are read into: a text, a number, a Boolean, a number array,
// a text array and a block.
class TImportPair : public TksArrayProperty
{
    // An array of two integer slots with starting values 1 and 2. Its value reads "[1, 2]" in
    // kDefaults.
    KS_PROPERTY_CLASS(TImportPair, TksArrayProperty)
public:
    explicit TImportPair(const TksCreateArgs& Args) : TksArrayProperty(Args)
    {
        Slot("First").Value("1");
        Slot("Second").Value("2");
    }
};

class TImportNames : public TksArrayProperty
{
    KS_PROPERTY_CLASS(TImportNames, TksArrayProperty)
public:
    explicit TImportNames(const TksCreateArgs& Args) : TksArrayProperty(Args)
    {
        // Each element is quoted with double quotes, which is why the Names value reads ["a",
        // "b"].
        Describe().Quotes(QStringLiteral("\""), QStringLiteral("\""));
        Slot("A").Value("a");
        Slot("B").Value("b");
    }
};

// A block with one text slot and no starting value, so Inner.Text is empty in kDefaults.
class TImportInner : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TImportInner, TksSubItemProperty)
public:
    explicit TImportInner(const TksCreateArgs& Args) : TksSubItemProperty(Args) {}
};

// The import target. Text, Count and Flag start at "t", "0" and "false", next to the two arrays
// and the block.
class TImportTarget : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TImportTarget, TksSubItemProperty)
public:
    explicit TImportTarget(const TksCreateArgs& Args) : TksSubItemProperty(Args)
    {
        Slot("Text").Value("t");
        Slot("Count").Value("0");
        Slot("Flag").Value("false");
    }
};

} // namespace

// The slot lists fix each class's slot order and the class created for each slot.
KS_PROPERTY_SLOTS(TImportPair,
    {"First", ksSlot<TksIntProperty>},
    {"Second", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TImportNames,
    {"A", ksSlot<TksStrProperty>},
    {"B", ksSlot<TksStrProperty>})

KS_PROPERTY_SLOTS(TImportInner,
    {"Text", ksSlot<TksStrProperty>})

KS_PROPERTY_SLOTS(TImportTarget,
    {"Text", ksSlot<TksStrProperty>},
    {"Count", ksSlot<TksIntProperty>},
    {"Flag", ksSlot<TksBoolProperty>},
    {"Ints", ksSlot<TImportPair>},
    {"Names", ksSlot<TImportNames>},
    {"Inner", ksSlot<TImportInner>})

namespace {

// The test designer with an import: every global object is read into a set of the
// document of its own, in the engine's order.
class TImportDesigner : public TTestDesigner
{
public:
    // The ID of the set that New adds, and that Root looks up.
    static constexpr int TargetID = -2;
    bool New(bool ATemplateMode) override
    {
        // The base document is created first, then the set holding the import target is added to
        // it.
        TTestDesigner::New(ATemplateMode);
        TksPropItem* Set = PropSets.Add();
        Set->ItemID = TargetID;
        Set->CreateProperty<TImportTarget>(0, 0);
        return true;
    }
    void ImportFromGlobalObject(const TksJSObjectView& Global, int Level) override
    {
        // Only globals at level 0 whose value is an object are read, each one into the same Root,
        // in the engine's name order. A key that a later global also sets overwrites the earlier
        // one, as the "later wins" case expects.
        for (const QString& Name : Global.PropertyNames())
            if (Level == 0 && Global.TypeOf(Name) == TksJSObjectView::jsObject)
                if (std::unique_ptr<TksJSObjectView> Object = Global.ValueAsObject(Name))
                    Root().ImportFromJSObject(*Object);
    }
    // Valid only after New has added the target set.
    TksBaseProperty& Root() { return *PropSets.FindByID(TargetID)->Property; }
    // "text|count|flag|ints|names|inner text"
    QString Values()
    {
        // Resolves a dotted slot path from Root and returns that slot's value as text.
        auto V = [this](const char* Path) {
            TksBaseProperty* P = &Root();
            for (const QString& Slot : QString::fromLatin1(Path).split(QLatin1Char('.')))
                P = &P->Prop(Slot);
            return P->GetValue();
        };
        return QStringList({V("Text"), V("Count"), V("Flag"), V("Ints"), V("Names"), V("Inner.Text")}).join('|');
    }
};

// What Values gives for a fresh target: the starting values and an empty Inner.Text.
const QString kDefaults = QStringLiteral("t|0|false|[1, 2]|[\"a\", \"b\"]|");

class ScriptImport : public ::testing::Test
{
protected:
    // Batch mode is set before New, which must succeed, or every test would read from a missing
    // target.
    void SetUp() override
    {
        TTestInstallation::SetItemInfo(D);
        D.Mode = pmBatch;
        D.FillSupportFiles();
        ASSERT_TRUE(D.New(false));
    }
    // The limits are static and some cases change them, so they are put back to their defaults
    // after each test.
    void TearDown() override { TksJSEngine::DefaultLimits = TksJSLimits(); }

    // Writes the script into the temporary directory and returns its path. A file that cannot be
    // opened fails the test but still returns the path.
    QString Write(const QString& Name, const QByteArray& Text)
    {
        const QString Path = Dir.filePath(Name);
        QFile F(Path);
        EXPECT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Text);
        return Path;
    }

    TTestInstallation Installation;
    TImportDesigner D;
    QTemporaryDir Dir;
    KsScriptedPromptService Prompts;
    // Declared after Prompts and so constructed after it. While the fixture lives, prompts go to
    // the scripted service, whose Messages the tests read.
    KsPromptScope PromptScope{Prompts};
};

// "Error importing file "<file>". " CR LF Detail.
QString ImportError(const QString& File, const QString& Detail)
{
    // The import error puts the file line first, then a CR LF, then the detail.
    return "Error importing file \"" + File + "\". \r\n" + Detail;
}

TEST_F(ScriptImport, ScriptsAnswerTheirResultErrorAndValues)
{
    struct Case {
        const char* Name;
        QByteArray Script;
        bool Imported;
        QString Error; // the detail after the file line; empty when imported
        QString Values;
        // Cases that leave Limits out use the engine's default limits.
        TksJSLimits Limits = {};
    };
    TksJSLimits Quick;
    Quick.TimeMs = 300;
    TksJSLimits SmallMemory;
    SmallMemory.MemoryGrowth = 64LL * 1024 * 1024;
    SmallMemory.TimeMs = 600000; // a busy machine fills slowly: the memory must end it
    TksJSLimits SmallFile;
    // The plain script in the size cases, var a = {text: "x"};, is 20 bytes. Adding 44 blanks
    // gives exactly 64 bytes, which runs; adding 45 gives 65, which is refused unread.
    SmallFile.MaxScriptFile = 64;

    // In the first case, b's non-integer 13.5, its text flag "false" and its numeric text 5 are
    // all ignored. Only two of the three ints fit, giving [100, 20]. The single name replaces only
    // "a", giving ["x", "b"], and the numeric inner text is ignored.
    const Case Cases[] = {
        {"keys in any case, values of the wrong type ignored, indices past the slots ignored",
         "var a = {TEXT: \"h\\u00e9llo\", cOUNT: 12, Flag: true, ints: [100, 20, 30], names: [\"x\"],\n"
         "         inner: {text: 7}, other: 1};\n"
         "var b = {count: 13.5, flag: \"false\", text: 5};\n"
         "var c = 5, d = null, e = function () {};",
         true, QString(), "h\u00e9llo|12|true|[100, 20]|[\"x\", \"b\"]|"},
        {"two globals: the later wins", "var a = {text: \"first\", count: 1}; var b = {text: \"second\"};", true,
         QString(), "second|1|false|[1, 2]|[\"a\", \"b\"]|"},
        {"a number element takes only an integer", "var a = {ints: [\"1);x(\", 2010]};", true, QString(),
         "t|0|false|[1, 2010]|[\"a\", \"b\"]|"},
        {"a syntax error on line 3", "var a = {text: \"x\"};\n\nvar b = {;\n", false,
         "Line: 3, Message: SyntaxError: expected property name, got ';'", kDefaults},
        {"a reference error", "var a = {text: \"x\"};\nnoSuchName();", false,
         "Line: 2, Message: ReferenceError: noSuchName is not defined", kDefaults},
        {"a thrown number", "var a = {text: \"x\"};\nthrow 42;", false, "Line: 2, Message: uncaught exception: 42",
         kDefaults},
        {"deep recursion", "function f(n) { return f(n + 1) + 1; }\nf(0);", false,
         "Line: 1, Message: InternalError: too much recursion", kDefaults},
        {"an endless loop", "var a = {text: \"x\"};\nfor (;;) {}", false,
         "The script ran longer than 300 ms and was stopped.", kDefaults, Quick},
        {"an endless getter of a matched key, after a key that was read",
         "var a = {count: 5, get text() { for (;;) {} }};", false,
         "The script ran longer than 300 ms and was stopped.", kDefaults, Quick},
        {"a failing getter", "var a = {get text() { throw new Error(\"no\"); }};", false,
         "Line: 1, Message: Error: no", kDefaults},
        {"an array of 1e8 elements", "var a = {ints: new Array(1e8).fill(7)};", false,
         "The script used more than 64 MiB of memory and was stopped.", kDefaults, SmallMemory},
        {"promise jobs never run, a module import does not load",
         "var a = {text: \"ok\"};\n"
         "Promise.resolve().then(function () { a.text = \"job\"; });\n"
         "var p = import(\"x\");",
         true, QString(), "ok|0|false|[1, 2]|[\"a\", \"b\"]|"},
        {"no file, shell or WebAssembly functions",
         "var a = {text: [typeof read, typeof load, typeof print, typeof readline, typeof os,\n"
         "                typeof snarf, typeof WebAssembly].join()};",
         true, QString(), "undefined,undefined,undefined,undefined,undefined,undefined,undefined|0|false|[1, 2]|[\"a\", \"b\"]|"},
        {"a text holding NUL, which no project file holds", "var a = {count: 3, text: \"dd\\u0000.MM.yyyy\"};", false,
         "The value of \"text\" holds a NUL character (U+0000), which a project file cannot hold; nothing was read.",
         kDefaults},
        {"a text holding half a surrogate pair", "var a = {text: \"x\\ud83d\"};", false,
         "The value of \"text\" holds an unpaired surrogate (U+D83D), which a project file cannot hold; nothing was "
         "read.",
         kDefaults},
        {"a text holding a control character XML does not allow", "var a = {text: \"a\\u0001b\"};", false,
         "The value of \"text\" holds a control character (U+0001), which a project file cannot hold; nothing was "
         "read.",
         kDefaults},
        {"an element is named by its array and index", "var a = {names: [\"x\", \"y\\u0000\"]};", false,
         "The value of \"names[1]\" holds a NUL character (U+0000), which a project file cannot hold; nothing was "
         "read.",
         kDefaults},
        {"a long element is named so too", "var a = {names: [\"x\".repeat(65537)]};", false,
         "The value of \"names[0]\" is longer than 65536 characters; nothing was read.", kDefaults},
        {"a text holding a CR and a whole pair", "var a = {text: \"Prev\\ryear \\ud83d\\ude00\"};", true, QString(),
         "Prev\ryear \U0001F600|0|false|[1, 2]|[\"a\", \"b\"]|"},
        {"a file of the size limit runs", "var a = {text: \"x\"};" + QByteArray(64 - 20, ' '), true, QString(),
         "x|0|false|[1, 2]|[\"a\", \"b\"]|", SmallFile},
        {"a file over the size limit is not run", "var a = {text: \"x\"};" + QByteArray(64 - 19, ' '), false,
         "The file is larger than 64 bytes; it was not read.", kDefaults, SmallFile},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case starts from a fresh document, so a value left by an earlier case cannot hide a
        // failed import.
        ASSERT_TRUE(D.New(false));
        TksJSEngine::DefaultLimits = C.Limits;
        const QString File = Write(QStringLiteral("import.js"), C.Script);
        // The refresh count must rise by one for a successful import and stay the same after a
        // failure.
        const int Refreshes = D.Refreshes;
        // Preset to a non-empty text, so a success must clear Error rather than leave it
        // unchanged.
        QString Error = QStringLiteral("garbage");
        EXPECT_EQ(D.ImportScript(File, Error), C.Imported);
        EXPECT_EQ(Error, C.Error.isEmpty() ? QString() : ImportError(File, C.Error)) << Error.toStdString();
        EXPECT_EQ(D.Values(), C.Values) << D.Values().toStdString();
        EXPECT_EQ(D.Refreshes, Refreshes + (C.Imported ? 1 : 0)) << "a failed import leaves the designer alone";
    }
    // No case may raise a prompt, since every error goes back through Error.
    EXPECT_TRUE(Prompts.Messages.empty());
}

// The process's peak resident memory in bytes.
long long PeakMemory()
{
    // On Linux ru_maxrss is in kilobytes, hence the factor of 1024. Because it is a peak, a
    // difference between two readings counts only growth past the earlier maximum.
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_maxrss * 1024LL;
}

// The processor time the process has taken so far, its threads together, in ms: what
// a run costs, however many other programs share the machine.
long long ProcessorMs()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    // User time and system time are added together. For example, 1 s 600000 µs of user time plus 0
    // s 500000 µs of system time gives 1000 + 1100 = 2100 ms.
    return (Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) * 1000LL
           + (Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1000;
}

// Scripts that would make a huge text in one call of the engine, or hand back values
// longer than an import reads, are refused quickly and without growing the process;
// a normal import right after works.
TEST_F(ScriptImport, OversizedTextsAreRefusedWithinTheLimits)
{
    // The expected RangeError text; the first argument is the line and the second is what was
    // refused.
    const QString Builder = QStringLiteral("Line: %1, Message: RangeError: %2 is more than a script may make");
    const QString Text = QStringLiteral("a text of more than 8388608 characters");
    struct Case {
        const char* Name;
        QByteArray Script;
        QString Error;
    };
    // Making text stops at 8388608 characters (2^23), a single value at 65536, and all values
    // together at 4194304. Seventy values of 65536 characters total 4587520, which is past the
    // last limit. An error message is cut at 300 characters: 20 characters of "uncaught exception:
    // " plus 280 x's make 300, and the total of 8388628 is 2^23 plus those 20.
    const Case Cases[] = {
        {"one repeat of 2^29 characters", "var s = \"x\".repeat(1<<29); var CalendarDef = {dtype: s};\nvar a = {text: s};",
         Builder.arg(1).arg("repeat: " + Text)},
        {"a join over 1e8 holes", "var a = {text: \"ok\"};\nvar b = {text: new Array(1e8).join(\"x\")};",
         Builder.arg(2).arg("join: an array of more than 8388608 elements")},
        {"a pad in a function", "function f() {\n  return \"\".padStart(1e9, \"ab\");\n}\nvar a = {text: f()};",
         Builder.arg(2).arg("padStart: " + Text)},
        {"padEnd through call", "var a = {text: String.prototype.padEnd.call(\"x\", 2 ** 30)};",
         Builder.arg(1).arg("padEnd: " + Text)},
        {"a text doubled to 2^29 characters, read back",
         "var s = \"x\"; for (var i = 0; i < 29; ++i) s += s;\nvar a = {text: s};",
         "The value of \"text\" is longer than 65536 characters; nothing was read."},
        {"one character over a value's length", "var a = {text: \"x\".repeat(65537)};",
         "The value of \"text\" is longer than 65536 characters; nothing was read."},
        {"a value from a getter", "var a = {get text() { return \"y\".repeat(70000); }};",
         "The value of \"text\" is longer than 65536 characters; nothing was read."},
        {"values longer than all an import reads",
         "for (var i = 0; i < 70; ++i) this[\"g\" + i] = {text: \"x\".repeat(65536)};",
         "The script's values are longer than 4194304 characters in all; nothing was read."},
        {"a long name", "var a = {}; a[\"n\".repeat(65537)] = 1;",
         "A name in the script is longer than 65536 characters; nothing was read."},
        {"a thrown text of 2^23 characters", "var a = {text: \"x\"};\nthrow \"x\".repeat(2 ** 23);",
         "Line: 2, Message: uncaught exception: " + QString(280, u'x')
             + "... (the message is cut here; it holds 8388628 characters)"},
        {"an error whose cut falls inside a surrogate pair",
         "throw new Error(\"\\u00e9\".repeat(292) + \"\\ud83d\\ude00\" + \"\\u00e9\".repeat(1000));",
         "Line: 1, Message: Error: " + QString(292, u'\u00e9')
             + "... (the message is cut here; it holds 1301 characters)"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        ASSERT_TRUE(D.New(false));
        const QString File = Write(QStringLiteral("big.js"), C.Script);
        const long long Peak = PeakMemory();
        const long long Start = ProcessorMs();
        QString Error;
        EXPECT_FALSE(D.ImportScript(File, Error));
        // Processor time rather than wall time, so a loaded machine does not fail the check.
        EXPECT_LT(ProcessorMs() - Start, 2000);
        // The peak may grow by less than 128 MiB, far below what a 2^29-character text would need.
        EXPECT_LT(PeakMemory() - Peak, 128LL * 1024 * 1024);
        EXPECT_EQ(Error, ImportError(File, C.Error)) << Error.toStdString();
        EXPECT_EQ(D.Values(), kDefaults);
    }
    // Texts within the limits are made and read whole.
    QString Error;
    // "ab" repeated 32768 times is exactly 65536 characters, the largest value that is read. The
    // name becomes "x-y" padded to four characters: "x-y!".
    EXPECT_TRUE(D.ImportScript(Write(QStringLiteral("fits.js"), "var a = {text: \"ab\".repeat(32768), "
                                                                "names: [[\"x\", \"y\"].join(\"-\").padEnd(4, \"!\")]};"),
                               Error))
        << Error.toStdString();
    // Replacing each "aa" from the left in 65536 a's gives "abab…", the same text the script made.
    EXPECT_EQ(D.Values(), QString(65536, u'a').replace(QStringLiteral("aa"), QStringLiteral("ab")) +
                              "|0|false|[1, 2]|[\"x-y!\", \"b\"]|");
}

TEST_F(ScriptImport, AMissingFileAnswersItsName)
{
    QString Error;
    const QString File = Dir.filePath(QStringLiteral("none.js"));
    EXPECT_FALSE(D.ImportScript(File, Error));
    // A missing file gets this message alone, without the "Error importing file" line.
    EXPECT_EQ(Error, "File \"" + File + "\" not found");
    EXPECT_EQ(D.Values(), kDefaults);
}

// Each import reports only the errors of its own script.
TEST_F(ScriptImport, AGoodImportAfterAFailedOneSucceeds)
{
    QString Error;
    // The failed import must leave nothing behind that the next import would report.
    EXPECT_FALSE(D.ImportScript(Write(QStringLiteral("bad.js"), "throw new TypeError(\"bad\");"), Error));
    EXPECT_FALSE(Error.isEmpty());
    EXPECT_TRUE(D.ImportScript(Write(QStringLiteral("good.js"), "var a = {text: \"good\"};"), Error));
    EXPECT_EQ(Error, QString());
    EXPECT_EQ(D.Values(), "good|0|false|[1, 2]|[\"a\", \"b\"]|");
}

// A warning of the engine is shown after the run, and the import goes on.
TEST_F(ScriptImport, EngineWarningsAreShownAfterTheImport)
{
    QString Error;
    // The "use asm" function raises one engine warning, while the import still succeeds.
    EXPECT_TRUE(D.ImportScript(Write(QStringLiteral("asm.js"), "var a = {text: \"w\"};\n"
                                                                "function m() { \"use asm\"; return {}; }\n"),
                               Error));
    EXPECT_EQ(D.Values(), "w|0|false|[1, 2]|[\"a\", \"b\"]|");
    // The warning is shown as one message box, after the run.
    ASSERT_EQ(Prompts.Messages.size(), 1u);
    EXPECT_EQ(Prompts.Messages[0].type, KsMsgType::Warning);
    EXPECT_EQ(Prompts.Messages[0].text, QStringLiteral("Javascript Notice\n\nNotice type: Warning\nMessage: asm.js type "
                                                       "error: Asm.js optimizer disabled because no suitable wasm "
                                                       "compiler is available\nLine: 0"));
}

// However many warnings a script raises, one box shows the first 20 and counts the rest.
TEST_F(ScriptImport, ManyEngineWarningsShareOneBox)
{
    QByteArray Script = "var a = {text: \"w\"};\n";
    for (int I = 0; I < 3000; ++I)
        Script += "function f" + QByteArray::number(I) + "() { return\n1; }\n";
    QString Error;
    EXPECT_TRUE(D.ImportScript(Write(QStringLiteral("many.js"), Script), Error));
    EXPECT_EQ(D.Values(), "w|0|false|[1, 2]|[\"a\", \"b\"]|");
    ASSERT_EQ(Prompts.Messages.size(), 1u);
    const QString Text = Prompts.Messages[0].text;
    EXPECT_TRUE(Text.startsWith(QStringLiteral("Javascript Notice\n\nNotice type: Warning\nMessage: unreachable code "
                                               "after return statement\nLine: 3\n\nNotice type: Warning\n")))
        << Text.toStdString();
    EXPECT_EQ(Text.count(QStringLiteral("Notice type: Warning")), 20);
    EXPECT_TRUE(Text.contains(QStringLiteral("\nLine: 41\n\n... and 2980 more warnings."))) << Text.toStdString();
}

// The engine the tests run scripts with: a value as text, or what ended the run;
// two engines never live on one thread at once.
TEST(JSEngine, EvaluatesAndRefusesASecondEngineOnTheThread)
{
    // The first engine on the thread is ready. A variable defined by one Evaluate stays visible to
    // the next.
    TksJSEngine First;
    ASSERT_TRUE(First.IsReady());
    QString Text;
    EXPECT_TRUE(First.Evaluate(QStringLiteral("var x = [1, 2.5, 'a'];"), QString()));
    EXPECT_TRUE(First.Evaluate(QStringLiteral("x.join('/')"), QString(), &Text));
    EXPECT_EQ(Text, QStringLiteral("1/2.5/a"));
    // A second engine on the same thread is not ready, so its Evaluate fails with this text.
    TksJSEngine Second;
    EXPECT_FALSE(Second.IsReady());
    EXPECT_FALSE(Second.Evaluate(QStringLiteral("1"), QString()));
    EXPECT_EQ(Second.FailureText(), QStringLiteral("The JavaScript engine could not be started."));
}

// Integers by value: a whole number within +-2147483647, however the engine holds it.
TEST(JSEngine, ReadsValuesWithTheirTypes)
{
    TksJSEngine Engine;
    // o holds one value of each kind, plus a property that is not enumerable and must not be
    // listed.
    ASSERT_TRUE(Engine.Evaluate(QStringLiteral(
        "var o = {i: 7, big: 2147483647, over: 2147483648, low: -2147483648, half: 1.5, whole: 3.0, s: 's',"
        " b: false, n: null, f: function () {}, sym: Symbol('x'), nested: {k: 1}};"
        "Object.defineProperty(o, 'hidden', {value: 1, enumerable: false});")));
    std::unique_ptr<TksJSObject> Global = Engine.GlobalObject();
    // The global lists only the script's own variable, with no built-in names.
    EXPECT_EQ(Global->PropertyNames(), QStringList({"o"}));
    std::unique_ptr<TksJSObjectView> O = Global->ValueAsObject(QStringLiteral("o"));
    ASSERT_TRUE(O);
    EXPECT_EQ(O->PropertyNames(), QStringList({"i", "big", "over", "low", "half", "whole", "s", "b", "n", "f", "sym",
                                               "nested"}));
    QStringList Types, Integers;
    for (const QString& Name : O->PropertyNames()) {
        Types << QString::number(O->TypeOf(Name));
        Integers << (O->ValueIsInteger(Name) ? "I" : "-");
    }
    // Integers: i, big and whole (3.0) are whole numbers within range. over is 2^31, and low is
    // −2^31, outside ±2147483647; half is not whole.
    EXPECT_EQ(Types.join(' '), QStringLiteral("4 4 4 4 4 4 3 5 1 2 6 1"));
    EXPECT_EQ(Integers.join(""), QStringLiteral("II---I------"));
    EXPECT_EQ(O->ValueAsInt32(QStringLiteral("big")), 2147483647);
    EXPECT_EQ(O->ValueAsText(QStringLiteral("half")), QStringLiteral("1.5"));
    EXPECT_FALSE(O->ValueAsBoolean(QStringLiteral("b")));
    // ValueAsObject gives nothing for null and nothing for a missing name.
    EXPECT_FALSE(O->ValueAsObject(QStringLiteral("n")));
    EXPECT_FALSE(O->ValueAsObject(QStringLiteral("missing")));
    EXPECT_EQ(O->TypeOf(QStringLiteral("missing")), TksJSObjectView::jsUndefined);
    EXPECT_FALSE(Engine.Failed());
}

} // namespace
