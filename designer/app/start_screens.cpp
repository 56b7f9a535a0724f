// The two full-window start screens that share the controller's overlay:
// the template gallery (with its random chain) and the format chooser.
#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/document/qt/design_new.h"
#include "core/document/skins.h"
#include "core/document/style_tables.h"
#include "designer/app/overlays.h"
#include "designer/app/document_commands.h"
#include "designer/app/closeup.h"
#include "designer/app/main_views.h"
#include "designer/kit/brick_drawing.h"
#include "designer/app/recipes.h"
#include "designer/app/start_screens.h"
#include "designer/kit/view_kit.h"
#include "designer/app/services.h"
#include "designer/session/design_session.h"
#include "platform/gfx/color.h"
#include "platform/gfx/path.h"

using namespace zul::gfx;

namespace {

constexpr int kCardFill = 0x202228, kCardLine = 0x2B2E34, kLight = 0xEAE4D8, kMuted = 0x8E897F, kAmber = 0xF0B04A;

// What the last drawing pass of a start screen placed.
using ScreenState = zul::designer::ScreenLayout;

// Centres the gallery by the height of three card rows (2 * 168 + 150 = 486), shifted 10 down. The
// minimum of 120 leaves room for the title, drawn 70 above: a height of 900 gives 217, while 600
// would give 67 and so gives 120.
double galleryTop(double h) { return std::max(std::round((h - 486) / 2) + 10, 120.0); }
// The same for one row of cards 300 high, shifted 20 up: a height of 900 gives 280, and 600 gives
// the minimum of 150.
double formatsTop(double h) { return std::max(std::round((h - 300) / 2) - 20, 150.0); }

void cardShape(Context& c, const Rect& r, double radius) {
    const Path shape = Path::roundedRect(r, radius);
    c.setFillColor(rgb(kCardFill));
    c.fill(shape);
    c.setStrokeColor(rgb(kCardLine));
    c.setLineWidth(1);
    c.stroke(shape);
}

void plainButton(Context& ctx, const Rect& r, const char* label, double size, double kern) {
    cardShape(ctx, r, 8);
    zul::designer::drawTextC(ctx, label, {r.x + r.w / 2, r.y + r.h / 2}, zul::designer::uiFont("AvenirNext-DemiBold", size), rgb(kLight),
                   kern);
}

// The darkened window and the screen's title and subtitle above its cards.
void screenHead(Context& c, const Rect& b, double opacity, double top, const char* title, const std::string& subtitle) {
    c.setFillColor(rgbf(8 / 255.0, 9 / 255.0, 10 / 255.0, opacity));
    c.fillRect(b);
    const double cx = b.x + b.w / 2;
    zul::designer::drawTextC(c, title, {cx, top - 70}, zul::designer::uiFont("Futura-Bold", 26), rgb(kLight), 3);
    zul::designer::drawTextC(c, subtitle, {cx, top - 36}, zul::designer::sysFont(13), rgb(kMuted), 0);
}

// Draws the gallery and leaves its layout in `s`, which the click handler in showRecipes reads, so
// that clicks are tested against the places last drawn.
void drawGallery(Context& c, ScreenState& s, const Rect& b) {
    const double top = galleryTop(b.h);
    screenHead(
        c, b, 0.92, top, "WHAT DO YOU WANT TO BUILD?",
        "Pick a template to start \xE2\x80\x94 then make it yours: up to 12 modules, any look, your name on it.");

    s = zul::designer::galleryLayout(b);
    const double cw = s.cards.empty() ? 0 : s.cards.front().w;
    const auto table = zul::designer::recipes();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const zul::designer::Recipe& recipe = table[i];
        // galleryLayout makes one card for each recipe, in the same order, so the index fits both.
        const Rect r = s.cards[i];
        cardShape(c, r, 12);
        const double X = r.x, Y = r.y;
        const std::size_t n = recipe.slots.size();
        if (n > 0) {
            // The icons share the card's width less 18 at either side and gaps of 6, at most 52
            // each. On a card 300 wide, six icons get (300 - 36 - 30) / 6 = 39, and four would get
            // 61.5 and are held to 52. The test for n > 0 also keeps this from dividing by zero.
            const double size = std::min((cw - 36 - 6 * (n - 1.0)) / n, 52.0);
            for (std::size_t k = 0; k < n; ++k)
                zul::designer::drawModuleIcon(c, {X + 18 + k * (size + 6), Y + 26, size, 40},
                                    zul::findModuleType(recipe.slots[k].key));
        } else {
            c.setStrokeColor(rgb(kMuted));
            c.setLineWidth(1);
            const double dash[] = {4, 4};
            c.setLineDash(dash, 0);
            c.stroke(Path::roundedRect({X + 18, Y + 26, 56, 40}, 6));
            // Otherwise the dashes would carry over to the outlines stroked after this one.
            c.clearLineDash();
            zul::designer::drawTextC(c, "+", {X + 46, Y + 45}, zul::designer::sysFont(18), rgb(kMuted), 0);
        }
        zul::designer::drawText(c, recipe.name, {X + 18, Y + 78}, zul::designer::uiFont("AvenirNext-DemiBold", 14), rgb(kLight), 1.6);
        zul::designer::drawTextIn(c, recipe.description, {X + 18, Y + 100, cw - 36, 36}, zul::designer::sysFont(11), rgb(kMuted));
        // A skin whose name ends in "LOOK" is not named "… LOOK LOOK".
        std::string look(recipe.skin);
        if (!look.ends_with(" LOOK")) look += " LOOK";
        zul::designer::drawText(c, look, {X + 18, Y + 128}, zul::designer::uiFont("AvenirNext-DemiBold", 8.5), rgb(kAmber, 0.8), 1.8);
    }

    c.fillLinearGradient(Gradient(rgb(0xF6C266), rgb(0xD9962C)), Path::roundedRect(s.first, 8), -90);
    // Half of the 220 by 38 that galleryLayout gives this button, so the label sits at its centre.
    zul::designer::drawTextC(c, "\xF0\x9F\x8E\xB2  SURPRISE ME", {s.first.x + 110, s.first.y + 19},
                   zul::designer::uiFont("AvenirNext-DemiBold", 12), rgb(0x1A1206), 1.6);
    plainButton(c, s.second, "KEEP MY CURRENT PLUGIN", 11, 1.4);
}

// A small rack of m modules with n rows of knobs, filling r.
void miniRack(Context& c, const Rect& r, int m, int n) {
    const Path shape = Path::roundedRect(r, 3);
    c.fillLinearGradient(Gradient(rgbf(58 / 255.0, 61 / 255.0, 68 / 255.0), rgbf(36 / 255.0, 38 / 255.0, 43 / 255.0)),
                         shape, -90);
    c.setStrokeColor(rgb(0x000000, 0.6));
    c.setLineWidth(1);
    c.stroke(shape);
    c.setFillColor(rgbf(21 / 255.0, 22 / 255.0, 26 / 255.0));
    c.fillRect({r.x, r.y, 9, r.h});
    c.fillRect({r.x + r.w - 9, r.y, 9, r.h});
    // The width between the two side strips of 9 is shared by the modules. The knob radius k is
    // bounded by the row height and the module width: 32 high with one row and 64 high with two
    // both allow about 7.6, so the 1U and 2U pictures show knobs of one size when the width leaves
    // room.
    const double mw = (r.w - 18) / m, k = std::min(r.h / (n * 4.2), mw / 7);
    for (int j = 0; j < m; ++j) {
        const double ex = r.x + 9 + j * mw;
        if (j > 0) {
            c.setFillColor(rgb(0x000000, 0.5));
            c.fillRect({ex, r.y + 3, 1, r.h - 6});
        }
        c.setFillColor(rgbf(212 / 255.0, 175 / 255.0, 55 / 255.0));
        for (int q = 0; q < n; ++q) {
            // The top of the knob, its row's centre less the radius. With two rows in a height of
            // 64 the centres lie about 17.6 and 46.1 below the rack's top.
            const double ky = (q + 0.62) * r.h / (n + 0.25) + r.y - k;
            c.fillEllipse({ex + mw / 3 - k, ky, 2 * k, 2 * k});
            c.fillEllipse({ex + 2 * mw / 3 - k, ky, 2 * k, 2 * k});
        }
        c.setFillColor(rgb(kAmber));
        c.fillEllipse({ex + 4, r.y + 4, 3, 3});
    }
}

// kFormats lists these in card order. drawFormats pairs entry i with card i, and the click in
// showFormats takes cards 0 and 1 as strips of i + 1 units and the last as the way to the gallery,
// so the order must change in all three places together.
struct FormatCard {
    const char* title;
    const char* description;
    const char* badge;
};

// The "12 SLOT" card starts from the template gallery, as its text says.
constexpr FormatCard kFormats[] = {
    {"1U RACK", "One module = one 1U rack unit. Your plugin is a single 1U device.", "NEW \xC2\xB7 EMPTY STRIP"},
    {"2U RACK", "Modules side by side, each 2U tall with two rows of controls: your plugin is a 2U device.",
     "NEW \xC2\xB7 EMPTY STRIP"},
    {"12 SLOT",
     "Up to 12 separate modules, each with its own faceplate (rack units or side by side). Start from a template.",
     "FROM A TEMPLATE"},
};

// `hasSlots` must be the value the click handler was given, or the continue button would be drawn
// without answering clicks, or the other way round.
void drawFormats(Context& c, ScreenState& s, const Rect& b, bool hasSlots) {
    const double top = formatsTop(b.h);
    screenHead(c, b, 0.94, top, "CHOOSE YOUR FORMAT",
               "1U or 2U is the strip's height; its modules sit side by side. You can add or remove modules later.");
    s = zul::designer::formatsLayout(b, hasSlots);
    const double cw = s.cards.front().w;
    for (int i = 0; i < 3; ++i) {
        const Rect r = s.cards[static_cast<std::size_t>(i)];
        const double X = r.x;
        cardShape(c, r, 14);
        c.setFillColor(rgbf(14 / 255.0, 15 / 255.0, 18 / 255.0));
        c.fill(Path::roundedRect({X + 22, top + 26, cw - 44, 130}, 8));
        if (i == 0) {
            // All three pictures are centred 91 below the card's top, the middle of the dark panel
            // (26 + 130 / 2): here 75 + 32 / 2, for 2U 59 + 64 / 2, for the bricks 60 + 62 / 2.
            miniRack(c, {X + 32, top + 75, cw - 64, 32}, 4, 1);
        } else if (i == 1) {
            miniRack(c, {X + 32, top + 59, cw - 64, 64}, 4, 2);
        } else {
            // Separate modules side by side, as the templates build them.
            const double bw = (cw - 64 - 3 * 8) / 4;
            const int colours[] = {0xF0B04A, 0x3DDCFF, 0xFF4F7B, 0x9BF5B4};
            for (int k = 0; k < 4; ++k)
                zul::designer::drawBrick(c, {X + 32 + k * (bw + 8), top + 60, bw, 62}, colours[k], true, 5);
        }
        zul::designer::drawText(c, kFormats[i].title, {X + 22, top + 178}, zul::designer::uiFont("AvenirNext-DemiBold", 17), rgb(kLight),
                      2);
        zul::designer::drawTextIn(c, kFormats[i].description, {X + 22, top + 206, cw - 44, 60}, zul::designer::sysFont(12), rgb(kMuted));
        zul::designer::drawText(c, kFormats[i].badge, {X + 22, top + 276}, zul::designer::uiFont("AvenirNext-DemiBold", 9),
                      rgb(kAmber, 0.85), 1.8);
    }
    if (hasSlots) plainButton(c, s.first, "CONTINUE WHERE I LEFT OFF", 11, 1.4);
}

}  // namespace

namespace zul::designer {

// Expects bounds that begin at 0, 0. The 120 is side margin and the 54 three gaps of 18. A width
// of 1440 would allow 316.5 a card, so the cards stop at 300 and the row starts at x = 93; a width
// of 1000 gives cards of 206.5 starting at 60.
ScreenLayout galleryLayout(Rect b) {
    ScreenLayout s;
    const double w = b.w, cx = b.x + w / 2, top = galleryTop(b.h);
    const double cw = std::min((w - 120 - 54) / 4, 300.0);
    const double gx = std::round((w - (4 * cw + 54)) / 2);
    // The integer division picks the row: card 5 goes to column 1 of row 1, which starts 168 (150
    // and a gap of 18) below the first.
    for (std::size_t i = 0; i < recipes().size(); ++i)
        s.cards.push_back({gx + (i % 4) * (cw + 18), top + (i / 4) * 168.0, cw, 150});
    // The buttons lie 22 below the third row, 20 apart around the centre. Their place does not
    // depend on the number of cards: a fourth row, from the 13th template on, would start at top +
    // 504 and run under them.
    s.first = {cx - 230, top + 508, 220, 38};
    s.second = {cx + 10, top + 508, 220, 38};
    return s;
}

// Expects bounds that begin at 0, 0. Margins of 120 and two gaps of 24 come off the width: 1440
// would allow 424 a card, so the cards stop at 360 and start at x = 156. Without slots `first`
// stays as default-constructed.
ScreenLayout formatsLayout(Rect b, bool hasSlots) {
    ScreenLayout s;
    const double w = b.w, cx = b.x + w / 2, top = formatsTop(b.h);
    const double cw = std::min((w - 120 - 48) / 3, 360.0);
    const double gx = std::round((w - (3 * cw + 48)) / 2);
    for (int i = 0; i < 3; ++i) s.cards.push_back({gx + i * (cw + 24), top, cw, 300});
    if (hasSlots) s.first = {cx - 150, top + 328, 300, 38};
    return s;
}

ZULDrawView* StartScreens::overlay() const { return _overlay; }

void StartScreens::closeOverlay() {
    if (_overlay) {
        // This often runs inside the view's own click handler, so the view is hidden at once but
        // deleted later, from the event loop; deleting it here would destroy the closure that is
        // still running.
        _overlay->hide();
        _overlay->deleteLater();
    }
    // The view still exists until the event loop deletes it, so the pointer is cleared by hand for
    // overlay() to say at once that no screen shows.
    _overlay = nullptr;
}

// Either way the screen now showing is closed first, so the two start screens never lie on top of
// each other.
void StartScreens::showRecipes(bool show) {
    closeOverlay();
    _closeUp.close();
    if (show) {
        // Shared by the two closures below: drawing writes the layout, a click reads it. Until the
        // first drawing it holds no cards, so no template can be hit.
        auto state = std::make_shared<ScreenState>();
        auto* view = new ZULDrawView(_views.rootView());
        view->setGeometry(_views.rootView()->rect());
        view->draw = [state](Context& ctx, Rect bounds) { drawGallery(ctx, *state, bounds); };
        view->inputs = [] { return std::vector<double>{}; };  // its size alone
        const QPointer<StartScreens> self(this);
        view->click = [self, state](Point p, QMouseEvent*) {
            if (!self) return;
            // Keeping the current design replaces nothing, so this button closes the screen
            // without a question.
            if (state->second.contains(p)) {
                self->showRecipes(false);
            } else if (state->first.contains(p)) {
                // When confirmLeave says no, the design stays and so does the gallery, ready for
                // another choice.
                if (self->_document.confirmLeave("starting from a random chain")) self->surprise();
            } else {
                for (std::size_t i = 0; i < state->cards.size(); ++i) {
                    if (state->cards[i].contains(p)) {
                        if (self->_document.confirmLeave("starting from a template"))
                            self->loadRecipe(static_cast<int>(i));
                        return;
                    }
                }
            }
        };
        _overlay = view;
        view->show();
        view->raise();
    }
    // Comes last, once _overlay has its new value, whether a screen opened or closed.
    _overlays.updateHint();
}

// Replaces the document without asking; the click handler has asked by then. The title, look and
// font are drawn first, then the modules, and a source of random numbers put in by a caller sees
// the draws in this order.
void StartScreens::surprise() {
    const auto rnd = [this](std::uint32_t n) { return _services.random(n); };
    zul::Json design = zul::blankDesign(QStringLiteral("SURPRISE"), QStringLiteral("RANDOM CHAIN"));
    const auto backgrounds = zul::ui::backgrounds();
    // One time in three, a background other than the first and the last of the list: with five, 1
    // + rnd(3) gives index 1 to 3. Fewer than three leave nothing between the ends.
    if (rnd(3) == 0 && backgrounds.size() > 2)
        design["background"] = backgrounds[1 + rnd(static_cast<std::uint32_t>(backgrounds.size() - 2))];
    const auto skins = zul::ui::skins();
    // Needs at least one skin, as the title font below needs one font: an empty list would still
    // be read at index 0.
    design["skin"] = skins[rnd(static_cast<std::uint32_t>(skins.size()))].name;
    design["layout"] = rnd(3) == 0 ? "RACK" : "LUNCHBOX";
    const auto fonts = zul::ui::titleFonts();
    design["titleFont"] = fonts[rnd(static_cast<std::uint32_t>(fonts.size()))].postScript;

    // The chain follows this order whatever is drawn: chance decides which categories are used,
    // not where they stand.
    static const char* const walk[] = {"PREAMP",     "EQ",      "DYNAMICS", "DRIVE",    "SATURATION", "MODULATION",
                                       "ENHANCE",    "DELAY",   "REVERB",   "CREATIVE", "STEREO"};
    constexpr int categories = static_cast<int>(std::size(walk));
    const int target = 3 + static_cast<int>(rnd(4));
    int added = 0;
    for (int i = 0; i < categories && added < target; ++i) {
        // Each category has an even chance, until those left are just enough to reach the target,
        // and then it is taken regardless. With a target of 4 and one module added, index 8 leaves
        // 11 - 8 = 3 categories for 3 modules, so all three are tried.
        if (!(rnd(10) >= 5 || categories - i <= target - added)) continue;
        std::vector<const zul::ModuleType*> types;
        for (const zul::ModuleType& type : zul::moduleTypes())
            if (type.category == walk[i]) types.push_back(&type);
        // A category without modules does not count towards the target, so a later one can still
        // make up for it.
        if (types.empty()) continue;
        const zul::ModuleType* pick = types[rnd(static_cast<std::uint32_t>(types.size()))];
        // The slot is made against the design as it stands, with the modules added before it
        // already in place.
        if (std::optional<zul::Json> slot = zul::makeSlot(design, pick->key)) {
            design["slots"].push_back(std::move(*slot));
            ++added;
        }
    }
    _document.newDocument(design);
    showRecipes(false);
}

void StartScreens::showFormats() {
    closeOverlay();
    // Read once and captured by both closures, so the button drawn and the button clicked agree
    // while the screen is open.
    const bool hasSlots = !zul::darr(_session.design(), "slots").empty();
    auto state = std::make_shared<ScreenState>();
    auto* view = new ZULDrawView(_views.rootView());
    view->setGeometry(_views.rootView()->rect());
    view->draw = [state, hasSlots](Context& ctx, Rect bounds) { drawFormats(ctx, *state, bounds, hasSlots); };
    // Drawn again for a new size alone, not when a view under it repaints.
    view->inputs = [] { return std::vector<double>{}; };
    const QPointer<StartScreens> self(this);
    view->click = [self, state, hasSlots](Point p, QMouseEvent*) {
        if (!self) return;
        if (hasSlots && state->first.contains(p)) {
            self->showRecipes(false);
            return;
        }
        for (std::size_t i = 0; i < state->cards.size(); ++i) {
            if (!state->cards[i].contains(p)) continue;
            // The strips replace the design, so they ask first. The third card just opens the
            // gallery, which asks when a template is picked.
            if (i < 2) {
                if (self->_document.confirmLeave("starting a new design")) self->newStrip(static_cast<int>(i) + 1);
            } else {
                self->showRecipes(true);
            }
            return;
        }
    };
    _overlay = view;
    view->show();
    view->raise();
    _overlays.updateHint();
}

// `units` must be 1 or 2: any other number would be stored as given under the 2U subtitle. The
// current design is replaced without a question, so callers ask beforehand.
void StartScreens::newStrip(int units) {
    zul::Json design = zul::blankDesign(QStringLiteral("MY RACK"), units == 1 ? QStringLiteral("1U RACK") : QStringLiteral("2U RACK"));
    design["layout"] = "RACKSTRIP";
    design["stripU"] = units;
    design["showInput"] = false;
    design["showOutput"] = false;
    _document.newDocument(design);
    showRecipes(false);
    // Scheduled after newDocument, when the session already has the new design to save.
    _session.scheduleAutosave();
}

void StartScreens::loadRecipe(int index) {
    const auto table = designer::recipes();
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) {
        if (_r.unattended()) std::fprintf(stderr, "KORVANDE: no template %d (0 to %zu)\n", index, table.size() - 1);
        return;
    }
    // Replaces the current design without asking, as newStrip does; the gallery's click handler
    // asks before it calls.
    _document.newDocument(designer::designFromRecipe(table[static_cast<std::size_t>(index)]));
    showRecipes(false);
    _session.scheduleAutosave();
}

}  // namespace zul::designer
