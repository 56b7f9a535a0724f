#pragma once
// The one interface through which a plug-in panel reads and writes parameter
// values, brackets knob drags and lists and chooses presets, addressed by flat
// index (core/face/flat_param.h). The designer implements it over its live
// engine (EngineHost); an exported plug-in's host adapter implements it too,
// so the panel code is the same in both.
//
// All operations run on the main thread.
#include <string>

#include "core/face/flat_param.h"

class ZULPanelHost {
public:
    virtual ~ZULPanelHost() = default;

    // Live value of a flat entry.
    virtual float get(int index) const = 0;
    // Writes a control; meters, bad indices and non-finite values are handled
    // by the implementation.
    virtual void set(int index, float value) = 0;
    // Brackets a knob drag: begin true at its start, false at its end.
    virtual void gesture(int /*index*/, bool /*begin*/) {}
    // The value a double-click, an Alt-click or Home returns a control to: the
    // plug-in's default, which is the value its design stores.
    virtual float resetValue(const zul::FlatParam& entry) const { return entry.def; }

    virtual int presetCount() const = 0;
    virtual std::string presetName(int index) const = 0;  // UTF-8
    virtual int currentPreset() const = 0;
    virtual std::string currentPresetName() const = 0;  // UTF-8
    virtual void selectPreset(int index) = 0;

    virtual bool bypassed() const { return false; }
};
