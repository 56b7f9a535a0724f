// Templates, the random chain, the start screens, pictures, and the module
// and plug-in preview windows.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTest>
#include <set>

#include "core/document/catalogue.h"
#include "core/document/style_tables.h"
#include "designer/app/picture_commands.h"
#include "designer/app/preview_windows.h"
#include "tests/designer/app/controller_probe.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/app/ZULController.h"
#include "designer/kit/pictures.h"
#include "designer/app/recipes.h"
#include "designer/app/start_screens.h"
#include "designer/kit/view_kit.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/file_helpers.h"

namespace zul::test {
namespace {

namespace fs = std::filesystem;

// Every test here builds a ControllerHarness, has it make a controller, acts through
// startScreens(), pictures() or previews(), and then reads the design's JSON back; some call
// layout or import functions directly as well. The random seed, the dialogs' answers and the
// program arguments live in the harness, so they have to be set before the call that uses them.
// Undo counts from the session tell an edit from a change of document. Pictures go out through
// writeImage() as files and come back through stored(), which decodes what the design holds.
TEST(Templates, TwelveRowsAndTheDesignsTheyMake) {
    const auto table = designer::recipes();
    ASSERT_EQ(table.size(), 12u);
    const char* names[] = {"VOCAL CHAIN",  "DRUM BUS",     "CHANNEL STRIP", "GUITAR PEDALBOARD",
                           "MIX BUS GLUE", "MASTERING",    "BASS MONSTER",  "LO-FI DREAMS",
                           "AMBIENT SPACE", "GLITCH MACHINE", "RADIO VOICE", "EMPTY"};
    // names[i] is matched by position, so the order of the rows counts as well as their content. A
    // slot key that no module type answers to fails here, before a template can put it into a
    // design.
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].name, names[i]);
        for (const designer::RecipeSlot& slot : table[i].slots) EXPECT_TRUE(findModuleType(slot.key)) << slot.key;
    }
    // Row 11 is EMPTY: no slots, so the values checked here come from the template defaults and
    // not from any module.
    const Json empty = designer::designFromRecipe(table[11]);
    EXPECT_EQ(dstr(empty, "name", ""), "MY EFFECT");
    EXPECT_EQ(dstr(empty, "subtitle", ""), "CUSTOM CHAIN");
    EXPECT_EQ(dstr(empty, "layout", ""), "RACK");
    EXPECT_EQ(dstr(empty, "skin", ""), "ORIGINAL LOOK");
    EXPECT_TRUE(darr(empty, "slots").empty());
    // Row 4, MIX BUS GLUE, shows that knob values given in a recipe slot reach the design's slot
    // under "values".
    const Json glue = designer::designFromRecipe(table[4]);
    EXPECT_EQ(glue["slots"][0]["values"], Json({{"HIGH BOOST", 2}, {"LOW BOOST", 3}}));
    EXPECT_EQ(dstr(glue, "subtitle", ""), "EFFECT CHAIN");

    ControllerHarness h;
    auto c = h.make();
    c->startScreens().loadRecipe(1);
    EXPECT_EQ(dstr(c->design(), "skin", ""), "RED LASER");
    EXPECT_TRUE(probe(*c).session().dirty());
    // Counted after the good load. The indexes that follow lie outside 0 to 11, with -1 and 12
    // just past the two ends, and must change neither the design nor this count.
    const std::size_t steps = probe(*c).session().undoCount();
    for (int bad : {-1, 12, 99}) c->startScreens().loadRecipe(bad);
    EXPECT_EQ(dstr(c->design(), "name", ""), "DRUM BUS");
    EXPECT_EQ(probe(*c).session().undoCount(), steps);
    c->undo();  // a template is another document: nothing before it comes back
    EXPECT_EQ(dstr(c->design(), "name", ""), "DRUM BUS");
}

TEST(Templates, ARandomChainWalksTheCategories) {
    // The order of this list is the rule under test: a category's position in it is the number
    // compared for each slot below.
    const std::vector<std::string> walk = {"PREAMP",     "EQ",     "DYNAMICS", "DRIVE",    "SATURATION", "MODULATION",
                                           "ENHANCE",    "DELAY",  "REVERB",   "CREATIVE", "STEREO"};
    const auto backgrounds = ui::backgrounds();
    ControllerHarness h;
    auto c = h.make();
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        // The product wraps at 32 bits, which spreads neighbouring seeds far apart: seed 1 gives
        // 2654435761 and seed 2 gives 1013904226. The final OR makes the result odd, here
        // 1013904227, so the harness is never handed a zero seed.
        h.seed = seed * 2654435761u | 1u;
        c->startScreens().surprise();
        const Json& d = c->design();
        const Json& slots = darr(d, "slots");
        ASSERT_GE(slots.size(), 3u) << seed;
        ASSERT_LE(slots.size(), 6u) << seed;
        std::size_t last = 0;
        // Needed because last starts at 0, which is also the index of PREAMP. Without the flag a
        // chain that opens with PREAMP would fail the strict comparison.
        bool first = true;
        for (const Json& slot : slots) {
            const ModuleType* type = findModuleType(dstr(slot, "key", ""));
            ASSERT_TRUE(type);
            const auto at = std::find(walk.begin(), walk.end(), type->category);
            ASSERT_NE(at, walk.end()) << type->category;  // never FILTER or MASTER
            const std::size_t index = static_cast<std::size_t>(at - walk.begin());
            if (!first) {
                // One strict comparison covers both rules: indexes 1, 3, 8 pass, while 3, 3 (a
                // category used twice) and 8, 3 (out of order) fail.
                EXPECT_GT(index, last);  // distinct and in walk order
            }
            last = index;
            first = false;
        }
        // A chain may come without a background. When it has one, it must be a real entry of the
        // list, not one of the two names that stand for the skin's own or for a user's picture.
        if (d.contains("background")) {
            const std::string bg = dstr(d, "background", "");
            EXPECT_NE(bg, "SKIN DEFAULT");
            EXPECT_NE(bg, "YOUR IMAGE");
            EXPECT_NE(std::find(backgrounds.begin(), backgrounds.end(), bg), backgrounds.end());
        }
    }
    // A random chain is another document: undo never brings back the one before.
    c->startScreens().loadRecipe(2);
    c->startScreens().surprise();
    // CHANNEL STRIP was loaded just before, so an undo that reached back across the random chain
    // would show by its name in the checks below.
    EXPECT_FALSE(probe(*c).session().canUndo());
    c->undo();
    EXPECT_EQ(dstr(c->design(), "name", ""), "SURPRISE");
    EXPECT_EQ(dstr(c->design(), "subtitle", ""), "RANDOM CHAIN");
}

// Clicks are aimed at rectangles from the same layout functions that the size checks call first,
// so a moved card does not break the test as long as the screen draws from that layout too.
TEST(StartScreens, CardsFitTheWindowAndEveryButtonWorks) {
    EXPECT_DOUBLE_EQ(designer::galleryLayout({0, 0, 1400, 900}).cards[0].w, 300);
    EXPECT_DOUBLE_EQ(designer::galleryLayout({0, 0, 800, 900}).cards[0].w, 156.5);
    // Between these two windows the width grows by 200 but the card by just 16, from 344 to 360,
    // so cards do not simply scale with the window.
    EXPECT_DOUBLE_EQ(designer::formatsLayout({0, 0, 1200, 900}, true).cards[0].w, 344);
    EXPECT_DOUBLE_EQ(designer::formatsLayout({0, 0, 1400, 900}, true).cards[0].w, 360);
    // Without a continue button its rectangle is empty, which is why a click on its usual place
    // has to ask for the layout with true.
    EXPECT_TRUE(designer::formatsLayout({0, 0, 1400, 900}, false).first.empty());

    ControllerHarness h;
    auto c = h.make();
    ASSERT_TRUE(c->startScreens().overlay());  // the chooser opens at every start
    // Clicks the centre of a rectangle given in overlay coordinates. The overlay is fetched anew
    // on each use, since a click can close it or put another in its place. A failing ASSERT in
    // here leaves the lambda but not the test, so the checks after a click still run.
    auto click = [&](const gfx::Rect& r) {
        ASSERT_TRUE(c->startScreens().overlay());
        c->startScreens().overlay()->grab();  // a drawing pass places the cards
        QTest::mouseClick(c->startScreens().overlay(), Qt::LeftButton, {}, QPoint(int(r.x + r.w / 2), int(r.y + r.h / 2)));
    };
    // The layouts are computed here and not asked of the overlay, so these bounds have to agree
    // with the overlay's size or the clicks land beside the cards.
    const gfx::Rect bounds{0, 0, 1180, 760};
    const std::size_t steps = probe(*c).session().undoCount();
    click(designer::formatsLayout(bounds, true).first);  // continue: nothing changes
    EXPECT_FALSE(c->startScreens().overlay());
    EXPECT_EQ(probe(*c).session().undoCount(), steps);

    c->startScreens().showFormats();
    // Card 1 of the formats is the 2U rack: it replaces the design with a strip of height 2 and
    // closes the overlay.
    click(designer::formatsLayout(bounds, true).cards[1]);
    EXPECT_EQ(dstr(c->design(), "layout", ""), "RACKSTRIP");
    EXPECT_EQ(c->design()["stripU"], 2);
    EXPECT_EQ(dstr(c->design(), "subtitle", ""), "2U RACK");
    EXPECT_EQ(dstr(c->design(), "name", ""), "MY RACK");
    EXPECT_EQ(c->design()["showInput"], false);
    EXPECT_FALSE(c->startScreens().overlay());

    // On a design without slots there is no continue button to hit.
    c->startScreens().showFormats();
    click(designer::formatsLayout(bounds, true).first);
    // The overlay being still open is the proof that the click hit nothing, as a working continue
    // button would have closed it.
    EXPECT_TRUE(c->startScreens().overlay());
    click(designer::formatsLayout(bounds, false).cards[2]);  // "12 SLOT": the template gallery
    ASSERT_TRUE(c->startScreens().overlay());
    // Gallery cards follow the order of the recipe table, so card 2 is row 2, CHANNEL STRIP.
    click(designer::galleryLayout(bounds).cards[2]);
    EXPECT_EQ(dstr(c->design(), "name", ""), "CHANNEL STRIP");
    c->startScreens().showRecipes(true);
    click(designer::galleryLayout(bounds).second);  // keep
    EXPECT_EQ(dstr(c->design(), "name", ""), "CHANNEL STRIP");
    c->startScreens().showRecipes(true);
    click(designer::galleryLayout(bounds).first);  // surprise
    EXPECT_EQ(dstr(c->design(), "name", ""), "SURPRISE");
    c->undo();  // another document
    EXPECT_EQ(dstr(c->design(), "name", ""), "SURPRISE");

    c->startScreens().showRecipes(true);
    // Nothing is compared with these two pictures; they are just written to outputDir().
    c->startScreens().overlay()->grab().save(QString::fromStdString((outputDir() / "designer_gallery.png").string()));
    c->startScreens().showFormats();
    c->startScreens().overlay()->grab().save(QString::fromStdString((outputDir() / "designer_formats.png").string()));
}

// The format is passed explicitly, so a file can hold PNG data under a name that says otherwise.
// The path is returned, even after a failed save, so that the call can be nested in an import.
fs::path writeImage(const fs::path& file, const QImage& image, const char* format) {
    EXPECT_TRUE(image.save(QString::fromStdString(file.string()), format));
    return file;
}

// Looks the id up in the design's "images" and decodes its base64 text; an unknown id gives a null
// image. The four bytes handed out through format are enough to tell a PNG, with its name in bytes
// 1 to 3, from a JPEG, which begins with FF D8.
QImage stored(const Json& design, const std::string& id, QByteArray* format = nullptr) {
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(dstr(ddict(design, "images"), id, "")));
    if (format) *format = bytes.left(4);
    return QImage::fromData(bytes);
}

TEST(Pictures, ImportScalesAndPicksTheEncoding) {
    TempDir dir;
    // A fixed start value makes the drawn ids the same on every run. The state wraps at 32 bits,
    // and the shift drops its low bits, which repeat after short periods in a generator of this
    // kind. n must not be 0.
    std::uint32_t s = 7;
    const designer::RandomSource random = [&](std::uint32_t n) {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) % n;
    };
    Json design = Json::object();
    QImage big(3000, 2000, QImage::Format_RGB32);
    big.fill(Qt::darkCyan);
    const auto id = designer::importImage(design, writeImage(dir.path() / "big.jpg", big, "JPEG"), random);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->size(), 8u);
    EXPECT_EQ(id->find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // The longer side is brought down to 1400 and the other follows: 2000 * 1400 / 3000 = 933.3,
    // stored as 933.
    EXPECT_EQ(stored(design, *id).size(), QSize(1400, 933));

    QImage clear(64, 48, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QByteArray format;
    // An ending in capitals counts as PNG too, and a picture below the size limit keeps its 64 x
    // 48 pixels.
    const auto png = designer::importImage(design, writeImage(dir.path() / "X.PNG", clear, "PNG"), random);
    ASSERT_TRUE(png);
    stored(design, *png, &format);
    EXPECT_EQ(format.mid(1, 3), QByteArray("PNG"));
    EXPECT_EQ(stored(design, *png).size(), QSize(64, 48));
    // The same image, again written as PNG data, but under an ending that is not .png: it is
    // stored as a JPEG and loses its alpha channel. The choice of encoding therefore follows the
    // name, not the content.
    const auto jpeg = designer::importImage(design, writeImage(dir.path() / "alpha.picture", clear, "PNG"), random);
    ASSERT_TRUE(jpeg);
    stored(design, *jpeg, &format);
    EXPECT_EQ(format.left(2), QByteArray("\xFF\xD8"));
    EXPECT_FALSE(stored(design, *jpeg).hasAlphaChannel());
    EXPECT_FALSE(designer::importImage(design, dir.path() / "missing.png", random));

    // A picture beyond the image decoder's memory limit is read at the size it
    // is stored at (or whole, by a decoder that cannot scale while reading).
    const int limit = QImageReader::allocationLimit();
    // The limit belongs to the whole process, so the old value is kept above and put back below.
    // The import must leave it as it finds it, which the check for 8 after the loop confirms.
    QImageReader::setAllocationLimit(8);  // megabytes; 3000 x 2000 pixels take 23
    for (const char* name : {"huge.jpg", "huge.png"}) {
        SCOPED_TRACE(name);
        // Starts as the opposite of what is expected, so that None afterwards proves the import
        // wrote its result. The check on notes.png below does the same the other way round.
        designer::ImportFailure why = designer::ImportFailure::NotAPicture;
        // "huge." takes five characters, so name[5] is the first letter of the ending and picks
        // the matching format.
        const auto huge = designer::importImage(design, writeImage(dir.path() / name, big, name[5] == 'j' ? "JPEG" : "PNG"),
                                           random, &why);
        ASSERT_TRUE(huge);
        EXPECT_EQ(why, designer::ImportFailure::None);
        EXPECT_EQ(stored(design, *huge).size(), QSize(1400, 933));
    }
    EXPECT_EQ(QImageReader::allocationLimit(), 8);
    QImageReader::setAllocationLimit(limit);
    // The ending promises a PNG but the content is text, so the failure has to come from decoding
    // and not from the name.
    writeFile(dir.path() / "notes.png", "not a picture at all");
    designer::ImportFailure why = designer::ImportFailure::None;
    EXPECT_FALSE(designer::importImage(design, dir.path() / "notes.png", random, &why));
    EXPECT_EQ(why, designer::ImportFailure::NotAPicture);

    // An id that is taken is drawn again.
    std::uint32_t calls = 0;
    // An id takes eight draws, one for each hexadecimal digit. Sixteen zeros therefore make
    // "00000000" twice, taken both times, and the third try gets eight fives.
    const designer::RandomSource repeating = [&](std::uint32_t) { return calls++ < 16 ? 0u : 5u; };
    Json two = {{"images", {{"00000000", "x"}}}};
    EXPECT_EQ(designer::newPictureId(two, repeating), "55555555");
}

TEST(Pictures, KeyOutRekeysFromTheSourceAndPrunes) {
    TempDir dir;
    ControllerHarness h;
    auto c = h.make();
    QImage logo(40, 30, QImage::Format_ARGB32);
    // Key-out reads the background colour from the corners, so the corners are white and the red
    // block, x 10 to 29 and y 10 to 19, stays clear of them.
    logo.fill(Qt::white);
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 30; ++x) logo.setPixel(x, y, qRgb(200, 20, 20));
    // A pale rim that the default tolerance only fades and 0.2 takes away, so
    // that the two keyed pictures differ.
    for (int x = 5; x < 35; ++x) logo.setPixel(x, 5, qRgb(220, 220, 220));
    const fs::path file = writeImage(dir.path() / "logo.png", logo, "PNG");

    // A module picture through the library's action (picks count usable slots).
    h.dialogs->files.push_back(file);
    // The file was queued just before because the action takes its file from the dialog. Slot 1 of
    // the pick is the second entry of the design's slots.
    c->pictures().applyPicture("ON MODULE", Json::array({{{"type", "module"}, {"slot", 1}}}));
    const std::string source = dstr(c->design()["slots"][1], "image", "");
    ASSERT_EQ(source.size(), 8u);

    c->pictures().keyOutPicture(1, "image", true, std::nan(""));  // a non-finite tolerance reads 0.12
    const Json& slot = c->design()["slots"][1];
    // While a picture is keyed, "image" names the cut copy and "imageSource" the untouched
    // original; the later steps depend on the original still being there.
    EXPECT_EQ(dstr(slot, "imageSource", ""), source);
    EXPECT_DOUBLE_EQ(dnum(slot, "imageKeyTol", 0), 0.12);
    const std::string keyed = dstr(slot, "image", "");
    // Converted first so that pixel() yields an alpha value whatever format the decoder chose.
    const QImage cut = stored(c->design(), keyed).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(cut.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(cut.pixel(39, 29)), 0);
    EXPECT_EQ(qAlpha(cut.pixel(15, 15)), 255);

    c->pictures().keyOutPicture(1, "image", true, 0.2);  // re-keyed from the source
    const std::string rekeyed = dstr(c->design()["slots"][1], "image", "");
    EXPECT_NE(rekeyed, keyed);
    // The first cut is no longer used by any slot, so its data leaves the design, while the source
    // stays because "imageSource" still names it.
    EXPECT_FALSE(ddict(c->design(), "images").contains(keyed));
    EXPECT_EQ(dstr(c->design()["slots"][1], "imageSource", ""), source);

    // Switching off puts the source back as the picture, drops "imageSource" and prunes the cut,
    // which leaves one stored image.
    c->pictures().keyOutPicture(1, "image", false, 0.2);
    EXPECT_EQ(dstr(c->design()["slots"][1], "image", ""), source);
    EXPECT_FALSE(c->design()["slots"][1].contains("imageSource"));
    EXPECT_EQ(ddict(c->design(), "images").size(), 1u);

    // The library's action does the same job as the direct call: source and cut are stored side by
    // side, and removing the picture then clears both.
    c->pictures().applyPicture("KEY OUT BACKGROUND", Json::array({{{"type", "module"}, {"slot", 1}}}));
    EXPECT_TRUE(c->design()["slots"][1].contains("imageSource"));
    EXPECT_EQ(ddict(c->design(), "images").size(), 2u);
    c->pictures().applyPicture("REMOVE PICTURE", Json::array({{{"type", "module"}, {"slot", 1}}}));
    EXPECT_FALSE(c->design()["slots"][1].contains("image"));
    EXPECT_TRUE(ddict(c->design(), "images").empty());

    // Without a module to put it on: the alert, nothing else.
    c->pictures().applyPicture("ON MODULE", Json::array());
    EXPECT_EQ(h.dialogs->alerts.back(), "Pick a module first");

    // The whole panel on a rack layout, and its placement.
    h.dialogs->files.push_back(file);
    c->pictures().applyPicture("WHOLE PANEL", Json::array());
    EXPECT_EQ(dstr(c->design(), "background", ""), "YOUR IMAGE");
    c->change([](Json& d) { d["backgroundImagePos"] = {{"x", 10}}; }, designer::Refresh::None);
    // With an empty field name the last two numbers are an offset added to the stored position: x
    // is 10 + 3 = 13, and y, which is not stored yet, counts as 0 and becomes -2.
    c->pictures().setImagePos(zul::kPanelPictureSlot, "", Json(), 3, -2);
    EXPECT_EQ(c->design()["backgroundImagePos"], Json({{"x", 13}, {"y", -2}}));
    c->pictures().setImagePos(zul::kPanelPictureSlot, "fit", "FIT", 0, 0);
    EXPECT_EQ(c->design()["backgroundImagePos"]["fit"], "FIT");
    // Reset empties the placement object, "fit" included, but leaves the picture itself on the
    // panel.
    c->pictures().setImagePos(zul::kPanelPictureSlot, "reset", Json(), 0, 0);
    EXPECT_EQ(c->design()["backgroundImagePos"], Json::object());
    // With no picks the action applies to the whole panel and takes the "background" entry out
    // altogether.
    c->pictures().applyPicture("REMOVE PICTURE", Json::array());
    EXPECT_FALSE(c->design().contains("background"));
}

// The colour taken away can be chosen instead of the corners' one; a keyed
// picture is keyed again with it, a tolerance change keeps it, and going back
// to the corners' colour forgets it.
TEST(Pictures, KeyOutTakesAChosenColour) {
    TempDir dir;
    ControllerHarness h;
    auto c = h.make();
    // Three areas to tell apart: white corners, a red block at x 5 to 14 and a blue one at x 25 to
    // 34. The probes at (0, 0), (8, 15) and (30, 15) fall into one each.
    QImage logo(40, 30, QImage::Format_ARGB32);
    logo.fill(Qt::white);
    for (int y = 10; y < 20; ++y) {
        for (int x = 5; x < 15; ++x) logo.setPixel(x, y, qRgb(200, 20, 20));
        for (int x = 25; x < 35; ++x) logo.setPixel(x, y, qRgb(20, 40, 200));
    }
    h.dialogs->files.push_back(writeImage(dir.path() / "logo.png", logo, "PNG"));
    c->pictures().applyPicture("ON MODULE", Json::array({{{"type", "module"}, {"slot", 1}}}));
    const Json& slot = c->design()["slots"][1];
    const std::string source = dstr(slot, "image", "");
    // The colour comes back as 0xRRGGBB without alpha.
    EXPECT_EQ(designer::cornerColour(c->design(), source), 0xFFFFFF);
    // Looks up the slot's current picture on each call, so it follows every new key-out instead of
    // reading an old id.
    const auto alphaAt = [&](int x, int y) {
        return qAlpha(stored(c->design(), dstr(c->design()["slots"][1], "image", ""))
                          .convertToFormat(QImage::Format_ARGB32)
                          .pixel(x, y));
    };

    // Chosen before key-out: only stored, then used.
    c->pictures().keyOutColour(1, "image", 0xC81414);
    // 0xC81414 is 200, 20, 20, the red of the left block. With key-out still off the picture id
    // must not change.
    EXPECT_EQ(dstr(slot, "imageKeyColor", ""), "#C81414");
    EXPECT_EQ(dstr(slot, "image", ""), source);
    c->pictures().keyOutPicture(1, "image", true, 0.12);
    EXPECT_EQ(alphaAt(8, 15), 0);     // red gone
    EXPECT_EQ(alphaAt(0, 0), 255);    // white stays
    EXPECT_EQ(alphaAt(30, 15), 255);  // blue stays

    // Another colour re-keys from the source, in one step; a tolerance change keeps the colour.
    h.clock += 1;
    const std::size_t steps = probe(*c).session().undoCount();
    c->pictures().keyOutColour(1, "image", 0x1428C8);
    // Storing the colour and making the new cut count as one edit, so a single undo takes back
    // both.
    EXPECT_EQ(probe(*c).session().undoCount(), steps + 1);
    EXPECT_EQ(dstr(c->design()["slots"][1], "imageSource", ""), source);
    // Red being opaque again shows that the cut started from the source; cut from the keyed
    // picture, it would have stayed transparent.
    EXPECT_EQ(alphaAt(8, 15), 255);
    EXPECT_EQ(alphaAt(30, 15), 0);
    c->pictures().keyOutPicture(1, "image", true, 0.2);
    EXPECT_EQ(alphaAt(30, 15), 0);
    // Had the tolerance change fallen back to the corners' colour, white would be gone here.
    EXPECT_EQ(alphaAt(0, 0), 255);
    EXPECT_EQ(ddict(c->design(), "images").size(), 2u);  // the source and one keyed picture

    // Back to the corners' colour.
    c->pictures().keyOutColour(1, "image", std::nullopt);
    // The corners' colour is expressed by the key being absent, not by a stored white.
    EXPECT_FALSE(c->design()["slots"][1].contains("imageKeyColor"));
    EXPECT_EQ(alphaAt(0, 0), 0);
    EXPECT_EQ(alphaAt(30, 15), 255);

    // A new picture forgets the whole key-out, colour included.
    c->pictures().keyOutColour(1, "image", 0x1428C8);
    // The pixels equal those of logo.png, so it is the act of choosing a picture, not a difference
    // in content, that clears the key-out.
    h.dialogs->files.push_back(writeImage(dir.path() / "other.png", logo, "PNG"));
    c->pictures().applyPicture("ON MODULE", Json::array({{{"type", "module"}, {"slot", 1}}}));
    for (const char* key : {"imageSource", "imageKeyTol", "imageKeyColor"})
        EXPECT_FALSE(c->design()["slots"][1].contains(key)) << key;
}

TEST(PreviewWindows, ModulePreviewTogglesAndShowsTheModuleInTheDesignsDress) {
    TempDir dir;
    ControllerHarness h;
    const fs::path png = dir.path() / "preview.png";
    // Set before make(), because the controller gets its arguments when it is built.
    h.arguments({"zulModPreviewPng", png.string()});
    auto c = h.make();
    c->previews().showModule("COMP_FET");
    ASSERT_TRUE(c->previews().moduleWindow());
    EXPECT_EQ(c->previews().openModuleKey(), "COMP_FET");
    auto* panel = c->previews().moduleWindow()->findChild<ZULPanel*>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(darr(panel->design(), "slots").size(), 1u);
    const std::string title = c->previews().moduleWindow()->windowTitle().toStdString();
    // The title carries the scale as a rounded percentage: a scale of 1.25 reads "(125%)".
    EXPECT_NE(title.find("(" + std::to_string(std::lround(panel->uiScale() * 100)) + "%)"), std::string::npos) << title;
    // Read with no event processing in between, so the picture must be on disk by the time
    // showModule() returns, at the panel's own size.
    const QImage written(QString::fromStdString(png.string()));
    EXPECT_EQ(written.size(), panel->size());

    c->previews().showModule("GATE");  // another key replaces it
    EXPECT_EQ(c->previews().openModuleKey(), "GATE");
    c->previews().showModule("GATE");  // the same key closes it
    EXPECT_EQ(c->previews().openModuleKey(), "");
    // An unknown key opens nothing and leaves the open key empty.
    c->previews().showModule("NO_SUCH");
    EXPECT_EQ(c->previews().openModuleKey(), "");

    c->change([](Json& d) { d["layout"] = "DEVICE"; }, designer::Refresh::None);
    c->previews().showModule("COMP_FET");
    // Fetched again, since the panel found earlier belonged to a window that has since been
    // replaced and closed. The preview uses RACK although the design itself now says DEVICE.
    panel = c->previews().moduleWindow()->findChild<ZULPanel*>();
    EXPECT_EQ(dstr(panel->design(), "layout", ""), "RACK");

    // A close from the window clears the preview, but a queued close never
    // closes a preview opened since.
    c->previews().moduleWindow()->close();
    c->previews().showModule("GATE");
    // The close above is handled here, after GATE has already opened, and has to recognise that
    // its window is no longer the current one.
    QCoreApplication::processEvents();
    EXPECT_EQ(c->previews().openModuleKey(), "GATE");
    c->previews().moduleWindow()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(c->previews().openModuleKey(), "");
    // The preview's engine goes with its window and must not outlive it.
    EXPECT_FALSE(c->previews().moduleEngine());
}

TEST(PreviewWindows, PluginPreviewOpensAtTheDesignsScale) {
    ControllerHarness h;
    auto c = h.make();
    c->change([](Json& d) { d["slots"] = Json::array({d["slots"][0]}); d["layout"] = "RACK"; }, designer::Refresh::Rebuild);
    // Pairs of the scale stored in the design and the scale asked for on opening: 0.4 is raised to
    // 0.6, 3 is cut to 2, and 1.5 passes unchanged.
    for (const auto& [stored, shown] : std::vector<std::pair<double, double>>{{0.4, 0.6}, {3, 2}, {1.5, 1.5}}) {
        // The init-capture is there because capturing a structured binding directly is not allowed
        // before C++20.
        c->change([&stored = stored](Json& d) { d["scale"] = stored; }, designer::Refresh::None);
        c->previews().showPlugin();
        ASSERT_TRUE(c->previews().pluginPanel());
        const zul::gfx::Size base = c->previews().pluginPanel()->baseSize();
        const QRect area = c->previews().pluginWindow()->screen()->availableGeometry();
        // Leaves 40 pixels in width and 120 in height free on the screen. For a base of 1000 x 500
        // on an area of 1480 x 1000, fit is min(1.44, 1.76) = 1.44, so a stored 3 becomes 2 and
        // then 1.44. The result does not go below 0.3, even on a tiny screen.
        const double fit = std::min((area.width() - 40) / base.w, (area.height() - 120) / base.h);
        EXPECT_NEAR(c->previews().pluginPanel()->uiScale(), std::max(std::min(shown, fit), 0.3), 1e-9) << stored;
        EXPECT_EQ(c->previews().pluginWindow()->size(), QSize(int(std::lround(base.w * c->previews().pluginPanel()->uiScale())),
                                           int(std::lround(base.h * c->previews().pluginPanel()->uiScale()))));
    }
    EXPECT_TRUE(c->previews().pluginVisible());
    EXPECT_EQ(c->previews().pluginWindow()->windowTitle().toStdString(), "KORVANDE \xE2\x80\x94 VOCAL CHAIN");
    // An edit reaches the preview's panel.
    c->change([](Json& d) { d["name"] = "RENAMED"; }, designer::Refresh::None);
    // The panel shows the new name without showPlugin() being called again, even though the edit
    // asked for no refresh.
    EXPECT_EQ(dstr(c->previews().pluginPanel()->design(), "name", ""), "RENAMED");
    c->previews().pluginWindow()->close();
    // Holds at once, without processing events, unlike the module preview's close above.
    EXPECT_FALSE(c->previews().pluginVisible());
}

}  // namespace
}  // namespace zul::test
