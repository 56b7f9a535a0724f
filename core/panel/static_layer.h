#pragma once
// The panel's static layer: everything that does not follow parameter values
// (background, header band and boxes, module plates with their titles, logos
// and control labels, device art, side pieces, header texts and free texts),
// drawn into the given context in layout points (y down) while the panel
// rebuilds its cached bitmap. Also the small services the designer shares:
// the header colour, the free texts' style and frame, the push-button style.
#include <cstddef>

#include "core/document/design.h"
#include "core/document/skins.h"
#include "core/draw/faceplates/device_panel.h"
#include "core/face/layout.h"
#include "core/panel/text_measure.h"
#include "platform/gfx/text.h"

namespace zul::ui {

// What the static layer draws from.
struct StaticScene {
    const Json& design;  // an empty dictionary when the panel has none
    const Skin& skin;
    const Layout& L;
    const TextMeasurer& text;    // measures titles, labels and header texts
    device::ArrangeDrag drag{};  // the device group drag in progress
};

// Draws the whole static layer. Sets the faceplate values of
// core/face/wear.h for the plates it draws, and the drawing theme
// per brick.
void drawStaticLayer(gfx::Context& ctx, const StaticScene& scene);

// Step 4 of the static layer: the label fit, the strip plate, the rack picture
// and, per brick in layout order, its plate (or strip dividers), theme, title
// or logo, and control labels.
void drawPlatesAndLabels(gfx::Context& ctx, const StaticScene& scene);

// The header colour: "headerColor" when the key is present (default
// 0x1A1B1E when it does not read as a colour); else "stripColor", when
// present, outside the "RACKSTRIP" layout; else 0x1A1B1E.
int headerColorOf(const Json& design);

// The style of one element of the design's "texts": "font" (default
// "AvenirNextCondensed-DemiBold", the bold system font when unknown) at
// "size" (default 14, limited to 5..200), "color" (default 0xEDE3CF), "kern"
// (default 1, limited to ±kMaxPanelSide).
gfx::TextStyle freeTextStyle(const Json& element);

// The frame of free text `index` in layout points, kept inside the panel
// (W × H; not when W is 0): the zero rect past the end of "texts" and from
// index kMaxTexts on (those texts are not drawn), (−9999, −9999, 0, 0) for a
// hidden text; at least 10 wide.
gfx::Rect freeTextRect(const Json& design, std::size_t index, const Layout& L, const TextMeasurer& text);

// Code of the design's "buttonStyle" in the push-button table; −1 for
// "SKIN DEFAULT" and for names the table lacks.
int buttonStyleIndex(const Json& design);

// How the control labels are sized: "labelFit" "EXACT" and "FIT EACH" keep
// scale 1 ("FIT EACH" shrinks each overflowing label on its own); any other
// value fits every label of the panel with one scale q, the smallest ratio of
// room to width, limited to 0.5..1.
struct LabelFit {
    bool fitEach = false;
    double q = 1;
};
LabelFit labelFitOf(const Json& design, const Skin& skin, const Layout& L, const TextMeasurer& text);

}  // namespace zul::ui
