#pragma once
// The panel host of an exported plug-in's LV2 UI. Values come from the host
// through port notifications into a cache that the panel's poll reads; a knob
// turn writes its control port through the host's write function, bracketed
// as a gesture when the host offers ui:touch; recalling one of the design's
// presets writes every control port. Nothing here reaches the DSP instance.
//
// The preset in effect is the one whose values all equal the ports' (the
// one the plug-in names among several equal ones), worked out once the
// host's notifications have settled; else the one the plug-in names (its
// state); else the last one in effect, as an edited preset keeps its name
// (the designer's panel shows a recalled preset's name after a knob turn
// too); else none.
//
// Port indices: lv2_uri.h gives the layout, lv2_ports.h the port of each
// flat entry (controls as inputs, meters as outputs).
//
// Main thread only (the host's UI thread), as every LV2 UI call is.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/face/flat_param.h"
#include "core/face/panel_host.h"
#include "core/engine/preset_table.h"
#include "designer/template/lv2_ports.h"
#include "designer/template/lv2_uri.h"

namespace zul::plugin {

// What the preset box shows while no preset is known to be in effect: not
// "Default", which the panel shows for an empty name.
inline constexpr std::string_view kNoPreset = "\u2014";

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
    // The cache starts at every entry's def, as the engine is built. `ports`
    // maps entries to ports (portMapOf); one that does not cover the list
    // gives entry i port kFirstParamPort + i.
    Lv2PanelHost(std::vector<FlatParam> params, std::vector<PresetRow> presets, Lv2UiLink link, PortMap ports = {});

    // The cached value; 0 for an index outside the list.
    float get(int index) const override;
    // Ignored for a bad index and for a meter; a non-finite value becomes the
    // entry's def, then clamped. Cached at once and written to the port.
    void set(int index, float value) override;
    void gesture(int index, bool begin) override;

    int presetCount() const override;
    std::string presetName(int index) const override;
    // -1 (and the name kNoPreset) while no preset is known to be in effect.
    int currentPreset() const override;
    std::string currentPresetName() const override;
    // Writes every control of the row and makes it the preset in effect; an
    // index outside the table does nothing.
    void selectPreset(int index) override;

    // A host's notification: a float (protocol 0, 4 bytes) for a flat
    // entry's port is sanitised and cached; anything else (an inert port's
    // too) is ignored.
    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t protocol, const void* buffer);

    // The name of the preset in effect as the plug-in keeps it; empty: none known.
    void presetReported(std::string_view name);
    // The host's idle call: once an idle call finds no notification since the
    // one before, the preset in effect is worked out again from the values.
    void settle();
    // Told the name of each preset recalled through the panel, for the
    // plug-in to keep.
    std::function<void(const std::string& name)> onPresetInEffect;

    const std::vector<FlatParam>& params() const { return params_; }

private:
    bool control(int index) const;
    void write(int index, float value);
    // Whether every value a preset sets equals the row's.
    bool matches(const PresetRow& row) const;
    void findPreset();

    std::vector<FlatParam> params_;
    std::vector<PresetRow> presets_;
    std::vector<float> values_;
    Lv2UiLink link_;
    PortMap ports_;
    int preset_ = -1;
    int reported_ = -1;     // the preset the plug-in names; -1 none
    bool unsettled_ = true;  // values changed since the preset in effect was worked out
    bool quiet_ = false;     // no notification since the last idle call
};

}  // namespace zul::plugin
