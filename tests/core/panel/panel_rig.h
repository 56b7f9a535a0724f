#pragma once
// A panel on a real engine: a design with modules from the catalogue, the
// engine built from it and run on a test tone so that meters read live
// values, and the panel view handed all three.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "core/panel/ZULPanel.h"
#include "platform/gfx/image.h"

namespace zul::test {

// A blank design (every top-level default) with one slot per module key, in order.
Json designWith(const std::vector<std::string>& keys, Json overrides = Json::object());

// The first module type of each catalogue category, in category order.
std::vector<std::string> oneKeyPerCategory();

// The designs of the format and look pictures, by picture name: "1u_rack",
// "2u_rack", "12_slot_rack", "12_slot_lunchbox" and "look_classic".
std::vector<std::pair<std::string, Json>> pictureDesigns();

// The engine's host, whose meters read what a test sets (set on a meter's
// index) instead of the engine's reading; controls pass to the engine.
class RigHost : public EngineHost {
public:
    using EngineHost::EngineHost;
    float get(int index) const override;
    void set(int index, float value) override;

private:
    std::map<int, float> readings_;
};

struct PanelRig {
    explicit PanelRig(Json design);

    std::shared_ptr<Json> design;
    std::shared_ptr<Engine> engine;
    std::shared_ptr<RigHost> host;
    std::unique_ptr<ZULPanel> view;

    // The whole panel drawn at the view's zoom and this backing scale.
    gfx::Image render(double backingScale);
};

}  // namespace zul::test
