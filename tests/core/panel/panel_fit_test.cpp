// The zoom a panel opens at where room is short, and the frame that shows it.
#include <gtest/gtest.h>

#include <cmath>

#include "core/panel/panel_fit.h"

namespace {

using zul::gfx::Size;
using zul::ui::fittedZoom;
using zul::ui::Frame;
using zul::ui::frameFor;
using zul::ui::Pixels;

// Panels at zoom 1: a two-module rack, a twelve-module rack (tall), a
// twelve-module strip (wide), a five-module strip.
constexpr Size kSmall{842, 640}, kTallRack{895, 1885}, kWideStrip{4232, 411}, kFiveStrip{2111, 411};
// Rooms left by a host's window on screens of 1920 × 1080, 1366 × 768 and 3840 × 2160.
const Pixels kFullHd = zul::ui::roomOnScreen({1920, 1080}), kLaptop = zul::ui::roomOnScreen({1366, 768}),
             kUhd = zul::ui::roomOnScreen({3840, 2160});

TEST(PanelFit, TheRoomIsTheScreenLessWhatAHostsWindowAddsAroundThePanel) {
    EXPECT_EQ(kFullHd, (Pixels{1880, 920}));
    EXPECT_EQ(kLaptop, (Pixels{1326, 608}));
    EXPECT_EQ(zul::ui::roomOnScreen({20, 100}), (Pixels{1, 1}));  // never empty
}

TEST(PanelFit, ZoomIsThePreferredOneLoweredToTheLargestWholePercentThatFits) {
    const struct {
        Size base;
        Pixels room;
        double preferred, zoom;
    } cases[] = {
        {kSmall, kFullHd, 1.0, 1.0},       // fits: the preferred zoom
        {kSmall, kFullHd, 1.25, 1.25},     // the design's or the user's larger zoom, where it fits
        {kSmall, kFullHd, 1.5, 1.43},      // 920 / 640 = 1.4375, down to whole percents
        {kSmall, kUhd, 1.5, 1.5},          // never above the preferred zoom
        {kSmall, kLaptop, 1.0, 0.95},      // 608 / 640
        {kSmall, kLaptop, 0.75, 0.75},     // a smaller choice stays
        {kFiveStrip, kFullHd, 1.0, 0.89},  // 1880 / 2111 = 0.8906
        {kFiveStrip, kLaptop, 1.0, 0.62},  // 1326 / 2111 = 0.628
        {kTallRack, kUhd, 1.0, 1.0},
        {kTallRack, kFullHd, 1.0, 0.5},   // 920 / 1885 = 0.488: the smallest zoom, scrolling
        {kTallRack, kLaptop, 1.0, 0.5},
        {kWideStrip, kFullHd, 1.0, 0.5},  // 1880 / 4232 = 0.444
        {kWideStrip, kUhd, 1.0, 0.89},    // 3800 / 4232 = 0.8979
        {kSmall, {842, 640}, 1.0, 1.0},   // exactly the room
        {kSmall, {841, 640}, 1.0, 0.99},  // one pixel short
        {kSmall, {0, 0}, 1.25, 1.25},     // no room known: nothing to fit to
        {{0, 0}, kLaptop, 1.25, 1.25},    // an empty panel
        {kSmall, kFullHd, NAN, 1.0},      // a preferred zoom that is no number reads as 1
        {kSmall, kFullHd, -2, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base.w << "x" << c.base.h << " in " << c.room.w << "x" << c.room.h
                                        << " preferring " << c.preferred);
        const double zoom = fittedZoom(c.base, c.room, c.preferred);
        EXPECT_DOUBLE_EQ(zoom, c.zoom);
        // Where the fitted zoom is above the smallest, the panel fits the room in whole pixels.
        if (zoom > zul::ui::kSmallestZoom && c.room.w > 0 && c.base.w > 0) {
            EXPECT_LE(std::round(c.base.w * zoom), c.room.w);
            EXPECT_LE(std::round(c.base.h * zoom), c.room.h);
        }
    }
}

TEST(PanelFit, FrameIsThePanelCutToTheRoomWithBarsWhereItScrolls) {
    const int bar = 15;
    const struct {
        Pixels panel, room;
        Frame frame;
    } cases[] = {
        {{842, 640}, {1880, 920}, {{842, 640}, false, false}},
        {{1880, 920}, {1880, 920}, {{1880, 920}, false, false}},  // exactly the room
        {{448, 943}, {1880, 920}, {{463, 920}, false, true}},     // a tall rack: a bar at its right
        {{2116, 206}, {1880, 920}, {{1880, 221}, true, false}},   // a wide strip: a bar below it
        {{1870, 930}, {1880, 920}, {{1880, 920}, true, true}},    // the right bar leaves too little width
        {{1890, 910}, {1880, 920}, {{1880, 920}, true, true}},    // the bottom bar leaves too little height
        {{2116, 943}, {1326, 608}, {{1326, 608}, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.panel.w << "x" << c.panel.h << " in " << c.room.w << "x" << c.room.h);
        const Frame frame = frameFor(c.panel, c.room, bar);
        EXPECT_EQ(frame, c.frame) << frame.size.w << "x" << frame.size.h << " " << frame.scrollsX << frame.scrollsY;
        EXPECT_LE(frame.size.w, c.room.w);
        EXPECT_LE(frame.size.h, c.room.h);
    }
}

}  // namespace
