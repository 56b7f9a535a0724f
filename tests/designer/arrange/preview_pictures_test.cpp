// The previews as pictures: what the tiles show at a few telling pixels, and
// a contact sheet of every preview in the catalogue for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/draw/controls/primitives.h"
#include "designer/arrange/element_catalog.h"
#include "designer/arrange/element_preview.h"
#include "platform/gfx/gfx.h"
#include "tests/support/test_support.h"

namespace {

using zul::gfx::Rgba8;

// The pixel under a point of the 260 × 160 design canvas.
Rgba8 canvasPixel(const zul::gfx::Image& image, double x, double y) {
    const double k = image.pixelWidth() / 260.0;
    return image.pixel(static_cast<int>(x * k), static_cast<int>(y * k));
}

bool near(Rgba8 p, int rgb, int tolerance) {
    return std::abs(p.r - ((rgb >> 16) & 0xFF)) <= tolerance && std::abs(p.g - ((rgb >> 8) & 0xFF)) <= tolerance &&
           std::abs(p.b - (rgb & 0xFF)) <= tolerance && p.a == 255;
}

TEST(PreviewPictures, PicturePlacementsShowWhereThePictureGoes) {
    const auto onModule = zul::designer::elementPreview("PICTURE", "ON MODULE");
    const auto whole = zul::designer::elementPreview("PICTURE", "WHOLE PANEL");
    const auto keyOut = zul::designer::elementPreview("PICTURE", "KEY OUT BACKGROUND");
    const auto remove = zul::designer::elementPreview("PICTURE", "REMOVE PICTURE");

    // Top of the frame: sky, but white where the background is keyed out.
    EXPECT_TRUE(near(canvasPixel(keyOut, 88, 40), 0xFFFFFF, 2));
    const Rgba8 sky = canvasPixel(onModule, 88, 40);
    EXPECT_GT(sky.b, sky.r + 60);
    EXPECT_GT(sky.g, sky.r + 30);
    // Near the canvas corner only the whole-panel picture shows.
    const Rgba8 corner = canvasPixel(whole, 20, 20);
    EXPECT_GT(corner.b, corner.r + 60);
    const Rgba8 plate = canvasPixel(onModule, 20, 20);
    EXPECT_LT(std::abs(plate.b - plate.r), 30) << "the plate is no sky";
    // The cross of "REMOVE PICTURE" meets in the frame's centre.
    EXPECT_TRUE(near(canvasPixel(remove, 130, 80), 0xFF4A3A, 12));
    EXPECT_FALSE(near(canvasPixel(onModule, 130, 80), 0xFF4A3A, 40));
    // The sun.
    EXPECT_TRUE(near(canvasPixel(onModule, 80 + 0.78 * 100, 34 + 0.12 * 92 + 8), 0xFFD54A, 12));
}

TEST(PreviewPictures, ContactSheetOfEveryPreview) {
    constexpr double kTileW = zul::designer::kPreviewWidth, kTileH = zul::designer::kPreviewHeight;
    constexpr double kGap = 8, kLabel = 13, kHeading = 22, kMargin = 12;
    constexpr int kColumns = 10;
    const auto catalog = zul::designer::elementCatalog();

    double height = kMargin;
    for (const auto& c : catalog) {
        const int rows = static_cast<int>((c.items.size() + kColumns - 1) / kColumns);
        height += kHeading + rows * (kTileH + kLabel + kGap);
    }
    const double width = 2 * kMargin + kColumns * (kTileW + kGap) - kGap;
    zul::gfx::Bitmap sheet(static_cast<int>(width * 2), static_cast<int>(height * 2), 2);
    ASSERT_TRUE(sheet.valid());
    auto& c = sheet.context();
    c.setFillColor(zul::gfx::rgb(0x121316));
    c.fillRect({0, 0, width, height});
    const zul::gfx::TextStyle headingStyle(zul::gfx::systemFont(13, zul::gfx::Weight::Bold), zul::gfx::rgb(0xF0B04A));
    const zul::gfx::TextStyle labelStyle(zul::gfx::systemFont(7.5), zul::gfx::rgb(0x8E897F));

    int drawn = 0;
    double y = kMargin;
    for (const auto& cat : catalog) {
        c.drawText(cat.title, {kMargin, y + 3}, headingStyle);
        y += kHeading;
        for (std::size_t i = 0; i < cat.items.size(); ++i) {
            const double x = kMargin + static_cast<double>(i % kColumns) * (kTileW + kGap);
            const double top = y + static_cast<double>(i / kColumns) * (kTileH + kLabel + kGap);
            const auto preview = zul::designer::elementPreview(cat.cat, cat.items[i]);
            // A preview covers its picture, but for the antialiased rims.
            int covered = 0;
            for (int py = 0; py < preview.pixelHeight(); py += 2) {
                for (int px = 0; px < preview.pixelWidth(); px += 2) covered += preview.pixel(px, py).a > 0;
            }
            EXPECT_GT(covered, preview.pixelWidth() * preview.pixelHeight() / 4 * 9 / 10)
                << cat.cat << " " << cat.items[i];
            c.drawImage(preview, {x, top, kTileW, kTileH});
            c.drawText(cat.items[i], {x, top + kTileH + 1}, labelStyle);
            ++drawn;
        }
        y += static_cast<double>((cat.items.size() + kColumns - 1) / kColumns) * (kTileH + kLabel + kGap);
    }
    EXPECT_EQ(drawn, 210);
    const auto file = zul::test::outputDir() / "element_previews.png";
    EXPECT_TRUE(sheet.image().writePng(file));
    std::printf("contact sheet: %s\n", file.c_str());
}

}  // namespace
