/*
 * Turns a list of module keys into a design and a design into a running panel that can be drawn to
 * an image. designWith() makes the design; the PanelRig constructor builds the engine from it,
 * feeds the engine a tone and only then hands design, parameters and host to the view, which
 * render() draws. RigHost sits between view and engine, so that a test can pin a meter's reading
 * while controls still reach the engine.
 */
#include "tests/core/panel/panel_rig.h"

#include <cmath>

#include "core/document/catalogue.h"
#include "core/document/qt/design_new.h"
#include "core/engine/chain_setup.h"
#include "core/modules/factories.h"

namespace zul::test {

Json designWith(const std::vector<std::string>& keys, Json overrides) {
    Json d = zul::blankDesign("MY EFFECT", "EFFECT CHAIN");
    // A key for which makeSlot returns nothing is skipped without a failure, so the design can
    // have fewer slots than keys.
    for (const std::string& key : keys)
        if (const std::optional<Json> slot = zul::makeSlot(d, key)) d["slots"].push_back(*slot);
    // Applied last and key by key: an override replaces the whole top-level value, so one named
    // "slots" would drop the modules added above.
    for (auto& [k, v] : overrides.items()) d[k] = v;
    return d;
}

std::vector<std::string> oneKeyPerCategory() {
    std::vector<std::string> keys;
    for (const std::string& category : categories())
        for (const ModuleType& t : moduleTypes())
            if (t.category == category) {
                keys.push_back(t.key);
                // A category without any module type adds no key, so a position in the result is
                // not always the category's position.
                break;
            }
    return keys;
}

std::vector<std::pair<std::string, Json>> pictureDesigns() {
    const std::vector<std::string> all = oneKeyPerCategory();
    const Json strip1 = {{"name", "MY RACK"}, {"subtitle", "1U RACK"}, {"layout", "RACKSTRIP"},
                         {"stripU", 1},       {"showInput", false},    {"showOutput", false}};
    Json strip2 = strip1;
    strip2["subtitle"] = "2U RACK";
    strip2["stripU"] = 2;
    // Needs at least 12 keys, and all[12] below needs 13; the formats test asserts 13 before it
    // calls this.
    const std::vector<std::string> twelve(all.begin(), all.begin() + 12);
    Json classic = designWith({"COMP_VCA", "EQ_TILT", "DLY_DIGITAL", "REV_PLATE"}, {{"headerStyle", "CLASSIC"},
                                                                                    {"background", "WALNUT"},
                                                                                    {"skin", "SILVER"},
                                                                                    {"nameOnPanel", true},
                                                                                    {"logoStyle", "BADGE"},
                                                                                    {"knobScale", "VALUES"},
                                                                                    {"labelSize", 10},
                                                                                    {"freeSides", "WOOD"},
                                                                                    {"layout", "LUNCHBOX"},
                                                                                    {"tagline", "analog bus"}});
    classic["texts"] = Json::array({{{"text", "HAND WIRED"}, {"x", 560}, {"y", 6}, {"size", 18}, {"color", "#F0B04A"}},
                                    {{"text", "hidden"}, {"hidden", true}}});
    return {{"1u_rack", designWith({all[0], all[1], all[2], all[3]}, strip1)},
            {"2u_rack", designWith({all[4], all[5], all[6], all[7], all[8], all[12]}, strip2)},
            {"12_slot_rack", designWith(twelve)},
            {"12_slot_lunchbox", designWith(twelve, {{"layout", "LUNCHBOX"}, {"skin", "BRUSHED METAL"}})},
            {"look_classic", classic}};
}

float RigHost::get(int index) const {
    // A reading stays in force once set; an index without one falls through to the engine.
    const auto it = readings_.find(index);
    return it != readings_.end() ? it->second : EngineHost::get(index);
}

void RigHost::set(int index, float value) {
    const auto i = static_cast<std::size_t>(index);
    // The sign is tested before i is used, because a negative index converts to a huge unsigned
    // value.
    if (engine && index >= 0 && i < engine->params().size() && engine->params()[i].isMeter)
        readings_[index] = value;
    else
        EngineHost::set(index, value);
}

PanelRig::PanelRig(Json d)
    : design(std::make_shared<Json>(std::move(d))),
      engine(std::make_shared<Engine>()),
      host(std::make_shared<RigHost>(engine)),
      view(std::make_unique<ZULPanel>()) {
    engine->build(chainFromDesign(*design), makeModule);
    // An eighth of a second of a 220 Hz tone at -12 dBFS, so that meters show a level.
    constexpr unsigned kBlock = 512;
    engine->prepare(48000, kBlock, 2);
    std::vector<float> left(kBlock), right(kBlock);
    float* io[2] = {left.data(), right.data()};
    for (unsigned b = 0, n = 0; b < 12; ++b) {
        // n runs on across the blocks, so the sine has no jump at a block edge; 12 × 512 = 6144
        // samples last 0.128 s.
        for (unsigned i = 0; i < kBlock; ++i, ++n)
            left[i] = right[i] = 0.25f * static_cast<float>(std::sin(2 * M_PI * 220.0 * n / 48000.0));
        // The same buffers serve as input and output, which is why the tone is written afresh for
        // each block.
        engine->process(io, io, 2, 2, kBlock);
    }
    view->setDesign(design, &engine->params(), host);
}

gfx::Image PanelRig::render(double backingScale) {
    const QSize size = view->size();
    // Rounded up so that a fractional last pixel is kept: 901 at a scale of 1.5 gives 1352, not
    // 1351.
    gfx::Bitmap bitmap(static_cast<int>(std::ceil(size.width() * backingScale)),
                       static_cast<int>(std::ceil(size.height() * backingScale)), backingScale);
    view->drawPanel(bitmap.context(), backingScale);
    return bitmap.image();
}

}  // namespace zul::test
