#pragma once
// ks_ObjectTree and ks_ObjectTreeItem: the object tree a designer sends to the
// host. A level owns its nodes and a node owns its child level; the back links
// (a node's ParentTree, a level's ParentItem) do not own their targets and read
// nil once the target is gone, so a tree never keeps itself alive.
#include "kscollection.h"
#include "ksbaseplugin_tlb.h"
#include "olevariant.h"

#include <memory>

// Lets a node or level recognise another object of its own kind behind an
// interface pointer, to link back to it without owning it.
struct IKsTreeObject : IUnknown {
    static constexpr GUID uuid = ks_guid("{5C0E7B0D-43A1-4E2B-9F73-2C8D1A6E4B95}");
    // Expires when the object is destroyed.
    virtual std::weak_ptr<void> aliveToken() noexcept = 0;

protected:
    ~IKsTreeObject() = default;
};

// A non-owning link to a node or level of this library. A pointer of any other
// kind is held with a reference of its own.
template <class I>
class KsBackLink {
public:
    void set(I* p)
    {
        m_raw = nullptr;
        m_token.reset();
        m_foreign = nullptr;
        if (!p) return;
        if (ComPtr<IKsTreeObject> own = ComPtr<I>(p).template as<IKsTreeObject>()) {
            m_raw = p;
            m_token = own->aliveToken();
        } else {
            m_foreign = p;
        }
    }
    ComPtr<I> get() const
    {
        if (m_foreign) return m_foreign;
        if (m_raw && !m_token.expired()) return ComPtr<I>(m_raw);
        return {};
    }

private:
    I* m_raw = nullptr;
    std::weak_ptr<void> m_token;
    ComPtr<I> m_foreign;
};

class KsTreeObjectBase : public IKsTreeObject {
public:
    std::weak_ptr<void> aliveToken() noexcept override { return m_alive; }

protected:
    // Called first thing in the destructor of the object.
    void markDead() noexcept { m_alive.reset(); }

private:
    std::shared_ptr<char> m_alive = std::make_shared<char>(0);
};

class Tks_ObjectTree final : public TksEntryCollection<Iks_ObjectTree, Iks_ObjectTreeItem, CLSID_ks_ObjectTreeItem>,
                             public KsTreeObjectBase {
public:
    HRESULT get_ParentItem(Iks_ObjectTreeItem** Value) override;
    HRESULT put_ParentItem(Iks_ObjectTreeItem* Value) override;
    HRESULT AssignFrom(Iks_ObjectTree* Value, VARIANT_BOOL WithID) override;

    ComPtr<Iks_ObjectTreeItem> parentItem() const { return FParentItem.get(); }

    // IUnknown is answered by the collection part.
    HRESULT QueryInterface(REFIID iid, void** object) override { return TksEntryCollection::QueryInterface(iid, object); }
    ULONG AddRef() override { return TksEntryCollection::AddRef(); }
    ULONG Release() override { return TksEntryCollection::Release(); }

protected:
    ~Tks_ObjectTree() override;
    void prepareEntry(Iks_ObjectTreeItem* entry) override;
    void* queryOtherInterface(REFIID iid) noexcept override;

private:
    KsBackLink<Iks_ObjectTreeItem> FParentItem;
};

class Tks_ObjectTreeItem final : public KsComObject<Iks_ObjectTreeItem>, public KsTreeObjectBase {
public:
    Tks_ObjectTreeItem();

    HRESULT get_Caption(BSTR* Value) override;
    HRESULT put_Caption(const BSTR& Value) override;
    HRESULT get_Image(OleVariant* Value) override;
    HRESULT put_Image(const OleVariant& Value) override;
    HRESULT get_ObjectTree(Iks_ObjectTree** Value) override;
    HRESULT put_ObjectTree(Iks_ObjectTree* Value) override;
    HRESULT get_ItemType(std::int32_t* Value) override;
    HRESULT put_ItemType(std::int32_t Value) override;
    HRESULT get_ImageName(BSTR* Value) override;
    HRESULT put_ImageName(const BSTR& Value) override;
    HRESULT get_Code(BSTR* Value) override;
    HRESULT put_Code(const BSTR& Value) override;
    HRESULT get_ParentTree(Iks_ObjectTree** Value) override;
    HRESULT put_ParentTree(Iks_ObjectTree* Value) override;
    HRESULT get_State(ksObjectState* Value) override;
    HRESULT put_State(ksObjectState Value) override;
    HRESULT AssignFrom(Iks_ObjectTreeItem* Value, VARIANT_BOOL WithID) override;
    HRESULT get_Level(std::int32_t* Value) override;
    HRESULT ExistNextItem(VARIANT_BOOL* Value) override;
    HRESULT ExistPriorItem(VARIANT_BOOL* Value) override;
    HRESULT MoveDown(VARIANT_BOOL* Value) override;
    HRESULT MoveUp(VARIANT_BOOL* Value) override;
    HRESULT get_ID(std::int32_t* Value) override;
    HRESULT put_ID(std::int32_t Value) override;
    HRESULT MoveToParent(VARIANT_BOOL* Value) override;

    HRESULT QueryInterface(REFIID iid, void** object) override { return KsComObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return KsComObject::AddRef(); }
    ULONG Release() override { return KsComObject::Release(); }

protected:
    ~Tks_ObjectTreeItem() override;
    void* queryOtherInterface(REFIID iid) noexcept override;

private:
    // Position of the first node of ParentTree with this node's ID; -1 when none.
    int IndexInParent(Iks_ObjectTree* tree) const;
    ComPtr<Iks_ObjectTree> requireParentTree() const;
    // Swaps the whole content of this node and its neighbour at `offset`.
    bool swapWith(int offset);

    QString FCaption;
    OleVariant FImage;
    ComPtr<Iks_ObjectTree> FObjectTree;
    std::int32_t FItemType = 0;
    QString FImageName;
    std::int32_t FID;
    QString FCode;
    KsBackLink<Iks_ObjectTree> FParentTree;
    ksObjectState FState = osNormal;
};
