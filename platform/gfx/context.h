#pragma once
// The graphics context: one interface, two backends (QtContext over a QImage
// or a widget, Recorder for tests). See gfx.h for an overview.
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"
#include "platform/gfx/path.h"
#include "platform/gfx/text.h"

namespace zul::gfx {

enum class FillRule : unsigned char { NonZero, EvenOdd };
enum class LineCap : unsigned char { Butt, Round, Square };
enum class LineJoin : unsigned char { Miter, Round, Bevel };
// Color is the W3C non-separable mode: the source's hue and saturation with the backdrop's luminosity.
enum class Blend : unsigned char { Normal, Multiply, Screen, Color };

// Which ends of an axial or two-circle radial gradient continue past its end
// circles or lines with the end colours; a side without extension paints nothing.
enum class Extend : unsigned char { None = 0, Before = 1, After = 2, Both = 3 };
inline Extend operator|(Extend a, Extend b) {
    return Extend(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool extendsBefore(Extend e) {
    return (static_cast<unsigned>(e) & 1u) != 0;
}
inline bool extendsAfter(Extend e) {
    return (static_cast<unsigned>(e) & 2u) != 0;
}

struct StrokeStyle {
    double width = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    double miterLimit = 10;
    std::vector<double> dashes;  // on, off, on, ... lengths in user units; empty = solid
    double dashPhase = 0;        // distance into the pattern at the path's start, user units
    friend bool operator==(const StrokeStyle&, const StrokeStyle&) = default;
};

// What a drawing kit above this layer draws with (its theme and options): a
// kit derives its own. It travels with the context, so drawing reads no
// process-wide state: the state holds the style in force (not owned).
class Style {
public:
    virtual ~Style();

protected:
    Style() = default;
    Style(const Style&) = default;
    Style& operator=(const Style&) = default;
};

// The graphics state that save() and restore() bracket (the clip too).
struct State {
    Transform ctm;  // user space → device pixels
    Color fill = kBlack;
    Color stroke = kBlack;
    StrokeStyle line;
    double alpha = 1;  // global alpha, multiplies everything drawn
    Blend blend = Blend::Normal;
    std::optional<Shadow> shadow;
    bool flipped = true;  // user space is y-down (text and images are drawn upright for it)
    Style* style = nullptr;  // the drawing kit's style; null: the context's own
    friend bool operator==(const State&, const State&) = default;
};

class Context {
public:
    // pixelScale: device pixels per point of the surface (pixel ratio, cache zoom).
    explicit Context(double pixelScale = 1);
    virtual ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // --- state -----------------------------------------------------------
    virtual void save();
    virtual void restore();  // a restore without a matching save does nothing
    int saveDepth() const { return static_cast<int>(stack_.size()); }
    const State& state() const { return state_; }

    double pixelScale() const { return pixelScale_; }
    const Transform& ctm() const { return state_.ctm; }
    // Width of the size (1, 1) converted to device space, absolute: device pixels per user unit.
    double deviceScale() const;
    Point toDevice(Point user) const { return state_.ctm.map(user); }

    virtual void translate(double dx, double dy);
    virtual void scale(double sx, double sy);  // (1, -1) mirrors y
    virtual void rotate(double radians);       // +x turns towards +y
    virtual void concat(const Transform& t);   // t is applied to user coordinates first

    // Whether user space is y-down. Text and images are drawn upright on
    // screen for the flag: a routine that mirrors y to work y-up sets it false.
    bool flipped() const { return state_.flipped; }
    virtual void setFlipped(bool flipped);

    // The style in force (not owned; it must outlive its use), or null.
    Style* style() const { return state_.style; }
    void setStyle(Style* style) { state_.style = style; }
    // The context's own style, made by the kit on first use (null until then).
    Style* ownStyle() const { return ownStyle_.get(); }
    // Keeps s as the context's own style unless it already has one.
    void adoptStyle(std::unique_ptr<Style> s);

    virtual void setFillColor(Color c);
    virtual void setStrokeColor(Color c);
    virtual void setLineWidth(double w);
    virtual void setLineCap(LineCap cap);
    virtual void setLineJoin(LineJoin join);
    virtual void setMiterLimit(double limit);
    virtual void setLineDash(std::span<const double> lengths, double phase);
    void clearLineDash() { setLineDash({}, 0); }
    virtual void setAlpha(double alpha);
    virtual void setBlendMode(Blend mode);
    // Shadow offset with y up, in points of the surface: not changed by the
    // transform, multiplied by pixelScale(). (0, -d) falls d points below.
    virtual void setShadow(double dx, double dy, double blur, Color color);
    virtual void clearShadow();

    // --- painting --------------------------------------------------------
    virtual void fill(const Path& path, FillRule rule = FillRule::NonZero) = 0;
    virtual void stroke(const Path& path) = 0;  // with the state's StrokeStyle
    void fillRect(const Rect& r) { fill(Path::rect(r)); }
    // Fills the rectangles one after the other, as that many fillRect calls
    // do, pixel for pixel; a backend may draw several in one pass.
    virtual void fillRects(std::span<const Rect> rects);
    void strokeRect(const Rect& r) { stroke(Path::rect(r)); }
    void fillEllipse(const Rect& r) { fill(Path::ellipse(r)); }
    void strokeEllipse(const Rect& r) { stroke(Path::ellipse(r)); }
    // Strokes the segment a–b (the current stroke style and colour).
    void strokeLine(Point a, Point b) { stroke(Path::line(a, b)); }

    // Intersects the clip with the path's inside.
    virtual void clip(const Path& path, FillRule rule = FillRule::NonZero) = 0;
    void clipToRect(const Rect& r) { clip(Path::rect(r)); }
    // Intersects the clip with the outline the path would cover if stroked
    // with the current StrokeStyle (dashes included).
    virtual void clipToStroke(const Path& path) = 0;
    // Bounding box of the clip in user space (the whole surface when unclipped).
    virtual Rect clipBounds() const = 0;

    // Context-style gradients: paint the whole clip with the ramp along the
    // axis start → end, or between the circles (c0, r0) → (c1, r1).
    virtual void drawLinearGradient(const Gradient& g, Point start, Point end, Extend extend) = 0;
    virtual void drawRadialGradient(const Gradient& g, Point c0, double r0, Point c1, double r1, Extend extend) = 0;
    // View-kit gradients: fill the path. The linear axis runs along
    // (cos a, sin a) of user space (a in degrees) across the projection of the
    // path's bounds onto that direction, so in the y-down space 90 puts the
    // first stop on the top edge and -90 on the bottom edge. The radial form
    // starts at radius 0 at the bounds' centre and ends on the circle round
    // centre + (rx·w/2, ry·h/2) through the farthest corner; both ends extend.
    // The path is the shape: a shadow falls outside it.
    virtual void fillLinearGradient(const Gradient& g, const Path& path, double angleDegrees) = 0;
    virtual void fillRadialGradient(const Gradient& g, const Path& path, Point relativeCenter) = 0;

    // Transparency layer: what is drawn until endLayer() is composited as one
    // image with the alpha, blend mode and shadow in force at beginLayer(),
    // which are reset to their defaults inside the layer.
    virtual void beginLayer() = 0;
    virtual void endLayer() = 0;

    // One line of UTF-8 text; the line box's top-left corner at p (in a
    // y-up space: its bottom-left corner). Glyphs are upright on screen.
    virtual void drawText(std::string_view utf8, Point topLeft, const TextStyle& style) = 0;
    // The same with the baseline's left end at p.
    virtual void drawTextAtBaseline(std::string_view utf8, Point baselineLeft, const TextStyle& style) = 0;

    // The whole image scaled into rect, upright on screen (first row at the top
    // in a y-down space, and still upright in a y-up one), interpolated,
    // at alpha × the global alpha.
    virtual void drawImage(const Image& image, const Rect& rect, double alpha = 1) = 0;

protected:
    State state_;

private:
    double pixelScale_;
    std::vector<State> stack_;
    std::unique_ptr<Style> ownStyle_;
};

// Saves the state on construction and restores it on destruction.
class SaveState {
public:
    explicit SaveState(Context& c) : c_(c) { c_.save(); }
    ~SaveState() { c_.restore(); }
    SaveState(const SaveState&) = delete;
    SaveState& operator=(const SaveState&) = delete;

private:
    Context& c_;
};

// Sets a style on the context for its lifetime, then puts back the one before.
class StyleScope {
public:
    StyleScope(Context& c, Style* style) : c_(c), before_(c.style()) { c_.setStyle(style); }
    ~StyleScope() { c_.setStyle(before_); }
    StyleScope(const StyleScope&) = delete;
    StyleScope& operator=(const StyleScope&) = delete;

private:
    Context& c_;
    Style* before_;
};

}  // namespace zul::gfx
