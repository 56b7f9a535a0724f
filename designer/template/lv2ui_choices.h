#pragma once
// The panel's choices of one open plug-in UI (the size box's zoom, a device's
// meter switch), kept where the plug-in keeps them: in its state, which the
// host saves with the session, per instance. The UI holds the copy the
// plug-in last told it; a choice the panel makes is kept here at once and
// handed to `send` as the whole set, one JSON object of numbers, for the
// plug-in to keep. Nothing is written to any file.
//
// Main thread only.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/document/design.h"
#include "core/face/panel_choices.h"

namespace zul::plugin {

class Lv2PanelChoices final : public ZULPanelChoices {
public:
    // The longest text of choices taken from, or sent to, the plug-in.
    static constexpr std::size_t kMaxText = 8192;

    // Called with the whole set's text after every choice the panel makes.
    std::function<void(const std::string& text)> send;

    std::optional<double> number(std::string_view key) const override;
    // Ignored for an empty key, a non-finite value, and when the set would
    // outgrow kMaxText.
    void setNumber(std::string_view key, double value) override;

    // Takes the set the plug-in reports, in place of the one held: a JSON
    // object whose finite numbers are kept (anything else in it is passed
    // over). False, with the set unchanged, for any other text or one longer
    // than kMaxText. An empty text is an empty set.
    bool adopt(std::string_view text);

    std::string text() const;

private:
    Json kept_ = Json::object();
};

}  // namespace zul::plugin
