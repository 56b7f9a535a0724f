#pragma once
// Internals shared by the Qt-based parts of the drawing layer.
#include <QFont>
#include <QImage>
#include <QString>
#include <memory>
#include <string_view>

#include "platform/gfx/image.h"
#include "platform/gfx/qt_context.h"

namespace zul::gfx {

struct ImageData {
    QImage image;  // Format_ARGB32_Premultiplied
    double scale = 1;
};

struct BitmapData {
    QImage image;
    double scale = 1;
    std::unique_ptr<QtContext> context;
};

// Makes sure a QGuiApplication exists (fonts need one); creates a headless one if not.
void ensureGuiApplication();
// Marks an image as 72 dots per inch, so font points equal pixels before any transform.
void setPointResolution(QImage& image);
// A 72-dpi paint device for font metrics.
const QImage& metricsDevice();
// The font with the style's kern as letter spacing.
QFont qtFont(const Font& font, double kern);
inline QString toQString(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace zul::gfx
