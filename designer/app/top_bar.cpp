/*
 * Paints the bar afresh from the player, session, settings and views on every draw, and turns a
 * click into a command. A draw rebuilds the list of button rectangles and stores a text snapshot
 * of the state it shows; a click is looked up in that list, so it can only hit what the last draw
 * placed. Commands then go to the transport, the document, the start screens, the previews or the
 * bar's owner. The snapshot is what tells a later check that a redraw is due, so state newly shown
 * by the drawing has to be added to it as well.
 */
#include "designer/app/top_bar.h"

#include <QScrollArea>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <cstdio>

#include "core/document/design_limits.h"
#include "core/draw/controls/primitives.h"
#include "core/engine/player/player.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/app/overlays.h"
#include "designer/app/document_commands.h"
#include "designer/app/preview_windows.h"
#include "designer/app/main_views.h"
#include "designer/kit/brick_drawing.h"
#include "designer/kit/segmented.h"
#include "designer/app/start_screens.h"
#include "designer/app/transport.h"
#include "designer/kit/view_kit.h"
#include "designer/app/services.h"
#include "designer/session/design_session.h"
#include "platform/gfx/color.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"
#include "platform/settings/settings.h"

namespace {

using namespace zul::gfx;

// Packed as 0xRRGGBB. The status functions return these as plain ints, and the drawing converts
// them with rgb().
constexpr int kGrey = 0x8E897F;
constexpr int kWarning = 0xFF8A5A;
constexpr int kLight = 0xEAE4D8;
// The transport row at its full size: play 92, source 190, A/B 118, preview 104, hints 96, four gaps of 8.
constexpr double kTransportWidth = 92 + 190 + 118 + 104 + 96 + 4 * 8;

// A name longer than 20 characters (not bytes) is cut to its first 19 and "…".
std::string shortLoopName(const std::string& name) {
    const QString q = QString::fromStdString(name);
    // QString counts UTF-16 units, so a character outside the basic plane counts as two. A name of
    // 21 units comes out as 19 plus the ellipsis, 20 in all.
    if (q.size() <= 20) return name;
    return (q.left(19) + QChar(0x2026)).toStdString();
}

// The status line's text and colour for a design.
std::pair<std::string, int> statusText(const zul::Json& design, int maxSlots) {
    // Widened to long long to match the %lld in the formats below.
    const long long n = static_cast<long long>(zul::darr(design, "slots").size());
    char buffer[160];
    if (zul::dstr(design, "layout", "") == "RACKSTRIP") {
        // A design without these keys counts as a strip of 1U and one row.
        const int u = zul::dint(design, "stripU", 1);
        const int rows = zul::dint(design, "stripRows", 1);
        const char* plural = n == 1 ? "" : "S";
        if (rows == 1) {
            // Past the recommendation the line says why: the modules of a
            // one-row strip stand side by side, so each one more widens it.
            const bool over = n > (u == 1 ? 1 : 3);
            // Two modules in a 1U strip give "2 MODULES · 1U STRIP: 1 MODULE RECOMMENDED" plus the
            // widening note, in the warning colour; in a 2U strip the note starts with the fourth
            // module.
            std::snprintf(buffer, sizeof buffer, "%lld MODULE%s \xC2\xB7 %dU STRIP: %s%s", n, plural, u,
                          u == 1 ? "1 MODULE RECOMMENDED" : "UP TO 3 MODULES RECOMMENDED",
                          over ? " \xC2\xB7 EACH ONE MORE WIDENS THE PANEL" : "");
            return {buffer, over ? kWarning : kGrey};
        }
        // With several rows there is no recommendation to exceed, so this line stays grey whatever
        // the count.
        std::snprintf(buffer, sizeof buffer, "%lld MODULE%s \xC2\xB7 %dU STRIP \xC2\xB7 MULTI-ROW", n, plural, u);
        return {buffer, kGrey};
    }
    // The warning colour comes on when the chain is full, not only past it: with a maximum of 8, 7
    // modules are grey and 8 are not.
    std::snprintf(buffer, sizeof buffer, "%lld / %d MODULES", n, maxSlots);
    return {buffer, n < maxSlots ? kGrey : kWarning};
}

}  // namespace

namespace zul::designer {

std::pair<std::string, int> TopBar::statusLine() const {
    // No output to play on: said from the start (until the design's first
    // edit) and whenever the preview plays, since nobody hears it.
    if (silent()) return {kSilentStatus, kWarning};
    return statusText(_u.session.design(), static_cast<int>(zul::kMaxSlots));
}

// An empty undo history stands for a design not yet edited. With no output, the first edit
// therefore clears the notice unless the preview is playing; undoing back to the start brings it
// back.
bool TopBar::silent() const {
    return !_u.player.audible() && (_u.player.playing.load() || !_u.session.canUndo());
}

std::string TopBar::look() const {
    // Taken from statusText rather than statusLine, because the silent notice that can replace it
    // has its own flag below.
    const auto [status, colour] = statusText(_u.session.design(), static_cast<int>(zul::kMaxSlots));
    std::string look = status;
    const auto flag = [&look](bool on) { look += on ? '1' : '0'; };
    // Line breaks keep the texts apart, and the flags have a fixed order and width, so a change in
    // one field can't be mistaken for another.
    look += '\n' + std::to_string(colour) + '\n';
    flag(silent());
    flag(_u.player.playing.load());
    flag(_u.player.bypass.load());
    flag(_u.services.settings->flag("zulHintsOff", false));
    flag(_u.previews.pluginVisible());
    flag(_u.views.panel() && _u.views.panel()->arrangeMode());
    flag(_u.document.file() && _u.session.dirty());
    look += '\n' + _u.transport.currentLoopName() + '\n' + _u.document.name();
    return look;
}

void TopBar::draw(zul::gfx::Context& c, Rect bounds) {
    const double W = bounds.w, H = bounds.h;
    // Taken before the state is read for drawing. Were a flag to flip after being read but before
    // a later snapshot, the stale button would match the snapshot and never be redrawn.
    _drawn = look();

    c.fillLinearGradient(Gradient(rgb(0x222326), rgb(0x121315)), Path::rect({0, 0, W, 36}), -90);
    // A centre line at 35.5 makes a stroke 1 wide cover exactly the strip's last row, 35 to 36.
    ui::kit::line(c, {0, 35.5}, {W, 35.5}, 1, rgb(0x000000, 0.8));

    const auto [status, statusColour] = statusLine();
    ui::kit::textFont(c, status, "AvenirNext-DemiBold", {W / 2, 18}, 10, rgb(statusColour), 2.4);

    c.fillLinearGradient(Gradient(rgb(0x1C1D21), rgb(0x141518)), Path::rect({0, 36, W, H - 36}), -90);
    ui::kit::line(c, {0, H - 0.5}, {W, H - 0.5}, 1, rgb(0x2B2E34));

    designer::drawBrick(c, {22, 54, 16, 22}, 0xF0B04A, false, 3);
    designer::drawBrick(c, {41, 54, 16, 22}, 0x3DDCFF, false, 3);
    designer::drawBrick(c, {60, 54, 16, 22}, 0xFF4F7B, false, 3);
    designer::drawText(c, "KORVANDE", {88, 47}, fontNamed("Futura-Bold", 21, systemFont(21, Weight::Bold)), rgb(kLight),
                  2.5);
    designer::drawText(c, "LV2 PLUG-IN MAKER", {90, 72}, designer::uiFont("AvenirNext-Medium", 8.5), rgb(kGrey), 2.6);

    // Each call of the button closure below appends to this list, so without the reset it would
    // grow with every draw and keep outdated places.
    _buttons.clear();
    // Below about 1150 points the transport row takes its compact form (see
    // below), drawn in a smaller face so that every button keeps its room.
    const bool compact = 310 + kTransportWidth > W - 208;
    // The full row is 632 wide and starts at 310, so it ends at 942. It needs W - 208 to be at
    // least that: a width of 1150 still gets the full form, 1149 the compact one.
    const double faceSize = compact ? 9.5 : 10.5, kern = compact ? 0.8 : 1.4;
    // Draws one button, records its rectangle for clicks and returns its right edge, which lets
    // the callers chain buttons from left to right. Only buttons passed as small follow the
    // compact face; the others keep 10.5 points.
    const auto button = [&](const std::string& title, TopButton type, bool accent, bool on, double x, double width,
                            double y = 50, bool small = false) {
        const Rect r{x, y, width, 32};
        const Path shape = Path::roundedRect(r, 7);
        const Point centre{x + width / 2, y + 16};
        if (accent) {
            c.fillLinearGradient(Gradient(rgb(0xF6C266), rgb(0xD9962C)), shape, -90);
            designer::drawTextC(c, title, centre, designer::uiFont("AvenirNext-DemiBold", 11.5), rgb(0x1A1206), 1.6);
        } else {
            c.setFillColor(rgb(on ? 0x2F3A2F : 0x202228));
            c.fill(shape);
            c.setStrokeColor(rgb(on ? 0x52E07A : 0x2B2E34));
            c.setLineWidth(1);
            // Inset by half the line width, so that the outline stays inside the rectangle that
            // takes the clicks.
            c.stroke(Path::roundedRect(r.inset(0.5, 0.5), 7));
            designer::drawTextC(c, title, centre, designer::uiFont("AvenirNext-DemiBold", small ? faceSize : 10.5),
                           rgb(on ? 0x9BF5B4 : kLight), small ? kern : 1.4);
        }
        _buttons.push_back({r, type});
        return x + width;
    };

    const bool playing = _u.player.playing.load();
    const bool bypassed = _u.player.bypass.load();
    const bool hintsOff = _u.services.settings->flag("zulHintsOff", false);
    const std::string playTitle[] = {"\xE2\x96\xB6 PLAY", "\xE2\x96\xA0 STOP"};
    const std::string abTitle[] = {"A/B: EFFECT", "A/B: ORIGINAL"};
    const std::string previewTitle[] = {"\xE2\x97\x89 PREVIEW"};
    const std::string hintsTitle[] = {"? HINTS ON", "? HINTS OFF"};
    // In drawing order: play, source, A/B, preview, hints. The compact form replaces all five.
    double widths[] = {92, 190, 118, 104, 96};
    double gap = 8;
    std::string loop = shortLoopName(_u.transport.currentLoopName());
    if (compact) {
        // Each button as wide as its longest title, so that it keeps its
        // width as it toggles; the source button takes what is left, its loop
        // name cut with "…" when it must be.
        const TextStyle small(designer::uiFont("AvenirNext-DemiBold", faceSize), rgb(kLight), kern);
        // The widest of the titles, rounded up, plus 8 of padding on each side. It measures in the
        // same style the small buttons are drawn in, and the two must stay alike for the titles to
        // fit.
        const auto fit = [&](std::span<const std::string> titles) {
            double w = 0;
            for (const std::string& t : titles) w = std::max(w, std::ceil(measureText(t, small).width) + 16);
            return w;
        };
        gap = 6;
        widths[0] = fit(playTitle);
        widths[2] = fit(abTitle);
        widths[3] = fit(previewTitle);
        widths[4] = fit(hintsTitle);
        // What remains between 310 and W - 208 after the four gaps and the other buttons, but at
        // least 96. At a width of 1100 that is 1100 - 208 - 310 - 24 = 558 less the four fitted
        // widths.
        widths[1] = std::max(96.0, W - 208 - 310 - 4 * gap - widths[0] - widths[2] - widths[3] - widths[4]);
        const auto sourceTitle = [](const std::string& name) {
            return "\xE2\x99\xAA " + name + " \xE2\x96\xBE";
        };
        QString name = QString::fromStdString(loop);
        // Each pass drops the last two units and adds the ellipsis, so the name gets shorter by
        // one: "ABCDE", "ABC…", "AB…". The loop ends at the latest with the ellipsis alone.
        while (name.size() > 1 && measureText(sourceTitle(name.toStdString()), small).width + 16 > widths[1])
            name = name.left(name.size() - 2) + QChar(0x2026);
        loop = name.toStdString();
    }
    double x = 310;
    x = button(playTitle[playing ? 1 : 0], TopButton::Play, false, playing, x, widths[0], 50, true) + gap;
    x = button("\xE2\x99\xAA " + loop + " \xE2\x96\xBE", TopButton::Source, false, false, x, widths[1], 50, true) + gap;
    // Lit while the effect is heard, so the flag is the reverse of the bypass.
    x = button(abTitle[bypassed ? 1 : 0], TopButton::AB, false, !bypassed, x, widths[2], 50, true) + gap;
    x = button(previewTitle[0], TopButton::Preview, false, _u.previews.pluginVisible(), x, widths[3], 50, true) + gap;
    const double hintsRight =
        button(hintsTitle[hintsOff ? 1 : 0], TopButton::Hints, false, !hintsOff, x, widths[4], 50, true);

    // The file and arrange buttons: after the hints button when the row has
    // room for them before the export button (from a window about 1500 wide),
    // else at the left of the status strip, where this platform's windows
    // have no title-bar controls.
    const bool arranging = _u.views.panel() && _u.views.panel()->arrangeMode();
    struct Extra {
        const char* title;
        TopButton type;
        bool on;
    };
    const Extra extras[] = {{"TEMPLATES", TopButton::Templates, false},
                            {"NEW", TopButton::Formats, false},
                            {"OPEN", TopButton::Open, false},
                            {"SAVE", TopButton::Save, false},
                            {"ARRANGE", TopButton::Arrange, arranging}};
    // Must equal the style the button closure uses for buttons that are not small, since the
    // widths below are measured with it.
    const TextStyle label(designer::uiFont("AvenirNext-DemiBold", 10.5), rgb(kLight), 1.4);
    double extraWidths[std::size(extras)], total = 0;
    for (std::size_t i = 0; i < std::size(extras); ++i) {
        extraWidths[i] = std::ceil(measureText(extras[i].title, label).width) + 14;
        // The gap of 6 is added before each button but the first, so the total is the exact width
        // of the group.
        total += extraWidths[i] + (i ? 6 : 0);
    }
    const double rowStart = hintsRight + 8;
    // Keeps 8 free before the export button at W - 200. After the full transport row the group
    // starts at 950, so it fits from a width of 1158 plus its own total.
    const bool inRow = rowStart + total + 8 <= W - 200;
    double ex = inRow ? rowStart : 22;
    // At y = 2 a button 32 high ends at 34, inside the status strip of 36.
    for (std::size_t i = 0; i < std::size(extras); ++i)
        ex = button(extras[i].title, extras[i].type, false, extras[i].on, ex, extraWidths[i], inRow ? 50 : 2) + 6;

    // Placed from the right edge, with a margin of 20, so it doesn't depend on how the row came
    // out.
    button("\xE2\xAC\x87  EXPORT PLUGIN", TopButton::Export, true, false, W - 200, 180);

    // The document's name, and after it the mark of a saved design with unsaved edits.
    const std::string docName = _u.document.name();
    if (!docName.empty()) {
        const Font font = designer::sysFont(10);
        designer::drawText(c, docName, {W - 200, 12}, font, rgb(kGrey), 0);
        if (_u.document.file() && _u.session.dirty()) {
            // The mark follows the name at a distance of 6, but starts no further right than W -
            // 70, so that a long name can't push it out of the bar.
            const double after = W - 200 + measureText(docName, TextStyle(font, rgb(kGrey), 0)).width + 6;
            designer::drawText(c, kEditedMark, {std::min(after, W - 70), 12}, font, rgb(kWarning), 0);
        }
    }
    // Outside the test for a name, so it runs on each draw, for an unnamed design too.
    _u.document.updateWindowTitle();
}

// The point is in the same coordinates as the drawing. A click between buttons does nothing.
void TopBar::click(Point p) {
    const auto hit = std::find_if(_buttons.begin(), _buttons.end(), [&](const TopBtn& b) { return b.rect.contains(p); });
    if (hit == _buttons.end()) return;
    switch (hit->type) {
        case TopButton::Templates: _u.startScreens.showRecipes(true); break;
        case TopButton::Formats: _u.startScreens.showFormats(); break;
        case TopButton::Open: _u.document.open(); break;
        case TopButton::Save: _u.document.save(false); break;
        case TopButton::Play: _u.transport.togglePlay(); break;
        // The rectangle goes along in the bar's coordinates, so that the menu can open just below
        // the button.
        case TopButton::Source: _u.transport.sourceMenu(hit->rect); break;
        case TopButton::AB: _u.transport.toggleBypass(); break;
        case TopButton::Export: _r.showInspectorPage(designer::InspectorTab::Export); break;
        // Asks for the opposite of the state the button shows; without a panel that state counts
        // as off.
        case TopButton::Arrange: _r.setArrange(!(_u.views.panel() && _u.views.panel()->arrangeMode())); break;
        case TopButton::Preview:
            // The button shows whether the preview window is open, and toggles it.
            if (_u.previews.pluginVisible()) {
                _u.previews.hidePlugin();
                if (_u.views.topBar()) _u.views.topBar()->update();
            } else {
                _u.previews.showPlugin();
            }
            break;
        case TopButton::Hints:
            // The setting is stored in the negative, so hints are on when it has never been
            // written, and the first click stores true.
            _u.services.settings->setFlag("zulHintsOff", !_u.services.settings->flag("zulHintsOff", false));
            if (_u.views.topBar()) _u.views.topBar()->update();
            _u.overlays.updateGuide();
            break;
        // None is only the default of an unset TopBtn; the drawing records no such button.
        default: break;
    }
}

}  // namespace zul::designer
