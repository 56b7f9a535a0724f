/*
 * Each family's entry point fits the requested size, looks the bitmap up in its own static cache,
 * and on a miss calls its builder, which goes through build to renderTexture and wraps the bytes
 * as an Image. The caches live for the whole process and are separate, so one family's bitmaps do
 * not push out another's. The M76B and Brit73 images are made at one pixel a point, while
 * drawBrushed first chooses a pixel scale from the context and the plate size, then stretches the
 * bitmap over the rectangle.
 */
#include "core/draw/faceplates/textures.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/draw/faceplates/texture_cache.h"
#include "core/draw/faceplates/texture_generator.h"

namespace {

using zul::gfx::Image;
using zul::ui::hw::TextureFamily;

// Pixel bytes each family's cache keeps at most: a few of the largest bitmaps, a dozen of a panel's plates.
constexpr std::size_t kCacheBudget = 32u << 20;

Image build(TextureFamily family, const zul::ui::hw::TextureRequest& rq) {
    const std::vector<std::uint8_t> rgba = zul::ui::hw::renderTexture(family, rq);
    // renderTexture returns no bytes for a size below 1, which becomes a null Image here. The
    // builders do not fit sizes themselves, so a direct caller must be ready for that.
    if (rgba.empty()) return {};
    return Image::fromRGBX(rq.width, rq.height, rgba.data(), 4 * rq.width);
}

// (width, height, colour, seed, variant)
using Key = std::tuple<int, int, std::uint32_t, std::uint32_t, int>;

}  // namespace

namespace zul::ui::photo::m76b {

Image buildPlateTexture(int width, int height, std::uint32_t colour, std::uint32_t seed, int variant) {
    return build(TextureFamily::M76B, {width, height, colour, seed, variant, 1});
}

Image plateTexture(int width, int height, std::uint32_t colour, std::uint32_t seed, int variant) {
    // The true makes this cache remember failed builds; the other two pass false and try again on
    // the next request.
    static hw::TextureCache<Key> cache(12, true, kCacheBudget);
    const hw::TextureSize fit = hw::fitTexture(width, height);
    const int w = fit.width, h = fit.height;
    // Key and builder both use the fitted size, so requests that fit to the same size share one
    // entry, such as widths 0 and 1.
    return cache.get({w, h, colour, seed, variant}, [&] { return buildPlateTexture(w, h, colour, seed, variant); });
}

}  // namespace zul::ui::photo::m76b

namespace zul::ui::photo::brit73 {

Image detail::buildEnamel(int width, int height, std::uint32_t colour, std::uint32_t seed, int variant) {
    return build(TextureFamily::Brit73, {width, height, colour, seed, variant, 1});
}

Image enamelImage(int width, int height, std::uint32_t colour, std::uint32_t seed, int variant) {
    static hw::TextureCache<Key> cache(12, false, kCacheBudget);
    const hw::TextureSize fit = hw::fitTexture(width, height);
    const int w = fit.width, h = fit.height;
    return cache.get({w, h, colour, seed, variant}, [&] { return detail::buildEnamel(w, h, colour, seed, variant); });
}

}  // namespace zul::ui::photo::brit73

namespace zul::ui::photo::g4000::detail {

// For 2000 × 1000 points at device scale 2 the steps run 2, 1.5, 1.125: 8,000,000 and 4,500,000
// pixels are too many, 2,531,250 fit. A device scale that is not finite counts as 1.
double pixelScale(double deviceScale, double w, double h) {
    double scale = std::clamp(std::isfinite(deviceScale) ? deviceScale : 1.0, 1.0, 2.0);
    auto pixels = [&](double s) { return (w * s) * (h * s); };
    while (scale > 0.5 && pixels(scale) > 4'000'000) scale *= 0.75;
    // Below the stepped range a huge plate still gets a bitmap near the limit (fitTexture trims the rest).
    if (pixels(scale) > 4'000'000) scale = std::sqrt(4'000'000 / (w * h));
    return scale;
}

Image brushedImage(int pw, int ph, double scale, std::uint32_t colour, std::uint32_t seed, int variant) {
    return build(TextureFamily::G4000, {pw, ph, colour, seed, variant, scale});
}

Image cachedBrushed(int pw, int ph, double scale, std::uint32_t colour, std::uint32_t seed, int variant) {
    // (width, height, scale, variant, colour, seed)
    using BrushedKey = std::tuple<int, int, double, int, std::uint32_t, std::uint32_t>;
    static hw::TextureCache<BrushedKey> cache(8, false, kCacheBudget);
    const hw::TextureSize fit = hw::fitTexture(pw, ph);
    const int w = fit.width, h = fit.height;
    // A bitmap shrunk by fitTexture has fewer pixels a point, so the pattern must shrink with it
    // to look the same once stretched. A width of 8192 fitted to 4096 halves scale, and the halved
    // value goes into the key.
    if (w != pw) scale *= static_cast<double>(w) / pw;
    return cache.get({w, h, scale, variant, colour, seed},
                     [&] { return brushedImage(w, h, scale, colour, seed, variant); });
}

void drawBrushed(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, std::uint32_t colour, std::uint32_t seed,
                 int variant) {
    // Written as !(… >= 1) so that NaN is refused too; infinite sizes must stop here because the
    // casts to int below cannot hold them.
    if (!(rect.w >= 1) || !(rect.h >= 1) || !std::isfinite(rect.w) || !std::isfinite(rect.h)) return;
    const double scale = pixelScale(ctx.deviceScale(), rect.w, rect.h);
    const int pw = std::max(1, static_cast<int>(std::ceil(rect.w * scale)));
    const int ph = std::max(1, static_cast<int>(std::ceil(rect.h * scale)));
    const Image image = cachedBrushed(pw, ph, scale, colour, seed, variant);
    if (image) ctx.drawImage(image, rect);
}

}  // namespace zul::ui::photo::g4000::detail
