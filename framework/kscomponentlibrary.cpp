/*
 * Turns one TksComponentLibrary table into a working item, plug-in, options sheet and type
 * library. The item and the plug-in each keep a reference to the table and answer their virtual
 * questions from its fields; where an options-sheet text is null, they fall back to the base
 * class's answer. The plug-in must declare the table's two item templates before the base
 * PrepareItems runs. The type library builds its names once from Stem and keeps them as member
 * strings that its table entries point into.
 */
#include "kscomponentlibrary.h"

QString TksComponentLibrary::LibraryName() const
{
    // Stem "Menu" gives "ksMenuPlugin". The same text names the resource module the designer
    // searches for pictures.
    return QStringLiteral("ks") + QString::fromLatin1(Stem) + QStringLiteral("Plugin");
}

// --- the item ------------------------------------------------------------------------------

HRESULT TksComponentPluginItem::get_WorkDirName(BSTR* Value)
{
    // The work folder's name is the base item's internal code, not a value read from the library
    // table.
    return ks_get(Value, FInternalCode);
}

HRESULT TksComponentPluginItem::get_SupportImport(VARIANT_BOOL* Value)
{
    // The table's plain bool is mapped to the VARIANT_BOOL constants that COM callers test for.
    return ks_get(Value, FLibrary.SupportImport ? VARIANT_TRUE : VARIANT_FALSE);
}

TksBasePluginFormClass TksComponentPluginItem::DesignerFormClass()
{
    return FLibrary.Designer;
}

QString TksComponentPluginItem::ResourceModule()
{
    return FLibrary.LibraryName();
}

GUID TksComponentPluginItem::OptionsSheetClassID()
{
    return FLibrary.OptionsSheetClassID;
}

QString TksComponentPluginItem::OptionsSheetCode()
{
    // A null OptionsSheetCode in the table means the base item's own answer is used; this lets
    // both item kinds share one fixed code only when the table sets it.
    return FLibrary.OptionsSheetCode ? QString::fromLatin1(FLibrary.OptionsSheetCode)
                                     : TksBasePluginItemAutoObject::OptionsSheetCode();
}

QString TksComponentPluginItem::OptionsSheetCaption()
{
    return FLibrary.OptionsSheetCaption ? QString::fromLatin1(FLibrary.OptionsSheetCaption)
                                        : TksBasePluginItemAutoObject::OptionsSheetCaption();
}

// --- the plug-in -----------------------------------------------------------------------------

TksComponentPlugin::TksComponentPlugin(const TksComponentLibrary& Library)
    : TksBasePluginAutoObject(Library.LibraryName()), FLibrary(Library)
{
}

HRESULT TksComponentPlugin::PrepareItems(quintptr SenderAppHandle)
{
    return ks_guard([&] {
        // Templates are added in table order, standard item first. This step has to run before the
        // base PrepareItems call below, which makes the items from these templates.
        for (const TksComponentItem& Item : FLibrary.Items)
            ItemTemplates.AddTemplate(QString::fromLatin1(Item.InternalCode), QString::fromLatin1(Item.Caption),
                                      QString::fromLatin1(Item.Description), QString::fromLatin1(Item.ImageResName),
                                      QString::fromLatin1(Item.SupportFileExt),
                                      QString::fromLatin1(Item.TemplateFileExt), Item.Pro);
        OleCheck(TksBasePluginAutoObject::PrepareItems(SenderAppHandle));
    });
}

HRESULT TksComponentPlugin::get_Description(BSTR* Value)
{
    return ks_get(Value, QString::fromLatin1(FLibrary.Description));
}

GUID TksComponentPlugin::ItemClassID()
{
    return FLibrary.ItemClassID;
}

// --- the options sheet --------------------------------------------------------------------------

TksBaseOptionsFormClass TksComponentOptionsSheet::OptionsFormClass()
{
    // Without an options form the sheet has no page to show.
    return nullptr;
}

// --- the type library ----------------------------------------------------------------------------

TksComponentTypeLib::TksComponentTypeLib(const TksComponentLibrary& Library)
{
    // Worked example for Stem "Menu": FName "ksMenuPlugin", FHelp "ksMenuPlugin Library",
    // FItemName "ks_MenuPluginItem", FSheetName "ks_MenuOptionsSheet".
    const std::string Stem = Library.Stem;
    const std::string Studio = " for Kestrova Studio";
    FName = "ks" + Stem + "Plugin";
    FHelp = FName + " Library";
    FItemName = "ks_" + Stem + "PluginItem";
    FItemHelp = Stem + " Plugin item" + Studio;
    FPluginName = "ks_" + Stem + "Plugin";
    FPluginHelp = Stem + " Plugin" + Studio;
    FSheetName = "ks_" + Stem + "OptionsSheet";
    FSheetHelp = Stem + " Options Sheet" + Studio;
    // Name and Help are bound to members, so their c_str pointers stay valid for this object's
    // lifetime. A temporary string passed here would leave the entry dangling.
    const auto CoClass = [](const std::string& Name, const GUID& ID, const std::string& Help,
                            const KsTypeLibClassInterface* Interfaces, int Count) {
        return KsTypeLibEntry{KsTypeKind::CoClass, Name.c_str(), ID, Help.c_str(), Interfaces, Count};
    };
    // Entry order is item, plug-in, options sheet, the same order KS_COMPONENT_LIBRARY lists the
    // served classes.
    FEntries[0] = CoClass(FItemName, Library.ItemClassID, FItemHelp, KsPluginItemClassInterfaces,
                          int(std::size(KsPluginItemClassInterfaces)));
    FEntries[1] = CoClass(FPluginName, Library.PluginClassID, FPluginHelp, KsPluginClassInterfaces,
                          int(std::size(KsPluginClassInterfaces)));
    FEntries[2] = CoClass(FSheetName, Library.OptionsSheetClassID, FSheetHelp, KsOptionsSheetClassInterfaces,
                          int(std::size(KsOptionsSheetClassInterfaces)));
    // The table points into FName, FHelp and FEntries, which is why copying this object is
    // deleted. The values set version 1.0 with three entries.
    FTable = KsTypeLibTable{Library.LibID, FName.c_str(), FHelp.c_str(), 1, 0, FEntries, 3};
}
