/*
 * Implements the base item's PrepareItem, which ignores the sender's handle.
 */
#include "ksbasepluginbases.h"

HRESULT Tks_BasePluginItem::PrepareItem(quintptr SenderAppHandle, quintptr* Value)
{
    (void)SenderAppHandle;
    return ks_get(Value, quintptr(0));
}
