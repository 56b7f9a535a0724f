// The module palette, brick drawing, the chain strip, the rulers, the
// onboarding overlays and the module close-up.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "core/draw/controls/pro_knob.h"
#include "designer/app/chain_commands.h"
#include "designer/app/closeup.h"
#include "tests/designer/app/controller_probe.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/app/ZULController.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/app/overlays.h"
#include "designer/app/start_screens.h"
#include "designer/app/main_views.h"
#include "designer/kit/brick_drawing.h"
#include "designer/app/chain_view.h"
#include "designer/app/palette_view.h"
#include "designer/app/ruler.h"
#include "designer/kit/view_kit.h"
#include "platform/gfx/image.h"
#include "platform/gfx/recorder.h"
#include "tests/designer/app/controller_fixture.h"

namespace zul::test {
namespace {

// The module keys in chain order, with an empty string for an entry without one. Tests compare
// whole lists, so a wrong order shows as well as a wrong count.
std::vector<std::string> keys(const ZULController& c) {
    std::vector<std::string> out;
    for (const Json& s : darr(c.design(), "slots")) out.push_back(dstr(s, "key", ""));
    return out;
}

// The drawn texts in drawing order, copied as strings so that they outlive the recorder. The ruler
// test depends on this order.
std::vector<std::string> texts(const gfx::Recorder& rec) {
    std::vector<std::string> out;
    for (const auto* op : rec.find("drawText")) out.push_back(op->arg("text"));
    return out;
}

TEST(Palette, HeadsCardsAndSearch) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);  // the format chooser opens at every start
    ZULPaletteView& p = *c->views().paletteView();
    // With every category closed the height is 444, which equals 13 heads of 32 plus the 28 that
    // remain when a search finds nothing.
    EXPECT_DOUBLE_EQ(p.contentHeight(), 444);
    EXPECT_EQ(p.heads().size(), 13u);
    EXPECT_TRUE(p.cards().empty());

    // One category is opened by the user before the search, so the test can tell later whether the
    // search has left that choice alone.
    p.openSet().insert("REVERB");
    c->views().filterPalette("comp");
    ASSERT_FALSE(p.cards().empty());
    // Collects the categories that still have a head, then checks each card both ways: its module
    // matches the search, and its category is among the heads.
    std::set<std::string> shown;
    for (const auto& head : p.heads()) shown.insert(head.category);
    for (const auto& card : p.cards()) {
        const ModuleType* type = findModuleType(card.key);
        ASSERT_TRUE(type);
        EXPECT_TRUE(p.matches(*type)) << card.key;
        EXPECT_TRUE(shown.count(type->category));
    }
    EXPECT_TRUE(shown.count("DYNAMICS"));
    // Categories without a match lose their head during a search, so fewer than the full 13
    // remain.
    EXPECT_LT(shown.size(), 13u);

    c->views().filterPalette("");  // the user's open set again
    // Lays the cards out again before they are read, so the lists belong to the cleared search.
    // All heads are back, and cards come only from the category opened at the start.
    p.layoutCards();
    EXPECT_EQ(p.heads().size(), 13u);
    for (const auto& card : p.cards()) EXPECT_EQ(findModuleType(card.key)->category, "REVERB");
    c->views().filterPalette("no such module anywhere");
    EXPECT_DOUBLE_EQ(p.contentHeight(), 28);
    EXPECT_TRUE(p.heads().empty());
}

TEST(Palette, ClicksOpenHeadsAppendAndPreview) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);  // the format chooser opens at every start
    ZULPaletteView& p = *c->views().paletteView();
    // Scrolls to the top, so the first head lies in the visible part of the palette when it is
    // clicked.
    c->views().paletteScroll()->ensureVisible(0, 0);
    p.layoutCards();
    const gfx::Rect dynamics = p.heads()[0].rect;
    QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(int(dynamics.x + 20), int(dynamics.y + 10)));
    ASSERT_TRUE(p.openSet().count("DYNAMICS"));
    // The click changed the open set, so the cards are laid out again before the first one is
    // taken.
    p.layoutCards();
    ASSERT_FALSE(p.cards().empty());
    // Taken as a copy: adding a module may lay the palette out again, and the rectangle and key
    // are still needed after that.
    const auto card = p.cards()[0];
    const std::size_t before = darr(c->design(), "slots").size();
    // A press that moves 3 points is still a click: the module is appended.
    QTest::mousePress(&p, Qt::LeftButton, {}, QPoint(int(card.rect.x + 30), int(card.rect.y + 20)));
    QTest::mouseMove(&p, QPoint(int(card.rect.x + 33), int(card.rect.y + 20)));
    QTest::mouseRelease(&p, Qt::LeftButton, {}, QPoint(int(card.rect.x + 33), int(card.rect.y + 20)));
    EXPECT_EQ(darr(c->design(), "slots").size(), before + 1);
    // A click adds the module at the end of the chain, and it must be the one whose card was
    // pressed.
    EXPECT_EQ(keys(*c).back(), card.key);
    // A press beside the eye opens the preview instead of appending.
    const gfx::Rect eye = ZULPaletteView::eyeRect(card.rect);
    // The point lies 2 to the left of the eye's rectangle, so the area that reacts is larger than
    // the rectangle. The unchanged slot count shows that the press did not count as a click on the
    // card.
    QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(int(eye.x - 2), int(eye.y + 10)));
    EXPECT_EQ(darr(c->design(), "slots").size(), before + 1);
}

TEST(BrickDrawing, CapsPatternAndIconsAreStable) {
    // Pairs of brick width and expected number of caps. With the gloss added, the recorder has to
    // hold 3, 4 and 11 linear gradients.
    for (const auto& [width, caps] : std::vector<std::pair<double, std::size_t>>{{60, 2}, {132, 3}, {340, 10}}) {
        gfx::Recorder rec;
        designer::drawBrick(rec, {0, 10, width, 40}, 0x3366AA, true, 7);
        // One gloss gradient, then one gradient per cap.
        EXPECT_EQ(rec.find("fillLinearGradient").size(), 1 + caps) << width;
    }
    gfx::Recorder rec;
    // Runs a drawing on the cleared recorder and joins all its operations into one string, so two
    // drawings can be compared completely, order and arguments included.
    auto log = [&rec](auto&& draw) {
        rec.clear();
        draw(rec);
        std::string all;
        for (const auto& op : rec.ops()) all += op.text() + "\n";
        return all;
    };
    const auto brick = [](gfx::Context& c) { designer::drawBrick(c, {0, 0, 132, 86}, 0xCC8844, true, 7); };
    // Equal arguments must give the same operations each time; a random or running value in the
    // pattern would make the bricks change with every repaint.
    EXPECT_EQ(log(brick), log(brick));

    const ModuleType* fet = findModuleType("COMP_FET");
    const auto icon = [&](gfx::Context& c) { designer::drawModuleIcon(c, {0, 0, 46, 36}, fet); };
    const std::string first = log(icon);
    // The mode belongs to the drawing context and outlives a single drawing. The icon must neither
    // be affected by it nor leave its own value behind, which is why the 2 is read again
    // afterwards. Clearing the recorder inside log() has to keep the mode for this to hold.
    ui::hw::knobScaleMode(rec) = 2;  // as a panel drawn in between may leave it
    EXPECT_EQ(log(icon), first);
    EXPECT_EQ(ui::hw::knobScaleMode(rec), 2);  // put back as found
    // Puts the mode back to 0, so the last check does not run under the altered value.
    ui::hw::knobScaleMode(rec) = 0;
    // A null module type still gets an icon, recognised here by its grey, instead of being
    // followed as a pointer.
    EXPECT_NE(log([](gfx::Context& c) {
                  designer::drawModuleIcon(c, {0, 0, 46, 36}, nullptr);
              }).find("#555555"),
              std::string::npos);
}

TEST(ChainStrip, DropsInsertWhereTheyLand) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);  // the format chooser opens at every start
    ZULChainView& strip = *c->views().chainView();
    c->change([](Json& d) { d["slots"] = Json::array(); }, designer::Refresh::Rebuild);
    // Plays the part of a drag from the palette: the module key travels as bytes under the strip's
    // own MIME type. The enter event comes first, as in a real drag. sendEvent delivers at once,
    // so the events and the data can live on the stack.
    auto drop = [&](double x, const char* key) {
        QMimeData data;
        data.setData(QString::fromLatin1(ZULChainView::kModuleMime), QByteArray(key));
        QDragEnterEvent enter(QPoint(int(x), 80), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&strip, &enter);
        QDropEvent e(QPointF(x, 80), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&strip, &e);
    };
    // With no bricks there is nothing to compare the position with, so any x gives index 0.
    drop(600, "GATE");  // empty chain: first
    EXPECT_EQ(keys(*c), (std::vector<std::string>{"GATE"}));
    // The first brick spans 112 to 244 with its centre at 178, so 120 inserts before it. The drop
    // at 900 is beyond the last centre and goes to the end.
    drop(120, "COMP_FET");  // left of the first brick's centre
    drop(900, "DEESSER");   // right of the last
    EXPECT_EQ(keys(*c), (std::vector<std::string>{"COMP_FET", "GATE", "DEESSER"}));
    const std::size_t steps = probe(*c).session().undoCount();
    h.clock += 1;
    // An unknown key must be refused before the design is touched: neither a slot nor an undo step
    // is added.
    drop(300, "NO_SUCH_MODULE");
    EXPECT_EQ(keys(*c).size(), 3u);
    EXPECT_EQ(probe(*c).session().undoCount(), steps);
}

TEST(ChainStrip, DragsReorderPastANeighboursCentre) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);  // the format chooser opens at every start
    ZULChainView& strip = *c->views().chainView();
    c->views().chainScroll()->horizontalScrollBar()->setValue(0);
    // Kept as a copy of the order before the drag; the expected result is built from it by one
    // swap.
    const std::vector<std::string> start = keys(*c);
    // Slot 0 (x 112..244) to just right of slot 1's centre (268 + 66 = 334).
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(150, 80));
    // The first move starts the drag and the second carries it past the neighbour's centre at 334.
    // Releasing at 340 therefore changes places with slot 1, and the selection follows the dragged
    // module to index 1.
    QTest::mouseMove(&strip, QPoint(200, 80));
    QTest::mouseMove(&strip, QPoint(340, 80));
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(340, 80));
    std::vector<std::string> moved = start;
    std::swap(moved[0], moved[1]);
    EXPECT_EQ(keys(*c), moved);
    EXPECT_EQ(c->selected(), 1);
    // Dropped back on its own place: no move, no step.
    h.clock += 1;
    // The count is taken just before the second drag, so the earlier reordering does not disturb
    // the comparison.
    const std::size_t steps = probe(*c).session().undoCount();
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(150, 80));
    // The pointer travels 25 points and ends at 175, far from the neighbour's centre at 334, so
    // the slot falls back into its own place.
    QTest::mouseMove(&strip, QPoint(170, 80));
    QTest::mouseMove(&strip, QPoint(175, 80));
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(175, 80));
    EXPECT_EQ(keys(*c), moved);
    EXPECT_EQ(probe(*c).session().undoCount(), steps);
}

TEST(ChainStrip, DrawsOffSlotsDimmedAndTheRemoveMarkOnHover) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);  // the format chooser opens at every start
    ZULChainView& strip = *c->views().chainView();
    c->change([](Json& d) { d["slots"][1]["on"] = false; }, designer::Refresh::Rebuild);
    gfx::Recorder rec;
    strip.draw(rec);
    // Both flags start false, so a title that is not drawn at all fails the test just like one
    // with the wrong opacity. GRAB belongs to the slot switched off and CLEAN UP to one left on.
    bool dimmedTitle = false, brightTitle = false;
    for (const auto* op : rec.find("drawText")) {
        if (op->arg("text") == "GRAB") dimmedTitle = op->alpha == 0.45;
        if (op->arg("text") == "CLEAN UP") brightTitle = op->alpha == 1;
    }
    EXPECT_TRUE(dimmedTitle);
    EXPECT_TRUE(brightTitle);
    // Looks for the multiplication sign, given as its UTF-8 bytes, in a fresh recording, so each
    // call shows the present hover state.
    const auto hasCross = [&] {
        gfx::Recorder r;
        strip.draw(r);
        const auto t = texts(r);
        return std::find(t.begin(), t.end(), "\xC3\x97") != t.end();
    };
    EXPECT_FALSE(hasCross());
    // A move without a pressed button, to a point within slot 0 (112 to 244); hovering alone has
    // to bring up the mark.
    QTest::mouseMove(&strip, QPoint(180, 80));
    EXPECT_EQ(strip.hover(), 0);
    EXPECT_TRUE(hasCross());

    struct Bar {
        double g, width;
    };
    // Values as small as -0.3 show no bar. On a brick of 132, -9 gives 44 while -30 gives 88; in
    // proportion it would be about 147, so the width is capped at two thirds of the brick.
    for (const Bar& b : {Bar{-0.3, 0}, Bar{-0.2, 0}, Bar{-9, 44}, Bar{-30, 88}, Bar{0, 0}})
        EXPECT_DOUBLE_EQ(ZULChainView::grBarWidth(b.g, 132), b.width) << b.g;
}

TEST(Rulers, TickStepsAndGuides) {
    struct Step {
        double zoom, step;
    };
    // The step widens as the zoom falls, which keeps the ticks readable: 20 at 0.5, 10 at 1 and 5
    // at 2 all lie 10 points apart on screen.
    for (const Step& s : {Step{0.5, 20}, Step{0.69, 20}, Step{1, 10}, Step{1.6, 5}, Step{2, 5}})
        EXPECT_EQ(ZULRuler::tickStep(s.zoom), s.step) << s.zoom;

    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);  // the format chooser opens at every start
    // The rulers have no thickness outside arrange mode, so the mode and a new layout come first.
    // The actual size then fixes the tick step at 10.
    c->panel()->setArrangeMode(true);
    c->views().layout();
    c->views().zoomActual();
    {
        gfx::Recorder rec;
        gfx::Context& ctx = rec;
        c->views().rulerH()->draw(ctx);
        const auto labels = texts(rec);
        ASSERT_GE(labels.size(), 2u);
        EXPECT_EQ(std::stol(labels[1]) - std::stol(labels[0]), 100);  // labels every ten ticks of 10
    }
    const gfx::Size base = c->panel()->baseSize();
    const std::size_t steps = probe(*c).session().undoCount();
    // The call with false is a guide still being dragged, the one with true its release. Together
    // they leave one guide and a single undo step, although both carry the same position.
    c->arrangeCommands().rulerGuide(GuideKind::Vertical, 123, false);
    c->arrangeCommands().rulerGuide(GuideKind::Vertical, 123, true);
    EXPECT_EQ(c->design()["guides"]["v"], Json::array({123}));
    EXPECT_EQ(probe(*c).session().undoCount(), steps + 1);
    h.clock += 1;
    c->arrangeCommands().rulerGuide(GuideKind::Vertical, -1, true);  // released over the ruler: cancelled
    // Both edges of the panel are valid places: 0 and the full base height are kept, while one
    // unit beyond, in either direction, is dropped without a change to the design.
    c->arrangeCommands().rulerGuide(GuideKind::Horizontal, 0, true);
    c->arrangeCommands().rulerGuide(GuideKind::Horizontal, base.h, true);
    c->arrangeCommands().rulerGuide(GuideKind::Horizontal, base.h + 1, true);
    c->arrangeCommands().rulerGuide(GuideKind::Vertical, base.w + 1, true);
    EXPECT_EQ(c->design()["guides"]["v"], Json::array({123}));
    EXPECT_EQ(c->design()["guides"]["h"], Json::array({0, base.h}));

    // A position over the panel rounds to whole base units.
    const QPoint onPanel = c->panel()->mapTo(c->views().rootView(), QPoint(200, 50));
    // The point goes from the panel through the root view into the ruler's own coordinates. The
    // ruler at the left sets vertical guides, so it measures x: 200 on the panel divided by the
    // scale, and not the 50 of y.
    const double pos = c->views().rulerV()->posFor(c->views().rulerV()->mapFrom(c->views().rootView(), QPointF(onPanel)));
    EXPECT_EQ(pos, std::round(200 / c->panel()->uiScale()));
}

TEST(Onboarding, StepsFollowTheChainTheTabAndTheHintsSwitch) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);  // the format chooser opens at every start
    c->startScreens().showRecipes(false);
    // Draws the guide into a recorder and keeps only the three step titles, so the result is the
    // list of steps shown at that moment, whatever other text the cards carry.
    auto cards = [&] {
        gfx::Recorder rec;
        gfx::Context& ctx = rec;
        c->overlays().drawGuide(ctx, {0, 0, 1180, 760});
        std::vector<std::string> titles;
        for (const auto& t : texts(rec))
            if (t == "CHOOSE A MODULE" || t == "CUSTOMISE IT" || t == "EXPORT") titles.push_back(t);
        return titles;
    };
    c->overlays().updateGuide();
    ASSERT_TRUE(probe(*c).guideView());
    // The chain already has modules, so the first step counts as done and only the later two are
    // shown.
    EXPECT_EQ(cards(), (std::vector<std::string>{"CUSTOMISE IT", "EXPORT"}));
    c->showInspectorPage(designer::InspectorTab::Export);
    EXPECT_EQ(cards(), (std::vector<std::string>{"EXPORT"}));
    c->change([](Json& d) { d["slots"] = Json::array(); }, designer::Refresh::Rebuild);
    // An empty chain brings back the first step alone, even though the Export page is still open:
    // the chain is considered before the tab.
    EXPECT_EQ(cards(), (std::vector<std::string>{"CHOOSE A MODULE"}));

    // The guide never takes a click: it reaches the palette beneath.
    const QPoint inPalette = c->views().paletteView()->mapTo(c->views().rootView(), QPoint(50, 20));
    // childAt() gives the widget that a click at this place would reach. If the guide were
    // returned, it would block the palette while shown.
    EXPECT_NE(c->views().rootView()->childAt(inPalette), static_cast<QWidget*>(probe(*c).guideView()));

    h.settings.setFlag("zulHintsOff", true);
    // The stored switch takes effect when the guide is updated, and the view is then gone rather
    // than only hidden.
    c->overlays().updateGuide();
    EXPECT_FALSE(probe(*c).guideView());

    // The empty rack strip's hint, above or below the panel.
    c->change([](Json& d) { d["layout"] = "RACKSTRIP"; }, designer::Refresh::Rebuild);
    // The chain is still empty from the step above, which this hint needs. It appears even though
    // the guide's hints are switched off.
    ASSERT_TRUE(c->overlays().hintView());
    EXPECT_GE(c->overlays().hintView()->height(), 70);
}

TEST(CloseUp, LiftsAModuleSharplyAtAnyZoom) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().showRecipes(false);  // the format chooser opens at every start
    c->startScreens().showRecipes(false);
    // Opens the close-up while the preview is at half size, so the picture's size can be compared
    // with one taken at double size.
    c->views().setZoom(0.5);
    c->views().fitPreview();
    c->closeUp().open(1);
    ASSERT_TRUE(c->closeUp().view());
    ASSERT_TRUE(c->closeUp().image());
    const gfx::Size small = c->closeUp().image().size();
    const int pixelsSmall = c->closeUp().image().pixelWidth();
    c->views().setZoom(2);
    c->views().fitPreview();
    // Takes the picture again at the new zoom. The preview is now four times as large, yet size
    // and pixel width stay nearly equal, so the picture does not depend on the preview's scale;
    // the tolerances allow for rounding.
    c->closeUp().snap();
    ASSERT_TRUE(c->closeUp().image());
    EXPECT_NEAR(c->closeUp().image().size().w, small.w, 1);
    EXPECT_NEAR(c->closeUp().image().pixelWidth(), pixelsSmall, 2);
    c->closeUp().view()->grab().toImage().save(QString::fromStdString((outputDir() / "designer_closeup.png").string()));

    // Removing the lifted module closes it at the next tick.
    c->chain().removeSlot(1);
    // Lifts the last slot, so that removing it leaves the close-up with an index past the end of
    // the chain.
    c->closeUp().open(darr(c->design(), "slots").size() - 1);
    ASSERT_TRUE(c->closeUp().view());
    // The slot is erased in the design directly and not by a chain command, so the close-up learns
    // of it only through the tick that follows.
    c->change([](Json& d) { d["slots"].erase(d["slots"].size() - 1); }, designer::Refresh::Rebuild);
    c->tick();
    EXPECT_FALSE(c->closeUp().view());

    // No close-up in arrange mode or on a rack strip.
    c->panel()->setArrangeMode(true);
    c->closeUp().open(0);
    EXPECT_FALSE(c->closeUp().view());
    // Arrange mode is left again, so that the next refusal comes from the rack strip layout alone.
    c->panel()->setArrangeMode(false);
    c->change([](Json& d) { d["layout"] = "RACKSTRIP"; }, designer::Refresh::Rebuild);
    c->closeUp().open(0);
    EXPECT_FALSE(c->closeUp().view());
    c->closeUp().open(-1);
    EXPECT_FALSE(c->closeUp().view());
}

}  // namespace
}  // namespace zul::test
