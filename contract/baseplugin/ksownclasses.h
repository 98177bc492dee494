#pragma once
// Creation of this library's own classes by class identifier, through the
// library's class table (no registry lookup: an object of this library can
// always make its entries, registered or not).
#include "kscomerror.h"
#include "kscomptr.h"

ComPtr<IUnknown> ksCreateOwnClass(const CLSID& clsid);

template <class I>
ComPtr<I> ksCreateOwn(const CLSID& clsid)
{
    ComPtr<I> r = ksCreateOwnClass(clsid).template as<I>();
    if (!r) throw EOleException(KsHResultText(E_NOINTERFACE), E_NOINTERFACE);
    return r;
}
