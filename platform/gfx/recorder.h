#pragma once
// A context that draws nothing and logs every operation with its arguments,
// numbers rounded to 2 decimals, for tests that assert what was drawn.
//
//   zul::gfx::Recorder rec;
//   drawSomething(rec);
//   for (const auto* op : rec.find("fill")) EXPECT_EQ(op->arg("color"), "#FF8800");
//   EXPECT_EQ(rec.saveDepth(), 0);          // every save was restored
//
// Operation names are the Context member names; argument keys:
//   fill: path rule color             stroke: path color width cap join dash
//   clip: path rule                   clipToStroke: path width cap join dash
//   drawLinearGradient: stops start end extend      drawRadialGradient: stops c0 r0 c1 r1 extend
//   fillLinearGradient: stops path angle            fillRadialGradient: stops path center
//   drawText / drawTextAtBaseline: text at font family size weight color kern
//   drawImage: size rect opacity      beginLayer      endLayer
//   save, restore; translate, scale: by; rotate: radians; concat: matrix;
//   every setter (setFillColor, setLineWidth, setShadow, ...): value
// Drawing operations add alpha, blend and shadow when they are not the defaults.
// Colours read "#RRGGBB", followed by "@alpha" when alpha is not 1; paths
// read as Path::describe(); points "x,y". Every operation also keeps the
// transform and flipped flag in force.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gfx/context.h"

namespace zul::gfx {

struct RecordedOp {
    std::string name;
    std::vector<std::pair<std::string, std::string>> args;
    Transform ctm;
    bool flipped = true;
    double alpha = 1;  // global alpha in force
    Blend blend = Blend::Normal;
    std::optional<Shadow> shadow;  // shadow in force (drawing operations only)

    // The argument's value, or "" when it has none.
    std::string arg(std::string_view key) const;
    // "name key=value key=value ..."
    std::string text() const;
};

class Recorder final : public Context {
public:
    explicit Recorder(double pixelScale = 1, Size surface = {1000, 1000});

    const std::vector<RecordedOp>& ops() const { return ops_; }
    // Operations with this name, in order.
    std::vector<const RecordedOp*> find(std::string_view name) const;
    // Number of operations with this name.
    int count(std::string_view name) const;
    // Every operation's text, one per line.
    std::string log() const;
    void clear() { ops_.clear(); }

    // Formatting used in the log, for building expected values.
    static std::string num(double v);
    static std::string point(Point p);
    static std::string color(Color c);

    void save() override;
    void restore() override;
    void translate(double dx, double dy) override;
    void scale(double sx, double sy) override;
    void rotate(double radians) override;
    void concat(const Transform& t) override;
    void setFlipped(bool flipped) override;
    void setFillColor(Color c) override;
    void setStrokeColor(Color c) override;
    void setLineWidth(double w) override;
    void setLineCap(LineCap cap) override;
    void setLineJoin(LineJoin join) override;
    void setMiterLimit(double limit) override;
    void setLineDash(std::span<const double> lengths, double phase) override;
    void setAlpha(double alpha) override;
    void setBlendMode(Blend mode) override;
    void setShadow(double dx, double dy, double blur, Color color) override;
    void clearShadow() override;

    void fill(const Path& path, FillRule rule = FillRule::NonZero) override;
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

private:
    RecordedOp& add(std::string name, bool drawing);
    void addText(std::string name, std::string_view utf8, Point p, const TextStyle& style);
    Rect deviceClip_;
    std::vector<Rect> clipStack_;
    int layers_ = 0;
    std::vector<RecordedOp> ops_;
};

}  // namespace zul::gfx
