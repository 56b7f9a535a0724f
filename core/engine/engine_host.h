#pragma once
// The designer's panel host over a live zul::Engine. It shares the engine, so
// the engine outlives every host that wraps it. The designer installs the
// three preset closures and the gesture closure with every engine rebuild (they hold the controller
// weakly and work on the preset table of core/engine/preset_table.h, row 0
// being "Default"); a host without them reports no presets.
#include <functional>
#include <memory>
#include <string>

#include "core/engine/engine.h"
#include "core/face/panel_host.h"

class EngineHost : public ZULPanelHost {
public:
    explicit EngineHost(std::shared_ptr<zul::Engine> e = {}) : engine(std::move(e)) {}

    // The engine's live value; 0 without an engine or for an index outside the list.
    float get(int index) const override;
    // Ignored without an engine, for a bad index and for a meter; a non-finite
    // value becomes the entry's def; clamped to the entry's range. The engine
    // uses it from its next block on.
    void set(int index, float value) override;

    // gestureFn(index, begin) when set: the designer makes each gesture an edit.
    void gesture(int index, bool begin) override;
    // The entry's def, or its module's own default when resetToModuleDefaults
    // (the designer: a reset undoes the sound, not just the edits since the
    // engine was built).
    float resetValue(const zul::FlatParam& entry) const override {
        return resetToModuleDefaults ? entry.moduleDef : entry.def;
    }

    int presetCount() const override;                   // countFn(), or 0
    std::string presetName(int index) const override;   // nameFn(index), or ""
    int currentPreset() const override;                 // presetIndex
    std::string currentPresetName() const override;     // nameFn(presetIndex), or ""
    // presetIndex = index (unchecked), then selectFn(index) when set.
    void selectPreset(int index) override;

    std::shared_ptr<zul::Engine> engine;
    std::function<int()> countFn;
    std::function<std::string(int)> nameFn;
    std::function<void(int)> selectFn;
    std::function<void(int index, bool begin)> gestureFn;
    int presetIndex = 0;  // the preset last selected through this host
    bool resetToModuleDefaults = false;
};
