// Repaints of what changed: after each poll, a repaint that keeps the last
// frame and draws again only the pixels whose elements changed (and the
// repaint it asks for, of what it could not foresee) shows, pixel for pixel,
// what a whole repaint shows, and leaves the other pixels alone.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/document/catalogue.h"
#include "core/document/meter_types.h"
#include "platform/gfx/qt_context.h"
#include "tests/core/panel/panel_rig.h"
#include "tests/support/test_support.h"

namespace zul::test {
namespace {

const ui::Brick* firstModule(const ui::Layout& L) {
    for (const ui::Brick& b : L.bricks)
        if (b.slot >= 0 && b.powerPid >= 0 && !b.ctls.empty()) return &b;
    return nullptr;
}

// What changes between two polls; false when the panel has nothing to change.
struct Change {
    const char* what;
    bool (*apply)(PanelRig& rig);
};

const Change kChanges[] = {
    {"nothing", [](PanelRig&) { return true; }},
    {"one knob turned",
     [](PanelRig& rig) {
         const ui::Brick* b = firstModule(rig.view->layout());
         if (!b) return false;
         const int pid = b->ctls.front().pid;
         rig.host->set(pid, rig.host->get(pid) > 0.5f ? 0.1f : 0.9f);
         return true;
     }},
    {"meters moved",
     [](PanelRig& rig) {
         bool any = false;
         for (const ui::Brick& b : rig.view->layout().bricks)
             if (b.meterPid >= 0) rig.host->set(b.meterPid, rig.host->get(b.meterPid) * 0.5f + 0.2f), any = true;
         return any;
     }},
    {"a module switched off",
     [](PanelRig& rig) {
         const ui::Brick* b = firstModule(rig.view->layout());
         if (!b) return false;
         rig.host->set(b->powerPid, 0);
         return true;
     }},
    {"every control moved",
     [](PanelRig& rig) {
         for (const ui::Brick& b : rig.view->layout().bricks)
             for (const ui::Ctl& c : b.ctls)
                 if (c.pid >= 0) rig.host->set(c.pid, rig.host->get(c.pid) > 0.5f ? 0.0f : 1.0f);
         return true;
     }},
    // A text drawn afresh that grows past the pixels it had is drawn whole.
    {"the preset's name grew",
     [](PanelRig& rig) {
         rig.host->nameFn = [](int) { return std::string("A MUCH LONGER PRESET NAME"); };
         return true;
     }},
    {"the preset's name shrank",
     [](PanelRig& rig) {
         rig.host->nameFn = [](int) { return std::string("Dry"); };
         return true;
     }},
};

// Pixels of a and b (same size) that differ outside the visualisers (which
// follow the clock) and the marker pixel at 0,0.
// Their bounding box goes to `where`.
int differences(const gfx::Image& a, const gfx::Image& b, const ui::Layout& L, double pixelsPerPoint, QRect& where) {
    const std::vector<std::uint8_t> p = a.rgba(), q = b.rgba();
    if (p.size() != q.size()) return -1;
    const int w = a.pixelWidth(), h = a.pixelHeight();
    std::vector<char> skip(static_cast<std::size_t>(w) * h, 0);
    skip[0] = 1;
    for (const ui::Brick& br : L.bricks) {
        if (br.meterRect.empty() || !ui::isViz(br.meterStyle)) continue;
        const gfx::Rect r = br.meterRect.inset(-14, -14);
        for (int y = std::max(0, int(r.y * pixelsPerPoint)); y < std::min(h, int(std::ceil(r.maxY() * pixelsPerPoint)));
             ++y)
            for (int x = std::max(0, int(r.x * pixelsPerPoint));
                 x < std::min(w, int(std::ceil(r.maxX() * pixelsPerPoint))); ++x)
                skip[static_cast<std::size_t>(y) * w + x] = 1;
    }
    int n = 0;
    for (std::size_t i = 0; i < skip.size(); ++i)
        if (!skip[i] && std::memcmp(&p[4 * i], &q[4 * i], 4) != 0)
            ++n, where |= QRect(static_cast<int>(i % w), static_cast<int>(i / w), 1, 1);
    return n;
}

TEST(LiveRepaint, ChangedPixelsOnlyEqualAWholeRepaint) {
    const std::vector<std::string> all = oneKeyPerCategory();
    const struct Panel {
        const char* name;
        Json design;
        double backing, zoom;
        bool edit = false;  // in edit mode, a module selected (the designer's panel)
    } panels[] = {
        {"rack", designWith({all[0], all[1], all[2], all[3], all[4], all[5]}), 1, 1},
        {"rack at 2x", designWith({all[6], all[7], all[8], all[9], all[10], all[11]}), 2, 1},
        {"strip off the grid", designWith({all[0], all[1], all[2], all[3]}, {{"layout", "RACKSTRIP"}, {"stripU", 1}}),
         1, 0.83},
        {"values shown", designWith({"COMP_VCA", "EQ_TILT"}, {{"knobScale", "VALUES"}, {"skin", "SILVER"}}), 2, 1},
        {"edit mode", designWith({all[0], all[1], all[2], all[3]}), 1, 1, true},
    };
    for (const Panel& panel : panels) {
        PanelRig rig(panel.design);
        rig.view->setUiScale(panel.zoom);
        if (panel.edit) {
            rig.view->setEditMode(true);
            const ui::Brick* selected = firstModule(rig.view->layout());
            ASSERT_NE(selected, nullptr);
            rig.view->setSelectedSlot(selected->slot);
        }
        const double b = panel.backing, pixelsPerPoint = b * panel.zoom;
        const QSize size = rig.view->size();
        gfx::Bitmap frame(static_cast<int>(std::ceil(size.width() * b)), static_cast<int>(std::ceil(size.height() * b)),
                          b);
        rig.view->tick();
        rig.view->repaintInto(frame.context(), b);  // the first repaint draws everything
        for (const Change& change : kChanges) {
            SCOPED_TRACE(std::string(panel.name) + ": " + change.what);
            if (!change.apply(rig)) continue;
            // A marker the whole repaint would paint over: the repaint of what changed keeps it.
            {
                gfx::Context& c = frame.context();
                gfx::SaveState saved(c);
                c.setFillColor(gfx::rgb(0xFF00FF));
                c.fillRect({0, 0, 1 / b, 1 / b});
            }
            rig.view->tick();
            rig.view->repaintInto(frame.context(), b);
            rig.view->repaintInto(frame.context(), b);  // and the one it asks for: what it could not draw
            EXPECT_EQ(frame.pixel(0, 0), (gfx::Rgba8{255, 0, 255, 255}));
            const gfx::Image whole = rig.render(b);
            QRect where;
            const gfx::Image kept = frame.image();
            EXPECT_EQ(differences(kept, whole, rig.view->layout(), pixelsPerPoint, where), 0)
                << "in x " << where.x() << ".." << where.right() << ", y " << where.y() << ".." << where.bottom();
            if (!where.isEmpty()) {
                const std::string base = (outputDir() / "live_repaint_").string() + panel.name[0] + change.what[0];
                gfx::toQImage(kept).save(QString::fromStdString(base + "_kept.png"));
                gfx::toQImage(whole).save(QString::fromStdString(base + "_whole.png"));
            }
        }
    }
}

TEST(LiveRepaint, AfterAnEditAWholeRepaintEqualsAPanelDrawnAfresh) {
    // A panel holds its kept knobs and lamps merged into its backdrop; an
    // edit changes part of the static layer and moves a control among its
    // neighbours, so that the merge is brought up to date where the edit
    // reached. Each frame after it shows what a panel made from the edited
    // design shows.
    const std::vector<std::string> all = oneKeyPerCategory();
    const Json design = designWith({all[0], all[1], all[2], all[3]});
    const struct Edit {
        const char* what;
        Json (*arrange)(double x);   // the control's placement
        Json look = Json::object();  // design values set besides
    } edits[] = {
        {"moved a point",
         [](double x) {
             return Json{{"x", x + 1}};
         }},
        {"moved onto its neighbour",
         [](double x) {
             return Json{{"x", x + 26}};
         }},
        {"grown over its neighbours",
         [](double x) {
             return Json{{"x", x + 26}, {"s", 1.6}};
         }},
        {"back where it was",
         [](double x) {
             return Json{{"x", x}};
         }},
        // Every element of the live layer drawn otherwise: only a whole merge tells.
        {"moved with every value text larger",
         [](double x) {
             return Json{{"x", x + 1}};
         },
         {{"valueSize", 11}}},
    };
    // Shown for a few frames, the panel has merged its sprites before the
    // first edit; shown once, it merges them in the frame of the first edit.
    const struct Shown {
        double backing;
        int frames;
    } shown[] = {{1, 3}, {2, 1}};
    for (const auto [b, frames] : shown) {
        PanelRig rig(design);
        const ui::Brick* module = firstModule(rig.view->layout());
        ASSERT_NE(module, nullptr);
        const std::size_t slot = static_cast<std::size_t>(module->slot);
        const std::string akey = module->ctls.front().akey;
        const Json& was = (*rig.design)["slots"][slot]["arrange"][akey];
        const double x = was.is_object() ? was.value("x", 0.0) : 0.0;
        const QSize size = rig.view->size();
        gfx::Bitmap frame(static_cast<int>(std::ceil(size.width() * b)), static_cast<int>(std::ceil(size.height() * b)),
                          b);
        for (int i = 0; i < frames; ++i) rig.view->drawPanel(frame.context(), b);
        Json edited = *rig.design;
        for (const Edit& edit : edits) {
            edited["slots"][slot]["arrange"][akey] = edit.arrange(x);
            edited.update(edit.look);
            rig.view->setDesign(std::make_shared<const Json>(edited), &rig.engine->params(), rig.host);
            PanelRig afresh(edited);
            const gfx::Image expected = afresh.render(b);
            for (const char* when : {"the frame of the edit", "the next frame"}) {
                SCOPED_TRACE(std::string(edit.what) + " at " + std::to_string(int(b)) + "x, " + when);
                rig.view->drawPanel(frame.context(), b);
                QRect where;
                EXPECT_EQ(differences(frame.image(), expected, rig.view->layout(), b, where), 0)
                    << "in x " << where.x() << ".." << where.right() << ", y " << where.y() << ".." << where.bottom();
            }
        }
    }
}

TEST(LiveRepaint, AWholeRepaintReplacesEveryPixelOfTheFrame) {
    // A frame full of other pixels, a little larger than the view: the first
    // repaint, a whole one, leaves what drawing the panel into a cleared frame
    // leaves, and clears the pixels past the panel.
    const std::vector<std::string> all = oneKeyPerCategory();
    const struct Panel {
        const char* name;
        double backing, zoom;
    } panels[] = {{"1x", 1, 1}, {"2x", 2, 1}, {"off the grid", 1, 0.83}, {"2x off the grid", 2, 0.71}};
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.name);
        PanelRig rig(designWith({all[0], all[1], all[2], all[3]}));
        rig.view->setUiScale(panel.zoom);
        const double b = panel.backing;
        const QSize size = rig.view->size();
        const int fw = static_cast<int>(std::ceil(size.width() * b)) + 3;
        const int fh = static_cast<int>(std::ceil(size.height() * b)) + 3;
        gfx::Bitmap frame(fw, fh, b);
        gfx::Bitmap cleared(fw, fh, b);
        {
            gfx::Context& c = frame.context();
            gfx::SaveState saved(c);
            c.setFillColor(gfx::rgb(0xFF00FF, 0.5));
            c.fillRect({0, 0, fw / b, fh / b});
        }
        rig.view->tick();
        rig.view->repaintInto(frame.context(), b);
        rig.view->drawPanel(cleared.context(), b);
        QRect where;
        EXPECT_EQ(differences(frame.image(), cleared.image(), rig.view->layout(), b * panel.zoom, where), 0)
            << "in x " << where.x() << ".." << where.right() << ", y " << where.y() << ".." << where.bottom();
        EXPECT_EQ(frame.pixel(fw - 1, fh - 1), (gfx::Rgba8{0, 0, 0, 0}));
    }
}

}  // namespace
}  // namespace zul::test
