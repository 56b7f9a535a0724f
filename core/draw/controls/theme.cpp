#include "core/draw/controls/theme.h"

#include <cstdint>

#include "core/document/skins.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/controls/style.h"
#include "core/face/brick.h"

namespace zul::ui::kit {
namespace {

// Plate style of the skin under which every brick keeps its module type's look.
constexpr int kOwnLookPlateStyle = 9;
// Skin cap mode (the skin's light mode) in which knob caps carry colours of their own.
constexpr int kOwnCapColorsMode = 2;

int skinDefaultButtonStyle(const zul::ui::Skin& skin, int material) {
    if (skin.plateStyle != kOwnLookPlateStyle) return skin.buttonStyle;
    switch (material) {
        case 2: return 3;  // "SQUARE + LED DOT"
        case 1: return 2;  // "LIT FROM INSIDE"
        default: return 1;  // "ROUND METAL RING"
    }
}

}  // namespace

Theme& theme(zul::gfx::Context& ctx) {
    return style(ctx).theme;
}

bool isLightPlate(int rgb) {
    // Luma × 255 × 10000 in integers: 0.55 × 255 × 10000 = 1402500.
    const auto v = static_cast<std::uint32_t>(rgb) & 0xFFFFFFu;
    const std::int64_t luma = 2126 * std::int64_t((v >> 16) & 0xFF) + 7152 * std::int64_t((v >> 8) & 0xFF) +
                              722 * std::int64_t(v & 0xFF);
    return luma > 1402500;
}

void setTheme(zul::gfx::Context& ctx, const zul::ui::Skin& skin, const zul::ui::Brick& brick, int buttonStyle) {
    Theme& t = theme(ctx);
    t = Theme{};
    t.ink = brick.ink;
    t.accent = brick.accent;
    t.lamp = brick.accent;
    t.knobStyle = brick.knobStyle;
    t.buttonStyle = buttonStyle >= 0 ? buttonStyle : skinDefaultButtonStyle(skin, brick.material);
    t.fontName = skin.font ? skin.font : "";
    t.boldFontName = skin.boldFont ? skin.boldFont : "";
    t.buttonGlow = false;
    t.capColors = skin.lightMode == kOwnCapColorsMode;
    t.arcColor = skin.plateStyle == kOwnLookPlateStyle ? -1 : skin.arcColor;
    t.minorTicks = 0;
    if (brick.knobStyle == 9) t.pointer = 0xF4F4F4;
    if (isLightPlate(brick.color)) {
        // The brick already carries the ink chosen for its plate; only the button body lightens.
        t.buttonLight = 0xE2E2E2;
        t.buttonDark = 0xB8B8B8;
        t.lightText = 0x1E1E1E;
    }
}

}  // namespace zul::ui::kit
