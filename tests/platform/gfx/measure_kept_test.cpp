// Measurements are kept between calls: a style that differs from another in
// any one thing measured (text, family, weight, slant, size, kern) gets its
// own measurement, and one made after the kept ones were dropped (more than
// the bound were made) equals the one kept before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/gfx.h"

using namespace zul::gfx;

namespace {

bool same(const TextMetrics& a, const TextMetrics& b) {
    return a.width == b.width && a.height == b.height && a.ascent == b.ascent && a.descent == b.descent &&
           a.ink == b.ink;
}

// Enough other measurements to drop every kept one.
void flood() {
    const TextStyle style(systemFont(7), kBlack, 0);
    for (int i = 0; i < 5000; ++i) measureText("flood " + std::to_string(i), style);
}

}  // namespace

TEST(MeasureText, KeptMeasurementsEqualFreshOnesForEveryDifference) {
    const Font base = fontNamed("Futura-Medium", 10, systemFont(10));
    Font bold = base, italic = base, larger = base, other = base;
    bold.weight = 700;
    italic.italic = true;
    larger.size = 10.5;
    other.family = systemFont(10).family;
    struct Variant {
        const char* what;
        std::string text;
        TextStyle style;
    };
    const std::vector<Variant> variants = {
        {"base", "WIDTH 42%", TextStyle(base, kBlack, 0)},
        {"other text", "WIDTH 43%", TextStyle(base, kBlack, 0)},
        {"bold", "WIDTH 42%", TextStyle(bold, kBlack, 0)},
        {"italic", "WIDTH 42%", TextStyle(italic, kBlack, 0)},
        {"larger", "WIDTH 42%", TextStyle(larger, kBlack, 0)},
        {"other family", "WIDTH 42%", TextStyle(other, kBlack, 0)},
        {"kerned", "WIDTH 42%", TextStyle(base, kBlack, 0.6)},
    };
    // Each measured alone, the others' measurements dropped first.
    std::vector<TextMetrics> fresh;
    for (const Variant& v : variants) {
        flood();
        fresh.push_back(measureText(v.text, v.style));
    }
    // Measured one after another, twice: the second round comes from what was kept.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < variants.size(); ++i) {
            SCOPED_TRACE(std::string(variants[i].what) + " round " + std::to_string(round));
            EXPECT_TRUE(same(measureText(variants[i].text, variants[i].style), fresh[i]));
        }
    }
    // The differences are ones that show: a measurement that ignored one would be caught above.
    for (std::size_t i = 1; i < variants.size(); ++i) EXPECT_FALSE(same(fresh[i], fresh[0])) << variants[i].what;
}
