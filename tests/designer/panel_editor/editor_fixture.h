#pragma once
// The editor tests' fixture: an editor attached to the panel tests' input
// view (tests/core/panel/input_fixture.h), which sends events in panel
// units, with the editor's interaction state in reach. The view is `panel`.
#include <string>
#include <utility>
#include <vector>

#include "designer/panel_editor/panel_editor.h"
#include "platform/gfx/recorder.h"
#include "tests/core/panel/input_fixture.h"

namespace zul::test {

// The view an EditView attaches to, made before the editor and gone after it.
struct EditedPanel {
    InputView panel;
};

using zul::GuideKind;

class EditView : public EditedPanel, public designer::PanelEditor {
public:
    EditView() : designer::PanelEditor(panel) {}

    // The arrange overlay alone, into a fresh recording.
    const gfx::Recorder& overlay() {
        rec.clear();
        gfx::Context& ctx = rec;
        drawArrangeOverlay(ctx);
        return rec;
    }

    DragKind arrKind() const { return _arrKind; }
    int arrB() const { return _arrB; }
    int arrC() const { return _arrC; }
    const std::string& arrKey() const { return _arrKey; }
    gfx::Point snapD() const { return _snapD; }
    gfx::Rect growPreview() const { return _growPreview; }
    bool band() const { return _band; }
    bool groupDragging() const { return _groupDrag; }
    bool groupResizing() const { return _groupResize; }
    double groupF() const { return _groupF; }
    gfx::Point groupD() const { return _groupD; }
    bool dropOn() const { return _dropOn; }
    gfx::Rect dropRect() const { return _dropRect; }
    GuideKind pendingType() const { return _pgType; }
    double pendingPos() const { return _pgPos; }
    gfx::Point masterD() const { return _mlD; }
    double masterS() const { return _mlS; }
    bool masterDrag() const { return _mlDrag; }
    void setGuidesInUse(std::vector<std::pair<bool, double>> g) { _guides = std::move(g); }
    void setBand(gfx::Point a, gfx::Point b) {
        _band = true;
        _bandStart = a;
        _bandEnd = b;
    }
    void setPendingDrag(GuideKind kind, int index, double pos) {
        _pgType = kind;
        _gdIndex = index;
        _pgPos = pos;
    }

    gfx::Recorder rec;
};

}  // namespace zul::test
