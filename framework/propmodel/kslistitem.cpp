/*
 * Writes the two pieces shared by list items: an item root wraps whatever its sub-properties write
 * in a brace block at its own level, and the hidden children list writes the child nodes under
 * "items".
 */
#include "kslistitem.h"

#include "ksscriptwriter.h"

KS_PROPERTY_SLOTS(TksListItemProperty)

KS_PROPERTY_SLOTS(TksListChildrenProperty)

TksListItemProperty::TksListItemProperty(const TksCreateArgs& Args) : TksSubItemProperty(Args) {}

TksScriptText TksListItemProperty::WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const
{
    TksScriptText Lines = TksSubItemProperty::WriteSubPropertiesScript(Level, VarList);
    // When no sub-property writes anything, the item writes nothing rather than an empty "{}".
    return Lines.isEmpty() ? TksScriptText()
                           : WrapScriptBlock(std::move(Lines), Level, QStringLiteral("{"), QStringLiteral("}"));
}

TksListChildrenProperty::TksListChildrenProperty(const TksCreateArgs& Args) : TksBaseProperty(Args)
{
    SetKind(ptString, vkObject);
    Describe().IsVisible(false).ForceDisableVariable();
}

TksScriptText TksListChildrenProperty::WriteScript(const QString& /*Name*/, int Level,
                                                   TksJSVariableList* /*VarList*/, const QString& Separator) const
{
    // The slot's name is ignored, so the key is always "items".
    return WriteChildList(*this, QStringLiteral("items"), Level, Level, Separator);
}
