// Value readouts under controls and value legends round knobs.
#include "core/panel/value_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/draw/controls/primitives.h"
#include "core/panel/text_measure.h"
#include "platform/gfx/recorder.h"

namespace zul::test {
namespace {

FlatParam entry(Unit unit, float min, float max, std::vector<std::string> labels = {}) {
    FlatParam p;
    p.unit = unit;
    p.min = min;
    p.max = max;
    p.labels = std::move(labels);
    return p;
}

TEST(ValueText, FormatTable) {
    const std::vector<std::string> abc = {"A", "B", "C"};
    const struct {
        FlatParam p;
        float v;
        const char* text;
    } cases[] = {
        // Decibels: small negatives read +0.0; -0.05f lies just beyond 0.05 and keeps its sign.
        {entry(Unit::Decibels, -24, 24), -0.04f, "+0.0 dB"},
        {entry(Unit::Decibels, -24, 24), -0.05f, "-0.1 dB"},
        {entry(Unit::Decibels, -24, 24), 0.0f, "+0.0 dB"},
        {entry(Unit::Decibels, -24, 24), 6, "+6.0 dB"},
        {entry(Unit::Decibels, -24, 24), -12.34f, "-12.3 dB"},
        {entry(Unit::Decibels, -24, 24), 3.25f, "+3.2 dB"},  // printf: an exact tie goes to even
        {entry(Unit::Percent, 0, 100), 45.4f, "45 %"},
        {entry(Unit::Milliseconds, 0.1f, 100), 4, "4.0 ms"},
        {entry(Unit::Milliseconds, 0.1f, 100), 9.96f, "10.0 ms"},
        {entry(Unit::Milliseconds, 0.1f, 2000), 150, "150 ms"},
        {entry(Unit::Seconds, 0.1f, 10), 0.8f, "0.80 s"},
        {entry(Unit::Hertz, 20, 20000), 999.6f, "1000 Hz"},
        {entry(Unit::Hertz, 20, 20000), 1000, "1.0 kHz"},
        {entry(Unit::Hertz, 20, 20000), 12000, "12.0 kHz"},
        {entry(Unit::Hertz, 0.1f, 20), 9.996f, "10.00 Hz"},
        {entry(Unit::Hertz, 0.1f, 20), 5, "5.00 Hz"},
        {entry(Unit::Hertz, 20, 20000), 50, "50.0 Hz"},
        {entry(Unit::Hertz, 20, 20000), 120, "120 Hz"},
        {entry(Unit::Ratio, 1, 60), 60, "\xE2\x88\x9E:1"},
        {entry(Unit::Ratio, 1, 60), 59.5f, "\xE2\x88\x9E:1"},
        {entry(Unit::Ratio, 1, 60), 59.4f, "59.4:1"},
        {entry(Unit::Ratio, 1, 20), 4, "4.0:1"},
        {entry(Unit::Generic, 0, 10), 5, "5.0"},
        {entry(Unit::Generic, 0, 20), 7.25f, "7.2"},
        {entry(Unit::Generic, 0, 100), 42.6f, "43"},
        {entry(Unit::Other, -50, 50), -3.4f, "-3"},
        {entry(Unit::List, 0, 3), 2, "2.0"},  // a list without names prints its number
        // Value names win over every unit; the index is rounded and kept within the names.
        {entry(Unit::List, 0, 2, abc), 1.4f, "B"},
        {entry(Unit::List, 0, 2, abc), 1.5f, "C"},
        {entry(Unit::List, 0, 2, abc), -3, "A"},
        {entry(Unit::List, 0, 2, abc), 7, "C"},
        {entry(Unit::Decibels, 1, 3, abc), 2, "B"},
        {entry(Unit::List, 0, 2, abc), NAN, "A"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatValue(c.p, c.v), c.text) << static_cast<int>(c.p.unit) << " " << c.v;
}

TEST(ValueText, NumbersIgnoreTheEnvironmentsLocale) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    bool comma = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            comma = true;
            break;
        }
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(formatValue(entry(Unit::Hertz, 20, 20000), 1500), "1.5 kHz");
    EXPECT_EQ(ui::valueScaleText(entry(Unit::Milliseconds, 1, 2000), 1), "2.0s");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ValueText, ContrastRatio) {
    EXPECT_NEAR(ui::contrastRatio(0x000000, 0xFFFFFF), 21, 1e-9);
    EXPECT_NEAR(ui::contrastRatio(0xFFFFFF, 0x000000), 21, 1e-9);
    EXPECT_NEAR(ui::contrastRatio(0x777777, 0x777777), 1, 1e-9);
    EXPECT_NEAR(ui::contrastRatio(0x767676, 0xFFFFFF), 4.54, 0.01);
}

// A value text keeps its colour where it reads at 3 : 1 or more over the plate
// drawn under it, and takes the plate's ink where it would not.
TEST(ValueText, ColourGivesWayToThePlatesInkBelowThreeToOne) {
    const struct {
        int plate, accent, material, ink;
        int colour;  // expected 0xRRGGBB
        double alpha;
    } rows[] = {
        {0x2A2B2E, 0x55575B, 0, 0xEDE3CF, 0xEDE3CF, 1},     // grey on a dark strip, 2 : 1: the strip's ink
        {0x2A2B2E, 0xF5A524, 0, 0xEDE3CF, 0xF5A524, 0.95},  // amber on dark reads: kept
        {0xD9D9D6, 0xC8C8C8, 0, 0x1E1E1E, 0x1E1E1E, 1},     // light accent darkened by 35 % still too light
        {0xD9D9D6, 0x2060C0, 0, 0x1E1E1E, 0x153E7D, 0.95},  // a dark accent on a light plate, darkened: kept
        {0x2E6B3C, 0x000000, 1, 0xEDE3CF, 0xEDE3CF, 0.75},  // painted: the ink at 0.75 reads
        {0x8A8A8A, 0x000000, 1, 0x7A7A7A, 0x7A7A7A, 1},     // painted with an ink of its own that does not
    };
    for (const auto& r : rows) {
        ui::Brick b;
        b.color = r.plate;
        b.accent = r.accent;
        b.material = r.material;
        b.ink = r.ink;
        const gfx::Color c = ui::valueTextColor(b, {});
        EXPECT_EQ(c, ui::kit::rgb(r.colour, r.alpha)) << std::hex << r.plate << " " << r.accent;
    }
    // A colour the design chose is kept, readable or not.
    ui::Brick b;
    b.color = 0x2A2B2E;
    b.valueColor = 0x2B2C2F;
    EXPECT_EQ(ui::valueTextColor(b, {}), ui::kit::rgb(0x2B2C2F, 1));
}

TEST(ValueScale, LegendTexts) {
    const struct {
        FlatParam p;
        std::vector<std::string> texts;  // at the stops 0, 1/4, 1/2, 3/4, 1
    } cases[] = {
        // Frequencies are spread logarithmically and printed unrounded: 112.5 reads 112.
        {entry(Unit::Hertz, 20, 20000), {"20", "112", "632", "3.6k", "20k"}},
        {entry(Unit::Hertz, 1, 10), {"1", "1.8", "3.2", "5.6", "10"}},
        {entry(Unit::Decibels, -24, 24), {"-24", "-12", "0", "+12", "+24"}},
        {entry(Unit::Milliseconds, 1, 2000), {"1.0", "6.7", "45", "299", "2.0s"}},  // log: 2000 / 1 > 20
        {entry(Unit::Milliseconds, 10, 100), {"10", "32", "55", "78", "100"}},      // linear: 100 / 10 ≤ 20
        {entry(Unit::Seconds, 0.5f, 5), {"0.5", "1.6", "2.8", "3.9", "5.0"}},
        {entry(Unit::Ratio, 1, 60), {"1.0", "2.8", "7.7", "22", "\xE2\x88\x9E"}},
        {entry(Unit::Percent, 0, 100), {"0", "25", "50", "75", "100"}},
        {entry(Unit::Generic, 0, 1), {"0.0", "0.2", "0.5", "0.8", "1.0"}},
        {entry(Unit::List, 0, 4), {"0.0", "1.0", "2.0", "3.0", "4.0"}},  // rounded to whole steps first
        // Names without the value-name stops: each stop picks the name its value rounds to.
        {entry(Unit::List, 0, 2, {"A", "B", "C"}), {"A", "B", "B", "C", "C"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const double f : {0.0, 0.25, 0.5, 0.75, 1.0}) got.push_back(ui::valueScaleText(c.p, f));
        EXPECT_EQ(got, c.texts) << static_cast<int>(c.p.unit) << " " << c.p.min << ".." << c.p.max;
    }
}

struct Drawn {
    std::string text;
    gfx::Point centre;  // centre of the text's line box
    double size;
};

// Draws a value scale into a recorder and reads back each text with its box centre.
std::vector<Drawn> drawScale(const FlatParam& p, gfx::Point c, double r, bool nameStops, double factor) {
    gfx::Recorder rec;
    {
        gfx::Context& ctx = rec;
        ui::drawValueScale(ctx, p, c, r, 0xEDE3CF, nameStops, factor);
    }
    std::vector<Drawn> out;
    for (const gfx::RecordedOp* op : rec.find("drawText")) {
        const double size = std::stod(op->arg("size"));
        const gfx::TextStyle style(ui::panelFont("AvenirNextCondensed-DemiBold", size, gfx::Weight::Bold), gfx::kBlack,
                                   0);
        const gfx::TextMetrics m = gfx::measureText(op->arg("text"), style);
        double x = 0, y = 0;
        std::sscanf(op->arg("at").c_str(), "%lf,%lf", &x, &y);
        out.push_back({op->arg("text"), {x + m.width / 2, y + m.height / 2}, size});
        EXPECT_EQ(op->arg("color"), "#EDE3CF@0.85");
        EXPECT_EQ(op->arg("kern"), "0");
    }
    return out;
}

TEST(ValueScale, NameStopsShowEachNameAtItsOwnPosition) {
    const FlatParam five = entry(Unit::List, 0, 4, {"A", "B", "C", "D", "E"});
    const std::vector<Drawn> d = drawScale(five, {100, 100}, 21, true, 1.0);
    ASSERT_EQ(d.size(), 5u);
    for (std::size_t i = 0; i < d.size(); ++i) EXPECT_EQ(d[i].text, std::string(1, char('A' + i)));
    // First at the lower left, the middle straight above, the last at the lower right, on one ring.
    EXPECT_LT(d[0].centre.x, 100);
    EXPECT_GT(d[0].centre.y, 100);
    EXPECT_NEAR(d[2].centre.x, 100, 0.01);
    EXPECT_LT(d[2].centre.y, 100 - 21 * 1.3);
    EXPECT_GT(d[4].centre.x, 100);
    EXPECT_NEAR(d[4].centre.y, d[0].centre.y, 0.5);
    EXPECT_NEAR(d[4].centre.x - 100, 100 - d[0].centre.x, 0.5);

    std::vector<std::string> ten;
    for (int i = 0; i < 10; ++i) ten.push_back("N" + std::to_string(i));
    std::vector<std::string> shown;
    for (const Drawn& x : drawScale(entry(Unit::List, 0, 9, ten), {0, 0}, 21, true, 1.0)) shown.push_back(x.text);
    EXPECT_EQ(shown, (std::vector<std::string>{"N0", "N2", "N4", "N6", "N8"}));
}

TEST(ValueScale, RingRadiusAndTextSize) {
    const FlatParam db = entry(Unit::Decibels, -24, 24);
    for (const double factor : {1.0, 1.3}) {
        const std::vector<Drawn> d = drawScale(db, {0, 0}, 20, false, factor);
        ASSERT_EQ(d.size(), 5u);
        // The top legend sits on the ring R = r (factor + 0.3), pushed out by 0.55 × its larger side.
        const gfx::TextStyle style(ui::panelFont("AvenirNextCondensed-DemiBold", 6, gfx::Weight::Bold), gfx::kBlack, 0);
        const gfx::TextMetrics m = gfx::measureText("0", style);
        EXPECT_EQ(d[2].text, "0");
        EXPECT_NEAR(-d[2].centre.y, 20 * (factor + 0.3) + 0.55 * std::max(m.width, m.height), 0.02) << factor;
    }
    EXPECT_EQ(drawScale(db, {0, 0}, 16, false, 1)[0].size, 6);  // 0.3 × 16 = 4.8, raised to 6
    EXPECT_EQ(drawScale(db, {0, 0}, 27, false, 1)[0].size, 8.1);
    EXPECT_EQ(drawScale(db, {0, 0}, 60, false, 1)[0].size, 12);
}

}  // namespace
}  // namespace zul::test
