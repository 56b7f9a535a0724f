// Procedural plate textures: the generator, the size limits and the caches.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/draw/faceplates/texture_cache.h"
#include "core/draw/faceplates/texture_generator.h"
#include "core/draw/faceplates/textures.h"
#include "platform/gfx/recorder.h"
#include "tests/core/draw/faceplates/faceplate_test.h"

namespace {

using zul::gfx::Image;
using zul::ui::hw::TextureFamily;
using zul::ui::hw::TextureRequest;
using zul::test::bytesHash;
using zul::test::imageHash;

// Tests that loop over this table hold every family listed to the same rules; a family with an
// exception is left out by naming the families in the loop itself.
constexpr TextureFamily kFamilies[] = {TextureFamily::M76B, TextureFamily::Brit73, TextureFamily::G4000};

// The cache tests look only at an image's identity and size, so the grey value is arbitrary. A w ×
// h bitmap weighs 4 · w · h bytes against a cache's budget.
Image solid(int w, int h) {
    const std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 0x80);
    return Image::fromRGBX(w, h, px.data(), 4 * w);
}

// Rows are stored from the top with 4 bytes per pixel and no padding. The caller keeps x and y
// inside the image, as nothing is checked here.
std::vector<std::uint8_t> pixel(const std::vector<std::uint8_t>& rgba, int w, int x, int y) {
    const auto* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// --- the cache ---------------------------------------------------------------

TEST(TextureCache, FirstInFirstOutWhateverWasHit) {
    // The arguments are the entry limit, whether failed builds are remembered, and the byte
    // budget, set here far too high to matter.
    zul::ui::hw::TextureCache<int> cache(3, false, 1u << 30);
    int builds = 0;
    auto get = [&](int key) {
        return cache.get(key, [&] {
            ++builds;
            return solid(2, 2);
        });
    };
    const Image one = get(1);
    get(2);
    get(3);
    EXPECT_EQ(get(1).identity(), one.identity()) << "a hit returns the very same image";
    EXPECT_EQ(builds, 3);
    get(4);  // the list is full: the oldest entry, 1, goes although it was just used
    EXPECT_EQ(cache.size(), 3u);
    // Key 1 has to be built again, the fifth build, and pushes out 2, the oldest of 2, 3, 4. Key 3
    // is still held, so both lookups of it below are hits.
    EXPECT_NE(get(1).identity(), one.identity());
    EXPECT_EQ(builds, 5);
    EXPECT_EQ(get(3).identity(), get(3).identity());
}

TEST(TextureCache, FailedBuildsAreRememberedOnlyWhenAsked) {
    int builds = 0;
    auto failing = [&] {
        ++builds;
        return Image{};
    };
    // A remembered failure saves the repeated work but uses one of the 12 places, so it can push
    // out a real image.
    zul::ui::hw::TextureCache<int> remembers(12, true, 1u << 30);
    EXPECT_FALSE(remembers.get(7, failing));
    EXPECT_FALSE(remembers.get(7, failing));
    EXPECT_EQ(builds, 1) << "an equal request returns none without building again";
    EXPECT_EQ(remembers.size(), 1u) << "the failure takes a place in the list";

    builds = 0;
    zul::ui::hw::TextureCache<int> forgets(12, false, 1u << 30);
    EXPECT_FALSE(forgets.get(7, failing));
    EXPECT_FALSE(forgets.get(7, failing));
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(forgets.size(), 0u);
}

TEST(TextureCache, ByteBudgetDropsTheOldestButKeepsTheNewest) {
    zul::ui::hw::TextureCache<int> cache(12, false, 2 * 4 * 100);  // two 10 × 10 bitmaps
    // Each bitmap takes 400 bytes. The third would bring the total to 1200, so key 0 is dropped to
    // get back to 800.
    for (int key = 0; key < 3; ++key) cache.get(key, [] { return solid(10, 10); });
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.bytes(), 800u);
    cache.get(9, [] { return solid(30, 30); });  // alone above the budget: it stays, the rest go
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.bytes(), 3600u);
}

// --- the generator ------------------------------------------------------------

TEST(TextureGenerator, SameRequestSameBytesAndEverySeedItsOwn) {
    for (TextureFamily f : kFamilies) {
        for (int variant = 0; variant < 3; ++variant) {
            const TextureRequest rq{37, 23, 0x5D7082, 0xA5A5F00Du, variant, 1.5};
            const auto a = zul::ui::hw::renderTexture(f, rq), b = zul::ui::hw::renderTexture(f, rq);
            ASSERT_EQ(a.size(), 37u * 23u * 4u);
            EXPECT_EQ(bytesHash(a), bytesHash(b));
            // Only the seed differs, and by the smallest step, so neighbouring seeds must already
            // give different bytes.
            TextureRequest other = rq;
            other.seed += 1;
            EXPECT_NE(bytesHash(a), bytesHash(zul::ui::hw::renderTexture(f, other)));
            // Starting at 3 in steps of 4 visits just the alpha bytes.
            for (std::size_t i = 3; i < a.size(); i += 4) ASSERT_EQ(a[i], 255) << "opaque";
        }
        const TextureRequest zero{16, 9, 0x404040, 0, 0, 1};
        TextureRequest golden = zero;
        golden.seed = 0x9E3779B9u;
        EXPECT_EQ(bytesHash(zul::ui::hw::renderTexture(f, zero)), bytesHash(zul::ui::hw::renderTexture(f, golden)))
            << "seed 0 runs as 0x9E3779B9";
    }
}

TEST(TextureGenerator, OnePixelIsLitFlatAndGetsRimLightThenShade) {
    // light = c, no worn edge (the hash of cell (0, 0) is 0, so t = -0.9), rim light, then rim shade.
    struct Case {
        TextureFamily family;
        std::vector<std::uint8_t> want;
    };
    // A single pixel lies on all the edges at once, so both rim steps act on it and the exact
    // bytes pin down their strength in each family.
    const Case cases[] = {{TextureFamily::M76B, {57, 35, 26, 255}},
                          {TextureFamily::Brit73, {52, 33, 25, 255}},
                          {TextureFamily::G4000, {50, 32, 23, 255}}};
    // The expected bytes hold only while this hash is 0, since another value could bring in the
    // worn edge. Checking it first shows which of the two has changed.
    EXPECT_EQ(zul::ui::hw::cellHash(0, 0), 0u);
    for (const Case& c : cases) {
        EXPECT_EQ(zul::ui::hw::renderTexture(c.family, {1, 1, 0x804020, 12345, 0, 1}), c.want);
    }
}

TEST(TextureGenerator, EarVariantsDifferOnlyNearTheirEdges) {
    constexpr int W = 30, H = 40;
    for (TextureFamily f : kFamilies) {
        // Variant 1 is the left ear and variant 2 the right one, with the same colour and seed, so
        // any difference comes from the edge treatment.
        const auto left = zul::ui::hw::renderTexture(f, {W, H, 0x6B7280, 99, 1, 1});
        const auto right = zul::ui::hw::renderTexture(f, {W, H, 0x6B7280, 99, 2, 1});
        int interiorDiffs = 0, innerDiffs = 0;
        for (int y = 4; y < H - 4; ++y) {
            for (int x = 4; x < W - 4; ++x) interiorDiffs += pixel(left, W, x, y) != pixel(right, W, x, y);
            // Of the 32 rows compared, more than 20 must differ in the last column, which is the
            // left ear's inner edge and the right ear's outer one.
            innerDiffs += pixel(left, W, W - 1, y) != pixel(right, W, W - 1, y);
        }
        EXPECT_EQ(interiorDiffs, 0);
        EXPECT_GT(innerDiffs, H / 2) << "the left ear's inner (right) column is shaded";
        // The left ear's inner column is darker than the right ear's worn or plain outer one.
        EXPECT_LT(pixel(left, W, W - 1, H / 2)[0], pixel(right, W, W - 1, H / 2)[0]);
    }
}

// Shading by multiplication leaves black at 0, so whatever shows on a black plate must have been
// added by the rim or the bare metal.
TEST(TextureGenerator, BlackStillShowsRimsAndWornEdges) {
    constexpr int W = 60, H = 40;
    for (TextureFamily f : {TextureFamily::M76B, TextureFamily::Brit73}) {
        const auto rgba = zul::ui::hw::renderTexture(f, {W, H, 0x000000, 4242, 0, 1});
        EXPECT_GE(pixel(rgba, W, W / 2, 0)[0], 26) << "rim light on the top row";
        EXPECT_EQ(pixel(rgba, W, W / 2, H / 2)[0], 0) << "the middle stays black";
        int bare = 0;
        // The count takes the row above the last and leaves out the corner columns, where the side
        // edges would also play a part.
        for (int x = 1; x < W - 1; ++x) bare += pixel(rgba, W, x, H - 2)[0] > 60;
        EXPECT_GT(bare, 0) << "bare metal along the bottom edge";
    }
}

// --- sizes --------------------------------------------------------------------

TEST(TextureSizes, FittedWithinThePanelLimits) {
    struct Case {
        int w, h, wantW, wantH;
    };
    // The side limit gives 5000 × 100 a factor of 0.8192, and 81.92 is cut to 81. 3000 × 3000 is
    // within the side limit but has 9,000,000 pixels, so it shrinks to 2000 × 2000. 4096 × 976 is
    // 3,997,696 pixels and just fits. Zero and negative sizes become 1.
    const Case cases[] = {
        {300, 120, 300, 120},     {0, -5, 1, 1},          {5000, 100, 4096, 81},
        {3000, 3000, 2000, 2000}, {4096, 976, 4096, 976}, {20000, 10, 4096, 2},
    };
    for (const Case& c : cases) {
        const auto [w, h] = zul::ui::hw::fitTexture(c.w, c.h);
        EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
        EXPECT_LE(static_cast<long>(w) * h, zul::ui::hw::kMaxTexturePixels);
    }
}

TEST(TextureSizes, BrushedPixelScale) {
    using zul::ui::photo::g4000::detail::pixelScale;
    EXPECT_DOUBLE_EQ(pixelScale(2, 1500, 1000), 1.5) << "6,000,000 pixels at 2 are too many, 3,375,000 at 1.5 not";
    EXPECT_DOUBLE_EQ(pixelScale(2, 1000, 700), 2);
    // The scale asked for is held between 1 and 2, however small the plate is.
    EXPECT_DOUBLE_EQ(pixelScale(3, 10, 10), 2);
    EXPECT_DOUBLE_EQ(pixelScale(0.5, 10, 10), 1);
    const double huge = pixelScale(1, 10000, 10000);
    // At scale 1 this plate would need 100,000,000 pixels, so the result must drop to about 0.2,
    // below the usual minimum of 1. The extra 1 in the bound absorbs floating-point error.
    EXPECT_LE(10000 * huge * 10000 * huge, 4'000'001.0) << "below the stepped range the limit still holds";
}

// --- cached entry points --------------------------------------------------------

TEST(TextureCaches, PlateTexturesAreCachedFirstInFirstOut) {
    // The caches outlive a single call, so the test uses seeds of its own to avoid hitting entries
    // left by other tests.
    const std::uint32_t base = 0x7E57C0DEu;
    const Image first = zul::ui::photo::m76b::plateTexture(6, 4, 0x303030, base, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(zul::ui::photo::m76b::plateTexture(6, 4, 0x303030, base, 0).identity(), first.identity());
    // Seeds base to base + 11 fill the twelve places. The hit on base that follows does not renew
    // it, so the next new seed still evicts it.
    for (std::uint32_t i = 1; i <= 11; ++i) zul::ui::photo::m76b::plateTexture(6, 4, 0x303030, base + i, 0);
    EXPECT_EQ(zul::ui::photo::m76b::plateTexture(6, 4, 0x303030, base, 0).identity(), first.identity()) << "twelve entries fit";
    zul::ui::photo::m76b::plateTexture(6, 4, 0x303030, base + 12, 0);
    const Image again = zul::ui::photo::m76b::plateTexture(6, 4, 0x303030, base, 0);
    EXPECT_NE(again.identity(), first.identity()) << "the thirteenth request evicted the first";
    EXPECT_EQ(imageHash(again), imageHash(first)) << "and the rebuild has the same pixels";

    const Image enamel = zul::ui::photo::brit73::enamelImage(5, 5, 0x5D7082, base, 1);
    for (std::uint32_t i = 1; i <= 12; ++i) zul::ui::photo::brit73::enamelImage(5, 5, 0x5D7082, base + i, 1);
    EXPECT_NE(zul::ui::photo::brit73::enamelImage(5, 5, 0x5D7082, base, 1).identity(), enamel.identity());

    using zul::ui::photo::g4000::detail::cachedBrushed;
    const Image brushed = cachedBrushed(8, 8, 1, 0x334155, base, 0);
    // Seven more seeds make eight entries, the limit of this cache; base + 8 is the ninth and
    // drops the oldest.
    for (std::uint32_t i = 1; i <= 7; ++i) cachedBrushed(8, 8, 1, 0x334155, base + i, 0);
    EXPECT_EQ(cachedBrushed(8, 8, 1, 0x334155, base, 0).identity(), brushed.identity()) << "eight entries fit";
    cachedBrushed(8, 8, 1, 0x334155, base + 8, 0);
    EXPECT_NE(cachedBrushed(8, 8, 1, 0x334155, base, 0).identity(), brushed.identity());
}

TEST(TextureCaches, BrushedKeyHoldsTheScale) {
    using zul::ui::photo::g4000::detail::cachedBrushed;
    // Equal pixel sizes at two scales: the pattern differs, so the bitmaps must too.
    const Image atOne = cachedBrushed(40, 30, 1.0, 0x475569, 77, 0);
    const Image atTwo = cachedBrushed(40, 30, 2.0, 0x475569, 77, 0);
    EXPECT_NE(atOne.identity(), atTwo.identity());
    EXPECT_NE(imageHash(atOne), imageHash(atTwo));
    // The cached bitmap must match one built directly, so the second scale was not served from the
    // first one's entry.
    EXPECT_EQ(imageHash(atTwo), imageHash(zul::ui::photo::g4000::detail::brushedImage(40, 30, 2.0, 0x475569, 77, 0)));
}

TEST(TextureCaches, OversizedRequestsAreFitted) {
    const Image strip = zul::ui::photo::m76b::plateTexture(20000, 10, 0x222222, 5, 0);
    // Both sides shrink by 4096 / 20000 = 0.2048, so the height of 10 becomes 2.048 and is cut to
    // 2.
    EXPECT_EQ(strip.pixelWidth(), 4096);
    EXPECT_EQ(strip.pixelHeight(), 2);
    EXPECT_EQ(zul::ui::photo::m76b::plateTexture(0, 0, 0x222222, 5, 0).pixelWidth(), 1);
}

TEST(TextureCaches, BrushedDrawAtTheContextsScale) {
    // At a context scale of 2 the 100 × 50 rect gets a 200 × 100 bitmap, while the rect it is
    // drawn into stays in points.
    zul::gfx::Recorder rec(2);
    zul::ui::photo::g4000::detail::drawBrushed(rec, {10, 20, 100, 50}, 0x334155, 3, 0);
    const auto images = rec.find("drawImage");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->arg("size"), "200x100");
    EXPECT_EQ(images[0]->arg("rect"), "10,20,100,50");
    rec.clear();
    // A plate half a point wide records nothing at all, not even a save and restore.
    zul::ui::photo::g4000::detail::drawBrushed(rec, {10, 20, 0.5, 50}, 0x334155, 3, 0);
    EXPECT_TRUE(rec.ops().empty());
}

}  // namespace
