#include "designer/arrange/preview_parts.h"

#include "core/document/skins.h"
#include "core/draw/controls/knob.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/controls/pro_knob.h"
#include "core/draw/controls/style.h"
#include "core/draw/controls/theme.h"
#include "core/draw/faceplates/brick_plate.h"
#include "core/face/slot_codes.h"
#include "core/face/wear.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"

namespace zul::designer::preview {

using zul::gfx::Path;
using zul::gfx::Point;
using zul::gfx::Size;

namespace {

// Seed of the plates' procedural textures, so every preview plate looks the same.
constexpr std::uint32_t kPlateSeed = 0x5EED;
// Brick slot of the preview plates: no module slot, which takes no rack picture.
constexpr float kKnobValue = 0.64f;
constexpr int kKnobTicks = 11;
constexpr double kLibraryKnobSweep = 135;

}  // namespace

Size canvasSize(std::string_view cat) {
    return cat == "EXTRA" ? Size{130, 80} : Size{260, 160};
}

const zul::ui::Skin& hwSkin() {
    return zul::ui::skinNamed("HARDWARE BLACK");  // the first row when the table lacks it
}

zul::ui::Brick plateBrick(const Size& canvas) {
    zul::ui::Brick brick;
    brick.slot = zul::kNoSlot;
    brick.rect = zul::gfx::Rect{0, 0, canvas.w, canvas.h}.inset(2, 4);
    return brick;
}

void drawPreviewPlate(zul::gfx::Context& ctx, const zul::ui::Skin& skin, const zul::ui::Brick& brick) {
    ui::hw::drawPlate(ctx, skin, brick, kPlateSeed, {});
}

void drawCard(zul::gfx::Context& ctx, const Size& canvas) {
    const auto card = Path::roundedRect(zul::gfx::Rect{0, 0, canvas.w, canvas.h}.inset(2, 2), 10);
    // At 90 degrees in the y-down space the first colour lies on the top edge.
    ctx.fillLinearGradient({ui::kit::rgb(0x2E3138, 1), ui::kit::rgb(0x17191D, 1)}, card, 90);
}

void previewKnob(zul::gfx::Context& c, int style, Point centre, double radius, int capColor, int scaleColor) {
    // The knob is drawn with ticks and its own body style, whatever the context had.
    ui::kit::Style knob = ui::kit::style(c);
    knob.knobScaleMode = 0;
    if (style < 100) knob.theme.knobStyle = style;
    const zul::gfx::StyleScope styled(c, &knob);
    if (style >= 100) {
        ui::hw::drawProKnob(c, style == 1105 ? 105 : style, centre, radius, kKnobValue, capColor, scaleColor, -1,
                             false, kKnobTicks);
    } else {
        ui::kit::drawKnob(c, centre, radius, kKnobValue, nullptr, kLibraryKnobSweep, capColor, kKnobTicks, -1, -1,
                          false);
    }
}

WearScope::WearScope(const zul::Json* design) : saved_(zul::ui::gDesignForWear) {
    zul::ui::gDesignForWear = design;
}

WearScope::~WearScope() {
    zul::ui::gDesignForWear = saved_;
}

}  // namespace zul::designer::preview
