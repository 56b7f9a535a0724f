// The element library pane built alone on a widget: its chips and sections,
// the category pinned from the command line, the target words, the tiles in
// use, and a tile's click against its drag.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "core/panel/arrange_rules.h"
#include "designer/arrange/element_library.h"
#include "designer/app/ZULController.h"
#include "designer/arrange/element_catalog.h"
#include "designer/arrange/element_tile.h"
#include "platform/gfx/recorder.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/support/test_support.h"
#include "tests/designer/app/controller_probe.h"

namespace zul::test {
namespace {

using namespace zul::ui;

// Two modules after a junk entry: usable 0 "FET" (input and output knobs), usable 1 "OPTO".
Json twoModules() {
    return {{"name", "T"},
            {"layout", "RACK"},
            {"slots", Json::array({
                          7,
                          {{"key", "COMP_FET"},
                           {"title", "FET"},
                           {"material", "GLASS"},
                           {"controls", Json::array({{{"param", "INPUT"}}, {{"param", "OUTPUT"}}})}},
                          {{"key", "COMP_OPTO"}, {"title", "OPTO"}},
                      })}};
}

// A pane built on a widget of its own, as the inspector would build it.
struct Pane {
    std::unique_ptr<QWidget> doc = std::make_unique<QWidget>();
    double bottom = 0;

    template <class T>
    std::vector<T*> all() const {
        // dynamic_cast: the tile class has no meta-object of its own, so qobject_cast would take any widget.
        std::vector<T*> found;
        for (QObject* child : doc->children())
            if (T* t = dynamic_cast<T*>(child)) found.push_back(t);
        return found;
    }
    std::vector<ZULElementTile*> tiles() const { return all<ZULElementTile>(); }
    ZULElementTile* tile(const std::string& name) const {
        for (ZULElementTile* t : tiles())
            if (t->name() == name) return t;
        return nullptr;
    }
    QPushButton* chip(const QString& label) const {
        for (QPushButton* b : all<QPushButton>())
            if (b->text() == label) return b;
        return nullptr;
    }
    std::vector<std::string> activeTiles() const {
        std::vector<std::string> names;
        for (ZULElementTile* t : tiles())
            if (t->active()) names.push_back(t->name());
        return names;
    }
    // The chips whose style gives them the active bezel.
    std::vector<std::string> activeChips() const {
        std::vector<std::string> labels;
        for (QPushButton* b : all<QPushButton>())
            if (b->styleSheet().contains("#4fd1ff")) labels.push_back(b->text().toStdString());
        return labels;
    }
    std::string header() const { return all<QLabel>().front()->text().toStdString(); }
    std::string section() const {
        const auto labels = all<QLabel>();
        return labels.size() > 1 ? labels[1]->text().toStdString() : std::string();
    }
};

struct LibraryPane : ::testing::Test {
    ControllerHarness h;
    std::unique_ptr<ZULController> c;

    void start(const std::vector<std::string>& arguments = {}) {
        h.arguments(arguments);
        c = h.make();
        c->adopt(twoModules(), designer::DesignSession::Origin::Opened);
    }
    Pane build(double y = 20) {
        Pane p;
        p.doc->resize(340, 4000);
        p.bottom = c->elementLibrary().buildIn(p.doc.get(), y, 18, 324);
        return p;
    }
};

TEST_F(LibraryPane, ChipsAndTheChosenSection) {
    start();
    Pane knobs = build();
    // Header, nine chips, the section's label and its tiles, in that order, all on the document.
    const QObjectList children = knobs.doc->children();
    ASSERT_EQ(children.size(), 1u + 9u + 1u + 41u);
    EXPECT_TRUE(dynamic_cast<QLabel*>(children[0]));
    for (int i = 1; i <= 9; ++i) EXPECT_TRUE(dynamic_cast<QPushButton*>(children[i])) << i;
    EXPECT_TRUE(dynamic_cast<QLabel*>(children[10]));
    EXPECT_EQ(knobs.tiles().size(), 41u);
    EXPECT_EQ(knobs.section(), "5 \u00B7 KNOBS   41");
    EXPECT_EQ(knobs.activeChips(), std::vector<std::string>{"KNOBS"});
    std::vector<std::string> chips;
    for (QPushButton* b : knobs.all<QPushButton>()) chips.push_back(b->text().toStdString());
    EXPECT_EQ(chips, (std::vector<std::string>{"LOOK", "FACEPLATE", "SIDES", "PICTURE", "KNOBS", "SWITCHES", "METERS",
                                               "LETTERING", "EXTRAS"}));
    // Columns of floor((324 - 8) / 3) = 105 points, 109 apart; chip rows 30 apart, tile rows 86.
    EXPECT_EQ(knobs.chip("SIDES")->geometry(), QRect(18 + 2 * 109, 20 + 36, 105, 26));
    EXPECT_EQ(knobs.chip("PICTURE")->geometry(), QRect(18, 20 + 36 + 30, 105, 26));
    EXPECT_EQ(knobs.tiles()[4]->geometry(), QRect(18 + 109, 20 + 136 + 26 + 86, 105, 82));
    EXPECT_DOUBLE_EQ(knobs.bottom, 20 + 136 + 26 + 14 * 86 + 6);

    knobs.chip("METERS")->click();
    EXPECT_EQ(c->elementLibrary().category(), "METER");
    Pane meters = build();
    EXPECT_EQ(meters.tiles().size(), 67u);
    EXPECT_EQ(meters.section(), "7 \u00B7 METERS & DISPLAYS   67");
    EXPECT_EQ(meters.activeChips(), std::vector<std::string>{"METERS"});
    EXPECT_DOUBLE_EQ(meters.bottom, 20 + 136 + 26 + 23 * 86 + 6);

    // A category the catalogue lacks: no chip lit, no section.
    c->elementLibrary().setCategory("NOPE");
    Pane none = build();
    EXPECT_TRUE(none.tiles().empty());
    EXPECT_TRUE(none.activeChips().empty());
    EXPECT_EQ(none.all<QLabel>().size(), 1u);
    EXPECT_DOUBLE_EQ(none.bottom, 20 + 136);

    // What the inspector would show, for looking at.
    c->elementLibrary().setCategory("KNOB");
    Pane look = build(10);
    look.doc->resize(360, int(look.bottom) + 10);
    look.doc->setAutoFillBackground(true);
    QPalette pal = look.doc->palette();
    pal.setColor(QPalette::Window, QColor(0x1A, 0x1B, 0x1F));
    look.doc->setPalette(pal);
    look.tiles()[1]->setActive(true);
    EXPECT_TRUE(look.doc->grab().save(QString::fromStdString((outputDir() / "element_library_knobs.png").string())));
}

TEST_F(LibraryPane, CategoryPinnedFromTheCommandLineOnly) {
    start({"zulLibOnly", "EXTRA"});
    Pane p = build();
    EXPECT_EQ(p.tiles().size(), 5u);
    p.chip("KNOBS")->click();
    EXPECT_EQ(build().tiles().size(), 5u);

    // A value left in the stored settings changes nothing at the next launch.
    h.settings.setText("zulLibOnly", "EXTRA");
    h.arguments({});
    c = h.make();
    EXPECT_EQ(build().tiles().size(), 41u);
}

TEST_F(LibraryPane, TargetWords) {
    start();
    struct Case {
        Json selection, picked;
        std::string text;
    };
    const Case cases[] = {
        {Json::array(), Json(), "the whole plugin"},
        {Json::array({controlPick(0, "INPUT"), controlPick(0, "OUTPUT")}), Json(), "INPUT, OUTPUT"},
        {Json::array(), slotPick("meter", 1), "meter (OPTO)"},
        {Json::array({pickOf("panel"), slotPick("module", 0), keyPick("devgroup", "VU"), slotPick("io", zul::kInputSlot)}), Json(),
         "module FET, group VU"},
        {Json::array(), slotPick("title", 9), "title ()"},
    };
    for (const Case& k : cases) {
        c->setSelection(k.selection);
        c->setPicked(k.picked);
        EXPECT_EQ(c->elementLibrary().targetText(), k.text);
    }
    c->setSelection(Json::array({controlPick(0, "INPUT"), controlPick(0, "OUTPUT")}));
    Pane p = build();
    EXPECT_EQ(p.header(),
              "Click a tile \u2192 applies to: INPUT, OUTPUT.\nOr drag a tile onto any element of the panel.");
    EXPECT_EQ(p.tile("CHROME SILVER")->toolTip().toStdString(),
              "CHROME SILVER \u2014 click: apply to INPUT, OUTPUT, or drag onto an element");
}

// The words say what a click changes: a look, the sides and the extras the
// whole plugin whatever is picked; a faceplate or a meter the picked module,
// or every module; a picture the picked module, or the whole panel; a knob
// each pick. A click then changes just that.
TEST_F(LibraryPane, TargetWordsFollowTheCategory) {
    start();
    struct Case {
        const char* cat;
        Json selection, picked;
        std::string text;
    };
    const Json fet = slotPick("module", 0), opto = slotPick("module", 1);
    const Case cases[] = {
        {"SKIN", Json::array(), fet, "the whole plugin"},
        {"SKIN", Json::array({fet, opto}), Json(), "the whole plugin"},
        {"EAR", Json::array(), slotPick("meter", 1), "the whole plugin"},
        {"EXTRA", Json::array(), fet, "the whole plugin"},
        {"MATERIAL", Json::array(), fet, "module FET"},
        {"MATERIAL", Json::array({controlPick(1, "PEAK"), opto, controlPick(0, "INPUT")}), Json(),
         "module OPTO, module FET"},
        {"MATERIAL", Json::array(), Json(), "every module"},
        {"METER", Json::array(), pickOf("panel"), "every module"},
        {"METER", Json::array(), slotPick("meter", 1), "module OPTO"},
        {"KNOB", Json::array(), fet, "module FET"},
        {"KNOB", Json::array(), Json(), "the whole plugin"},
        // A picture covers the picked control's whole module, never the control alone.
        {"PICTURE", Json::array(), controlPick(1, "PEAK"), "module OPTO"},
        {"PICTURE", Json::array({controlPick(0, "INPUT"), controlPick(0, "OUTPUT")}), Json(), "module FET"},
        {"PICTURE", Json::array(), Json(), "the whole panel"},
    };
    for (const Case& k : cases) {
        c->elementLibrary().setCategory(k.cat);
        c->setSelection(k.selection);
        c->setPicked(k.picked);
        EXPECT_EQ(c->elementLibrary().targetText(), k.text) << k.cat << " " << k.selection.dump() << " " << k.picked.dump();
    }

    // With module FET picked, the LOOK page's header names the whole plugin, and a look tile restyles every module.
    c->setSelection(Json::array());
    c->setPicked(fet);
    c->elementLibrary().setCategory("SKIN");
    Pane p = build();
    EXPECT_EQ(p.header(),
              "Click a tile \u2192 applies to: the whole plugin.\nOr drag a tile onto any element of the panel.");
    const std::string skin = p.tiles().back()->name();
    c->elementLibrary().apply("SKIN", skin, Json());
    EXPECT_EQ(dstr(c->design(), "skin"), skin);
    // A faceplate with FET picked reaches FET alone, as the words say.
    c->elementLibrary().setCategory("MATERIAL");
    EXPECT_EQ(c->elementLibrary().targetText(), "module FET");
    c->elementLibrary().apply("MATERIAL", "GUNMETAL", Json());
    EXPECT_EQ(dstr(c->design()["slots"][1], "material"), "GUNMETAL");
    EXPECT_NE(dstr(c->design()["slots"][2], "material"), "GUNMETAL");
}

// Every tile names its element whole (the knob styles have long names): in
// one or two lines, never cut with "…".
TEST(ElementTiles, NamesAreNeverCut) {
    for (const designer::ElementCategory& category : designer::elementCatalog()) {
        for (const std::string& item : category.items) {
            ZULElementTile tile;
            tile.resize(105, 82);
            tile.setName(item);
            gfx::Recorder rec;
            {
                gfx::Context& ctx = rec;
                tile.draw(ctx);
            }
            // The lines joined again: at a blank, or straight on after a "-" a word broke at.
            std::string shown;
            for (const auto* op : rec.find("drawText")) {
                EXPECT_EQ(op->arg("text").find("\u2026"), std::string::npos) << item;
                const bool on = shown.empty() || shown.back() == '-' || item.find(shown + " ") != 0;
                shown += (on ? "" : " ") + op->arg("text");
            }
            EXPECT_EQ(shown, item);
        }
    }
}

TEST_F(LibraryPane, TilesInUse) {
    start();
    struct Case {
        const char* cat;
        const char* skin;  // null: the design's own
        Json picked;
        std::vector<std::string> active;
    };
    const Case cases[] = {
        // The faceplate of the picked module (usable 0 is the second entry of "slots").
        {"MATERIAL", nullptr, slotPick("module", 0), {"GLASS"}},
        {"MATERIAL", nullptr, slotPick("module", 1), {}},
        {"MATERIAL", nullptr, Json(), {}},
        // The ears and extras the panel draws by default.
        {"EAR", nullptr, Json(), {"HEAVY SLOTTED"}},
        {"EXTRA", "STUDIO 76", Json(), {"LAMP GLOW"}},
        {"EXTRA", "VINTAGE NAVY", Json(), {"WORN PAINT"}},
        {"EXTRA", "ORIGINAL LOOK", Json(), {}},
        {"SKIN", nullptr, Json(), {"ORIGINAL LOOK"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cat);
        Json d = twoModules();
        if (k.skin) d["skin"] = k.skin;
        c->adopt(d, designer::DesignSession::Origin::Opened);
        c->setPicked(k.picked);
        c->elementLibrary().setCategory(k.cat);
        EXPECT_EQ(build().activeTiles(), k.active);
    }
}

// A press at (20, 20), a move to (20 + dx, 20) and the release there, as the window sends them.
void pressMoveRelease(ZULElementTile* tile, double dx) {
    const QPointF down(20, 20), up(20 + dx, 20);
    const auto send = [tile](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, tile->mapTo(tile->window(), at), tile->mapToGlobal(at), button, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(tile, &e);
    };
    send(QEvent::MouseButtonPress, down, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, up, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, up, Qt::LeftButton, Qt::NoButton);
}

TEST_F(LibraryPane, ClickAppliesDragCarriesTheElement) {
    start();
    Pane p = build();
    p.doc->show();
    ZULElementTile* tile = p.tile("CHROME SILVER");
    ASSERT_TRUE(tile);

    const std::size_t undo = probe(*c).session().undoCount();
    h.clock += 10;
    pressMoveRelease(tile, 3);
    EXPECT_FALSE(tile->dragging());
    EXPECT_EQ(dstr(c->design(), "knobStyle"), "CHROME SILVER");
    EXPECT_EQ(probe(*c).session().undoCount(), undo + 1);

    c->adopt(twoModules(), designer::DesignSession::Origin::Opened);
    p = build();
    p.doc->show();
    tile = p.tile("CHROME SILVER");
    const Json before = c->design();
    pressMoveRelease(tile, 4);
    EXPECT_TRUE(tile->dragging());
    EXPECT_EQ(c->design(), before);
    const QDrag* drag = tile->findChild<QDrag*>();
    ASSERT_TRUE(drag);
    ASSERT_TRUE(drag->mimeData());
    EXPECT_EQ(drag->mimeData()->formats(), QStringList{"com.korvande.element"});
    EXPECT_EQ(drag->mimeData()->data("com.korvande.element"), QByteArray("KNOB\tCHROME SILVER"));
}

TEST_F(LibraryPane, HoverHighlightsTheTile) {
    start();
    Pane p = build();
    ZULElementTile* tile = p.tile("CHROME SILVER");
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(tile, &enter);
    EXPECT_TRUE(tile->hovered());
    QImage hovered = tile->grab().toImage();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tile, &leave);
    EXPECT_FALSE(tile->hovered());
    QImage plain = tile->grab().toImage();
    // The body's colour at a corner of the picture-free band.
    const qreal r = hovered.devicePixelRatio();
    EXPECT_EQ(hovered.pixelColor(int(8 * r), int(80 * r)).rgb() & 0xFFFFFF, 0x262930u);
    EXPECT_EQ(plain.pixelColor(int(8 * r), int(80 * r)).rgb() & 0xFFFFFF, 0x202228u);
}

}  // namespace
}  // namespace zul::test
