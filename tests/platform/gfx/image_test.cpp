/*
 * Checks images, bitmaps and the buffered widget surface by reading single pixels or whole byte
 * arrays back after drawing. Small images with known colours go through drawing, snapshots, PNG
 * and JPEG, and results are compared exactly except where scaling, opacity or lossy coding calls
 * for a tolerance. The surface tests paint through a QPainter onto a QImage that stands in for a
 * widget on a 2× screen.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/gfx/qt_context.h"
#include "tests/platform/gfx/pixels.h"
#include "tests/support/test_support.h"

using namespace zul::gfx;
using zul::gfx::test::near;

namespace {
// A 4 × 2 image: top row red, bottom row blue (alpha byte scrambled; ignored).
Image twoRows() {
    std::uint8_t px[2][4][4];
    for (int x = 0; x < 4; ++x) {
        const std::uint8_t top[4] = {255, 0, 0, 7}, bottom[4] = {0, 0, 255, 0};
        std::copy(top, top + 4, px[0][x]);
        std::copy(bottom, bottom + 4, px[1][x]);
    }
    // The last argument is the length of a row in bytes: 4 pixels of 4 bytes, with no padding
    // between rows.
    return Image::fromRGBX(4, 2, &px[0][0][0], 16);
}

// Translucent fills and a curved edge give partly transparent pixels, so the byte comparison
// covers more than opaque colour.
void paintSample(Context& c) {
    c.setFillColor(rgb(0x3366CC, 0.6));
    c.fill(Path::circle({20, 20}, 15));
    c.fillLinearGradient(Gradient(rgb(0xFF0000), rgb(0x00FF00, 0.3)), Path::rect({5, 30, 50, 20}), 0);
}
}  // namespace

TEST(Image, FromRGBXIsOpaqueAndExact) {
    const Image img = twoRows();
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixelWidth(), 4);
    EXPECT_EQ(img.size(), (Size{4, 2}));
    EXPECT_EQ(img.pixel(1, 0), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(img.pixel(1, 1), (Rgba8{0, 0, 255, 255}));
    EXPECT_TRUE(Image::fromRGBX(0, 2, nullptr, 0).isNull());
    const std::uint8_t one[4] = {1, 2, 3, 4};
    EXPECT_TRUE(Image::fromRGBX(2, 1, one, 4).isNull());  // rows shorter than the width
}

TEST(Image, BitmapRoundTripIsByteExact) {
    Bitmap a(60, 60);
    paintSample(a.context());
    const Image snap = a.image();
    EXPECT_EQ(snap.rgba(), a.rgba());
    Bitmap b(60, 60);
    b.context().drawImage(snap, {0, 0, 60, 60});
    // Drawn at its own size onto an empty bitmap, the snapshot has nothing to blend with, so even
    // translucent pixels must arrive unchanged.
    EXPECT_EQ(b.rgba(), a.rgba());
    // The snapshot does not follow later drawing.
    a.context().fillRect({0, 0, 60, 60});
    EXPECT_NE(snap.rgba(), a.rgba());
    // Drawing gives the next snapshot a new identity, while a copy of an image keeps the one it
    // had.
    EXPECT_NE(snap.identity(), a.image().identity());
    EXPECT_EQ(Image(snap).identity(), snap.identity());
}

TEST(Image, PngRoundTripAndJpegDecoding) {
    Bitmap a(30, 20);
    // An opaque ground keeps the comparison exact, because PNG stores colour that is not
    // multiplied by alpha and translucent pixels could be rounded on the way.
    a.clear(rgb(0x102030));
    a.context().setFillColor(rgb(0xF0B04A));
    a.context().fillRect({5, 5, 10, 10});
    const std::vector<std::uint8_t> png = a.image().encodePng();
    ASSERT_GT(png.size(), 8u);
    const Image back = Image::decode(png);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.rgba(), a.rgba());
    // The file written keeps the pixels too, at whatever compression.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "zul_image_round_trip.png";
    ASSERT_TRUE(a.image().writePng(file));
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(file);
    EXPECT_EQ(Image::decode(written).rgba(), a.rgba());

    QImage q(16, 8, QImage::Format_RGB32);
    q.fill(QColor(200, 40, 40));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(q.save(&buffer, "JPG", 90));
    const Image fromJpeg =
        Image::decode({reinterpret_cast<const std::uint8_t*>(jpeg.constData()), static_cast<std::size_t>(jpeg.size())});
    ASSERT_FALSE(fromJpeg.isNull());
    EXPECT_EQ(fromJpeg.pixelWidth(), 16);
    // JPEG is lossy, so each channel may differ by a few steps.
    EXPECT_TRUE(near(fromJpeg.pixel(8, 4), {200, 40, 40, 255}, 6));

    const std::uint8_t junk[] = {1, 2, 3, 4, 5};
    // Bytes that cannot be decoded and empty input both give a null image, and encoding a null
    // image gives no bytes.
    EXPECT_TRUE(Image::decode(junk).isNull());
    EXPECT_TRUE(Image::decode({}).isNull());
    EXPECT_TRUE(Image().encodePng().empty());
}

TEST(Image, DrawnUprightInBothSpaces) {
    const Image img = twoRows();
    Bitmap down(40, 40), up(40, 40);
    down.context().drawImage(img, {0, 0, 40, 40});
    EXPECT_EQ(down.pixel(20, 5), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(down.pixel(20, 35), (Rgba8{0, 0, 255, 255}));
    Context& c = up.context();
    c.translate(0, 40);
    c.scale(1, -1);
    // The transform alone would show the image upside down. This call declares that y points up,
    // so the red row must still come out on top.
    c.setFlipped(false);
    c.drawImage(img, {0, 0, 40, 40});
    EXPECT_EQ(up.pixel(20, 5), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(up.pixel(20, 35), (Rgba8{0, 0, 255, 255}));
}

TEST(Image, OpacityScalingAndInterpolation) {
    const Image img = twoRows();
    Bitmap b(40, 40);
    b.context().setAlpha(0.5);
    b.context().drawImage(img, {0, 0, 40, 40}, 0.5);
    // The context's alpha and the image's opacity multiply: 0.5 × 0.5 × 255 is about 64. The
    // colour reads back as full red because pixel gives it without the alpha multiplied in.
    EXPECT_TRUE(near(b.pixel(20, 5), {255, 0, 0, 64}, 2));
    Bitmap s(40, 40);
    s.context().drawImage(img, {0, 0, 40, 40});
    // Each image row is stretched over 20 pixels, so y 20 is where red meets blue.
    const Rgba8 mid = s.pixel(20, 20);  // between the rows: a blend, not a hard edge
    EXPECT_GT(mid.r, 40);
    EXPECT_GT(mid.b, 40);
}

TEST(Bitmap, ScaleSizeAndInvalidSizes) {
    Bitmap b(50, 30, 2);
    EXPECT_TRUE(b.valid());
    EXPECT_EQ(b.size(), (Size{25, 15}));
    EXPECT_DOUBLE_EQ(b.image().scale(), 2);
    EXPECT_EQ(b.image().size(), (Size{25, 15}));
    b.context().setFillColor(rgb(0xFF0000));
    b.context().fillRect({10, 5, 1, 1});  // one point = 2 × 2 pixels
    // The point (10, 5) covers pixels 20 to 21 across and 10 to 11 down, so pixel 22 must stay
    // clear.
    EXPECT_EQ(b.pixel(20, 10).a, 255);
    EXPECT_EQ(b.pixel(21, 11).a, 255);
    EXPECT_EQ(b.pixel(22, 10).a, 0);
    Bitmap none(0, 10);
    EXPECT_FALSE(none.valid());
    none.context().fillRect({0, 0, 5, 5});  // draws nothing, does not crash
    EXPECT_TRUE(none.image().isNull());
}

TEST(WidgetSurface, PaintsThroughItsBufferAtThePixelRatio) {
    QImage widget(80, 40, QImage::Format_ARGB32_Premultiplied);  // a 40 × 20 widget on a 2× screen
    widget.setDevicePixelRatio(2);
    widget.fill(Qt::white);
    QPainter painter(&widget);
    WidgetSurface surface;
    for (int paint = 0; paint < 2; ++paint) {  // the second paint reuses the buffer
        surface.paint(painter, QSizeF(40, 20), 2.0, [&](Context& c) {
            EXPECT_DOUBLE_EQ(c.pixelScale(), 2);
            EXPECT_EQ(c.toDevice({10, 10}), (Point{20, 20}));
            c.setFillColor(rgb(0x0000FF));
            c.fillRect({0, 0, 10, 10});
        });
    }
    painter.end();
    // QImage::pixel counts real pixels whatever the ratio, so 19 is the last blue column and 21 is
    // past the edge.
    EXPECT_EQ(widget.pixel(5, 5), qRgb(0, 0, 255));  // 10 points = 20 pixels at ratio 2
    EXPECT_EQ(widget.pixel(19, 19), qRgb(0, 0, 255));
    EXPECT_EQ(widget.pixel(21, 5), qRgb(255, 255, 255));
}

// The kept buffer holds the last paint while the size and ratio stay; a new
// size or ratio starts from a cleared buffer. Only what the routine repaints
// changes, and the painter's clip limits what reaches the widget.
TEST(WidgetSurface, PaintKeptReusesTheLastPaint) {
    QImage widget(80, 40, QImage::Format_ARGB32_Premultiplied);
    widget.setDevicePixelRatio(2);
    widget.fill(Qt::white);
    WidgetSurface surface;
    std::vector<bool> kept;
    // Each call makes a new painter, so no clip carries over from the call before. An empty region
    // here means no clip at all.
    const auto paint = [&](double ratio, const QRegion& clip, Color colour, Rect r) {
        QPainter painter(&widget);
        if (!clip.isEmpty()) painter.setClipRegion(clip);
        surface.paintKept(painter, QSizeF(40, 20), ratio, [&](Context& c, bool holds) {
            kept.push_back(holds);
            c.setFillColor(colour);
            c.fillRect(r);
        });
    };
    paint(2, {}, rgb(0x0000FF), {0, 0, 40, 20});
    paint(2, QRegion(0, 0, 10, 10), rgb(0xFF0000), {0, 0, 5, 5});
    EXPECT_EQ(widget.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(widget.pixel(30, 30), qRgb(0, 0, 255));  // kept from the first paint
    // The clip covers pixels 40 to 59, but the green goes to pixels 60 to 79. Pixel 65 is green in
    // the buffer yet never reaches the widget, and pixel 50 gets the blue kept from the first
    // paint.
    paint(2, QRegion(20, 0, 10, 10), rgb(0x00FF00), {30, 0, 10, 10});
    EXPECT_EQ(widget.pixel(65, 5), qRgb(0, 0, 255)) << "outside the clip: the first paint's blue stays";
    EXPECT_EQ(widget.pixel(50, 5), qRgb(0, 0, 255));
    paint(1, {}, rgb(0x00FF00), {0, 0, 1, 1});
    // Only the first paint and the change of ratio start from a cleared buffer. The length also
    // shows that the routine ran once per call.
    EXPECT_EQ(kept, (std::vector<bool>{false, true, true, false}));
}
