#include "core/panel/settings_choices.h"

#include <cmath>

namespace zul::ui {

std::optional<double> SettingsChoices::number(std::string_view key) const {
    if (key.empty() || !settings_.has(key)) return std::nullopt;
    // A flag stored as text ("true", "YES") by earlier versions reads as 1.
    const double n = settings_.number(key);
    return n == 0 && settings_.flag(key) ? 1.0 : n;
}

void SettingsChoices::setNumber(std::string_view key, double value) {
    if (!key.empty() && std::isfinite(value)) settings_.setNumber(key, value);
}

}  // namespace zul::ui
