#pragma once
// The studio's registry of installed plug-ins and their items, the event sinks
// through which items and option sheets report to the host, and the list of
// plug-in option pages.
//
// Host IDs: plug-ins, items and option pages take their HostID from one counter
// that starts at 100000; item IDs are the tags of the New/Open/Import entries.
// The host keeps one Iks_BasePlugin per plug-in and takes an item's interface
// afresh (GetItemIntf) for every call; it keeps no item interface between calls.
#include "ksbaseplugin_tlb.h"
#include "kscomptr.h"
#include "kssharedclasses.h"

#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TksImageList;
class TksPlugin;

// Next host ID of the process (100000, 100001, ...).
int KsNextHostID();

// ---------------------------------------------------------------------------
// Event sinks: dispatch-only, owned by their holder (not reference counted).

class TksBaseEventsSink : public IDispatch {
public:
    TksBaseEventsSink(const GUID& sinkIID, QString name);
    virtual ~TksBaseEventsSink();
    TksBaseEventsSink(const TksBaseEventsSink&) = delete;
    TksBaseEventsSink& operator=(const TksBaseEventsSink&) = delete;

    // Connects to Source's connection point for SinkIID (dropping an earlier
    // connection first). On failure tells the person "Unable to connect ..." and
    // throws; the sink stays disconnected.
    void Connect(IUnknown* source);
    // Drops the connection; failures are swallowed.
    void Disconnect();
    bool IsConnected() const { return static_cast<bool>(m_source); }
    ULONG Cookie() const { return m_cookie; }
    const GUID& SinkIID() const { return m_sinkIID; }
    const QString& Name() const { return m_name; }

    HRESULT QueryInterface(REFIID iid, void** object) override;
    // Owned objects: the counts do nothing.
    ULONG AddRef() override { return static_cast<ULONG>(-1); }
    ULONG Release() override { return static_cast<ULONG>(-1); }
    HRESULT GetIDsOfNames(const QString& name, DISPID* dispId) override;
    // Method calls only; a handler's exception comes back as a failure code.
    HRESULT Invoke(DISPID dispId, std::uint16_t flags, DISPPARAMS* params, OleVariant* result) override;

protected:
    // One override per sink; argMap[k] is the rgvarg position of argument k.
    virtual HRESULT DoInvoke(DISPID dispId, std::uint16_t flags, DISPPARAMS* params,
                             const std::vector<int>& argMap, OleVariant* result) = 0;
    // The class name used in the method-call-only error.
    virtual QString SinkClassName() const = 0;

private:
    GUID m_sinkIID;
    QString m_name;
    ULONG m_cookie = 0;
    ComPtr<IConnectionPoint> m_connectionPoint;
    ComPtr<IUnknown> m_source;
};

class TksBasePluginItemEvents final : public TksBaseEventsSink {
public:
    explicit TksBasePluginItemEvents(QString name = "TksBasePluginItemEvents");

    std::function<void()> OnChange;
    std::function<void(Iks_ObjectTree*)> OnReceiveObjectTree;
    std::function<void(Iks_Properties*)> OnReceiveProperties;
    std::function<void(int, const QString&)> OnChangeOTItemCaption;
    std::function<void(int)> OnDeleteOTItem;
    std::function<void(Iks_ObjectTreeItem*, Iks_ObjectTreeItem*)> OnAddOTItem;
    std::function<void(int)> OnMoveDownOTItem;
    std::function<void(int)> OnMoveUpOTItem;
    std::function<void()> OnRefreshToolbar;
    std::function<void()> OnPostValue;
    std::function<void(int)> OnMoveToParentOTItem;

protected:
    HRESULT DoInvoke(DISPID dispId, std::uint16_t flags, DISPPARAMS* params, const std::vector<int>& argMap,
                     OleVariant* result) override;
    QString SinkClassName() const override { return "TksBasePluginItemEvents"; }
};

class TksOptionsSheetEvents final : public TksBaseEventsSink {
public:
    explicit TksOptionsSheetEvents(QString name = "TksOptionsSheetEvents");
    std::function<void()> OnChange;

protected:
    HRESULT DoInvoke(DISPID dispId, std::uint16_t flags, DISPPARAMS* params, const std::vector<int>& argMap,
                     OleVariant* result) override;
    QString SinkClassName() const override { return "TksOptionsSheetEvents"; }
};

// ---------------------------------------------------------------------------
// The registry

// StateFlags bits of an item.
enum : quint8 { sfUntitled = 1, sfLoaded = 2, sfModified = 4 };

class TksPluginItem {
public:
    explicit TksPluginItem(TksPlugin* owner);
    const int HostID;
    TksPluginItemInfo Info;
    int SmallImageIndex = -1;
    int PluginItemIndex = -1;
    quintptr WindowHandle = ~quintptr(0);
    QRect DesignerRect{0, 0, 0, 0};
    quint8 StateFlags = 0;
    QString ProjectFile;

    TksPlugin* GetPlugin() const { return m_plugin; }
    // The item's interface, fetched afresh from the plug-in; empty when the
    // plug-in object does not exist yet. Throws when the plug-in fails to answer.
    ComPtr<Iks_BasePluginItem> GetItemIntf() const;

private:
    TksPlugin* m_plugin;
};

class TksPlugin {
public:
    TksPlugin();
    ~TksPlugin();
    TksPlugin(const TksPlugin&) = delete;
    TksPlugin& operator=(const TksPlugin&) = delete;
    const int HostID;
    TksPluginInfo Info;
    std::vector<std::unique_ptr<TksPluginItem>> Items;
    TksBasePluginItemEvents Events;
    ComPtr<Iks_BasePlugin> Intf;

    // Creates the plug-in object of Info.ClassGUID once and prepares its items for
    // the host window; later calls do nothing. Throws on failure.
    void CreatePlugin(quintptr appHandle);
    TksPluginItem* AddItem();
    int Count() const { return static_cast<int>(Items.size()); }
};

class TksPlugins {
public:
    TksPlugins();
    ~TksPlugins();
    TksPlugins(const TksPlugins&) = delete;
    TksPlugins& operator=(const TksPlugins&) = delete;

    TksPluginItem* CurrentItem = nullptr;
    std::function<void(const QString& description)> OnLoadPlugin;
    // The host window handle given to the plug-ins' PrepareItems.
    quintptr AppHandle = ~quintptr(0);

    // Fills the registry from the plug-in libraries the base library finds in
    // ProgramFolder. A failing plug-in throws.
    void LoadPlugins(const QString& programFolder);
    // Reads the items of a plug-in whose object exists (after CreatePlugin).
    void ReadItems(TksPlugin* plugin);
    // Adds every item's small image to List and stores its index.
    void LoadItemImages(TksImageList* list);
    TksPluginItem* FindItemByID(int id) const;
    // The first item whose project extensions, else template extensions, hold Ext
    // (";"-separated lists, whole entries, case ignored; Ext without the dot).
    TksPluginItem* FindItemByExt(const QString& ext) const;
    void Clear();
    int Count() const { return static_cast<int>(m_plugins.size()); }
    TksPlugin* Plugin(int i) const { return m_plugins.at(static_cast<size_t>(i)).get(); }
    TksPlugin* Add();
    // Every item of every plug-in, in order.
    std::vector<TksPluginItem*> AllItems() const;

private:
    std::vector<std::unique_ptr<TksPlugin>> m_plugins;
};

class TksPluginOptionsSheet {
public:
    TksPluginOptionsSheet();
    const int HostID;
    quintptr WindowHandle = ~quintptr(0);
    QString SheetCode;
    TksOptionsSheetEvents Events;
    ComPtr<Iks_OptionsSheet> Intf;
};

class TksPluginOptionsSheetList {
public:
    TksPluginOptionsSheet* Add();
    TksPluginOptionsSheet* FindByCode(const QString& code) const;
    int Count() const { return static_cast<int>(m_sheets.size()); }
    TksPluginOptionsSheet* Sheet(int i) const { return m_sheets.at(static_cast<size_t>(i)).get(); }
    void Clear() { m_sheets.clear(); }

private:
    std::vector<std::unique_ptr<TksPluginOptionsSheet>> m_sheets;
};
