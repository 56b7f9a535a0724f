// The exported plug-in's panel on the screen it opens on: the largest panels
// a chain makes (twelve modules as a rack, the tallest, and as a strip, the
// widest) and a small one open inside the room the screen leaves beside the
// host's own window parts, at the zoom the fitting rule gives, with the
// panel's top-left corner and its header in view; where even the smallest
// zoom does not fit, the rest is a scroll away. The program runs on a screen
// of 1920 × 1080 and again on one of 1366 × 768 (main.cpp).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

#include "core/panel/panel_fit.h"
#include "tests/designer/lv2ui/testkit/reference.h"
#include "tests/designer/lv2ui/ui_fixture.h"

namespace {

using zul::Json;
using zul::test::FakeHost;
using zul::test::OpenUi;
using zul::test::Plugin;

class Lv2UiFit : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new zul::test::TempDir;
        rack = new Plugin(dir->path(), zul::test::twelveModuleDesign("Big Rack", "Rk12", "RACK"), "UlvfitRRRRRRRRR1");
        strip = new Plugin(dir->path(), zul::test::twelveModuleDesign("Big Strip", "St12", "RACKSTRIP"),
                           "UlvfitSSSSSSSSS2");
        small = new Plugin(dir->path(), zul::test::lv2uiDesign("Knob Box", "Lq7a", 1.0), "UlvfitKKKKKKKKK3");
    }
    static void TearDownTestSuite() {
        delete small;
        delete strip;
        delete rack;
        delete dir;
    }
    static inline zul::test::TempDir* dir = nullptr;
    static inline Plugin *rack = nullptr, *strip = nullptr, *small = nullptr;
};

// Opens the design's UI and checks it against the rule and the designer's
// preview at the zoom the rule gives.
void checkOpensInside(const Plugin& plugin, const std::string& name) {
    ASSERT_TRUE(plugin.ok);
    FakeHost host;
    OpenUi ui(plugin, host);  // the first UI makes the application
    ASSERT_NE(ui.frame(), nullptr);
    ASSERT_NE(ui.view(), nullptr);
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    const zul::ui::Pixels room = zul::ui::roomOnScreen({available.width(), available.height()});
    const std::string screen = std::to_string(available.width()) + "x" + std::to_string(available.height());
    SCOPED_TRACE(name + " on " + screen);
    const QImage base = zul::test::previewOf(plugin.design, 1.0).image;
    const double zoom = zul::ui::fittedZoom({double(base.width()), double(base.height())}, room, 1.0);
    std::printf("%s on %s: panel %dx%d at zoom 1, opens at %.2f\n", name.c_str(), screen.c_str(), base.width(),
                base.height(), zoom);

    // The frame the host embeds, and asks room for, stays inside the room.
    const QSize frame = ui.frame()->size();
    EXPECT_EQ(QSize(host.width, host.height), frame);
    EXPECT_LE(frame.width(), room.w);
    EXPECT_LE(frame.height(), room.h);
    EXPECT_GT(frame.width(), 0);

    // The panel is at the fitted zoom.
    const QSize panel = ui.view()->size();
    EXPECT_NEAR(panel.width(), base.width() * zoom, 1.0);
    EXPECT_NEAR(panel.height(), base.height() * zoom, 1.0);
    const bool scrolls = panel.width() > frame.width() || panel.height() > frame.height();
    EXPECT_EQ(scrolls, zoom == zul::ui::kSmallestZoom && (panel.width() > room.w || panel.height() > room.h));

    // What shows is the designer's preview at that zoom from its top-left
    // corner: the header, with its preset box and size box in view unless
    // the panel is wider than the room even at the smallest zoom.
    const zul::test::PreviewProbe preview = zul::test::previewOf(plugin.design, zoom);
    const QImage shot = ui.shot();
    auto* scroll = qobject_cast<QScrollArea*>(ui.frame());
    ASSERT_NE(scroll, nullptr);
    const QSize shown = scroll->viewport()->size();
    EXPECT_GE(zul::test::sameShare(shot.copy(QRect(QPoint(0, 0), shown)), preview.image.copy(QRect(QPoint(0, 0), shown)),
                                   0),
              0.99);
    if (panel.width() <= shown.width()) {
        EXPECT_LT(preview.sizeX, shown.width());
    }
    EXPECT_LT(preview.sizeY, shown.height());
    zul::test::save(shot, "lv2ui_fit_" + name + "_" + screen + ".png");

    // The rest is a scroll away.
    if (panel.height() > shown.height()) {
        ASSERT_NE(scroll->verticalScrollBar(), nullptr);
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), panel.height() - shown.height());
    }
    if (panel.width() > shown.width()) {
        ASSERT_NE(scroll->horizontalScrollBar(), nullptr);
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), panel.width() - shown.width());
    }
}

TEST_F(Lv2UiFit, TwelveModuleRackAndStripOpenInsideTheScreen) {
    checkOpensInside(*rack, "rack12");
    checkOpensInside(*strip, "strip12");
}

TEST_F(Lv2UiFit, ASmallPanelOpensWholeAtTheLargestZoomThatFits) {
    checkOpensInside(*small, "small");
}

// A zoom the plug-in kept in the host's session (picked in the size box in an
// earlier session) comes back as picked, not fitted down to the screen: the
// rack at 75 % and 100 %, and the small panel at 150 %, are the size picked,
// in a frame inside the room that scrolls the rest.
TEST_F(Lv2UiFit, AZoomKeptInTheSessionComesBackAsPicked) {
    struct Case {
        const Plugin* plugin;
        double kept;
    };
    for (const Case& c : {Case{rack, 0.75}, Case{rack, 1.0}, Case{small, 1.5}}) {
        SCOPED_TRACE(c.plugin->design["name"].get<std::string>() + " kept at " + std::to_string(c.kept));
        FakeHost host;
        host.offerMap();
        host.plugin.panel = R"({"zoom": )" + std::to_string(c.kept) + "}";
        OpenUi ui(*c.plugin, host);  // the first UI makes the application
        ASSERT_NE(ui.view(), nullptr);
        ui.pump();
        const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
        const zul::ui::Pixels room = zul::ui::roomOnScreen({available.width(), available.height()});
        ASSERT_EQ(host.plugin.gets, 1);
        const QImage base = zul::test::previewOf(c.plugin->design, 1.0).image;
        const QSize panel = ui.view()->size();
        EXPECT_NEAR(panel.width(), base.width() * c.kept, 1.0);
        EXPECT_NEAR(panel.height(), base.height() * c.kept, 1.0);

        const QSize frame = ui.frame()->size();
        EXPECT_EQ(QSize(host.width, host.height), frame);
        EXPECT_LE(frame.width(), room.w);
        EXPECT_LE(frame.height(), room.h);
        auto* scroll = qobject_cast<QScrollArea*>(ui.frame());
        ASSERT_NE(scroll, nullptr);
        const QSize shown = scroll->viewport()->size();
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), std::max(0, panel.height() - shown.height()));
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), std::max(0, panel.width() - shown.width()));
    }
}

}  // namespace
