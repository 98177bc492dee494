#pragma once
// ks_ImageList and ks_ImageItem: project images exchanged for export and the
// host's project-images dialog.
#include "kscollection.h"
#include "ksbaseplugin_tlb.h"
#include "olevariant.h"

class Tks_ImageItem final : public KsComObject<Iks_ImageItem> {
public:
    HRESULT get_Name(BSTR* Value) override;
    HRESULT put_Name(const BSTR& Value) override;
    HRESULT get_Body(OleVariant* Value) override;
    HRESULT put_Body(const OleVariant& Value) override;

private:
    QString FName;
    OleVariant FBody;
};

class Tks_ImageList final : public TksEntryCollection<Iks_ImageList, Iks_ImageItem, CLSID_ks_ImageItem> {};
