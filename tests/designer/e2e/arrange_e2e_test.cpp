// zul-designer end to end in arrange mode: the ARRANGE column's buttons,
// every pop-up and colour well of an element's page, and the column's scroll,
// each driven through the automation run.
#include <QImage>

#include "designer/app/recipes.h"
#include "tests/designer/e2e/e2e_harness.h"
#include "tests/designer/e2e/panel_probe.h"

namespace {

using namespace zul::test::e2e;

TEST(ArrangeE2E, MultipleSelectionAlignsLeft) {
    const Json recipe = zul::designer::designFromRecipe(zul::designer::recipes()[0]);
    ASSERT_GT(std::abs(controlLeft(recipe, "LOW CUT") - controlLeft(recipe, "HIGH CUT")), 1);
    Home home;
    runToSnapshot(home, {"-zulRecipe", "0", "-zulArrange", "YES", "-zulMulti", "control,0,LOW CUT;control,0,HIGH CUT",
                         "-zulPress", "\u21E4 Left:1"});
    const Json saved = home.saved();
    EXPECT_NEAR(controlLeft(saved, "LOW CUT"), controlLeft(saved, "HIGH CUT"), 1);
    EXPECT_NEAR(std::min(controlLeft(saved, "LOW CUT"), controlLeft(saved, "HIGH CUT")),
                std::min(controlLeft(recipe, "LOW CUT"), controlLeft(recipe, "HIGH CUT")), 1);
}

TEST(ArrangeE2E, FireAllOnAKnobsPage) {
    Home home;
    const Outcome r =
        runToSnapshot(home, {"-zulRecipe", "0", "-zulArrange", "YES", "-zulPick", "control,0,LOW CUT", "-zulFireAll", "YES"});
    EXPECT_GT(countLinesStarting(r.err, "FIRE "), 3) << r.err;
    EXPECT_EQ(countLinesStarting(r.err, "FIREALL done "), 1) << r.err;
    // Nothing fired after the end line.
    const std::vector<std::string> all = lines(r.err);
    const auto done = std::find_if(all.begin(), all.end(), [](const std::string& l) { return l.starts_with("FIREALL"); });
    ASSERT_NE(done, all.end());
    EXPECT_TRUE(std::none_of(done, all.end(), [](const std::string& l) { return l.starts_with("FIRE "); })) << r.err;
}

// The inspector column in the snapshot: its scroll area, short of the scroll bar.
constexpr int kColumnLeft = 830, kColumnRight = 1150, kColumnTop = 150;

bool sameRow(const QImage& a, int ya, const QImage& b, int yb) {
    for (int x = kColumnLeft; x < kColumnRight; ++x)
        if (a.pixel(x, ya) != b.pixel(x, yb)) return false;
    return true;
}

TEST(ArrangeE2E, InspectorScrollsTheColumn) {
    // The MULTIPLE SELECTION page: a column far taller than its view.
    Home plain, scrolled;
    runToSnapshots(
        {{plain, args({"-zulRecipe", "0", "-zulArrange", "YES", "-zulMulti", "control,0,LOW CUT;control,0,HIGH CUT"})},
         {scrolled, args({"-zulRecipe", "0", "-zulArrange", "YES", "-zulMulti", "control,0,LOW CUT;control,0,HIGH CUT",
                          "-zulInspY", "200"})}});
    const QImage a = snapshot(plain), b = snapshot(scrolled);
    ASSERT_EQ(a.size(), QSize(1180, 760));
    ASSERT_EQ(b.size(), QSize(1180, 760));
    b.save(QString::fromStdString((zul::test::outputDir() / "e2e_arrange_scrolled.png").string()));
    // Row y of the scrolled column is row y + 200 of the plain one.
    int shifted = 0, unmoved = 0;
    for (int y = kColumnTop; y < kColumnTop + 300; ++y) {
        shifted += sameRow(b, y, a, y + 200);
        unmoved += sameRow(b, y, a, y);
    }
    EXPECT_GE(shifted, 285);
    EXPECT_LT(unmoved, 200);
}

}  // namespace
