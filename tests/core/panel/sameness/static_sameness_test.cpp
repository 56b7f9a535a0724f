// The static layer's cache draws again only what an edit changed; what it
// holds after each edit must be, pixel for pixel, a fresh full drawing of the
// edited panel. Over every module type, the format and look designs and every
// skin, at 1×, 2× and an off-grid zoom, for the edits the designer makes:
// moving a control, a colour, renames, the skin, adding and removing a module.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/document/catalogue.h"
#include "core/document/qt/design_new.h"
#include "core/document/skins.h"
#include "platform/gfx/qt_context.h"
#include "platform/gfx/recorder.h"
#include "tests/core/panel/panel_rig.h"
#include "tests/support/test_support.h"

namespace zul::test {
namespace {

// The scales a panel is drawn at: backing scale and zoom.
struct Scale {
    double backing, zoom;
};
constexpr Scale kOne{1, 1}, kTwo{2, 1}, kOffGrid{1, 0.83};

// Which edits a case makes (bits over kEdits' order), after the panel as laid out.
constexpr unsigned kMove = 1, kColour = 2, kRename = 4, kSkin = 8, kAdd = 16, kRemove = 32, kEveryEdit = 63;

struct PanelCase {
    std::string name;
    Json design;
    std::vector<Scale> scales;
    unsigned edits = kEveryEdit;
};

void PrintTo(const PanelCase& c, std::ostream* os) {
    *os << c.name;
}

std::string fileName(std::string s) {
    for (char& ch : s) ch = std::isalnum(static_cast<unsigned char>(ch)) ? static_cast<char>(std::tolower(ch)) : '_';
    return s;
}

// Every module type, on twelve-module panels, moved; the test designs with
// every edit, the small ones at all three scales; every skin, changed to the
// next. The scales rotate so that each kind of case meets all three; the run
// stays short (a fresh twelve-module drawing at 2x takes most of a second).
std::vector<PanelCase> panels() {
    std::vector<PanelCase> out;
    const Scale rotation[] = {kOne, kTwo, kOffGrid};
    const std::vector<ModuleType>& types = moduleTypes();
    for (std::size_t start = 0, n = 0; start < types.size(); start += 12, ++n) {
        std::vector<std::string> keys;
        for (std::size_t i = start; i < std::min(types.size(), start + 12); ++i) keys.push_back(types[i].key);
        out.push_back({"modules_" + std::to_string(n + 1), designWith(keys), {n % 2 ? kOffGrid : kOne}, kMove});
    }
    for (auto& [name, design] : pictureDesigns()) {
        const bool twelve = name.starts_with("12_");
        const std::vector<Scale> scales = !twelve                  ? std::vector<Scale>{kOne, kTwo, kOffGrid}
                                          : name.ends_with("rack") ? std::vector<Scale>{kTwo}
                                                                   : std::vector<Scale>{kOffGrid};
        out.push_back({name, design, scales, kEveryEdit});
    }
    // Each skin on three modules; every eighth with the wear effects that
    // follow where the controls sit (slow to draw: a radial fade per control).
    const std::vector<std::string> keys = oneKeyPerCategory();
    int n = 0;
    for (const ui::SkinInfo& skin : ui::skins()) {
        Json extra = {{"skin", skin.name}};
        if (n % 8 == 1) extra.update({{"fxPatina", true}, {"fxChips", true}});
        out.push_back({fileName(std::string("skin_") + skin.name),
                       designWith({keys[1], keys[4], keys[9]}, extra),
                       {rotation[n % 3]},
                       kColour | kSkin});
        ++n;
    }
    return out;
}

// The module brick in the middle of the layout; null when there is none.
const ui::Brick* middleModule(const ui::Layout& L) {
    std::vector<const ui::Brick*> modules;
    for (const ui::Brick& b : L.bricks)
        if (b.slot >= 0) modules.push_back(&b);
    return modules.empty() ? nullptr : modules[modules.size() / 2];
}

struct Edit {
    const char* what;
    // Changes the design laid out as L; false when the panel has nothing to edit.
    bool (*apply)(Json& design, const ui::Layout& L);
    bool newChain;  // the modules change: the designer builds a new engine
};

const Edit kEdits[] = {
    {"move a control by one point",
     [](Json& d, const ui::Layout& L) {
         const ui::Brick* b = middleModule(L);
         if (!b || b->ctls.empty()) return false;
         const std::string& key = b->ctls.front().akey;
         Json& at = d["slots"][static_cast<std::size_t>(b->slot)]["arrange"][key];
         const double x = at.is_object() ? at.value("x", 0.0) : 0.0;
         at["x"] = x + 1;
         return true;
     },
     false},
    {"change a module's colour",
     [](Json& d, const ui::Layout& L) {
         const ui::Brick* b = middleModule(L);
         if (!b) return false;
         d["slots"][static_cast<std::size_t>(b->slot)]["color"] = "#3D7A5C";
         return true;
     },
     false},
    {"rename a module and the plug-in",
     [](Json& d, const ui::Layout& L) {
         const ui::Brick* b = middleModule(L);
         if (b) d["slots"][static_cast<std::size_t>(b->slot)]["title"] = "RENAMED";
         d["name"] = "NEW NAME";
         return true;
     },
     false},
    {"change the skin",
     [](Json& d, const ui::Layout&) {
         const auto list = ui::skins();
         const std::string now = d.value("skin", "ORIGINAL LOOK");
         auto it = std::find_if(list.begin(), list.end(), [&](const ui::SkinInfo& s) { return now == s.name; });
         d["skin"] = it == list.end() || it + 1 == list.end() ? list.front().name : (it + 1)->name;
         return true;
     },
     false},
    {"add a module",
     [](Json& d, const ui::Layout& L) {
         const ui::Brick* b = middleModule(L);
         const std::optional<Json> slot = zul::makeSlot(d, "DLY_DIGITAL");
         if (!slot) return false;
         Json& slots = d["slots"];
         slots.insert(slots.begin() + (b ? b->slot + 1 : 0), *slot);
         return true;
     },
     true},
    {"remove a module",
     [](Json& d, const ui::Layout& L) {
         const ui::Brick* b = middleModule(L);
         if (!b) return false;
         d["slots"].erase(static_cast<std::size_t>(b->slot));
         return true;
     },
     true},
};

// A view that brings its static layer up to date without the live layer.
class StaticView : public ZULPanel {
public:
    using ZULPanel::updateStatic;
};

// The engine, table and host of a design, as the designer makes them.
struct Chain {
    explicit Chain(const Json& design) : rig(design) {}
    PanelRig rig;
};

// The view's cache brought up to date against the whole static layer drawn
// afresh into a new bitmap at the same pixel scale.
void expectFresh(StaticView& view, double backing, const std::string& what) {
    const double pixelScale = backing * view.uiScale();
    const int w = static_cast<int>(std::ceil(view.baseSize().w * pixelScale - 1e-6));
    const int h = static_cast<int>(std::ceil(view.baseSize().h * pixelScale - 1e-6));
    gfx::Recorder panel;  // the context the view is drawn for
    view.updateStatic(panel, w, h, pixelScale);
    const QImage got = gfx::toQImage(view.staticLayer());
    ASSERT_FALSE(got.isNull()) << what;
    gfx::Bitmap fresh(w, h, pixelScale);
    view.drawStatic(fresh.context());
    const QImage want = gfx::toQImage(fresh.image());
    ASSERT_EQ(got.size(), want.size()) << what;
    int differing = 0;
    QRect where;
    for (int y = 0; y < got.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(got.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(want.constScanLine(y));
        for (int x = 0; x < got.width(); ++x)
            if (a[x] != b[x]) ++differing, where |= QRect(x, y, 1, 1);
    }
    EXPECT_EQ(differing, 0) << what << ": in x " << where.x() << ".." << where.right() << ", y " << where.y() << ".."
                            << where.bottom();
    if (differing > 0) {
        const std::string base = fileName(what);
        got.save(QString::fromStdString((outputDir() / (base + "_cached.png")).string()));
        want.save(QString::fromStdString((outputDir() / (base + "_fresh.png")).string()));
    }
}

class Sameness : public ::testing::TestWithParam<PanelCase> {};

TEST_P(Sameness, EveryEditDrawsWhatAFreshDrawingDraws) {
    for (const Scale& scale : GetParam().scales) {
        const std::string at =
            GetParam().name + " at " + std::to_string(scale.backing) + " x " + std::to_string(scale.zoom) + ", ";
        auto chain = std::make_unique<Chain>(GetParam().design);
        StaticView view;
        const auto show = [&](const Json& d) {
            view.setDesign(std::make_shared<const Json>(d), &chain->rig.engine->params(), chain->rig.host);
        };
        show(GetParam().design);
        view.setUiScale(scale.zoom);
        expectFresh(view, scale.backing, at + "as laid out");
        for (std::size_t i = 0; i < std::size(kEdits); ++i) {
            const Edit& edit = kEdits[i];
            Json d = view.design();
            if (!(GetParam().edits & (1u << i)) || !edit.apply(d, view.layout())) continue;
            if (edit.newChain) chain = std::make_unique<Chain>(d);
            show(d);
            expectFresh(view, scale.backing, at + edit.what);
        }
    }
}

// On the twelve-module rack, moving a control draws again only its brick's
// title and labels; a new skin draws every item; zoom and scale start afresh.
TEST(StaticItems, AnEditDrawsOnlyTheItemsItChanges) {
    const std::vector<std::string> all = oneKeyPerCategory();
    const Json design = designWith(std::vector<std::string>(all.begin(), all.begin() + 12));
    Chain chain(design);
    StaticView view;
    const auto show = [&](const Json& d) {
        view.setDesign(std::make_shared<const Json>(d), &chain.rig.engine->params(), chain.rig.host);
    };
    show(design);
    expectFresh(view, 1, "twelve modules");
    const unsigned items = view.staticItemsDrawn();
    EXPECT_EQ(items, 2 * view.layout().bricks.size() + 5);  // backdrop, plate and marks per brick, four on top

    Json moved = design;
    ASSERT_TRUE(kEdits[0].apply(moved, view.layout()));
    show(moved);
    expectFresh(view, 1, "a control moved");
    EXPECT_EQ(view.staticItemsDrawn(), items + 1);

    Json skin = moved;
    skin["skin"] = "SILVER";
    show(skin);
    expectFresh(view, 1, "another skin");
    EXPECT_EQ(view.staticItemsDrawn(), 2 * items + 1);

    view.setUiScale(1.5);
    expectFresh(view, 1, "zoomed");
    EXPECT_EQ(view.staticItemsDrawn(), items);  // a new cache
}

INSTANTIATE_TEST_SUITE_P(Panels, Sameness, ::testing::ValuesIn(panels()),
                         [](const ::testing::TestParamInfo<PanelCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zul::test
