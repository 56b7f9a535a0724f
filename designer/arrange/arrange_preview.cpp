// Auto layout of a design, and a design drawn off screen into an image.
#include <algorithm>
#include <cmath>

#include "core/document/numeric.h"
#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/arrange/arrange_host.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/arrange/arrange_layout.h"

void zul::designer::ArrangeCommands::autoLayout(const std::string& style, Json& design) {
    zul::designer::autoLayoutDesign(style, design);
}

std::optional<zul::gfx::Image> zul::designer::ArrangeCommands::previewOf(const Json& design, zul::gfx::Size maxSize) {
    if (!_c.engine()) return std::nullopt;
    ZULPanel panel;  // never shown; discarded with this call
    panel.resize(400, 200);
    panel.setEditMode(false);
    panel.setDesign(std::make_shared<const Json>(design), &_c.engine()->params(), _c.host());
    const zul::gfx::Size base = panel.baseSize();
    const zul::gfx::Size size = zul::designer::previewPixels(base, maxSize);
    if (size.w < 1 || size.h < 1) return std::nullopt;

    // The panel draws at its own zoom, which stops at 0.3: a smaller preview
    // is drawn at that zoom and scaled down, so it shows the whole panel.
    panel.setUiScale(std::min(maxSize.w / base.w, maxSize.h / base.h));
    const double zoom = panel.uiScale();
    zul::gfx::Bitmap drawn(zul::truncSat<int>(std::round(base.w * zoom)),
                           zul::truncSat<int>(std::round(base.h * zoom)));
    if (!drawn.valid()) return std::nullopt;
    panel.drawPanel(drawn.context(), 1);
    const zul::gfx::Image image = drawn.image();
    const int w = zul::truncSat<int>(size.w), h = zul::truncSat<int>(size.h);
    if (image.pixelWidth() == w && image.pixelHeight() == h) return image;
    zul::gfx::Bitmap scaled(w, h);
    if (!scaled.valid()) return std::nullopt;
    scaled.context().drawImage(image, {0, 0, size.w, size.h});
    return scaled.image();
}
