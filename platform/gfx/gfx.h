#pragma once
// zul::gfx — the 2-D drawing layer: one graphics-context interface, a QPainter
// backend and a recording backend.
//
// Space. User space is in points, y grows downward, origin at the top left
// (State::flipped is true). Angles of Path::addArc and Context::rotate turn
// +x towards +y, i.e. clockwise on screen. A routine written y-up mirrors the
// context itself and says so with setFlipped(false), so text and images stay
// upright:
//   SaveState s(c); c.translate(0, 2 * r.y + r.h); c.scale(1, -1); c.setFlipped(false); ...
//
// Drawing. Build a Path, set colours and line style on the context, then fill,
// stroke or clip; bracket state changes with save()/restore() or SaveState:
//   void drawLamp(zul::gfx::Context& c, zul::gfx::Point at, double r) {
//       using namespace zul::gfx;
//       SaveState s(c);
//       c.setShadow(0, -2, 4, rgb(0x000000, 0.5));   // falls 2 points below
//       c.fillRadialGradient(Gradient(rgb(0xFFD080), rgb(0xA05000)), Path::circle(at, r), {0, -0.5});
//       c.clearShadow();
//       c.setStrokeColor(rgb(0x202020));
//       c.setLineWidth(1);
//       c.stroke(Path::circle(at, r));
//       c.drawText("ON", {at.x - 6, at.y + r + 2}, {fontNamed("Futura-Bold", 9, systemFont(9, Weight::Bold)),
//       rgb(0xE9DFC6)});
//   }
// Colours are 0xRRGGBB integers turned into sRGB with rgb(hex, alpha).
// Shadows take the offset with y up, (0, -d) falling d points below, and are
// not changed by the transform. Every fill, stroke, gradient, image and text
// casts its own shadow; a layer (beginLayer/endLayer) casts one for its content.
//
// Every routine that draws takes the context it draws into as an argument:
// there is no current context.
//
// Into a QImage (platform/gfx/qt_context.h for QtContext and widgets):
//   zul::gfx::Bitmap bmp(200, 100, 2.0);          // 100 × 50 points at 2 pixels a point
//   drawLamp(bmp.context(), {50, 25}, 10);
//   zul::gfx::Image img = bmp.image();            // immutable snapshot; img.writePng(file)
//
// In tests, draw into a Recorder and assert on its log (platform/gfx/recorder.h):
//   zul::gfx::Recorder rec;
//   drawLamp(rec, {50, 25}, 10);
//   EXPECT_EQ(rec.count("fillRadialGradient"), 1);
//   EXPECT_EQ(rec.find("stroke")[0]->arg("color"), "#202020");
//
// Text. Fonts are asked for by PostScript name (fontNamed); a name the
// substitution table lacks gives none, and the caller takes the fallback its
// routine names (systemFont, monospacedSystemFont). measureText gives the
// advance (kern after every glyph, the last included), the line height and
// the glyph ink bounds.
//
// Images. Image::decode reads PNG and JPEG bytes, Image::fromRGBX wraps raw
// pixels, Bitmap is an RGBA bitmap context, Image::encodePng writes PNG.
#include "platform/gfx/color.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"
#include "platform/gfx/path.h"
#include "platform/gfx/recorder.h"
#include "platform/gfx/text.h"
