/*
 * Defines the eight optional string slots of a menu item's default action and gives each one its
 * description.
 */
#include "ksdefaction.h"

// Every slot is a plain string property; the slot names listed here are the keys that Slot looks
// up in the constructor.
KS_PROPERTY_SLOTS(TksMenuDefaction,
    {"JS", ksSlot<TksStrProperty>},
    {"URL", ksSlot<TksStrProperty>},
    {"Target", ksSlot<TksStrProperty>},
    {"Title", ksSlot<TksStrProperty>},
    {"Over", ksSlot<TksStrProperty>},
    {"Out_", ksSlot<TksStrProperty>},
    {"On_", ksSlot<TksStrProperty>},
    {"Off", ksSlot<TksStrProperty>})

TksMenuDefaction::TksMenuDefaction(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Slot("JS").Description(QStringLiteral("Javascript code to evaluate when item is clicked (optional). Must return "
                                          "true or false depending on whether URL must be followed or not"));
    Slot("URL").Description(QStringLiteral("URL to go to (optional)"));
    Slot("Target").Description(QStringLiteral("Target frame (optional)"));
    Slot("Title").Description(QStringLiteral("Title (optional). A tooltip text to show when item is hovered"));
    Slot("Over").Description(QStringLiteral("Javascript code to evaluate when item is hovered"));
    // The internal slot names "Out_" and "On_" keep their underscore. Caption and ScriptKey make
    // the editor and the generated script use "Out" and "On" instead. Each setter returns the
    // slot, so the calls chain.
    Slot("Out_").Caption(QStringLiteral("Out")).ScriptKey(QStringLiteral("Out"))
        .Description(QStringLiteral("Javascript code to evaluate when mouse is moved out of the item"));
    Slot("On_").Caption(QStringLiteral("On")).ScriptKey(QStringLiteral("On"))
        .Description(QStringLiteral("Javascript code to evaluate when item state is set to \"on\" (for boolean items)"));
    Slot("Off").Description(
        QStringLiteral("Javascript code to evaluate when item state is set to \"off\" (for boolean items)"));
}
