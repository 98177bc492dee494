#pragma once
// Getter and setter of an interface property that reads and writes the field
// F<Name> unchanged.
#include "kscomerror.h"

#define KS_FIELD_PROPERTY(Class, Name, InType, OutType)                                  \
    HRESULT Class::get_##Name(OutType* Value) { return ks_get(Value, F##Name); }         \
    HRESULT Class::put_##Name(InType Value)                                             \
    {                                                                                   \
        return ks_guard([&] { F##Name = Value; });                                      \
    }
#define KS_TEXT_PROPERTY(Class, Name) KS_FIELD_PROPERTY(Class, Name, const BSTR&, BSTR)
#define KS_VALUE_PROPERTY(Class, Name, Type) KS_FIELD_PROPERTY(Class, Name, Type, Type)
