#include "ksclasses.h"

#include "ksstrutils.h"

void TksJSVariable::Assign(const TksJSVariable& Source)
{
    Name = Source.Name;
    Value = Source.Value;
}

TksJSVariable* TksJSVariableList::FindByName(const QString& Name) const
{
    return FindFirst([&](const TksJSVariable& v) { return IsSameText(v.Name, Name); });
}

TksJSVariable* TksJSVariableList::FindByValue(const QString& Value) const
{
    return FindFirst([&](const TksJSVariable& v) { return IsSameText(v.Value, Value); });
}

QString TksJSVariableList::GetUniqueName(const QString& Prefix) const
{
    // No upper limit: n variables take at most n numbers, so one of 1..n+1 is free.
    for (int n = 1;; ++n)
        if (!FindByName(Prefix + QString::number(n))) return Prefix.toUpper() + QString::number(n);
}

void TksSimpleListItem::Assign(const TksSimpleListItem& Source)
{
    Key = Source.Key;
    Text = Source.Text;
}

TksSimpleListItem* TksSimpleList::AddKey(int Key)
{
    TksSimpleListItem* item = Add();
    item->Key = Key;
    return item;
}

TksSimpleListItem* TksSimpleList::FindByKey(int Key) const
{
    return FindFirst([&](const TksSimpleListItem& i) { return i.Key == Key; });
}
