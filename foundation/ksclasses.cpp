#include "ksclasses.h"

#include "ksstrutils.h"

void TksJSVariable::Assign(const TksJSVariable& Source)
{
    Name = Source.Name;
    Value = Source.Value;
}

TksJSVariable* TksJSVariableList::FindByName(const QString& Name) const
{
    return FNames.Find(*this, Name);
}

TksJSVariable* TksJSVariableList::FindByValue(const QString& Value) const
{
    return FValues.Find(*this, Value);
}

QString TksJSVariableList::GetUniqueName(const QString& Prefix) const
{
    if (FNumbersClears != ClearCount()) {
        FNextNumbers.clear();
        FNumbersClears = ClearCount();
    }
    // Names are never removed, so a number found taken stays taken. No upper limit:
    // n variables take at most n numbers, so one of 1..n+1 is free.
    const QString upper = Prefix.toUpper();
    int& n = FNextNumbers[upper];
    if (n < 1) n = 1;
    while (FindByName(Prefix + QString::number(n))) ++n;
    return upper + QString::number(n);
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
