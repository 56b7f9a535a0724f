#pragma once
// Text measuring for the panel's layout: the one place the layout pass and the
// header queries learn how large a text is. The layout code measures through
// this interface only, so it runs (and is tested) without fonts.
#include <cstdint>
#include <string_view>

#include "platform/gfx/geometry.h"
#include "platform/gfx/text.h"

namespace zul::ui {

// A measurer measures a text the same way for as long as it lives.
class TextMeasurer {
public:
    TextMeasurer();
    // A copy is a measurer of its own: it takes a new identity.
    TextMeasurer(const TextMeasurer&);
    TextMeasurer& operator=(const TextMeasurer&) { return *this; }
    virtual ~TextMeasurer() = default;
    // Size of UTF-8 text laid out on one line in the style's font and kern:
    // the advance width (kern after every glyph included) by the line height.
    virtual gfx::Size measure(std::string_view utf8, const gfx::TextStyle& style) const = 0;
    // A number no other measurer of the process has had, so that what was
    // measured by one is told apart from what another measures, also one made
    // later at the same address.
    std::uint64_t identity() const { return identity_; }

private:
    std::uint64_t identity_;
};

// Measures with the installed fonts (platform/gfx).
class FontTextMeasurer final : public TextMeasurer {
public:
    gfx::Size measure(std::string_view utf8, const gfx::TextStyle& style) const override;
};

// The process's font measurer.
const TextMeasurer& fontMeasurer();

// Largest text of the panel in points: twice the largest free text. Sizes a
// design sets (label, value and title sizes with their scales) are drawn at
// most this large.
inline constexpr double kMaxPanelFontSize = 400;

// The font named by a PostScript name at a size (at most kMaxPanelFontSize),
// else the system font of that size and weight.
gfx::Font panelFont(std::string_view postScriptName, double size, gfx::Weight fallback);

}  // namespace zul::ui
