#pragma once
// The QPainter backend: a Context drawing into a QImage, and a surface that
// draws a widget's content through an offscreen buffer. Also the conversions
// between the layer's types and Qt's, for Qt-side code (widgets, icons).
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <functional>
#include <memory>
#include <optional>

#include "platform/gfx/context.h"

namespace zul::gfx {

struct QtContextData;

// Draws into `target`, which must outlive the context (it is converted to
// Format_ARGB32_Premultiplied if it has another format, and its device pixel
// ratio set to 1: pixelScale stands for it). User space is y-down points,
// pixelScale pixels a point. The image's resolution is set to Qt's
// default, at which text is measured. A layer not yet ended is not in the
// target; the destructor ends open layers.
class QtContext final : public Context {
public:
    QtContext(QImage& target, double pixelScale = 1);
    ~QtContext() override;

    void save() override;
    void restore() override;
    void fill(const Path& path, FillRule rule = FillRule::NonZero) override;
    void fillRects(std::span<const Rect> rects) override;
    void stroke(const Path& path) override;
    void clip(const Path& path, FillRule rule = FillRule::NonZero) override;
    void clipToStroke(const Path& path) override;
    Rect clipBounds() const override;
    void drawLinearGradient(const Gradient& g, Point start, Point end, Extend extend) override;
    void drawRadialGradient(const Gradient& g, Point c0, double r0, Point c1, double r1, Extend extend) override;
    void fillLinearGradient(const Gradient& g, const Path& path, double angleDegrees) override;
    void fillRadialGradient(const Gradient& g, const Path& path, Point relativeCenter) override;
    void beginLayer() override;
    void endLayer() override;
    void drawText(std::string_view utf8, Point topLeft, const TextStyle& style) override;
    void drawTextAtBaseline(std::string_view utf8, Point baselineLeft, const TextStyle& style) override;
    void drawImage(const Image& image, const Rect& rect, double alpha = 1) override;

    // --- for sprites (platform/gfx/sprite.h) ---
    // Replaces the whole graphics state (the clip is not part of it).
    void adoptState(const State& state);
    // Starts noting which target pixels the operations may change, and
    // whether the result depends on the pixels under them (a blend mode that
    // reads the backdrop changing a pixel that was not opaque) or on the clip's
    // extent (a clipBounds query, the coarse grid of a wide layer shadow).
    void beginCapture();
    // Ends the capture: the target pixels that may have changed, or none when
    // the drawing depended on either of those, or a layer is still open.
    std::optional<QRect> endCapture();
    // Ends the capture: the target pixels the operations may have changed
    // (not cut to the target's bounds), also when the drawing depended on the
    // backdrop or on the clip's extent. What an unended layer drew is not counted.
    QRect endCaptureExtent();
    // Ends the capture: the target pixels the operations would have changed
    // had no clip cut them, within the target's bounds: where what was drawn
    // lies whole, when a clip let only part of it through.
    QRect endCaptureReach();
    // Intersects the clip with these target pixels and sets them to the
    // pixels of `backdrop` (premultiplied ARGB, its top-left pixel on the
    // target's), transparent outside it: how a repaint of part of a kept image
    // starts. The restore matching an earlier save takes the clip back.
    void resetPixels(const QRegion& pixels, const QImage& backdrop = QImage());
    // Composites premultiplied pixels with their top-left pixel at `at`
    // (target pixels), source-over at full opacity, through the clip.
    void drawDevicePixels(const QImage& pixels, QPoint at);

    // --- for kept drawings (platform/gfx/kept_drawing.h) ---
    // A capture inside a capture (or none): the target pixels the operations
    // between beginInnerCapture and endInnerCapture may change, before any
    // clip cuts them; none when they may depend on the clip's extent (they
    // opened a layer or read the clip's bounds). The outer capture goes on
    // noting them as well.
    struct CaptureMark {
        bool capturing = false, refused = false;
        QRectF changed, reached;
    };
    CaptureMark beginInnerCapture();
    std::optional<QRect> endInnerCapture(const CaptureMark& outer);
    // Whether the clip lets every one of these target pixels through: no
    // clip, or one of whole pixels (no path clip in force) that covers them.
    bool clipCovers(const QRect& pixels) const;
    // The target's pixels.
    QRect targetPixels() const;
    // A copy of the target's pixels in r; null when r leaves the target or a
    // layer is open.
    QImage copyDevicePixels(const QRect& r) const;
    // Whether copyDevicePixels(r) would equal `pixels`, read where they lie.
    bool devicePixelsEqual(const QRect& r, const QImage& pixels) const;
    // Sets the target pixels from `pixels` (premultiplied), their top-left
    // pixel at `at`, through the clip, replacing what was there.
    void putDevicePixels(const QImage& pixels, QPoint at);

private:
    // fillRects laid straight onto the surface's pixels (rect_blend.h); false
    // when the surface or the state asks for the engine.
    bool fillRectsInPlace(std::span<const Rect> rects);
    std::unique_ptr<QtContextData> d_;
};

// Paints a widget (or any QPainter target) through an offscreen buffer kept
// between paints, at the target's pixel ratio:
//   void MyView::paintEvent(QPaintEvent*) {
//       QPainter p(this);
//       surface_.paint(p, size(), devicePixelRatioF(), [&](zul::gfx::Context& c) { draw(c); });
//   }
// The routine is handed the buffer's context, cleared to transparent.
// paintKept keeps the pixels of the last paint instead: the routine learns
// whether the buffer still holds them (same size and ratio) and repaints what
// it needs; either way the whole buffer is then drawn through the painter,
// whose clip (a paint event's region) limits what is copied.
class WidgetSurface {
public:
    void paint(QPainter& painter, QSizeF logicalSize, double pixelRatio, const std::function<void(Context&)>& draw);
    void paintKept(QPainter& painter, QSizeF logicalSize, double pixelRatio,
                   const std::function<void(Context&, bool kept)>& draw);

private:
    void paintThrough(QPainter& painter, QSizeF logicalSize, double pixelRatio, bool keep,
                      const std::function<void(Context&, bool kept)>& draw);
    QImage buffer_;
};

QPointF toQt(Point p);
QRectF toQt(const Rect& r);
QTransform toQt(const Transform& t);
QColor toQt(Color c);
QPainterPath toQt(const Path& p, FillRule rule = FillRule::NonZero);
QFont toQt(const Font& f);
// The image's pixels (shared, not copied). Null for a null image.
QImage toQImage(const Image& image);
// An image of a QImage's pixels at a scale (points = pixels / scale).
Image fromQImage(const QImage& image, double scale = 1);

}  // namespace zul::gfx
