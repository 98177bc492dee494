#pragma once
// Runs a script in the studio's JavaScript engine (ksjsengine.h, a fresh engine per
// call, the import's limits): tests check that generated scripts are valid and hold
// what was designed. A test that links PkgConfig::MOZJS links the engine too
// (ks_add_gtest).
//
//     EXPECT_EQ(KsEvaluateScript(Script, "gridDef.colDef.length"), "1");
#include "ksjsengine.h"

#include <QString>

// Runs Script in a fresh global, then Expression; answers the expression's value as
// text, or "error: " and what ended the run.
inline QString KsEvaluateScript(const QString& Script, const QString& Expression)
{
    TksJSEngine Engine;
    QString Text;
    if (Engine.Evaluate(Script, QStringLiteral("script.js")) && Engine.Evaluate(Expression, QStringLiteral("check"), &Text))
        return Text;
    return QStringLiteral("error: ")
           + (Engine.LastJsErrorSeen() ? Engine.LastJsErrorMessage() : Engine.FailureText());
}
