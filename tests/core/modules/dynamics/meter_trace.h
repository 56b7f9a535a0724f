#pragma once
// Meter readings over time: a signal is run in chunks and a meter is read
// after each one, as the panel would see it block by block. Like the engine,
// it runs the module with flush-to-zero on, so decaying tails stay cheap.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/engine/flush_to_zero.h"
#include "tests/core/modules/dynamics/module_runner.h"
#include "tests/core/modules/dynamics/signal_util.h"

namespace zul::test::dynamics {

// Runs `signal` (on every channel) in chunks of `chunk` samples and returns
// the meter's value after each chunk.
inline std::vector<float> meterTrace(ModuleRunner& r, const std::vector<float>& signal, std::string_view meter,
                                     std::size_t chunk = 48) {
    zul::FlushToZeroScope ftz;
    std::vector<float> trace;
    for (std::size_t pos = 0; pos < signal.size(); pos += chunk) {
        std::vector<float> part(signal.begin() + long(pos),
                                signal.begin() + long(std::min(pos + chunk, signal.size())));
        r.run(part);
        trace.push_back(r.get(meter));
    }
    return trace;
}

// Index of the first reading at or above `level` (recovering), -1 if none.
inline long firstAtOrAbove(const std::vector<float>& trace, double level) {
    for (std::size_t i = 0; i < trace.size(); ++i)
        if (trace[i] >= level) return long(i);
    return -1;
}

}  // namespace zul::test::dynamics
