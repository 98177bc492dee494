/*
 * Declares the toolbar command class, whose fields back the Iks_ToolbarItem properties. It also
 * declares the command collection class, which adds nothing to the generic entry collection.
 */
#pragma once
// ks_ToolbarItems and ks_ToolbarItem: the commands a designer offers to the
// host's toolbar, menu and tree popup.
#include "kscollection.h"
#include "ksbaseplugin_tlb.h"
#include "olevariant.h"

class Tks_ToolbarItem final : public KsComObject<Iks_ToolbarItem> {
public:
    // Takes the next value of the library's toolbar counter as the ID.
    Tks_ToolbarItem();

    HRESULT get_Caption(BSTR* Value) override;
    HRESULT put_Caption(const BSTR& Value) override;
    HRESULT get_Enabled(VARIANT_BOOL* Value) override;
    HRESULT put_Enabled(VARIANT_BOOL Value) override;
    HRESULT get_Visible(VARIANT_BOOL* Value) override;
    HRESULT put_Visible(VARIANT_BOOL Value) override;
    HRESULT get_Image(OleVariant* Value) override;
    HRESULT put_Image(const OleVariant& Value) override;
    HRESULT get_ID(std::int32_t* Value) override;
    HRESULT get_Code(BSTR* Value) override;
    HRESULT put_Code(const BSTR& Value) override;
    HRESULT get_ImageName(BSTR* Value) override;
    HRESULT put_ImageName(const BSTR& Value) override;
    HRESULT get_ShortCut(BSTR* Value) override;
    HRESULT put_ShortCut(const BSTR& Value) override;

private:
    QString FCaption;
    // A new command starts enabled and visible.
    VARIANT_BOOL FEnabled = VARIANT_TRUE;
    VARIANT_BOOL FVisible = VARIANT_TRUE;
    OleVariant FImage;
    // Set once in the constructor. The interface has no put_ID, so a caller can't change it
    // afterwards.
    std::int32_t FID;
    QString FCode;
    QString FImageName;
    QString FShortCut;
};

class Tks_ToolbarItems final
    : public TksEntryCollection<Iks_ToolbarItems, Iks_ToolbarItem, CLSID_ks_ToolbarItem> {};
