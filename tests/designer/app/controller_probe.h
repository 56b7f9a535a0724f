#pragma once
// What tests read and set inside a controller that nothing else needs: the
// design session, the audio's file, the autosave's files, the automation run, a panel gesture,
// setting the inspector page alone, the top bar's buttons, the guide, the
// notice shown, the document's label, the action behind an inspector
// control, and the screen colour sampler. A friend of the controller.
#include <QAction>
#include <QLabel>
#include <QVariant>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/panel/ZULPanel.h"
#include "designer/app/ZULController.h"
#include "designer/app/automation_run.h"
#include "designer/app/autosave_files.h"
#include "designer/app/document_commands.h"
#include "designer/app/overlays.h"
#include "designer/app/transport.h"
#include "designer/app/top_bar.h"
#include "designer/kit/view_kit.h"
#include "designer/inspector/row_kit.h"

struct ControllerProbe {
    ZULController& c;

    // The audio file the preview plays; none while a demo loop plays.
    const std::optional<std::filesystem::path>& audioFile() const { return c.transport().audioFile(); }
    // The inspector page alone, without selecting its segment or rebuilding.
    void setInspectorTabOnly(zul::designer::InspectorTab tab) const { c._inspectorTab = tab; }
    const std::vector<zul::designer::TopBtn>& topButtons() const { return c.topBar().buttons(); }
    // Which autosave file the controller writes, and its backup.
    zul::designer::AutosaveFiles& autosave() const { return c.autosave(); }
    // The design session, for what tests set up or read of it (undo steps, the dirty flag, the autosave).
    zul::designer::DesignSession& session() const { return c.session(); }
    // The automation run the controller owns, whose drivers tests call directly.
    zul::designer::AutomationRun& automation() const { return c.automation(); }
    // What the panel reports when a gesture on one of its controls begins or ends.
    void panelGesture(bool begin) const { c.panelGesture(begin); }
    ZULPassView* guideView() const { return c.overlays().guideView(); }
    // The notice shown under the preview; empty when none shows.
    std::string noticeText() const {
        const QLabel* notice = c.overlays().notice();
        return notice && !notice->isHidden() ? notice->text().toStdString() : std::string();
    }
    // The document's name with the unsaved mark while a design with a file has unsaved edits.
    std::string documentLabel() const {
        std::string label = c.document().name();
        if (c.document().file() && c.session().dirty()) label += std::string(" ") + zul::designer::TopBar::kEditedMark;
        return label;
    }
    // The action object that a control of the current inspector page fires
    // (the control's target); null for any other object or after a rebuild.
    ZULAction* inspectorAction(const QObject* control) const {
        if (!control) return nullptr;
        const auto id = control->property(zul::designer::RowKit::kActionProperty).value<quintptr>();
        if (!id) return nullptr;
        for (const std::shared_ptr<ZULAction>& a : c._actions)
            if (reinterpret_cast<quintptr>(a.get()) == id) return a.get();
        return nullptr;
    }
    void setScreenColorSampler(ZULController::ColorSampler sampler) const { c._sampleScreenColor = std::move(sampler); }
};

inline ControllerProbe probe(ZULController& c) { return {c}; }
