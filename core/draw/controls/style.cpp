/*
 * Finds the style a context draws with, installing the context's own default one when none is set.
 */
#include "core/draw/controls/style.h"

#include <memory>

namespace zul::ui::kit {

Style& style(zul::gfx::Context& c) {
    if (auto* s = dynamic_cast<Style*>(c.style())) return *s;
    if (!c.ownStyle()) c.adoptStyle(std::make_unique<Style>());
    c.setStyle(c.ownStyle());
    return static_cast<Style&>(*c.ownStyle());
}

}  // namespace zul::ui::kit
