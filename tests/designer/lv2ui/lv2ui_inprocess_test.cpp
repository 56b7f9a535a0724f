// The UI of a bundle made from the template, loaded as a host loads it
// (dlopen, lv2ui_descriptor) with a host of our own on the offscreen
// platform: what it shows against the designer's preview, what a knob drag,
// a preset step, the size box and the host's meter values do, and opening it
// many times and beside another plug-in's UI.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/ui/ui.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "core/engine/preset_table.h"
#include "designer/template/lv2ui_host.h"
#include "designer/template/lv2ui_turtle.h"
#include "tests/designer/lv2ui/testkit/bundle.h"
#include "tests/designer/lv2ui/testkit/reference.h"
#include "platform/settings/settings.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using zul::Json;
using zul::plugin::kFirstParamPort;

// The host's side: what the UI wrote, touched and asked for.
struct FakeHost {
    std::vector<std::pair<std::uint32_t, float>> writes;
    std::vector<std::pair<std::uint32_t, bool>> touches;
    int width = 0, height = 0;

    LV2UI_Resize resize{this, [](LV2UI_Feature_Handle h, int w, int hgt) {
                            static_cast<FakeHost*>(h)->width = w;
                            static_cast<FakeHost*>(h)->height = hgt;
                            return 0;
                        }};
    LV2UI_Touch touch{this, [](LV2UI_Feature_Handle h, uint32_t port, bool grabbed) {
                          static_cast<FakeHost*>(h)->touches.emplace_back(port, grabbed);
                      }};
    LV2_Feature resizeFeature{LV2_UI__resize, &resize};
    LV2_Feature touchFeature{LV2_UI__touch, &touch};
    const LV2_Feature* features[3] = {&resizeFeature, &touchFeature, nullptr};

    static void write(LV2UI_Controller c, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer) {
        if (size == sizeof(float) && protocol == 0)
            static_cast<FakeHost*>(c)->writes.emplace_back(port, *static_cast<const float*>(buffer));
    }
};

// A bundle of the template with its design, loaded.
struct Plugin {
    Plugin(const fs::path& folder, const Json& d, const std::string& tag) : design(d) {
        bundle = folder / (tag + ".component");
        ok = zul::test::makeUiBundle(ZUL_TEMPLATE_BUNDLE, bundle, design, tag);
        handle = ok ? dlopen((bundle / "Contents" / "MacOS" / "ZUL").c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
        const auto entry =
            handle ? reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(handle, "lv2ui_descriptor")) : nullptr;
        descriptor = entry ? entry(0) : nullptr;
    }
    ~Plugin() {
        if (handle) dlclose(handle);
    }
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    Json design;
    fs::path bundle;
    bool ok = false;
    void* handle = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
};

// One open UI; closed at the end.
struct OpenUi {
    OpenUi(const Plugin& p, FakeHost& host) : plugin(p) {
        const std::string macos = (p.bundle / "Contents" / "MacOS").string() + "/";
        handle = p.descriptor->instantiate(p.descriptor, "urn:test", macos.c_str(), FakeHost::write, &host, &widget,
                                           host.features);
        idle = static_cast<const LV2UI_Idle_Interface*>(p.descriptor->extension_data(LV2_UI__idleInterface));
    }
    ~OpenUi() {
        if (handle) plugin.descriptor->cleanup(handle);
    }
    OpenUi(const OpenUi&) = delete;
    OpenUi& operator=(const OpenUi&) = delete;

    QWidget* view() const { return QWidget::find(static_cast<WId>(reinterpret_cast<std::uintptr_t>(widget))); }
    void pump(int times = 3) const {
        for (int i = 0; i < times; ++i) idle->idle(handle);
    }
    // The view's pixels after some 60 ms of idle calls, so that the panel's
    // 30 Hz poll has read the cache at least once.
    QImage shot() const {
        for (int i = 0; i < 12; ++i) {
            pump(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    void portEvent(std::uint32_t port, float value) const {
        plugin.descriptor->port_event(handle, port, sizeof value, 0, &value);
    }

    const Plugin& plugin;
    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
};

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

    // Where the panel keeps the zoom last chosen for a plug-in.
    static std::string zoomKey(const Plugin& p) { return "lv2uiZoom " + zul::plugin::pluginUriOfDesign(p.design); }
    // Each case starts from the designs' own zooms, whatever an earlier run chose.
    void SetUp() override {
        for (const Plugin* p : {first, second}) zul::Settings::standard().remove(zoomKey(*p));
    }
    void TearDown() override { SetUp(); }
};

void save(const QImage& image, const std::string& name) {
    image.save(QString::fromStdString((zul::test::outputDir() / name).string()), "PNG");
}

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

TEST_F(Lv2UiInProcess, NextPresetArrowWritesEveryControlOfThePreset) {
    OpenUi ui(*first, host);
    ASSERT_NE(ui.view(), nullptr);
    const zul::test::PreviewProbe preview = zul::test::previewOf(first->design);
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

// The zoom chosen in the size box is the one the plug-in's panel opens at the
// next time, in whichever host; another plug-in keeps its own, and a stored
// zoom outside the size box's range is passed over.
TEST_F(Lv2UiInProcess, TheSizeBoxZoomIsWhereThePanelOpensNextTime) {
    zul::test::PreviewProbe preview;
    QSize stepped;
    {
        OpenUi ui(*first, host);
        ASSERT_NE(ui.view(), nullptr);
        preview = zul::test::previewOf(first->design);  // with the application the UI made
        QTest::mouseClick(ui.view(), Qt::LeftButton, {},
                          QPoint(static_cast<int>(preview.sizeX), static_cast<int>(preview.sizeY)));
        ui.pump();
        stepped = QSize(host.width, host.height);
        ASSERT_GT(stepped.width(), preview.image.width());
    }
    {
        FakeHost again;
        OpenUi ui(*first, again);
        ASSERT_NE(ui.view(), nullptr);
        EXPECT_EQ(QSize(again.width, again.height), stepped);
        EXPECT_EQ(ui.view()->size(), stepped);
    }
    {
        FakeHost other;
        OpenUi ui(*second, other);
        EXPECT_EQ(QSize(other.width, other.height), zul::test::previewOf(second->design).image.size());
    }
    for (const char* stored : {"7", "0.1", "nan", "big"}) {
        SCOPED_TRACE(stored);
        zul::Settings::standard().setText(zoomKey(*first), stored);
        FakeHost fresh;
        OpenUi ui(*first, fresh);
        EXPECT_EQ(QSize(fresh.width, fresh.height), preview.image.size());
    }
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
