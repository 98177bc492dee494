#pragma once
// Runs a script in the JavaScript engine of the test program (SpiderMonkey, one
// context for the whole program): tests check that generated scripts are valid
// and hold what was designed. Link PkgConfig::MOZJS.
//
//     EXPECT_EQ(KsEvaluateScript(Script, "gridDef.colDef.length"), "1");
#include <QString>

#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/Initialization.h>
#include <js/SourceText.h>
#include <jsapi.h>

// The engine's stack roots link local variables into the context by design; GCC 12
// takes that for a dangling pointer.
#pragma GCC diagnostic ignored "-Wdangling-pointer"

// Runs Script in a fresh global, then Expression; answers the expression's value as
// text, or "error: " and the exception's text.
inline QString KsEvaluateScript(const QString& Script, const QString& Expression)
{
    // One engine for the test program, shut down at its end.
    struct Engine {
        JSContext* Cx = nullptr;
        Engine()
        {
            if (JS_Init() && (Cx = JS_NewContext(32L * 1024 * 1024)) && !JS::InitSelfHostedCode(Cx)) {
                JS_DestroyContext(Cx);
                Cx = nullptr;
            }
        }
        ~Engine()
        {
            if (Cx)
                JS_DestroyContext(Cx);
            JS_ShutDown();
        }
    };
    static Engine TheEngine;
    JSContext* Cx = TheEngine.Cx;
    if (!Cx)
        return QStringLiteral("error: no engine");
    static const JSClass GlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps,
                                            nullptr, nullptr, nullptr};
    JS::RealmOptions Options;
    JS::RootedObject Global(Cx, JS_NewGlobalObject(Cx, &GlobalClass, nullptr, JS::FireOnNewGlobalHook, Options));
    if (!Global)
        return QStringLiteral("error: no global");
    JSAutoRealm Realm(Cx, Global);
    if (!JS::InitRealmStandardClasses(Cx))
        return QStringLiteral("error: no standard classes");

    JS::RootedValue Result(Cx);
    auto Run = [&](const QString& Text, const char* File) {
        JS::CompileOptions Compile(Cx);
        Compile.setFileAndLine(File, 1);
        JS::SourceText<char16_t> Source;
        return Source.init(Cx, reinterpret_cast<const char16_t*>(Text.utf16()), std::size_t(Text.size()),
                           JS::SourceOwnership::Borrowed)
            && JS::Evaluate(Cx, Compile, Source, &Result);
    };
    const bool Ok = Run(Script, "script.js") && Run(Expression, "check");
    QString Prefix;
    if (!Ok) {
        Prefix = QStringLiteral("error: ");
        if (!JS_GetPendingException(Cx, &Result))
            return Prefix + QStringLiteral("uncatchable");
        JS_ClearPendingException(Cx);
    }
    JS::RootedString Text(Cx, JS::ToString(Cx, Result));
    if (!Text)
        return Prefix + QStringLiteral("(no text)");
    JS::UniqueChars Utf8 = JS_EncodeStringToUTF8(Cx, Text);
    return Prefix + QString::fromUtf8(Utf8.get());
}
