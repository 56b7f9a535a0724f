// The top bar: status line, logo, transport and view buttons, the export
// button and the document name.
#include <QScrollArea>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>

#include "core/draw/controls/primitives.h"
#include "core/engine/player/player.h"
#include "core/panel/arrange/panel_editor.h"
#include "designer/app/ZULController.h"
#include "designer/app/brick_drawing.h"
#include "designer/app/segmented.h"
#include "designer/app/view_kit.h"
#include "platform/gfx/color.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"
#include "platform/settings/settings.h"

namespace {

using namespace zul::gfx;

constexpr int kGrey = 0x8E897F;
constexpr int kWarning = 0xFF8A5A;
constexpr int kLight = 0xEAE4D8;

// A name longer than 20 characters (not bytes) is cut to its first 19 and "…".
std::string shortLoopName(const std::string& name) {
    const QString q = QString::fromStdString(name);
    if (q.size() <= 20) return name;
    return (q.left(19) + QChar(0x2026)).toStdString();
}

// The status line's text and colour for a design.
std::pair<std::string, int> statusText(const zul::Json& design, int maxSlots) {
    const long long n = static_cast<long long>(zul::darr(design, "slots").size());
    char buffer[160];
    if (zul::dstr(design, "layout", "") == "RACKSTRIP") {
        const int u = zul::dint(design, "stripU", 1);
        const int rows = zul::dint(design, "stripRows", 1);
        const char* plural = n == 1 ? "" : "S";
        if (rows == 1) {
            std::snprintf(buffer, sizeof buffer, "%lld MODULE%s \xC2\xB7 %dU STRIP: %s", n, plural, u,
                          u == 1 ? "1 MODULE RECOMMENDED" : "UP TO 3 MODULES RECOMMENDED");
            return {buffer, n > (u == 1 ? 1 : 3) ? kWarning : kGrey};
        }
        std::snprintf(buffer, sizeof buffer, "%lld MODULE%s \xC2\xB7 %dU STRIP \xC2\xB7 MULTI-ROW", n, plural, u);
        return {buffer, kGrey};
    }
    std::snprintf(buffer, sizeof buffer, "%lld / %d MODULES", n, maxSlots);
    return {buffer, n < maxSlots ? kGrey : kWarning};
}

}  // namespace

void ZULController::drawTop(Rect bounds) {
    Context& c = current();
    const double W = bounds.w, H = bounds.h;

    c.fillLinearGradient(Gradient(rgb(0x222326), rgb(0x121315)), Path::rect({0, 0, W, 36}), -90);
    qor::ui::line({0, 35.5}, {W, 35.5}, 1, rgb(0x000000, 0.8));

    const auto [status, statusColour] = statusText(*_design, kMaxSlots);
    qor::ui::textFont(status, "AvenirNext-DemiBold", {W / 2, 18}, 10, rgb(statusColour), 2.4);

    c.fillLinearGradient(Gradient(rgb(0x1C1D21), rgb(0x141518)), Path::rect({0, 36, W, H - 36}), -90);
    qor::ui::line({0, H - 0.5}, {W, H - 0.5}, 1, rgb(0x2B2E34));

    app::drawBrick({22, 54, 16, 22}, 0xF0B04A, false, 3);
    app::drawBrick({41, 54, 16, 22}, 0x3DDCFF, false, 3);
    app::drawBrick({60, 54, 16, 22}, 0xFF4F7B, false, 3);
    app::drawText("KORVANDE", {88, 47}, fontNamed("Futura-Bold", 21, systemFont(21, Weight::Bold)), rgb(kLight), 2.5);
    app::drawText("AUDIO UNIT MAKER", {90, 72}, app::uiFont("AvenirNext-Medium", 8.5), rgb(kGrey), 2.6);

    _topBtns.clear();
    const auto button = [&](const std::string& title, int type, bool accent, bool on, double x, double width,
                            double y = 50) {
        const Rect r{x, y, width, 32};
        const Path shape = Path::roundedRect(r, 7);
        const Point centre{x + width / 2, y + 16};
        if (accent) {
            c.fillLinearGradient(Gradient(rgb(0xF6C266), rgb(0xD9962C)), shape, -90);
            app::drawTextC(title, centre, app::uiFont("AvenirNext-DemiBold", 11.5), rgb(0x1A1206), 1.6);
        } else {
            c.setFillColor(rgb(on ? 0x2F3A2F : 0x202228));
            c.fill(shape);
            c.setStrokeColor(rgb(on ? 0x52E07A : 0x2B2E34));
            c.setLineWidth(1);
            c.stroke(Path::roundedRect(r.inset(0.5, 0.5), 7));
            app::drawTextC(title, centre, app::uiFont("AvenirNext-DemiBold", 10.5), rgb(on ? 0x9BF5B4 : kLight), 1.4);
        }
        _topBtns.push_back({r, type});
        return x + width;
    };

    const bool playing = _player->playing.load();
    const bool bypassed = _player->bypass.load();
    const bool hintsOff = settings().flag("zulHintsOff", false);
    double x = 310;
    x = button(playing ? "\xE2\x96\xA0 STOP" : "\xE2\x96\xB6 PLAY", 5, false, playing, x, 92) + 8;
    x = button("\xE2\x99\xAA " + shortLoopName(currentLoopName()) + " \xE2\x96\xBE", 6, false, false, x, 190) + 8;
    x = button(bypassed ? "A/B: ORIGINAL" : "A/B: EFFECT", 7, false, !bypassed, x, 118) + 8;
    x = button("\xE2\x97\x89 PREVIEW", 10, false, pluginPreviewVisible(), x, 104) + 8;
    button(hintsOff ? "? HINTS OFF" : "? HINTS ON", 11, false, !hintsOff, x, 96);

    // The file and arrange buttons: after the hints button when the row has
    // room for them before the export button (from a window about 1500 wide),
    // else at the left of the status strip, where this platform's windows
    // have no title-bar controls.
    const bool arranging = _panel && _panel->arrangeMode();
    struct Extra {
        const char* title;
        int type;
        bool on;
    };
    const Extra extras[] = {
        {"TEMPLATES", 1, false}, {"NEW", 2, false}, {"OPEN", 3, false}, {"SAVE", 4, false}, {"ARRANGE", 9, arranging}};
    const TextStyle label(app::uiFont("AvenirNext-DemiBold", 10.5), rgb(kLight), 1.4);
    double widths[std::size(extras)], total = 0;
    for (std::size_t i = 0; i < std::size(extras); ++i) {
        widths[i] = std::ceil(measureText(extras[i].title, label).width) + 14;
        total += widths[i] + (i ? 6 : 0);
    }
    const double rowStart = x + 96 + 8;
    const bool inRow = rowStart + total + 8 <= W - 200;
    double ex = inRow ? rowStart : 22;
    for (std::size_t i = 0; i < std::size(extras); ++i)
        ex = button(extras[i].title, extras[i].type, false, extras[i].on, ex, widths[i], inRow ? 50 : 2) + 6;

    button("\xE2\xAC\x87  EXPORT PLUGIN", 8, true, false, W - 200, 180);

    std::string docName;
    if (_docURL) docName = _docURL->filename().string();
    else if (dirty()) docName = "unsaved";
    if (!docName.empty()) app::drawText(docName, {W - 200, 12}, app::sysFont(10), rgb(kGrey), 0);
}

void ZULController::topClick(Point p) {
    const auto hit = std::find_if(_topBtns.begin(), _topBtns.end(), [&](const TopBtn& b) { return b.rect.contains(p); });
    if (hit == _topBtns.end()) return;
    switch (hit->type) {
        case 1: showRecipes(true); break;
        case 2: showFormats(); break;
        case 3: openDoc(); break;
        case 4: saveDoc(false); break;
        case 5: togglePlay(); break;
        case 6: sourceMenu(hit->rect); break;
        case 7: toggleBypass(); break;
        case 8: showInspectorPage(3); break;
        case 9: setArrange(!(_panel && _panel->arrangeMode())); break;
        case 10: showPluginPreview(); break;
        case 11:
            settings().setFlag("zulHintsOff", !settings().flag("zulHintsOff", false));
            if (_top) _top->update();
            updateGuide();
            break;
        default: break;
    }
}
