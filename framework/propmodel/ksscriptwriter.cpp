#include "ksscriptwriter.h"

QString ScriptBlock(const QString& Open, const QString& Lines, int Level, const QString& Close)
{
    const QString I = TksBaseProperty::Indent(Level);
    return KsScriptLineBreak + I + Open + Lines + KsScriptLineBreak + I + Close;
}

QString WriteChildList(const TksBaseProperty& List, const QString& Key, int ChildLevel, int Level,
                       const QString& Separator)
{
    const TksBaseProperty* Root = List.GetRootProperty();
    if (!Root || !Root->OnWriteSubItems())
        return QString();
    QString Children;
    Root->OnWriteSubItems()(Root->PropItem(), ChildLevel, Children);
    if (Children.isEmpty())
        return QString();
    const QString I = TksBaseProperty::Indent(Level);
    return I + List.QuoteKey(Key) + Separator + QLatin1Char('[') + Children + KsScriptLineBreak + I + QLatin1Char(']');
}

void AppendScriptPart(QString& Text, const QString& Part)
{
    if (Part.isEmpty())
        return;
    if (!Text.isEmpty())
        Text += QLatin1Char(',');
    Text += Part;
}

QString WriteItemScripts(const std::vector<const TksBaseProperty*>& Roots, int Level)
{
    QString Text;
    for (const TksBaseProperty* Root : Roots)
        if (Root)
            AppendScriptPart(Text, Root->WriteSubPropertiesScript(Level, &ScriptVariables));
    return Text;
}

QString ScriptVariableLines(const TksJSVariableList& List)
{
    QString Lines;
    for (int I = 0; I < List.Count(); ++I) {
        const TksJSVariable* Var = List.GetItem(I);
        Lines += QStringLiteral("var ") + Var->Name + QStringLiteral(" = ") + Var->Value + QLatin1Char(';')
            + KsScriptLineBreak;
    }
    return Lines;
}

QString WriteDefinitionScript(const QString& Header, const QString& Variable, const QString& Body)
{
    const QString Head = QStringLiteral("var ") + Variable + QStringLiteral(" = {");
    if (Body.isEmpty())
        return Head + QStringLiteral("};");
    QString Variables;
    if (ScriptVariables.Count() > 0)
        Variables = QStringLiteral("// Variable definition") + KsScriptLineBreak + ScriptVariableLines(ScriptVariables);
    return Variables + Header + KsScriptLineBreak + Head + Body + KsScriptLineBreak + QStringLiteral("};");
}
