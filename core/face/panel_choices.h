#pragma once
// What a panel keeps of its user's own choices that are no parameter of the
// plug-in: the zoom picked in the size box, a device's meter switch. Kept by
// key, as numbers. The designer keeps them in its settings
// (core/panel/settings_choices.h); an exported plug-in's UI keeps them in the
// host's session, per instance, through the plug-in's state. The panel
// neither knows nor cares which.
//
// Main thread only.
#include <optional>
#include <string_view>

class ZULPanelChoices {
public:
    virtual ~ZULPanelChoices() = default;

    // The number kept under key; none when nothing is kept there.
    virtual std::optional<double> number(std::string_view key) const = 0;
    // Keeps a number under key (a non-empty key; a finite value).
    virtual void setNumber(std::string_view key, double value) = 0;

    // A flag is a number: 1 on, 0 off; any other number but 0 reads as on.
    bool flag(std::string_view key, bool fallback = false) const {
        const std::optional<double> v = number(key);
        return v ? *v != 0 : fallback;
    }
    void setFlag(std::string_view key, bool on) { setNumber(key, on ? 1 : 0); }
};
