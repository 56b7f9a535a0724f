// The panel object: construction, design hand-over, zoom and frame, cache
// dropping, modes and parameter lookup.
#include "core/panel/ZULPanel.h"

#include <algorithm>
#include <cmath>

#include "core/document/numeric.h"

using View = ZULPanel;

View::ZULPanelView_QQZULUIDQQ000000(QWidget* parent)
    : QWidget(parent), _skin(&zul::ui::skinNamed("")) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);  // its controls take the keyboard (ZULPanel_focus.cpp)
}

View::~ZULPanelView_QQZULUIDQQ000000() {
    _edit = nullptr;  // nothing is offered to an editor from here on
    stopPolling();
}

namespace {

bool sameEntry(const zul::FlatParam& a, const zul::FlatParam& b) {
    return a.name == b.name && a.shortName == b.shortName && a.min == b.min && a.max == b.max && a.def == b.def &&
           a.moduleDef == b.moduleDef &&
           a.unit == b.unit && a.labels == b.labels && a.isMeter == b.isMeter && a.noPreset == b.noPreset &&
           a.noKnob == b.noKnob && a.slot == b.slot && a.index == b.index && a.lockedBy == b.lockedBy;
}

// Equal lists draw equal controls: the live layer keeps what it drew of them.
bool sameEntries(const std::vector<zul::FlatParam>& a, const std::vector<zul::FlatParam>& b) {
    return std::ranges::equal(a, b, sameEntry);
}

}  // namespace

const zul::Json& View::design() const {
    static const Json empty = Json::object();
    return _design ? *_design : empty;
}

void View::setDesign(std::shared_ptr<const Json> design,
                                              const std::vector<zul::FlatParam>* table,
                                              std::shared_ptr<ZULPanelHost> host) {
    _design = std::move(design);
    if (table != &_table) {
        std::vector<zul::FlatParam> next = table ? *table : std::vector<zul::FlatParam>{};
        if (!sameEntries(next, _table)) {
            ++_tableGeneration;
            _focusPid = -1;  // the index may name another parameter now
        }
        _table = std::move(next);
    }
    _host = std::move(host);  // the previous host (and the engine it wraps) may end here
    _skin = &zul::ui::skinNamed(zul::dstr(this->design(), "skin", "ORIGINAL LOOK"));
    rebuild();
}

void View::setUiScale(double scale) {
    if (!std::isnan(scale)) _uiScale = std::clamp(scale, _smallestUiScale, 4.0);  // no zoom comes of NaN
    applySize();
}

void View::applySize() {
    const int w = zul::truncSat<int>(std::round(_L.W * _uiScale));
    const int h = zul::truncSat<int>(std::round(_L.H * _uiScale));
    if (size() != QSize(w, h)) {
        resize(w, h);
        zul::ui::callOut(onResize, zul::gfx::Size{static_cast<double>(w), static_cast<double>(h)});
    }
    invalidateCache();
}

void View::invalidateCache() {
    _staticStale = true;
    _pendingAll = true;
    ++_cacheGeneration;
    update();
}

void View::adjustBrick(std::size_t index, const std::function<void(zul::ui::Brick&)>& change) {
    if (index >= _L.bricks.size() || !change) return;
    change(_L.bricks[index]);
    invalidateCache();
}

void View::setChoices(ZULPanelChoices* choices) {
    _choices = choices;
    if (choices != _settingsChoices.get()) _settingsChoices.reset();
    choicesChanged();
}

void View::setSettings(zul::Settings* settings) {
    auto kept = settings ? std::make_unique<zul::ui::SettingsChoices>(*settings) : nullptr;
    setChoices(kept.get());
    _settingsChoices = std::move(kept);
}

void View::choicesChanged() {
    _dev.meterOffLoaded = false;  // the FET device reads its meter switch again at its next repaint
    _pendingAll = true;
    update();
}

void View::setEditMode(bool on) {
    _editMode = on;
    invalidateCache();
}

void View::setArrangeMode(bool on) {
    _arrangeMode = on;
    if (_edit) _edit->arrangeModeChanged(on);
    update();
}

void View::setEditHooks(zul::ui::PanelEditHooks* hooks) {
    if (hooks == _edit) return;
    _edit = hooks;
    invalidateCache();
}

void View::setSelectedSlot(int slot) {
    if (slot == _selectedSlot) return;
    _selectedSlot = slot;
    invalidateCache();
}

const zul::FlatParam* View::param(int index) const {
    if (index < 0 || index >= static_cast<int>(_table.size())) return nullptr;
    return &_table[static_cast<std::size_t>(index)];
}

bool View::stripHasModules() const {
    return std::ranges::any_of(_L.bricks, [](const zul::ui::Brick& b) { return b.slot >= 0; });
}
