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
// Qt's default dots per inch, at which fonts are measured.
double defaultDpi();
// Gives an image the default resolution that fonts are measured at, so
// qtFont sizes come out in pixels before any transform.
void setDefaultResolution(QImage& image);
// The font with the style's kern as letter spacing, sized so that at the
// default resolution its size in pixels is the font's size in points.
QFont qtFont(const Font& font, double kern);
inline QString toQString(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace zul::gfx
