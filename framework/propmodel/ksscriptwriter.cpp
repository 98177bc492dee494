/*
 * Writes the common shapes of a definition script as TksScriptText values: indented blocks, child
 * lists in brackets, comma-joined parts, var lines and the outer definition frame. Each function
 * moves the text it is given into its result, so large parts written by properties are held rather
 * than copied on the way up.
 */
#include "ksscriptwriter.h"

TksScriptText ScriptBlock(const QString& Open, TksScriptText Lines, int Level, const QString& Close)
{
    const QString I = TksBaseProperty::Indent(Level);
    // The opening line goes in first, so the moved-in lines follow it in order.
    TksScriptText Block(KsScriptLineBreak + I + Open);
    Block += std::move(Lines);
    Block += KsScriptLineBreak + I + Close;
    return Block;
}

TksScriptText WriteChildList(const TksBaseProperty& List, const QString& Key, int ChildLevel, int Level,
                             const QString& Separator)
{
    const TksBaseProperty* Root = List.GetRootProperty();
    // Without a root or a handler there is nothing to ask, and the list writes nothing at all
    // rather than an empty pair of brackets.
    if (!Root || !Root->OnWriteSubItems())
        return QString();
    TksScriptText Children;
    // The handler fills Children in place; an empty result drops the key as well.
    Root->OnWriteSubItems()(Root->PropItem(), ChildLevel, Children);
    if (Children.isEmpty())
        return QString();
    const QString I = TksBaseProperty::Indent(Level);
    TksScriptText Text(I + List.QuoteKey(Key) + Separator + QLatin1Char('['));
    Text += std::move(Children);
    Text += KsScriptLineBreak + I + QLatin1Char(']');
    return Text;
}

void AppendScriptPart(TksScriptText& Text, TksScriptText Part)
{
    if (Part.isEmpty())
        return;
    // The comma goes before each part after the first, so the joined text never starts or ends
    // with one.
    if (!Text.isEmpty())
        Text += QLatin1Char(',');
    Text += std::move(Part);
}

TksScriptText WriteItemScripts(const std::vector<const TksBaseProperty*>& Roots, int Level)
{
    TksScriptText Text;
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

TksScriptText WriteDefinitionScript(const QString& Header, const QString& Variable, TksScriptText Body)
{
    const QString Head = QStringLiteral("var ") + Variable + QStringLiteral(" = {");
    // An empty body yields the one-line frame, and the variable block is left out even when
    // variables were collected.
    if (Body.isEmpty())
        return Head + QStringLiteral("};");
    TksScriptText Text;
    if (ScriptVariables.Count() > 0)
        Text += QStringLiteral("// Variable definition") + KsScriptLineBreak + ScriptVariableLines(ScriptVariables);
    Text += Header + KsScriptLineBreak + Head;
    Text += std::move(Body);
    Text += KsScriptLineBreak + QStringLiteral("};");
    return Text;
}
