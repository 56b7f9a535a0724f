// The UI of a bundle made from the template, loaded as a host loads it
// (dlopen, lv2ui_descriptor) with a host of our own on the offscreen
// platform: what it shows against the designer's preview, what a knob drag,
// a preset step, the size box and the host's meter values do, and opening it
// many times and beside another plug-in's UI.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/ui/ui.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <thread>
#include <unistd.h>

#include "core/engine/preset_table.h"
#include "designer/template/lv2ui_host.h"
#include "designer/template/lv2ui_turtle.h"
#include "tests/designer/lv2ui/ui_fixture.h"
#include "tests/designer/lv2ui/testkit/reference.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using zul::Json;
using zul::plugin::kFirstParamPort;
using zul::test::FakeHost;
using zul::test::OpenUi;
using zul::test::Plugin;
using zul::test::save;

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class Lv2UiInProcess : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new zul::test::TempDir;
        first = new Plugin(dir->path(), zul::test::lv2uiDesign("Knob Box", "Lq7a", 1.0), "UlvtwoAAAAAAAAA1");
        second = new Plugin(dir->path(), zul::test::lv2uiDesign("Other Box", "Mz3b", 1.25), "UlvtwoBBBBBBBBB2");
    }
    static void TearDownTestSuite() {
        delete second;
        delete first;
        delete dir;
    }
    static inline zul::test::TempDir* dir = nullptr;
    static inline Plugin* first = nullptr;
    static inline Plugin* second = nullptr;
    FakeHost host;
};

TEST_F(Lv2UiInProcess, OpensThePanelTheDesignersPreviewShows) {
    ASSERT_TRUE(first->ok);
    ASSERT_NE(first->descriptor, nullptr);
    EXPECT_EQ(std::string(first->descriptor->URI),
              zul::plugin::uiUriOf(zul::plugin::pluginUriOfDesign(first->design)));
    OpenUi ui(*first, host);
    ASSERT_NE(ui.handle, nullptr);
    ASSERT_NE(ui.idle, nullptr);
    ASSERT_NE(ui.view(), nullptr);
    ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);

    const zul::test::PreviewProbe preview = zul::test::previewOf(first->design);
    EXPECT_EQ(QSize(host.width, host.height), preview.image.size());
    const QImage shot = ui.shot();
    save(shot, "lv2ui_inprocess.png");
    save(preview.image, "lv2ui_preview.png");
    EXPECT_GE(zul::test::sameShare(shot, preview.image, 0), 0.99);
}

TEST_F(Lv2UiInProcess, KnobDragWritesItsPortInsideATouch) {
    OpenUi ui(*first, host);
    ASSERT_NE(ui.view(), nullptr);
    const zul::test::PreviewProbe preview = zul::test::previewOf(first->design);
    ASSERT_FALSE(preview.knobs.empty());
    const auto knob = preview.knobs.front();
    const QPoint at(static_cast<int>(knob.x), static_cast<int>(knob.y));
    QWidget* view = ui.view();
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    for (int dy = 5; dy <= 40; dy += 5) QTest::mouseMove(view, at - QPoint(0, dy));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at - QPoint(0, 40));
    ui.pump();

    const std::uint32_t port = kFirstParamPort + static_cast<std::uint32_t>(knob.pid);
    ASSERT_FALSE(host.writes.empty());
    for (const auto& [p, v] : host.writes) EXPECT_EQ(p, port);
    const auto params = zul::test::flatParamsOf(first->design);
    EXPECT_NE(host.writes.back().second, params[static_cast<std::size_t>(knob.pid)].def);
    EXPECT_EQ(host.touches, (std::vector<std::pair<std::uint32_t, bool>>{{port, true}, {port, false}}));
}

// A double-click or an Alt-click returns a knob to the plug-in's default:
// the value its design stores (and its port declares), not the module's own.
TEST_F(Lv2UiInProcess, ResetReturnsAKnobToThePluginsDefault) {
    Json design = zul::test::lv2uiDesign("Reset Box", "Rs4c", 1.0);
    const zul::test::PreviewProbe probe = zul::test::previewOf(design);
    const auto params = zul::test::flatParamsOf(design);
    const auto knob = std::find_if(probe.knobs.begin(), probe.knobs.end(), [&](const auto& k) {
        return params[static_cast<std::size_t>(k.pid)].slot >= 0;  // a module's knob
    });
    ASSERT_NE(knob, probe.knobs.end());
    const zul::FlatParam moduleEntry = params[static_cast<std::size_t>(knob->pid)];
    const float stored = moduleEntry.def + 0.3f * (moduleEntry.max - moduleEntry.def);
    design["slots"][moduleEntry.slot]["values"][moduleEntry.shortName] = stored;
    const Plugin plugin(dir->path(), design, "UlvtwoRRRRRRRRR3");
    ASSERT_TRUE(plugin.ok);
    ASSERT_EQ(zul::test::flatParamsOf(design)[static_cast<std::size_t>(knob->pid)].def, stored);

    OpenUi ui(plugin, host);
    ASSERT_NE(ui.view(), nullptr);
    const std::uint32_t port = kFirstParamPort + static_cast<std::uint32_t>(knob->pid);
    const QPoint at(static_cast<int>(knob->x), static_cast<int>(knob->y));
    for (const bool alt : {false, true}) {
        SCOPED_TRACE(alt ? "Alt-click" : "double-click");
        ui.portEvent(port, moduleEntry.min);  // the host moved it
        ui.pump();
        host.writes.clear();
        if (alt) {
            QTest::mouseClick(ui.view(), Qt::LeftButton, Qt::AltModifier, at);
        } else {
            QTest::mouseDClick(ui.view(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(ui.view(), Qt::LeftButton, {}, at);
        }
        ui.pump();
        ASSERT_FALSE(host.writes.empty());
        EXPECT_EQ(host.writes.back(), std::make_pair(port, stored));
    }
}

TEST_F(Lv2UiInProcess, NextPresetArrowWritesEveryControlOfThePreset) {
    OpenUi ui(*first, host);
    ASSERT_NE(ui.view(), nullptr);
    const zul::test::PreviewProbe preview = zul::test::previewOf(first->design);
    ui.pump();  // the host's idle calls settle the preset in effect: "Default"
    QTest::mouseClick(ui.view(), Qt::LeftButton, {}, QPoint(static_cast<int>(preview.nextX), static_cast<int>(preview.nextY)));
    ui.pump();

    const auto params = zul::test::flatParamsOf(first->design);
    const auto rows = zul::presetsFromDesign(first->design, params);
    ASSERT_EQ(rows.size(), 2u);
    std::vector<std::pair<std::uint32_t, float>> expected;
    for (std::size_t i = 0; i < params.size(); ++i)
        if (!params[i].isMeter) expected.emplace_back(kFirstParamPort + i, rows[1].values[i]);
    EXPECT_EQ(host.writes, expected);
    EXPECT_NE(rows[1].values, rows[0].values);
}

TEST_F(Lv2UiInProcess, SizeBoxResizesTheViewAndTellsTheHost) {
    OpenUi ui(*first, host);
    ASSERT_NE(ui.view(), nullptr);
    const zul::test::PreviewProbe preview = zul::test::previewOf(first->design);
    const QSize opened(host.width, host.height);
    ASSERT_EQ(opened, preview.image.size());
    QTest::mouseClick(ui.view(), Qt::LeftButton, {}, QPoint(static_cast<int>(preview.sizeX), static_cast<int>(preview.sizeY)));
    ui.pump();
    EXPECT_GT(host.width, opened.width());
    EXPECT_GT(host.height, opened.height());
    EXPECT_EQ(ui.view()->size(), QSize(host.width, host.height));
}

// The zoom picked in the size box belongs to the instance: with no plug-in
// state to keep it (this host offers no urid:map), a new UI opens at the
// design's zoom again, and nothing is kept in the user's settings.
TEST_F(Lv2UiInProcess, TheSizeBoxZoomIsKeptInNoSettingsFile) {
    const fs::path config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
    std::error_code ignored;
    fs::remove_all(config / "KORVANDE", ignored);
    const zul::test::PreviewProbe preview = zul::test::previewOf(first->design);
    {
        OpenUi ui(*first, host);
        ASSERT_NE(ui.view(), nullptr);
        QTest::mouseClick(ui.view(), Qt::LeftButton, {},
                          QPoint(static_cast<int>(preview.sizeX), static_cast<int>(preview.sizeY)));
        ui.pump();
        ASSERT_GT(host.width, preview.image.width());
    }
    FakeHost again;
    OpenUi ui(*first, again);
    ASSERT_NE(ui.view(), nullptr);
    EXPECT_EQ(QSize(again.width, again.height), preview.image.size());
    EXPECT_FALSE(fs::exists(config / "KORVANDE"));
}

// Distinct colours in a part of a picture: lettering on a plate makes many,
// a bare plate few.
int coloursIn(const QImage& image, const QRect& part) {
    std::set<QRgb> colours;
    const QRect r = part.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

// A host may run from any working folder: the UI finds what it draws with
// from its bundle and the system, not from there, and leaves nothing there,
// a size picked in the size box included.
TEST_F(Lv2UiInProcess, DrawsItsLetteringAndWritesNothingWhateverTheWorkingFolder) {
    zul::test::TempDir elsewhere;
    const fs::path before = fs::current_path();
    fs::current_path(elsewhere.path());
    {
        OpenUi ui(*first, host);
        ASSERT_NE(ui.view(), nullptr);
        const zul::test::PreviewProbe opened = zul::test::previewOf(first->design);
        QTest::mouseClick(ui.view(), Qt::LeftButton, {}, QPoint(int(opened.sizeX), int(opened.sizeY)));
        ui.pump();
        const zul::test::PreviewProbe preview = zul::test::previewOf(first->design, 1.25);
        const QImage shot = ui.shot();
        save(shot, "lv2ui_elsewhere.png");
        ASSERT_EQ(shot.size(), preview.image.size());
        ASSERT_FALSE(preview.titles.empty());
        for (const QRect& part : std::vector<QRect>{preview.brand, preview.titles.front(), preview.titles.back()}) {
            SCOPED_TRACE(testing::Message() << part.x() << "," << part.y() << " " << part.width() << "x" << part.height());
            EXPECT_GE(coloursIn(preview.image, part), 8);  // there is lettering to draw here
            EXPECT_GE(zul::test::sameShare(shot.copy(part), preview.image.copy(part), 0), 0.99);
        }
    }
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

TEST_F(Lv2UiInProcess, MetersShowWhatTheHostReports) {
    OpenUi ui(*first, host);
    ASSERT_NE(ui.view(), nullptr);
    const zul::test::PreviewProbe preview = zul::test::previewOf(first->design);
    ASSERT_FALSE(preview.meters.empty());
    const QImage before = ui.shot();
    const auto params = zul::test::flatParamsOf(first->design);
    for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i].isMeter) ui.portEvent(kFirstParamPort + i, params[i].min + 0.8f * (params[i].max - params[i].min));
    // The panel reads the cache on its 30 Hz poll: pump until a frame shows it.
    QImage after = before;
    for (int i = 0; i < 200 && after == before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        after = ui.shot();
    }
    save(after, "lv2ui_meters.png");
    EXPECT_LT(zul::test::sameShare(before, after, 0), 1.0);
}

TEST_F(Lv2UiInProcess, OpeningAndClosingTwentyTimesKeepsOneApplicationAndItsMemory) {
    { OpenUi warm(*first, host); warm.shot(); }
    { OpenUi warm(*first, host); warm.shot(); }
    const QCoreApplication* app = QCoreApplication::instance();
    ASSERT_NE(app, nullptr);
    const long before = residentKb();
    for (int i = 0; i < 20; ++i) {
        OpenUi ui(*first, host);
        ASSERT_NE(ui.view(), nullptr);
        ui.shot();
    }
    const long grown = residentKb() - before;
    std::printf("resident memory after 20 opens: %+ld kB\n", grown);
    EXPECT_LT(grown, 4 * 1024);
    EXPECT_EQ(QCoreApplication::instance(), app);
}

TEST_F(Lv2UiInProcess, TwoPluginsUisOpenTogether) {
    ASSERT_TRUE(second->ok);
    ASSERT_NE(second->descriptor, nullptr);
    EXPECT_NE(std::string(first->descriptor->URI), std::string(second->descriptor->URI));
    FakeHost otherHost;
    auto a = std::make_unique<OpenUi>(*first, host);
    auto b = std::make_unique<OpenUi>(*second, otherHost);
    ASSERT_NE(a->view(), nullptr);
    ASSERT_NE(b->view(), nullptr);
    EXPECT_GE(zul::test::sameShare(a->shot(), zul::test::previewOf(first->design).image, 0), 0.99);
    const QImage shotB = b->shot();
    save(shotB, "lv2ui_second.png");
    EXPECT_GE(zul::test::sameShare(shotB, zul::test::previewOf(second->design).image, 0), 0.99);
    a.reset();  // the first closes; the second goes on
    EXPECT_GE(zul::test::sameShare(b->shot(), zul::test::previewOf(second->design).image, 0), 0.99);
    b.reset();
}

}  // namespace
