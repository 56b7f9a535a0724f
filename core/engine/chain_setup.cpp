/*
 * Reads a design's JSON into a ChainSetup, first the global controls and then the usable slots in
 * the order designSlots lists them.
 */
#include "core/engine/chain_setup.h"

#include <cmath>
#include <limits>

#include "core/document/usable_slots.h"

namespace zul {

ChainSetup chainFromDesign(const Json& design) {
    ChainSetup setup;
    const Json& global = ddict(design, "global");
    setup.inputDb = static_cast<float>(dnum(global, "INPUT", 0.0));
    setup.outputDb = static_cast<float>(dnum(global, "OUTPUT", 0.0));
    setup.mix = static_cast<float>(dnum(global, "MIX", 100.0));
    // Stored as a number and cut at 0.5: 0.49 reads as off, 0.5 as on.
    setup.autoGain = dnum(global, "AUTO GAIN", 0.0) >= 0.5;

    const Json& slots = darr(design, "slots");
    // designSlots gives positions in the stored array, so each one indexes slots directly.
    for (const std::size_t position : designSlots(design)) {
        const Json& slot = slots[position];
        SlotSetup s;
        s.key = dstr(slot, "key");
        s.title = dstr(slot, "title", s.key);
        s.on = dbool(slot, "on", true);
        const Json& values = ddict(slot, "values");
        // Numbers (booleans count) only; NaN marks "not a number" here, as
        // no stored number can be NaN.
        constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
        for (auto it = values.begin(); it != values.end(); ++it) {
            const double v = dnum(values, it.key(), kNoNumber);
            // A skipped entry leaves no pair, so it cannot pass for a stored 0.
            if (!std::isnan(v)) s.values.emplace_back(it.key(), static_cast<float>(v));
        }
        setup.slots.push_back(std::move(s));
    }
    return setup;
}

}  // namespace zul
