// The designer's hit test and library element drops: what pickAtPoint names,
// that it leaves a drag alone, the highlight while a tile moves over the
// panel in edit mode, and how a drop's text is parsed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMimeData>

#include "core/panel/arrange_rules.h"
#include "tests/designer/panel_editor/editor_fixture.h"

namespace zul::test {
namespace {

using gfx::Point;
using gfx::Rect;
using namespace zul::ui;

struct Dropped {
    std::string kind, name;
    Json pick;
};

// Two modules between the input and output bricks, and a free text.
struct Drop : ::testing::Test {
    void SetUp() override {
        const TwoModules two;
        v.panel.show(two.design, two.table, nullptr);
        v.onDropElement = [this](std::string k, std::string n, Json p) { drops.push_back({k, n, p}); };
        top = v.panel.layout().strip + v.panel.layout().headerH;
    }
    const Brick& brick(int slot) const { return brickOf(v.panel.layout(), slot); }
    // A drag entering (or moving over) the panel at p with this element text; whether it was taken.
    bool hover(Point p, const char* element, bool enter = true) {
        QMimeData mime;
        mime.setData("com.korvande.element", element);
        const QPoint at(static_cast<int>(p.x), static_cast<int>(p.y));
        if (enter) {
            QDragEnterEvent e(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&v.panel, &e);
            return e.isAccepted() && e.dropAction() == Qt::CopyAction;
        }
        QDragMoveEvent e(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&v.panel, &e);
        return e.isAccepted() && e.dropAction() == Qt::CopyAction;
    }
    bool drop(Point p, const QByteArray& element, const char* type = "com.korvande.element") {
        QMimeData mime;
        mime.setData(type, element);
        QDropEvent e(QPointF(p.x, p.y), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&v.panel, &e);
        return e.isAccepted();
    }

    EditView v;
    std::vector<Dropped> drops;
    double top = 0;
};

TEST_F(Drop, HitTestNamesTheElement) {
    const Brick& b0 = brick(0);
    EXPECT_EQ(v.pickAtPoint(b0.ctls[0].c), controlPick(0, "A"));
    EXPECT_EQ(v.pickAtPoint(v.panel.textRect(0).center()), textPick(0));
    EXPECT_EQ(v.pickAtPoint(v.panel.layout().sizeBox.center()), keyPick("header", "size"));
    EXPECT_EQ(v.pickAtPoint({b0.rect.x + 4, b0.rect.maxY() - 30}), slotPick("module", 0));      // bare plate
    EXPECT_EQ(v.pickAtPoint({b0.rect.maxX() - 8, b0.rect.maxY() - 8}), slotPick("module", 0));  // grow handle
    // Where nothing is found over the input and output bricks: the header bar or the panel, never a module.
    const Rect in = brick(-1).rect;
    EXPECT_EQ(v.pickAtPoint({in.x + 3, in.maxY() - 3}), pickOf("panel"));
    EXPECT_EQ(v.pickAtPoint({v.panel.layout().W - 2, top - 3}), pickOf("headerbar"));
    EXPECT_EQ(v.pickAtPoint({v.panel.layout().W + 20, top + 10}), pickOf("panel"));
}

TEST_F(Drop, HitTestLeavesADragAlone) {
    const Point a = brick(0).ctls[0].c;
    ASSERT_TRUE(v.arrangeDown(a));
    v.arrangeDrag(a + Point{3, 0}, true);
    const gfx::Rect moved = v.rectForPick(controlPick(0, "A"));
    EXPECT_EQ(v.pickAtPoint(v.panel.layout().sizeBox.center()), keyPick("header", "size"));
    EXPECT_EQ(v.arrKind(), DragKind::ControlMove);
    EXPECT_EQ(v.arrB(), 1);  // the first module, after the input brick
    EXPECT_EQ(v.arrC(), 0);
    EXPECT_EQ(v.currentPick(), controlPick(0, "A"));
    EXPECT_EQ(v.snapD(), Point{});
    v.arrangeDrag(a + Point{5, 0}, true);  // the drag goes on from its own press
    EXPECT_EQ(v.rectForPick(controlPick(0, "A")), moved.offset(2, 0));
}

TEST(DropStrip, MasterLampWinsOverWhatLiesUnderIt) {
    EditView v;
    v.panel.show(stripDesign(), TwoModules().table, nullptr);
    EXPECT_EQ(v.pickAtPoint(v.panel.layout().stripLamp), pickOf("masterlamp"));
}

TEST_F(Drop, HighlightOnlyInEditMode) {
    const Point knob = roundPoint(brick(1).ctls[0].c);
    EXPECT_FALSE(hover(knob, "KNOB\tPRO SILVER"));
    EXPECT_FALSE(v.dropOn());
    v.panel.setEditMode(true);
    EXPECT_TRUE(hover(knob, "KNOB\tPRO SILVER"));
    EXPECT_TRUE(v.dropOn());
    EXPECT_EQ(v.dropRect(), v.rectForPick(controlPick(1, "C")));
    const Rect r0 = brick(0).rect;
    EXPECT_TRUE(hover({r0.x + 4, r0.maxY() - 30}, "KNOB\tPRO SILVER", false));
    EXPECT_EQ(v.dropRect(), r0);  // a module pick highlights the module
    EXPECT_TRUE(hover({3, v.panel.layout().H - 3}, "LOOK\tSILVER", false));
    EXPECT_EQ(v.dropRect(), (Rect{0, 0, v.panel.layout().W, v.panel.layout().H}));  // the panel pick: the whole panel
    QDragLeaveEvent leave;
    QApplication::sendEvent(&v.panel, &leave);
    EXPECT_FALSE(v.dropOn());

    // Other drag types are not taken.
    QMimeData text;
    text.setText("KNOB\tPRO SILVER");
    QDragEnterEvent plain(QPoint(static_cast<int>(knob.x), static_cast<int>(knob.y)), Qt::CopyAction, &text,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&v.panel, &plain);
    EXPECT_FALSE(plain.isAccepted());
    EXPECT_FALSE(v.dropOn());
}

TEST_F(Drop, DropsAreParsedAndReported) {
    v.panel.setEditMode(true);
    const Point knob = roundPoint(brick(1).ctls[0].c);
    hover(knob, "KNOB\tPRO SILVER");
    EXPECT_TRUE(drop(knob, "KNOB\tPRO SILVER"));
    EXPECT_FALSE(v.dropOn());
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].kind, "KNOB");
    EXPECT_EQ(drops[0].name, "PRO SILVER");
    EXPECT_EQ(drops[0].pick, controlPick(1, "C"));

    EXPECT_FALSE(drop(knob, "KNOB"));
    EXPECT_FALSE(drop(knob, "KNOB\tPRO\tSILVER"));
    EXPECT_FALSE(drop(knob, "KNOB\tPRO SILVER", "text/plain"));
    v.onDropElement = nullptr;
    EXPECT_FALSE(drop(knob, "KNOB\tPRO SILVER"));
    EXPECT_EQ(drops.size(), 1u);
}

}  // namespace
}  // namespace zul::test
