/*
 * Checks how pictures stored as Base64 text in a design are decoded, cached, placed in a rectangle
 * and drawn. Two helpers build the input: one encodes a plain bitmap as PNG text, the other files
 * a value under images and an id. The decoding tests go through designImage, which reuses pictures
 * between calls, while the cache test builds its own small caches to reach their limits. Placement
 * is checked first as plain rectangles, then as recorded draw calls, and last as real pixels.
 */
#include "core/draw/controls/picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "core/draw/controls/picture_cache.h"
#include "platform/gfx/gfx.h"

using zul::Json;
namespace gfx = zul::gfx;

namespace {

// Base64 PNG of a w × h picture in one colour.
std::string pngBase64(int w, int h, int rgb) {
    gfx::Bitmap b(w, h);
    b.clear(gfx::rgb(rgb));
    const std::vector<std::uint8_t> png = b.image().encodePng();
    // The length is passed along because PNG data contains zero bytes, at which a plain C string
    // would end.
    return QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()))
        .toBase64()
        .toStdString();
}

// The value may be of a wrong kind, such as a number, so that failing lookups can be built the
// same way.
Json designWith(const std::string& id, Json value) {
    Json d = Json::object();
    d["images"][id] = std::move(value);
    return d;
}

}  // namespace

TEST(DesignImage, DecodesAndReusesThePicture) {
    const Json d = designWith("AB12CD34", pngBase64(6, 4, 0x336699));
    const gfx::Image a = zul::ui::designImage(d, "AB12CD34");
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.pixelWidth(), 6);
    EXPECT_EQ(a.pixel(2, 2), (gfx::Rgba8{0x33, 0x66, 0x99, 255}));
    EXPECT_EQ(zul::ui::designImage(d, "AB12CD34").identity(), a.identity());
}

// The cases fail at successive stages: no id, unknown id, no images, images that are not an
// object, a value that is not text, text without any Base64 character, and bytes that are no
// picture.
TEST(DesignImage, NullForEveryKindOfMissingPicture) {
    const Json good = designWith("AB12CD34", pngBase64(2, 2, 0xFF0000));
    EXPECT_TRUE(zul::ui::designImage(good, "").isNull());
    EXPECT_TRUE(zul::ui::designImage(good, "FFFFFFFF").isNull());
    EXPECT_TRUE(zul::ui::designImage(Json::object(), "AB12CD34").isNull());
    Json notDict = Json::object();
    notDict["images"] = Json::array({"x"});
    EXPECT_TRUE(zul::ui::designImage(notDict, "AB12CD34").isNull());
    EXPECT_TRUE(zul::ui::designImage(designWith("AB12CD34", 42), "AB12CD34").isNull());
    EXPECT_TRUE(zul::ui::designImage(designWith("AB12CD34", ""), "AB12CD34").isNull());
    EXPECT_TRUE(zul::ui::designImage(designWith("AB12CD34", "!!!!"), "AB12CD34").isNull());
    // Valid Base64 of bytes that are no image.
    EXPECT_TRUE(zul::ui::designImage(designWith("AB12CD34", "aGDyfC4hg91ruPR="), "AB12CD34").isNull());
}

TEST(DesignImage, IgnoresCharactersOutsideTheAlphabetAndReadsJpeg) {
    std::string text = pngBase64(3, 3, 0x00FF00);
    text.insert(10, "\n  ");
    // Position 30 counts the three characters just inserted, so it is 27 in the original text.
    // Both breaks fall inside a four-character Base64 group, which decoding piece by piece would
    // get wrong.
    text.insert(30, "\r\n");
    const gfx::Image png = zul::ui::designImage(designWith("PNGPNGPN", text), "PNGPNGPN");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.pixel(1, 1), (gfx::Rgba8{0, 255, 0, 255}));

    QImage q(8, 8, QImage::Format_RGB32);
    q.fill(QColor(20, 40, 200));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // JPEG is lossy, so only the size is checked further down, not the exact colour.
    ASSERT_TRUE(q.save(&buffer, "JPG", 95));
    const gfx::Image jpg = zul::ui::designImage(designWith("JPGJPGJP", jpeg.toBase64().toStdString()), "JPGJPGJP");
    ASSERT_FALSE(jpg.isNull());
    EXPECT_EQ(jpg.pixelWidth(), 8);
}

TEST(DesignImage, SameIdAndLengthWithOtherContentIsNotStale) {
    const std::string red = pngBase64(5, 5, 0xFF0000), blue = pngBase64(5, 5, 0x0000FF);
    // Equal lengths are the point of the test: if they differed, a cache that compared only id and
    // length would pass as well.
    ASSERT_EQ(red.size(), blue.size());
    const gfx::Image first = zul::ui::designImage(designWith("SAMEIDXX", red), "SAMEIDXX");
    const gfx::Image second = zul::ui::designImage(designWith("SAMEIDXX", blue), "SAMEIDXX");
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(first.pixel(0, 0).r, 255);
    EXPECT_EQ(second.pixel(0, 0).b, 255);
    EXPECT_NE(first.identity(), second.identity());
}

TEST(PictureCache, IsBoundedAndLeastRecentlyUsedGoesFirst) {
    // At most 2 pictures and 1000 bytes. Three pictures of 64 bytes make 192, so only the count
    // can push one out here; the caches below test the byte limit.
    zul::ui::PictureCache cache(2, 1000);
    const gfx::Image img = gfx::Bitmap(4, 4).image();
    ASSERT_FALSE(img.isNull());  // 64 bytes of pixels
    cache.insert("a", img);
    cache.insert("b", img);
    EXPECT_FALSE(cache.find("a").isNull());  // a is now the most recent
    cache.insert("c", img);
    EXPECT_EQ(cache.entries(), 2u);
    EXPECT_TRUE(cache.find("b").isNull());
    EXPECT_FALSE(cache.find("a").isNull());
    EXPECT_FALSE(cache.find("c").isNull());
    EXPECT_TRUE(cache.find("c ").isNull());  // exact text only

    zul::ui::PictureCache small(10, 100);
    small.insert("x", img);
    small.insert("y", img);  // 128 bytes would exceed 100: x goes
    EXPECT_EQ(small.entries(), 1u);
    EXPECT_EQ(small.bytes(), 64u);
    zul::ui::PictureCache tiny(10, 10);
    tiny.insert("big", img);  // larger than the whole bound: not kept
    EXPECT_EQ(tiny.entries(), 0u);
}

// A null fit or a negative s leaves the key out of the JSON. 0 is passed on, since it tests the
// lower clamp.
struct PlaceCase {
    const char* fit;
    double s;
    gfx::Rect expected;  // square 100-point picture in the rectangle (0, 0, 200, 100)
};

class Placement : public testing::TestWithParam<PlaceCase> {};

TEST_P(Placement, FitsScalesAndCentres) {
    const PlaceCase k = GetParam();
    Json p = Json::object();
    if (k.fit) p["fit"] = k.fit;
    if (k.s >= 0) p["s"] = k.s;
    EXPECT_EQ(zul::ui::placedImageRect({100, 100}, {0, 0, 200, 100}, p, {0, 0}), k.expected);
}

// FILL takes the larger of the ratios 200/100 and 100/100, so the side is 200 and y is (100 - 200)
// / 2 = -50; FIT takes the smaller. s then scales about the centre: 0.05 gives a side of 5 at x
// (200 - 5) / 2 = 97.5.
INSTANTIATE_TEST_SUITE_P(Cases, Placement,
                         testing::Values(PlaceCase{nullptr, -1, {0, -50, 200, 200}},  // default FILL
                                         PlaceCase{"FILL", -1, {0, -50, 200, 200}},  // overflows top and bottom equally
                                         PlaceCase{"FIT", -1, {50, 0, 100, 100}},    //
                                         PlaceCase{"HEIGHT", -1, {50, 0, 100, 100}},  //
                                         PlaceCase{"WIDTH", -1, {0, -50, 200, 200}},  //
                                         PlaceCase{"TILE", -1, {0, -50, 200, 200}},   // unknown: FILL
                                         PlaceCase{
                                             "STRETCH", 2, {-100, -50, 400, 200}},  // twice the rectangle, centred
                                         PlaceCase{"FIT", 0, {97.5, 47.5, 5, 5}},   // s clamps to 0.05
                                         PlaceCase{"FIT", 100, {-900, -950, 2000, 2000}}));  // s clamps to 20

TEST(Placement, OffsetsAndShiftAddUnscaled) {
    Json p = {{"x", 10}, {"y", -5}, {"s", 2}, {"fit", "FIT"}};
    // FIT with s = 2 gives a side of 200 at (0, -50). Offset and shift then add 10 + 3 and -5 + 4;
    // scaled offsets would have given x = 23.
    EXPECT_EQ(zul::ui::placedImageRect({100, 100}, {0, 0, 200, 100}, p, {3, 4}), (gfx::Rect{13, -51, 200, 200}));
    Json wrongKinds = {{"x", "10"}, {"s", "big"}, {"fit", 3}};
    EXPECT_EQ(zul::ui::placedImageRect({100, 100}, {0, 0, 200, 100}, wrongKinds, {0, 0}),
              (gfx::Rect{0, -50, 200, 200}));
    EXPECT_EQ(zul::ui::placedImageRect({100, 100}, {0, 0, 200, 100}, Json(), {0, 0}), (gfx::Rect{0, -50, 200, 200}));
}

TEST(Placement, DrawsIntoTheCurrentContext) {
    gfx::Recorder rec;
    gfx::Context& ctx = rec;
    gfx::Bitmap b(40, 20);
    const gfx::Image img = b.image();
    zul::ui::drawImagePlaced(ctx, img, {0, 0, 80, 80}, 0.5, Json{{"fit", "FIT"}}, {2, 0});
    zul::ui::drawImageFill(ctx, img, {0, 0, 80, 80}, 1.5);
    zul::ui::drawImagePlaced(ctx, gfx::Image(), {0, 0, 80, 80}, 1, Json(), {0, 0});
    gfx::Bitmap narrow(1, 10, 2);  // half a point wide
    zul::ui::drawImageFill(ctx, narrow.image(), {0, 0, 80, 80}, 1);
    const auto draws = rec.find("drawImage");
    // Four calls leave two draws, as the null image and the half-point one are skipped. FIT
    // doubles 40 × 20 to 80 × 40 at y 20, and the shift adds 2 to x; fill scales by 4 to 160 × 80
    // at x -40.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->arg("rect"), "2,20,80,40");
    EXPECT_EQ(draws[0]->arg("opacity"), "0.5");
    EXPECT_EQ(draws[1]->arg("rect"), "-40,0,160,80");
    EXPECT_EQ(draws[1]->arg("opacity"), "1");
}

TEST(Placement, DrawsUprightPixels) {
    // The fourth byte is 0 in both pixels: read as alpha it would make the picture transparent.
    // The top row is red and the bottom blue, so a flipped drawing fails.
    std::uint8_t px[2][1][4] = {{{255, 0, 0, 0}}, {{0, 0, 255, 0}}};
    const gfx::Image img = gfx::Image::fromRGBX(1, 2, &px[0][0][0], 4);
    gfx::Bitmap b(20, 40);
    gfx::Context& ctx = b.context();
    zul::ui::drawImagePlaced(ctx, img, {0, 0, 20, 40}, 1, Json{{"fit", "STRETCH"}}, {0, 0});
    EXPECT_EQ(b.pixel(10, 2).r, 255);
    EXPECT_EQ(b.pixel(10, 37).b, 255);
}
