#pragma once
// A panel's choices kept in memory, for tests of what a panel reads and
// writes there.
#include <map>
#include <string>

#include "core/face/panel_choices.h"

namespace zul::test {

class KeptChoices : public ZULPanelChoices {
public:
    std::map<std::string, double, std::less<>> kept;

    std::optional<double> number(std::string_view key) const override {
        const auto it = kept.find(key);
        return it == kept.end() ? std::nullopt : std::optional<double>(it->second);
    }
    void setNumber(std::string_view key, double value) override { kept.insert_or_assign(std::string(key), value); }
};

}  // namespace zul::test
