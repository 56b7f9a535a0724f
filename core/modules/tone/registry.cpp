#include "core/modules/registry.h"

#include <vector>

#include "core/modules/tone/band_eq.h"
#include "core/modules/tone/cut_filter.h"
#include "core/modules/tone/enhancers.h"
#include "core/modules/tone/saturators.h"
#include "core/modules/tone/spectrum_eq.h"

namespace zul {

// One row per module type of this family, in the catalogue's table order.
std::span<const FactoryRow> toneFactories() {
    static const std::vector<FactoryRow> rows = {
        {"EQ_1BAND", mk<nat::EQ>(nat::EQ::Kind(0))},
        {"EQ_3BAND", mk<nat::EQ>(nat::EQ::Kind(1))},
        {"EQ_5BAND", mk<nat::EQ>(nat::EQ::Kind(2))},
        {"EQ_8BAND", mk<nat::EQ>(nat::EQ::Kind(3))},
        {"EQ_TILT", mk<nat::EQ>(nat::EQ::Kind(4))},
        {"EQ_SPECTRUM", mk<nat::SpectrumEQ>()},
        {"FILTER", mk<detail::Filter>()},
        {"SAT_WARM", mk<nat::WarmSat>()},
        {"SAT_HARMONICS", mk<nat::Harmonics>()},
        {"SAT_LOFI", mk<nat::LoFi>()},
        {"ENH_PUSHER", mk<nat::Pusher>()},
        {"ENH_BOOMER", mk<nat::Boomer>()},
        {"ENH_AIR", mk<nat::Air>()},
        {"ENH_FOCUS", mk<nat::Focus>()},
    };
    return rows;
}

}  // namespace zul
