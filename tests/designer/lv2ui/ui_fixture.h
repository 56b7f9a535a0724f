#pragma once
// A host of our own for the exported plug-in's UI, in this process: a bundle
// made from the template with a design, loaded as a host loads it (dlopen,
// lv2ui_descriptor), and one open UI of it, on the offscreen platform.
#include <dlfcn.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/document/design.h"
#include "designer/template/lv2_uri.h"
#include "tests/designer/lv2ui/testkit/bundle.h"
#include "tests/support/test_support.h"

namespace zul::test {

namespace fs = std::filesystem;

// The plug-in's side of its state messages, as the exported plug-in answers
// them (designer/template/lv2_uri.h): it keeps the panel's choices and the
// preset's name, answers every patch:Get and patch:Set with a patch:Set per
// property on the notify port, and refuses a value longer than it keeps.
struct FakePlugin {
    std::string panel, preset;
    int gets = 0, sets = 0;
    std::vector<std::vector<std::uint8_t>> toUi;  // notifications the host has yet to hand on

    // A patch:Set of one property with a text value, as an atom.
    static std::vector<std::uint8_t> setMessage(LV2_URID_Map* map, const char* property, const std::string& text) {
        std::vector<std::uint8_t> buffer(text.size() + 256);
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, map);
        lv2_atom_forge_set_buffer(&forge, buffer.data(), buffer.size());
        LV2_Atom_Forge_Frame frame;
        const auto urid = [map](const char* uri) { return map->map(map->handle, uri); };
        lv2_atom_forge_object(&forge, &frame, 0, urid(LV2_PATCH__Set));
        lv2_atom_forge_key(&forge, urid(LV2_PATCH__property));
        lv2_atom_forge_urid(&forge, urid(property));
        lv2_atom_forge_key(&forge, urid(LV2_PATCH__value));
        lv2_atom_forge_string(&forge, text.data(), static_cast<std::uint32_t>(text.size()));
        lv2_atom_forge_pop(&forge, &frame);
        buffer.resize(lv2_atom_total_size(reinterpret_cast<const LV2_Atom*>(buffer.data())));
        return buffer;
    }
    void report(LV2_URID_Map* map, const char* property) {
        toUi.push_back(setMessage(map, property, property == std::string(plugin::kStatePanel) ? panel : preset));
    }
    // A message the UI wrote to the control port.
    void receive(LV2_URID_Map* map, const LV2_Atom* atom) {
        const auto urid = [map](const char* uri) { return map->map(map->handle, uri); };
        if (atom->type != urid(LV2_ATOM__Object)) return;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*>(atom);
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get(object, urid(LV2_PATCH__property), &property, urid(LV2_PATCH__value), &value, 0);
        const LV2_URID key = property && property->type == urid(LV2_ATOM__URID)
                                 ? reinterpret_cast<const LV2_Atom_URID*>(property)->body
                                 : 0;
        const LV2_URID panelKey = urid(plugin::kStatePanel), presetKey = urid(plugin::kStatePreset);
        if (object->body.otype == urid(LV2_PATCH__Get)) {
            ++gets;
            if (key == 0 || key == panelKey) report(map, plugin::kStatePanel);
            if (key == 0 || key == presetKey) report(map, plugin::kStatePreset);
        } else if (object->body.otype == urid(LV2_PATCH__Set) && value && value->type == urid(LV2_ATOM__String)) {
            ++sets;
            const std::string text(static_cast<const char*>(LV2_ATOM_BODY_CONST(value)));
            if (key == panelKey && text.size() <= plugin::kMaxPanelBytes) panel = text;
            if (key == presetKey && text.size() <= plugin::kMaxPresetNameBytes) preset = text;
            if (key == panelKey) report(map, plugin::kStatePanel);
            if (key == presetKey) report(map, plugin::kStatePreset);
        }
    }
};

// The host's side: what the UI wrote, touched and asked for; with urid:map
// offered (offerMap), the plug-in's state messages go to and from `plugin`.
struct FakeHost {
    std::vector<std::pair<std::uint32_t, float>> writes;
    std::vector<std::pair<std::uint32_t, bool>> touches;
    int width = 0, height = 0;
    int atomWrites = 0;  // messages the UI wrote
    FakePlugin plugin;

    LV2UI_Resize resize{this, [](LV2UI_Feature_Handle h, int w, int hgt) {
                            static_cast<FakeHost*>(h)->width = w;
                            static_cast<FakeHost*>(h)->height = hgt;
                            return 0;
                        }};
    LV2UI_Touch touch{this, [](LV2UI_Feature_Handle h, uint32_t port, bool grabbed) {
                          static_cast<FakeHost*>(h)->touches.emplace_back(port, grabbed);
                      }};
    std::vector<std::string> uris;
    LV2_URID_Map map{this, [](LV2_URID_Map_Handle h, const char* uri) -> LV2_URID {
                         auto& list = static_cast<FakeHost*>(h)->uris;
                         for (std::size_t i = 0; i < list.size(); ++i)
                             if (list[i] == uri) return static_cast<LV2_URID>(i + 1);
                         list.emplace_back(uri);
                         return static_cast<LV2_URID>(list.size());
                     }};
    LV2_Feature resizeFeature{LV2_UI__resize, &resize};
    LV2_Feature touchFeature{LV2_UI__touch, &touch};
    LV2_Feature mapFeature{LV2_URID__map, &map};
    const LV2_Feature* features[4] = {&resizeFeature, &touchFeature, nullptr, nullptr};

    void offerMap() { features[2] = &mapFeature; }
    LV2_URID urid(const char* uri) { return map.map(map.handle, uri); }

    static void write(LV2UI_Controller c, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer) {
        auto* host = static_cast<FakeHost*>(c);
        if (size == sizeof(float) && protocol == 0) host->writes.emplace_back(port, *static_cast<const float*>(buffer));
        if (protocol != 0 && protocol == host->urid(LV2_ATOM__eventTransfer) && port == plugin::kPortControl &&
            size >= sizeof(LV2_Atom)) {
            ++host->atomWrites;
            host->plugin.receive(&host->map, static_cast<const LV2_Atom*>(buffer));
        }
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
    OpenUi(const Plugin& p, FakeHost& h) : plugin(p), host(h) {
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
    // The host's update cycles: the plug-in's notifications handed on, then an idle call.
    void pump(int times = 3) const {
        for (int i = 0; i < times; ++i) {
            std::vector<std::vector<std::uint8_t>> notes;
            notes.swap(host.plugin.toUi);
            for (const auto& atom : notes)
                plugin.descriptor->port_event(handle, plugin::kPortNotify, static_cast<std::uint32_t>(atom.size()),
                                              host.urid(LV2_ATOM__eventTransfer), atom.data());
            idle->idle(handle);
        }
    }
    // The frame's pixels as its window shows them (the repaints the panel
    // made, not one drawn afresh for the picture) after some 60 ms of idle
    // calls, so that the panel's 30 Hz poll has read the cache at least once.
    QImage shot() const {
        for (int i = 0; i < 12; ++i) {
            pump(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        QWidget* f = frame();
        const QPixmap shown = f->screen()->grabWindow(f->winId());
        return (shown.isNull() ? f->grab() : shown).toImage().convertToFormat(QImage::Format_RGB32);
    }
    void portEvent(std::uint32_t port, float value) const {
        plugin.descriptor->port_event(handle, port, sizeof value, 0, &value);
    }

    const Plugin& plugin;
    FakeHost& host;
    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
};

// Saves a picture among the tests' output files.
inline void save(const QImage& image, const std::string& name) {
    image.save(QString::fromStdString((zul::test::outputDir() / name).string()), "PNG");
}

}  // namespace zul::test
