// Library tiles on a selection whose modules offer different parts: a tile
// goes on every selected element it fits, says which it cannot take and why,
// and is shown faded where it fits none; a key-out tile with no picture to key
// out says so and changes nothing.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QTest>
#include <string>
#include <vector>

#include "core/document/parts.h"
#include "core/panel/arrange_rules.h"
#include "designer/app/ZULController.h"
#include "designer/arrange/element_library.h"
#include "designer/app/main_views.h"
#include "designer/app/overlays.h"
#include "designer/app/start_screens.h"
#include "designer/kit/view_kit.h"
#include "designer/arrange/element_catalog.h"
#include "designer/arrange/element_tile.h"
#include "designer/panel_editor/panel_editor.h"
#include "platform/gfx/qt_context.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/controller_probe.h"

namespace zul::test {
namespace {

struct TileOnSelection : ::testing::Test {
    ControllerHarness h;
    std::unique_ptr<ZULController> c;
    Json knobs = Json::array();  // six knobs of four module types

    void SetUp() override {
        c = h.make();
        c->startScreens().loadRecipe(2);  // CHANNEL STRIP: PREAMP, GATE, EQ, COMP in a rack
        c->change([](Json& d) { d["tallRack"] = true; }, designer::Refresh::None);
        c->setArrange(true);
        h.clock += 1;
        const int perModule[] = {2, 1, 2, 1};
        for (int slot = 0; slot < 4; ++slot) {
            int taken = 0;
            for (const ui::Ctl& k : brick(slot).ctls)
                if (k.kind == 0 && taken < perModule[slot]) {
                    knobs.push_back(ui::controlPick(slot, k.akey));
                    ++taken;
                }
        }
        ASSERT_EQ(knobs.size(), 6u);
        c->setSelection(knobs);
        c->setPicked(Json());
        c->elementLibrary().setCategory("KNOB");
        c->elementLibrary().setTab(designer::ElementLibrary::Tab::Library);
    }
    const ui::Brick& brick(int slot) const {
        for (const ui::Brick& b : c->panel()->layout().bricks)
            if (b.slot == slot) return b;
        throw std::runtime_error("no brick");
    }
    int styleOf(const Json& knob) const {
        for (const ui::Ctl& k : brick(ui::pickSlot(knob)).ctls)
            if (k.akey == ui::pickKey(knob)) return k.knobStyle;
        return -2;
    }
    bool offers(const Json& knob, const std::string& item) const {
        const std::string key = dstr(c->design()["slots"][ui::pickSlot(knob)], "key");
        return parts::has(parts::of(key).knob, item);
    }
    ZULElementTile* tile(const std::string& name) const {
        for (QObject* child : c->views().inspectorDoc()->children())
            if (auto* t = dynamic_cast<ZULElementTile*>(child); t && t->name() == name) return t;
        return nullptr;
    }
    std::string notice() const {
        const QLabel* n = c->overlays().notice();
        return n && n->isVisible() ? n->text().toStdString() : std::string();
    }
    // A knob style that some but not all of the six knobs take, and one that none takes.
    std::pair<std::string, std::string> mixedAndNone() const {
        std::string mixed, none;
        for (const designer::ElementCategory& cat : designer::elementCatalog()) {
            if (cat.cat != "KNOB") continue;
            for (const std::string& item : cat.items) {
                std::size_t n = 0;
                for (const Json& k : knobs) n += offers(k, item) ? 1 : 0;
                if (n > 0 && n < knobs.size() && mixed.empty()) mixed = item;
                if (n == 0 && none.empty()) none = item;
            }
        }
        return {mixed, none};
    }
};

TEST_F(TileOnSelection, AMixedSelectionTakesWhatFitsAndIsToldTheRest) {
    const auto [mixed, none] = mixedAndNone();
    ASSERT_FALSE(mixed.empty());
    ASSERT_FALSE(none.empty());

    // Faded where the tile fits none of the six; the others look as ever.
    ASSERT_NE(tile(mixed), nullptr);
    EXPECT_FALSE(tile(mixed)->dimmed());
    EXPECT_TRUE(tile(none)->dimmed());
    EXPECT_NE(tile(none)->toolTip().toStdString().find("changes nothing here"), std::string::npos);

    c->window()->grab().save(QString::fromStdString((outputDir() / "tiles_on_six_knobs.png").string()));
    std::vector<int> styles;
    for (const Json& k : knobs) styles.push_back(styleOf(k));
    const std::size_t steps = probe(*c).session().undoCount();
    QTest::mouseClick(tile(mixed), Qt::LeftButton);
    EXPECT_EQ(probe(*c).session().undoCount(), steps + 1);
    EXPECT_EQ(h.dialogs->beeps, 1);
    std::size_t took = 0;
    const std::string told = notice();
    for (std::size_t i = 0; i < knobs.size(); ++i) {
        const Json& k = knobs[i];
        SCOPED_TRACE(k.dump());
        const bool fits = offers(k, mixed);
        took += fits ? 1 : 0;
        // The panel shows the new knob on every element that takes it.
        if (fits) {
            EXPECT_NE(styleOf(k), styles[i]);
        } else {
            EXPECT_EQ(styleOf(k), styles[i]);
            // Named, with its module, and what that module takes instead.
            EXPECT_NE(told.find(ui::pickKey(k)), std::string::npos) << told;
            const std::string title = dstr(c->design()["slots"][ui::pickSlot(k)], "title");
            EXPECT_NE(told.find(title + " ("), std::string::npos) << told;
            const std::string own = parts::of(dstr(c->design()["slots"][ui::pickSlot(k)], "key")).knob[0];
            EXPECT_NE(told.find(own), std::string::npos) << told;
        }
    }
    c->window()->grab().save(QString::fromStdString((outputDir() / "tiles_after_a_mixed_click.png").string()));
    EXPECT_EQ(told.rfind(mixed + " went on " + std::to_string(took) + " of 6 elements.", 0), 0u) << told;

    // A tile no knob takes: nothing changes, no undo step, and it says so.
    const Json before = c->design();
    QTest::mouseClick(tile(none), Qt::LeftButton);
    EXPECT_EQ(c->design(), before);
    EXPECT_EQ(probe(*c).session().undoCount(), steps + 1);
    EXPECT_EQ(h.dialogs->beeps, 2);
    EXPECT_EQ(notice().rfind(none + " fits none of the 6 elements it was applied to, so nothing changed.", 0), 0u)
        << notice();
}

TEST_F(TileOnSelection, KeyingOutWithoutAPictureSaysSo) {
    c->elementLibrary().setCategory("PICTURE");
    c->buildInspector();
    ZULElementTile* keyOut = tile("KEY OUT BACKGROUND");
    ASSERT_NE(keyOut, nullptr);
    EXPECT_TRUE(keyOut->dimmed());
    const Json before = c->design();
    QTest::mouseClick(keyOut, Qt::LeftButton);
    EXPECT_EQ(c->design(), before);
    EXPECT_NE(notice().find("no picture to key out"), std::string::npos) << notice();

    // A whole-panel picture on a white ground: with a unit picked that has no
    // picture of its own, the key-out reaches the panel's picture, and the
    // panel shows it.
    TempDir dir;
    QImage picture(120, 80, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    for (int y = 20; y < 60; ++y)
        for (int x = 30; x < 90; ++x) picture.setPixel(x, y, qRgb(200, 20, 20));
    const std::filesystem::path file = dir.path() / "ground.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG"));
    h.dialogs->files.push_back(file);
    c->setSelection(Json::array());
    c->elementLibrary().apply("PICTURE", "WHOLE PANEL", Json());
    ASSERT_FALSE(dstr(c->design(), "backgroundImage").empty());
    c->setArrange(false);
    const gfx::Size size = c->panel()->baseSize();
    const gfx::Image shown = c->panel()->renderRegion({0, 0, size.w, size.h}, 1);
    c->setArrange(true);
    c->setSelection(Json::array({ui::slotPick("module", 1)}));
    c->buildInspector();
    ASSERT_FALSE(tile("KEY OUT BACKGROUND")->dimmed());
    QTest::mouseClick(tile("KEY OUT BACKGROUND"), Qt::LeftButton);
    EXPECT_FALSE(dstr(c->design(), "backgroundImageSource").empty());
    c->setArrange(false);
    const gfx::Image keyed = c->panel()->renderRegion({0, 0, size.w, size.h}, 1);
    EXPECT_TRUE(keyed.writePng(outputDir() / "key_out_whole_panel.png"));
    EXPECT_NE(toQImage(keyed), toQImage(shown)) << "the key-out shows on the panel";
}

}  // namespace
}  // namespace zul::test
