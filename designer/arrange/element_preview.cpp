/*
 * Renders the small pictures shown on the library's tiles. The category key picks the canvas size
 * and the drawing routine, and the item name picks the variant within it. elementPreview draws
 * each pair once into a bitmap and then answers from its cache, so a change to how a part is drawn
 * does not reach a picture already cached.
 */
#include "designer/arrange/element_preview.h"

#include <map>
#include <string>

#include "designer/arrange/preview_parts.h"
#include "platform/gfx/context.h"

namespace zul::designer {

void drawElementPreview(zul::gfx::Context& c, std::string_view cat, std::string_view name) {
    using namespace preview;
    const zul::gfx::SaveState saved(c);
    const zul::gfx::Size canvas = canvasSize(cat);
    // Only the width sets the scale: a canvas 208 wide is drawn at 0.5, and its height must keep
    // the 104 to 64 ratio to fill the picture exactly.
    const double k = kPreviewWidth / canvas.w;
    c.scale(k, k);
    // No wear unless the preview shows it; the panel's wear design is back afterwards.
    const WearScope wear(nullptr);
    if (cat == "SKIN") {
        drawSkinPreview(c, name, canvas);
    } else if (cat == "MATERIAL" || cat == "EAR" || cat == "EXTRA") {
        drawPlatePreview(c, cat, name, canvas);
    } else if (cat == "PICTURE") {
        drawPicturePreview(c, name, canvas);
    } else if (cat == "METER") {
        drawMeterPreview(c, name, canvas);
    } else if (cat == "SWITCH") {
        drawSwitchPreview(c, name, canvas);
    } else if (cat == "KNOB") {
        drawKnobPreview(c, name, canvas);
    } else if (cat == "FONT") {
        drawFontPreview(c, name, canvas);
    }
}

zul::gfx::Image elementPreview(std::string_view cat, std::string_view name) {
    // Process-wide and only growing: at most one picture per catalogue pair.
    static std::map<std::string, zul::gfx::Image, std::less<>> cache;
    std::string key;
    key.reserve(cat.size() + 1 + name.size());
    // The separator keeps category and name apart in the key, as in "KNOB|CHROME RING".
    key.append(cat).append("|").append(name);
    if (const auto it = cache.find(key); it != cache.end()) return it->second;

    zul::gfx::Bitmap bitmap(static_cast<int>(kPreviewWidth * kPreviewPixelScale),
                            static_cast<int>(kPreviewHeight * kPreviewPixelScale), kPreviewPixelScale);
    {
        zul::gfx::Context& ctx = bitmap.context();
        drawElementPreview(ctx, cat, name);
    }
    return cache.emplace(std::move(key), bitmap.image()).first->second;
}

}  // namespace zul::designer
