#pragma once
// Small shared collections: the JavaScript variables of a generated definition
// and the list of integer keys with a text each.
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

// An owning list of items in order of addition. Items stay at their addresses
// until Clear; lookups answer nullptr when nothing matches.
template <class T>
class TksOwnedList {
public:
    TksOwnedList() = default;
    TksOwnedList(const TksOwnedList&) = delete;
    TksOwnedList& operator=(const TksOwnedList&) = delete;

    int Count() const { return int(FItems.size()); }
    // The item at Index; nullptr for an index out of range.
    T* GetItem(int Index) const
    {
        return Index >= 0 && Index < Count() ? FItems[std::size_t(Index)].get() : nullptr;
    }
    // Appends a new item in its initial state and returns it.
    T* Add() { return FItems.emplace_back(std::make_unique<T>()).get(); }
    void Clear() { FItems.clear(); }

protected:
    template <class Pred>
    T* FindFirst(Pred pred) const
    {
        const auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& p) { return pred(*p); });
        return it == FItems.end() ? nullptr : it->get();
    }

private:
    std::vector<std::unique_ptr<T>> FItems;
};

// One variable of a generated script: its name and the complete literal it is
// initialised with (quotes included).
class TksJSVariable {
public:
    QString Name;
    QString Value;

    void Assign(const TksJSVariable& Source);
};

// The variables in order of creation.
class TksJSVariableList : public TksOwnedList<TksJSVariable> {
public:
    // The first variable whose Name (resp. Value) equals the text ignoring case.
    TksJSVariable* FindByName(const QString& Name) const;
    TksJSVariable* FindByValue(const QString& Value) const;
    // Prefix upper-cased followed by the first number n = 1, 2, ... for which no
    // variable is named Prefix + n (ignoring case). The list is not changed.
    QString GetUniqueName(const QString& Prefix) const;
};

class TksSimpleListItem {
public:
    int Key = -1;
    QString Text;

    void Assign(const TksSimpleListItem& Source);
};

// Integer keys with a text each.
class TksSimpleList : public TksOwnedList<TksSimpleListItem> {
public:
    // Appends a new item with the given Key (Text empty) and returns it.
    TksSimpleListItem* AddKey(int Key);
    // The first item with this Key.
    TksSimpleListItem* FindByKey(int Key) const;
};

// The shared records, holders and script-writer settings of this unit.
#include "kssharedclasses.h"
