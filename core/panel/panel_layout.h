#pragma once
// The panel's layout pass: a pure function from the design, the flat
// parameter list, the skin and a text measurer to a zul::ui::Layout, with the
// helpers the panel's drawing, picking and arranging share with it. Panel units
// (points at zoom 1), origin top left, y down. Nothing here writes the design,
// and no design content stops the pass.
#include <span>
#include <string_view>
#include <vector>

#include "core/document/design.h"
#include "core/document/skins.h"
#include "core/face/flat_param.h"
#include "core/face/layout.h"
#include "core/panel/text_measure.h"

namespace zul::ui {

struct LayoutResult {
    Layout layout;
    int scaleMode = 0;  // panel-wide knob scale: 0 ticks, 1 dots, 2 numbers, 3 none, 4 values
};

// Lays the design out: settings and module bricks, controls and meter sources,
// the input and output bricks, one arrangement (lunchbox, rack or strip) with
// the per-slot element shifts, looks and placement overrides, device panels
// and the header. A design that is no dictionary counts as an empty one.
LayoutResult layoutPanel(const Json& design, const std::vector<FlatParam>& table, const Skin& skin,
                         const TextMeasurer& text);

// Code of the knob style with exactly this name when it is 0 or more; fallback
// for "SKIN DEFAULT", the separator row and unknown names.
int knobIndexNamed(std::string_view name, int fallback);

// The flat index the meter of engine slot `slot` shows, -1 when its module
// publishes no meter value: the first gain-reduction value by name priority
// (gr true, `second` the next gain-reduction match), else the first level value.
int meterFor(const std::vector<FlatParam>& table, int slot, bool& gr, int& second);

// Width available for a control's label: twice the distance to the nearer
// side wall less 8, narrowed by neighbours on the same row, never below the
// label box's own width.
double labelAvail(const Brick& brick, const Ctl& ctl);

// Derives a control's hit and label boxes from its centre, radius and label gap.
void placeCtl(Ctl& ctl);

// Start indices of k rows of modules of the given widths (ascending, first 0)
// minimising the widest row; among equal cuts the last row starts earliest.
// One start (0) for k below 2 or no widths; k above the count acts as the count.
std::vector<int> partitionRows(std::span<const double> widths, int k);

// One item of a control row: a control, or the meter (ctl -1).
struct RowItem {
    double x = 0;  // centre x
    double w = 0;  // width the item needs
    int ctl = -1;  // index in the brick's ctls; -1 for the meter
};
// The brick's controls grouped into rows by centre y (within 2 points), each
// sorted by x; the meter it shows (a needle, a bar or a display) joins the
// first row whose controls it reaches, from knob tops to value texts.
std::vector<std::vector<RowItem>> controlRows(const Brick& brick);
// The columns of those rows, sorted by x: controls of any row whose centres
// lie within 2 points of each other share one, as wide as its widest; the
// meter, when it joined a row, is a column of its own.
std::vector<RowItem> controlColumns(const Brick& brick);

}  // namespace zul::ui
