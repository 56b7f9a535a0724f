#pragma once
// The design's presets and the live values: recalling a preset of the
// panel's table, storing the live values as a preset (one edit), and setting
// one parameter back to its default. Main thread only.
#include <string>

class ZULController;

namespace app {

class PresetCommands {
public:
    explicit PresetCommands(ZULController& controller) : _c(controller) {}

    // Sets the live values to row `row` of the panel's preset table (0 the
    // design's own values); no undo step, as for any recall.
    void recallPreset(int row);
    // Stores the live values as a new preset. A name in use asks whether to
    // replace that preset or keep both, this one under a numbered name
    // ("Bright 2"). False for an empty name, "Default" or Cancel.
    bool savePreset(const std::string& name);
    // Sets one parameter of a slot (a position in "slots") back to its default.
    void resetParamSlot(int slot, const std::string& name);

private:
    ZULController& _c;
};

}  // namespace app
