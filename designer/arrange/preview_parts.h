#pragma once
// Pieces shared by the element previews (element_preview.h): the skin the
// plates are drawn with, the plate brick, the card behind single parts, the
// knob, and guards for the process-wide values a preview must leave as found.
// Everything draws into the given context, in design-canvas units (y down).
#include <string_view>

#include "core/document/design.h"
#include "core/face/brick.h"
#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui {
struct Skin;
}

namespace zul::designer::preview {

// The design canvas of a category: 130 × 80 for "EXTRA", 260 × 160 for every other.
zul::gfx::Size canvasSize(std::string_view cat);

// The skin row "HARDWARE BLACK", or the table's first row when there is none.
const zul::ui::Skin& hwSkin();

// A default brick covering the canvas inset by 2 horizontally and 4
// vertically. It is no module brick, so the faceplate drawing never puts the
// panel-wide rack picture on it.
zul::ui::Brick plateBrick(const zul::gfx::Size& canvas);

// Draws the brick's plate in skin with the preview seed, without a picture.
void drawPreviewPlate(zul::gfx::Context& ctx, const zul::ui::Skin& skin, const zul::ui::Brick& brick);

// The card behind a single part: the canvas inset by 2, corners of 10, a
// gradient from 0x2E3138 at the top to 0x17191D at the bottom.
void drawCard(zul::gfx::Context& ctx, const zul::gfx::Size& canvas);

// One knob of any style code at value 0.64 with 11 scale marks: hardware
// styles (100 or more, 1105 drawn as 105) with ticks in scaleColor; library
// styles (below 100) in the theme's colours. The theme's knob style and the
// hardware scale mode are as found afterwards.
void previewKnob(zul::gfx::Context& ctx, int style, zul::gfx::Point centre, double radius, int capColor,
                 int scaleColor);

// Sets ui::gDesignForWear for its lifetime and puts the previous value back.
class WearScope {
public:
    explicit WearScope(const zul::Json* design);
    ~WearScope();
    WearScope(const WearScope&) = delete;
    WearScope& operator=(const WearScope&) = delete;

private:
    const zul::Json* saved_;
};

// The category drawings, each on its design canvas.
void drawSkinPreview(zul::gfx::Context& ctx, std::string_view item, const zul::gfx::Size& canvas);
// "MATERIAL", "EAR" and "EXTRA".
void drawPlatePreview(zul::gfx::Context& ctx, std::string_view cat, std::string_view item,
                      const zul::gfx::Size& canvas);
void drawPicturePreview(zul::gfx::Context& ctx, std::string_view item, const zul::gfx::Size& canvas);
void drawMeterPreview(zul::gfx::Context& ctx, std::string_view item, const zul::gfx::Size& canvas);
void drawSwitchPreview(zul::gfx::Context& ctx, std::string_view item, const zul::gfx::Size& canvas);
void drawKnobPreview(zul::gfx::Context& ctx, std::string_view item, const zul::gfx::Size& canvas);
void drawFontPreview(zul::gfx::Context& ctx, std::string_view item, const zul::gfx::Size& canvas);

}  // namespace zul::designer::preview
