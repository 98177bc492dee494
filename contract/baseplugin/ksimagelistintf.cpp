/*
 * Image items keep name and body exactly as last put.
 */
#include "ksimagelistintf.h"

#include "ksfieldprops.h"

KS_TEXT_PROPERTY(Tks_ImageItem, Name)
KS_FIELD_PROPERTY(Tks_ImageItem, Body, const OleVariant&, OleVariant)
