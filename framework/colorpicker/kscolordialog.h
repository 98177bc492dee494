#pragma once
// The colour dialog callers use: preset Color, Execute, read Color back.

#include "kscolorutils.h"

class QWidget;

class TksColorDialog
{
public:
    TColor Color = 0xFFFFFF;

    // Shows the picker modally, preset to Color. On OK, Color takes the chosen
    // colour and the result is true; otherwise Color is left as it was.
    bool Execute(QWidget* Parent = nullptr);
};
