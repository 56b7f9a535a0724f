#pragma once
// The state one layout pass carries from stage to stage, and the stages.
// Internal to the panel's layout; see panel_layout.h for the entry point.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/panel/panel_layout.h"

namespace zul::ui::pass {

struct Pass {
    Pass(const Json& d, const std::vector<FlatParam>& t, const Skin& s, const TextMeasurer& m)
        : design(d), table(t), skin(s), text(m) {}

    const Json& design;
    const std::vector<FlatParam>& table;
    const Skin& skin;
    const TextMeasurer& text;

    Layout L;
    int scaleMode = 0;

    // Design settings, read once at the start of the pass.
    std::string layoutName;   // "layout"
    bool rack = false;        // "layout" is "RACK"
    bool stripLayout = false; // "layout" is "RACKSTRIP"
    bool edgeToEdge = true;
    double headerMinW = 560;  // smallest width the header needs
    double r = 21;            // panel knob radius
    int rows = 3;             // requested control rows, at least 1
    bool numberScales = false;
    bool nameOnPanel = false;
    std::string rackEars;     // "rackEars" with "SKIN DEFAULT" resolved
    int skinMaterial = 1;     // faceplate material of plates that take the skin's
    int globalKnob = 0;       // knob style code of design "knobStyle"
    std::vector<const Json*> slots;  // the usable slot dictionaries, in order
    const Json* labels = nullptr;    // design "labels"
    std::map<std::string, int, std::less<>> roleMap;  // strip layout: role -> slot, -1 none

    // Bricks.
    std::vector<Brick> modules;
    Brick in, out;
    bool haveIO = false;  // the table holds the globals, so the two IO bricks exist

    // Arrangement inputs shared by the three arrangements.
    double margin = 0, gap = 0, topOff = 0, bodyTop = 0;
    double cellW = 0, cellH = 0, headerW = 560, earW = 26;

    const Json& slot(int i) const;  // the slot dictionary of usable slot i (an empty one when none)
    int paramOf(int slot, std::string_view name) const;  // first entry of that slot with that short name
    int onSwitchOf(int slot) const;                        // the slot's on-switch entry
};

// Contrast ink for a plate colour: 0x1E1E1E on light plates, else 0xEDE3CF.
int contrast(int rgb);
// A number read only when it is a number (else def), limited to
// ±kMaxPanelSide: every number the layout reads from a design comes through
// here, so positions, sizes and growths stay finite and drawable.
double num(const Json& dict, std::string_view key, double def);
// v limited to lo..hi; the lower bound wins when the bounds cross.
double clampLow(double v, double lo, double hi);
// c rounded up to an even number.
int even(int c);
// Upper-cased UTF-8 text.
std::string upper(std::string_view utf8);
// Moves a rectangle into the box: to its near edge when it is at least as
// large as the box or lies before it, else no further than its far edge; a
// rectangle (or box) without width stays, one without height keeps its y.
void clampInto(gfx::Rect& r, const gfx::Rect& box);
// Moves every part of a control by (dx, dy).
void moveCtl(Ctl& c, double dx, double dy);
// The brick has a meter (a source), and a needle one.
inline bool hasMeter(const Brick& b) { return b.meterPid >= 0; }
bool isRoundMeter(const Brick& b);

void readSettings(Pass& p);           // design settings
void buildModuleBricks(Pass& p);      // one brick per slot, with controls and meter source
void buildControls(Pass& p, Brick& b, const Json& slot, int i);
void buildStripRoles(Pass& p);        // strip layout's role map
void buildIoBricks(Pass& p);          // the input and output bricks
std::vector<Brick> brickList(const Pass& p);
void arrangeLunchbox(Pass& p, std::vector<Brick> list);
void arrangeRack(Pass& p, std::vector<Brick> list);
void arrangeStrip(Pass& p, std::vector<Brick> list);
void spreadControlRows(Layout& L);    // tall rack: widen, then spread every unit's columns
void applyShifts(Pass& p);            // per-slot element shifts
void applyLooks(Pass& p);             // looks, strip looks and placement overrides
void layoutDevice(Pass& p);           // device panels
// Whatever the design asks for, the panel is at most kMaxPanelSide a side:
// what lies beyond is cut off, bricks that start beyond it are dropped, and
// the strip's plate ends at its edge.
void cutToPanel(Layout& L);
double headerMinWidth(const Pass& p); // at the start of the pass
void layoutHeader(Pass& p);           // the header over the final width

}  // namespace zul::ui::pass
