#pragma once
// Whether pixels of a cached panel image cover what lies under them.
#include <QImage>
#include <QRect>

namespace zul::ui {

// Every pixel of `r` in the image (premultiplied ARGB; r wholly inside it) is
// opaque. False for any other format or a rectangle reaching outside.
bool opaqueIn(const QImage& image, const QRect& r);

}  // namespace zul::ui
