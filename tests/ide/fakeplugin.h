/*
 * Fakes of the plug-in contract that a test plants in the host. FakePlugin holds FakeItems, and
 * each FakeItem hands out a FakeToolbarItems and builds FakeTree object trees of FakeTreeItems
 * when asked. A scenario sets FakeItem's public fields before the host calls in, then reads Calls,
 * SavedFiles, Activated, Updates and Images to see what the host did. Events go out through the
 * item's own connection point from inside the host's calls: New and an Open without error send the
 * object tree, and ObjTreeItemActivated sends properties when MakeProperties is set.
 */
#pragma once
// A plug-in of the tests, living in the test program: an object tree, toolbar
// items and items whose answers a scenario sets, and which raise their events
// inside the host's calls as a real item does.
#include "fakestubs.h"
#include "kscomerror.h"
#include "kscomruntime.h"
#include "ksconnectionpoint.h"
#include "ksideclasses.h"
#include "ksobjecttreeaccess.h"
#include "kswindowhandle.h"

#include <QFile>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class FakeTree;

// A tree node whose getters answer from its public fields; State is reported as ksObjectState(0)
// and Image as an empty OleVariant, and Children stays a null ComPtr for a leaf.
class FakeTreeItem : public StubObjectTreeItem {
public:
    FakeTreeItem(int id, QString caption, QString code, QString imageName = {})
        : ID(id), Caption(std::move(caption)), Code(std::move(code)), ImageName(std::move(imageName))
    {
    }
    int ID;
    QString Caption, Code, ImageName;
    ComPtr<Iks_ObjectTree> Children;
    HRESULT get_Caption(BSTR* v) override { return ks_get(v, Caption); }
    HRESULT get_Code(BSTR* v) override { return ks_get(v, Code); }
    HRESULT get_ImageName(BSTR* v) override { return ks_get(v, ImageName); }
    HRESULT get_Image(OleVariant* v) override { return ks_get(v, OleVariant()); }
    HRESULT get_ID(std::int32_t* v) override { return ks_get(v, ID); }
    HRESULT get_State(ksObjectState* v) override { return ks_get(v, ksObjectState(0)); }
    HRESULT get_ObjectTree(Iks_ObjectTree** v) override { return ks_get(v, Children); }
};

class FakeTree : public StubObjectTree {
public:
    std::vector<ComPtr<FakeTreeItem>> Items;
    // Returns a raw pointer so the caller can hang Children on the new node; it stays valid while
    // Items keeps its reference, even if the vector reallocates, since only the ComPtr moves.
    FakeTreeItem* Add(int id, const QString& caption, const QString& code)
    {
        Items.push_back(KsMakeObject<FakeTreeItem>(id, caption, code));
        return Items.back().get();
    }
    HRESULT get_Count(std::int32_t* v) override { return ks_get(v, std::int32_t(Items.size())); }
    // The range is checked by hand, so an index outside 0..Count-1 fails the call with "index";
    // the node is cast to its item interface and AddRef'd because the caller receives an owned
    // reference.
    HRESULT get_Items(std::int32_t i, IDispatch** v) override
    {
        return ks_guard(v, [&] {
            if (i < 0 || i >= std::int32_t(Items.size())) throw KsException("index");
            *v = static_cast<Iks_ObjectTreeItem*>(Items[size_t(i)].get());
            (*v)->AddRef();
        });
    }
};

class FakeToolbarItem : public StubToolbarItem {
public:
    FakeToolbarItem(int id, QString caption, QString code) : ID(id), Caption(std::move(caption)), Code(std::move(code))
    {
    }
    int ID;
    QString Caption, Code, ImageName, ShortCut;
    OleVariant Image;
    bool Visible = true, Enabled = true;
    HRESULT get_Caption(BSTR* v) override { return ks_get(v, Caption); }
    HRESULT get_Code(BSTR* v) override { return ks_get(v, Code); }
    HRESULT get_ImageName(BSTR* v) override { return ks_get(v, ImageName); }
    HRESULT get_ShortCut(BSTR* v) override { return ks_get(v, ShortCut); }
    HRESULT get_Image(OleVariant* v) override { return ks_get(v, Image); }
    HRESULT get_ID(std::int32_t* v) override { return ks_get(v, ID); }
    HRESULT get_Visible(VARIANT_BOOL* v) override { return ks_get(v, Visible ? VARIANT_TRUE : VARIANT_FALSE); }
    HRESULT get_Enabled(VARIANT_BOOL* v) override { return ks_get(v, Enabled ? VARIANT_TRUE : VARIANT_FALSE); }
};

class FakeToolbarItems : public StubToolbarItems {
public:
    std::vector<ComPtr<FakeToolbarItem>> Items;
    HRESULT get_Count(std::int32_t* v) override { return ks_get(v, std::int32_t(Items.size())); }
    // Uses Items.at, so an out-of-range index throws std::out_of_range inside ks_guard instead of
    // reading past the vector.
    HRESULT get_Items(std::int32_t i, IDispatch** v) override
    {
        return ks_guard(v, [&] {
            *v = static_cast<Iks_ToolbarItem*>(Items.at(size_t(i)).get());
            (*v)->AddRef();
        });
    }
};

// One item. Scenario knobs are public fields; Calls records what the host asked.
class FakeItem : public StubPluginItem {
public:
    // m_points is built on the object's own identity, then the body registers
    // Iks_BasePluginItemEvents and keeps that point in m_events for Fire; Toolbar starts as an
    // empty collection.
    FakeItem(QString code, QString caption, QString ext, QString templateExt)
        : Code(std::move(code)), Caption(std::move(caption)), Ext(std::move(ext)), TemplateExt(std::move(templateExt)),
          m_points(identity())
    {
        m_events = m_points.add(ks_uuidof<Iks_BasePluginItemEvents>());
        Toolbar = KsMakeObject<FakeToolbarItems>();
    }
    // QPointer turns null once its widget is deleted, so after Close has deleted the designer this
    // deletes null, which does nothing.
    ~FakeItem() override { delete Designer.data(); }

    QString Code, Caption, Ext, TemplateExt;
    bool Import = false;
    // What New answers; the tree is sent either way.
    bool NewResult = true;
    QString OpenError;     // answered by Open
    QString SaveError;     // answered by Save
    // Makes PrepareItem fail before it touches Designer, so an earlier designer survives.
    bool FailPrepare = false;
    bool FailOpenCall = false; // Open fails as a call (not with an error text)
    bool FailClose = false;    // Close fails as a call
    bool ActionChanges = true;
    OleVariant FilesBody;      // answered by GetProjectFilesBody
    ComPtr<FakeToolbarItems> Toolbar;
    // Called once per SendTree, so each send builds a fresh tree: Vars (ID 1) and Grid (ID 2) at
    // the top and Column (ID 3) under Grid.
    std::function<ComPtr<FakeTree>()> MakeTree = [] {
        auto tree = KsMakeObject<FakeTree>();
        tree->Add(1, "Global variables", "Vars");
        FakeTreeItem* grid = tree->Add(2, "Grid", "Grid");
        auto columns = KsMakeObject<FakeTree>();
        columns->Add(3, "Column", "Column");
        grid->Children = columns;
        return tree;
    };
    // Runs inside DoToolbarItemAction after the call is logged and before the answer is set, so it
    // can fire events or change ActionChanges for this very call.
    std::function<void(FakeItem&, int otID, int tbID, const QString& code)> OnAction;
    // A verb plus its arguments joined by spaces, in call order; otID 2, tbID 5 and code Add give
    // "Action 2 5 Add".
    QStringList Calls;
    QStringList SavedFiles;
    std::vector<int> Activated;
    QPointer<QWidget> Designer;

    KsConnectionPoint* Events() const { return m_events; }
    void Fire(DISPID id, std::initializer_list<OleVariant> args = {}) { m_events->fireChecked(id, args); }
    // The ComPtr from MakeTree() is a temporary that lives to the end of the full expression, so
    // the tree stays alive while the event is fired through the raw IDispatch pointer.
    void SendTree() { Fire(Iks_BasePluginItemEvents::DISPID_OnReceiveObjectTree, {OleVariant(static_cast<IDispatch*>(MakeTree().get()))}); }

    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override { return m_points.find(iid, point); }
    HRESULT get_InternalCode(BSTR* v) override { return ks_get(v, Code); }
    HRESULT get_Caption(BSTR* v) override { return ks_get(v, Caption); }
    HRESULT get_Description(BSTR* v) override { return ks_get(v, "Kestrova " + Caption); }
    OleVariant SmallImage;
    HRESULT get_SmallImage(OleVariant* v) override { return ks_get(v, SmallImage); }
    HRESULT get_SupportFileExt(BSTR* v) override { return ks_get(v, Ext); }
    HRESULT get_TemplateFileExt(BSTR* v) override { return ks_get(v, TemplateExt); }
    HRESULT get_WorkDirName(BSTR* v) override { return ks_get(v, Code); }
    // "GridPro" ends in "Pro" and gives 1; "Grid" gives 0.
    HRESULT get_ProKind(std::int32_t* v) override { return ks_get(v, std::int32_t(Code.endsWith("Pro") ? 1 : 0)); }
    HRESULT get_SupportImport(VARIANT_BOOL* v) override { return ks_get(v, Import ? VARIANT_TRUE : VARIANT_FALSE); }
    // Replaces any earlier designer with a new parentless QWidget named "fakeDesigner" and answers
    // its window handle; the first argument is unused.
    HRESULT PrepareItem(quintptr, quintptr* v) override
    {
        return ks_guard(v, [&] {
            Calls << "PrepareItem";
            if (FailPrepare) throw KsException("prepare failed");
            delete Designer.data();
            Designer = new QWidget;
            Designer->setObjectName("fakeDesigner");
            *v = KsWindowHandleOf(Designer);
        });
    }
    HRESULT put_Mode(ksPluginMode mode) override
    {
        Calls << QString("Mode %1").arg(int(mode));
        return S_OK;
    }
    QString PreviewPage;      // answered by GeneratePreview
    bool FailPreview = false; // GeneratePreview fails as a call
    HRESULT GeneratePreview(BSTR* page) override
    {
        return ks_guard(page, [&] {
            Calls << "GeneratePreview";
            if (FailPreview) throw KsException("preview failed");
            *page = PreviewPage;
        });
    }
    HRESULT Show() override
    {
        Calls << "Show";
        return S_OK;
    }
    // The designer is deleted before FailClose is checked, so even a failing Close leaves no
    // designer behind.
    HRESULT Close() override
    {
        return ks_guard([&] {
            Calls << "Close";
            delete Designer.data();
            if (FailClose) throw KsException("close failed");
        });
    }
    HRESULT New(VARIANT_BOOL, VARIANT_BOOL* v) override
    {
        return ks_guard(v, [&] {
            Calls << "New";
            SendTree(); // the tree arrives inside New, as the designers send it
            *v = NewResult ? VARIANT_TRUE : VARIANT_FALSE;
        });
    }
    // FailOpenCall fails the call before any answer; otherwise OpenError is answered as text, and
    // the tree is sent only when that text is empty.
    HRESULT Open(const BSTR& fileName, BSTR* raisedError) override
    {
        return ks_guard(raisedError, [&] {
            Calls << "Open " + fileName;
            if (FailOpenCall) throw KsException("open call failed");
            *raisedError = OpenError;
            if (OpenError.isEmpty()) SendTree();
        });
    }
    // A non-empty SaveError is answered and nothing is written; otherwise the file gets the body
    // "<Project/>", and a file that cannot be opened fails the call before its name reaches
    // SavedFiles.
    HRESULT Save(const BSTR& fileName, BSTR* raisedError) override
    {
        return ks_guard(raisedError, [&] {
            Calls << "Save " + fileName;
            *raisedError = SaveError;
            if (!SaveError.isEmpty()) return;
            QFile file(fileName);
            if (!file.open(QIODevice::WriteOnly)) throw KsException("cannot write " + fileName);
            file.write("<Project/>");
            SavedFiles << fileName;
        });
    }
    // Answered to every activation through OnReceiveProperties, when set.
    std::function<ComPtr<Iks_Properties>(int id)> MakeProperties;
    std::vector<std::pair<int, QString>> Updates;      // UpdatePropertyValue: ID, value
    std::vector<OleVariant> UpdateExtValues;
    OleVariant ExtValueAnswer;                         // answered by RequestExtValue
    std::function<void(FakeItem&, int id)> OnActivated; // runs inside ObjTreeItemActivated
    // Activated already holds id when OnActivated runs, and OnActivated runs before any properties
    // reach the host.
    HRESULT ObjTreeItemActivated(std::int32_t id) override
    {
        return ks_guard([&] {
            Activated.push_back(id);
            if (OnActivated) OnActivated(*this, id);
            if (MakeProperties)
                Fire(Iks_BasePluginItemEvents::DISPID_OnReceiveProperties,
                     {OleVariant(static_cast<IDispatch*>(MakeProperties(id).get()))});
        });
    }
    HRESULT UpdatePropertyValue(std::int32_t id, const BSTR& value, const OleVariant& ext) override
    {
        Updates.emplace_back(id, value);
        UpdateExtValues.push_back(ext);
        return S_OK;
    }
    // The answer is the same ExtValueAnswer whatever the arguments.
    HRESULT RequestExtValue(std::int32_t otID, std::int32_t id, const BSTR& value, OleVariant* result) override
    {
        return ks_guard(result, [&] {
            Calls << QString("RequestExtValue %1 %2 %3").arg(otID).arg(id).arg(value);
            *result = ExtValueAnswer;
        });
    }
    HRESULT get_ToolBarItems(Iks_ToolbarItems** v) override { return ks_get(v, Toolbar); }
    ComPtr<Iks_OptionsSheet> Sheet; // answered by OptionsSheet
    HRESULT get_OptionsSheet(Iks_OptionsSheet** v) override { return ks_get(v, Sheet); }
    HRESULT DoToolbarItemAction(std::int32_t otID, std::int32_t tbID, const BSTR& code, VARIANT_BOOL* v) override
    {
        return ks_guard(v, [&] {
            Calls << QString("Action %1 %2 %3").arg(otID).arg(tbID).arg(code);
            if (OnAction) OnAction(*this, otID, tbID, code);
            *v = ActionChanges ? VARIANT_TRUE : VARIANT_FALSE;
        });
    }
    HRESULT GetProjectFilesBody(VARIANT_BOOL, OleVariant* v) override { return ks_get(v, FilesBody); }
    QString ScriptParts[3]; // answered by GetScriptPartSrc, by ksScriptPart
    // Parts outside spFileDefinition..spCreateDefinition fail the call; inside that range the enum
    // value itself is the index into ScriptParts.
    HRESULT GetScriptPartSrc(ksScriptPart part, BSTR* v) override
    {
        return ks_guard(v, [&] {
            Calls << QString("GetScriptPartSrc %1").arg(int(part));
            if (part < spFileDefinition || part > spCreateDefinition) throw KsException("no such part");
            *v = ScriptParts[size_t(part)];
        });
    }
    // The project images (name, body) PrepareImageList hands out, in order, and
    // UpdateImageList replaces.
    std::vector<std::pair<QString, OleVariant>> Images;
    // Raised before the list is read, so it also counts calls that fail part-way.
    int ImageUpdates = 0;
    // Images is cleared first, so an OleCheck failure part-way leaves only the entries read so
    // far.
    HRESULT UpdateImageList(Iks_ImageList* list) override
    {
        return ks_guard([&] {
            ++ImageUpdates;
            Images.clear();
            for (const ComPtr<Iks_ImageItem>& image : KsEntries<Iks_ImageItem>(list)) {
                QString name;
                OleVariant body;
                OleCheck(image->get_Name(&name));
                OleCheck(image->get_Body(&body));
                Images.emplace_back(name, body);
            }
        });
    }
    // The reverse of UpdateImageList: empties the host's list and adds one entry per Images pair
    // in order, so the pairs taken in by UpdateImageList come back out here.
    HRESULT PrepareImageList(Iks_ImageList* list) override
    {
        return ks_guard([&] {
            Calls << "PrepareImageList";
            OleCheck(list->Clear());
            for (const auto& [name, body] : Images) {
                ComPtr<IDispatch> entry;
                OleCheck(list->Add(entry.put()));
                ComPtr<Iks_ImageItem> image = entry.as<Iks_ImageItem>();
                OleCheck(image->put_Name(name));
                OleCheck(image->put_Body(body));
            }
        });
    }
    // The property values of an object, from the base library's collection class.
    HRESULT RequestOTProperties(std::int32_t id, Iks_Properties** v) override
    {
        // detach hands the new object's reference to the caller without releasing it here.
        return ks_guard(v, [&] {
            Calls << QString("RequestOTProperties %1").arg(id);
            *v = KsCreateComObject<Iks_Properties>(CLSID_ks_Properties).detach();
        });
    }
    // A null props logs an empty owner and the result of get_OwnerOTCode is not checked, so this
    // answers S_OK in every case.
    HRESULT UpdateOTItemProperties(std::int32_t id, Iks_Properties* props) override
    {
        QString owner;
        if (props) props->get_OwnerOTCode(&owner);
        Calls << QString("UpdateOTItemProperties %1 %2").arg(id).arg(owner);
        return S_OK;
    }
    QString ImportError; // ImportScript answers False with it when set
    HRESULT ImportScript(const BSTR& script, BSTR* raisedError, VARIANT_BOOL* v) override
    {
        // Empty ImportError answers True with empty text; any text answers False.
        return ks_guard(raisedError, v, [&] {
            Calls << "ImportScript " + script;
            *raisedError = ImportError;
            *v = ImportError.isEmpty() ? VARIANT_TRUE : VARIANT_FALSE;
        });
    }
    HRESULT FullRefresh() override
    {
        Calls << "FullRefresh";
        return S_OK;
    }

private:
    KsConnectionPoints m_points;
    KsConnectionPoint* m_events;
};

class FakePlugin : public StubPlugin {
public:
    std::vector<ComPtr<FakeItem>> Items;
    int Prepared = 0;
    HRESULT get_Count(std::int32_t* v) override { return ks_get(v, std::int32_t(Items.size())); }
    // Items.at makes an out-of-range index throw inside ks_guard.
    HRESULT get_Items(std::int32_t i, IDispatch** v) override
    {
        return ks_guard(v, [&] {
            *v = static_cast<Iks_BasePluginItem*>(Items.at(size_t(i)).get());
            (*v)->AddRef();
        });
    }
    // Only counted in Prepared; the argument is unused.
    HRESULT PrepareItems(quintptr) override
    {
        ++Prepared;
        return S_OK;
    }
};

// A plug-in with the two items of the grid: "Grid" (ksg, tksg) and "GridPro" (ksgp, tksgp).
inline ComPtr<FakePlugin> MakeFakeGridPlugin()
{
    auto plugin = KsMakeObject<FakePlugin>();
    // Code, caption, file extension and template extension, in that order.
    plugin->Items.push_back(KsMakeObject<FakeItem>("Grid", "Grid", "ksg", "tksg"));
    plugin->Items.push_back(KsMakeObject<FakeItem>("GridPro", "Grid PRO", "ksgp", "tksgp"));
    return plugin;
}

// Registers a fake plug-in in the registry as LoadPlugins does for a real one.
inline TksPlugin* AddFakePlugin(TksPlugins& plugins, const ComPtr<FakePlugin>& fake, const QString& description)
{
    // The entry's description and interface are filled in before ReadItems is called on it.
    TksPlugin* plugin = plugins.Add();
    plugin->Info.Description = description;
    plugin->Intf = ComPtr<Iks_BasePlugin>(fake.get());
    plugins.ReadItems(plugin);
    return plugin;
}
