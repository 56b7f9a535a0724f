#include "core/engine/harvest.h"

#include <charconv>

#include "core/document/usable_slots.h"

namespace zul {
namespace {

// The double with the float's shortest decimal form, so a saved design holds
// 0.3 rather than 0.30000001192092896 and reads back as the same float.
double storedNumber(float v) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, v);
    double d = v;
    std::from_chars(text, written.ptr, d);
    return d;
}

}  // namespace

void harvestValues(Json& design, const Engine& engine) {
    if (!design.is_object()) return;
    const std::vector<FlatParam>& params = engine.params();
    const std::vector<std::size_t> positions = designSlots(design);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const FlatParam& p = params[i];
        if (p.isMeter) continue;
        const float v = engine.value(static_cast<int>(i));
        if (p.slot < 0) {
            dictAt(design, "global")[p.shortName] = storedNumber(v);
            continue;
        }
        if (static_cast<std::size_t>(p.slot) >= positions.size()) continue;
        Json& slot = design["slots"][positions[static_cast<std::size_t>(p.slot)]];
        if (p.index < 0)
            slot["on"] = v >= 0.5f;
        else
            dictAt(slot, "values")[p.shortName] = storedNumber(v);
    }
}

}  // namespace zul
