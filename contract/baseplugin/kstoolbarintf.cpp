/*
 * Implements the toolbar command object. The property macros supply its getter and setter pairs,
 * and the constructor numbers each command from one counter shared by the library.
 */
#include "kstoolbarintf.h"

#include "ksfieldprops.h"

namespace {
// Toolbar identifiers: one counter per load of the library, never reused.
std::int32_t g_toolbarCounter = 0;
} // namespace

// The first command built gets ID 1, the next gets 2, and so on.
Tks_ToolbarItem::Tks_ToolbarItem() : FID(++g_toolbarCounter) {}

KS_TEXT_PROPERTY(Tks_ToolbarItem, Caption)
KS_VALUE_PROPERTY(Tks_ToolbarItem, Enabled, VARIANT_BOOL)
KS_VALUE_PROPERTY(Tks_ToolbarItem, Visible, VARIANT_BOOL)
KS_FIELD_PROPERTY(Tks_ToolbarItem, Image, const OleVariant&, OleVariant)
KS_TEXT_PROPERTY(Tks_ToolbarItem, Code)
KS_TEXT_PROPERTY(Tks_ToolbarItem, ImageName)
KS_TEXT_PROPERTY(Tks_ToolbarItem, ShortCut)

HRESULT Tks_ToolbarItem::get_ID(std::int32_t* Value)
{
    return ks_get(Value, FID);
}
