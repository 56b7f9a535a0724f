/*
 * Fills a ChainSpec from a design's JSON: the global settings, then one SlotSpec per position that
 * designSlots returns, in that order.
 */
#include "core/engine/chain_spec.h"

#include <cmath>
#include <limits>

#include "core/document/usable_slots.h"

namespace zul {

ChainSpec chainFromDesign(const Json& design) {
    ChainSpec spec;
    const Json& global = ddict(design, "global");
    spec.inputDb = static_cast<float>(dnum(global, "INPUT", 0.0));
    spec.outputDb = static_cast<float>(dnum(global, "OUTPUT", 0.0));
    spec.mix = static_cast<float>(dnum(global, "MIX", 100.0));
    // The switch comes from a number, so a missing entry gives 0.0 and reads as off.
    spec.autoGain = dnum(global, "AUTO GAIN", 0.0) >= 0.5;

    const Json& slots = darr(design, "slots");
    for (const std::size_t position : designSlots(design)) {
        const Json& slot = slots[position];
        SlotSpec s;
        s.key = dstr(slot, "key");
        // The key is the fallback title, so it has to be read first.
        s.title = dstr(slot, "title", s.key);
        s.on = dbool(slot, "on", true);
        const Json& values = ddict(slot, "values");
        // Numbers (booleans count) only; NaN marks "not a number" here, as
        // no stored number can be NaN.
        constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
        for (auto it = values.begin(); it != values.end(); ++it) {
            const double v = dnum(values, it.key(), kNoNumber);
            // The NaN default fails this test, which drops the entry instead of storing a made-up
            // value.
            if (!std::isnan(v)) s.values.emplace_back(it.key(), static_cast<float>(v));
        }
        spec.slots.push_back(std::move(s));
    }
    return spec;
}

}  // namespace zul
