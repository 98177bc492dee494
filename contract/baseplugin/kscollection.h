#pragma once
// The collection pattern of the library's five collections: an ordered list of
// entries, each held by one reference while it is in the list.
//
// TksCollection<CollI, EntryI> gives Count, Items, _NewEnum, Clear and Delete;
// TksEntryCollection<CollI, EntryI, EntryClass> adds the plain Add that makes one
// entry of the class EntryClass.
#include "ksintfshared.h"
#include "ksownclasses.h"

#include <QString>
#include <cstdint>
#include <vector>

// True when a and b are the same object (the same IUnknown).
inline bool ksSameObject(IUnknown* a, IUnknown* b)
{
    return ComPtr<IUnknown>(a).as<IUnknown>() == ComPtr<IUnknown>(b).as<IUnknown>();
}

// The list-index error of the platform.
[[noreturn]] inline void ksListIndexError(std::int32_t index)
{
    throw KsException(QStringLiteral("List index out of bounds (%1)").arg(index));
}

template <class CollI, class EntryI>
class TksCollection : public KsComObject<CollI>, protected KsEnumSource {
public:
    HRESULT get_Count(std::int32_t* Value) override { return ks_get(Value, count()); }

    // An index outside 0..Count-1 answers nil and succeeds.
    HRESULT get_Items(std::int32_t Index, IDispatch** Value) override
    {
        return ks_get(Value, [&] { return enumItem(Index); });
    }

    HRESULT _NewEnum(IUnknown** Value) override { return KsNewEnum(this->identity(), this, Value); }

    HRESULT Clear() override
    {
        return ks_guard([&] { clearEntries(); });
    }

    HRESULT Delete(std::int32_t Index) override
    {
        return ks_guard([&] {
            if (Index < 0 || Index >= count()) ksListIndexError(Index);
            ComPtr<EntryI> gone = std::move(m_entries[static_cast<std::size_t>(Index)]);
            m_entries.erase(m_entries.begin() + Index);
        });
    }

    std::int32_t count() const { return static_cast<std::int32_t>(m_entries.size()); }
    const std::vector<ComPtr<EntryI>>& entries() const { return m_entries; }

protected:
    ~TksCollection() override { clearEntries(); }

    // Appends an entry (the list takes its own reference).
    void append(const ComPtr<EntryI>& entry) { m_entries.push_back(entry); }

    // Gives up every entry, from the last to the first.
    void clearEntries()
    {
        while (!m_entries.empty()) {
            ComPtr<EntryI> gone = std::move(m_entries.back());
            m_entries.pop_back();
        }
    }

    int enumCount() const override { return count(); }
    IDispatch* enumItem(int index) const override
    {
        return index >= 0 && index < count() ? m_entries[static_cast<std::size_t>(index)].get() : nullptr;
    }

private:
    std::vector<ComPtr<EntryI>> m_entries;
};

template <class CollI, class EntryI, const CLSID& EntryClass>
class TksEntryCollection : public TksCollection<CollI, EntryI> {
public:
    // Makes one entry of the collection's entry class, appends and returns it. A
    // failed creation leaves the list unchanged.
    HRESULT Add(IDispatch** Value) override
    {
        return ks_guard(Value, [&] {
            ComPtr<EntryI> entry = addEntry();
            *Value = entry.detach();
        });
    }

    ComPtr<EntryI> addEntry()
    {
        ComPtr<EntryI> entry = ksCreateOwn<EntryI>(EntryClass);
        prepareEntry(entry.get());
        this->append(entry);
        return entry;
    }

protected:
    // Called for a new entry before it is appended.
    virtual void prepareEntry(EntryI* entry) { (void)entry; }
};
