// zul-designer end to end, feature by feature: the window's views, the start
// screens and previews, arrange tools, the element library and the inspector,
// each driven through the automation run as a test would drive the program.
#include <QApplication>
#include <QImage>

#include "core/document/design_file.h"
#include "core/document/qt/design_write.h"
#include "designer/app/recipes.h"
#include "tests/designer/e2e/e2e_harness.h"
#include "tests/designer/e2e/panel_probe.h"

namespace {

using namespace zul::test::e2e;

// The mean of the three channels, from 0 to 255, rounded down. The preview background 0x121316
// gives (18 + 19 + 22) / 3 = 19.
int brightness(QColor c) { return (c.red() + c.green() + c.blue()) / 3; }

TEST(FeaturesE2E, ChannelStripWindow) {
    Home home;
    runToSnapshot(home, {"-zulRecipe", "2"});
    const QImage image = snapshot(home);
    EXPECT_EQ(image.size(), QSize(1180, 760));
    image.save(QString::fromStdString((zul::test::outputDir() / "e2e_channel_strip.png").string()));
    // The autosave is checked as well as the picture, so a window of the right size showing
    // another recipe does not pass.
    EXPECT_EQ(zul::dstr(home.saved(), "name"), "CHANNEL STRIP");
    EXPECT_EQ(zul::dstr(home.saved(), "layout"), "RACK");
}

TEST(FeaturesE2E, CloseUpOverThePreview) {
    Home home, lifted;
    runToSnapshots({{home, args({"-zulRecipe", "0"})}, {lifted, args({"-zulRecipe", "0", "-zulLift", "2"})}});
    // The same pixel is read from a run without the close-up, so the test needs no fixed colour.
    // The margin of 4 keeps a tiny difference in drawing from counting as darkening.
    const QColor plain = snapshot(home).pixelColor(310, 740);
    const QImage image = snapshot(lifted);
    image.save(QString::fromStdString((zul::test::outputDir() / "e2e_closeup.png").string()));
    // The close-up darkens the preview area around the lifted module.
    EXPECT_LT(brightness(image.pixelColor(310, 740)), brightness(plain) - 4);
}

TEST(FeaturesE2E, FormatChooserAndPluginPreview) {
    Home home, preview;
    runToSnapshots({{home, args({"-zulRecipe", "11", "-zulFormats", "YES"})},
                    {preview, args({"-zulRecipe", "0", "-zulPreview", "YES"})}});
    const QImage chooser = snapshot(home);
    EXPECT_EQ(chooser.size(), QSize(1180, 760));
    // checkSnapshot expects 0x1A1B1F at this same pixel in a plain window, a brightness of (26 +
    // 27 + 31) / 3 = 28. A limit of 12 is therefore met only when something dark lies over the
    // palette.
    EXPECT_LE(brightness(chooser.pixelColor(5, 750)), 12);  // the chooser's backdrop over the palette
    chooser.save(QString::fromStdString((zul::test::outputDir() / "e2e_formats.png").string()));

    const QImage window = snapshot(preview);
    // A picture that failed to load has size 0 x 0, which would also pass the size check below, so
    // it is ruled out first.
    EXPECT_FALSE(window.isNull());
    EXPECT_NE(window.size(), QSize(1180, 760));  // the plug-in preview window, not the main window
    window.save(QString::fromStdString((zul::test::outputDir() / "e2e_plugin_preview.png").string()));
}

// Each run needs a home of its own: they go on at the same time, and in one home they would write
// the same autosave and the same s.png.
TEST(FeaturesE2E, ArrangeTools) {
    Home home, aligned, guides, layout;
    runToSnapshots(
        {{home, args({"-zulRecipe", "0", "-zulArrange", "YES", "-zulPick", "control,0,LOW CUT", "-zulMoveX", "30"})},
         {aligned, args({"-zulRecipe", "0", "-zulArrange", "YES", "-zulMulti", "control,0,HIGH CUT;control,0,RESONANCE",
                         "-zulAlign", "left"})},
         {guides, args({"-zulRecipe", "0", "-zulGuides", "v:100,200;h:50"})},
         {layout, args({"-zulRecipe", "0", "-zulAutoLayout", "COMPACT", "-zulPreviewPng", "p.png"})}});
    const Json moved = home.saved();
    // The moved control is recorded in its slot under "arrange", by the slot number and label
    // given in the pick "control,0,LOW CUT". A missing x reads as -1, not as 30.
    const Json& record = zul::ddict(zul::ddict(zul::darr(moved, "slots")[0], "arrange"), "LOW CUT");
    EXPECT_EQ(zul::dnum(record, "x", -1), 30);

    const Json saved = aligned.saved();
    EXPECT_NEAR(controlLeft(saved, "HIGH CUT"), controlLeft(saved, "RESONANCE"), 1);
    // Without this, the alignment check above would also pass if the two controls had started out
    // level and the tool did nothing.
    EXPECT_GT(std::abs(controlLeft(zul::designer::designFromRecipe(zul::designer::recipes()[0]), "HIGH CUT") -
                       controlLeft(zul::designer::designFromRecipe(zul::designer::recipes()[0]), "RESONANCE")),
              1);  // they did not stand aligned before

    // The whole object is compared, so an additional guide or a different order fails too.
    EXPECT_EQ(zul::ddict(guides.saved(), "guides"), (Json{{"v", {100, 200}}, {"h", {50}}}));

    EXPECT_NE(layout.saved(), Json());
    QImage png;
    ASSERT_TRUE(png.load(QString::fromStdString(layout.file("p.png").string()), "PNG"));
    // At most 1400 pixels wide; the lower bound excludes an empty picture.
    EXPECT_LE(png.width(), 700 * 2);
    EXPECT_GT(png.width(), 0);
}

TEST(FeaturesE2E, ElementLibrary) {
    Home home, skin;
    runToSnapshots({{home, args({"-zulRecipe", "0", "-zulApply", "KNOB|CHROME SILVER"})},
                    {skin, args({"-zulRecipe", "0", "-zulApply", "SKIN|CARBON"})}});
    // The part before the bar in the key chooses what is changed, the part after it the style:
    // KNOB ends up in knobStyle, SKIN in skin.
    EXPECT_EQ(zul::dstr(home.saved(), "knobStyle"), "CHROME SILVER");
    EXPECT_EQ(zul::dstr(skin.saved(), "skin"), "CARBON");
    EXPECT_EQ(zul::dstr(skin.saved(), "layout"), "RACK");
}

TEST(FeaturesE2E, Inspector) {
    // A module renamed in "Module name" carries its preset values along.
    Home home, duplicate, fire;
    Json seeded = zul::designer::designFromRecipe(zul::designer::recipes()[0]);
    // A preset value is keyed by module title, a middle dot (the UTF-8 bytes C2 B7) and the
    // parameter. Renaming a module therefore has to rewrite these keys, or its values would no
    // longer be found.
    seeded["presets"] = Json::array({{{"name", "P"}, {"values", {{"GRAB \xC2\xB7 INPUT", 12}}}}});
    ASSERT_TRUE(zul::writeDesignFile(home.file("x.zul"), seeded));
    // The outcomes come back in the order of this list, so runs[2] below is the fire run. args
    // copies its strings, so the temporary path behind c_str() need only last for this statement.
    const std::vector<Outcome> runs = runToSnapshots(
        {{home, args({"-zulOpen", home.file("x.zul").c_str(), "-zulSelect", "1", "-zulTab", "1", "-zulModName", "MY GRAB"})},
         {duplicate, args({"-zulRecipe", "0", "-zulSelect", "1", "-zulPress", "Duplicate:1"})},
         {fire, args({"-zulRecipe", "0", "-zulSelect", "1", "-zulFireAll", "YES"})}});
    const Json saved = home.saved();
    EXPECT_EQ(zul::dstr(zul::darr(saved, "slots")[1], "title"), "MY GRAB");
    // Equality of the whole object also proves that the old GRAB key is gone, not just that a new
    // one was added.
    EXPECT_EQ(zul::ddict(saved["presets"][0], "values"), (Json{{"MY GRAB \xC2\xB7 INPUT", 12}}));

    const Json duplicated = duplicate.saved();
    // Recipe 0 has six slots, so one duplicate makes seven.
    EXPECT_EQ(zul::darr(duplicated, "slots").size(), 7u);

    EXPECT_EQ(countLinesStarting(runs[2].err, "FIREALL done "), 1) << runs[2].err;
}

}  // namespace
