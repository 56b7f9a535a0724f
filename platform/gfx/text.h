#pragma once
// Fonts by PostScript name and text measuring.
//
// A PostScript name ("Futura-Bold", "AvenirNextCondensed-DemiBold", ...) is
// looked up in a substitution table of installed open fonts of similar
// character. Names without an entry, or whose font is not installed, give no
// font: the caller then takes the fallback its routine names (systemFont of
// some weight, or monospacedSystemFont). Sizes are points of user space.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"

namespace zul::gfx {

enum class Weight : unsigned char { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };

struct Font {
    std::string family;  // installed family that draws it
    int weight = 400;    // 100 (thin) .. 900 (black), as in CSS
    bool italic = false;
    double size = 12;  // points
    std::string name;  // PostScript name asked for, or "system" / "system-mono"
    friend bool operator==(const Font&, const Font&) = default;
};

// The font standing in for a PostScript name at a size; none when the name has
// no entry or its font is not installed.
std::optional<Font> fontNamed(std::string_view postScriptName, double size);
// fontNamed, or `fallback` when there is none.
Font fontNamed(std::string_view postScriptName, double size, const Font& fallback);
// The user-interface font of the system, in a weight.
Font systemFont(double size, Weight weight = Weight::Regular);
// The monospaced user-interface font of the system, in a weight.
Font monospacedSystemFont(double size, Weight weight = Weight::Regular);
// A copy of `font` at another size.
Font withSize(const Font& font, double size);

struct Shadow {
    double dx = 0;  // offset with y up: (0, -d) falls d points below
    double dy = 0;
    double blur = 0;  // Gaussian with sigma = blur / 2
    Color color = {0, 0, 0, 1.0f / 3.0f};
    friend bool operator==(const Shadow&, const Shadow&) = default;
};

struct TextStyle {
    TextStyle() = default;
    TextStyle(Font f, Color c, double k = 0) : font(std::move(f)), color(c), kern(k) {}

    Font font = systemFont(12);
    Color color = kBlack;
    double kern = 0;               // points added after every glyph, the last included
    std::optional<Shadow> shadow;  // a text shadow; replaces the context's shadow for this text
};

struct TextMetrics {
    double width = 0;    // advance of the whole line, kern included
    double height = 0;   // line height: ascent + descent + leading
    double ascent = 0;   // top of the line box to the baseline
    double descent = 0;  // baseline to the bottom of the glyph box (positive)
    // Glyph ink bounds relative to the top-left drawing point (empty for blank text).
    Rect ink;
};

// Measures UTF-8 text laid out in one line with the style's font and kern.
TextMetrics measureText(std::string_view utf8, const TextStyle& style);

}  // namespace zul::gfx
