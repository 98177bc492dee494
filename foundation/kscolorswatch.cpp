/*
 * Converts foundation colours to QColor and paints each one as a small framed icon for colour
 * lists.
 */
#include "kscolorswatch.h"

#include "ksstrutils.h"

#include <QPainter>
#include <QPixmap>

QColor ColorToQColor(TColor Color)
{
    const auto Rgb = static_cast<quint32>(ColorToRGB(Color));
    // Red sits in the low byte, so $00804020 gives red 0x20, green 0x40 and blue 0x80.
    return QColor(int(Rgb & 0xFF), int((Rgb >> 8) & 0xFF), int((Rgb >> 16) & 0xFF));
}

QIcon ColorSwatchIcon(TColor Color)
{
    QPixmap Swatch(16, 12);
    Swatch.fill(ColorToQColor(Color));
    QPainter Painter(&Swatch);
    Painter.setPen(Qt::gray);
    Painter.drawRect(Swatch.rect().adjusted(0, 0, -1, -1));
    return QIcon(Swatch);
}
