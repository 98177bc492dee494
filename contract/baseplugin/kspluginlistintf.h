/*
 * Declares a plug-in entry that only stores what is put into it, and a list of such entries keyed
 * by class identifier. Add and ReadPlugins both go through addGuid, so these paths never list one
 * class identifier twice.
 */
#pragma once
// ks_PluginList and ks_PluginItem: the plug-ins found in a folder.
#include "kscollection.h"
#include "ksbaseplugin_tlb.h"

#include <QStringList>

class Tks_PluginItem final : public KsComObject<Iks_PluginItem> {
public:
    HRESULT get_ComClassName(BSTR* Value) override;
    HRESULT put_ComClassName(const BSTR& Value) override;
    HRESULT get_ClassGUID(GUID* Value) override;
    HRESULT put_ClassGUID(const GUID& Value) override;
    HRESULT get_Description(BSTR* Value) override;
    HRESULT put_Description(const BSTR& Value) override;
    HRESULT get_FileName(BSTR* Value) override;
    HRESULT put_FileName(const BSTR& Value) override;
    HRESULT get_HaveProperties(VARIANT_BOOL* Value) override;
    HRESULT put_HaveProperties(VARIANT_BOOL Value) override;

private:
    QString FComClassName;
    GUID FClassGUID;
    QString FDescription;
    QString FFileName;
    VARIANT_BOOL FHaveProperties = VARIANT_FALSE;
};

class Tks_PluginList final : public TksCollection<Iks_PluginList, Iks_PluginItem> {
public:
    // A Guid that is already listed returns the existing entry.
    HRESULT Add(const GUID& Guid, IDispatch** Value) override;
    HRESULT ReadPlugins(const BSTR& Path, std::int32_t SupportVersion) override;

    // The first entry whose ClassGUID equals Guid; -1 when none.
    int IndexOfGUID(const GUID& Guid) const;

    // The steps of ReadPlugins; each answers a failure text, empty on success.
    static QString RegisterPluginServer(const QString& Library);
    static bool ListTypeLibCoClasses(const QString& Library, QStringList* List);
    // Filled by CheckPluginClass. ErrorText stays empty when the class loads but is not a plug-in
    // or is too old.
    struct PluginClass {
        QString ErrorText;
        bool HaveProperties = false;
        GUID ClassID;
        QString Description;
    };
    static bool CheckPluginClass(const QString& ProgID, const QString& Library, std::int32_t SupportVersion,
                                 PluginClass& Info);

private:
    // Returns the entry already listed for Guid, or appends a new one with only ClassGUID set.
    ComPtr<Iks_PluginItem> addGuid(const GUID& Guid);
};
