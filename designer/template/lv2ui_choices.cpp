/*
 * Holds the panel's numeric choices as one JSON object and converts it to and from text. A choice
 * set by the panel is stored, then sent out as the whole set; a set arriving as text replaces the
 * stored one without being sent back, so the two directions do not echo.
 */
#include "designer/template/lv2ui_choices.h"

#include <cmath>

namespace zul::plugin {
namespace {

// Never throws: bytes that are not UTF-8 in a key are replaced.
std::string textOf(const Json& set) {
    return set.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::optional<double> Lv2PanelChoices::number(std::string_view key) const {
    const auto it = kept_.find(std::string(key));
    if (it == kept_.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

void Lv2PanelChoices::setNumber(std::string_view key, double value) {
    if (key.empty() || !std::isfinite(value)) return;
    // Changed on a copy, so that a set whose text passes kMaxText leaves kept_ as it was.
    Json next = kept_;
    next[std::string(key)] = value;
    std::string text = textOf(next);
    if (text.size() > kMaxText) return;
    kept_ = std::move(next);
    // kept_ is already replaced here, so a `send` that calls number() reads the new value.
    if (send) send(text);
}

bool Lv2PanelChoices::adopt(std::string_view text) {
    if (text.size() > kMaxText) return false;
    if (text.empty()) {
        kept_ = Json::object();
        return true;
    }
    // With exceptions off, malformed text gives a discarded value, which is no object and fails
    // the next test.
    Json parsed = Json::parse(text, nullptr, false);
    if (!parsed.is_object()) return false;
    Json kept = Json::object();
    for (auto it = parsed.begin(); it != parsed.end(); ++it)
        if (it.value().is_number() && std::isfinite(it.value().get<double>())) kept[it.key()] = it.value().get<double>();
    kept_ = std::move(kept);
    return true;
}

std::string Lv2PanelChoices::text() const {
    return textOf(kept_);
}

}  // namespace zul::plugin
