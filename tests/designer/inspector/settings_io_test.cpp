// The plug-in settings rows (name, subtitle, colours, rack height, title
// font, skin grid, rack picture) and the IN and OUT pages.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QSlider>
#include <QTest>

#include "core/document/skins.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/kit/color_well.h"
#include "designer/kit/pictures.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/inspector/row_kit.h"
#include "tests/designer/inspector/inspector_fixture.h"
#include "tests/designer/app/controller_probe.h"

namespace zul::test {
namespace {

// Some rows call commands that other features provide; until they do, the
// tests of those rows are skipped.
// A small picture file.
std::filesystem::path pictureFile(const TempDir& dir, const std::string& name, QColor colour = Qt::red) {
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(colour);
    // The suffix of `name` also picks the encoding, because QImage::save is given no format:
    // "rack.png" becomes a PNG file and "in.jpg" a JPEG. The save is only an EXPECT, so the path
    // is returned even when writing failed.
    const std::filesystem::path file = dir.path() / name;
    EXPECT_TRUE(image.save(QString::fromStdString(file.string())));
    return file;
}

// The row of the label `text`: the widgets after it up to the next label.
std::vector<QWidget*> rowOf(const Inspector& in, const std::string& text) {
    // An unknown label gives an empty vector, so callers that use .at() throw and fail the test
    // instead of reading past the end.
    std::vector<QWidget*> out;
    bool seen = false;
    for (QWidget* w : in.rows()) {
        auto* l = dynamic_cast<QLabel*>(w);
        // This check comes before the match below, so the label that starts the row does not also
        // end it. Swapped round, the loop would stop at once and each row would come back empty.
        if (l && seen) break;
        if (l && l->text().toStdString() == text)
            seen = true;
        else if (seen)
            out.push_back(w);
    }
    return out;
}

TEST(SettingsRows, NameAndSubtitleFields) {
    Inspector in;
    Json design = designOf({});
    design["subtitle"] = "OLD SUB";
    // The second argument picks the page: the settings tests pass -1000, while the IoPages tests
    // pass -1 for IN and -2 for OUT.
    in.show(design, -1000);
    const std::vector<QWidget*> name = rowOf(in, "Plugin name");
    ASSERT_EQ(name.size(), 2u);  // switch, field
    EXPECT_EQ(name[0]->geometry(), QRect(112, name[1]->y() + 2, 34, 20));
    EXPECT_EQ(name[1]->geometry().x(), 150);
    // The undo count is taken before typing, so the test can tell a refused edit from one that
    // stored the same name again and left an undo step behind.
    const std::size_t undo = probe(*in.c).session().undoCount();
    in.type(dynamic_cast<QLineEdit*>(name[1]), "  ");
    EXPECT_EQ(dstr(in.design(), "name"), "TEST");  // clearing keeps the old name
    EXPECT_EQ(probe(*in.c).session().undoCount(), undo);

    // Unlike the name, a subtitle may be empty, and it is stored as an empty string. The row is
    // looked up again before each edit, since a stored change may have replaced its widgets.
    in.type(dynamic_cast<QLineEdit*>(rowOf(in, "Subtitle").at(1)), "");
    EXPECT_EQ(in.design().at("subtitle"), "");
    // The literal is split because a hex escape takes in every hex digit after it: without the
    // break, the "c" of "cho" would become part of \xA9. The expected text is split for the same
    // reason, and shows that upper-casing reaches beyond ASCII, from C3 A9 to C3 89.
    in.type(dynamic_cast<QLineEdit*>(rowOf(in, "Subtitle").at(1)),
            "Tape \xC3\xA9"
            "cho");
    EXPECT_EQ(in.design().at("subtitle"),
              "TAPE \xC3\x89"
              "CHO");
}

TEST(SettingsRows, ThePluginNameIsStoredThroughRenameAndBounded) {
    Inspector in;
    in.show(designOf({}), -1000);
    // Spaces at the ends are dropped and the one inside stays. The longer name below is cut from
    // 100 characters to 64 rather than refused.
    in.type(dynamic_cast<QLineEdit*>(rowOf(in, "Plugin name").at(1)), " my verb ");
    EXPECT_EQ(dstr(in.design(), "name"), "MY VERB");
    in.type(dynamic_cast<QLineEdit*>(rowOf(in, "Plugin name").at(1)), std::string(100, 'x'));
    EXPECT_EQ(dstr(in.design(), "name"), std::string(64, 'X'));
}

TEST(SettingsRows, HeaderColourWellKeepsItsRowAndResetRemovesTheKey) {
    Inspector in;
    in.show(designOf({}), -1000);
    std::vector<QWidget*> row = rowOf(in, "Header colour");
    ASSERT_EQ(row.size(), 2u);
    auto* well = dynamic_cast<ZULColorWell*>(row[0]);
    auto* button = dynamic_cast<QPushButton*>(row[1]);
    ASSERT_TRUE(well && button);
    // With no headerColor key in the design, the well still shows a default colour, and the button
    // reads "auto" and is disabled because there is nothing to reset.
    EXPECT_EQ(well->color(), 0x1A1B1E);
    EXPECT_EQ(button->text(), "auto");
    EXPECT_FALSE(button->isEnabled());
    // The callback is called directly, so no colour dialog has to open. The number 0x334455 must
    // reach the design as the text "#334455".
    well->onChange(0x334455);
    EXPECT_EQ(dstr(in.design(), "headerColor"), "#334455");
    EXPECT_EQ(rowOf(in, "Header colour").at(0), well);  // the well stays open: no rebuild
    EXPECT_EQ(button->text(), "Reset");
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(in.design().contains("headerColor"));
    // Reset does not promise to keep the widgets as a colour change does, so the row is fetched
    // again instead of using `button`.
    row = rowOf(in, "Header colour");
    EXPECT_EQ(dynamic_cast<QPushButton*>(row.at(1))->text(), "auto");
    EXPECT_FALSE(row.at(1)->isEnabled());
}

TEST(SettingsRows, RackHeightAndTitleFont) {
    Inspector in;
    in.show(designOf({}), -1000);
    in.after<ZULSegmented>("Rack height")->click(1);
    EXPECT_EQ(in.design().at("tallRack"), true);
    in.after<ZULSegmented>("Rack height")->click(0);
    // The normal height is stored as a missing key, not as false, so code that reads the design
    // must treat absence as the normal rack.
    EXPECT_FALSE(in.design().contains("tallRack"));

    QComboBox* fonts = in.after<QComboBox>("TITLE FONT");
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(fonts->count(), 18);
    EXPECT_EQ(fonts->currentData().toString(), "Futura-Bold");
    // Setting the index from code does not emit activated, which Qt sends only for a user's
    // choice, so the signal is emitted by hand on the next line.
    fonts->setCurrentIndex(3);
    Q_EMIT fonts->activated(3);
    EXPECT_EQ(dstr(in.design(), "titleFont"), fonts->itemData(3).toString().toStdString());
}

TEST(SettingsRows, TheSkinGridAppliesASkinAsTheLibraryTileDoes) {
    Inspector in;
    Json design = designOf({}, "LUNCHBOX");
    design["knobStyle"] = "X";
    design["headerColor"] = "#123456";
    in.show(design, -1000);
    ZULDrawView* grid = nullptr;
    // The grid is told from the other drawn views by its height alone: 23 skins in two columns
    // need 12 rows of 66, which makes 792. A skin list short enough to bring it to 700 or less
    // would need a new limit here.
    for (ZULDrawView* v : in.all<ZULDrawView>())
        if (v->height() > 700) grid = v;
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(ui::skins().size(), 23u);
    EXPECT_EQ(grid->geometry().width(), 324);
    EXPECT_EQ(grid->height(), 792);
    // The current skin's description follows the grid.
    EXPECT_TRUE(in.hasLabel(ui::skins()[0].description));

    const std::size_t undo = probe(*in.c).session().undoCount();
    // Tiles count left to right, then down. Row 11 holds tiles 22 and 23, and with 23 skins the
    // last index is 22, so its right half is empty.
    grid->click({300, 66 * 11 + 10}, nullptr);  // right half of the last row: no tile
    grid->click({10, 66 * 12 + 1}, nullptr);    // below the grid
    EXPECT_EQ(probe(*in.c).session().undoCount(), undo);
    // x 170 lies in the right half of the 324 wide grid and y 71 in row 1, so the tile is 1 * 2 +
    // 1 = 3.
    grid->click({170, 66 + 5}, nullptr);  // tile 3
    EXPECT_EQ(dstr(in.design(), "skin"), ui::skins()[3].name);
    EXPECT_EQ(dstr(in.design(), "layout"), "RACK");
    // Applying a skin drops the design's own overrides, so that the new skin's knobs and header
    // colour show. The layout is replaced too, but only where the design already had one, as the
    // last part of this test checks.
    EXPECT_FALSE(in.design().contains("knobStyle"));
    EXPECT_FALSE(in.design().contains("headerColor"));
    EXPECT_TRUE(in.hasLabel(ui::skins()[3].description));
    // Look at it.
    const QPixmap shot = in.c->views().inspectorDoc()->grab();
    EXPECT_TRUE(shot.save(QString::fromStdString((outputDir() / "inspector_no_module_page.png").string())));

    // A design without a layout keeps none.
    Json none = designOf({});
    none.erase("layout");
    in.show(none, -1000);
    for (ZULDrawView* v : in.all<ZULDrawView>())
        if (v->height() > 700) v->click({10, 10}, nullptr);
    EXPECT_FALSE(in.design().contains("layout"));
}

TEST(SettingsRows, ARackPictureFromTheChooserStoresExactlyFullHeight) {
    Inspector in;
    in.show(designOf({}), -1000);
    const std::size_t undo = probe(*in.c).session().undoCount();
    // The fake dialogs take their answers from this queue, so each answer has to be pushed before
    // the click that opens the chooser.
    in.h.dialogs->files.push_back(std::nullopt);  // cancelled: nothing happens
    QTest::mouseClick(in.button("Put your own picture on the rack\u2026"), Qt::LeftButton);
    EXPECT_EQ(probe(*in.c).session().undoCount(), undo);
    EXPECT_FALSE(in.design().contains("rackImage"));

    in.h.dialogs->files.push_back(pictureFile(in.h.home, "rack.png"));
    QTest::mouseClick(in.button("Put your own picture on the rack\u2026"), Qt::LeftButton);
    const std::string id = dstr(in.design(), "rackImage");
    ASSERT_EQ(id.size(), 8u);
    // The whole object is compared, so a new picture must store its fit and nothing else, such as
    // a zoom or an offset.
    EXPECT_EQ(in.design().at("rackImagePos"), Json({{"fit", "HEIGHT"}}));
    EXPECT_TRUE(ddict(in.design(), "images").contains(id));
    // The picture rows follow.
    EXPECT_EQ(in.after<ZULSegmented>("Fit")->selected(), 0);
    EXPECT_NE(in.button("Reset position"), nullptr);
    auto* move = dynamic_cast<QCheckBox*>(in.button("Move the picture with the mouse (drag on the rack)"));
    ASSERT_NE(move, nullptr);
    QTest::mouseClick(move, Qt::LeftButton);
    EXPECT_EQ(in.c->editor()->imageEditSlot(), zul::kRackPictureSlot);
    Inspector::flush();
    QTest::mouseClick(in.button("Remove picture"), Qt::LeftButton);
    // Removing the picture must also end the mouse-move mode switched on above, or the editor
    // would go on editing a slot that has no picture.
    EXPECT_EQ(in.c->editor()->imageEditSlot(), zul::kNoSlot);
    EXPECT_FALSE(in.design().contains("rackImage"));
    EXPECT_FALSE(in.design().contains("rackImagePos"));
    EXPECT_TRUE(ddict(in.design(), "images").empty());
}

TEST(SettingsRows, AStoredFitOtherThanHeightOrWidthShowsFullHeight) {
    Inspector in;
    Json design = designOf({});
    design["rackImage"] = "ABCD1234";
    design["rackImagePos"] = {{"fit", "FILL"}, {"s", 2}};
    design["rackImageAlpha"] = 0.55;
    in.show(design, -1000);
    EXPECT_EQ(in.after<ZULSegmented>("Fit")->selected(), 0);
    std::vector<QSlider*> sliders = in.all<QSlider>();
    ASSERT_EQ(sliders.size(), 2u);  // zoom 1..4, opacity 0.1..1
    // The sliders run from 0 to 1000 over their range. Zoom 2 in 1..4 is (2 - 1) / 3, which gives
    // 333, and opacity 0.55 in 0.1..1 is 0.45 / 0.9, which gives 500.
    EXPECT_EQ(sliders[0]->value(), 333);
    EXPECT_EQ(sliders[1]->value(), 500);
    sliders[1]->setValue(1000);
    EXPECT_DOUBLE_EQ(dnum(in.design(), "rackImageAlpha", 0), 1.0);
}

TEST(IoPages, TheShowCheckboxStoresTheSectionsVisibility) {
    Inspector in;
    Json design = designOf({});
    // A design without the key counts as showing the section, so the box must start out checked.
    design.erase("showOutput");
    in.show(design, -2);
    auto* show = dynamic_cast<QCheckBox*>(in.button("Show OUT section on the panel"));
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(show->isChecked());
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(in.design().at("showOutput"), false);
    EXPECT_EQ(in.labels().at(1),
              "Output gain, a dry/wet MIX for parallel processing, and AUTO GAIN which keeps the output as loud as the "
              "input (honest A/B).");
}

TEST(IoPages, WithoutPicturesThereIsNoReuseOrOpacity) {
    Inspector in;
    in.show(designOf({{"COMP_FET", "A"}}), -1);
    EXPECT_NE(in.button("Put a picture on IN\u2026"), nullptr);
    EXPECT_EQ(in.all<QComboBox>().size(), 0u);
    EXPECT_FALSE(in.hasLabel("Opacity"));
    for (const char* label : {"IN", "INPUT"}) EXPECT_NE(in.after<QLineEdit>(label), nullptr) << label;
    // With no label of its own stored, a field shows the key as its text.
    EXPECT_EQ(in.after<QLineEdit>("INPUT")->text(), "INPUT");
}

TEST(IoPages, PicturesAreChosenSharedAndRemoved) {
    Inspector in;
    Json design = designOf({{"COMP_FET", "A"}, {"GATE", "B"}});
    // Only module B gets a picture, so the list must offer B and leave out A. The image data "x"
    // and "y" are placeholders, as only the ids matter here.
    design["slots"][1]["image"] = "MODPIC01";
    design["slots"][1]["imageAlpha"] = 0.4;
    design["backgroundImage"] = "BACKPIC1";
    design["images"] = {{"MODPIC01", "x"}, {"BACKPIC1", "y"}};
    in.show(design, -1);
    QComboBox* reuse = in.after<QComboBox>("BACKGROUND PICTURE");
    ASSERT_NE(reuse, nullptr);
    EXPECT_TRUE(designer::isPullDown(reuse));
    ASSERT_EQ(reuse->count(), 3);
    EXPECT_EQ(reuse->itemText(0), "Same picture as a module\u2026");
    EXPECT_EQ(reuse->itemText(1), "Same as B");
    EXPECT_EQ(reuse->itemText(2), "Same as the panel background");
    in.choose(reuse, "Same as B");
    EXPECT_EQ(dstr(in.design(), "inImage"), "MODPIC01");
    // Sharing takes over the module's opacity along with its picture id.
    EXPECT_DOUBLE_EQ(dnum(in.design(), "inImageAlpha", 0), 0.4);
    in.choose(in.after<QComboBox>("BACKGROUND PICTURE"), "Same as the panel background");
    EXPECT_EQ(dstr(in.design(), "inImage"), "BACKPIC1");
    // The background has no stored opacity, so the value goes back to 1.0 instead of keeping the
    // 0.4 taken from module B.
    EXPECT_DOUBLE_EQ(dnum(in.design(), "inImageAlpha", 0), 1.0);

    // A new picture drops the key-out state and the pictures nothing names.
    in.c->change(
        [](Json& d) {
            d["inImageSource"] = "MODPIC01";
            d["inImageKeyTol"] = 0.2;
        },
        designer::Refresh::Inspector);
    in.h.dialogs->files.push_back(pictureFile(in.h.home, "in.jpg"));
    QTest::mouseClick(in.button("Change picture\u2026"), Qt::LeftButton);
    const std::string id = dstr(in.design(), "inImage");
    EXPECT_EQ(id.size(), 8u);
    EXPECT_FALSE(in.design().contains("inImageSource"));
    EXPECT_FALSE(in.design().contains("inImageKeyTol"));
    EXPECT_EQ(ddict(in.design(), "images").size(), 3u);  // the module's, the background's and the new one

    EXPECT_TRUE(in.hasLabel("Opacity"));
    Inspector::flush();
    QTest::mouseClick(in.button("Remove"), Qt::LeftButton);
    // Removing the IN picture drops its data because nothing else names it, while the two pictures
    // still used by the module and the background stay.
    EXPECT_FALSE(in.design().contains("inImage"));
    EXPECT_FALSE(ddict(in.design(), "images").contains(id));
    EXPECT_EQ(ddict(in.design(), "images").size(), 2u);
}

TEST(IoPages, ClearingALabelStoresTheKeyItself) {
    Inspector in;
    in.show(designOf({}), -2);
    in.type(in.after<QLineEdit>("MIX"), "blend");
    EXPECT_EQ(dstr(ddict(in.design(), "labels"), "MIX"), "BLEND");
    // An emptied label falls back to its key, "MIX", and the entry stays in `labels` rather than
    // being erased or left blank.
    in.type(in.after<QLineEdit>("MIX"), "");
    EXPECT_EQ(dstr(ddict(in.design(), "labels"), "MIX"), "MIX");
}

TEST(PictureStore, ImportScalesEncodesAndPrunes) {
    TempDir dir;
    QImage big(3000, 2000, QImage::Format_RGB32);
    big.fill(Qt::blue);
    ASSERT_TRUE(big.save(QString::fromStdString((dir.path() / "big.PNG").string()), "PNG"));
    Json d = Json::object();
    std::uint32_t seed = 99;
    // A small seeded generator makes the ids the same on each run. It captures `seed` by
    // reference, so the second import carries on the sequence instead of repeating the first id;
    // the unsigned arithmetic wraps by definition.
    const designer::RandomSource random = [&](std::uint32_t n) { return (seed = seed * 1664525u + 1013904223u) % n; };
    const std::optional<std::string> id = designer::importImage(d, dir.path() / "big.PNG", random);
    ASSERT_TRUE(id);
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(d["images"][*id].get<std::string>()));
    QImage back;
    ASSERT_TRUE(back.loadFromData(bytes));
    // The longer side is brought down to 1400 and the shape is kept: 2000 * 1400 / 3000 = 933.3,
    // stored as 933.
    EXPECT_EQ(back.size(), QSize(1400, 933));
    EXPECT_TRUE(bytes.startsWith("\x89PNG"));
    const std::optional<std::string> small = designer::importImage(d, pictureFile(dir, "small.jpeg"), random);
    ASSERT_TRUE(small);
    // A JPEG file stays a JPEG, recognised by its first two bytes FF D8, just as the PNG above
    // stays a PNG.
    EXPECT_TRUE(QByteArray::fromBase64(QByteArray::fromStdString(d["images"][*small].get<std::string>()))
                    .startsWith("\xFF\xD8"));
    EXPECT_FALSE(designer::importImage(d, dir.path() / "missing.png", random));
    // Only the small picture is named, and only through a slot's imageSource. That alone must keep
    // it, while the big one, which nothing names, is pruned.
    d["slots"] = Json::array({{{"imageSource", *small}}});
    designer::pruneImages(d);
    EXPECT_EQ(d["images"].size(), 1u);
    EXPECT_TRUE(d["images"].contains(*small));
}

}  // namespace
}  // namespace zul::test
