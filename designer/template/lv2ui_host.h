#pragma once
// The panel host of an exported plug-in's LV2 UI. Values come from the host
// through port notifications into a cache that the panel's poll reads; a knob
// turn writes its control port through the host's write function, bracketed
// as a gesture when the host offers ui:touch; recalling one of the design's
// presets writes every control port. Nothing here reaches the DSP instance.
//
// Port indices: lv2_uri.h gives the layout, lv2_ports.h the port of each
// flat entry (controls as inputs, meters as outputs).
//
// Main thread only (the host's UI thread), as every LV2 UI call is.
#include <cstdint>
#include <string>
#include <vector>

#include "core/face/flat_param.h"
#include "core/face/panel_host.h"
#include "core/engine/preset_table.h"
#include "designer/template/lv2_uri.h"

namespace zul::plugin {

// The host's side of the UI, as LV2 hands it over. Null members are absent.
struct Lv2UiLink {
    using Write = void (*)(void* controller, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                           const void* buffer);
    using Touch = void (*)(void* handle, std::uint32_t port, bool grabbed);
    Write write = nullptr;
    void* controller = nullptr;
    Touch touch = nullptr;
    void* touchHandle = nullptr;
};

class Lv2PanelHost : public ZULPanelHost {
public:
    // The cache starts at every entry's def, as the engine is built.
    Lv2PanelHost(std::vector<FlatParam> params, std::vector<PresetRow> presets, Lv2UiLink link);

    // The cached value; 0 for an index outside the list.
    float get(int index) const override;
    // Ignored for a bad index and for a meter; a non-finite value becomes the
    // entry's def, then clamped. Cached at once and written to the port.
    void set(int index, float value) override;
    void gesture(int index, bool begin) override;

    int presetCount() const override;
    std::string presetName(int index) const override;
    int currentPreset() const override;
    std::string currentPresetName() const override;
    // Writes every control of the row; an index outside the table does nothing.
    void selectPreset(int index) override;

    // A host's notification: a float (protocol 0, 4 bytes) for a flat
    // entry's port is sanitised and cached; anything else is ignored.
    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t protocol, const void* buffer);

    const std::vector<FlatParam>& params() const { return params_; }

private:
    bool control(int index) const;
    void write(int index, float value);

    std::vector<FlatParam> params_;
    std::vector<PresetRow> presets_;
    std::vector<float> values_;
    Lv2UiLink link_;
    int preset_ = 0;
};

}  // namespace zul::plugin
