/*
 * Implements three COM automation objects for a plug-in host: a plug-in item that owns a designer
 * window, a plug-in that keeps a list of items built from templates, and an options sheet that
 * owns an options window. The host's calls on an item are forwarded to its window, and the
 * window's callbacks come back as connection-point events raised on the item. PrepareItem creates
 * the window, and most other item calls do nothing until it exists. Close or the destructor
 * deletes the window. PrepareItem, PrepareItems and PrepareForm each store the caller's
 * application handle in one handle shared by the whole process.
 */
#include "ksbasepluginitem.h"

#include "ksbasepluginclasses.h"
#include "kscomruntime.h"
#include "ksvariantutils.h"
#include "kswindowhandle.h"

#include <QStringList>

// --- application window ---------------------------------------------------------------

namespace {

// Starts as KS_NO_WINDOW. Each PrepareItem, PrepareItems and PrepareForm call overwrites it, so
// the last caller's handle is the one kept.
quintptr ApplicationHandle = KS_NO_WINDOW;

// Builds the message Delete throws for a bad index; for example, -1 gives "List index out of
// bounds (-1)".
QString ListIndexError(std::int32_t Index)
{
    return QStringLiteral("List index out of bounds (%1)").arg(Index);
}

} // namespace

quintptr KsApplicationHandle()
{
    return ApplicationHandle;
}

void KsSetApplicationHandle(quintptr Handle)
{
    ApplicationHandle = Handle;
}

// Before any Prepare call this converts KS_NO_WINDOW, the starting value of the handle.
QWidget* KsApplicationWindow()
{
    return KsWidgetOfHandle(ApplicationHandle);
}

// --- TksBasePluginItemAutoObject ----------------------------------------------------------

TksBasePluginItemAutoObject::TksBasePluginItemAutoObject()
    : FConnectionPoints(identity()), FEventsPoint(FConnectionPoints.add(DIID_Iks_BasePluginItemEvents))
{
}

// The window is destroyed first, so its callbacks are cut while the item's members are still
// alive. The sheet and image are released after that.
TksBasePluginItemAutoObject::~TksBasePluginItemAutoObject()
{
    try {
        DestroyForm();
    } catch (...) {
        // A designer that fails while it is destroyed must not take the host down.
    }
    FOptionsSheet = nullptr;
    FSmallImage.clear();
}

// Null before PrepareItem has created a window and again after Close.
TksBasePluginForm* TksBasePluginItemAutoObject::Form() const
{
    return FForm.data();
}

// Wraps the sink of the one connection point added in the constructor; every Fire method below
// goes through it.
Iks_BasePluginItemEventsDisp TksBasePluginItemAutoObject::Events() const
{
    return Iks_BasePluginItemEventsDisp(FEventsPoint->sink());
}

// The Fire methods are reached from the window callbacks set in ConnectFormEvents. Each passes the
// event call's HRESULT to OleCheck.
void TksBasePluginItemAutoObject::FireOnChange()
{
    OleCheck(Events().OnChange());
}

void TksBasePluginItemAutoObject::FireOnReceiveObjectTree(Iks_ObjectTree* Tree)
{
    OleCheck(Events().OnReceiveObjectTree(Tree));
}

void TksBasePluginItemAutoObject::FireOnReceiveProperties(Iks_Properties* Properties)
{
    OleCheck(Events().OnReceiveProperties(Properties));
}

void TksBasePluginItemAutoObject::FireOnChangeOTItemCaption(int ID, const QString& Caption)
{
    OleCheck(Events().OnChangeOTItemCaption(ID, Caption));
}

void TksBasePluginItemAutoObject::FireOnDeleteOTItem(int ID)
{
    OleCheck(Events().OnDeleteOTItem(ID));
}

void TksBasePluginItemAutoObject::FireOnAddOTItem(Iks_ObjectTreeItem* ParentItem, Iks_ObjectTreeItem* AddedItem)
{
    OleCheck(Events().OnAddOTItem(ParentItem, AddedItem));
}

void TksBasePluginItemAutoObject::FireOnMoveDownOTItem(int ID)
{
    OleCheck(Events().OnMoveDownOTItem(ID));
}

void TksBasePluginItemAutoObject::FireOnMoveUpOTItem(int ID)
{
    OleCheck(Events().OnMoveUpOTItem(ID));
}

void TksBasePluginItemAutoObject::FireOnRefreshToolbar()
{
    OleCheck(Events().OnRefreshToolbar());
}

void TksBasePluginItemAutoObject::FireOnPostValue()
{
    OleCheck(Events().OnPostValue());
}

void TksBasePluginItemAutoObject::FireOnMoveToParentOTItem(int ID)
{
    OleCheck(Events().OnMoveToParentOTItem(ID));
}

// Only the events interface was added in the constructor, so that is the only IID this lookup can
// match.
HRESULT TksBasePluginItemAutoObject::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    return FConnectionPoints.find(iid, point);
}

// Factory that CreateForm uses for the designer window. Returning null makes CreateForm throw.
TksBasePluginFormClass TksBasePluginItemAutoObject::DesignerFormClass()
{
    return &KsFormClassOf<TksBasePluginForm>;
}

// Copied into the window's ResourceModule each time CreateForm runs.
QString TksBasePluginItemAutoObject::ResourceModule()
{
    return QString();
}

// GUID_NULL tells get_OptionsSheet to create no sheet at all.
GUID TksBasePluginItemAutoObject::OptionsSheetClassID()
{
    return GUID_NULL;
}

// Read only when the sheet is first created, so a later change of internal code or caption does
// not reach a sheet that already exists.
QString TksBasePluginItemAutoObject::OptionsSheetCode()
{
    return FInternalCode;
}

QString TksBasePluginItemAutoObject::OptionsSheetCaption()
{
    return FCaption;
}

// Does nothing without a window. Most calls that hand work to the window call this first, and so
// do changes of Mode and ProKind.
void TksBasePluginItemAutoObject::ForgetScripts()
{
    if (FForm) FForm->ForgetItemScripts();
}

// Runs Body inside ks_guard only when a window exists; with no window the body is skipped and the
// call does nothing.
template <class F>
HRESULT TksBasePluginItemAutoObject::withForm(F&& Body)
{
    return ks_guard([&] {
        if (TksBasePluginForm* Window = FForm.data()) Body(*Window);
    });
}

// --- values ---

HRESULT TksBasePluginItemAutoObject::get_State(ksObjectState* Value)
{
    return ks_get(Value, FState);
}

HRESULT TksBasePluginItemAutoObject::get_Enabled(VARIANT_BOOL* Value)
{
    // Maps the bool to the COM pair VARIANT_TRUE/VARIANT_FALSE.
    return ks_get(Value, FEnabled ? VARIANT_TRUE : VARIANT_FALSE);
}

HRESULT TksBasePluginItemAutoObject::get_Caption(BSTR* Value)
{
    return ks_get(Value, FCaption);
}

// These setters change only the item. An existing window keeps the ItemInfo copy it received in
// CreateForm, until it is closed and prepared again.
HRESULT TksBasePluginItemAutoObject::put_Caption(const BSTR& Value)
{
    return ks_guard([&] { FCaption = Value; });
}

HRESULT TksBasePluginItemAutoObject::get_Description(BSTR* Value)
{
    return ks_get(Value, FDescription);
}

HRESULT TksBasePluginItemAutoObject::put_Description(const BSTR& Value)
{
    return ks_guard([&] { FDescription = Value; });
}

HRESULT TksBasePluginItemAutoObject::get_SmallImage(OleVariant* Value)
{
    return ks_get(Value, FSmallImage);
}

HRESULT TksBasePluginItemAutoObject::put_SmallImage(const OleVariant& Value)
{
    return ks_guard([&] { FSmallImage = Value; });
}

HRESULT TksBasePluginItemAutoObject::get_SupportFileExt(BSTR* Value)
{
    return ks_get(Value, FSupportFileExt);
}

HRESULT TksBasePluginItemAutoObject::put_SupportFileExt(const BSTR& Value)
{
    return ks_guard([&] { FSupportFileExt = Value; });
}

HRESULT TksBasePluginItemAutoObject::get_TemplateFileExt(BSTR* Value)
{
    return ks_get(Value, FTemplateFileExt);
}

HRESULT TksBasePluginItemAutoObject::put_TemplateFileExt(const BSTR& Value)
{
    return ks_guard([&] { FTemplateFileExt = Value; });
}

HRESULT TksBasePluginItemAutoObject::get_WorkDirName(BSTR* Value)
{
    // Not stored and has no setter; this item always answers "Default".
    return ks_get(Value, QStringLiteral("Default"));
}

HRESULT TksBasePluginItemAutoObject::get_InternalCode(BSTR* Value)
{
    return ks_get(Value, FInternalCode);
}

HRESULT TksBasePluginItemAutoObject::put_InternalCode(const BSTR& Value)
{
    return ks_guard([&] { FInternalCode = Value; });
}

HRESULT TksBasePluginItemAutoObject::get_Mode(ksPluginMode* Value)
{
    return ks_get(Value, FMode);
}

// The new mode is pushed to an existing window here. A window created later takes FMode in
// CreateForm.
HRESULT TksBasePluginItemAutoObject::put_Mode(ksPluginMode Value)
{
    return ks_guard([&] {
        FMode = Value;
        ForgetScripts();
        if (FForm) FForm->Mode = Value;
    });
}

HRESULT TksBasePluginItemAutoObject::get_ProKind(std::int32_t* Value)
{
    return ks_get(Value, FProKind);
}

// CreateForm treats only the value 1 as Pro; for example, 2 gives Info.Pro false. PrepareItems
// writes only 1 or 0.
HRESULT TksBasePluginItemAutoObject::put_ProKind(std::int32_t Value)
{
    return ks_guard([&] {
        ForgetScripts();
        FProKind = Value;
    });
}

HRESULT TksBasePluginItemAutoObject::get_SupportImport(VARIANT_BOOL* Value)
{
    // Answers false whatever the item's state.
    return ks_get(Value, VARIANT_FALSE);
}

// --- the designer window ---

void TksBasePluginItemAutoObject::ConnectFormEvents(TksBasePluginForm& Window)
{
    // Each callback captures this, so the window must not run them after the item is gone;
    // DestroyForm clears them before deleting the window.
    Window.OnChange = [this] { FireOnChange(); };
    Window.OnReceiveObjectTree = [this](Iks_ObjectTree* Tree) { FireOnReceiveObjectTree(Tree); };
    Window.OnReceiveProperties = [this](Iks_Properties* Props) { FireOnReceiveProperties(Props); };
    Window.OnChangeOTItemCaption = [this](int ID, const QString& Caption) { FireOnChangeOTItemCaption(ID, Caption); };
    Window.OnDeleteOTItem = [this](int ID) { FireOnDeleteOTItem(ID); };
    Window.OnAddOTItem = [this](Iks_ObjectTreeItem* Parent, Iks_ObjectTreeItem* Added) {
        FireOnAddOTItem(Parent, Added);
    };
    Window.OnMoveDownOTItem = [this](int ID) { FireOnMoveDownOTItem(ID); };
    Window.OnMoveUpOTItem = [this](int ID) { FireOnMoveUpOTItem(ID); };
    Window.OnRefreshToolbar = [this] { FireOnRefreshToolbar(); };
    Window.OnPostValue = [this] { FireOnPostValue(); };
    Window.OnMoveToParentOTItem = [this](int ID) { FireOnMoveToParentOTItem(ID); };
}

// FForm is cleared before the window is detached and deleted, so anything reached during the
// deletion already sees no window.
void TksBasePluginItemAutoObject::DestroyForm()
{
    if (!FForm) return;
    TksBasePluginForm* Gone = FForm.data();
    FForm.clear();
    // Whatever the window does while it goes no longer reaches the host.
    Gone->OnChange = nullptr;
    Gone->OnReceiveObjectTree = nullptr;
    Gone->OnReceiveProperties = nullptr;
    Gone->OnChangeOTItemCaption = nullptr;
    Gone->OnDeleteOTItem = nullptr;
    Gone->OnAddOTItem = nullptr;
    Gone->OnMoveDownOTItem = nullptr;
    Gone->OnMoveUpOTItem = nullptr;
    Gone->OnRefreshToolbar = nullptr;
    Gone->OnPostValue = nullptr;
    Gone->OnMoveToParentOTItem = nullptr;
    delete Gone;
}

void TksBasePluginItemAutoObject::CreateForm()
{
    // The record is filled through the item's own getters, so that an item class
    // that answers a value of its own (WorkDirName) hands that on.
    TksPluginItemInfo Info;
    ClearPluginItemInfo(Info);
    OleCheck(get_InternalCode(&Info.InternalCode));
    OleCheck(get_Caption(&Info.Caption));
    OleCheck(get_Description(&Info.Description));
    OleCheck(get_SmallImage(&Info.SmallImage));
    OleCheck(get_SupportFileExt(&Info.SupportFileExt));
    OleCheck(get_TemplateFileExt(&Info.TemplateFileExt));
    OleCheck(get_WorkDirName(&Info.WorkDirName));
    // Pro is read through the getter, the same way as the other fields, and then turned into a
    // bool.
    std::int32_t Pro = 0;
    OleCheck(get_ProKind(&Pro));
    Info.Pro = Pro == 1;

    const TksBasePluginFormClass FormClass = DesignerFormClass();
    // Unlike PrepareForm on the options sheet, a missing factory here is an error and not a silent
    // no-op.
    if (!FormClass) throw KsException(QStringLiteral("The plug-in item has no designer window class"));
    // The unique_ptr owns the window until every setup step has passed. If a step throws, the
    // window is deleted and FForm stays empty, so the next PrepareItem starts over.
    std::unique_ptr<TksBasePluginForm> Window(FormClass(nullptr));
    Window->Mode = FMode;
    Window->ItemInfo = Info;
    Window->ResourceModule = ResourceModule();
    ConnectFormEvents(*Window);
    Window->FillSupportFiles();
    Window->Prepared = true;
    Window->FillToolbarItems();
    // Loads settings with false here; RefreshOptions calls it with true.
    Window->LoadEditorSettings(false);
    FForm = Window.release();
}

// The window is created only on the first call. Later calls reuse it and return the same window's
// handle.
HRESULT TksBasePluginItemAutoObject::PrepareItem(quintptr SenderAppHandle, quintptr* Value)
{
    return ks_guard(Value, [&] {
        KsSetApplicationHandle(SenderAppHandle);
        if (!FForm) CreateForm();
        ForgetScripts();
        *Value = KsWindowHandleOf(FForm.data());
    });
}

// The out-value is written only when a window exists; without one it keeps what ks_guard left
// there.
HRESULT TksBasePluginItemAutoObject::New(VARIANT_BOOL TemplateMode, VARIANT_BOOL* Value)
{
    return ks_guard(Value, [&] {
        ForgetScripts();
        if (FForm) *Value = FForm->New(TemplateMode != VARIANT_FALSE) ? VARIANT_TRUE : VARIANT_FALSE;
    });
}

HRESULT TksBasePluginItemAutoObject::Open(const BSTR& FileName, BSTR* RaisedError)
{
    return ks_guard(RaisedError, [&] {
        ForgetScripts();
        if (FForm) FForm->Open(FileName, *RaisedError);
    });
}

HRESULT TksBasePluginItemAutoObject::Save(const BSTR& FileName, BSTR* RaisedError)
{
    return ks_guard(RaisedError, [&] {
        ForgetScripts();
        if (FForm) FForm->Save(FileName, *RaisedError);
    });
}

HRESULT TksBasePluginItemAutoObject::Show()
{
    return withForm([](TksBasePluginForm& Window) { Window.show(); });
}

// Destroying the window discards the ItemInfo it holds, so a later PrepareItem builds a new window
// from the item's current values.
HRESULT TksBasePluginItemAutoObject::Close()
{
    return ks_guard([&] {
        if (!FForm) return;
        // The window is destroyed, not hidden; its events no longer reach the host.
        DestroyForm();
    });
}

HRESULT TksBasePluginItemAutoObject::ObjTreeItemActivated(std::int32_t ID)
{
    return withForm([&](TksBasePluginForm& Window) { Window.ObjTreeItemActivated(ID); });
}

HRESULT TksBasePluginItemAutoObject::get_ToolBarItems(Iks_ToolbarItems** Value)
{
    // Hands out null when there is no window.
    return ks_get(Value, [&]() -> Iks_ToolbarItems* { return FForm ? FForm->ToolbarItems.get() : nullptr; });
}

HRESULT TksBasePluginItemAutoObject::put_ToolBarItems(Iks_ToolbarItems* Value)
{
    // Without a window the toolbar items passed in are not kept anywhere.
    return withForm([&](TksBasePluginForm& Window) { Window.ToolbarItems = ComPtr<Iks_ToolbarItems>(Value); });
}

HRESULT TksBasePluginItemAutoObject::DoToolbarItemAction(std::int32_t OTItemID, std::int32_t TBItemID,
                                                         const BSTR& TBItemCode, VARIANT_BOOL* Value)
{
    return ks_guard(Value, [&] {
        ForgetScripts();
        // Value is set to true only when the window reports success; otherwise it is not written
        // here.
        if (FForm && FForm->DoToolbarItemAction(OTItemID, TBItemID, TBItemCode)) *Value = VARIANT_TRUE;
    });
}

HRESULT TksBasePluginItemAutoObject::UpdatePropertyValue(std::int32_t PropertyID, const BSTR& Value,
                                                         const OleVariant& ExtValue)
{
    return withForm([&](TksBasePluginForm& Window) { Window.UpdatePropertyValue(PropertyID, Value, ExtValue); });
}

HRESULT TksBasePluginItemAutoObject::UpdatePropVarFlag(std::int32_t PropertyID, VARIANT_BOOL VarFlag)
{
    return withForm(
        [&](TksBasePluginForm& Window) { Window.UpdatePropVarFlag(PropertyID, VarFlag != VARIANT_FALSE); });
}

HRESULT TksBasePluginItemAutoObject::RefreshOptions()
{
    // Scripts are forgotten before the settings are reloaded.
    return withForm([](TksBasePluginForm& Window) {
        Window.ForgetItemScripts();
        Window.LoadEditorSettings(true);
    });
}

HRESULT TksBasePluginItemAutoObject::RequestExtValue(std::int32_t OTItemID, std::int32_t PropertyID,
                                                     const BSTR& Value, OleVariant* Result)
{
    return ks_guard(Result, [&] {
        ForgetScripts();
        if (FForm) *Result = FForm->RequestExtValue(OTItemID, PropertyID, Value);
    });
}

// The sheet is created once and cached, so later calls hand out the same object. A null class ID
// returns without writing Value.
HRESULT TksBasePluginItemAutoObject::get_OptionsSheet(Iks_OptionsSheet** Value)
{
    return ks_guard(Value, [&] {
        const GUID SheetClass = OptionsSheetClassID();
        if (SheetClass == GUID_NULL) return;
        if (!FOptionsSheet) {
            // If any of the puts below fails, OleCheck is reached before FOptionsSheet is
            // assigned, so the next call tries again with a new object.
            ComPtr<Iks_OptionsSheet> Sheet = KsCreateComObject<Iks_OptionsSheet>(SheetClass);
            OleCheck(Sheet->put_Code(OptionsSheetCode()));
            OleCheck(Sheet->put_Caption(OptionsSheetCaption()));
            OleCheck(Sheet->put_ExistOptions(VARIANT_TRUE));
            FOptionsSheet = Sheet;
        }
        KsHandOut(FOptionsSheet, Value);
    });
}

HRESULT TksBasePluginItemAutoObject::RequestStyleList(BSTR* Value)
{
    return ks_guard(Value, [&] {
        if (!FForm) return;
        QStringList Names;
        // Names are joined with ';'. Styles "Base" and "Dark" give "Base;Dark", and no styles give
        // an empty string.
        for (int I = 0; I < FForm->Styles.Count(); ++I) Names << FForm->Styles.GetItem(I)->Name;
        *Value = Names.join(QLatin1Char(';'));
    });
}

HRESULT TksBasePluginItemAutoObject::RequestOTProperties(std::int32_t OTID, Iks_Properties** Value)
{
    return ks_guard(Value, [&] {
        // detach passes the window's reference on to the caller.
        if (FForm) *Value = FForm->RequestOTProperties(OTID).detach();
    });
}

HRESULT TksBasePluginItemAutoObject::UpdateOTItemProperties(std::int32_t OTID, Iks_Properties* Value)
{
    return withForm([&](TksBasePluginForm& Window) {
        Window.ForgetItemScripts();
        Window.UpdateOTItemProperties(OTID, Value);
    });
}

HRESULT TksBasePluginItemAutoObject::PrepareImageList(Iks_ImageList* AImageList)
{
    return withForm([&](TksBasePluginForm& Window) {
        Window.ForgetItemScripts();
        Window.PrepareImageList(AImageList);
    });
}

HRESULT TksBasePluginItemAutoObject::UpdateImageList(Iks_ImageList* AImageList)
{
    return withForm([&](TksBasePluginForm& Window) {
        Window.ForgetItemScripts();
        Window.UpdateImageList(AImageList);
    });
}

HRESULT TksBasePluginItemAutoObject::GeneratePreview(BSTR* Value)
{
    return ks_guard(Value, [&] {
        TksBasePluginForm* Window = FForm.data();
        // If there is no window or the preview files cannot be prepared, nothing is written to
        // Value.
        if (!Window || !Window->PreparePreviewFiles()) return;
        QString PagePath;
        QString Script;
        // Only PagePath is handed back; the Script output is dropped.
        Window->BuildPreview(false, true, false, nullptr, QStringLiteral("img"), Window->GetMainScriptFileName(),
                             Window->GetStylesFileName(), Window->GetIndexFileName(), Window->ItemInfo.InternalCode,
                             PagePath, Script);
        *Value = PagePath;
    });
}

HRESULT TksBasePluginItemAutoObject::RequestPropOIComplexValue(std::int32_t OTID, std::int32_t PropertyID,
                                                               BSTR* Value)
{
    return ks_guard(Value, [&] {
        if (FForm) *Value = FForm->RequestPropOIComplexValue(OTID, PropertyID);
    });
}

HRESULT TksBasePluginItemAutoObject::EditCustomValue(std::int32_t OTItemID, std::int32_t PropertyID, BSTR* AValue,
                                                     VARIANT_BOOL* Value)
{
    // AValue goes in and out: it is not cleared, and without a window it keeps
    // what the caller gave.
    if (!AValue) return E_POINTER;
    return ks_guard(Value, [&] {
        if (!FForm) return;
        ForgetScripts();
        // The window edits a QString copy. The copy is written back whether or not the edit was
        // accepted.
        QString Edited = *AValue;
        const bool Accepted = FForm->EditCustomValue(OTItemID, PropertyID, Edited);
        *AValue = Edited;
        *Value = Accepted ? VARIANT_TRUE : VARIANT_FALSE;
    });
}

HRESULT TksBasePluginItemAutoObject::RunHelp()
{
    return withForm([](TksBasePluginForm& Window) { Window.RunHelp(); });
}

HRESULT TksBasePluginItemAutoObject::ImportScript(const BSTR& ScriptFile, BSTR* RaisedError, VARIANT_BOOL* Value)
{
    return ks_guard(RaisedError, Value, [&] {
        ForgetScripts();
        // Value is set to true only on success. The window writes any error text into RaisedError.
        if (FForm && FForm->ImportScript(ScriptFile, *RaisedError)) *Value = VARIANT_TRUE;
    });
}

HRESULT TksBasePluginItemAutoObject::FullRefresh()
{
    return withForm([](TksBasePluginForm& Window) {
        Window.ForgetItemScripts();
        Window.FullRefresh();
    });
}

HRESULT TksBasePluginItemAutoObject::DesignerLayoutChanged(quintptr* Value)
{
    // KS_NO_WINDOW is answered when there is no designer window.
    return ks_guard(Value, [&] { *Value = FForm ? FForm->DesignerLayoutChanged() : KS_NO_WINDOW; });
}

HRESULT TksBasePluginItemAutoObject::GetProjectFilesBody(VARIANT_BOOL OnlyMainScript, OleVariant* Value)
{
    return ks_guard(Value, [&] {
        if (FForm) *Value = FForm->GetProjectFilesBody(OnlyMainScript != VARIANT_FALSE);
    });
}

HRESULT TksBasePluginItemAutoObject::GetScriptPartSrc(ksScriptPart Value, BSTR* Result)
{
    return ks_guard(Result, [&] {
        if (FForm) *Result = FForm->GetScriptPartSrc(Value);
    });
}

// --- TksPIPreparer ------------------------------------------------------------------------

TksPITemplate* TksPIPreparer::AddTemplate(const QString& InternalCode, const QString& Caption,
                                          const QString& Description, const QString& ImageResName,
                                          const QString& SupportFileExt, const QString& TemplateFileExt,
                                          bool ProKind)
{
    // Add() creates the entry in the collection; the stored template is returned so the caller can
    // adjust it. Duplicate codes are not checked. PrepareItems later reads these templates.
    TksPITemplate* Template = Add();
    Template->InternalCode = InternalCode;
    Template->Caption = Caption;
    Template->Description = Description;
    Template->ImageResName = ImageResName;
    Template->SupportFileExt = SupportFileExt;
    Template->TemplateFileExt = TemplateFileExt;
    Template->ProKind = ProKind;
    return Template;
}

// --- TksBasePluginAutoObject ------------------------------------------------------------------

TksBasePluginAutoObject::TksBasePluginAutoObject(const QString& ResourceModule) : FResourceModule(ResourceModule)
{
}

// Templates are cleared first, then the item references are released.
TksBasePluginAutoObject::~TksBasePluginAutoObject()
{
    ItemTemplates.Clear();
    ClearItems();
}

// Class created by Add; a derived plug-in can answer another class to create its own item type.
GUID TksBasePluginAutoObject::ItemClassID()
{
    return CLSID_ks_BasePluginItem;
}

void TksBasePluginAutoObject::ClearItems()
{
    // Each pointer is moved into a local and the element is popped before the local releases it,
    // so any code run by that release sees the list without the item.
    while (!FItemList.empty()) {
        ComPtr<Iks_BasePluginItem> Gone = std::move(FItemList.back());
        FItemList.pop_back();
    }
}

int TksBasePluginAutoObject::enumCount() const
{
    return static_cast<int>(FItemList.size());
}

IDispatch* TksBasePluginAutoObject::enumItem(int Index) const
{
    // An index out of range gives null rather than an error, unlike Delete, which throws.
    return Index >= 0 && Index < enumCount() ? FItemList[static_cast<std::size_t>(Index)].get() : nullptr;
}

HRESULT TksBasePluginAutoObject::get_Count(std::int32_t* Value)
{
    return ks_get(Value, static_cast<std::int32_t>(FItemList.size()));
}

HRESULT TksBasePluginAutoObject::get_Items(std::int32_t Index, IDispatch** Value)
{
    return ks_get(Value, [&] { return enumItem(Index); });
}

HRESULT TksBasePluginAutoObject::Add(IDispatch** Value)
{
    return ks_guard(Value, [&] {
        // The list keeps one reference and detach hands another to the caller.
        ComPtr<Iks_BasePluginItem> Item = KsCreateComObject<Iks_BasePluginItem>(ItemClassID());
        FItemList.push_back(Item);
        *Value = Item.detach();
    });
}

HRESULT TksBasePluginAutoObject::_NewEnum(IUnknown** Value)
{
    return KsNewEnum(identity(), this, Value);
}

HRESULT TksBasePluginAutoObject::Clear()
{
    return ks_guard([&] { ClearItems(); });
}

HRESULT TksBasePluginAutoObject::Delete(std::int32_t Index, VARIANT_BOOL* Deleted)
{
    return ks_guard(Deleted, [&] {
        // With three items only 0 to 2 pass; an index of 3 throws "List index out of bounds (3)".
        if (Index < 0 || Index >= enumCount()) throw KsException(ListIndexError(Index));
        // Moved out before erase for the same reason as in ClearItems.
        ComPtr<Iks_BasePluginItem> Gone = std::move(FItemList[static_cast<std::size_t>(Index)]);
        FItemList.erase(FItemList.begin() + Index);
        *Deleted = VARIANT_TRUE;
    });
}

HRESULT TksBasePluginAutoObject::PrepareItems(quintptr SenderAppHandle)
{
    // Every call adds one new item per template, so calling it twice gives duplicates. Items added
    // before a failure stay in the list.
    return ks_guard([&] {
        KsSetApplicationHandle(SenderAppHandle);
        for (int I = 0; I < ItemTemplates.Count(); ++I) {
            const TksPITemplate& Template = *ItemTemplates.Items(I);
            ComPtr<IDispatch> Added;
            OleCheck(Add(Added.put()));
            // A created object that lacks the item interface aborts with E_NOINTERFACE.
            ComPtr<Iks_BasePluginItem> Item = Added.as<Iks_BasePluginItem>();
            if (!Item) throw EOleException(KsHResultText(E_NOINTERFACE), E_NOINTERFACE);
            OleCheck(Item->put_InternalCode(Template.InternalCode));
            OleCheck(Item->put_Caption(Template.Caption));
            OleCheck(Item->put_Description(Template.Description));
            OleCheck(Item->put_SupportFileExt(Template.SupportFileExt));
            OleCheck(Item->put_TemplateFileExt(Template.TemplateFileExt));
            // Writes 1 or 0 to match the "== 1" test in CreateForm.
            OleCheck(Item->put_ProKind(Template.ProKind ? 1 : 0));
            // No image is set when the template has no resource name.
            if (!Template.ImageResName.isEmpty())
                OleCheck(Item->put_SmallImage(BitmapResourceToVariant(FResourceModule, Template.ImageResName)));
        }
    });
}

HRESULT TksBasePluginAutoObject::get_SupportVersion(std::int32_t* Value)
{
    return ks_get(Value, 1);
}

HRESULT TksBasePluginAutoObject::get_Description(BSTR* Value)
{
    return ks_get(Value, QString());
}

HRESULT TksBasePluginAutoObject::get_HaveProperties(VARIANT_BOOL* Value)
{
    return ks_get(Value, VARIANT_FALSE);
}

// --- TksBaseOptionsForm ------------------------------------------------------------------------

TksBaseOptionsForm::TksBaseOptionsForm(QWidget* Parent)
    : QWidget(Parent), TksBaseForm(this),
      FRegistry(std::make_unique<TksRegistryIniFile>(
          HKEY_CURRENT_USER, QString::fromLatin1(KsStudioRegistryKey) + QStringLiteral("\\Settings")))
{
}

TksBaseOptionsForm::~TksBaseOptionsForm() = default;

// Fires only while OnChange is set. CloseForm clears it before deleting the window, so a change
// during teardown goes nowhere.
void TksBaseOptionsForm::DoChange()
{
    if (OnChange) OnChange(this);
}

// Empty here; the sheet's Load and Save call these on whatever form class OptionsFormClass
// created.
void TksBaseOptionsForm::LoadOptions()
{
}

void TksBaseOptionsForm::SaveOptions()
{
}

// --- TksBaseOptionsSheetAutoObject -------------------------------------------------------------------

TksBaseOptionsSheetAutoObject::TksBaseOptionsSheetAutoObject()
    : FConnectionPoints(identity()), FEventsPoint(FConnectionPoints.add(DIID_Iks_OptionsSheetEvents))
{
}

// Closes the window, swallowing any exception so the destructor does not throw.
TksBaseOptionsSheetAutoObject::~TksBaseOptionsSheetAutoObject()
{
    try {
        CloseForm();
    } catch (...) {
        // An options window that fails while it is destroyed must not take the host down.
    }
}

void TksBaseOptionsSheetAutoObject::FireOnChange()
{
    OleCheck(Iks_OptionsSheetEventsDisp(FEventsPoint->sink()).OnChange());
}

HRESULT TksBaseOptionsSheetAutoObject::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    return FConnectionPoints.find(iid, point);
}

// PrepareForm treats a null factory as "no window" and returns KS_NO_WINDOW.
TksBaseOptionsFormClass TksBaseOptionsSheetAutoObject::OptionsFormClass()
{
    return &KsOptionsFormClassOf<TksBaseOptionsForm>;
}

// Same order as DestroyForm: clear FForm, cut the callback, then delete.
void TksBaseOptionsSheetAutoObject::CloseForm()
{
    if (!FForm) return;
    TksBaseOptionsForm* Gone = FForm.data();
    FForm.clear();
    Gone->OnChange = nullptr;
    delete Gone;
}

HRESULT TksBaseOptionsSheetAutoObject::get_ExistOptions(VARIANT_BOOL* Value)
{
    return ks_get(Value, FExistOptions ? VARIANT_TRUE : VARIANT_FALSE);
}

HRESULT TksBaseOptionsSheetAutoObject::put_ExistOptions(VARIANT_BOOL Value)
{
    return ks_guard([&] { FExistOptions = Value != VARIANT_FALSE; });
}

HRESULT TksBaseOptionsSheetAutoObject::get_Code(BSTR* Value)
{
    return ks_get(Value, FCode);
}

HRESULT TksBaseOptionsSheetAutoObject::put_Code(const BSTR& Value)
{
    return ks_guard([&] { FCode = Value; });
}

HRESULT TksBaseOptionsSheetAutoObject::get_Caption(BSTR* Value)
{
    return ks_get(Value, FCaption);
}

HRESULT TksBaseOptionsSheetAutoObject::put_Caption(const BSTR& Value)
{
    return ks_guard([&] { FCaption = Value; });
}

HRESULT TksBaseOptionsSheetAutoObject::PrepareForm(quintptr SenderAppHandle, quintptr* Value)
{
    return ks_guard(Value, [&] {
        KsSetApplicationHandle(SenderAppHandle);
        *Value = KS_NO_WINDOW;
        if (FForm) return;
        const TksBaseOptionsFormClass FormClass = OptionsFormClass();
        if (!FormClass) return;
        // FForm owns this window from here, and CloseForm deletes it.
        TksBaseOptionsForm* Window = FormClass(nullptr);
        // The sender argument is ignored; every change fires the sheet's OnChange event.
        Window->OnChange = [this](QObject*) { FireOnChange(); };
        FForm = Window;
        *Value = KsWindowHandleOf(Window);
    });
}

HRESULT TksBaseOptionsSheetAutoObject::Load()
{
    return ks_guard([&] {
        if (FForm) FForm->LoadOptions();
    });
}

HRESULT TksBaseOptionsSheetAutoObject::Save()
{
    return ks_guard([&] {
        if (FForm) FForm->SaveOptions();
    });
}

HRESULT TksBaseOptionsSheetAutoObject::Show()
{
    return ks_guard([&] {
        if (FForm) FForm->show();
    });
}

// After Close, PrepareForm can create a fresh window.
HRESULT TksBaseOptionsSheetAutoObject::Close()
{
    return ks_guard([&] { CloseForm(); });
}
