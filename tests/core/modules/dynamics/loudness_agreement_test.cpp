// The loudness meter and the mastering limiter read one loudness: a signal's
// LUFS does not depend on which module shows it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/flush_to_zero.h"
#include "core/engine/hosted.h"
#include "core/modules/dynamics/mst_limiter.h"
#include "core/modules/registry.h"
#include "tests/core/modules/dynamics/module_runner.h"

namespace {

namespace dynamics = zul::test::dynamics;

std::unique_ptr<zul::Module> loudnessMeter() {
    for (const auto& row : zul::dynamicsFactories())
        if (row.key == "MST_LOUDNESS") return row.make();
    return nullptr;
}

// A steady test signal: sample i of channel c at `rate`.
struct Signal {
    const char* name;
    std::function<double(std::size_t i, int c, double rate)> at;
};

double sine(double hz, double db, std::size_t i, double rate) {
    return std::pow(10.0, db / 20.0) * std::sin(2.0 * M_PI * hz * double(i) / rate);
}

// Reproducible white noise with an RMS of `db` dBFS.
double noise(double db, std::size_t i, int c) {
    std::uint64_t x = (i * 2 + std::uint64_t(c)) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    const double u = double(x >> 11) / double(1ull << 53);  // [0, 1)
    return std::pow(10.0, db / 20.0) * std::sqrt(3.0) * (2.0 * u - 1.0);
}

// Runs `seconds` of the signal through the module; returns the named meter.
float reading(std::unique_ptr<zul::Module> m, const Signal& s, double rate, const char* meter, double seconds) {
    dynamics::ModuleRunner r(std::move(m), rate, 2, 480);
    const std::size_t frames = std::size_t(seconds * rate);
    std::vector<float> left(frames), right(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        left[i] = float(s.at(i, 0, rate));
        right[i] = float(s.at(i, 1, rate));
    }
    zul::FlushToZeroScope ftz;
    r.run(left, &right);
    return r.get(meter);
}

TEST(LoudnessAgreement, MeterAndLimiterReadTheSameLoudness) {
    const Signal signals[] = {
        {"40 Hz", [](std::size_t i, int, double r) { return sine(40.0, -20.0, i, r); }},
        {"100 Hz", [](std::size_t i, int, double r) { return sine(100.0, -20.0, i, r); }},
        {"1 kHz", [](std::size_t i, int, double r) { return sine(1000.0, -20.0, i, r); }},
        {"1.6 kHz", [](std::size_t i, int, double r) { return sine(1600.0, -20.0, i, r); }},
        {"5 kHz", [](std::size_t i, int, double r) { return sine(5000.0, -24.0, i, r); }},
        {"12 kHz", [](std::size_t i, int, double r) { return sine(12000.0, -24.0, i, r); }},
        {"1 kHz left, 3 kHz right",
         [](std::size_t i, int c, double r) { return c == 0 ? sine(1000.0, -18.0, i, r) : sine(3000.0, -26.0, i, r); }},
        {"white noise", [](std::size_t i, int c, double) { return noise(-24.0, i, c); }},
    };
    for (const Signal& s : signals)
        for (const double rate : {44100.0, 48000.0, 96000.0}) {
            // Every signal at 48 kHz; at the other rates, those that reach the
            // designs' extremes.
            if (rate != 48000.0 && std::string(s.name) != "40 Hz" && std::string(s.name) != "12 kHz" &&
                std::string(s.name) != "white noise")
                continue;
            SCOPED_TRACE(testing::Message() << s.name << " at " << rate << " Hz");
            // The meter's short-term window is 3 s, the limiter's mean about 1 s;
            // at its defaults the limiter passes these levels unchanged.
            const float meter = reading(loudnessMeter(), s, rate, "SHORT TERM", 6.0);
            const float limiter = reading(zul::hosted<zul::modules::mst_limiter::Limqor>(), s, rate, "LUFS", 6.0);
            EXPECT_NEAR(limiter, meter, 0.05);
        }
}

}  // namespace
