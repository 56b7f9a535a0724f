// The presets page and the export page.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "designer/app/export_front.h"
#include "designer/inspector/pages.h"
#include "platform/gfx/recorder.h"
#include "tests/designer/inspector/inspector_fixture.h"

namespace zul::test {
namespace {

// Keeps one entry per array element: "junk" for anything that is not an object and "-" for an
// object without a name. Positions can thus be compared with those in the design.
std::vector<std::string> presetNames(const Json& design) {
    std::vector<std::string> out;
    for (const Json& p : darr(design, "presets")) out.push_back(p.is_object() ? dstr(p, "name", "-") : "junk");
    return out;
}

// The names on the preset tiles, as they are drawn.
std::vector<std::string> tileNames(const Inspector& in) {
    std::vector<std::string> out;
    // Each view is drawn into a recorder and the first text it draws is taken as the name. Views
    // that draw no text are left out, so indexes here match the view list only if every view has
    // text.
    for (ZULDrawView* v : in.all<ZULDrawView>()) {
        gfx::Recorder rec;
        v->draw(rec, {0, 0, double(v->width()), 34});
        const auto texts = rec.find("drawText");
        if (!texts.empty()) out.push_back(texts[0]->arg("text"));
    }
    return out;
}

TEST(PresetsPage, AnEmptyNameIsNumberedByThePresetsPresent) {
    Inspector in;
    Json design = designOf({{"COMP_FET", "A"}});
    design["presets"] = Json::array({{{"name", "ONE"}}, {{"name", "TWO"}}, {{"name", "THREE"}}});
    in.show(design, -1000, designer::InspectorTab::Presets);
    QLineEdit* name = in.all<QLineEdit>().at(0);
    EXPECT_EQ(name->placeholderText(), "Preset name, e.g. Hard & Bright");
    // A name of nothing but whitespace counts as empty, so the preset gets a number: three are
    // present, which makes it Preset 4.
    name->setText("  \t");
    QTest::mouseClick(in.button("\uFF0B Save current sound as preset"), Qt::LeftButton);
    EXPECT_EQ(presetNames(in.design()), (std::vector<std::string>{"ONE", "TWO", "THREE", "Preset 4"}));
    // Deleting one makes the next empty name "Preset 4" again (3 + 1), unless that is in use.
    QTest::mouseClick(in.button("Delete", 0), Qt::LeftButton);
    EXPECT_EQ(presetNames(in.design()), (std::vector<std::string>{"TWO", "THREE", "Preset 4"}));
    // Deletes the widgets of the page that the click on Delete replaced, before the next button is
    // looked up.
    Inspector::flush();
    QTest::mouseClick(in.button("\uFF0B Save current sound as preset"), Qt::LeftButton);
    // "Preset 4" is in use: the next free number, never a second preset of one name.
    EXPECT_EQ(presetNames(in.design()), (std::vector<std::string>{"TWO", "THREE", "Preset 4", "Preset 5"}));
    // Surrounding spaces are removed, but case and the ampersand are kept, unlike module names,
    // which are upper-cased.
    in.all<QLineEdit>().at(0)->setText(" Hard & Bright ");
    QTest::mouseClick(in.button("\uFF0B Save current sound as preset"), Qt::LeftButton);
    EXPECT_EQ(presetNames(in.design()).back(), "Hard & Bright");
}

TEST(PresetsPage, RowsAreThoseRecallPlaysAndDeleteRemovesTheirOwnEntry) {
    Inspector in;
    Json design = designOf({{"COMP_FET", "A"}});
    // Array positions and rows differ on purpose: 0 is a number, 1 is named Default, 2 is SOFT, 3
    // is an object without name or values, and 4 is HARD.
    design["presets"] = Json::array({Json(5),
                                     {{"name", "Default"}},
                                     {{"name", "SOFT"}, {"values", {{"INPUT", -6}}}},
                                     Json::object(),
                                     {{"name", "HARD"}, {"values", {{"INPUT", 6}}}}});
    in.show(design, -1000, designer::InspectorTab::Presets);
    // The number gives no tile, and the stored Default does not add a second one beside the
    // built-in row. The nameless object is still a preset and shows as "Preset".
    EXPECT_EQ(tileNames(in), (std::vector<std::string>{"Default", "SOFT", "Preset", "HARD"}));
    // Maps the rows after Default back to array positions: row 1 is entry 2, row 2 is entry 3 and
    // row 3 is entry 4. Deleting by row number alone would hit the wrong entry.
    EXPECT_EQ(designer::listedPresetPositions(in.design()), (std::vector<std::size_t>{2, 3, 4}));

    // A row's click recalls its row of the table: HARD is row 3.
    std::vector<ZULDrawView*> tiles = in.all<ZULDrawView>();
    tiles[3]->click({5, 5}, nullptr);
    // Parameter 0 is the INPUT knob that HARD sets to 6.
    EXPECT_FLOAT_EQ(in.c->engine()->value(0), 6.0f);
    EXPECT_EQ(in.c->host()->presetIndex, 3);
    tiles[0]->click({5, 5}, nullptr);  // Default: the knob positions as built
    EXPECT_FLOAT_EQ(in.c->engine()->value(0), 0.0f);
    EXPECT_EQ(in.c->host()->presetIndex, 0);

    // "Delete" beside HARD removes HARD (entry 4), not whatever sits at position 2.
    QTest::mouseClick(in.button("Delete", 2), Qt::LeftButton);
    EXPECT_EQ(presetNames(in.design()), (std::vector<std::string>{"junk", "Default", "SOFT", "-"}));
    Inspector::flush();
    // The Default tile has no Delete button, so button 0 belongs to SOFT. The junk entry ahead of
    // it does not shift the count and stays in the array.
    QTest::mouseClick(in.button("Delete", 0), Qt::LeftButton);
    EXPECT_EQ(presetNames(in.design()), (std::vector<std::string>{"junk", "Default", "-"}));
}

TEST(ExportPage, ShowsTheNoteTheButtonsAndTheLastResult) {
    Inspector in;
    Json design = designOf({{"COMP_FET", "A"}});
    design["name"] = "MY VERB";
    in.show(design, -1000, designer::InspectorTab::Export);
    EXPECT_EQ(in.labels().at(1), "In your DAW: KORVANDE \u2192 MY VERB");
    EXPECT_NE(in.button("1.  \u2B07  INSTALL PLUGIN (LV2: Ardour, Carla, \u2026)"), nullptr);
    EXPECT_NE(in.button("2.  Save the .lv2 bundle to a folder\u2026"), nullptr);
    // The RESULT section appears only once there is a log to show.
    EXPECT_FALSE(in.hasLabel("RESULT"));
    EXPECT_TRUE(in.hasLabel("HOW IT WORKS"));

    // The exporting flag and the log are set directly, without running a build. The page reads
    // them when it is built, hence the rebuild after each change.
    in.c->exportFront().setExporting(true);
    in.c->exportFront().setLog("Building your plugin\u2026");
    in.c->buildInspector();
    QAbstractButton* building = in.button("Building\u2026");
    ASSERT_NE(building, nullptr);
    EXPECT_FALSE(building->isEnabled());
    EXPECT_TRUE(in.hasLabel("RESULT"));

    in.c->exportFront().setExporting(false);
    // Five lines of text, so the label has to be at least five line heights tall, less two points
    // of slack, and must stay under seven.
    in.c->exportFront().setLog("\u2713 Saved\n\u2022 one\n\u2022 two\n\u2022 three\n\u2022 four");
    in.c->buildInspector();
    QLabel* log = in.after<QLabel>("RESULT");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->text().toStdString(), in.c->exportFront().log());
    // The font's own flag tells what was requested, while QFontInfo tells what the system actually
    // chose. Either is enough.
    EXPECT_TRUE(log->font().fixedPitch() || QFontInfo(log->font()).fixedPitch());
    EXPECT_TRUE(log->textInteractionFlags() & Qt::TextSelectableByMouse);
    const int lineHeight = QFontMetrics(log->font()).lineSpacing();
    EXPECT_GE(log->height(), 5 * lineHeight - 2);
    EXPECT_LT(log->height(), 7 * lineHeight);
    // The next header sits 10 points below the log plus its own 10.
    QLabel* how = nullptr;
    for (QLabel* l : in.all<QLabel>())
        if (l->text() == "HOW IT WORKS") how = l;
    ASSERT_NE(how, nullptr);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the edge. A log
    // at y 100 with height 80 has its bottom at 179, its edge at 180 and the next header at 200.
    EXPECT_EQ(how->y(), log->geometry().bottom() + 1 + 10 + 10);
    EXPECT_TRUE(
        in.c->views().inspectorDoc()->grab().save(QString::fromStdString((outputDir() / "inspector_export_result.png").string())));
}

TEST(ExportPage, ReturnInstallsOnlyWhileNoTextFieldHasTheFocus) {
    Inspector in;
    QMainWindow* window = in.c->window();
    window->activateWindow();
    // Keyboard focus works only in an active window, so the rest of the test would mean nothing
    // without this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    in.show(designOf({{"COMP_FET", "A"}}), -1000, designer::InspectorTab::Export);
    QAbstractButton* install = in.button("1.  \u2B07  INSTALL PLUGIN (LV2: Ardour, Carla, \u2026)");
    ASSERT_NE(install, nullptr);
    QSignalSpy pressed(install, &QAbstractButton::clicked);
    // With the focus on the root view, outside any text field, Return presses the install button.
    in.c->views().rootView()->setFocus();
    QTest::keyClick(in.c->views().rootView(), Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);
    // Typing a search and pressing Return does not install.
    in.c->views().searchField()->setFocus();
    // Makes sure the field really has the focus; otherwise the unchanged count below would not
    // show that typing blocks the shortcut.
    ASSERT_TRUE(in.c->views().searchField()->hasFocus());
    QTest::keyClicks(in.c->views().searchField(), "comp");
    QTest::keyClick(in.c->views().searchField(), Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);
    // While a build runs the button is disabled and Return does nothing.
    in.c->exportFront().setExporting(true);
    // The rebuild replaces the install button with a disabled one, while the first spy still
    // watches the old button.
    in.c->buildInspector();
    in.c->views().rootView()->setFocus();
    QTest::keyClick(in.c->views().rootView(), Qt::Key_Return);
    QAbstractButton* building = in.button("Building\u2026");
    ASSERT_NE(building, nullptr);
    // The new button needs its own spy, and Return is sent once more so that this spy can observe
    // it. The old count staying at 1 shows that neither Return reached the former button.
    QSignalSpy none(building, &QAbstractButton::clicked);
    QTest::keyClick(in.c->views().rootView(), Qt::Key_Return);
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(pressed.count(), 1);
}

TEST(ExportPage, WithoutABrandTheNoteNamesKorvande) {
    Inspector in;
    Json design = designOf({});
    // Removes the key altogether, so the note has to fall back to its default brand. The second
    // half sets a brand and expects that one instead.
    design.erase("brand");
    design["name"] = "X";
    in.show(design, -1000, designer::InspectorTab::Export);
    EXPECT_EQ(in.labels().at(1), "In your DAW: KORVANDE \u2192 X");
    design["brand"] = "ACME";
    in.show(design, -1000, designer::InspectorTab::Export);
    EXPECT_EQ(in.labels().at(1), "In your DAW: ACME \u2192 X");
}

}  // namespace
}  // namespace zul::test
