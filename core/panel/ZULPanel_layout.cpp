// The layout pass on the view, and the layout, header and device queries the
// drawing, picking and arranging code share.
#include "core/panel/ZULPanel.h"
#include "core/panel/panel_layout.h"

using View = ZULPanel;

// Replaces the whole layout, so pointers and references into the old _L, such as those focusChain
// returns or the ones live items capture, must not be held across this call. Focus survives
// because it is kept as a pid, which focusedCtl looks up again in the new bricks. _skin is
// dereferenced here, so it must be set first.
void View::rebuild() {
    zul::ui::LayoutResult result = zul::ui::layoutPanel(design(), _table, *_skin, zul::ui::fontMeasurer());
    _scaleMode = result.scaleMode;
    _L = std::move(result.layout);
    _shown.clear();  // the next poll refills it and repaints
    applySize();
}

// Works from the parameter table and not from _L, so the answer does not depend on the last layout
// pass; gr and second are references through which further results can come back.
int View::meterFor(int slot, bool& gr, int& second) const {
    return zul::ui::meterFor(_table, slot, gr, second);
}

int View::knobIndexNamed(std::string_view name, int fallback) {
    return zul::ui::knobIndexNamed(name, fallback);
}

double View::labelAvail(const zul::ui::Brick& brick, const zul::ui::Ctl& ctl) {
    return zul::ui::labelAvail(brick, ctl);
}

void View::placeCtl(zul::ui::Ctl& ctl) {
    zul::ui::placeCtl(ctl);
}

bool View::logoOn(const zul::ui::Brick& brick) const {
    return zul::ui::logoOn(design(), brick);
}

zul::gfx::Point View::logoBase(const zul::ui::Brick& brick) const {
    return zul::ui::logoBase(brick);
}

// Measures with the same fontMeasurer that rebuild hands to the layout pass, so both work from the
// same text widths.
zul::gfx::Rect View::logoBox(const zul::ui::Brick& brick, zul::ui::LogoStyles* styles) const {
    return zul::ui::logoBox(design(), *_skin, zul::ui::fontMeasurer(), brick, styles);
}

zul::gfx::Rect View::titleBox(const zul::ui::Brick& brick) const {
    return zul::ui::titleBox(design(), *_skin, zul::ui::fontMeasurer(), brick);
}

// Returned by value, with its own strings and rectangles, so the list stays usable after a
// rebuild, though its positions then describe the earlier layout.
std::vector<std::pair<std::string, zul::gfx::Rect>> View::headerItems() const {
    return zul::ui::headerItems(_L, design());
}

int View::devGroupCount() const {
    return zul::ui::device::devGroupCount(_L);
}

std::string View::devGroupKey(int i) const {
    return zul::ui::device::devGroupKey(_L, i);
}

// Takes the layout alone, without the drag state that devGroupRect also passes on.
zul::gfx::Rect View::devGroupRect0(int i) const {
    return zul::ui::device::devGroupRect0(_L, i);
}

// Reads deviceDrag() afresh on each call, so the result can change during a drag while _L stays
// the same.
zul::gfx::Point View::devOffset(int i) const {
    return zul::ui::device::devOffset(_L, deviceDrag(), i);
}

zul::gfx::Rect View::devGroupRect(int i) const {
    return zul::ui::device::devGroupRect(_L, deviceDrag(), i);
}

zul::gfx::Rect View::devFaceRect() const {
    return zul::ui::device::devFaceRect(_L);
}
