// A picture put on a rack strip from the EDIT page: it shows on the strip's
// faceplate, and it is stored once, in the design and in the exported bundle,
// however often and from wherever the same picture is chosen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QTest>
#include <fstream>

#include "core/document/design_file.h"
#include "core/document/design_io.h"
#include "core/face/slot_codes.h"
#include "core/panel/ZULPanel.h"
#include "designer/app/chain_commands.h"
#include "designer/app/export_front.h"
#include "designer/app/main_views.h"
#include "designer/app/picture_commands.h"
#include "designer/app/start_screens.h"
#include "designer/kit/view_kit.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/file_helpers.h"

namespace zul::test {
namespace {

namespace fs = std::filesystem;

QAbstractButton* inspectorButton(ZULController& c, const std::string& title) {
    for (auto* b : c.views().inspectorDoc()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (b->text().toStdString() == title) return b;
    return nullptr;
}

// The share of the panel's pixels within a small distance of `colour`.
double shareOf(const QImage& shot, QRgb colour) {
    const QImage image = shot.convertToFormat(QImage::Format_RGB32);
    long long near = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                    std::abs(qBlue(p) - qBlue(colour)) < 60)
                ++near;
        }
    return double(near) / std::max(1, image.width() * image.height());
}

// Counts the times `needle` occurs in `text`.
std::size_t occurrences(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

TEST(StripPicture, ShowsOnTheFaceplateAndIsStoredOnceUpToTheExport) {
    ControllerHarness h;
    designer::Services s = h.services();
    s.templateBundle = ZUL_TEMPLATE_BUNDLE;
    s.exportTools = {h.home.path() / "sign", h.home.path() / "validate"};
    for (const fs::path& tool : {s.exportTools.sign, s.exportTools.validate}) {
        std::ofstream(tool) << "#!/bin/sh\necho 'VALIDATION SUCCEEDED'\n";
        fs::permissions(tool, fs::perms::owner_all);
    }
    auto c = std::make_unique<ZULController>(s);

    // NEW ▸ 1U strip, one module, the EDIT page of the whole plug-in.
    c->startScreens().newStrip(1);
    c->startScreens().showRecipes(false);
    ASSERT_TRUE(c->chain().addModule("GATE", -1));
    c->select(zul::kNoSlot);
    const QImage before = c->panel()->grab().toImage();
    const QRgb magenta = qRgb(230, 0, 200);
    ASSERT_LT(shareOf(before, magenta), 0.01);

    // The rack's own choice is not offered on a strip, whose faceplate takes the picture.
    EXPECT_EQ(inspectorButton(*c, "Put your own picture on the rack\u2026"), nullptr);
    QAbstractButton* put = inspectorButton(*c, "Put your own picture on the strip\u2026");
    ASSERT_NE(put, nullptr);
    QImage picture(120, 60, QImage::Format_RGB32);
    picture.fill(magenta);
    const fs::path file = h.home.path() / "texture.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    h.dialogs->files.push_back(file);
    QTest::mouseClick(put, Qt::LeftButton);

    const std::string id = dstr(c->design(), "stripImage");
    ASSERT_EQ(id.size(), 8u);
    EXPECT_FALSE(c->design().contains("rackImage"));
    const QImage after = c->panel()->grab().toImage();
    after.save(QString::fromStdString((outputDir() / "strip_picture_from_edit.png").string()));
    EXPECT_GT(shareOf(after, magenta), 0.3) << "the picture shows on the strip";
    // The page now places it, and offers another picture in its place.
    EXPECT_NE(inspectorButton(*c, "Remove picture"), nullptr);
    EXPECT_NE(inspectorButton(*c, "Change picture\u2026"), nullptr);

    // The same file chosen again, here and through the ARRANGE library's
    // WHOLE PANEL tile: one picture in the design.
    h.dialogs->files.push_back(file);
    QTest::mouseClick(inspectorButton(*c, "Change picture\u2026"), Qt::LeftButton);
    h.dialogs->files.push_back(file);
    c->pictures().applyPicture("WHOLE PANEL", Json::array());
    EXPECT_EQ(dstr(c->design(), "stripImage"), id);
    EXPECT_EQ(ddict(c->design(), "images").size(), 1u);

    // And one in the exported bundle.
    c->doExport(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c->exportFront().exporting(); }, 60000));
    ASSERT_TRUE(c->exportFront().log().starts_with("\u2713")) << c->exportFront().log();
    std::vector<fs::path> exported;
    for (const auto& entry : fs::recursive_directory_iterator(s.installFolder))
        if (entry.path().filename() == "design.json") exported.push_back(entry.path());
    ASSERT_EQ(exported.size(), 1u);
    const std::string text = readFile(exported[0]);
    const std::string stored = ddict(c->design(), "images")[id].get<std::string>();
    EXPECT_EQ(occurrences(text, stored.substr(0, 64)), 1u);
    const std::optional<Json> bundled = loadDesign(exported[0]);
    ASSERT_TRUE(bundled);
    EXPECT_EQ(ddict(*bundled, "images").size(), 1u);
    EXPECT_EQ(dstr(*bundled, "stripImage"), id);
}

}  // namespace
}  // namespace zul::test
