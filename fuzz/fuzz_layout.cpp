// The panel's layout pass over a parsed design, with the parameter list of
// the engine built from it: at most kMaxSlots module bricks, a panel of at
// most kMaxPanelSide a side, and finite geometry throughout.
#include <QGuiApplication>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/document/design_file.h"
#include "core/document/design_limits.h"
#include "core/document/skins.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/modules/factories.h"
#include "core/panel/panel_layout.h"
#include "fuzz/fuzz_input.h"

using zul::fuzz::require;

namespace {

// Every code point advances by half the font size plus the kern; the layout
// is tested without the cost of real fonts.
class FixedAdvance final : public zul::ui::TextMeasurer {
public:
    zul::gfx::Size measure(std::string_view utf8, const zul::gfx::TextStyle& style) const override {
        double n = 0;
        for (unsigned char ch : utf8)
            if ((ch & 0xC0) != 0x80) ++n;
        return {n * (0.5 * style.font.size + style.kern), 1.25 * style.font.size};
    }
};

bool finite(const zul::gfx::Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);  // fonts are looked up by name in the pass
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<zul::Json> design =
        zul::parseDesign(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!design) return 0;
    zul::Engine engine;
    engine.build(zul::chainFromDesign(*design), zul::makeModule);
    static const FixedAdvance measurer;
    const zul::ui::Skin& skin = zul::ui::skinNamed(zul::dstr(*design, "skin", "ORIGINAL LOOK"));
    const zul::ui::Layout L = zul::ui::layoutPanel(*design, engine.params(), skin, measurer).layout;

    require(L.W >= 0 && L.W <= zul::kMaxPanelSide && L.H >= 0 && L.H <= zul::kMaxPanelSide);
    std::size_t modules = 0;
    for (const zul::ui::Brick& b : L.bricks) {
        modules += b.slot >= 0 ? 1 : 0;
        require(finite(b.rect) && finite(b.meterRect) && finite(b.titleRect));
        require(std::isfinite(b.powerPt.x) && std::isfinite(b.powerPt.y));
        for (const zul::ui::Ctl& k : b.ctls) require(finite(k.hit) && finite(k.labelRect) && std::isfinite(k.r));
    }
    require(modules <= zul::kMaxSlots);
    for (const zul::ui::Ctl& k : L.devKnobs) require(finite(k.hit));
    return 0;
}
