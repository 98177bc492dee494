#pragma once
// Colours of the foundation (TColor, $00BBGGRR) on screen: as a QColor, and as the
// small swatch that colour lists show beside a colour's name.
//
//     Box->addItem(ColorSwatchIcon(HtmlColorValues[I]), QString::fromLatin1(HtmlColorNames[I]));
#include "ksconst.h"

#include <QColor>
#include <QIcon>

// The colour on screen; a system colour (clWindow) is resolved first.
QColor ColorToQColor(TColor Color);
// A 16 x 12 picture filled with the colour, with a grey frame.
QIcon ColorSwatchIcon(TColor Color);
