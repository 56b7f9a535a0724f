// The window as a producer uses it: small windows keep every control
// reachable, a drag in the chain strip never opens the close-up and a reorder
// shows the moved module everywhere, a click on another module's control acts
// at once and keeps the inspector's page, and the smaller things around them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

#include "core/document/skins.h"
#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "designer/app/chain_commands.h"
#include "designer/app/closeup.h"
#include "designer/app/preview_windows.h"
#include "tests/designer/app/controller_probe.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/app/ZULController.h"
#include "designer/app/start_screens.h"
#include "designer/app/top_bar.h"
#include "designer/app/main_views.h"
#include "designer/app/chain_view.h"
#include "designer/kit/color_well.h"
#include "designer/app/palette_view.h"
#include "core/document/catalogue.h"
#include "designer/app/recipes.h"
#include "designer/kit/segmented.h"
#include "designer/kit/slot_numbers.h"
#include "designer/kit/view_kit.h"
#include "platform/gfx/recorder.h"
#include "tests/designer/app/controller_fixture.h"

namespace zul::test {
namespace {

QRect frameIn(QWidget* root, QWidget* w) { return QRect(w->mapTo(root, QPoint(0, 0)), w->size()); }

// Whether `w` is `top` or inside it.
bool within(QWidget* w, QWidget* top) {
    for (; w; w = w->parentWidget())
        if (w == top) return true;
    return false;
}

// The texts a draw call drew, with their colours.
std::vector<std::pair<std::string, std::string>> drawnTexts(const std::function<void(gfx::Context&)>& draw) {
    gfx::Recorder rec;
    draw(rec);
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto* op : rec.find("drawText")) out.emplace_back(op->arg("text"), op->arg("color"));
    return out;
}

// The inspector's widgets of a type, in the order built.
template <class T>
std::vector<T*> inspectorWidgets(ZULController& c) {
    std::vector<T*> found;
    for (QObject* child : c.views().inspectorDoc()->children())
        if (auto* w = dynamic_cast<T*>(child); w && w->isVisible()) found.push_back(w);
    return found;
}

std::string moduleNameField(ZULController& c) {
    for (QLineEdit* field : inspectorWidgets<QLineEdit>(c))
        if (!field->text().isEmpty()) return field->text().toStdString();
    return {};
}

struct ControlSpot {
    int pid = -1;
    QPoint at;  // in the panel view's coordinates
};

// A knob (no switch) of usable slot `slot` on the panel.
ControlSpot knobOf(ZULController& c, int slot) {
    for (const ui::Brick& b : c.panel()->layout().bricks) {
        if (b.slot != slot) continue;
        for (const ui::Ctl& k : b.ctls) {
            const FlatParam* p = c.panel()->param(k.pid);
            if (k.kind == 2 || !p || p->isMeter) continue;
            const double s = c.panel()->uiScale();
            return {k.pid, QPointF(k.c.x * s, k.c.y * s).toPoint()};
        }
    }
    return {};
}

// Usable slot 0 GATE "G", 1 COMP_FET "F", 2 EQ_3BAND "E"; raw positions run one ahead.
void threeModules(ZULController& c) {
    c.adopt({{"name", "T"}, {"layout", "RACK"}, {"slots", Json::array({"junk"})}}, designer::DesignSession::Origin::Opened);
    for (const char* key : {"GATE", "COMP_FET", "EQ_3BAND"}) ASSERT_TRUE(c.chain().addModule(key, -1));
    c.change(
        [](Json& d) {
            d["slots"][1]["title"] = "G";
            d["slots"][2]["title"] = "F";
            d["slots"][3]["title"] = "E";
        },
        designer::Refresh::Rebuild | designer::Refresh::Inspector);
    c.select(-1000);
}

// A window on the three modules, the chain strip scrolled to its start.
std::unique_ptr<ZULController> threeModuleWindow(ControllerHarness& h) {
    auto c = h.make();
    c->startScreens().showRecipes(false);
    threeModules(*c);
    c->views().chainScroll()->horizontalScrollBar()->setValue(0);
    return c;
}

// Moves the pointer over a widget with no button down.
void hoverAt(QWidget& w, QPoint p) {
    QMouseEvent move(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
}

TEST(SmallWindows, EveryControlStaysInsideAndUncovered) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{1024, 640}, Size{1100, 720}, Size{1366, 740}, Size{1500, 940}, Size{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        c->window()->resize(size.w, size.h);
        QTest::qWait(20);
        c->views().layout();
        QWidget* root = c->views().rootView();
        const int bar = c->window()->menuBar()->isVisible() ? c->window()->menuBar()->height() : 0;
        // The root view takes the whole window: nothing of it lies outside.
        ASSERT_EQ(c->window()->size(), QSize(size.w, size.h));
        ASSERT_EQ(root->size(), QSize(size.w, size.h - bar));
        const QRect inside = root->rect();
        c->views().topBar()->repaint();  // lays the buttons out for this width

        // Every top-bar button inside the bar, none over another, none under another view.
        const auto& buttons = probe(*c).topButtons();
        ASSERT_EQ(buttons.size(), 11u);
        std::vector<int> types;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const gfx::Rect& r = buttons[i].rect;
            types.push_back(static_cast<int>(buttons[i].type));
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.maxX() <= size.w && r.maxY() <= 92) << static_cast<int>(buttons[i].type);
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_TRUE(r.intersected(buttons[j].rect).empty()) << static_cast<int>(buttons[i].type) << " and " << static_cast<int>(buttons[j].type);
            for (const QPoint p : {QPoint(int(r.x) + 2, int(r.y) + 2), QPoint(int(r.maxX()) - 2, int(r.maxY()) - 2)})
                EXPECT_EQ(root->childAt(p), c->views().topBar()) << static_cast<int>(buttons[i].type);
        }
        std::sort(types.begin(), types.end());
        std::vector<int> every;  // each button once
        for (int b = static_cast<int>(designer::TopButton::Templates); b <= static_cast<int>(designer::TopButton::Hints); ++b)
            every.push_back(b);
        EXPECT_EQ(types, every);

        // The zoom bar, over the preview and inside the window.
        const QRect zoom = frameIn(root, c->views().zoomBar());
        EXPECT_TRUE(inside.contains(zoom)) << zoom.x() << "," << zoom.y();
        EXPECT_TRUE(frameIn(root, c->views().previewScroll()).contains(zoom));
        for (const QPoint p : {zoom.topLeft() + QPoint(3, 3), zoom.bottomRight() - QPoint(3, 3), zoom.center()})
            EXPECT_TRUE(within(root->childAt(p), c->views().zoomBar()));

        // The inspector's column and each of its tabs.
        EXPECT_TRUE(inside.contains(frameIn(root, c->views().inspectorView())));
        EXPECT_TRUE(inside.contains(frameIn(root, c->views().inspectorScroll())));
        const QRect tabs = frameIn(root, c->views().tabs());
        EXPECT_TRUE(inside.contains(tabs));
        for (int i = 0; i < 3; ++i) {
            const QPoint p(tabs.x() + tabs.width() * (2 * i + 1) / 6, tabs.center().y());
            EXPECT_TRUE(within(root->childAt(p), c->views().tabs())) << i;
        }
        // The columns beside one another, the middle one never gone.
        EXPECT_GE(frameIn(root, c->views().previewScroll()).width(), 300);
        EXPECT_LE(frameIn(root, c->views().previewScroll()).right(), frameIn(root, c->views().inspectorView()).left());

        root->grab().save(QString::fromStdString(
            (outputDir() / ("designer_window_" + std::to_string(size.w) + "x" + std::to_string(size.h) + ".png"))
                .string()));
    }
}

TEST(SmallWindows, TheFittedPanelKeepsClearOfTheZoomBar) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);
    bool reached = false;  // the panel reached into the bar's columns at least once
    // Wide windows, where the preview's height decides the fit, and a small one.
    for (const QSize size : {QSize(1920, 640), QSize(1600, 760), QSize(1366, 740), QSize(1024, 640)}) {
        c->window()->resize(size);
        QTest::qWait(20);
        c->views().zoomFit();
        c->views().layout();
        const QRect panel = frameIn(c->views().rootView(), c->panel());
        const QRect zoom = frameIn(c->views().rootView(), c->views().zoomBar());
        if (c->panel()->uiScale() > 0.35 + 1e-9) {
            EXPECT_FALSE(panel.intersects(zoom)) << size.width();
        }
        reached = reached || panel.right() > zoom.left();
    }
    EXPECT_TRUE(reached);  // the panel reached across the bar's columns
}

TEST(ChainStrip, ADragNeverOpensTheCloseUpAndEveryViewShowsTheMovedModule) {
    ControllerHarness h;
    auto c = threeModuleWindow(h);
    ZULChainView& strip = *c->views().chainView();

    // Card 1 (G, x 268..400) dragged past card 3's centre (580 + 66): G goes last.
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(300, 80));
    EXPECT_FALSE(c->closeUp().view());
    QTest::mouseMove(&strip, QPoint(330, 80));
    EXPECT_FALSE(c->closeUp().view());
    QTest::mouseMove(&strip, QPoint(660, 80));
    EXPECT_FALSE(c->closeUp().view());
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(660, 80));
    EXPECT_FALSE(c->closeUp().view());
    const Json& slots = c->design()["slots"];
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(dstr(slots[3], "title"), "G");
    EXPECT_EQ(c->selected(), 3);
    EXPECT_EQ(c->panel()->selectedSlot(), 2);
    EXPECT_EQ(moduleNameField(*c), "G");

    // A click (no drag) on another module selects it and opens nothing; a
    // second click on it opens the close-up on its release.
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(300, 80));
    EXPECT_EQ(c->selected(), 1);
    EXPECT_FALSE(c->closeUp().view());
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(300, 80));
    EXPECT_FALSE(c->closeUp().view());
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(300, 80));
    EXPECT_TRUE(c->closeUp().view());
    // A drag closes an open close-up.
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(300, 80));
    QTest::mouseMove(&strip, QPoint(340, 80));
    EXPECT_FALSE(c->closeUp().view());
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(340, 80));

    // A move while a close-up shows: it shows the moved module, at its new place.
    c->closeUp().open(1);
    ASSERT_TRUE(c->closeUp().view());
    const gfx::Size shown = c->closeUp().image().size();
    c->chain().moveSlot(1, 3);
    ASSERT_TRUE(c->closeUp().view());
    EXPECT_EQ(c->panel()->selectedSlot(), 2);
    EXPECT_NEAR(c->closeUp().image().size().w, shown.w, 1);
    EXPECT_NEAR(c->closeUp().image().size().h, shown.h, 1);
    EXPECT_EQ(moduleNameField(*c), dstr(c->design()["slots"][3], "title"));
}

TEST(ChainStrip, ARemovalLeavesNoStaleRemoveMark) {
    ControllerHarness h;
    auto c = threeModuleWindow(h);
    ZULChainView& strip = *c->views().chainView();
    hoverAt(strip, QPoint(180, 80));
    ASSERT_EQ(strip.hover(), 0);
    const gfx::Rect x = strip.bricks()[0].remove;
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(int(x.x + 8), int(x.y + 8)));
    ASSERT_EQ(darr(c->design(), "slots").size(), 3u);
    const auto texts = drawnTexts([&](gfx::Context& ctx) { strip.draw(ctx); });
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const auto& t) { return t.first == "\xC3\x97"; }));
}

TEST(PanelClicks, AClickOnAnotherModulesControlActsSelectsAndKeepsTheTab) {
    ControllerHarness h;
    auto c = threeModuleWindow(h);
    c->window()->resize(1500, 1000);
    QTest::qWait(20);
    c->select(1);  // G
    c->showInspectorPage(designer::InspectorTab::Presets);
    const ControlSpot knob = knobOf(*c, 1);  // a knob of F
    ASSERT_GE(knob.pid, 0);
    EngineHost& host = *c->host();
    const float def = c->engine()->params()[std::size_t(knob.pid)].def;
    const float lo = c->engine()->params()[std::size_t(knob.pid)].min;
    const float hi = c->engine()->params()[std::size_t(knob.pid)].max;
    host.set(knob.pid, def > (lo + hi) / 2 ? lo : hi);
    ASSERT_NE(host.get(knob.pid), def);

    // A double-click on F's knob: F is selected, the knob goes back to its default, PRESETS stays.
    QTest::mouseDClick(c->panel(), Qt::LeftButton, {}, knob.at);
    EXPECT_EQ(c->selected(), 2);
    EXPECT_EQ(c->panel()->selectedSlot(), 1);
    EXPECT_FLOAT_EQ(c->host()->get(knob.pid), def);
    EXPECT_EQ(c->inspectorTab(), designer::InspectorTab::Presets);
    EXPECT_EQ(c->views().tabs()->selected(), 2);

    // A drag on a knob of E while F is selected turns it in the same gesture.
    const ControlSpot other = knobOf(*c, 2);
    ASSERT_GE(other.pid, 0);
    const float before = c->host()->get(other.pid);
    QTest::mousePress(c->panel(), Qt::LeftButton, {}, other.at);
    QTest::mouseMove(c->panel(), other.at - QPoint(0, 30));
    QTest::mouseRelease(c->panel(), Qt::LeftButton, {}, other.at - QPoint(0, 30));
    EXPECT_EQ(c->selected(), 3);
    EXPECT_NE(c->host()->get(other.pid), before);
    EXPECT_EQ(c->inspectorTab(), designer::InspectorTab::Presets);
}

TEST(SmallThings, CloseUpPresetsPreviewAndLabels) {
    ControllerHarness h;
    auto c = threeModuleWindow(h);

    // The close-up says that it is a picture.
    c->closeUp().open(1);
    ASSERT_TRUE(c->closeUp().view());
    const auto lifted = drawnTexts([&](gfx::Context& ctx) { c->closeUp().view()->draw(ctx, {0, 0, 800, 500}); });
    EXPECT_TRUE(std::any_of(lifted.begin(), lifted.end(),
                            [](const auto& t) { return t.first.find("A picture of the module") == 0; }));
    c->closeUp().close();

    // Return in the preset name field saves; the panel's box names a preset recalled from the page.
    c->showInspectorPage(designer::InspectorTab::Presets);
    QLineEdit* name = nullptr;
    for (QLineEdit* field : inspectorWidgets<QLineEdit>(*c))
        if (field->placeholderText().startsWith("Preset name")) name = field;
    ASSERT_TRUE(name);
    name->setFocus();
    name->setText("Warm");
    QTest::keyClick(name, Qt::Key_Return);
    QTest::qWait(5);
    ASSERT_EQ(darr(c->design(), "presets").size(), 1u);
    EXPECT_EQ(dstr(c->design()["presets"][0], "name"), "Warm");
    std::vector<ZULDrawView*> tiles;
    for (ZULDrawView* v : inspectorWidgets<ZULDrawView>(*c))
        if (v->click) tiles.push_back(v);
    ASSERT_GE(tiles.size(), 2u);
    QTest::mouseClick(tiles[1], Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_EQ(c->host()->currentPresetName(), "Warm");
    QTest::qWait(100);  // the panel's poll
    EXPECT_EQ(c->panel()->host()->currentPresetName(), "Warm");
    // An edit that rebuilds the engine keeps the name on the panel's box.
    c->change([](Json& d) { d["subtitle"] = "WARMER"; }, designer::Refresh::Rebuild | designer::Refresh::Inspector);
    EXPECT_EQ(c->panel()->host()->currentPresetName(), "Warm");

    // PREVIEW opens and closes the plug-in preview; Escape closes it too.
    const auto previewButton = [&] {
        c->views().topBar()->repaint();
        for (const auto& b : probe(*c).topButtons())
            if (b.type == designer::TopButton::Preview) return b.rect;
        return gfx::Rect{};
    };
    const gfx::Rect pv = previewButton();
    c->topBar().click({pv.x + 4, pv.y + 4});
    EXPECT_TRUE(c->previews().pluginVisible());
    c->topBar().click({pv.x + 4, pv.y + 4});
    EXPECT_FALSE(c->previews().pluginVisible());
    c->topBar().click({pv.x + 4, pv.y + 4});
    ASSERT_TRUE(c->previews().pluginVisible());
    QTest::keyClick(c->previews().pluginWindow(), Qt::Key_Escape);
    EXPECT_FALSE(c->previews().pluginVisible());

    // Template cards name their look once.
    c->startScreens().showRecipes(true);
    ASSERT_TRUE(c->startScreens().overlay());
    const auto cards = drawnTexts([&](gfx::Context& ctx) { c->startScreens().overlay()->draw(ctx, {0, 0, 1180, 760}); });
    EXPECT_TRUE(std::any_of(cards.begin(), cards.end(), [](const auto& t) { return t.first == "ORIGINAL LOOK"; }));
    EXPECT_TRUE(std::none_of(cards.begin(), cards.end(),
                             [](const auto& t) { return t.first.find("LOOK LOOK") != std::string::npos; }));
    c->startScreens().showRecipes(false);
}

TEST(SmallThings, ChainCardsAndSwatchesWearThePanelsPlate) {
    ControllerHarness h;
    auto c = threeModuleWindow(h);
    // A skin whose plates are its own colour and ink, not the modules'.
    const ui::Skin* skin = nullptr;
    for (const ui::Skin& s : ui::skinTable())
        if (!s.ownColors && s.plateStyle != 9 && s.ink != -1 && s.plate != 0x2E5A43) skin = &s;
    ASSERT_TRUE(skin);
    c->change([&](Json& d) { d["skin"] = skin->name; }, designer::Refresh::Rebuild | designer::Refresh::Inspector);
    const ui::Brick* gate = nullptr;
    for (const ui::Brick& b : c->panel()->layout().bricks)
        if (b.slot == 0) gate = &b;
    ASSERT_TRUE(gate);
    const std::string ink = gfx::Recorder::color(gfx::rgb(gate->ink));
    const std::string plate = gfx::Recorder::color(gfx::rgb(gate->color));

    gfx::Recorder rec;
    {
        gfx::Context& ctx = rec;
        c->views().chainView()->draw(ctx);
    }
    bool titleInk = false, plateFill = false;
    for (const auto* op : rec.find("drawText"))
        if (op->arg("text") == "G") titleInk = op->arg("color") == ink;
    for (const auto* op : rec.find("fill"))
        if (op->arg("color") == plate) plateFill = true;
    EXPECT_TRUE(titleInk);
    EXPECT_TRUE(plateFill);

    // The module page's colour well holds the plate the panel shows.
    c->select(1);
    c->showInspectorPage(designer::InspectorTab::Edit);
    const std::vector<ZULColorWell*> wells = inspectorWidgets<ZULColorWell>(*c);
    ASSERT_FALSE(wells.empty());
    EXPECT_TRUE(std::any_of(wells.begin(), wells.end(),
                            [&](ZULColorWell* w) { return (w->color() & 0xFFFFFF) == (gate->color & 0xFFFFFF); }));
}

// Every line of every module's description lies inside its own card.
TEST(SmallThings, PaletteDescriptionsFitTheirCards) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);
    ZULPaletteView& palette = *c->views().paletteView();
    for (const std::string& category : categories()) palette.openSet().insert(category);
    c->views().layout();
    gfx::Recorder rec;
    {
        gfx::Context& ctx = rec;
        palette.draw(ctx);
    }
    const auto& cards = palette.cards();
    ASSERT_EQ(cards.size(), moduleTypes().size());
    std::size_t lines = 0;
    for (const auto* op : rec.find("drawText")) {
        if (op->arg("size") != "9.5") continue;  // the descriptions' face
        const std::string at = op->arg("at");
        const double x = std::stod(at), y = std::stod(at.substr(at.find(',') + 1));
        const auto card = std::find_if(cards.begin(), cards.end(), [&](const auto& k) {
            return k.rect.x <= x && x <= k.rect.maxX() && k.rect.y <= y && y < k.rect.maxY();
        });
        ASSERT_NE(card, cards.end()) << op->arg("text");
        EXPECT_LE(y + 12, card->rect.maxY()) << card->key << ": " << op->arg("text");
        ++lines;
    }
    EXPECT_GT(lines, cards.size());
}

TEST(SmallThings, TheChainHeadingStaysWhileTheStripScrolls) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);
    c->window()->resize(1024, 640);
    QTest::qWait(20);
    c->views().layout();
    QScrollBar* bar = c->views().chainScroll()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(bar->maximum());
    const double left = -c->views().chainView()->x();
    ASSERT_GT(left, 100);
    gfx::Recorder rec;
    {
        gfx::Context& ctx = rec;
        c->views().chainView()->draw(ctx);
    }
    bool heading = false;
    for (const auto* op : rec.find("drawText"))
        if (op->arg("text") == "SIGNAL CHAIN") heading = std::stod(op->arg("at")) >= left;
    EXPECT_TRUE(heading);
}

TEST(SmallThings, SegmentedRowsLightTheChosenSegment) {
    ZULSegmented row({"\u25E7 LEFT", "\u25EB CENTRE", "RIGHT \u25E8"});
    row.resize(228, 24);
    row.setSelected(1);
    const QImage shot = row.grab().toImage();
    const QColor chosen = shot.pixelColor(114, 3), other = shot.pixelColor(20, 3);
    EXPECT_GT(std::abs(chosen.lightness() - other.lightness()) + std::abs(chosen.hue() - other.hue()), 60);
}

}  // namespace
}  // namespace zul::test
