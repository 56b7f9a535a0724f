/*
 * Keeps a cache of the entries' values between the panel and the plug-in host, and works out which
 * preset they amount to. Panel changes pass through write() into the cache and out to the port;
 * port notifications only fill the cache and mark the preset as open. settle() waits for a quiet
 * idle call before findPreset() compares values with rows, so a preset arriving port by port is
 * not judged halfway.
 */
#include "designer/template/lv2ui_host.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zul::plugin {

Lv2PanelHost::Lv2PanelHost(std::vector<FlatParam> params, std::vector<PresetRow> presets, Lv2UiLink link,
                           PortMap ports)
    : params_(std::move(params)), presets_(std::move(presets)), link_(link), ports_(std::move(ports)) {
    values_.reserve(params_.size());
    for (const FlatParam& p : params_) values_.push_back(p.def);
    // A map of another size is replaced in both directions at once, so that write() can index
    // portOfEntry with any entry of the list.
    if (ports_.portOfEntry.size() != params_.size()) {
        ports_ = PortMap{};
        for (std::size_t i = 0; i < params_.size(); ++i) {
            ports_.entryOfPort.push_back(static_cast<int>(i));
            ports_.portOfEntry.push_back(kFirstParamPort + static_cast<std::uint32_t>(i));
        }
    }
}

float Lv2PanelHost::get(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < values_.size() ? values_[static_cast<std::size_t>(index)]
                                                                           : 0.0f;
}

bool Lv2PanelHost::control(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < params_.size() &&
           !params_[static_cast<std::size_t>(index)].isMeter;
}

// Callers have checked the index. The cache and the port get the same sanitised value.
void Lv2PanelHost::write(int index, float value) {
    const auto i = static_cast<std::size_t>(index);
    values_[i] = params_[i].sanitize(value);
    if (link_.write) link_.write(link_.controller, ports_.portOfEntry[i], sizeof(float), 0, &values_[i]);
}

void Lv2PanelHost::set(int index, float value) {
    if (control(index)) write(index, value);
}

void Lv2PanelHost::gesture(int index, bool begin) {
    if (control(index) && link_.touch)
        link_.touch(link_.touchHandle, ports_.portOfEntry[static_cast<std::size_t>(index)], begin);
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
    return preset_ >= 0 ? presetName(preset_) : std::string(kNoPreset);
}

void Lv2PanelHost::selectPreset(int index) {
    if (index < 0 || index >= presetCount()) return;
    preset_ = index;
    const PresetRow& row = presets_[static_cast<std::size_t>(index)];
    // A row shorter than the list leaves the entries beyond it untouched.
    for (std::size_t i = 0; i < params_.size() && i < row.values.size(); ++i)
        if (!params_[i].isMeter) write(static_cast<int>(i), row.values[i]);
    if (onPresetInEffect) onPresetInEffect(row.name);
}

// The first row of that name counts, and a name no row carries gives -1. The preset in effect does
// not change until settle() has compared the values.
void Lv2PanelHost::presetReported(std::string_view name) {
    reported_ = -1;
    for (int i = 0; i < presetCount() && reported_ < 0; ++i)
        if (presets_[static_cast<std::size_t>(i)].name == name) reported_ = i;
    unsettled_ = true;
}

bool Lv2PanelHost::matches(const PresetRow& row) const {
    for (std::size_t i = 0; i < params_.size(); ++i) {
        const FlatParam& p = params_[i];
        if (p.isMeter || p.noPreset) continue;
        if (i >= row.values.size()) return false;
        // Hosts hand a preset's values on through Turtle text, which may keep
        // six digits: equal to a hundred-thousandth of the range or the value.
        const float want = p.sanitize(row.values[i]);
        // A range of 20 to 20000 with a wanted 440 allows 1e-5 * 19980, about 0.2; a range of 0 to
        // 1 allows 0.00001.
        const float tolerance = 1e-5f * std::max({1.0f, std::fabs(p.max - p.min), std::fabs(want)});
        // Negated so that a NaN difference counts as a mismatch.
        if (!(std::fabs(values_[i] - want) <= tolerance)) return false;
    }
    return true;
}

void Lv2PanelHost::findPreset() {
    // The reported row is tried first, so it wins over others with equal values; failing that, the
    // first matching row is taken.
    int found = reported_ >= 0 && matches(presets_[static_cast<std::size_t>(reported_)]) ? reported_ : -1;
    for (int i = 0; i < presetCount() && found < 0; ++i)
        if (matches(presets_[static_cast<std::size_t>(i)])) found = i;
    if (found < 0) found = reported_;  // an edited preset keeps its name
    if (found >= 0) preset_ = found;   // else the last in effect, edited, keeps it too
}

void Lv2PanelHost::settle() {
    // After a notification the first idle call only sets quiet_; the second, if nothing came in
    // between, goes on to findPreset().
    if (!quiet_) {
        quiet_ = true;
        return;
    }
    if (!unsettled_) return;
    unsettled_ = false;
    findPreset();
}

void Lv2PanelHost::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t protocol, const void* buffer) {
    if (protocol != 0 || size != sizeof(float) || buffer == nullptr) return;
    const int entry = ports_.entryOf(port);
    if (entry < 0 || static_cast<std::size_t>(entry) >= params_.size()) return;
    const auto index = static_cast<std::size_t>(entry);
    float value;
    std::memcpy(&value, buffer, sizeof value);
    values_[index] = params_[index].sanitize(value);
    // Meters have no part in matches(), and one that reports between idle calls would keep
    // clearing quiet_ and hold findPreset() off for as long as it did.
    if (!params_[index].isMeter) unsettled_ = true, quiet_ = false;
}

}  // namespace zul::plugin
