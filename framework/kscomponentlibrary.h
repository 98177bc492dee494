#pragma once
// A component plug-in library made from one table of values. The libraries of the
// components (grid, table, menu, side bar, tree, tab strip, calendar) are alike:
// a plug-in with two item kinds (standard and PRO), an item class that shows the
// component's designer, and an options sheet without a page. They differ only in
// the values below, so a component library is its table and one line:
//
//     // ksmenuplugin.cpp
//     #include "kscomponentlibrary.h"
//     #include "ufrmmenudesigner.h"
//
//     extern const TksComponentLibrary MenuLibrary;   // external linkage for the template
//     const TksComponentLibrary MenuLibrary = {
//         .Stem = "Menu",                              // ksMenuPlugin, ks_MenuPluginItem, ...
//         .LibID = ks_guid("{E21D80B2-1F7C-48B1-8018-5A3F8510D45B}"),
//         .ItemClassID = ks_guid("{F0B479D3-7B46-4A1B-85BD-BEABCE87C9DE}"),
//         .PluginClassID = ks_guid("{2F72D8BB-0C33-41F3-9DA3-82333990145A}"),
//         .OptionsSheetClassID = ks_guid("{3C6F0759-EE3B-4540-AD13-F73B4FDEB833}"),
//         .Description = "Kestrova Menu",
//         .Items = {{"Menu", "Menu", "Kestrova Menu", "KS_MENU_PII_IML", "ksm", "tksm", false},
//                   {"MenuPro", "Menu PRO", "Kestrova Menu PRO", "KS_MENUPRO_PII_IML", "ksmp", "tksmp", true}},
//         .OptionsSheetCode = nullptr,                 // nullptr: the item's own code and caption
//         .OptionsSheetCaption = nullptr,              // ("Tree": one fixed code for both items)
//         .SupportImport = false,                      // true: the item offers script import
//         .Designer = KsFormClassOf<TfrmMenuDesigner>,
//     };
//     KS_COMPONENT_LIBRARY(MenuLibrary)
//
// and, in its CMakeLists.txt, the library target with its version record and its
// pictures (res/*.png, reached by name: "KS_MENU_PII_IML", "KS_MENU_TB_ADDITEM"):
//
//     ks_component_library(ksMenuPlugin VERSION 2.2.0.19
//                          SOURCES ksmenuplugin.cpp ufrmmenudesigner.cpp ufrmmenudesigner.h
//                          LIBS ksmenu_model)
//
// What the table gives (names from Stem; "Menu" shown):
//   - type library "ksMenuPlugin" ("ksMenuPlugin Library", version 1.0) with three
//     classes, in this order: ks_MenuPluginItem ("Menu Plugin item for Kestrova
//     Studio"), ks_MenuPlugin ("Menu Plugin for Kestrova Studio") and
//     ks_MenuOptionsSheet ("Menu Options Sheet for Kestrova Studio"); their ProgIDs
//     are "ksMenuPlugin." + the class name; registration puts all three into the
//     category "Kestrova Objects" (kspluginlibrary.h);
//   - the plug-in: Description, SupportVersion 1, no properties; PrepareItems adds
//     the two item templates (in table order) and makes one item per template; Add
//     makes the library's own item class; item pictures come from the library's
//     resources (":/ksMenuPlugin/<name>");
//   - the item: the designer window class, WorkDirName = its internal code,
//     SupportImport, one options sheet made on first request with the fixed or the
//     item's own code and caption and ExistOptions set; the designer's
//     ResourceModule is the library's, so ResourcePicture and FillCommands find the
//     library's pictures;
//   - the options sheet: no page (PrepareForm answers -1).
#include "ksbasepluginitem.h"
#include "kspluginlibrary.h"

#include <string>

// One item kind of a component (an item template).
struct TksComponentItem {
    const char* InternalCode;    // "Menu"; also the templates' work folder
    const char* Caption;         // "Menu"
    const char* Description;     // "Kestrova Menu"
    const char* ImageResName;    // small picture in the library's resources
    const char* SupportFileExt;  // project extension, no dot
    const char* TemplateFileExt; // template extension, no dot
    bool Pro;                    // the PRO edition
};

// The values of one component library.
struct TksComponentLibrary {
    const char* Stem;          // "Menu": ksMenuPlugin, ks_MenuPluginItem, ks_MenuPlugin, ks_MenuOptionsSheet
    GUID LibID;
    GUID ItemClassID;
    GUID PluginClassID;
    GUID OptionsSheetClassID;
    const char* Description;   // the plug-in's Description: "Kestrova Menu"
    TksComponentItem Items[2]; // standard first
    const char* OptionsSheetCode = nullptr;    // nullptr: the item's internal code
    const char* OptionsSheetCaption = nullptr; // nullptr: the item's caption
    bool SupportImport = false;
    TksBasePluginFormClass Designer = nullptr;

    // "ks" + Stem + "Plugin": the type library's name, the resource folder and the
    // ProgIDs' prefix.
    QString LibraryName() const;
};

// --- the three classes ---------------------------------------------------------------

class TksComponentPluginItem : public TksBasePluginItemAutoObject
{
public:
    explicit TksComponentPluginItem(const TksComponentLibrary& Library) : FLibrary(Library) {}
    HRESULT get_WorkDirName(BSTR* Value) override;
    HRESULT get_SupportImport(VARIANT_BOOL* Value) override;

protected:
    TksBasePluginFormClass DesignerFormClass() override;
    QString ResourceModule() override;
    GUID OptionsSheetClassID() override;
    QString OptionsSheetCode() override;
    QString OptionsSheetCaption() override;

private:
    const TksComponentLibrary& FLibrary;
};

class TksComponentPlugin : public TksBasePluginAutoObject
{
public:
    explicit TksComponentPlugin(const TksComponentLibrary& Library);
    // Declares the library's two item kinds, then makes their items.
    HRESULT PrepareItems(quintptr SenderAppHandle) override;
    HRESULT get_Description(BSTR* Value) override;

protected:
    GUID ItemClassID() override;

private:
    const TksComponentLibrary& FLibrary;
};

class TksComponentOptionsSheet : public TksBaseOptionsSheetAutoObject
{
protected:
    TksBaseOptionsFormClass OptionsFormClass() override; // none
};

// The served classes of library L (what the class factories make).
template <const TksComponentLibrary& L>
class TksComponentPluginItemOf final : public TksComponentPluginItem
{
public:
    TksComponentPluginItemOf() : TksComponentPluginItem(L) {}
};
template <const TksComponentLibrary& L>
class TksComponentPluginOf final : public TksComponentPlugin
{
public:
    TksComponentPluginOf() : TksComponentPlugin(L) {}
};
class TksComponentOptionsSheetOf final : public TksComponentOptionsSheet
{
};

// --- the type library --------------------------------------------------------------------

// The type-library table of a component library, with the texts made from its Stem.
class TksComponentTypeLib
{
public:
    explicit TksComponentTypeLib(const TksComponentLibrary& Library);
    TksComponentTypeLib(const TksComponentTypeLib&) = delete;
    TksComponentTypeLib& operator=(const TksComponentTypeLib&) = delete;
    const KsTypeLibTable& Table() const { return FTable; }

private:
    std::string FName, FHelp, FItemName, FItemHelp, FPluginName, FPluginHelp, FSheetName, FSheetHelp;
    KsTypeLibEntry FEntries[3];
    KsTypeLibTable FTable;
};

template <const TksComponentLibrary& L>
const KsTypeLibTable& KsComponentTypeLib()
{
    static const TksComponentTypeLib TypeLib(L);
    return TypeLib.Table();
}

// The entry points of the library whose table is Library (a namespace-scope object
// with external linkage), registering its classes in type-library order.
#define KS_COMPONENT_LIBRARY(Library)                                                                    \
    KS_PLUGIN_LIBRARY(KsComponentTypeLib<Library>(),                                                     \
                      KsServerClassOf<TksComponentPluginItemOf<Library>>((Library).ItemClassID),         \
                      KsServerClassOf<TksComponentPluginOf<Library>>((Library).PluginClassID),           \
                      KsServerClassOf<TksComponentOptionsSheetOf>((Library).OptionsSheetClassID))
