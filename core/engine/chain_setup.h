#pragma once
// The engine's view of a design: which modules run in which order, with their
// titles, on states and stored values, and the four global controls. Made
// afresh from the design for each engine build and discarded afterwards.
#include <string>
#include <utility>
#include <vector>

#include "core/document/design.h"

namespace zul {

struct SlotSetup {
    std::string key;    // module type key ("COMP_FET")
    std::string title;  // slot title; the engine names entries by the key when empty
    bool on = true;
    // Stored parameter values by module parameter name, unmatched and unclamped.
    std::vector<std::pair<std::string, float>> values{};
};

struct ChainSetup {
    std::vector<SlotSetup> slots{};
    float inputDb = 0.0f;   // "INPUT", dB
    float outputDb = 0.0f;  // "OUTPUT", dB
    float mix = 100.0f;     // "MIX", %
    bool autoGain = false;  // "AUTO GAIN"
};

// The chain of a design: its usable slots (designSlots, so at most
// kMaxSlots; further ones are not run) in order and its
// "global" values. Reads only; wrong or missing entries give the defaults
// above; nothing is clamped here (the engine clamps at build).
ChainSetup chainFromDesign(const Json& design);

}  // namespace zul
