/*
 * Base classes for the test fakes, one per contract interface a fake implements, in which every
 * method returns E_NOTIMPL and touches none of its arguments. A fake derives from one, overrides
 * the members its scenario needs, and inherits failures for the rest, so a host that calls an
 * unexpected member gets E_NOTIMPL instead of a made-up answer. Each stub derives from KsComObject
 * with its interface as the template argument, and StubPluginItem also lists
 * IConnectionPointContainer so events are reached through the same object.
 */
#pragma once
// Interface stubs for the test plug-in: every member answers E_NOTIMPL, so a
// fake overrides only what a scenario needs. Made from the contract header.
#include "ksbaseplugin_tlb.h"
#include "kscomobject.h"

// Base of FakeItem; members FakeItem leaves alone, such as get_Mode, get_State, RefreshOptions,
// EditCustomValue and DesignerLayoutChanged, keep failing with E_NOTIMPL for every fake item.
class StubPluginItem : public KsComObject<Iks_BasePluginItem, IConnectionPointContainer> {
public:
    HRESULT get_State(ksObjectState*) override { return E_NOTIMPL; }
    HRESULT get_Enabled(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT get_Caption(BSTR*) override { return E_NOTIMPL; }
    // Setters like this one stay E_NOTIMPL in FakeItem too; scenarios change Caption and the other
    // fields directly, not through the interface.
    HRESULT put_Caption(const BSTR&) override { return E_NOTIMPL; }
    HRESULT get_Description(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_Description(const BSTR&) override { return E_NOTIMPL; }
    HRESULT get_SmallImage(OleVariant*) override { return E_NOTIMPL; }
    HRESULT put_SmallImage(const OleVariant&) override { return E_NOTIMPL; }
    HRESULT PrepareItem(quintptr, quintptr*) override { return E_NOTIMPL; }
    HRESULT get_SupportFileExt(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_SupportFileExt(const BSTR&) override { return E_NOTIMPL; }
    // New, Open and Save have no default behaviour here: a class that doesn't override them fails
    // the host's new, load and save calls outright.
    HRESULT New(VARIANT_BOOL, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT Open(const BSTR&, BSTR*) override { return E_NOTIMPL; }
    HRESULT Show() override { return E_NOTIMPL; }
    HRESULT Close() override { return E_NOTIMPL; }
    HRESULT ObjTreeItemActivated(std::int32_t) override { return E_NOTIMPL; }
    HRESULT get_ToolBarItems(Iks_ToolbarItems**) override { return E_NOTIMPL; }
    HRESULT put_ToolBarItems(Iks_ToolbarItems*) override { return E_NOTIMPL; }
    HRESULT DoToolbarItemAction(std::int32_t, std::int32_t, const BSTR&, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT Save(const BSTR&, BSTR*) override { return E_NOTIMPL; }
    HRESULT UpdatePropertyValue(std::int32_t, const BSTR&, const OleVariant&) override { return E_NOTIMPL; }
    HRESULT UpdatePropVarFlag(std::int32_t, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT RefreshOptions() override { return E_NOTIMPL; }
    HRESULT get_TemplateFileExt(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_TemplateFileExt(const BSTR&) override { return E_NOTIMPL; }
    HRESULT get_WorkDirName(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_InternalCode(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_InternalCode(const BSTR&) override { return E_NOTIMPL; }
    HRESULT RequestExtValue(std::int32_t, std::int32_t, const BSTR&, OleVariant*) override { return E_NOTIMPL; }
    HRESULT get_OptionsSheet(Iks_OptionsSheet**) override { return E_NOTIMPL; }
    HRESULT RequestStyleList(BSTR*) override { return E_NOTIMPL; }
    HRESULT RequestOTProperties(std::int32_t, Iks_Properties**) override { return E_NOTIMPL; }
    HRESULT UpdateOTItemProperties(std::int32_t, Iks_Properties*) override { return E_NOTIMPL; }
    HRESULT PrepareImageList(Iks_ImageList*) override { return E_NOTIMPL; }
    HRESULT UpdateImageList(Iks_ImageList*) override { return E_NOTIMPL; }
    // FakeItem overrides put_Mode only, so reading the mode back from a fake item answers
    // E_NOTIMPL.
    HRESULT get_Mode(ksPluginMode*) override { return E_NOTIMPL; }
    HRESULT put_Mode(ksPluginMode) override { return E_NOTIMPL; }
    HRESULT GeneratePreview(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_ProKind(std::int32_t*) override { return E_NOTIMPL; }
    HRESULT put_ProKind(std::int32_t) override { return E_NOTIMPL; }
    HRESULT RequestPropOIComplexValue(std::int32_t, std::int32_t, BSTR*) override { return E_NOTIMPL; }
    HRESULT EditCustomValue(std::int32_t, std::int32_t, BSTR*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT RunHelp() override { return E_NOTIMPL; }
    HRESULT get_SupportImport(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT ImportScript(const BSTR&, BSTR*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT FullRefresh() override { return E_NOTIMPL; }
    HRESULT DesignerLayoutChanged(quintptr*) override { return E_NOTIMPL; }
    HRESULT GetProjectFilesBody(VARIANT_BOOL, OleVariant*) override { return E_NOTIMPL; }
    HRESULT GetScriptPartSrc(ksScriptPart, BSTR*) override { return E_NOTIMPL; }
    // FakeItem answers this from its own connection points; a class that keeps this stub version
    // offers no connection point at all.
    HRESULT FindConnectionPoint(REFIID, IConnectionPoint**) override { return E_NOTIMPL; }
};

// Base of FakePlugin, which overrides only get_Count, get_Items and PrepareItems; get_Description,
// get_SupportVersion, get_HaveProperties, Add, Clear, Delete and _NewEnum stay E_NOTIMPL, and
// AddFakePlugin writes the description on the registry entry instead.
class StubPlugin : public KsComObject<Iks_BasePlugin> {
public:
    HRESULT get_Count(std::int32_t*) override { return E_NOTIMPL; }
    HRESULT get_Items(std::int32_t, IDispatch**) override { return E_NOTIMPL; }
    HRESULT Add(IDispatch**) override { return E_NOTIMPL; }
    HRESULT _NewEnum(IUnknown**) override { return E_NOTIMPL; }
    HRESULT Clear() override { return E_NOTIMPL; }
    HRESULT Delete(std::int32_t, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT PrepareItems(quintptr) override { return E_NOTIMPL; }
    HRESULT get_SupportVersion(std::int32_t*) override { return E_NOTIMPL; }
    HRESULT get_Description(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_HaveProperties(VARIANT_BOOL*) override { return E_NOTIMPL; }
};

// Base of FakeTree, which overrides only get_Count and get_Items: such a tree can be read by index
// but not grown, enumerated, cleared or given a parent through the interface.
class StubObjectTree : public KsComObject<Iks_ObjectTree> {
public:
    HRESULT get_Count(std::int32_t*) override { return E_NOTIMPL; }
    HRESULT get_Items(std::int32_t, IDispatch**) override { return E_NOTIMPL; }
    HRESULT Add(IDispatch**) override { return E_NOTIMPL; }
    HRESULT _NewEnum(IUnknown**) override { return E_NOTIMPL; }
    HRESULT Clear() override { return E_NOTIMPL; }
    HRESULT Delete(std::int32_t) override { return E_NOTIMPL; }
    HRESULT get_ParentItem(Iks_ObjectTreeItem**) override { return E_NOTIMPL; }
    HRESULT put_ParentItem(Iks_ObjectTreeItem*) override { return E_NOTIMPL; }
    HRESULT AssignFrom(Iks_ObjectTree*, VARIANT_BOOL) override { return E_NOTIMPL; }
};

// Base of FakeTreeItem, which overrides the getters for Caption, Code, ImageName, Image, ID, State
// and ObjectTree; ItemType, Level, ParentTree, AssignFrom, the Move and Exist members and every
// setter stay E_NOTIMPL.
class StubObjectTreeItem : public KsComObject<Iks_ObjectTreeItem> {
public:
    HRESULT get_Caption(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_Caption(const BSTR&) override { return E_NOTIMPL; }
    HRESULT get_Image(OleVariant*) override { return E_NOTIMPL; }
    HRESULT put_Image(const OleVariant&) override { return E_NOTIMPL; }
    HRESULT get_ObjectTree(Iks_ObjectTree**) override { return E_NOTIMPL; }
    HRESULT put_ObjectTree(Iks_ObjectTree*) override { return E_NOTIMPL; }
    HRESULT get_ItemType(std::int32_t*) override { return E_NOTIMPL; }
    HRESULT put_ItemType(std::int32_t) override { return E_NOTIMPL; }
    HRESULT get_ImageName(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_ImageName(const BSTR&) override { return E_NOTIMPL; }
    HRESULT get_Code(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_Code(const BSTR&) override { return E_NOTIMPL; }
    HRESULT get_ParentTree(Iks_ObjectTree**) override { return E_NOTIMPL; }
    HRESULT put_ParentTree(Iks_ObjectTree*) override { return E_NOTIMPL; }
    HRESULT get_State(ksObjectState*) override { return E_NOTIMPL; }
    HRESULT put_State(ksObjectState) override { return E_NOTIMPL; }
    HRESULT AssignFrom(Iks_ObjectTreeItem*, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_Level(std::int32_t*) override { return E_NOTIMPL; }
    HRESULT ExistNextItem(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT ExistPriorItem(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT MoveDown(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT MoveUp(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT get_ID(std::int32_t*) override { return E_NOTIMPL; }
    HRESULT put_ID(std::int32_t) override { return E_NOTIMPL; }
    HRESULT MoveToParent(VARIANT_BOOL*) override { return E_NOTIMPL; }
};

// Base of FakeToolbarItems, which overrides only get_Count and get_Items, so the host can list
// toolbar entries but not add or remove them.
class StubToolbarItems : public KsComObject<Iks_ToolbarItems> {
public:
    HRESULT get_Count(std::int32_t*) override { return E_NOTIMPL; }
    HRESULT get_Items(std::int32_t, IDispatch**) override { return E_NOTIMPL; }
    HRESULT Add(IDispatch**) override { return E_NOTIMPL; }
    HRESULT _NewEnum(IUnknown**) override { return E_NOTIMPL; }
    HRESULT Clear() override { return E_NOTIMPL; }
    HRESULT Delete(std::int32_t) override { return E_NOTIMPL; }
};

// Base of FakeToolbarItem, which overrides every getter here; the setters keep E_NOTIMPL, so
// Visible and Enabled change only when a scenario writes the fields.
class StubToolbarItem : public KsComObject<Iks_ToolbarItem> {
public:
    HRESULT get_Caption(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_Caption(const BSTR&) override { return E_NOTIMPL; }
    HRESULT get_Enabled(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_Enabled(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_Visible(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_Visible(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_Image(OleVariant*) override { return E_NOTIMPL; }
    HRESULT put_Image(const OleVariant&) override { return E_NOTIMPL; }
    HRESULT get_ID(std::int32_t*) override { return E_NOTIMPL; }
    HRESULT get_Code(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_Code(const BSTR&) override { return E_NOTIMPL; }
    HRESULT get_ImageName(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_ImageName(const BSTR&) override { return E_NOTIMPL; }
    HRESULT get_ShortCut(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_ShortCut(const BSTR&) override { return E_NOTIMPL; }
};

// Every member answers E_NOTIMPL, including get_OwnerOTCode; a derived collection must override
// that getter for FakeItem's UpdateOTItemProperties to log a non-empty owner.
class StubProperties : public KsComObject<Iks_Properties> {
public:
    HRESULT get_Count(std::int32_t*) override { return E_NOTIMPL; }
    HRESULT get_Items(std::int32_t, IDispatch**) override { return E_NOTIMPL; }
    HRESULT Add(IDispatch**) override { return E_NOTIMPL; }
    HRESULT _NewEnum(IUnknown**) override { return E_NOTIMPL; }
    HRESULT Clear() override { return E_NOTIMPL; }
    HRESULT Delete(std::int32_t) override { return E_NOTIMPL; }
    HRESULT AssignFrom(Iks_Properties*) override { return E_NOTIMPL; }
    HRESULT get_OwnerOTCode(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_OwnerOTCode(const BSTR&) override { return E_NOTIMPL; }
};
