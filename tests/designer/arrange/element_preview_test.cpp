/*
 * Tests the small pictures that stand for catalogue elements, in two ways. Some tests render the
 * bitmap and look at its size, pixels and identity; the rest draw into a recorder and compare the
 * logged operations as text. Most walk the whole catalogue, so a new element is covered without a
 * change here. The drawing code reads panel-wide globals and values kept per drawing context, so
 * several tests set these first, then check that previews neither show them nor leave them
 * changed.
 */
#include "designer/arrange/element_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/document/skins.h"
#include "core/draw/controls/pro_knob.h"
#include "core/draw/controls/theme.h"
#include "core/draw/faceplates/brick_plate.h"
#include "core/face/brick.h"
#include "core/face/wear.h"
#include "designer/arrange/element_catalog.h"
#include "platform/gfx/gfx.h"

namespace {

using zul::gfx::Recorder;

struct Pair {
    std::string cat, name;
};

// Pairs come in catalogue order, category by category, and the knob test below depends on that
// order.
std::vector<Pair> everyPair() {
    std::vector<Pair> pairs;
    for (const auto& c : zul::designer::elementCatalog()) {
        for (const auto& item : c.items) pairs.push_back({c.cat, item});
    }
    return pairs;
}

// What the preview of a pair draws, one operation a line.
std::string record(Recorder& rec, const std::string& cat, const std::string& name) {
    // Clears earlier operations so a reused recorder logs this pair alone. Reuse matters to the
    // tests that set a theme or scale mode on their recorder before drawing.
    rec.clear();
    zul::designer::drawElementPreview(rec, cat, name);
    // Each save needs its restore, or the preview's scale would stay on whatever is drawn next.
    EXPECT_EQ(rec.saveDepth(), 0) << cat << " " << name;
    return rec.log();
}

// Draws on a fresh recorder, so no theme or scale mode set on another one plays a part; the
// globals still do.
std::string record(const std::string& cat, const std::string& name) {
    Recorder rec;
    return record(rec, cat, name);
}

// A fixture that leaves the panel-wide drawing values as it found them.
class ElementPreview : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves a test early. The wear pointer may then still aim at a
    // design local to that test, and the rack picture would carry over into the next one.
    void TearDown() override {
        zul::ui::gRackImg = {};
        zul::ui::gRackImgRect = {};
        zul::ui::gDesignForWear = nullptr;
    }
};

TEST_F(ElementPreview, SamePairGivesTheSameImageAtTwicePointSize) {
    const auto a = zul::designer::elementPreview("KNOB", "CHROME RING");
    const auto b = zul::designer::elementPreview("KNOB", "CHROME RING");
    ASSERT_FALSE(a.isNull());
    // Equal identity asks for more than equal pixels: the second call has to hand back the same
    // image.
    EXPECT_EQ(a.identity(), b.identity());
    // The picture is 104 by 64 points at two pixels a point, hence 208 by 128.
    EXPECT_EQ(a.pixelWidth(), 208);
    EXPECT_EQ(a.pixelHeight(), 128);
    EXPECT_DOUBLE_EQ(a.size().w, 104);
    EXPECT_DOUBLE_EQ(a.size().h, 64);
    EXPECT_DOUBLE_EQ(a.scale(), 2);
    EXPECT_NE(zul::designer::elementPreview("KNOB", "RING").identity(), a.identity());
    EXPECT_NE(zul::designer::elementPreview("SWITCH", "CHROME RING").identity(), a.identity()) << "the key holds the category";
}

TEST_F(ElementPreview, UnknownCategoryGivesATransparentPicture) {
    const auto image = zul::designer::elementPreview("GADGET", "KNOB");
    // An empty image would skip the loops below and pass unnoticed, so the width is settled first.
    // Every third pixel is then sampled both ways.
    ASSERT_EQ(image.pixelWidth(), 208);
    for (int y = 0; y < image.pixelHeight(); y += 3) {
        for (int x = 0; x < image.pixelWidth(); x += 3) ASSERT_EQ(image.pixel(x, y).a, 0) << x << "," << y;
    }
    EXPECT_EQ(zul::designer::elementPreview("GADGET", "KNOB").identity(), image.identity());
}

TEST_F(ElementPreview, EachKindDrawsOnItsCanvasScaledToThePicture) {
    // The scale fits a kind's canvas to the 104 by 64 picture: 104 / 0.4 = 260 and 64 / 0.4 = 160,
    // while the extras at 0.8 use 130 by 80, which shows their detail twice as large.
    const std::pair<const char*, double> kinds[] = {
        {"SKIN", 0.4},   {"MATERIAL", 0.4}, {"EAR", 0.4},  {"PICTURE", 0.4}, {"KNOB", 0.4},
        {"SWITCH", 0.4}, {"METER", 0.4},    {"FONT", 0.4}, {"EXTRA", 0.8},
    };
    const auto catalog = zul::designer::elementCatalog();
    for (const auto& [cat, scale] : kinds) {
        // The capture renames cat to an ordinary reference, as not every compiler lets a lambda
        // capture a structured binding directly.
        const auto first = std::find_if(catalog.begin(), catalog.end(), [&cat = cat](const auto& c) { return c.cat == cat; });
        Recorder rec;
        {
            zul::gfx::Context& ctx = rec;
            zul::designer::drawElementPreview(ctx, cat, first->items.front());
        }
        ASSERT_GE(rec.ops().size(), 3u) << cat;
        EXPECT_EQ(rec.ops()[0].name, "save") << cat;
        // The recorder logs a scale as the concat it makes, then as itself.
        EXPECT_EQ(rec.ops()[2].text(), "scale by=" + Recorder::point({scale, scale})) << cat;
        EXPECT_EQ(rec.ops()[2].ctm, zul::gfx::Transform::scaling(scale, scale)) << cat;
        EXPECT_EQ(rec.ops().back().name, "restore") << cat;
        EXPECT_EQ(rec.saveDepth(), 0) << cat;
    }
}

TEST_F(ElementPreview, NoPreviewShowsThePanelsRackPicture) {
    // The odd size serves as a marker: it appears in the log as text, so finding 37x23 means the
    // rack picture was drawn.
    zul::gfx::Bitmap rack(37, 23, 1);
    rack.clear(zul::gfx::rgb(0xFF00FF));
    zul::ui::gRackImg = rack.image();
    zul::ui::gRackImgRect = {0, 0, 260, 160};
    const std::string rackSize = "size=37x23";

    // The probe sees the rack picture where the panel draws it: on a module brick.
    {
        zul::ui::Brick module;
        module.slot = 0;
        module.rect = {2, 4, 256, 152};
        Recorder rec;
        zul::gfx::Context& ctx = rec;
        zul::ui::hw::drawPlate(ctx, zul::ui::skinNamed("HARDWARE BLACK"), module, 0x5EED, {});
        // Without this positive case, the searches below would also succeed if the log never
        // mentioned picture sizes.
        ASSERT_NE(rec.log().find(rackSize), std::string::npos);
    }
    for (const auto& [cat, name] : everyPair()) {
        EXPECT_EQ(record(cat, name).find(rackSize), std::string::npos) << cat << " " << name;
    }
}

TEST_F(ElementPreview, WearDesignIsTheSameAfterwardsAndDoesNotLeakIn) {
    const zul::Json panelDesign = {{"fxScratches", true}, {"fxChips", true}, {"fxPatina", true}, {"plateWear", 0.9}};
    zul::ui::gDesignForWear = nullptr;
    const std::string plain = record("MATERIAL", "PAINTED");
    // This name is not among the catalogue's extras, so its log is the baseline that each wear
    // extra must differ from.
    const std::string plainExtra = record("EXTRA", "(no extra)");

    zul::ui::gDesignForWear = &panelDesign;
    for (const auto& [cat, name] : everyPair()) {
        record(cat, name);
        // Compares the pointer itself: a preview may swap in a design of its own but has to put
        // this one back.
        ASSERT_EQ(zul::ui::gDesignForWear, &panelDesign) << cat << " " << name;
    }
    EXPECT_EQ(record("MATERIAL", "PAINTED"), plain) << "the panel's wear shows on a preview";

    // Each wear extra shows its own wear on the plate.
    zul::ui::gDesignForWear = nullptr;
    std::vector<std::string> wear;
    for (const char* extra : {"SCRATCHES", "CHIPPED EDGES", "FINGER PATINA", "WORN PAINT"}) {
        wear.push_back(record("EXTRA", extra));
        EXPECT_NE(wear.back(), plainExtra) << extra;
    }
    for (std::size_t i = 0; i < wear.size(); ++i) {
        // Differing from the baseline is not enough, as two extras could still draw the same wear;
        // the four logs are compared in all six pairings.
        for (std::size_t j = i + 1; j < wear.size(); ++j) EXPECT_NE(wear[i], wear[j]) << i << " " << j;
    }
}

TEST_F(ElementPreview, KnobStyleAndScaleModeAreAsFoundAfterwards) {
    Recorder rec;
    // Theme and scale mode are looked up by context, so the previews below must draw on this same
    // recorder for the check to mean anything.
    auto& theme = zul::ui::kit::theme(rec);
    const int savedStyle = theme.knobStyle, savedMode = zul::ui::hw::knobScaleMode(rec);
    theme.knobStyle = 7;
    zul::ui::hw::knobScaleMode(rec) = 2;
    for (const auto& [cat, name] : everyPair()) {
        if (cat != "KNOB" && cat != "SKIN" && cat != "EXTRA") continue;
        record(rec, cat, name);
        ASSERT_EQ(theme.knobStyle, 7) << cat << " " << name;
        ASSERT_EQ(zul::ui::hw::knobScaleMode(rec), 2) << cat << " " << name;
    }
    theme.knobStyle = savedStyle;
    zul::ui::hw::knobScaleMode(rec) = savedMode;
}

TEST_F(ElementPreview, EveryKnobDrawsItsOwnStyleAndTheLightArcStudioKnobAsStudioBlack) {
    // The scale mode in force must not matter: every knob draws ticks.
    Recorder rec;
    const int savedMode = zul::ui::hw::knobScaleMode(rec);
    std::vector<std::pair<std::string, std::string>> logs;
    for (const auto& [cat, name] : everyPair()) {
        if (cat != "KNOB") continue;
        // Cycles through modes 0, 1, 2, 0 and so on as the logs grow, so neighbouring knobs start
        // from different modes.
        zul::ui::hw::knobScaleMode(rec) = static_cast<int>(logs.size() % 3);
        logs.emplace_back(name, record(rec, cat, name));
    }
    zul::ui::hw::knobScaleMode(rec) = savedMode;
    // Guards the comparison below, which would pass on an empty list; 41 logs give 820 pairs.
    ASSERT_EQ(logs.size(), 41u);
    for (std::size_t i = 0; i < logs.size(); ++i) {
        for (std::size_t j = i + 1; j < logs.size(); ++j) {
            // Relies on STUDIO BLACK standing earlier in the catalogue, since i is below j. In the
            // other order the pair would reach the else branch and fail for being equal.
            const bool studio = logs[i].first == "STUDIO BLACK" && logs[j].first == "STUDIO BLACK + LIGHT ARC";
            if (studio) {
                EXPECT_EQ(logs[i].second, logs[j].second);
            } else {
                EXPECT_NE(logs[i].second, logs[j].second) << logs[i].first << " and " << logs[j].first;
            }
        }
    }
}

}  // namespace
