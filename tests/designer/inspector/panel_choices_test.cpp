// Choices that must reach what they name: the whole panel's page (background
// picture, texts, show / hide) from a rack whose units cover the panel, and
// the rack height offered only where it changes the panel.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QPixmap>
#include <QTest>

#include "core/face/slot_codes.h"
#include "designer/app/start_screens.h"
#include "core/panel/arrange_rules.h"
#include "tests/designer/inspector/arrange_fixture.h"

namespace zul::test {
namespace {

const char* const kWholePanel = "Whole panel: background, texts, show / hide \u203A";

// In a rack every click on the panel lands on a unit, IN/OUT or the top bar;
// each of their pages, the hint and the knob page lead to the BACKGROUND page.
TEST(WholePanelPage, ReachableFromEveryPageOfARack) {
    ArrangeInspector in;
    Json d = designOf({{"COMP_FET", "FET"}, {"EQ_TILT", "TILT"}});
    d["slots"][0]["controls"] = Json::array({{{"param", "INPUT"}}, {{"param", "OUTPUT"}}});
    in.open(d);
    const Json knob = in.picksOf("control", 0).at(0);
    const struct {
        const char* what;
        Json pick;
    } from[] = {
        {"nothing picked", Json()},
        {"a unit", ui::slotPick("module", 1)},
        {"the IN section", ui::slotPick("io", kInputSlot)},
        {"the top bar", ui::pickOf("headerbar")},
        {"a knob", knob},
    };
    for (const auto& f : from) {
        SCOPED_TRACE(f.what);
        if (f.pick.is_null())
            in.select(Json::array());
        else
            in.pick(f.pick);
        QAbstractButton* link = in.button(kWholePanel);
        ASSERT_NE(link, nullptr);
        const Json before = in.design();
        link->click();
        EXPECT_EQ(in.c->picked(), ui::pickOf("panel"));
        EXPECT_EQ(in.c->selection(), Json::array());
        EXPECT_EQ(in.pageTitle(), "BACKGROUND");
        if (f.pick.is_null()) {
            in.c->startScreens().showRecipes(false);
            in.c->window()->grab().save(QString::fromStdString((outputDir() / "whole_panel_page_in_a_rack.png").string()));
        }
        EXPECT_NE(in.after<QComboBox>("Background"), nullptr);
        EXPECT_EQ(in.design(), before);  // finding the page edits nothing
        // The page itself offers no way to itself.
        EXPECT_EQ(in.button(kWholePanel), nullptr);
    }
}

TEST(SettingsRows, RackHeightOnlyWhereTheUnitsGrow) {
    for (const char* layout : {"RACK", "RACKSTRIP", "LUNCHBOX"}) {
        SCOPED_TRACE(layout);
        Inspector in;
        in.show(designOf({{"COMP_FET", "FET"}}, layout), -1000);
        EXPECT_EQ(in.after<ZULSegmented>("Rack height") != nullptr, std::string(layout) == "RACK");
    }
}

}  // namespace
}  // namespace zul::test
