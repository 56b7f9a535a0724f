#pragma once
// A stand-in for the panel's side of the meter drawing: a host with settable
// values and a flat table built entry by entry.
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/face/flat_param.h"
#include "core/face/panel_host.h"

namespace zul::test {

class FakeHost final : public ZULPanelHost {
public:
    std::vector<float> values;
    mutable int reads = 0;

    float get(int index) const override {
        ++reads;
        return index >= 0 && index < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(index)] : 0.0f;
    }
    void set(int index, float value) override {
        if (index >= 0 && index < static_cast<int>(values.size())) values[static_cast<std::size_t>(index)] = value;
    }
    int presetCount() const override { return 0; }
    std::string presetName(int) const override { return {}; }
    int currentPreset() const override { return -1; }
    std::string currentPresetName() const override { return {}; }
    void selectPreset(int) override {}
};

// A flat table and the matching host values, entry by entry.
struct FakePanel {
    std::vector<FlatParam> table;
    std::shared_ptr<FakeHost> fake = std::make_shared<FakeHost>();
    std::shared_ptr<ZULPanelHost> host = fake;

    // Appends an entry of the slot and returns its flat index.
    int add(int slot, std::string shortName, float value, bool meter = true, std::vector<std::string> labels = {}) {
        FlatParam p;
        p.name = shortName;
        p.shortName = std::move(shortName);
        p.slot = slot;
        p.isMeter = meter;
        p.labels = std::move(labels);
        table.push_back(std::move(p));
        fake->values.push_back(value);
        return static_cast<int>(table.size()) - 1;
    }
    void setValue(int index, float v) { fake->values[static_cast<std::size_t>(index)] = v; }
};

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace zul::test
