// The designer at rest costs nothing: stopped and untouched, its interface
// tick and its panels' polls repaint no pixel over a simulated second; and
// with the preview stopped, the engine stops once its tails and meters have.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/engine_host.h"
#include "core/engine/player/player.h"
#include "core/panel/ZULPanel.h"
#include "designer/app/chain_view.h"
#include "designer/app/closeup.h"
#include "designer/inspector/inspector_tabs.h"
#include "designer/app/main_views.h"
#include "designer/app/overlays.h"
#include "designer/app/preview_windows.h"
#include "designer/app/start_screens.h"
#include "designer/kit/view_kit.h"
#include "platform/gfx/image.h"
#include "platform/gfx/qt_context.h"
#include "tests/designer/app/controller_fixture.h"

namespace zul::test {
namespace {

// Counts the paint events of the widgets it watches, and the pixels they asked for.
class PaintCounter : public QObject {
public:
    void watch(QWidget* w, const char* name) {
        if (!w) return;
        names_[w] = name;
        w->installEventFilter(this);
    }
    std::map<std::string, long long> paints, pixels;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            const auto it = names_.find(o);
            if (it != names_.end()) {
                ++paints[it->second];
                for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                    pixels[it->second] += static_cast<long long>(r.width()) * r.height();
            }
        }
        return false;
    }

private:
    std::map<QObject*, std::string> names_;
};

// One designer frame: the clock 50 ms on, the interface tick, the panels'
// polls (their 30 Hz timers, called here), and the repaints they posted.
void frame(ControllerHarness& h, ZULController& c) {
    h.clock += 0.05;
    c.tick();
    if (c.panel()) c.panel()->tick();
    if (ZULPanel* p = c.previews().pluginPanel()) p->tick();
    QCoreApplication::processEvents();
}

// A vocal chain; with `air`, also an air curve, whose sparkles rise by the
// clock alone until the panel has settled.
Json vocalChain(bool air = false) {
    Json slots = Json::array();
    for (const char* key : {"FILTER", "COMP_FET", "COMP_OPTO", "DEESSER", "ENH_AIR", "REV_PLATE"})
        if (air || std::string_view(key) != "ENH_AIR")
            slots.push_back({{"key", key}, {"title", key}});
    return slots;
}

TEST(DesignerAtRest, NothingIsRepaintedOverASimulatedSecond) {
    const struct Case {
        const char* what;
        bool preview;
    } cases[] = {{"the designer", false}, {"the designer with its plug-in preview open", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ControllerHarness h;
        auto c = h.make();
        c->startScreens().showRecipes(false);  // the format chooser opens at every start
        c->startScreens().showRecipes(false);
        c->change([](Json& d) { d["slots"] = vocalChain(true); }, designer::Refresh::Rebuild);
        c->window()->show();
        if (k.preview) c->previews().showPlugin();
        for (int i = 0; i < ZULPanel::kSettlePolls + 10; ++i) frame(h, *c);  // shown, settled

        PaintCounter counter;
        counter.watch(c->views().topBar(), "top bar");
        counter.watch(c->views().chainView(), "chain view");
        counter.watch(c->panel(), "panel");
        counter.watch(c->previews().pluginPanel(), "plug-in preview");
        const unsigned panelRepaints = c->panel()->repaints().count;
        for (int i = 0; i < 20; ++i) frame(h, *c);
        for (const auto& [name, n] : counter.paints)
            ADD_FAILURE() << name << ": " << n << " paints, " << counter.pixels[name] << " pixels";
        EXPECT_EQ(c->panel()->repaints().count, panelRepaints);

        // What the bar shows changes: it alone is repainted, at the next tick.
        c->player().playing.store(true);
        frame(h, *c);
        EXPECT_EQ(counter.paints["top bar"], 1);
        EXPECT_EQ(counter.paints["chain view"], 0);
        c->player().playing.store(false);
    }
}

// The render callback, as the output's thread calls it, for `blocks` blocks.
void render(zul::Player& player, int blocks) {
    std::vector<float> left(512), right(512);
    float* channels[2] = {left.data(), right.data()};
    for (int i = 0; i < blocks; ++i) zul::Player::render(&player, channels, 2, 512);
}

std::vector<float> meters(const Engine& engine) {
    std::vector<float> out;
    for (std::size_t i = 0; i < engine.params().size(); ++i)
        if (engine.params()[i].isMeter) out.push_back(engine.value(static_cast<int>(i)));
    return out;
}

TEST(DesignerAtRest, TheEngineStopsWithThePreviewOnceItsMetersHoldStill) {
    ControllerHarness h;
    auto c = h.make();
    c->change([](Json& d) { d["slots"] = vocalChain(); }, designer::Refresh::Rebuild);
    zul::Player& player = c->player();
    // Two seconds of the loop through the chain: the meters read a level.
    player.playing.store(true);
    render(player, 190);
    ASSERT_FALSE(player.engineResting.load());
    const std::vector<float> playing = meters(*c->engine());

    // Stopped: the engine goes on while its tails decay and its meters fall
    // (a tick every 50 ms, about five blocks apart), then rests.
    player.playing.store(false);
    int ticks = 0;
    for (; ticks < 400 && !player.engineResting.load(); ++ticks) {
        render(player, 5);
        c->tick();
    }
    ASSERT_TRUE(player.engineResting.load()) << "the engine still runs after " << ticks << " ticks";
    EXPECT_GT(ticks, zul::Player::kRestTicks);  // not before its meters held still that long
    EXPECT_NE(meters(*c->engine()), playing);   // they fell while it ran

    // Resting, it is left alone: its meters keep what they read.
    const std::vector<float> rested = meters(*c->engine());
    render(player, 50);
    c->tick();
    EXPECT_EQ(meters(*c->engine()), rested);
    EXPECT_TRUE(player.engineResting.load());

    // Play runs it from the first block on.
    player.playing.store(true);
    render(player, 1);
    EXPECT_FALSE(player.engineResting.load());
    render(player, 20);
    EXPECT_NE(meters(*c->engine()), rested);

    // Stopped again briefly between two ticks, the tail after it is processed.
    player.playing.store(false);
    for (int i = 0; i < 400 && !player.engineResting.load(); ++i) {
        render(player, 5);
        c->tick();
    }
    ASSERT_TRUE(player.engineResting.load());
    player.playing.store(true);
    render(player, 2);
    player.playing.store(false);
    c->tick();
    EXPECT_FALSE(player.engineResting.load());

    // A rebuilt engine runs until it too has settled.
    c->change([](Json& d) { d["slots"].erase(0); }, designer::Refresh::Rebuild);
    EXPECT_FALSE(player.engineResting.load());
}

// The pixels where two bitmaps of one size differ.
QRect differing(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    const std::vector<std::uint8_t> p = a.rgba(), q = b.rgba();
    QRect where;
    const int w = a.pixelWidth();
    for (std::size_t i = 0; i + 3 < p.size() && i + 3 < q.size(); i += 4)
        if (std::memcmp(&p[i], &q[i], 4) != 0)
            where |= QRect(static_cast<int>(i / 4 % w), static_cast<int>(i / 4 / w), 1, 1);
    return where;
}

TEST(DesignerAtRest, MovedGainReductionBarsRepaintAsAWholePaintWould) {
    ControllerHarness h;
    auto c = h.make();
    c->change([](Json& d) { d["slots"] = vocalChain(); }, designer::Refresh::Rebuild);
    ZULChainView* chain = c->views().chainView();
    ASSERT_TRUE(chain);
    zul::Player& player = c->player();
    player.playing.store(true);
    const QSize size = chain->size();
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        gfx::Bitmap kept(static_cast<int>(size.width() * scale), static_cast<int>(size.height() * scale), scale);
        chain->paintInto(kept.context(), QRegion(chain->rect()), false);
        int moved = 0;
        for (int step = 0; step < 12; ++step) {
            render(player, 20);  // the compressors reduce, then let go
            chain->followMeters();
            const QRegion asked = chain->barsAsked();
            if (asked.isEmpty()) continue;
            ++moved;
            EXPECT_LT(asked.boundingRect().height(), size.height() / 4);
            chain->paintInto(kept.context(), asked, true);
            gfx::Bitmap whole(static_cast<int>(size.width() * scale), static_cast<int>(size.height() * scale), scale);
            chain->paintInto(whole.context(), QRegion(chain->rect()), false);
            ASSERT_EQ(differing(kept, whole), QRect()) << "after step " << step;
            chain->followMeters();
            EXPECT_TRUE(chain->barsAsked().isEmpty());  // what shows is what the engine reads
            chain->paintInto(kept.context(), chain->barsAsked(), true);
        }
        EXPECT_GT(moved, 0) << "no bar moved";
    }
}

// An overlay with a kept picture (the guide, the format chooser) over views
// that repaint whole, five times: its picture is not drawn again, and the
// window shows what it shows with the overlay drawn afresh at every paint.
template <class View>
void expectKeptOver(ControllerHarness& h, ZULController& c, View* view) {
    QWidget* root = c.views().rootView();
    const QImage first = root->grab().toImage();
    const unsigned draws = view->pictureDraws();
    ASSERT_GE(draws, 1u);
    for (int i = 0; i < 5; ++i) {
        c.panel()->repaint();
        c.views().chainView()->repaint();
        root->repaint();
        frame(h, c);
    }
    EXPECT_EQ(view->pictureDraws(), draws) << "drawn again for a repaint under it";
    const QImage kept = root->grab().toImage();
    EXPECT_TRUE(kept == first);
    const auto inputs = view->inputs;
    view->inputs = nullptr;  // drawn whole at every paint, without a kept picture
    const QImage fresh = root->grab().toImage();
    view->inputs = inputs;
    EXPECT_TRUE(kept == fresh) << "the kept picture differs from the one drawn afresh";
}

// The format chooser at start, then the first-launch guide, lie over the
// preview and the chain view; a change of what the guide shows (the next
// step) draws it again.
TEST(DesignerAtRest, OverlaysAreDrawnOnlyWhenWhatTheyShowChanges) {
    ControllerHarness h;
    auto c = h.make();
    c->change([](Json& d) { d["slots"] = vocalChain(); }, designer::Refresh::Rebuild);
    c->startScreens().showFormats();
    c->window()->show();
    for (int i = 0; i < 10; ++i) frame(h, *c);
    ZULDrawView* chooser = c->startScreens().overlay();
    ASSERT_TRUE(chooser);
    {
        SCOPED_TRACE("the format chooser");
        expectKeptOver(h, *c, chooser);
    }
    c->startScreens().showRecipes(false);
    frame(h, *c);
    ZULPassView* guide = c->overlays().guideView();
    ASSERT_TRUE(guide) << "hints are on in a fresh home";
    unsigned draws = 0;
    for (const designer::InspectorTab tab : {designer::InspectorTab::Edit, designer::InspectorTab::Export}) {
        SCOPED_TRACE(tab == designer::InspectorTab::Edit ? "the guide's second step" : "the guide's third step");
        c->showInspectorPage(tab);
        frame(h, *c);
        EXPECT_GT(guide->pictureDraws(), draws) << "not drawn for its step";
        draws = guide->pictureDraws();
        expectKeptOver(h, *c, guide);
    }
}

// The on-switch of a usable slot, which its lamp shows.
int onSwitchOf(const ZULController& c, int slot) {
    const std::vector<FlatParam>& params = c.engine()->params();
    for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i].slot == slot && params[i].shortName == "ON") return static_cast<int>(i);
    return -1;
}

TEST(DesignerAtRest, AnOpenCloseUpIsRenderedOnlyWhenWhatItShowsChanges) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);
    c->startScreens().showRecipes(false);
    c->change([](Json& d) { d["slots"] = vocalChain(); }, designer::Refresh::Rebuild);
    c->window()->show();
    for (int i = 0; i < 10; ++i) frame(h, *c);
    c->closeUp().open(1);
    ASSERT_TRUE(c->closeUp().view());
    for (int i = 0; i < 20; ++i) frame(h, *c);  // its visualisers, if any, settle

    const unsigned renders = c->panel()->regionRenders();
    for (int i = 0; i < 20; ++i) frame(h, *c);
    EXPECT_EQ(c->panel()->regionRenders(), renders) << "rendered again at rest";

    // Another module is switched off: nothing the close-up shows changed.
    const int elsewhere = onSwitchOf(*c, 3), own = onSwitchOf(*c, 1);
    ASSERT_GE(elsewhere, 0);
    ASSERT_GE(own, 0);
    c->host()->set(elsewhere, 0);
    frame(h, *c);
    EXPECT_EQ(c->panel()->regionRenders(), renders) << "rendered for another module";

    // Its own: rendered once, and shown.
    const QImage before = gfx::toQImage(c->closeUp().image());
    c->host()->set(own, 0);
    frame(h, *c);
    EXPECT_EQ(c->panel()->regionRenders(), renders + 1);
    const QImage after = gfx::toQImage(c->closeUp().image());
    EXPECT_NE(after, before);
    frame(h, *c);
    EXPECT_EQ(c->panel()->regionRenders(), renders + 1);
}

}  // namespace
}  // namespace zul::test
