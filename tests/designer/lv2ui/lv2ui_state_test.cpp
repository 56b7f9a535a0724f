// What the exported plug-in keeps beyond its ports, as its UI sees it: the
// panel's choices and the preset in effect come from the plug-in's state
// (through a fake plug-in that answers the state messages as the real one
// does) and go back to it; two instances keep their own; a host without
// urid:map gets no messages; and the preset box shows the preset the host
// recalled.
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>

#include "core/engine/preset_table.h"
#include "tests/designer/lv2ui/testkit/reference.h"
#include "tests/designer/lv2ui/ui_fixture.h"

namespace {

using zul::Json;
using zul::test::FakeHost;
using zul::test::OpenUi;
using zul::test::Plugin;
using zul::test::previewOf;

class Lv2UiState : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new zul::test::TempDir;
        knobs = new Plugin(dir->path(), zul::test::lv2uiDesign("Knob Box", "Lq7a", 1.0), "UlvstaKKKKKKKKK1");
    }
    static void TearDownTestSuite() {
        delete knobs;
        delete dir;
    }
    static inline zul::test::TempDir* dir = nullptr;
    static inline Plugin* knobs = nullptr;

    static QSize opened(const FakeHost& host) { return {host.width, host.height}; }
    static void click(const OpenUi& ui, double x, double y) {
        QTest::mouseClick(ui.view(), Qt::LeftButton, {}, QPoint(static_cast<int>(x), static_cast<int>(y)));
        ui.pump();
    }
};

TEST_F(Lv2UiState, TheZoomComesFromThePluginAndAPickedOneGoesBackToIt) {
    FakeHost host;
    host.offerMap();
    host.plugin.panel = R"({"zoom": 1.25, "kept": 3})";
    OpenUi ui(*knobs, host);
    ASSERT_NE(ui.view(), nullptr);
    EXPECT_EQ(opened(host), previewOf(knobs->design).image.size());  // the design's, until the plug-in answers
    ui.pump();
    EXPECT_EQ(host.plugin.gets, 1);
    const zul::test::PreviewProbe at125 = previewOf(knobs->design, 1.25);
    EXPECT_EQ(opened(host), at125.image.size());
    EXPECT_EQ(ui.view()->size(), at125.image.size());

    // 1.25 -> 1.5: kept by the plug-in with the other choices; its answer does
    // not fit the picked zoom down again, the frame scrolls the rest.
    click(ui, at125.sizeX, at125.sizeY);
    ui.pump();
    const Json kept = Json::parse(host.plugin.panel);
    EXPECT_EQ(kept["zoom"], 1.5);
    EXPECT_EQ(kept["kept"], 3);
    const QSize base = previewOf(knobs->design, 1.0).image.size();
    EXPECT_EQ(ui.view()->size(), QSize(int(std::lround(base.width() * 1.5)), int(std::lround(base.height() * 1.5))));
    EXPECT_LT(host.height, ui.view()->height());
}

TEST_F(Lv2UiState, TwoInstancesKeepTheirOwnChoices) {
    FakeHost a, b;
    a.offerMap(), b.offerMap();
    a.plugin.panel = R"({"zoom": 0.75})";
    b.plugin.panel = R"({"zoom": 1.25})";
    OpenUi first(*knobs, a), second(*knobs, b);
    first.pump(), second.pump();
    EXPECT_EQ(opened(a), previewOf(knobs->design, 0.75).image.size());
    EXPECT_EQ(opened(b), previewOf(knobs->design, 1.25).image.size());
}

TEST_F(Lv2UiState, ChoicesThePluginCannotHaveKeptArePassedOver) {
    for (const char* text : {"{not json", R"({"zoom": 9})", R"({"zoom": "big"})", "[1.25]"}) {
        SCOPED_TRACE(text);
        FakeHost host;
        host.offerMap();
        host.plugin.panel = text;
        OpenUi ui(*knobs, host);
        ui.pump();
        EXPECT_EQ(opened(host), previewOf(knobs->design).image.size());
    }
}

TEST_F(Lv2UiState, AHostWithoutUridMapGetsNoMessages) {
    FakeHost host;
    OpenUi ui(*knobs, host);
    ui.pump();
    const zul::test::PreviewProbe preview = previewOf(knobs->design);
    click(ui, preview.sizeX, preview.sizeY);
    EXPECT_GT(host.width, preview.image.width());  // the panel still takes the size picked
    EXPECT_EQ(host.atomWrites, 0);
    EXPECT_EQ(host.plugin.gets + host.plugin.sets, 0);
}

// After the host recalls "Bright" (its values on the ports, and its name in
// the plug-in's state when the host applies presets through the state), the
// preset box says "Bright"; a knob turned away keeps the name, as the
// designer's panel does.
TEST_F(Lv2UiState, PresetBoxShowsThePresetTheHostRecalled) {
    const auto params = zul::test::flatParamsOf(knobs->design);
    const auto rows = zul::presetsFromDesign(knobs->design, params);
    ASSERT_EQ(rows.size(), 2u);
    const zul::test::PreviewProbe showsDefault = previewOf(knobs->design, 0, 0);
    const zul::test::PreviewProbe showsBright = previewOf(knobs->design, 0, 1);
    const QRect box = showsBright.presetBox;
    ASSERT_LT(zul::test::sameShare(showsDefault.image.copy(box), showsBright.image.copy(box), 0), 0.99);
    const auto boxShows = [&box](const QImage& shot, const zul::test::PreviewProbe& preview) {
        return zul::test::sameShare(shot.copy(box), preview.image.copy(box), 0) >= 0.99;
    };

    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "named by the plug-in" : "found by its values");
        FakeHost host;
        host.offerMap();
        if (named) host.plugin.preset = "Bright";
        OpenUi ui(*knobs, host);
        ui.pump();
        EXPECT_TRUE(boxShows(ui.shot(), showsDefault));  // every port at its default
        for (std::size_t i = 0; i < params.size(); ++i)
            if (!params[i].isMeter) ui.portEvent(zul::plugin::kFirstParamPort + i, rows[1].values[i]);
        ui.pump();
        EXPECT_TRUE(boxShows(ui.shot(), showsBright));
        const std::size_t knob = 0;
        ASSERT_FALSE(params[knob].isMeter);
        ui.portEvent(zul::plugin::kFirstParamPort + knob, params[knob].min);
        ui.pump();
        EXPECT_TRUE(boxShows(ui.shot(), showsBright));
    }
}

TEST_F(Lv2UiState, APresetPickedInThePanelIsKeptByThePlugin) {
    FakeHost host;
    host.offerMap();
    OpenUi ui(*knobs, host);
    ui.pump();
    const zul::test::PreviewProbe preview = previewOf(knobs->design);
    click(ui, preview.nextX, preview.nextY);
    EXPECT_EQ(host.plugin.preset, "Bright");
}

}  // namespace
