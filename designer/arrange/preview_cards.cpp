// Previews of single parts on a dark card: meters and visualisers, switches,
// knobs and lettering.
#include "core/document/meter_types.h"
#include "core/document/style_tables.h"
#include "core/draw/controls/led_button.h"
#include "core/draw/controls/power.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/meters/analog_meter.h"
#include "core/draw/meters/digital_meter.h"
#include "designer/arrange/preview_parts.h"
#include "designer/arrange/viz_preview.h"
#include "platform/gfx/context.h"
#include "platform/gfx/text.h"

namespace zul::designer::preview {

using zul::gfx::Size;

namespace {

// Accent of the digital meter and of the power switches; analog meters, visualisers, the LED
// button and knobs are drawn without it.
constexpr int kAccent = 0xF0B04A;
constexpr int kInk = 0xEDE3CF;

}  // namespace

void drawMeterPreview(zul::gfx::Context& ctx, std::string_view item, const Size& canvas) {
    drawCard(ctx, canvas);
    // The visualiser test comes first, so a name that would pass both tests is drawn as a
    // visualiser. The digital meter is the last branch and takes whatever name the other two
    // refuse.
    if (ui::isViz(item)) {
        drawVizPreview(ctx, item);
    } else if (zul::ui::meterIsAnalog(item)) {
        // Both shapes share the canvas centre (130, 80): 75 + 110 / 2 = 130 and 25 + 110 / 2 = 80
        // for the round one, 40 + 180 / 2 and 20 + 120 / 2 for the wide one. The digital strip
        // below is centred there too.
        const zul::gfx::Rect r =
            zul::ui::meterIsRound(item) ? zul::gfx::Rect{75, 25, 110, 110} : zul::gfx::Rect{40, 20, 180, 120};
        zul::ui::drawAnalogMeter(ctx, r, item, -7, true);
    } else {
        zul::ui::drawDigitalMeter(ctx, {30, 64, 200, 32}, item, -12, false, false, kAccent);
    }
}

void drawSwitchPreview(zul::gfx::Context& ctx, std::string_view item, const Size& canvas) {
    drawCard(ctx, canvas);
    if (item == "LED BUTTON") {
        ui::kit::drawLedButton(ctx, {130, 80}, true, nullptr, 2.6);
    } else {
        // A string_view need not end in a null, and drawPower takes a C string, so the name is
        // copied into a string that lives through the call.
        const std::string style(item);
        ui::hw::drawPower(ctx, style.c_str(), {130, 80}, true, kAccent, 3.4, false, false, nullptr, nullptr);
    }
}

void drawKnobPreview(zul::gfx::Context& ctx, std::string_view item, const Size& canvas) {
    drawCard(ctx, canvas);
    int code = 5;  // for a name that is no knob style
    for (const auto& row : zul::ui::knobStyles()) {
        if (item == row.name) {
            code = row.code;
            break;
        }
    }
    // The ink only reaches styles of 100 or more when previewKnob also has a use for it; -1 is
    // handed on as the cap colour.
    previewKnob(ctx, code, {130, 82}, 44, -1, kInk);
}

void drawFontPreview(zul::gfx::Context& ctx, std::string_view item, const Size& canvas) {
    drawCard(ctx, canvas);
    const zul::gfx::Font font = zul::gfx::fontNamed(item, 44, zul::gfx::systemFont(44, zul::gfx::Weight::Bold));
    const zul::gfx::TextStyle style(font, ui::kit::rgb(kInk, 1), 1.5);
    // Measured in the very style it is drawn in, so that half the size can be taken off (130, 80):
    // a text of 120 × 50 would start at (70, 55).
    const auto m = zul::gfx::measureText("GAIN", style);
    ctx.drawText("GAIN", {130 - m.width / 2, 80 - m.height / 2}, style);
}

}  // namespace zul::designer::preview
