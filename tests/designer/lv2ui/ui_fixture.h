#pragma once
// A host of our own for the exported plug-in's UI, in this process: a bundle
// made from the template with a design, loaded as a host loads it (dlopen,
// lv2ui_descriptor), and one open UI of it, on the offscreen platform.
#include <dlfcn.h>
#include <lv2/ui/ui.h>

#include <QImage>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/document/design.h"
#include "tests/designer/lv2ui/testkit/bundle.h"
#include "tests/support/test_support.h"

namespace zul::test {

namespace fs = std::filesystem;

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

    // The widget the host embeds, and the panel in it.
    QWidget* frame() const { return QWidget::find(static_cast<WId>(reinterpret_cast<std::uintptr_t>(widget))); }
    QWidget* view() const {
        QWidget* f = frame();
        return f ? f->findChild<QWidget*>(QStringLiteral("zul-panel")) : nullptr;
    }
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
        return frame()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    void portEvent(std::uint32_t port, float value) const {
        plugin.descriptor->port_event(handle, port, sizeof value, 0, &value);
    }

    const Plugin& plugin;
    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
};

// Saves a picture among the tests' output files.
inline void save(const QImage& image, const std::string& name) {
    image.save(QString::fromStdString((zul::test::outputDir() / name).string()), "PNG");
}

}  // namespace zul::test
