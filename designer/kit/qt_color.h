#pragma once
// Document colours (0xRRGGBB integers) as Qt colours.
#include <QColor>

// The colour of the low 24 bits of rgb at alpha 0..1.
inline QColor qcolor(int rgb, double alpha = 1) {
    QColor c(QRgb(0xFF000000u | static_cast<unsigned>(rgb & 0xFFFFFF)));
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}
