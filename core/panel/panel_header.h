#pragma once
// Geometry queries of the laid-out panel's header, module titles and the
// plug-in name drawn on the first module. They read a finished layout and the
// current design and change nothing.
#include <string>
#include <utility>
#include <vector>

#include "core/document/design.h"
#include "core/document/skins.h"
#include "core/face/layout.h"
#include "core/panel/text_measure.h"

namespace zul::ui {

// The header items shown, in order, with their rectangles: "brand", "name",
// "subtitle", "preset" (the union of its three boxes) and "size".
std::vector<std::pair<std::string, gfx::Rect>> headerItems(const Layout& L, const Json& design);

// The plug-in's name is drawn on this brick's plate instead of its title.
bool logoOn(const Json& design, const Brick& brick);

// Top-left of the logo before the designer's offset: right of the power switch, clear of the ears.
gfx::Point logoBase(const Brick& brick);

// The text styles of the logo's name and subtitle.
struct LogoStyles {
    gfx::TextStyle name;
    gfx::TextStyle sub;
};
// Frame of the logo on the brick, kept inside the brick's frame; `styles`, when
// given, receives the styles it was measured with.
gfx::Rect logoBox(const Json& design, const Skin& skin, const TextMeasurer& text, const Brick& brick,
                  LogoStyles* styles = nullptr);

// Frame around the module title's text.
gfx::Rect titleBox(const Json& design, const Skin& skin, const TextMeasurer& text, const Brick& brick);

// The text styles the header texts are measured (and, at scale 1, drawn) with.
gfx::TextStyle brandStyle(const Json& design);
gfx::TextStyle nameStyle(const Json& design);
gfx::TextStyle subtitleStyle(const Skin& skin);

}  // namespace zul::ui
