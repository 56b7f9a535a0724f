// Whole panels rendered offscreen at 1× and 2× into PNGs for a person to look
// at: the blank design, each format with modules of every category, every
// module type of the catalogue, and each device layout. The checks here are
// the ones a picture makes possible without a reference: the panel is drawn
// edge to edge and shows more than its background.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <set>
#include <string>
#include <vector>

#include "core/document/catalogue.h"
#include "core/draw/faceplates/brick_plate.h"
#include "tests/core/panel/panel_rig.h"
#include "tests/support/test_support.h"

namespace zul::test {
namespace {

// Distinct colours over a coarse grid of the image: a panel that drew only its
// background has very few.
std::size_t distinctColours(const gfx::Image& img) {
    std::set<unsigned> seen;
    for (int y = 0; y < img.pixelHeight(); y += 7)
        for (int x = 0; x < img.pixelWidth(); x += 7) {
            const gfx::Rgba8 p = img.pixel(x, y);
            seen.insert(unsigned(p.r) << 16 | unsigned(p.g) << 8 | p.b);
        }
    return seen.size();
}

void renderBoth(const std::string& name, const Json& design, std::size_t minColours = 40) {
    PanelRig rig(design);
    for (const double scale : {1.0, 2.0}) {
        const gfx::Image img = rig.render(scale);
        ASSERT_FALSE(img.isNull()) << name;
        EXPECT_EQ(img.pixelWidth(), static_cast<int>(rig.view->width() * scale)) << name;
        // Opaque everywhere: the static layer covers the whole panel.
        EXPECT_EQ(img.pixel(0, 0).a, 255) << name;
        EXPECT_EQ(img.pixel(img.pixelWidth() - 3, img.pixelHeight() - 3).a, 255) << name;
        EXPECT_GE(distinctColours(img), minColours) << name;
        const std::string file = "panel_" + name + (scale > 1 ? "@2x" : "") + ".png";
        EXPECT_TRUE(img.writePng(outputDir() / file)) << file;
    }
}

TEST(PanelRender, BlankDesign) {
    renderBoth("blank", designWith({}), 10);
}

TEST(PanelRender, FormatsAndLooks) {
    ASSERT_EQ(oneKeyPerCategory().size(), 13u);
    for (const auto& [name, design] : pictureDesigns()) renderBoth(name, design);
}

// The static layer's options (classic header, a patterned background, free
// texts, the name as a badge on the first module, value scales, large labels,
// free sides: "look_classic" above) and the edit-mode highlight of the live layer.
TEST(PanelRender, LookOptions) {
    for (const char* bg : {"CARBON", "NIGHT SKY", "SUNSET", "BLACK TOLEX"}) {
        std::string name = std::string("panel_look_") + bg;
        for (char& ch : name) ch = ch == ' ' ? '_' : static_cast<char>(std::tolower(ch));
        PanelRig rig(designWith({"COMP_OPTO", "SAT_TAPE"}, {{"background", bg}, {"layout", "LUNCHBOX"}}));
        rig.view->setEditMode(true);
        rig.view->setSelectedSlot(1);
        const gfx::Image img = rig.render(1);
        EXPECT_GE(distinctColours(img), 40u) << bg;
        EXPECT_TRUE(img.writePng(outputDir() / (name + ".png")));
    }
}

TEST(PanelRender, DeviceLayouts) {
    renderBoth("device_fet", designWith({"COMP_FET"}, {{"layout", "DEVICE"}}));
    for (const char* kit : {"OPTO LEVELER", "VARI-MU LIMITER", "BRIT PREAMP EQ", "PUNCH BUS COMP"}) {
        const ui::device::Device* d = ui::device::kitDevice(kit);
        ASSERT_NE(d, nullptr) << kit;
        std::string name = std::string("device_") + kit;
        for (char& ch : name) ch = ch == ' ' || ch == '-' ? '_' : static_cast<char>(std::tolower(ch));
        renderBoth(name, designWith({d->moduleKey}, {{"layout", "DEVICE"}, {"device", kit}}));
    }
}

// A magenta picture with bands, as the designer stores one (Base64 PNG): the
// bands show whether it runs on unbroken from one plate to the next.
std::string magentaPicture() {
    QImage img(320, 200, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, (x + y) / 20 % 2 ? qRgb(0xFF, 0x28, 0xC8) : qRgb(0xC8, 0x28, 0xFF));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes.toBase64().toStdString();
}

// The share of a brick's plate (a grid of its pixels, 4 in from the edges)
// that shows the magenta picture, under whatever gloss and wear lie over it.
double pictureShare(const gfx::Image& img, const ui::Brick& b) {
    const gfx::Rect plate = ui::hw::plateRect(b).inset(4, 4);
    int seen = 0, magenta = 0;
    for (double y = plate.y; y < plate.maxY(); y += 6)
        for (double x = plate.x; x < plate.maxX(); x += 6) {
            const gfx::Rgba8 p = img.pixel(static_cast<int>(x), static_cast<int>(y));
            ++seen;
            if (p.r > 170 && p.g < 110 && p.b > 120) ++magenta;
        }
    return seen ? double(magenta) / seen : 0;
}

// A WHOLE PANEL picture covers the panel, rack units and IN and OUT included,
// with the controls and labels over it; without it no plate shows it.
TEST(PanelRender, WholePanelPictureCoversThePanel) {
    for (const char* layout : {"RACK", "LUNCHBOX"}) {
        SCOPED_TRACE(layout);
        Json d = designWith({"COMP_TUBE", "EQ_CHANNEL", "REV_PLATE"}, {{"layout", layout}});
        d["images"] = {{"PIC1", magentaPicture()}};
        d["backgroundImage"] = "PIC1";
        for (const bool chosen : {true, false}) {
            d["background"] = chosen ? "YOUR IMAGE" : "SKIN DEFAULT";
            PanelRig rig(d);
            const gfx::Image img = rig.render(1);
            ASSERT_FALSE(img.isNull());
            const auto& bricks = rig.view->layout().bricks;
            ASSERT_EQ(bricks.size(), 5u);
            for (const ui::Brick& b : bricks) {
                if (chosen)
                    EXPECT_GT(pictureShare(img, b), 0.5) << b.title;
                else
                    EXPECT_EQ(pictureShare(img, b), 0) << b.title;
            }
            if (chosen) {
                const std::string name = std::string("panel_whole_picture_") + (layout[0] == 'R' ? "rack" : "lunchbox");
                EXPECT_TRUE(img.writePng(outputDir() / (name + ".png")));
            }
        }
    }
}

// Every module type of the catalogue, twelve to a panel, at half size: an
// overview, and proof that every type lays out and draws.
TEST(PanelRender, EveryModuleType) {
    const std::vector<ModuleType>& types = moduleTypes();
    for (std::size_t start = 0, sheet = 1; start < types.size(); start += 12, ++sheet) {
        std::vector<std::string> keys;
        for (std::size_t i = start; i < std::min(types.size(), start + 12); ++i) keys.push_back(types[i].key);
        PanelRig rig(designWith(keys));
        rig.view->setUiScale(0.5);
        const gfx::Image img = rig.render(1);
        EXPECT_GE(distinctColours(img), 40u) << sheet;
        EXPECT_TRUE(img.writePng(outputDir() / ("panel_modules_" + std::to_string(sheet) + ".png")));
    }
}

}  // namespace
}  // namespace zul::test
