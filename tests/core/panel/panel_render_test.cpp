// Whole panels rendered offscreen at 1× and 2× into PNGs for a person to look
// at: the blank design, each format with modules of every category, every
// module type of the catalogue, and each device layout. The checks here are
// the ones a picture makes possible without a reference: the panel is drawn
// edge to edge and shows more than its background.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/document/catalogue.h"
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
        const ZULDev::Device* d = ZULDev::kitDevice(kit);
        ASSERT_NE(d, nullptr) << kit;
        std::string name = std::string("device_") + kit;
        for (char& ch : name) ch = ch == ' ' || ch == '-' ? '_' : static_cast<char>(std::tolower(ch));
        renderBoth(name, designWith({d->moduleKey}, {{"layout", "DEVICE"}, {"device", kit}}));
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
