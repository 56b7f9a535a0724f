#include "designer/template/lv2ui_host.h"

#include <cstring>

namespace zul::plugin {

Lv2PanelHost::Lv2PanelHost(std::vector<FlatParam> params, std::vector<PresetRow> presets, Lv2UiLink link)
    : params_(std::move(params)), presets_(std::move(presets)), link_(link) {
    values_.reserve(params_.size());
    for (const FlatParam& p : params_) values_.push_back(p.def);
}

float Lv2PanelHost::get(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < values_.size() ? values_[static_cast<std::size_t>(index)]
                                                                           : 0.0f;
}

bool Lv2PanelHost::control(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < params_.size() &&
           !params_[static_cast<std::size_t>(index)].isMeter;
}

void Lv2PanelHost::write(int index, float value) {
    const auto i = static_cast<std::size_t>(index);
    values_[i] = params_[i].sanitize(value);
    if (link_.write)
        link_.write(link_.controller, kFirstParamPort + static_cast<std::uint32_t>(index), sizeof(float), 0,
                    &values_[i]);
}

void Lv2PanelHost::set(int index, float value) {
    if (control(index)) write(index, value);
}

void Lv2PanelHost::gesture(int index, bool begin) {
    if (control(index) && link_.touch)
        link_.touch(link_.touchHandle, kFirstParamPort + static_cast<std::uint32_t>(index), begin);
}

int Lv2PanelHost::presetCount() const {
    return static_cast<int>(presets_.size());
}

std::string Lv2PanelHost::presetName(int index) const {
    return index >= 0 && index < presetCount() ? presets_[static_cast<std::size_t>(index)].name : std::string();
}

int Lv2PanelHost::currentPreset() const {
    return preset_;
}

std::string Lv2PanelHost::currentPresetName() const {
    return presetName(preset_);
}

void Lv2PanelHost::selectPreset(int index) {
    if (index < 0 || index >= presetCount()) return;
    preset_ = index;
    const PresetRow& row = presets_[static_cast<std::size_t>(index)];
    for (std::size_t i = 0; i < params_.size() && i < row.values.size(); ++i)
        if (!params_[i].isMeter) write(static_cast<int>(i), row.values[i]);
}

void Lv2PanelHost::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t protocol, const void* buffer) {
    if (protocol != 0 || size != sizeof(float) || buffer == nullptr || port < kFirstParamPort) return;
    const std::uint32_t index = port - kFirstParamPort;
    if (index >= params_.size()) return;
    float value;
    std::memcpy(&value, buffer, sizeof value);
    values_[index] = params_[index].sanitize(value);
}

}  // namespace zul::plugin
