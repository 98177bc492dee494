#pragma once
// The action block of the menu and of the side bar: what an item does when it is
// clicked, hovered or switched. The menu writes it as a level's (or a submenu's)
// "defaction" and as an item's "action"; the side bar uses the same block under
// its own name, so both write the same eight keys with the same hints:
//
//     KS_PROPERTY_SLOTS(TksXPBarFormat, ..., {"Defaction", ksSlot<TksXPBarDefaction>})
//
// All eight are texts, empty by default; "out" and "on" come from the slots Out_
// and On_ (captions "Out" and "On").
#include "ksproperties.h"

class TksMenuDefaction : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksMenuDefaction, TksSubItemProperty)
public:
    explicit TksMenuDefaction(const TksCreateArgs& Args);
};

// The side bar's name of the same block.
using TksXPBarDefaction = TksMenuDefaction;
