#pragma once
// Small shared collections: the JavaScript variables of a generated definition
// and the list of integer keys with a text each.
#include <QHash>
#include <QString>

#include <algorithm>
#include <cstdint>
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
    void Clear()
    {
        FItems.clear();
        ++FClears;
    }
    // Removes Item (nothing for nullptr or an item of another list). The items
    // after it move up, so indexes start over as after Clear.
    void Delete(T* Item)
    {
        const auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& p) { return p.get() == Item; });
        if (it == FItems.end()) return;
        FItems.erase(it);
        ++FClears;
    }
    // Counts the Clears and Deletes: items never move or go away between two equal readings, so
    // an index keyed by position stays valid while this number stays the same.
    std::uint64_t ClearCount() const { return FClears; }

protected:
    template <class Pred>
    T* FindFirst(Pred pred) const
    {
        const auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& p) { return pred(*p); });
        return it == FItems.end() ? nullptr : it->get();
    }

private:
    std::vector<std::unique_ptr<T>> FItems;
    std::uint64_t FClears = 0;
};

// A lookup by one text field of the items of a TksOwnedList, ignoring case as
// IsSameText does, in constant time instead of a walk over the list:
//
//     class TksStyleHolder : public TksOwnedList<TksStyleHolderItem> {
//         TksTextIndex<TksStyleHolderItem> FNames{&TksStyleHolderItem::Name};
//         ... FindByName(N) { return FNames.Find(*this, N); }
//
// The index follows the list lazily: items appended since the last lookup are
// indexed with the text they have by then, and a Clear starts it over. The text
// of an item already indexed must change through its owner, which calls Reset
// (a rename in place is then seen at the next lookup). The first item of a text
// wins, as with the walk.
template <class T>
class TksTextIndex {
public:
    explicit TksTextIndex(QString T::*Field) : FField(Field) {}

    T* Find(const TksOwnedList<T>& List, const QString& Text) const
    {
        Sync(List);
        const auto it = FPositions.constFind(Text.toUpper());
        if (it == FPositions.cend()) return nullptr;
        T* item = List.GetItem(*it);
        if (item && (item->*FField).toUpper() == it.key()) return item;
        // Changed behind the index's back: start over once.
        Reset();
        Sync(List);
        const int position = FPositions.value(Text.toUpper(), -1);
        return position < 0 ? nullptr : List.GetItem(position);
    }
    // Forgets everything; the next lookup indexes the whole list again.
    void Reset() const
    {
        FPositions.clear();
        FIndexed = 0;
    }

private:
    void Sync(const TksOwnedList<T>& List) const
    {
        if (FClears != List.ClearCount() || FIndexed > List.Count()) {
            Reset();
            FClears = List.ClearCount();
        }
        for (; FIndexed < List.Count(); ++FIndexed) {
            const QString key = (List.GetItem(FIndexed)->*FField).toUpper();
            if (!FPositions.contains(key)) FPositions.insert(key, FIndexed);
        }
    }

    QString T::*FField;
    mutable QHash<QString, int> FPositions; // upper-cased text -> first position
    mutable int FIndexed = 0;
    mutable std::uint64_t FClears = 0;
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
    // variable is named Prefix + n (ignoring case). The list is not changed. Each
    // prefix remembers where its search ended, so n names cost n steps, not n^2.
    QString GetUniqueName(const QString& Prefix) const;

private:
    TksTextIndex<TksJSVariable> FNames{&TksJSVariable::Name};
    TksTextIndex<TksJSVariable> FValues{&TksJSVariable::Value};
    mutable QHash<QString, int> FNextNumbers; // upper-cased prefix -> first number to try
    mutable std::uint64_t FNumbersClears = 0;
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
