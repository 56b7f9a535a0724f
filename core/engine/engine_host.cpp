/*
 * Forwards panel calls to the shared engine or an installed closure, with a neutral result when
 * that target is unset.
 */
#include "core/engine/engine_host.h"

float EngineHost::get(int index) const {
    return engine ? engine->value(index) : 0.0f;
}

void EngineHost::set(int index, float value) {
    if (engine) engine->setValue(index, value);
}

void EngineHost::gesture(int index, bool begin) {
    if (gestureFn) gestureFn(index, begin);
}

int EngineHost::presetCount() const {
    return countFn ? countFn() : 0;
}

std::string EngineHost::presetName(int index) const {
    return nameFn ? nameFn(index) : std::string();
}

int EngineHost::currentPreset() const {
    return presetIndex;
}

std::string EngineHost::currentPresetName() const {
    // No range check here: nameFn must cope with whatever selectPreset() stored.
    return nameFn ? nameFn(presetIndex) : std::string();
}

void EngineHost::selectPreset(int index) {
    // Stored before the call, so a selectFn that reads currentPreset() already gets the new index.
    presetIndex = index;
    if (selectFn) selectFn(index);
}
