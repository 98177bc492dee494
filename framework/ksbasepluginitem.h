#pragma once
// The COM side of a component plug-in: the item, plug-in and options-sheet
// objects the host talks to, the item templates a plug-in declares and the base
// of an options page.
//
// A component library needs none of this written by hand: kscomponentlibrary.h
// makes the three classes from a table of values. By hand, a plug-in library is
// put together from four pieces (see also kspluginlibrary.h for the entry points
// and registration):
//
//     // the item: answers its designer, its work folder and its options sheet
//     class Tks_MenuPluginItem final : public TksBasePluginItemAutoObject {
//     public:
//         HRESULT get_WorkDirName(BSTR* Value) override { return ks_get(Value, FInternalCode); }
//     protected:
//         TksBasePluginFormClass DesignerFormClass() override { return KsFormClassOf<TfrmMenuDesigner>; }
//         GUID OptionsSheetClassID() override { return CLSID_ks_MenuOptionsSheet; }
//     };
//
//     // the plug-in: declares the two item kinds and makes its own items; item
//     // images are Qt resources below the library's own prefix (a .qrc with
//     // <qresource prefix="/ksMenuPlugin"> in the library's sources)
//     class Tks_MenuPlugin final : public TksBasePluginAutoObject {
//     public:
//         Tks_MenuPlugin() : TksBasePluginAutoObject(QStringLiteral("ksMenuPlugin")) {}
//         HRESULT PrepareItems(quintptr SenderAppHandle) override {
//             return ks_guard([&] {
//                 ItemTemplates.AddTemplate("Menu", "Menu", "Kestrova Menu", "KS_MENU_PII_IML",
//                                           "ksm", "tksm", false);
//                 ItemTemplates.AddTemplate("MenuPro", "Menu PRO", "Kestrova Menu PRO",
//                                           "KS_MENUPRO_PII_IML", "ksmp", "tksmp", true);
//                 OleCheck(TksBasePluginAutoObject::PrepareItems(SenderAppHandle));
//             });
//         }
//         HRESULT get_Description(BSTR* Value) override { return ks_get(Value, QStringLiteral("Kestrova Menu")); }
//     protected:
//         GUID ItemClassID() override { return CLSID_ks_MenuPluginItem; }
//     };
//
//     // the options page: none
//     class Tks_MenuOptionsSheet final : public TksBaseOptionsSheetAutoObject {
//     protected:
//         TksBaseOptionsFormClass OptionsFormClass() override { return nullptr; }
//     };
//
// Every interface member runs guarded: an exception from the designer becomes
// the call's failure result with its text as the error information, and
// out-parameters are cleared on entry.
#include "ksbaseform.h"
#include "ksbaseplugin_tlb.h"
#include "ksconnectionpoint.h"
#include "ksintfshared.h"
#include "ksregistryini.h"
#include "kssharedclasses.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TksBasePluginForm;
class TksBaseOptionsForm;

// --- the library's application window -------------------------------------------

// The host's application window handle as the library last received it (through
// PrepareItems, PrepareItem or PrepareForm); KS_NO_WINDOW until then. Every
// library keeps its own. Dialogs of the library are owned by KsApplicationWindow.
quintptr KsApplicationHandle();
void KsSetApplicationHandle(quintptr Handle);
// The widget of that handle; null when there is none (or it is gone).
QWidget* KsApplicationWindow();

// --- window classes ----------------------------------------------------------------

// "The class of a window" of the framework: a function that creates one.
using TksBasePluginFormClass = TksBasePluginForm* (*)(QWidget* Parent);
using TksBaseOptionsFormClass = TksBaseOptionsForm* (*)(QWidget* Parent);

template <class TForm>
TksBasePluginForm* KsFormClassOf(QWidget* Parent)
{
    return new TForm(Parent);
}
template <class TForm>
TksBaseOptionsForm* KsOptionsFormClassOf(QWidget* Parent)
{
    return new TForm(Parent);
}

// --- the plug-in item --------------------------------------------------------------

// One item kind of a plug-in (the standard or the PRO edition of a component).
// Holds the item's values and, between the first PrepareItem and Close, its
// designer window, to which it forwards nearly every member; the designer's
// events reach the host's sink through the item's connection point.
class TksBasePluginItemAutoObject : public TksAutoObject<Iks_BasePluginItem, IConnectionPointContainer>
{
public:
    TksBasePluginItemAutoObject();

    // Event raisers, in the order of the event interface. Nothing happens without
    // a connected sink; a failure of the sink is thrown as EOleException.
    void FireOnChange();
    void FireOnReceiveObjectTree(Iks_ObjectTree* Tree);
    void FireOnReceiveProperties(Iks_Properties* Properties);
    void FireOnChangeOTItemCaption(int ID, const QString& Caption);
    void FireOnDeleteOTItem(int ID);
    void FireOnAddOTItem(Iks_ObjectTreeItem* ParentItem, Iks_ObjectTreeItem* AddedItem);
    void FireOnMoveDownOTItem(int ID);
    void FireOnMoveUpOTItem(int ID);
    void FireOnRefreshToolbar();
    void FireOnPostValue();
    void FireOnMoveToParentOTItem(int ID);

    // The designer window; null before PrepareItem and after Close.
    TksBasePluginForm* Form() const;

    // IConnectionPointContainer
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

    // Iks_BasePluginItem
    HRESULT get_State(ksObjectState* Value) override;
    HRESULT get_Enabled(VARIANT_BOOL* Value) override;
    HRESULT get_Caption(BSTR* Value) override;
    HRESULT put_Caption(const BSTR& Value) override;
    HRESULT get_Description(BSTR* Value) override;
    HRESULT put_Description(const BSTR& Value) override;
    HRESULT get_SmallImage(OleVariant* Value) override;
    HRESULT put_SmallImage(const OleVariant& Value) override;
    HRESULT PrepareItem(quintptr SenderAppHandle, quintptr* Value) override;
    HRESULT get_SupportFileExt(BSTR* Value) override;
    HRESULT put_SupportFileExt(const BSTR& Value) override;
    HRESULT New(VARIANT_BOOL TemplateMode, VARIANT_BOOL* Value) override;
    HRESULT Open(const BSTR& FileName, BSTR* RaisedError) override;
    HRESULT Show() override;
    HRESULT Close() override;
    HRESULT ObjTreeItemActivated(std::int32_t ID) override;
    HRESULT get_ToolBarItems(Iks_ToolbarItems** Value) override;
    HRESULT put_ToolBarItems(Iks_ToolbarItems* Value) override;
    HRESULT DoToolbarItemAction(std::int32_t OTItemID, std::int32_t TBItemID, const BSTR& TBItemCode,
                                VARIANT_BOOL* Value) override;
    HRESULT Save(const BSTR& FileName, BSTR* RaisedError) override;
    HRESULT UpdatePropertyValue(std::int32_t PropertyID, const BSTR& Value, const OleVariant& ExtValue) override;
    HRESULT UpdatePropVarFlag(std::int32_t PropertyID, VARIANT_BOOL VarFlag) override;
    HRESULT RefreshOptions() override;
    HRESULT get_TemplateFileExt(BSTR* Value) override;
    HRESULT put_TemplateFileExt(const BSTR& Value) override;
    // "Default" in the base; the items of a component answer their internal code.
    HRESULT get_WorkDirName(BSTR* Value) override;
    HRESULT get_InternalCode(BSTR* Value) override;
    HRESULT put_InternalCode(const BSTR& Value) override;
    HRESULT RequestExtValue(std::int32_t OTItemID, std::int32_t PropertyID, const BSTR& Value,
                            OleVariant* Result) override;
    // Nil unless OptionsSheetClassID names a class: then the sheet made on the
    // first request (Code and Caption from OptionsSheetCode/Caption, ExistOptions
    // set), the same one on every later request.
    HRESULT get_OptionsSheet(Iks_OptionsSheet** Value) override;
    HRESULT RequestStyleList(BSTR* Value) override;
    HRESULT RequestOTProperties(std::int32_t OTID, Iks_Properties** Value) override;
    HRESULT UpdateOTItemProperties(std::int32_t OTID, Iks_Properties* Value) override;
    HRESULT PrepareImageList(Iks_ImageList* AImageList) override;
    HRESULT UpdateImageList(Iks_ImageList* AImageList) override;
    HRESULT get_Mode(ksPluginMode* Value) override;
    HRESULT put_Mode(ksPluginMode Value) override;
    HRESULT GeneratePreview(BSTR* Value) override;
    HRESULT get_ProKind(std::int32_t* Value) override;
    HRESULT put_ProKind(std::int32_t Value) override;
    HRESULT RequestPropOIComplexValue(std::int32_t OTID, std::int32_t PropertyID, BSTR* Value) override;
    HRESULT EditCustomValue(std::int32_t OTItemID, std::int32_t PropertyID, BSTR* AValue,
                            VARIANT_BOOL* Value) override;
    HRESULT RunHelp() override;
    HRESULT get_SupportImport(VARIANT_BOOL* Value) override;
    HRESULT ImportScript(const BSTR& ScriptFile, BSTR* RaisedError, VARIANT_BOOL* Value) override;
    HRESULT FullRefresh() override;
    HRESULT DesignerLayoutChanged(quintptr* Value) override;
    HRESULT GetProjectFilesBody(VARIANT_BOOL OnlyMainScript, OleVariant* Value) override;
    HRESULT GetScriptPartSrc(ksScriptPart Value, BSTR* Result) override;

protected:
    ~TksBasePluginItemAutoObject() override;

    // The designer window class of the item: TksBasePluginForm in the base.
    virtual TksBasePluginFormClass DesignerFormClass();
    // The library's folder in the Qt resource tree, handed to the designer
    // (ResourcePicture); empty in the base.
    virtual QString ResourceModule();
    // The options-sheet class of the library; GUID_NULL (no sheet) in the base.
    virtual GUID OptionsSheetClassID();
    // Code and caption given to the options sheet: the item's own in the base.
    virtual QString OptionsSheetCode();
    virtual QString OptionsSheetCaption();

    // Runs Body on the window when there is one (guarded); nothing otherwise.
    template <class F>
    HRESULT withForm(F&& Body);
    // Every request that may change the document or what its script is written from
    // calls this first: the window's next script is then written afresh, not from the
    // item scripts it kept (TksBasePluginForm::BuildObjectsScript). Only the requests
    // that change nothing, and the inspector's edits, which say what they changed, go
    // without it.
    void ForgetScripts();

    ksObjectState FState = osNormal;
    bool FEnabled = true;
    QString FCaption;
    QString FDescription;
    OleVariant FSmallImage;
    QString FSupportFileExt;
    QString FTemplateFileExt;
    QString FInternalCode;
    ksPluginMode FMode = pmNormal;
    std::int32_t FProKind = 0;

private:
    void CreateForm();
    void DestroyForm();
    void ConnectFormEvents(TksBasePluginForm& Form);
    Iks_BasePluginItemEventsDisp Events() const;

    KsConnectionPoints FConnectionPoints;
    KsConnectionPoint* FEventsPoint;
    QPointer<TksBasePluginForm> FForm;
    ComPtr<Iks_OptionsSheet> FOptionsSheet;
};

// --- item templates ------------------------------------------------------------------

// The description of one item kind a plug-in offers.
class TksPITemplate
{
public:
    QString InternalCode;
    QString Caption;
    QString Description;
    QString ImageResName; // image resource of the library; empty: no image
    QString SupportFileExt;
    QString TemplateFileExt;
    bool ProKind = false;
};

class TksPIPreparer : public TksOwnedList<TksPITemplate>
{
public:
    TksPITemplate* Items(int Index) const { return GetItem(Index); }
    TksPITemplate* AddTemplate(const QString& InternalCode, const QString& Caption, const QString& Description,
                               const QString& ImageResName, const QString& SupportFileExt,
                               const QString& TemplateFileExt, bool ProKind);
};

// --- the plug-in -----------------------------------------------------------------------

// The plug-in object of a library: owns its items (one reference each) and makes
// them from its item templates in PrepareItems.
class TksBasePluginAutoObject : public TksAutoObject<Iks_BasePlugin>, protected KsEnumSource
{
public:
    // ResourceModule: the library's folder in the Qt resource tree, where the
    // images named by the templates' ImageResName are (":/<ResourceModule>/<name>").
    explicit TksBasePluginAutoObject(const QString& ResourceModule = QString());

    TksPIPreparer ItemTemplates;

    HRESULT get_Count(std::int32_t* Value) override;
    // Nil for an index outside 0 .. Count-1.
    HRESULT get_Items(std::int32_t Index, IDispatch** Value) override;
    HRESULT Add(IDispatch** Value) override;
    HRESULT _NewEnum(IUnknown** Value) override;
    HRESULT Clear() override;
    HRESULT Delete(std::int32_t Index, VARIANT_BOOL* Deleted) override;
    // Adds one item per template (every call adds them again).
    HRESULT PrepareItems(quintptr SenderAppHandle) override;
    HRESULT get_SupportVersion(std::int32_t* Value) override;
    HRESULT get_Description(BSTR* Value) override;
    HRESULT get_HaveProperties(VARIANT_BOOL* Value) override;

    const std::vector<ComPtr<Iks_BasePluginItem>>& ItemList() const { return FItemList; }

protected:
    ~TksBasePluginAutoObject() override;

    // The item class Add creates through the class registry: the base library's
    // ks_BasePluginItem in the base; every plug-in answers its own.
    virtual GUID ItemClassID();

    int enumCount() const override;
    IDispatch* enumItem(int Index) const override;

private:
    void ClearItems();

    QString FResourceModule;
    std::vector<ComPtr<Iks_BasePluginItem>> FItemList;
};

// --- the options page --------------------------------------------------------------------

// The base of an options page: values are read and written through Registry,
// the "Settings" key of the studio's settings.
class TksBaseOptionsForm : public QWidget, public TksBaseForm
{
public:
    explicit TksBaseOptionsForm(QWidget* Parent = nullptr);
    ~TksBaseOptionsForm() override;

    TksRegistryIniFile& Registry() const { return *FRegistry; }
    std::function<void(QObject* Sender)> OnChange;

    // Raises OnChange when assigned; an options page calls it when edited.
    virtual void DoChange();
    // Nothing in the base.
    virtual void LoadOptions();
    virtual void SaveOptions();

private:
    std::unique_ptr<TksRegistryIniFile> FRegistry;
};

// A page of the host's options dialog: makes its options window in PrepareForm
// and tells the host through OnChange that the page was edited.
class TksBaseOptionsSheetAutoObject : public TksAutoObject<Iks_OptionsSheet, IConnectionPointContainer>
{
public:
    TksBaseOptionsSheetAutoObject();

    void FireOnChange();
    TksBaseOptionsForm* Form() const { return FForm.data(); }

    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

    HRESULT get_ExistOptions(VARIANT_BOOL* Value) override;
    HRESULT put_ExistOptions(VARIANT_BOOL Value) override;
    HRESULT get_Code(BSTR* Value) override;
    HRESULT put_Code(const BSTR& Value) override;
    // The window's handle when this call made it; -1 (all ones) when there is no
    // options class or a window exists already.
    HRESULT PrepareForm(quintptr SenderAppHandle, quintptr* Value) override;
    HRESULT Load() override;
    HRESULT Save() override;
    HRESULT Show() override;
    HRESULT get_Caption(BSTR* Value) override;
    HRESULT put_Caption(const BSTR& Value) override;
    HRESULT Close() override;

protected:
    ~TksBaseOptionsSheetAutoObject() override;

    // The options window class: TksBaseOptionsForm in the base; the sheets of the
    // component plug-ins answer none (nullptr).
    virtual TksBaseOptionsFormClass OptionsFormClass();

    bool FExistOptions = false;
    QString FCode;
    QString FCaption;

private:
    void CloseForm();

    KsConnectionPoints FConnectionPoints;
    KsConnectionPoint* FEventsPoint;
    QPointer<TksBaseOptionsForm> FForm;
};
