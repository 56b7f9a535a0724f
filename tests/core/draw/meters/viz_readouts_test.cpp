// TUNER, LOUDNESS LCD and DRIVE / DIST VIEW: note names and cents, loudness
// formats and targets, the drive curves.
#include "core/draw/meters/viz_readouts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/draw/meters/viz_dispatch.h"
#include "core/draw/meters/viz_frame.h"
#include "core/draw/meters/viz_views.h"
#include "tests/core/draw/meters/viz_test.h"

namespace {

using namespace zul::ui::viz;
using zul::test::color;
using zul::test::vizInput;

// On this meter the tuner's scale is centred at x = 57 and reaches 49 pixels to each side, which
// the needle test relies on.
constexpr zul::gfx::Rect kReadoutMeter{0, 0, 122, 68};

TEST(Tuner, NoteNames) {
    // Octaves change at C: the number is the note divided by 12, rounded down, minus 1, so 60
    // gives 4, 71 is still 4, and 12 gives 0.
    EXPECT_EQ(noteName(60), "C4");
    EXPECT_EQ(noteName(69), "A4");
    // Rounding halves to even would give 68 here, and so G#4.
    EXPECT_EQ(noteName(68.5), "A4");  // halves away from zero
    EXPECT_EQ(noteName(61), "C#4");
    EXPECT_EQ(noteName(71), "B4");
    EXPECT_EQ(noteName(72), "C5");
    EXPECT_EQ(noteName(12), "C0");
}

TEST(Tuner, CentsAndLock) {
    struct Case {
        zul::test::VizValues values;
        const char* note;
        double cents;
    };
    // Without CORRECTION the cents are the distance to the nearest note: 68.6 is 40 below 69. With
    // it, the cents are its negative, limited to ±50, so 70 reads −50 and −12 reads +12.
    const Case cases[] = {
        {{{"PITCH", 69.2f}}, "A4", 20},
        {{{"PITCH", 69.05f}}, "A4", 5},
        {{{"PITCH", 68.6f}}, "A4", -40},
        {{{"PITCH", 64}, {"CORRECTION", 70}}, "E4", -50},
        {{{"PITCH", 64}, {"CORRECTION", -12}}, "E4", 12},
    };
    for (const Case& c : cases) {
        const TunerReading t = tunerReading(vizInput(c.values));
        EXPECT_TRUE(t.locked);
        EXPECT_EQ(t.note, c.note);
        // Near 69 a float is off by up to about 4e-6 of a semitone, or 4e-4 cents, hence the wide
        // tolerance.
        EXPECT_NEAR(t.cents, c.cents, 1e-3);  // the pitch travels as a float
    }
    // A pitch that is present but far too low does not lock, and a missing one shows the same
    // placeholder as a switched-off tuner.
    EXPECT_FALSE(tunerReading(vizInput({{"PITCH", 1}})).locked);
    EXPECT_EQ(tunerReading(vizInput({})).note, "--");
}

TEST(Tuner, HarmonyMode) {
    // Giving NOTE 1 and NOTE 2 turns on harmony mode: the large note still follows PITCH, while
    // the reference lists the two harmony notes.
    const TunerReading on = tunerReading(vizInput({{"NOTE 1", 64}, {"NOTE 2", 67}, {"PITCH", 60}}));
    EXPECT_TRUE(on.harmony);
    EXPECT_EQ(on.note, "C4");
    EXPECT_EQ(on.reference, "E4 G4");
    // Being switched off outranks valid values: note and reference are both blanked.
    const TunerReading off = tunerReading(vizInput({{"NOTE 1", 64}, {"NOTE 2", 67}, {"PITCH", 60}}, -12, 1, false));
    EXPECT_FALSE(off.locked);
    EXPECT_EQ(off.note, "--");
    EXPECT_EQ(off.reference, "--");
    // Outside harmony mode the reference is the name of TARGET.
    EXPECT_EQ(tunerReading(vizInput({{"PITCH", 60}, {"TARGET", 62}})).reference, "D4");
}

class ReadoutTest : public zul::test::VizViewTest {};

TEST_F(ReadoutTest, TunerNeedleColours) {
    // 20 cents off colours the needle orange, while 5 cents off, further down, still counts as in
    // tune and colours it green. The note's own text colour is checked separately.
    tuner(ctx, kReadoutMeter, vizInput({{"PITCH", 69.2f}}), state);
    EXPECT_EQ(rectFills(0xFF9B3D, 1).size(), 1u);
    EXPECT_EQ(textColor("A4"), color(0x7FE9FF));
    EXPECT_TRUE(drew("TARGET"));
    rec.clear();
    tuner(ctx, kReadoutMeter, vizInput({{"PITCH", 69.05f}}), state);
    const auto stem = rectFills(0x6DFFA8, 1);
    ASSERT_EQ(stem.size(), 1u);
    // 5 / 50 = 0.1 of the half scale, so the stem's middle is at 57 + 4.9 = 61.9.
    EXPECT_NEAR(stem[0].midX(), 57 + 0.1 * 49, 0.01);  // +5 cents of ±50 over the half scale
    rec.clear();
    // The pitch is exactly on a note, so only the switched-off state can be what removes the green
    // needle.
    tuner(ctx, kReadoutMeter, vizInput({{"PITCH", 69}}, -12, 1, false), state);
    EXPECT_TRUE(rectFills(0x6DFFA8, 1).empty());
    EXPECT_EQ(opsWith("fill", "color", color(0x0D1418)).size(), 1u);
    EXPECT_EQ(texts().front(), "--");
}

TEST(Loudness, TargetsAndFormats) {
    EXPECT_EQ(loudnessTarget(0), -9);
    EXPECT_EQ(loudnessTarget(1), -14);
    EXPECT_EQ(loudnessTarget(2), -16);
    EXPECT_EQ(loudnessTarget(3), -23);
    // An index outside 0 to 3 falls back to −14, the same target as index 1.
    EXPECT_EQ(loudnessTarget(4), -14);
    EXPECT_EQ(loudnessTarget(-1), -14);
    EXPECT_EQ(loudnessText(-70), "--.-");
    // The blank range includes −69.5 itself; −69.4 is the first value here to show digits.
    EXPECT_EQ(loudnessText(-69.5), "--.-");
    EXPECT_EQ(loudnessText(-69.4), "-69.4");
    EXPECT_EQ(loudnessText(-14.04), "-14.0");
    EXPECT_EQ(loudnessText(0.25), "0.2");  // 0.25 is exact: halves to even, as printf
    EXPECT_EQ(luText(-1.2), "-1.2 LU");
    EXPECT_EQ(luText(2), "+2.0 LU");
    // Zero carries no sign, unlike the positive value above.
    EXPECT_EQ(luText(0), "0.0 LU");
}

TEST_F(ReadoutTest, LoudnessWithNothingPublished) {
    // The labels come from the caller and are matched to the targets by index, so their order must
    // follow loudnessTarget.
    const std::vector<std::string> labels{"CLUB", "STREAMING", "APPLE", "BROADCAST"};
    lufs(ctx, {0, 0, 122, 120}, vizInput({}), state, labels);
    int blanks = 0;
    for (const auto& t : texts()) blanks += t == "--.-";
    // All four readings are blank, and without a reading there must be no distance to the target
    // either, hence the search for LU below.
    EXPECT_EQ(blanks, 4);
    for (const auto& t : texts()) EXPECT_EQ(t.find(" LU"), std::string::npos) << t;
    EXPECT_TRUE(drew("TARGET -14 · STREAMING"));
    EXPECT_EQ(rectFills(0x6DFFA8, 1).size(), 0u);  // the short-term bar is empty
    rec.clear();
    // With no labels the target is still shown, and the caption simply ends after its separator.
    lufs(ctx, {0, 0, 122, 120}, vizInput({}), state, {});
    EXPECT_TRUE(drew("TARGET -14 · "));
}

TEST_F(ReadoutTest, LoudnessAgainstItsTarget) {
    const std::vector<std::string> labels{"A", "B", "C", "D"};
    // Target 3 is −23, so the distance is −24.2 + 23 = −1.2 LU, enough for amber. The peak text
    // comes from TRUE PEAK although PEAK is set as well.
    lufs(ctx, {0, 0, 122, 120}, vizInput({{"TARGET", 3}, {"INTEGRATED", -24.2f}, {"TRUE PEAK", -0.5f}, {"PEAK", -9}}),
         state, labels);
    EXPECT_EQ(textColor("-1.2 LU"), color(0xFFB020));
    EXPECT_TRUE(drew("TARGET -23 · D"));
    EXPECT_EQ(textColor("-0.5"), color(0xFF5A4A));
    // Short-term on target: half a bar in the value colour; 1.5 LU above: amber.
    rec.clear();
    lufs(ctx, {0, 0, 122, 120}, vizInput({{"SHORT TERM", -14}}), state, labels);
    const auto half = rectFills(0x6DFFA8, 1);
    ASSERT_EQ(half.size(), 1u);
    // 51 pixels is half the bar, so the full bar is 102 wide and the target sits in its middle.
    EXPECT_NEAR(half[0].w, 51, 1e-9);
    rec.clear();
    // TARGET is missing and therefore −14, which puts −12.5 at 1.5 above it.
    lufs(ctx, {0, 0, 122, 120}, vizInput({{"SHORT TERM", -12.5f}}), state, labels);
    EXPECT_EQ(rectFills(0xFFB020, 1).size(), 1u);
    rec.clear();
    // Switched off, the screen is filled with its dark colour.
    lufs(ctx, {0, 0, 122, 120}, vizInput({}, -12, 1, false), state, labels);
    EXPECT_EQ(opsWith("fill", "color", color(0x101512)).size(), 1u);
}

// Rows, bar and caption of the loudness display each keep their own place, in
// a tall meter and in the wide, short one of a strip.
TEST_F(ReadoutTest, LoudnessRowsBarAndCaptionDoNotOverlap) {
    const std::vector<std::string> labels{"CLUB", "STREAMING", "APPLE", "BROADCAST"};
    // Every value is far above the −23 target, which gives a long bar and wide readings, the
    // hardest case for the layout.
    const zul::test::VizValues hot{
        {"TARGET", 3}, {"INTEGRATED", -4.2f}, {"MOMENTARY", -3}, {"SHORT TERM", -2}, {"TRUE PEAK", -0.3f}};
    for (const zul::gfx::Rect rect : {zul::gfx::Rect{0, 0, 122, 120}, zul::gfx::Rect{0, 0, 150, 68}}) {
        for (const auto& values : {zul::test::VizValues{}, hot}) {
            rec.clear();
            lufs(ctx, rect, vizInput(values), state, labels);
            // The 14th text is the distance to the target, +18.8 LU here, which is left out when
            // nothing is published.
            EXPECT_EQ(texts().size(), values.empty() ? 13u : 14u);
            // textClashes works in screen coordinates, so it needs the same meter rectangle the
            // display was drawn into. Each clash is reported as its own failure.
            for (const std::string& clash : zul::test::textClashes(rec, screenOf(rect))) ADD_FAILURE() << clash;
        }
    }
}

TEST(DriveShape, SoftAndHard) {
    // Hard clip: flat at ±1 beyond the knee.
    EXPECT_EQ(driveShape(61, 61, 1, true), 1);
    // The clip is symmetric, so a negative input of the same size ends at −1.
    EXPECT_EQ(driveShape(-61, 61, 1, true), -1);
    // This input stays below the clip: 0.5 · 0.925 / 0.82 ≈ 0.564.
    EXPECT_NEAR(driveShape(0.5, 61, 1, true), 0.5 * (1 - 0.075) / 0.82, 1e-12);
    // Soft drive: zero at zero input, normalised by tanh G.
    EXPECT_NEAR(driveShape(0, 8, 0.5, false), 0, 1e-12);
    // tanh of 100 is 1, so the quotient exceeds 1: 1 / tanh 1 ≈ 1.313. Callers cannot assume that
    // the soft curve stays within ±1.
    EXPECT_NEAR(driveShape(100, 1, 0, false), 1 / std::tanh(1.0), 1e-9);
}

TEST_F(ReadoutTest, DriveViewWhileOffShowsTheDemonstrationWave) {
    for (int i = 0; i < 60; ++i) {
        // Clearing before each pass leaves only the last frame's operations for the checks below.
        rec.clear();
        // 0.25 / 1.3 s is a quarter of a cycle at 1.3 cycles per second, which puts the crest at
        // the wave's first point.
        driveView(rec, 114, 62, vizInput({}, 0, 0.25 / 1.3, false), state, false);
    }
    EXPECT_NEAR(state.energy, 0, 1e-6);
    // At this time the clean wave starts at its crest: a·H above the centre with a = 0.87 and H = (62 − 26)/2.
    const auto clean = strokes(0x6CFF8A, 0.28, 1);
    ASSERT_EQ(clean.size(), 1u);
    // The centre is at 34 and the crest 0.87 · 18 = 15.66 above it, at y = 18.34.
    EXPECT_NEAR(zul::test::pathPoints(clean[0]->arg("path")).front().y, 62 / 2.0 + 3 - 0.87 * 18, 0.01);
    EXPECT_TRUE(drew("SOFT DRIVE"));
    EXPECT_TRUE(drew("DRIVE 50%"));
    rec.clear();
    // The last argument picks the hard curve and its caption; DRIVE only sets the gain.
    driveView(rec, 114, 62, vizInput({{"DRIVE", 100}}), state, true);
    EXPECT_TRUE(drew("HARD CLIP"));
    // G = 61: the transfer curve is clipped flat at both ends.
    const auto transfer = strokes(0xFF9A3C, 1, 1.3);
    ASSERT_EQ(transfer.size(), 1u);
    const auto pts = zul::test::pathPoints(transfer[0]->arg("path"));
    // Of 41 points, number 5 lies an eighth of the way in and number 35 an eighth before the end.
    // Equal heights there and at the ends show the flat parts.
    ASSERT_EQ(pts.size(), 41u);
    EXPECT_EQ(pts.front().y, pts[5].y);
    EXPECT_EQ(pts.back().y, pts[35].y);
}

}  // namespace
