#include "ksgridplugin.h"

#include "ksgridplugin_tlb.h"
#include "kspluginlibrary.h"
#include "ufrmgriddesigner.h"

// --- the item ----------------------------------------------------------------------------

HRESULT Tks_GridPluginItem::get_WorkDirName(BSTR* Value)
{
    return ks_get(Value, FInternalCode);
}

TksBasePluginFormClass Tks_GridPluginItem::DesignerFormClass()
{
    return KsFormClassOf<TfrmGridDesigner>;
}

GUID Tks_GridPluginItem::OptionsSheetClassID()
{
    return CLSID_ks_GridOptionsSheet;
}

QString Tks_GridPluginItem::OptionsSheetCode()
{
    return QStringLiteral("Grid");
}

QString Tks_GridPluginItem::OptionsSheetCaption()
{
    return QStringLiteral("Grid");
}

// --- the plug-in -------------------------------------------------------------------------

Tks_GridPlugin::Tks_GridPlugin() : TksBasePluginAutoObject(QString::fromLatin1(KsGridResourceModule))
{
}

HRESULT Tks_GridPlugin::PrepareItems(quintptr SenderAppHandle)
{
    return ks_guard([&] {
        ItemTemplates.AddTemplate(QStringLiteral("Grid"), QStringLiteral("Grid"), QStringLiteral("Kestrova Grid"),
                                  QStringLiteral("KS_GRID_PII_IML"), QStringLiteral("ksg"), QStringLiteral("tksg"),
                                  false);
        ItemTemplates.AddTemplate(QStringLiteral("GridPro"), QStringLiteral("Grid PRO"),
                                  QStringLiteral("Kestrova Grid PRO"), QStringLiteral("KS_GRIDPRO_PII_IML"),
                                  QStringLiteral("ksgp"), QStringLiteral("tksgp"), true);
        OleCheck(TksBasePluginAutoObject::PrepareItems(SenderAppHandle));
    });
}

HRESULT Tks_GridPlugin::get_Description(BSTR* Value)
{
    return ks_get(Value, QStringLiteral("Kestrova Grid"));
}

GUID Tks_GridPlugin::ItemClassID()
{
    return CLSID_ks_GridPluginItem;
}

// --- the options sheet ---------------------------------------------------------------------

TksBaseOptionsFormClass Tks_GridOptionsSheet::OptionsFormClass()
{
    return nullptr;
}

// --- the library's entry points ---------------------------------------------------------------

KS_PLUGIN_LIBRARY(ksGridPluginTypeLib(),
                  KsServerClassOf<Tks_GridPluginItem>(CLSID_ks_GridPluginItem),
                  KsServerClassOf<Tks_GridPlugin>(CLSID_ks_GridPlugin),
                  KsServerClassOf<Tks_GridOptionsSheet>(CLSID_ks_GridOptionsSheet))
