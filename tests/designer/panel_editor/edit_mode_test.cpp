// The edit mode's pointer rules, driven by synthetic Qt events: inline
// rename, the rubber band, selection toggling, group moves and scales,
// guide drags, the strip's master lamp, picture placement and module selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "core/draw/controls/power.h"
#include "core/face/wear.h"
#include "core/panel/arrange_rules.h"
#include "tests/designer/panel_editor/editor_fixture.h"

namespace zul::test {
namespace {

using gfx::Point;
using gfx::Rect;
using namespace zul::ui;

// Two modules between the input and output bricks and a free text, in edit mode.
struct EditMode : ::testing::Test {
    // The callbacks merely append what they receive, so no report alters the design, and a test
    // reads the vectors in the order the editor reported. The design has to be shown first because
    // brick() reads the layout that show() builds; a, the pid of the first module's first control,
    // can be taken only after that.
    void SetUp() override {
        const TwoModules two;
        table = two.table;
        host = std::make_shared<EditHost>(table.size());
        design = two.design;
        design["guides"] = {{"v", {100, 300}}};
        v.panel.show(design, table, host);
        a = brick(0).ctls[0].pid;
        v.panel.setEditMode(true);
        v.onPickElement = [this](Json p) { picks.push_back(std::move(p)); };
        v.onSelectionChanged = [this](Json s) { selections.push_back(std::move(s)); };
        v.onGroupChange = [this](Json d) { changes.push_back(std::move(d)); };
        v.onDragDone = [this](Json p) { done.push_back(std::move(p)); };
        v.onRename = [this](std::string path, std::string text) { renames.emplace_back(path, text); };
    }
    const Brick& brick(int slot) const { return brickOf(v.panel.layout(), slot); }
    // Rounded so that presses start on whole panel units, which are whole view points too at the
    // scales 1 and 4 used with it.
    Point ctlCentre(int slot, int i) const { return roundPoint(brick(slot).ctls[static_cast<std::size_t>(i)].c); }
    // ASSERT_NE returns from this helper alone, not from the calling test: with no editor open the
    // key is not sent and the test runs on into its own checks.
    void returnKey() {
        ASSERT_NE(v.editor(), nullptr);
        QTest::keyClick(v.editor(), Qt::Key_Return);
    }

    std::vector<FlatParam> table;
    // Shared with the panel by show(). take() hands back the recorded calls as text, such as
    // "begin" followed by a pid.
    std::shared_ptr<EditHost> host;
    Json design;
    EditView v;
    int a = 0;
    // Filled by the callbacks from SetUp. Tests that count entries rely on gtest making a new
    // fixture, and so empty vectors, for each test.
    std::vector<Json> picks, selections, changes, done;
    std::vector<std::pair<std::string, std::string>> renames;
};

TEST_F(EditMode, RenameEditorOverTheText) {
    v.panel.setUiScale(2);
    v.beginEdit("slot.0.title", {10, 20, 60, 14}, "TILT", 11);
    QLineEdit* editor = v.editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parentWidget(), &v.panel);
    // At scale 2 the origin 10, 20 becomes 20, 40. The size is not simply doubled, which would
    // give 120 by 28: the editor is wider and taller than the text it covers.
    EXPECT_EQ(editor->geometry(), QRect(20, 40, 240, 36));
    // Qt gives the font size in points, so it is turned back into pixels through the view's DPI:
    // size 11 at scale 2 has to come out as 22.
    EXPECT_NEAR(editor->font().pointSizeF() * v.panel.logicalDpiY() / 72, 22, 1e-9);
    EXPECT_TRUE(editor->font().bold());
    EXPECT_EQ(editor->alignment(), Qt::AlignCenter);
    EXPECT_EQ(editor->text(), "TILT");
    // Spaces and tabs at both ends are trimmed before the report, while the space between the two
    // words stays.
    editor->setText(" \t NEW NAME  ");
    returnKey();
    EXPECT_EQ(v.editor(), nullptr);
    EXPECT_EQ(renames, (std::vector<std::pair<std::string, std::string>>{{"slot.0.title", "NEW NAME"}}));
    // editor() is null as soon as the edit ends, but the widget itself goes through deleteLater().
    // Without sending the deferred deletes here, findChild would still find it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(v.panel.findChild<QLineEdit*>(), nullptr);

    // A blank text reports nothing; a new editor closes the open one without a report.
    v.beginEdit("name", {10, 20, 60, 14}, "X", 18);
    v.editor()->setText("  \t ");
    returnKey();
    v.beginEdit("name", {10, 20, 60, 14}, "X", 18);
    v.editor()->setText("KEPT?");
    v.beginEdit("brand", {10, 20, 60, 14}, "Y", 12);
    // False drops the text. The count of 1 below is still the rename from the first editor:
    // neither the blank text, nor the replaced "KEPT?", nor this last one was reported.
    v.endEdit(false);
    EXPECT_EQ(renames.size(), 1u);
}

TEST_F(EditMode, DoubleClickRenamesByPath) {
    // The points are worked out once from the layout, before the first edit. The one for control 1
    // lies about a unit below its label rectangle, so the label has to react a little outside its
    // own box.
    const Brick& b0 = brick(0);
    const struct {
        Point at;
        std::string path;
        std::string text;
    } targets[] = {
        {roundPoint(v.panel.textRect(0).center()), "text.0", "HELLO"},
        {roundPoint(v.panel.layout().brandRect.center()), "brand", ""},
        {roundPoint(b0.titleRect.center()), "slot.0.title", b0.title},
        {roundPoint({b0.ctls[1].labelRect.midX(), b0.ctls[1].labelRect.maxY() + 1}), "slot.0.control.1", "B"},
        {roundPoint(brick(-2).ctls[0].labelRect.center()), "label.OUTPUT", "OUTPUT"},
    };
    for (const auto& t : targets) {
        v.panel.doubleClick(t.at);
        ASSERT_NE(v.editor(), nullptr) << t.path;
        EXPECT_EQ(v.editor()->text().toStdString(), t.text) << t.path;
        // The added "!" keeps the text from being blank, which would report nothing, and makes
        // each expected rename differ from the one before.
        v.editor()->setText(QString::fromStdString(t.path + "!"));
        v.panel.click({v.panel.layout().W - 1, v.panel.layout().H - 1});  // a press elsewhere confirms
        EXPECT_EQ(v.editor(), nullptr);
        ASSERT_FALSE(renames.empty());
        EXPECT_EQ(renames.back(), (std::pair<std::string, std::string>{t.path, t.path + "!"}));
    }
    // Double-clicking a second title while one is open confirms the first.
    v.panel.doubleClick(roundPoint(b0.titleRect.center()));
    v.editor()->setText("FIRST");
    v.panel.doubleClick(roundPoint(brick(1).titleRect.center()));
    // The latest report belongs to the first title although the editor now open is the second
    // title's. That one is then dropped with endEdit(false).
    EXPECT_EQ(renames.back(), (std::pair<std::string, std::string>{"slot.0.title", "FIRST"}));
    ASSERT_NE(v.editor(), nullptr);
    v.endEdit(false);
}

TEST_F(EditMode, KnobPressSelectsItsModuleAndDrags) {
    std::vector<int> slots;
    v.onSelectSlot = [&](int s) { slots.push_back(s); };
    // Arrange mode is off here, so one press does two things: it selects the knob's module and
    // starts turning the knob. Released on the spot, it leaves a begin and an end at the host with
    // no value change between them.
    v.panel.press(ctlCentre(0, 0));
    EXPECT_EQ(slots, std::vector<int>{0});
    EXPECT_EQ(v.panel.selectedSlot(), 0);
    EXPECT_EQ(v.panel.dragPid(), a);
    v.panel.release(ctlCentre(0, 0));
    EXPECT_EQ(host->take(), (std::vector<std::string>{"begin " + std::to_string(a), "end " + std::to_string(a)}));
}

TEST_F(EditMode, RubberBandSelects) {
    v.panel.setArrangeMode(true);
    const Rect r1 = brick(1).rect;
    // Bare plate near the lower left corner of the second module: a press on a control would not
    // start a band.
    const Point empty = roundPoint({r1.x + 6, r1.maxY() - 30});
    v.panel.press(empty);
    ASSERT_TRUE(v.band());
    v.panel.move(empty + Point{3, 2});
    v.panel.release(empty + Point{3, 2});  // 3.6 away: a click on empty space
    EXPECT_FALSE(v.band());
    EXPECT_EQ(picks.back(), slotPick("module", 1));
    EXPECT_TRUE(selections.empty());

    v.setSelection(Json::array({textPick(0)}));
    // The band runs from the left edge of the first module to the right edge of the second, at
    // heights 100 to 160. A and C come back, in module order, and replace the text that was
    // selected before.
    const Point from = roundPoint({brick(0).rect.x + 2, 100}), to = roundPoint({r1.maxX() - 2, 160});
    v.panel.drag(from, to);
    const Json band = Json::array({controlPick(0, "A"), controlPick(1, "C")});
    // One report, from the band: setSelection() itself does not call onSelectionChanged.
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0], band);
    EXPECT_EQ(v.selection(), band);
    // With two elements selected there is no single picked element.
    EXPECT_TRUE(v.picked().is_null());

    v.setSelection(Json::array({textPick(0)}));
    v.panel.drag(to, from, Qt::ShiftModifier);  // any direction; shift adds
    EXPECT_EQ(selections.back(), Json::array({textPick(0), controlPick(0, "A"), controlPick(1, "C")}));

    // Shift on a member of a two-element selection leaves the other, which is picked.
    v.setSelection(band);
    v.panel.click(ctlCentre(1, 0), Qt::ShiftModifier);
    EXPECT_EQ(selections.back(), Json::array({controlPick(0, "A")}));
    EXPECT_EQ(v.picked(), controlPick(0, "A"));
    // The shift click changes the selection and leaves no arrange drag behind.
    EXPECT_EQ(v.arrKind(), DragKind::None);
}

TEST_F(EditMode, GroupMove) {
    v.panel.setArrangeMode(true);
    // At scale 4 one view point is a quarter unit, so the offsets 0.75 and 20.25 are 3 and 81
    // whole points.
    v.panel.setUiScale(4);
    const Json group = Json::array({controlPick(0, "A"), controlPick(1, "C")});
    v.setSelection(group);
    const Point at = ctlCentre(0, 0);
    v.panel.press(at);
    ASSERT_TRUE(v.groupDragging());
    EXPECT_FALSE(v.groupResizing());
    // Pressing a member of the selection starts the group drag and keeps the group: it does not
    // pick that member alone.
    EXPECT_TRUE(picks.empty());
    v.panel.move(at + Point{0.75, 0}, Qt::AltModifier);
    v.panel.release(at + Point{0.75, 0}, Qt::AltModifier);  // shorter than 1: nothing at all
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(done.empty());

    v.panel.press(at);
    v.panel.move(at + Point{20.25, -3}, Qt::AltModifier);
    // During the drag the offset keeps its fraction; the report rounds it, 20.25 to 20. Both
    // members come in one call, and a plain move carries the factor 1.
    EXPECT_EQ(v.groupD(), (Point{20.25, -3}));
    v.panel.release(at + Point{20.25, -3}, Qt::AltModifier);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], Json::array({{{"pick", group[0]}, {"x", 20}, {"y", -3}, {"f", 1}},
                                       {{"pick", group[1]}, {"x", 20}, {"y", -3}, {"f", 1}}}));
    EXPECT_EQ(done, std::vector<Json>{group});
    EXPECT_FALSE(v.groupDragging());
}

TEST_F(EditMode, GroupScale) {
    v.panel.setArrangeMode(true);
    const Json group = Json::array({controlPick(0, "A"), controlPick(1, "C")});
    v.setSelection(group);
    const Ctl& k = brick(1).ctls[0];
    // The scale handle sits down and right of the control's centre, 0.8 of the radius plus 4 along
    // both axes. It is C's handle, yet the factor applies to A as well.
    const Point handle = roundPoint({k.c.x + 0.8 * k.r + 4, k.c.y + 0.8 * k.r + 4});
    const struct {
        Point d;
        double f;
    } cases[] = {{{60, 60}, 2}, {{-200, 0}, 0.2}, {{500, 0}, 5}};
    // Each press starts again from factor 1, because the reports do not change the design. Pulling
    // 60 right and 60 down doubles the size; the two far pulls end at 0.2 and 5.
    for (const auto& c : cases) {
        v.panel.press(handle);
        ASSERT_TRUE(v.groupResizing());
        v.panel.move(handle + c.d);
        EXPECT_DOUBLE_EQ(v.groupF(), c.f);
        v.panel.release(handle + c.d);
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.back(), Json::array({{{"pick", group[0]}, {"dx", 0}, {"dy", 0}, {"f", c.f}},
                                               {{"pick", group[1]}, {"dx", 0}, {"dy", 0}, {"f", c.f}}}));
    }
    EXPECT_EQ(done.size(), 3u);
}

TEST_F(EditMode, GuidesAreDraggedAndDraggedOff) {
    v.panel.setArrangeMode(true);
    std::vector<Json> guides;
    v.onGuidesChanged = [&](Json g) { guides.push_back(std::move(g)); };
    const double W = v.panel.layout().W;
    const struct {
        double to;
        // Both edges still belong to the panel: at 0 and at W the guide stays, one unit beyond
        // either it is removed. A moved guide keeps its place in the list, so W comes before 300,
        // and 57.4 is stored as 57.
        Json v;
    } cases[] = {{W + 1, {300}}, {-1, {300}}, {W, {W, 300}}, {0, {0, 300}}, {57.4, {57, 300}}};
    for (const auto& c : cases) {
        // The guide is found at 100 in every round, since the callback only records the new list
        // and the shown design keeps the old one.
        v.panel.press({100, 250});
        ASSERT_EQ(v.pendingType(), GuideKind::Vertical) << c.to;
        v.panel.move({c.to, 250});
        v.panel.release({c.to, 250});
        EXPECT_EQ(v.pendingType(), GuideKind::None);
        ASSERT_FALSE(guides.empty());
        EXPECT_EQ(guides.back(), (Json{{"v", c.v}})) << c.to;
    }
    EXPECT_TRUE(picks.empty());  // a guide press picks nothing
}

TEST_F(EditMode, PicturesAreDragged) {
    std::vector<std::pair<int, Point>> moves;
    v.onImageMove = [&](int s, double dx, double dy) { moves.push_back({s, {dx, dy}}); };
    // The rack picture is grabbed on any module, outside arrange mode too.
    v.setImageEditSlot(kRackPictureSlot);
    const Point in1 = roundPoint(brick(1).rect.center() + Point{0, 60});
    v.panel.press(in1);
    // The picture drag's state is global, not a member of the editor, so a drag left open would
    // carry over into later tests of the same process.
    EXPECT_EQ(gImgDragSlot, kRackPictureSlot);
    v.panel.move(in1 + Point{10, -4});
    EXPECT_EQ(gImgDragD, (Point{10, -4}));
    v.panel.release(in1 + Point{10, -4});
    EXPECT_EQ(gImgDragSlot, kNoSlot);
    EXPECT_EQ(gImgDragD, Point{});
    // A module's own picture in arrange mode, moved by less than half a unit: nothing.
    v.panel.setArrangeMode(true);
    v.setImageEditSlot(1);
    v.panel.setUiScale(4);
    // A quarter unit each way is one view point at scale 4. Rounded it is no move, so onImageMove
    // is not called.
    v.panel.drag(in1, in1 + Point{0.25, -0.25});
    v.panel.press(roundPoint(brick(0).rect.center()));  // not that module's plate: an arrange press
    v.panel.release(roundPoint(brick(0).rect.center()));
    // The single entry is the rack picture's drag; -70 is the value of kRackPictureSlot.
    EXPECT_EQ(moves, (std::vector<std::pair<int, Point>>{{-70, {10, -4}}}));
    EXPECT_EQ(gImgDragSlot, kNoSlot);
}

TEST(EditModeStrip, MasterLampMovesAndScales) {
    EditView v;
    Json design = stripDesign();
    // A position other than zero shows whether a move reports the new position or just the offset:
    // 4 + 13 and 2 - 5 give the 17, -3 expected below.
    design["stripLampPos"] = {{"x", 4}, {"y", 2}};
    v.panel.show(design, TwoModules().table, nullptr);
    v.panel.setEditMode(true);
    v.panel.setArrangeMode(true);
    std::vector<Json> picks;
    std::vector<Point> moves;
    std::vector<double> scales;
    v.onPickElement = [&](Json p) { picks.push_back(std::move(p)); };
    v.onMoveMaster = [&](double x, double y) { moves.push_back({x, y}); };
    v.onMasterScale = [&](double s) { scales.push_back(s); };
    const Layout& L = v.panel.layout();
    ASSERT_TRUE(L.stripOn);
    const Point lamp = roundPoint(L.stripLamp);
    // The handle is at the far corner of the lamp's hit rectangle grown by 2, the same frame the
    // overlay draws.
    const Point corner =
        roundPoint(farCorner(grown(hw::powerHit(L.stripPower.c_str(), L.stripLamp, L.stripLampScale), 2)));

    v.panel.press(lamp);
    EXPECT_EQ(picks, std::vector<Json>{pickOf("masterlamp")});
    EXPECT_EQ(v.selection(), Json::array({pickOf("masterlamp")}));
    v.panel.release(lamp);  // not moved: nothing
    v.panel.press(lamp);
    v.panel.move(lamp + Point{13, -5}, Qt::AltModifier);
    EXPECT_EQ(v.masterD(), (Point{13, -5}));
    // The lamp's rectangle already follows the pointer before the release, when nothing has been
    // reported yet.
    EXPECT_EQ(v.rectForPick(pickOf("masterlamp")),
              hw::powerHit(L.stripPower.c_str(), L.stripLamp, L.stripLampScale).offset(13, -5));
    v.panel.release(lamp + Point{13, -5}, Qt::AltModifier);
    EXPECT_EQ(moves, (std::vector<Point>{{17, -3}}));
    EXPECT_EQ(v.masterD(), Point{});

    // masterS() is a factor on the lamp's own scale, so the cases compare factor times base. The
    // two far pulls end at 0.4 and 4 as final scales, not as factors.
    const double base = L.stripLampScale;
    const struct {
        Point d;
        double s;
    } cases[] = {{{30, 30}, 2 * base}, {{-100, 0}, 0.4}, {{500, 0}, 4}};
    for (const auto& c : cases) {
        v.panel.press(corner);
        v.panel.move(corner + c.d);
        EXPECT_DOUBLE_EQ(v.masterS() * base, c.s);
        v.panel.release(corner + c.d);
        // Back at 1 after the release, so the next case starts from the base scale again.
        EXPECT_EQ(v.masterS(), 1);
        EXPECT_EQ(scales.back(), round2(c.s));
    }
    v.panel.press(corner);
    v.panel.release(corner);  // no change: nothing
    EXPECT_EQ(scales.size(), 3u);
    EXPECT_FALSE(v.masterDrag());
}

}  // namespace
}  // namespace zul::test
