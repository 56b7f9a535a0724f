#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/document/design_keys.h"
#include "core/document/design_limits.h"
#include "core/document/meter_types.h"
#include "core/document/skins.h"
#include "core/document/numeric.h"
#include "core/document/usable_slots.h"
#include "core/panel/layout_pass.h"

namespace zul::ui {
namespace pass {

const Json& Pass::slot(int i) const {
    static const Json empty = Json::object();
    return i >= 0 && i < static_cast<int>(slots.size()) ? *slots[static_cast<std::size_t>(i)] : empty;
}

int Pass::paramOf(int s, std::string_view name) const {
    for (std::size_t k = 0; k < table.size(); ++k)
        if (table[k].slot == s && table[k].shortName == name) return static_cast<int>(k);
    return -1;
}

int Pass::onSwitchOf(int s) const {
    for (std::size_t k = 0; k < table.size(); ++k)
        if (table[k].slot == s && table[k].index == -1) return static_cast<int>(k);
    return -1;
}

int contrast(int rgb) {
    return contrastInk(rgb);
}

double num(const Json& dict, std::string_view key, double def) {
    return panelNumber(dnum(dict, key, def), def);
}

double clampLow(double v, double lo, double hi) {
    return std::max(lo, std::min(v, hi));
}

int even(int c) {
    return (c + 1) & ~1;
}

std::string upper(std::string_view utf8) {
    // Not toStdString: a Qt 5 host that exported Qt 5's inline copy would get
    // our call (see ZULPanel_poll.cpp) and hand back nothing.
    const QByteArray bytes = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUpper().toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void clampInto(gfx::Rect& r, const gfx::Rect& box) {
    if (!(r.w > 0) || !(box.w > 0)) return;
    r.x = r.w >= box.w || r.x < box.x ? box.x : std::min(r.x, box.maxX() - r.w);
    if (!(r.h > 0) || !(box.h > 0)) return;
    r.y = r.h >= box.h || r.y < box.y ? box.y : std::min(r.y, box.maxY() - r.h);
}

void moveCtl(Ctl& c, double dx, double dy) {
    c.c = c.c + gfx::Point{dx, dy};
    c.hit = c.hit.offset(dx, dy);
    c.labelRect = c.labelRect.offset(dx, dy);
}

bool isRoundMeter(const Brick& b) {
    return meterIsRound(b.meterStyle);
}

// "knobSize" as a size class: truncated toward zero; a value that does not fit
// an int counts as negative.
static double knobRadiusOf(const Json& design) {
    const double v = dnum(design, "knobSize", 1);  // a size class, read whole: no clamp here
    const double t = std::trunc(std::isnan(v) ? 1 : v);
    const int k = t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max() ? truncSat<int>(t) : -1;
    return k < 1 ? 16 : k == 1 ? 21 : 27;
}

static int scaleModeOf(std::string_view scale) {
    if (scale == "DOTS") return 1;
    if (scale == "NUMBERS") return 2;
    if (scale == "NONE") return 3;
    if (scale == "VALUES") return 4;
    return 0;
}

void readSettings(Pass& p) {
    const Json& d = p.design;
    Layout& L = p.L;
    L.bar = dstr(d, "headerStyle", "BAR") != "CLASSIC";
    L.strip = !L.bar && dbool(d, "strip", true) ? 36 : 0;
    L.headerH = L.bar ? 40 : 60;
    p.edgeToEdge = dbool(d, "edgeToEdge", true);
    p.headerMinW = headerMinWidth(p);
    p.r = knobRadiusOf(d);
    p.rows = rowsOf(d);
    p.layoutName = dstr(d, "layout");
    p.rack = p.layoutName == "RACK";
    p.stripLayout = p.layoutName == "RACKSTRIP";

    std::string scale = dstr(d, "knobScale", "SKIN DEFAULT");
    if (scale == "SKIN DEFAULT") scale = p.skin.knobScale ? p.skin.knobScale : "TICKS";
    p.scaleMode = scaleModeOf(scale);
    p.numberScales = p.scaleMode == 2 || p.scaleMode == 4;

    p.nameOnPanel = dbool(d, "nameOnPanel", false);
    p.rackEars = dstr(d, "rackEars", "SKIN DEFAULT");
    if (p.rackEars == "SKIN DEFAULT") p.rackEars = "HEAVY SLOTTED";
    L.sideStyle = dstr(d, "freeSides", "NONE");
    L.sideW = !p.rack && L.sideStyle != "NONE" ? 26 : 0;
    p.skinMaterial = ui::skinMaterial(p.skin, 1);  // plate style 9 counts as painted here

    const Json& all = darr(d, "slots");
    for (std::size_t pos : designSlots(d)) p.slots.push_back(&all[pos]);
    p.labels = &ddict(d, "labels");
    p.globalKnob = knobIndexNamed(dstr(d, "knobStyle", "SKIN DEFAULT"), p.skin.knobStyle);
    if (p.stripLayout) buildStripRoles(p);
}

std::vector<Brick> brickList(const Pass& p) {
    std::vector<Brick> list;
    list.reserve(p.modules.size() + 2);
    if (p.haveIO && dbool(p.design, "showInput", true)) list.push_back(p.in);
    list.insert(list.end(), p.modules.begin(), p.modules.end());
    if (p.haveIO && dbool(p.design, "showOutput", true)) list.push_back(p.out);
    return list;
}

// Margins, cells and widths shared by the three arrangements.
static void arrangementInputs(Pass& p) {
    p.margin = p.edgeToEdge ? 0 : 14;
    p.gap = p.edgeToEdge ? 0 : 10;
    p.topOff = p.edgeToEdge ? 0 : 4;
    p.bodyTop = p.L.strip + p.L.headerH;
    p.cellW = std::max(76.0, 2 * p.r + 40) + (p.numberScales ? 22 : 0);
    p.cellH = 2 * p.r + 58 + (p.numberScales ? 26 : 0);
    p.headerW = std::max(560.0, p.headerMinW);
    p.earW = dstr(p.design, "rackEars", "SKIN DEFAULT") == "NONE" ? 0 : 26;
}

void cutToPanel(Layout& L) {
    L.W = std::min(L.W, kMaxPanelSide);
    L.H = std::min(L.H, kMaxPanelSide);
    std::erase_if(L.bricks, [&](const Brick& b) { return !(b.rect.x < L.W && b.rect.y < L.H); });
    L.stripR.w = std::min(L.stripR.w, L.W - L.stripR.x);
    L.stripR.h = std::min(L.stripR.h, L.H - L.stripR.y);
}

}  // namespace pass

LayoutResult layoutPanel(const Json& design, const std::vector<FlatParam>& table, const Skin& skin,
                         const TextMeasurer& text) {
    static const Json empty = Json::object();
    pass::Pass p(design.is_object() ? design : empty, table, skin, text);
    pass::readSettings(p);
    pass::buildModuleBricks(p);
    pass::buildIoBricks(p);

    pass::arrangementInputs(p);
    std::vector<Brick> list = pass::brickList(p);
    p.L.bricks.clear();
    p.L.stripOn = p.layoutName == "RACKSTRIP";
    if (p.L.stripOn)
        pass::arrangeStrip(p, std::move(list));
    else if (p.layoutName == "RACK")
        pass::arrangeRack(p, std::move(list));
    else
        pass::arrangeLunchbox(p, std::move(list));
    pass::applyShifts(p);

    pass::applyLooks(p);
    pass::layoutDevice(p);
    pass::cutToPanel(p.L);
    pass::layoutHeader(p);
    return {std::move(p.L), p.scaleMode};
}

}  // namespace zul::ui
