#pragma once
// The panel's choices kept in the designer's settings file, as the designer
// has always kept them: one value per key, shared by every panel that uses
// the same key.
#include "core/face/panel_choices.h"
#include "platform/settings/settings.h"

namespace zul::ui {

class SettingsChoices final : public ZULPanelChoices {
public:
    // The settings must outlive this.
    explicit SettingsChoices(Settings& settings) : settings_(settings) {}

    std::optional<double> number(std::string_view key) const override;
    void setNumber(std::string_view key, double value) override;

private:
    Settings& settings_;
};

}  // namespace zul::ui
