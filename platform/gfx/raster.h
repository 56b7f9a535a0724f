#pragma once
// Pixel operations the QPainter backend lacks: Gaussian shadow masks, the
// W3C Color blend mode, and two-circle radial gradients with one-sided extension.
#include <QImage>
#include <QRect>
#include <optional>

#include "platform/gfx/color.h"
#include "platform/gfx/context.h"

namespace zul::gfx::raster {

// The shadow of `layer`: its alpha × colour, blurred by a Gaussian of `sigma`
// pixels and moved by `shift` (each 0 ≤ … < 1 pixel), over the layer grown by
// `pad` pixels on every side. Each pixel of the result covers `step` × `step`
// pixels of that area (1 for narrow blurs); it is meant to be drawn scaled by
// `step` with interpolation.
QImage shadowOf(const QImage& layer, Color color, double sigma, Point shift, int& pad, int& step);
// How many pixels past its layer, on any side, the scaled-up result of
// shadowOf may reach (before its shift).
double shadowSpread(double sigma);

// Blurs an 8-bit mask in place with a Gaussian of `sigma` (exact kernel below
// sigma 2, three box passes above, as the W3C filter effects allow).
void blurAlpha(std::vector<float>& mask, int width, int height, double sigma);

// W3C Color blend of a premultiplied source pixel over a premultiplied
// backdrop pixel (source-over compositing, source alpha scaled by `opacity`).
QRgb blendColor(QRgb backdrop, QRgb source, double opacity);

// A table of 256 premultiplied colours sampling the gradient over 0..1.
void gradientTable(const Gradient& g, QRgb (&table)[256]);

// Paints the two-circle radial gradient into `out` (premultiplied ARGB32),
// whose pixel (0, 0) lies at `origin` of device space; `userToDevice` maps
// user space to device space. Each pixel takes the largest t, within the
// extension, whose circle passes through it with a radius ≥ 0; edges are
// antialiased by supersampling.
void radialGradient(QImage& out, QPoint origin, const Transform& userToDevice, const Gradient& g, Point c0, double r0,
                    Point c1, double r1, Extend extend);
// The device pixels outside which radialGradient leaves every pixel clear, or
// nothing when the gradient's circles grow without bound.
std::optional<QRect> radialReach(const Transform& userToDevice, Point c0, double r0, Point c1, double r1,
                                 Extend extend);

}  // namespace zul::gfx::raster
