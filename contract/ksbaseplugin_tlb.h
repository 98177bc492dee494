/*
 * Defines the binary contract between the host and the plug-in libraries. It holds enumerations
 * with fixed 32-bit values, abstract IDispatch-based interfaces whose member order is their call
 * layout, and the GUIDs that identify the library, enumerations, interfaces and creatable classes.
 * It also holds the interface lists used by type-library tables. Host code creates classes through
 * the KsCoClassCreator aliases, which find a class by its CLSID and return a ComPtr to its default
 * interface. Plug-in items report back through dispatch-only event interfaces. The Disp classes
 * wrap a sink pointer and turn each typed event call into a dispatch by DISPID.
 */
#pragma once
// The plug-in contract: the type library "ksBasePlugin" that the host and every
// plug-in library share. Interfaces keep the library's member order (a property's
// getter comes right before its setter); every member returns HRESULT, a getter
// hands its value back through its last pointer argument.
//
// Conventions of this header:
//   long            -> std::int32_t
//   unsigned long   -> quintptr (window handles; all ones means "no window")
//   BSTR in         -> const BSTR&,  BSTR out -> BSTR*
//   VARIANT in      -> const OleVariant&, VARIANT out -> OleVariant*
//   interface in    -> raw pointer (the callee AddRefs what it keeps),
//   interface out   -> pointer to pointer, with a reference owned by the caller.
#include "kscominterfaces.h"
#include "kscomptr.h"
#include "kscomruntime.h"
#include "kstypelib.h"
#include "kswindowhandle.h" // KS_NO_WINDOW

#include <QtGlobal>
#include <cstdint>

// Library identity.
inline constexpr GUID LIBID_ksBasePlugin = ks_guid("{E93D8A3A-79C2-4249-BE74-DF6F1083B581}");
// Major and minor version are stored in the type-library table together with LIBID_ksBasePlugin.
inline constexpr int ksBasePluginMajorVersion = 1;
inline constexpr int ksBasePluginMinorVersion = 0;

// ---------------------------------------------------------------------------
// Enumerations
// ---------------------------------------------------------------------------

enum ksPropType : std::int32_t {
    // Values are fixed explicitly and held in 32 bits because they cross to plug-ins as the
    // library's long. Renumbering one changes what every already built plug-in reads.
    ptString = 0,
    ptInteger = 1,
    ptBoolean = 2,
    ptColor = 3,
    ptImage = 4,
    ptStyle = 5,
    ptCombo = 6,
    ptLargeString = 7
};

// Type of get_State on Iks_BasePluginItem and of the State pair on Iks_ObjectTreeItem.
enum ksObjectState : std::int32_t { osNormal = 0, osChanged = 1, osNew = 2 };

// Type of the Mode pair on Iks_BasePluginItem.
enum ksPluginMode : std::int32_t { pmNormal = 0, pmBatch = 1 };

// Argument type of GetScriptPartSrc.
enum ksScriptPart : std::int32_t { spFileDefinition = 0, spVarDefinition = 1, spCreateDefinition = 2 };

// These identify the four enumerations in the type-library table, where each has its own
// enumeration entry.
inline constexpr GUID TYPEID_ksPropType = ks_guid("{D345CEDB-5C50-4A32-8B76-6E89B54CA010}");
inline constexpr GUID TYPEID_ksObjectState = ks_guid("{A342AB99-E546-4CC1-870A-6BD050FD5869}");
inline constexpr GUID TYPEID_ksPluginMode = ks_guid("{FF16287E-BC3A-4FCD-89EC-046B52F3DA57}");
inline constexpr GUID TYPEID_ksScriptPart = ks_guid("{B1B8E28B-6CB3-471F-BDCD-1560E3DD8D91}");

// ---------------------------------------------------------------------------
// Interfaces
// ---------------------------------------------------------------------------

struct Iks_BasePluginItem;
// Forward declarations let members name interfaces defined further down, such as Iks_ToolbarItems
// in Iks_BasePluginItem. They also let Iks_ObjectTree and Iks_ObjectTreeItem refer to each other.
struct Iks_BasePlugin;
struct Iks_PluginList;
struct Iks_PluginItem;
struct Iks_ToolbarItems;
struct Iks_ToolbarItem;
struct Iks_Properties;
struct Iks_Property;
struct Iks_ObjectTree;
struct Iks_ObjectTreeItem;
struct Iks_OptionsSheet;
struct Iks_ImageList;
struct Iks_ImageItem;

// One item kind of a plug-in (one document type with its designer).
struct Iks_BasePluginItem : IDispatch {
    // IID_Iks_BasePluginItem below is defined from this value, so the two can't disagree.
    static constexpr GUID uuid = ks_guid("{7A3B2DA6-6832-48EE-98E8-DCE463A74A74}");

    // Each pure virtual member is a vtable slot in the listed order. Inserting, removing or
    // reordering members shifts every later slot and breaks plug-ins built against the current
    // layout.
    virtual HRESULT get_State(ksObjectState* Value) = 0;
    // State and Enabled have getters only.
    virtual HRESULT get_Enabled(VARIANT_BOOL* Value) = 0;
    virtual HRESULT get_Caption(BSTR* Value) = 0;
    virtual HRESULT put_Caption(const BSTR& Value) = 0;
    virtual HRESULT get_Description(BSTR* Value) = 0;
    virtual HRESULT put_Description(const BSTR& Value) = 0;
    virtual HRESULT get_SmallImage(OleVariant* Value) = 0;
    virtual HRESULT put_SmallImage(const OleVariant& Value) = 0;
    // One of the members whose quintptr values are window handles, along with PrepareItems,
    // PrepareForm and DesignerLayoutChanged. Test such results against KS_NO_WINDOW.
    virtual HRESULT PrepareItem(quintptr SenderAppHandle, quintptr* Value) = 0;
    virtual HRESULT get_SupportFileExt(BSTR* Value) = 0;
    virtual HRESULT put_SupportFileExt(const BSTR& Value) = 0;
    // The outcome comes back in Value, apart from the HRESULT, so a caller has two results to
    // check.
    virtual HRESULT New(VARIANT_BOOL TemplateMode, VARIANT_BOOL* Value) = 0;
    // Open and Save return error text through RaisedError. Under the COM out-parameter rule, the
    // callee allocates that BSTR and the caller frees it.
    virtual HRESULT Open(const BSTR& FileName, BSTR* RaisedError) = 0;
    virtual HRESULT Show() = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT ObjTreeItemActivated(std::int32_t ID) = 0;
    // The whole toolbar set can be replaced through put_ToolBarItems. The options sheet, by
    // contrast, has only a getter.
    virtual HRESULT get_ToolBarItems(Iks_ToolbarItems** Value) = 0;
    virtual HRESULT put_ToolBarItems(Iks_ToolbarItems* Value) = 0;
    // Receives the tree node, the command's numeric ID and its Code text together, so an
    // implementation can match a command by either value.
    virtual HRESULT DoToolbarItemAction(std::int32_t OTItemID, std::int32_t TBItemID, const BSTR& TBItemCode,
                                        VARIANT_BOOL* Value) = 0;
    virtual HRESULT Save(const BSTR& FileName, BSTR* RaisedError) = 0;
    virtual HRESULT UpdatePropertyValue(std::int32_t PropertyID, const BSTR& Value, const OleVariant& ExtValue) = 0;
    virtual HRESULT UpdatePropVarFlag(std::int32_t PropertyID, VARIANT_BOOL VarFlag) = 0;
    virtual HRESULT RefreshOptions() = 0;
    virtual HRESULT get_TemplateFileExt(BSTR* Value) = 0;
    virtual HRESULT put_TemplateFileExt(const BSTR& Value) = 0;
    virtual HRESULT get_WorkDirName(BSTR* Value) = 0;
    // WorkDirName is read-only, while SupportFileExt, TemplateFileExt and InternalCode have
    // setters.
    virtual HRESULT get_InternalCode(BSTR* Value) = 0;
    virtual HRESULT put_InternalCode(const BSTR& Value) = 0;
    // Unlike the string requests, its result is a VARIANT rather than a BSTR.
    virtual HRESULT RequestExtValue(std::int32_t OTItemID, std::int32_t PropertyID, const BSTR& Value,
                                    OleVariant* Result) = 0;
    virtual HRESULT get_OptionsSheet(Iks_OptionsSheet** Value) = 0;
    virtual HRESULT RequestStyleList(BSTR* Value) = 0;
    // These two members are keyed by the same OTID. The request hands a property set reference to
    // the caller; the update passes one in, and the callee adds its own reference if it keeps the
    // set.
    virtual HRESULT RequestOTProperties(std::int32_t OTID, Iks_Properties** Value) = 0;
    virtual HRESULT UpdateOTItemProperties(std::int32_t OTID, Iks_Properties* Value) = 0;
    virtual HRESULT PrepareImageList(Iks_ImageList* AImageList) = 0;
    virtual HRESULT UpdateImageList(Iks_ImageList* AImageList) = 0;
    // Mode uses ksPluginMode, while ProKind below is a plain 32-bit number with no enumeration.
    virtual HRESULT get_Mode(ksPluginMode* Value) = 0;
    virtual HRESULT put_Mode(ksPluginMode Value) = 0;
    virtual HRESULT GeneratePreview(BSTR* Value) = 0;
    virtual HRESULT get_ProKind(std::int32_t* Value) = 0;
    virtual HRESULT put_ProKind(std::int32_t Value) = 0;
    virtual HRESULT RequestPropOIComplexValue(std::int32_t OTID, std::int32_t PropertyID, BSTR* Value) = 0;
    // The edited text comes back through AValue and the outcome through Value, as two separate
    // outputs.
    virtual HRESULT EditCustomValue(std::int32_t OTItemID, std::int32_t PropertyID, BSTR* AValue,
                                    VARIANT_BOOL* Value) = 0;
    virtual HRESULT RunHelp() = 0;
    virtual HRESULT get_SupportImport(VARIANT_BOOL* Value) = 0;
    // Import reports both an error text and a VARIANT_BOOL outcome; get_SupportImport is the
    // matching capability flag.
    virtual HRESULT ImportScript(const BSTR& ScriptFile, BSTR* RaisedError, VARIANT_BOOL* Value) = 0;
    virtual HRESULT FullRefresh() = 0;
    virtual HRESULT DesignerLayoutChanged(quintptr* Value) = 0;
    // Returns a VARIANT, whereas GetScriptPartSrc returns a BSTR.
    virtual HRESULT GetProjectFilesBody(VARIANT_BOOL OnlyMainScript, OleVariant* Value) = 0;
    virtual HRESULT GetScriptPartSrc(ksScriptPart Value, BSTR* Result) = 0;

protected:
    // Protected non-virtual destructor: code holding an interface pointer can't delete through it
    // and must release its reference instead. Every interface in this header uses the same
    // pattern.
    ~Iks_BasePluginItem() = default;
};

// Events of a plug-in item: a dispatch-only interface. The item calls the sink's
// Invoke with DISPATCH_METHOD and one of these identifiers; arguments in reverse order.
struct Iks_BasePluginItemEvents : IDispatch {
    static constexpr GUID uuid = ks_guid("{21803A44-34A0-4C8C-9D5F-BBF45DD640CC}");

    // These numbers are the contract with the host's sink. Iks_BasePluginItemEventsDisp sends
    // these constants, so renumbering breaks hosts that are connected.
    enum : DISPID {
        DISPID_OnChange = 1,              // ()
        DISPID_OnReceiveObjectTree = 2,   // (Value: Iks_ObjectTree)
        DISPID_OnReceiveProperties = 3,   // (Value: Iks_Properties)
        DISPID_OnChangeOTItemCaption = 4, // (ID: long; Caption: BSTR)
        DISPID_OnDeleteOTItem = 5,        // (ID: long)
        DISPID_OnAddOTItem = 6,           // (ParentItem, AddedItem: Iks_ObjectTreeItem)
        DISPID_OnMoveDownOTItem = 7,      // (ID: long)
        DISPID_OnMoveUpOTItem = 8,        // (ID: long)
        DISPID_OnRefreshToolbar = 9,      // ()
        DISPID_OnPostValue = 10,          // ()
        DISPID_OnMoveToParentOTItem = 11  // (ID: long)
    };

protected:
    ~Iks_BasePluginItemEvents() = default;
};

// A plug-in library's plug-in object: the collection of its items.
struct Iks_BasePlugin : IDispatch {
    static constexpr GUID uuid = ks_guid("{4B08A4EE-DA58-49E9-A365-4B82676C6C65}");

    // Delete here has an extra out flag, Deleted, which the other collection interfaces lack.
    virtual HRESULT get_Count(std::int32_t* Value) = 0;
    virtual HRESULT get_Items(std::int32_t Index, IDispatch** Value) = 0;
    virtual HRESULT Add(IDispatch** Value) = 0;
    virtual HRESULT _NewEnum(IUnknown** Value) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT Delete(std::int32_t Index, VARIANT_BOOL* Deleted) = 0;
    virtual HRESULT PrepareItems(quintptr SenderAppHandle) = 0;
    // ReadPlugins on Iks_PluginList takes a SupportVersion of the same 32-bit type.
    virtual HRESULT get_SupportVersion(std::int32_t* Value) = 0;
    // Description and HaveProperties are read-only here, while Iks_PluginItem has setters for
    // both.
    virtual HRESULT get_Description(BSTR* Value) = 0;
    virtual HRESULT get_HaveProperties(VARIANT_BOOL* Value) = 0;

protected:
    ~Iks_BasePlugin() = default;
};

// The list of discovered plug-ins.
struct Iks_PluginList : IDispatch {
    static constexpr GUID uuid = ks_guid("{AF3FB64C-E3AD-4154-8A6E-D31933323F01}");

    virtual HRESULT get_Count(std::int32_t* Value) = 0;
    virtual HRESULT get_Items(std::int32_t Index, IDispatch** Value) = 0;
    // Unlike the other collections, Add takes a class GUID.
    virtual HRESULT Add(const GUID& Guid, IDispatch** Value) = 0;
    virtual HRESULT _NewEnum(IUnknown** Value) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT Delete(std::int32_t Index) = 0;
    // Takes the path as a BSTR and the version as a 32-bit number.
    virtual HRESULT ReadPlugins(const BSTR& Path, std::int32_t SupportVersion) = 0;

protected:
    ~Iks_PluginList() = default;
};

// One discovered plug-in class.
struct Iks_PluginItem : IDispatch {
    static constexpr GUID uuid = ks_guid("{1806EA7B-9DBF-4487-8A01-866498BDBA8B}");

    virtual HRESULT get_ComClassName(BSTR* Value) = 0;
    virtual HRESULT put_ComClassName(const BSTR& Value) = 0;
    // The class identifier travels as a GUID rather than as text.
    virtual HRESULT get_ClassGUID(GUID* Value) = 0;
    virtual HRESULT put_ClassGUID(const GUID& Value) = 0;
    virtual HRESULT get_Description(BSTR* Value) = 0;
    virtual HRESULT put_Description(const BSTR& Value) = 0;
    virtual HRESULT get_FileName(BSTR* Value) = 0;
    virtual HRESULT put_FileName(const BSTR& Value) = 0;
    virtual HRESULT get_HaveProperties(VARIANT_BOOL* Value) = 0;
    virtual HRESULT put_HaveProperties(VARIANT_BOOL Value) = 0;

protected:
    ~Iks_PluginItem() = default;
};

// The toolbar commands of a plug-in item.
struct Iks_ToolbarItems : IDispatch {
    static constexpr GUID uuid = ks_guid("{B4ECFE8B-8B86-4831-B7B1-2F692B8C47CF}");

    // Same six-member collection shape as Iks_ImageList. get_Items yields IDispatch, so a caller
    // has to query it for the entry interface.
    virtual HRESULT get_Count(std::int32_t* Value) = 0;
    virtual HRESULT get_Items(std::int32_t Index, IDispatch** Value) = 0;
    virtual HRESULT Add(IDispatch** Value) = 0;
    // _NewEnum returns an IUnknown enumerator, the usual COM hook for for-each iteration in
    // automation clients.
    virtual HRESULT _NewEnum(IUnknown** Value) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT Delete(std::int32_t Index) = 0;

protected:
    ~Iks_ToolbarItems() = default;
};

// One toolbar command.
struct Iks_ToolbarItem : IDispatch {
    static constexpr GUID uuid = ks_guid("{3B283BCB-DA3C-4B54-8379-E22A9BEAC05B}");

    virtual HRESULT get_Caption(BSTR* Value) = 0;
    virtual HRESULT put_Caption(const BSTR& Value) = 0;
    virtual HRESULT get_Enabled(VARIANT_BOOL* Value) = 0;
    virtual HRESULT put_Enabled(VARIANT_BOOL Value) = 0;
    virtual HRESULT get_Visible(VARIANT_BOOL* Value) = 0;
    virtual HRESULT put_Visible(VARIANT_BOOL Value) = 0;
    virtual HRESULT get_Image(OleVariant* Value) = 0;
    virtual HRESULT put_Image(const OleVariant& Value) = 0;
    // ID has a getter only; Tks_ToolbarItem assigns it when the command is constructed.
    virtual HRESULT get_ID(std::int32_t* Value) = 0;
    virtual HRESULT get_Code(BSTR* Value) = 0;
    virtual HRESULT put_Code(const BSTR& Value) = 0;
    virtual HRESULT get_ImageName(BSTR* Value) = 0;
    virtual HRESULT put_ImageName(const BSTR& Value) = 0;
    virtual HRESULT get_ShortCut(BSTR* Value) = 0;
    virtual HRESULT put_ShortCut(const BSTR& Value) = 0;

protected:
    ~Iks_ToolbarItem() = default;
};

// Events of a toolbar command (declared; never raised).
struct Iks_ToolbarItemEvents : IDispatch {
    static constexpr GUID uuid = ks_guid("{4E9A8757-D83A-4358-9069-DF2ADB42A097}");

    // OnClick reuses DISPID 1. Identifiers are scoped per interface, so this doesn't clash with
    // the OnChange events.
    enum : DISPID { DISPID_OnClick = 1 };

protected:
    ~Iks_ToolbarItemEvents() = default;
};

// The property set exchanged with the object inspector.
struct Iks_Properties : IDispatch {
    static constexpr GUID uuid = ks_guid("{6832D2BD-8FC6-4FAE-8970-3E92CC8A2D77}");

    // Adds AssignFrom and an owner code to the six-member collection shape.
    virtual HRESULT get_Count(std::int32_t* Value) = 0;
    virtual HRESULT get_Items(std::int32_t Index, IDispatch** Value) = 0;
    virtual HRESULT Add(IDispatch** Value) = 0;
    virtual HRESULT _NewEnum(IUnknown** Value) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT Delete(std::int32_t Index) = 0;
    virtual HRESULT AssignFrom(Iks_Properties* Value) = 0;
    virtual HRESULT get_OwnerOTCode(BSTR* Value) = 0;
    virtual HRESULT put_OwnerOTCode(const BSTR& Value) = 0;

protected:
    ~Iks_Properties() = default;
};

// One property of the object inspector.
struct Iks_Property : IDispatch {
    static constexpr GUID uuid = ks_guid("{CFF8FF38-0589-4B8F-B05C-1BF80135EB26}");

    // Every member except AssignFrom is a getter and setter pair, and Tks_Property backs each pair
    // with a field.
    virtual HRESULT get_PropValue(BSTR* Value) = 0;
    virtual HRESULT put_PropValue(const BSTR& Value) = 0;
    virtual HRESULT get_VisibleValue(BSTR* Value) = 0;
    virtual HRESULT put_VisibleValue(const BSTR& Value) = 0;
    virtual HRESULT get_VisibleName(BSTR* Value) = 0;
    virtual HRESULT put_VisibleName(const BSTR& Value) = 0;
    virtual HRESULT get_Description(BSTR* Value) = 0;
    virtual HRESULT put_Description(const BSTR& Value) = 0;
    virtual HRESULT get_IsVisible(VARIANT_BOOL* Value) = 0;
    virtual HRESULT put_IsVisible(VARIANT_BOOL Value) = 0;
    virtual HRESULT get_IsVariable(VARIANT_BOOL* Value) = 0;
    virtual HRESULT put_IsVariable(VARIANT_BOOL Value) = 0;
    virtual HRESULT get_PropType(ksPropType* Value) = 0;
    virtual HRESULT put_PropType(ksPropType Value) = 0;
    // A property can carry a property set of its own, so property sets can nest.
    virtual HRESULT get_Properties(Iks_Properties** Value) = 0;
    virtual HRESULT put_Properties(Iks_Properties* Value) = 0;
    virtual HRESULT get_AddProps(OleVariant* Value) = 0;
    virtual HRESULT put_AddProps(const OleVariant& Value) = 0;
    virtual HRESULT get_ID(std::int32_t* Value) = 0;
    virtual HRESULT put_ID(std::int32_t Value) = 0;
    virtual HRESULT get_ForceDisableVariable(VARIANT_BOOL* Value) = 0;
    virtual HRESULT put_ForceDisableVariable(VARIANT_BOOL Value) = 0;
    virtual HRESULT get_Changed(VARIANT_BOOL* Value) = 0;
    virtual HRESULT put_Changed(VARIANT_BOOL Value) = 0;
    virtual HRESULT get_DefaultValue(BSTR* Value) = 0;
    virtual HRESULT put_DefaultValue(const BSTR& Value) = 0;
    virtual HRESULT get_Group(BSTR* Value) = 0;
    virtual HRESULT put_Group(const BSTR& Value) = 0;
    // AssignFrom sits between Group and RealName, and as a vtable slot it has to stay there.
    virtual HRESULT AssignFrom(Iks_Property* Value) = 0;
    virtual HRESULT get_RealName(BSTR* Value) = 0;
    virtual HRESULT put_RealName(const BSTR& Value) = 0;

protected:
    ~Iks_Property() = default;
};

// One level of the object tree: an ordered list of nodes.
struct Iks_ObjectTree : IDispatch {
    static constexpr GUID uuid = ks_guid("{5506AC6C-6B30-46D7-8448-958FAEFE4D1F}");

    virtual HRESULT get_Count(std::int32_t* Value) = 0;
    virtual HRESULT get_Items(std::int32_t Index, IDispatch** Value) = 0;
    virtual HRESULT Add(IDispatch** Value) = 0;
    virtual HRESULT _NewEnum(IUnknown** Value) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT Delete(std::int32_t Index) = 0;
    // Get and set pair for the tree's parent node. Together with ObjectTree and ParentTree on
    // Iks_ObjectTreeItem, these are the pointers that link the tree levels.
    virtual HRESULT get_ParentItem(Iks_ObjectTreeItem** Value) = 0;
    virtual HRESULT put_ParentItem(Iks_ObjectTreeItem* Value) = 0;
    // WithID is the same kind of flag that Iks_ObjectTreeItem::AssignFrom takes.
    virtual HRESULT AssignFrom(Iks_ObjectTree* Value, VARIANT_BOOL WithID) = 0;

protected:
    ~Iks_ObjectTree() = default;
};

// One node of the object tree.
struct Iks_ObjectTreeItem : IDispatch {
    static constexpr GUID uuid = ks_guid("{4E0F28CA-6DC8-4146-96DE-CF32F64E9A52}");

    virtual HRESULT get_Caption(BSTR* Value) = 0;
    virtual HRESULT put_Caption(const BSTR& Value) = 0;
    virtual HRESULT get_Image(OleVariant* Value) = 0;
    virtual HRESULT put_Image(const OleVariant& Value) = 0;
    virtual HRESULT get_ObjectTree(Iks_ObjectTree** Value) = 0;
    virtual HRESULT put_ObjectTree(Iks_ObjectTree* Value) = 0;
    virtual HRESULT get_ItemType(std::int32_t* Value) = 0;
    virtual HRESULT put_ItemType(std::int32_t Value) = 0;
    virtual HRESULT get_ImageName(BSTR* Value) = 0;
    virtual HRESULT put_ImageName(const BSTR& Value) = 0;
    virtual HRESULT get_Code(BSTR* Value) = 0;
    virtual HRESULT put_Code(const BSTR& Value) = 0;
    virtual HRESULT get_ParentTree(Iks_ObjectTree** Value) = 0;
    virtual HRESULT put_ParentTree(Iks_ObjectTree* Value) = 0;
    virtual HRESULT get_State(ksObjectState* Value) = 0;
    virtual HRESULT put_State(ksObjectState Value) = 0;
    virtual HRESULT AssignFrom(Iks_ObjectTreeItem* Value, VARIANT_BOOL WithID) = 0;
    virtual HRESULT get_Level(std::int32_t* Value) = 0;
    // These four navigation members answer through a VARIANT_BOOL out value as well as the
    // HRESULT.
    virtual HRESULT ExistNextItem(VARIANT_BOOL* Value) = 0;
    virtual HRESULT ExistPriorItem(VARIANT_BOOL* Value) = 0;
    virtual HRESULT MoveDown(VARIANT_BOOL* Value) = 0;
    virtual HRESULT MoveUp(VARIANT_BOOL* Value) = 0;
    // Unlike Iks_ToolbarItem, a node's ID has a setter.
    virtual HRESULT get_ID(std::int32_t* Value) = 0;
    virtual HRESULT put_ID(std::int32_t Value) = 0;
    virtual HRESULT MoveToParent(VARIANT_BOOL* Value) = 0;

protected:
    ~Iks_ObjectTreeItem() = default;
};

// A plug-in item's page in the host's options dialog.
struct Iks_OptionsSheet : IDispatch {
    // ExistOptions, Code and Caption are read-write. Load, Save, Show and Close take no arguments
    // and report only through the HRESULT.
    static constexpr GUID uuid = ks_guid("{54458E99-2E3E-4DB4-AA86-FB1FAE48008E}");

    virtual HRESULT get_ExistOptions(VARIANT_BOOL* Value) = 0;
    virtual HRESULT put_ExistOptions(VARIANT_BOOL Value) = 0;
    virtual HRESULT get_Code(BSTR* Value) = 0;
    virtual HRESULT put_Code(const BSTR& Value) = 0;
    // Window handles travel as quintptr here too: one handle in, one handle back.
    virtual HRESULT PrepareForm(quintptr SenderAppHandle, quintptr* Value) = 0;
    virtual HRESULT Load() = 0;
    virtual HRESULT Save() = 0;
    virtual HRESULT Show() = 0;
    virtual HRESULT get_Caption(BSTR* Value) = 0;
    virtual HRESULT put_Caption(const BSTR& Value) = 0;
    virtual HRESULT Close() = 0;

protected:
    ~Iks_OptionsSheet() = default;
};

// Events of an options page (dispatch only).
struct Iks_OptionsSheetEvents : IDispatch {
    static constexpr GUID uuid = ks_guid("{13005802-FA00-43A9-B554-D3FA0A4E2E9B}");

    enum : DISPID { DISPID_OnChange = 1 };

protected:
    ~Iks_OptionsSheetEvents() = default;
};

// The project images exchanged for export and the project-images dialog.
struct Iks_ImageList : IDispatch {
    static constexpr GUID uuid = ks_guid("{250BDCFF-F8E5-4F00-ACD1-5ED394979C51}");

    virtual HRESULT get_Count(std::int32_t* Value) = 0;
    virtual HRESULT get_Items(std::int32_t Index, IDispatch** Value) = 0;
    virtual HRESULT Add(IDispatch** Value) = 0;
    virtual HRESULT _NewEnum(IUnknown** Value) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT Delete(std::int32_t Index) = 0;

protected:
    ~Iks_ImageList() = default;
};

// One project image: its file name and its bytes.
struct Iks_ImageItem : IDispatch {
    static constexpr GUID uuid = ks_guid("{92A79D8C-F2C6-4BD7-93CE-D4235A38ABD5}");

    virtual HRESULT get_Name(BSTR* Value) = 0;
    virtual HRESULT put_Name(const BSTR& Value) = 0;
    virtual HRESULT get_Body(OleVariant* Value) = 0;
    virtual HRESULT put_Body(const OleVariant& Value) = 0;

protected:
    ~Iks_ImageItem() = default;
};

// These must follow the interface definitions because each one reads the struct's uuid. The DIID_
// prefix marks the dispatch-only event interfaces.
inline constexpr GUID IID_Iks_BasePluginItem = Iks_BasePluginItem::uuid;
inline constexpr GUID DIID_Iks_BasePluginItemEvents = Iks_BasePluginItemEvents::uuid;
inline constexpr GUID IID_Iks_BasePlugin = Iks_BasePlugin::uuid;
inline constexpr GUID IID_Iks_PluginList = Iks_PluginList::uuid;
inline constexpr GUID IID_Iks_PluginItem = Iks_PluginItem::uuid;
inline constexpr GUID IID_Iks_ToolbarItems = Iks_ToolbarItems::uuid;
inline constexpr GUID IID_Iks_ToolbarItem = Iks_ToolbarItem::uuid;
inline constexpr GUID DIID_Iks_ToolbarItemEvents = Iks_ToolbarItemEvents::uuid;
inline constexpr GUID IID_Iks_Properties = Iks_Properties::uuid;
inline constexpr GUID IID_Iks_Property = Iks_Property::uuid;
inline constexpr GUID IID_Iks_ObjectTree = Iks_ObjectTree::uuid;
inline constexpr GUID IID_Iks_ObjectTreeItem = Iks_ObjectTreeItem::uuid;
inline constexpr GUID IID_Iks_OptionsSheet = Iks_OptionsSheet::uuid;
inline constexpr GUID DIID_Iks_OptionsSheetEvents = Iks_OptionsSheetEvents::uuid;
inline constexpr GUID IID_Iks_ImageList = Iks_ImageList::uuid;
inline constexpr GUID IID_Iks_ImageItem = Iks_ImageItem::uuid;

// ---------------------------------------------------------------------------
// Creatable classes
// ---------------------------------------------------------------------------

inline constexpr GUID CLSID_ks_BasePluginItem = ks_guid("{D47AF8C0-0A7C-459C-B980-CBC0CC062507}");
// Class identifiers used by KsCoClassCreator and by the coClass entries of the table.
inline constexpr GUID CLSID_ks_BasePlugin = ks_guid("{FF39C14E-B859-4B22-B7F2-C67EBAAB9296}");
inline constexpr GUID CLSID_ks_PluginList = ks_guid("{1B442D6C-8812-4FE6-85C4-61B550189BC0}");
inline constexpr GUID CLSID_ks_PluginItem = ks_guid("{8A01A5BD-BCF3-44E0-960C-BE3EEFCE92F1}");
inline constexpr GUID CLSID_ks_ToolbarItems = ks_guid("{8DAED585-80A9-4630-8F69-8BB82E71C467}");
inline constexpr GUID CLSID_ks_ToolbarItem = ks_guid("{92CDCE0F-533D-4D72-90D8-0E69F570C635}");
inline constexpr GUID CLSID_ks_Properties = ks_guid("{1FF98871-2915-4828-ACBF-F22B4F08464D}");
inline constexpr GUID CLSID_ks_Property = ks_guid("{D3C66989-6519-4FA7-9E2F-7F9957F5273F}");
inline constexpr GUID CLSID_ks_ObjectTree = ks_guid("{18C0D336-74BA-4FB9-AA32-F1B0226AD08D}");
inline constexpr GUID CLSID_ks_ObjectTreeItem = ks_guid("{00B9D919-C91C-49CC-9980-DB3CAD11F617}");
inline constexpr GUID CLSID_ks_OptionsSheet = ks_guid("{E4C90B73-7A5E-4137-8774-0C575E0C21DD}");
inline constexpr GUID CLSID_ks_ImageList = ks_guid("{79FCCFEE-EEB3-4FE0-908D-B0FFA1F72BF2}");
inline constexpr GUID CLSID_ks_ImageItem = ks_guid("{C2E70679-950A-4FDF-B208-DD87E1966DB1}");

// The interfaces of a plug-in library's three classes, for its type-library table
// (the base library's own classes list the same):
//     {KsTypeKind::CoClass, "ks_MenuPlugin", CLSID_ks_MenuPlugin, "...", KsPluginClassInterfaces, 1}
inline constexpr KsTypeLibClassInterface KsPluginClassInterfaces[] = {{"Iks_BasePlugin", IID_Iks_BasePlugin, false}};
// Two entries, so a table entry for a plug-in item class needs a count of 2, unlike the
// single-entry example above.
inline constexpr KsTypeLibClassInterface KsPluginItemClassInterfaces[] = {
    {"Iks_BasePluginItem", IID_Iks_BasePluginItem, false},
    {"Iks_BasePluginItemEvents", DIID_Iks_BasePluginItemEvents, true},
};
// Also two entries; the second is the event interface, flagged true.
inline constexpr KsTypeLibClassInterface KsOptionsSheetClassInterfaces[] = {
    {"Iks_OptionsSheet", IID_Iks_OptionsSheet, false},
    {"Iks_OptionsSheetEvents", DIID_Iks_OptionsSheetEvents, true},
};

// The type-library table of "ksBasePlugin" (33 entries in declaration order).
// The base library exports it through KsGetTypeLibTable; component libraries use
// the interface entries when they describe their own classes.
const KsTypeLibTable& ksBasePluginTypeLib();

// ---------------------------------------------------------------------------
// Class creators: create the class by its identifier (through the registry)
// and return its default interface; a class that is not registered or does not
// answer the interface throws EOleException.
// ---------------------------------------------------------------------------

template <class I, const CLSID& Class>
struct KsCoClassCreator {
    // Class is a reference template parameter, which needs an object with linkage; the inline
    // constexpr CLSID_ constants provide one.
    static ComPtr<I> Create() { return KsCreateComObject<I>(Class); }
};

using Coks_BasePluginItem = KsCoClassCreator<Iks_BasePluginItem, CLSID_ks_BasePluginItem>;
using Coks_ToolbarItems = KsCoClassCreator<Iks_ToolbarItems, CLSID_ks_ToolbarItems>;
using Coks_Properties = KsCoClassCreator<Iks_Properties, CLSID_ks_Properties>;
using Coks_ObjectTree = KsCoClassCreator<Iks_ObjectTree, CLSID_ks_ObjectTree>;
using Coks_PluginList = KsCoClassCreator<Iks_PluginList, CLSID_ks_PluginList>;
using Coks_ImageList = KsCoClassCreator<Iks_ImageList, CLSID_ks_ImageList>;

// ---------------------------------------------------------------------------
// Event callers: raise the events of a dispatch-only event interface on a sink
// (its Invoke with DISPATCH_METHOD, the event's DISPID and the arguments). A null
// sink (nothing connected) does nothing and succeeds.
// ---------------------------------------------------------------------------

class Iks_BasePluginItemEventsDisp {
public:
    // Stores the sink as a raw pointer without adding a reference, so the sink must stay alive
    // while this caller is in use. explicit blocks implicit conversion from IDispatch*.
    explicit Iks_BasePluginItemEventsDisp(IDispatch* Sink) : m_sink(Sink) {}
    HRESULT OnChange();
    HRESULT OnReceiveObjectTree(Iks_ObjectTree* Value);
    HRESULT OnReceiveProperties(Iks_Properties* Value);
    HRESULT OnChangeOTItemCaption(std::int32_t ID, const BSTR& Caption);
    HRESULT OnDeleteOTItem(std::int32_t ID);
    HRESULT OnAddOTItem(Iks_ObjectTreeItem* ParentItem, Iks_ObjectTreeItem* AddedItem);
    HRESULT OnMoveDownOTItem(std::int32_t ID);
    HRESULT OnMoveUpOTItem(std::int32_t ID);
    HRESULT OnRefreshToolbar();
    HRESULT OnPostValue();
    HRESULT OnMoveToParentOTItem(std::int32_t ID);

private:
    IDispatch* m_sink;
};

// Same shape for the options page, which has a single event.
class Iks_OptionsSheetEventsDisp {
public:
    explicit Iks_OptionsSheetEventsDisp(IDispatch* Sink) : m_sink(Sink) {}
    HRESULT OnChange();

private:
    IDispatch* m_sink;
};
