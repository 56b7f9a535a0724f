// The keyboard on the panel outside arrange mode: a click or Tab gives a
// control the focus, a ring shows it, Tab walks the controls and then leaves
// the view, and the arrow, page and Home keys step the focused control's
// value, each step one edit bracketed by its gesture.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <cstdlib>

#include "core/panel/arrange_rules.h"
#include "core/panel/input_rules.h"
#include "tests/core/panel/input_fixture.h"
#include "tests/support/test_support.h"

namespace zul::test {
namespace {

using gfx::Point;
using Log = std::vector<std::string>;
using Keys = OneModuleControls;

TEST(KeyStep, TheRule) {
    const struct {
        bool page, fine;
        std::size_t names;
        float step;
    } cases[] = {
        {false, false, 0, 0.01f}, {false, true, 0, 0.001f}, {true, false, 0, 0.1f},  {true, true, 0, 0.01f},
        {false, false, 12, 1 / 11.0f}, {false, true, 12, 1 / 11.0f}, {true, false, 12, 3 / 11.0f},
        {true, false, 3, 1 / 2.0f},  // a quarter of two intervals rounds to one entry
        {false, false, 2, 1.0f},     {false, false, 1, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ui::keyStep(c.page, c.fine, c.names), c.step) << c.page << c.fine << c.names;
}

TEST_F(Keys, AClickFocusesAndTheKeysStepTheValue) {
    v.click(ui::roundPoint(ctl(0).c));
    EXPECT_EQ(v.focusedPid(), gain);
    host->take();
    const std::string g = std::to_string(gain);
    // GAIN spans 48 dB and starts at -24; its default is 3.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        Log log;
    } steps[] = {
        {Qt::Key_Up, Qt::NoModifier, {"begin " + g, "set " + g + " -23.52", "end " + g}},
        {Qt::Key_Right, Qt::NoModifier, {"begin " + g, "set " + g + " -23.04", "end " + g}},
        {Qt::Key_Down, Qt::ShiftModifier, {"begin " + g, "set " + g + " -23.09", "end " + g}},
        {Qt::Key_PageUp, Qt::NoModifier, {"begin " + g, "set " + g + " -18.29", "end " + g}},
        {Qt::Key_Home, Qt::NoModifier, {"begin " + g, "set " + g + " 3", "end " + g}},
        {Qt::Key_Home, Qt::NoModifier, {}},  // already there: no edit
        {Qt::Key_Left, Qt::NoModifier, {"begin " + g, "set " + g + " 2.52", "end " + g}},
        {Qt::Key_PageDown, Qt::ShiftModifier, {"begin " + g, "set " + g + " 2.04", "end " + g}},
        {Qt::Key_Up, Qt::ControlModifier, {}},  // the window's shortcuts keep Ctrl and Alt
        {Qt::Key_A, Qt::NoModifier, {}},
    };
    for (const auto& s : steps) {
        v.key(s.key, s.mods);
        EXPECT_EQ(host->take(), s.log) << s.key << " " << s.mods;
    }
    host->at(gain) = 24;
    v.key(Qt::Key_Up);
    EXPECT_TRUE(host->take().empty());  // at the top already
}

TEST_F(Keys, ListsSwitchesAndLockedControls) {
    const std::string m = std::to_string(mode), s = std::to_string(sw);
    v.setFocusedPid(mode);
    const struct {
        int pid;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        Log log;
    } steps[] = {
        {mode, Qt::Key_Up, Qt::ShiftModifier, {"begin " + m, "set " + m + " 1", "end " + m}},  // one entry, fine or not
        {mode, Qt::Key_PageUp, Qt::NoModifier, {"begin " + m, "set " + m + " 4", "end " + m}},  // a quarter of 11
        {mode, Qt::Key_Down, Qt::NoModifier, {"begin " + m, "set " + m + " 3", "end " + m}},
        {sw, Qt::Key_Up, Qt::NoModifier, {"begin " + s, "set " + s + " 1", "end " + s}},
        {sw, Qt::Key_Right, Qt::NoModifier, {}},  // already on
        {sw, Qt::Key_Down, Qt::NoModifier, {"begin " + s, "set " + s + " 0", "end " + s}},
        {sw, Qt::Key_Up, Qt::NoModifier, {"begin " + s, "set " + s + " 1", "end " + s}},
        {locked, Qt::Key_Up, Qt::NoModifier, {}},  // SW on locks it
    };
    for (const auto& st : steps) {
        v.setFocusedPid(st.pid);
        host->take();
        v.key(st.key, st.mods);
        EXPECT_EQ(host->take(), st.log) << st.pid << " " << st.key;
    }
    // In arrange mode the arrows nudge picks instead; nothing is set.
    v.setArrangeMode(true);
    v.setFocusedPid(gain);
    v.key(Qt::Key_Up);
    EXPECT_TRUE(host->take().empty());
}

// A window of the panel and a text field after it: Tab from the field enters
// the panel at its first control (IN's knob, then the module's, then OUT's),
// walks them all, then leaves for the field; Shift-Tab comes back to the last.
TEST_F(Keys, TabWalksTheControlsThenLeaves) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    v.setParent(&window);
    layout->addWidget(&v);
    auto* field = new QLineEdit(&window);
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    std::vector<int> chain;
    for (const ui::Ctl* c : v.focusChain()) chain.push_back(c->pid);
    ASSERT_GE(chain.size(), 6u);
    EXPECT_EQ(std::vector<int>(chain.begin() + 1, chain.begin() + 5), (std::vector<int>{gain, mode, sw, locked}));

    field->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(field->hasFocus());
    std::vector<int> walked;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(v.hasFocus()) << i;
        walked.push_back(v.focusedPid());
    }
    EXPECT_EQ(walked, chain);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(v.hasFocus());
    EXPECT_EQ(v.focusedPid(), chain.back());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(v.focusedPid(), chain[chain.size() - 2]);
    v.setParent(nullptr);
}

// The ring is drawn round the focused control while the view has the focus,
// and moves with it; without the focus, in arrange mode or in a close-up there is none.
TEST_F(Keys, TheFocusRingShowsTheFocusedControl) {
    v.QWidget::show();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    const auto rings = [&] {
        std::vector<std::string> out;
        for (const gfx::RecordedOp* op : v.live().find("stroke"))
            if (op->arg("color") == "#4FD1FF@0.95") out.push_back(op->arg("path"));
        return out;
    };
    v.clearFocus();
    v.setFocusedPid(gain);
    EXPECT_TRUE(rings().empty());  // the view has no focus
    v.setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(v.hasFocus());
    const ui::Ctl& knob = ctl(0);
    const std::vector<std::string> one = rings();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], gfx::Path::ellipse(gfx::Rect::around(knob.c, 1.16 * knob.r + 5)).describe());

    v.click(ui::roundPoint(ctl(2).c));  // the switch
    EXPECT_EQ(v.focusedPid(), sw);
    const std::vector<std::string> other = rings();
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0], gfx::Path::ellipse(gfx::Rect::around(ctl(2).c, 1.16 * ctl(2).r + 5)).describe());

    // In pixels: the panel as its repaint draws it shows the ring's colour
    // round the switch; a close-up of the same place does not.
    const gfx::Rect around = gfx::Rect::around(ctl(2).c, 1.16 * ctl(2).r + 12);
    const auto ringPixels = [&](const gfx::Image& img, gfx::Point origin) {
        int n = 0;
        for (int y = 0; y < img.pixelHeight(); ++y)
            for (int x = 0; x < img.pixelWidth(); ++x) {
                if (!around.contains({origin.x + x + 0.5, origin.y + y + 0.5})) continue;
                const gfx::Rgba8 p = img.pixel(x, y);
                n += std::abs(p.r - 0x4F) < 24 && std::abs(p.g - 0xD1) < 24 && std::abs(p.b - 0xFF) < 24;
            }
        return n;
    };
    gfx::Bitmap whole(static_cast<int>(v.baseSize().w), static_cast<int>(v.baseSize().h), 1);
    v.drawPanel(whole.context(), 1);
    EXPECT_GT(ringPixels(whole.image(), {0, 0}), 20);
    EXPECT_TRUE(whole.image().writePng(outputDir() / "panel_focus_ring.png"));
    EXPECT_EQ(ringPixels(v.renderRegion(around, 1), {around.x, around.y}), 0);
    EXPECT_EQ(rings().size(), 1u);  // and the view shows it still
    v.setArrangeMode(true);
    EXPECT_TRUE(rings().empty());
    v.setArrangeMode(false);
    v.clearFocus();
    EXPECT_TRUE(rings().empty());
    v.QWidget::hide();
}

}  // namespace
}  // namespace zul::test
