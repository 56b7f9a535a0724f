#pragma once
// Where the runtime panel draws an element of a saved design.
#include <memory>

#include "core/document/design.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "core/modules/factories.h"
#include "designer/panel_editor/panel_editor.h"

namespace zul::test::e2e {

// The left edge of a control of slot 0 on the runtime panel of a design.
inline double controlLeft(const zul::Json& design, const char* key) {
    auto shared = std::make_shared<zul::Json>(design);
    auto engine = std::make_shared<zul::Engine>();
    engine->build(zul::chainFromDesign(*shared), zul::makeModule);
    ZULPanel panel;
    const zul::designer::PanelEditor editor(panel);
    panel.setDesign(shared, &engine->params(), std::make_shared<EngineHost>(engine));
    return editor.rectForPick({{"type", "control"}, {"slot", 0}, {"key", key}}).x;
}

}  // namespace zul::test::e2e
