/*
 * Scans a rectangle of an image row by row and gives up at the first pixel that is not fully
 * opaque.
 */
#include "core/panel/image_opaque.h"

namespace zul::ui {

bool opaqueIn(const QImage& image, const QRect& r) {
    // Format and extent are settled first because the scan reads raw rows as 32-bit values without
    // bounds checks.
    if (image.format() != QImage::Format_ARGB32_Premultiplied || !image.rect().contains(r)) return false;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            if (qAlpha(line[x]) != 255) return false;
    }
    return true;
}

}  // namespace zul::ui
