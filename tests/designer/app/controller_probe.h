#pragma once
// What tests read and set inside a controller that nothing else needs: the
// document's and the audio's file, the inspector page shown, the top bar's
// buttons, the undo and redo items, the close-up's picture, the guide, and
// the screen colour sampler. A friend of the controller.
#include <QAction>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/panel/ZULPanel.h"
#include "designer/app/ZULController.h"
#include "designer/app/view_kit.h"

struct ControllerProbe {
    ZULController& c;

    const std::optional<std::filesystem::path>& docURL() const { return c._docURL; }
    // The audio file the preview plays; none while a demo loop plays.
    const std::optional<std::filesystem::path>& audioFile() const { return c._audioFile; }
    app::InspectorTab inspectorTab() const { return c._inspectorTab; }
    // The inspector page alone, without selecting its segment or rebuilding.
    void setInspectorTabOnly(app::InspectorTab tab) const { c._inspectorTab = tab; }
    const std::vector<ZULController::TopBtn>& topButtons() const { return c._topBtns; }
    QAction* undoAction() const { return c._undoAction; }
    QAction* redoAction() const { return c._redoAction; }
    ZULPassView* guideView() const { return c._guide; }
    // The module close-up's picture.
    const zul::gfx::Image& liftImage() const { return c._liftImg; }
    void setScreenColorSampler(ZULController::ColorSampler sampler) const { c._sampleScreenColor = std::move(sampler); }
};

inline ControllerProbe probe(ZULController& c) { return {c}; }
