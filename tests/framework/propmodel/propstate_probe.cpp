// A library with its own copy of the property model, loaded twice by the state test.
#include "ksproperties.h"
#include "ksplatformexport.h"

KS_DLL_EXPORT int PropProbeNewID()
{
    return ksNewProperty<TksStrProperty>(nullptr, 0, 0)->ID;
}

// Writes a variable property holding Value at level 1; answers the number of script
// variables and the blanks the line starts with (count * 1000 + blanks).
KS_DLL_EXPORT int PropProbeWriteVariable(int Value)
{
    auto P = ksNewProperty<TksIntProperty>(nullptr, 0, 0);
    P->IsVariable = true;
    P->SetAsInteger(Value);
    const QString Line = P->WriteScript(QStringLiteral("Width"), 1, &ScriptVariables, QStringLiteral(":")).ToString();
    int Blanks = 0;
    while (Blanks < Line.size() && Line.at(Blanks) == u' ')
        ++Blanks;
    return ScriptVariables.Count() * 1000 + Blanks;
}

KS_DLL_EXPORT void PropProbeSetIndent(int Blanks)
{
    ExpressionIndent = Blanks;
}
