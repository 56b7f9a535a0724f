// lv2ui_descriptor, the entry point of the plug-in's LV2 UI (an X11 UI in
// this same executable; see lv2ui_turtle.h for its Turtle), and the C calls
// behind it. No exception leaves them.
#include <dlfcn.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/document/design_io.h"
#include "designer/template/effect.h"
#include "designer/template/lv2ui_turtle.h"
#include "designer/template/lv2ui_view.h"

namespace {

using zul::plugin::Lv2PanelUi;

// The UI URI of the plug-in whose executable this is, from the design beside
// it; empty when that cannot be read.
std::string uiUriOfThisExecutable() {
    static const char anchor = 0;
    Dl_info info{};
    if (dladdr(&anchor, &info) == 0 || info.dli_fname == nullptr) return {};
    const auto bundle = zul::plugin::bundleOfExecutable(info.dli_fname);
    const std::optional<zul::Json> design = zul::loadDesign(bundle / "Contents" / "Resources" / "design.json");
    return design ? zul::plugin::uiUriOf(zul::plugin::pluginUriOfDesign(*design)) : std::string();
}

const void* feature(const LV2_Feature* const* features, const char* uri) {
    for (; features != nullptr && *features != nullptr; ++features)
        if (std::strcmp((*features)->URI, uri) == 0) return (*features)->data;
    return nullptr;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
    if (widget != nullptr) *widget = nullptr;
    if (bundlePath == nullptr || widget == nullptr) return nullptr;
    try {
        zul::plugin::Lv2UiLink link;
        link.write = write;
        link.controller = controller;
        if (const auto* touch = static_cast<const LV2UI_Touch*>(feature(features, LV2_UI__touch))) {
            link.touch = touch->touch;
            link.touchHandle = touch->handle;
        }
        zul::plugin::Lv2UiFeatures offered;
        offered.parentWindow = reinterpret_cast<std::uintptr_t>(feature(features, LV2_UI__parent));
        if (const auto* hostResize = static_cast<const LV2UI_Resize*>(feature(features, LV2_UI__resize))) {
            const LV2UI_Resize copy = *hostResize;
            if (copy.ui_resize != nullptr)
                offered.resize = [copy](int w, int h) { copy.ui_resize(copy.handle, w, h); };
        }
        offered.map = static_cast<const LV2_URID_Map*>(feature(features, LV2_URID__map));
        std::string error;
        auto ui = Lv2PanelUi::open(bundlePath, link, std::move(offered), error);
        if (!ui) {
            std::fprintf(stderr, "%s: the panel cannot open: %s\n", pluginUri ? pluginUri : "plug-in", error.c_str());
            return nullptr;
        }
        *widget = reinterpret_cast<LV2UI_Widget>(ui->nativeWindow());
        return ui.release();
    } catch (...) {
        return nullptr;
    }
}

void cleanup(LV2UI_Handle handle) {
    try {
        delete static_cast<Lv2PanelUi*>(handle);
    } catch (...) {
    }
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer) {
    try {
        if (handle != nullptr) static_cast<Lv2PanelUi*>(handle)->portEvent(port, size, protocol, buffer);
    } catch (...) {
    }
}

int idle(LV2UI_Handle handle) {
    try {
        if (handle != nullptr) static_cast<Lv2PanelUi*>(handle)->idle();
    } catch (...) {
    }
    return 0;
}

const void* extensionData(const char* uri) {
    static const LV2UI_Idle_Interface idleInterface{idle};
    if (uri != nullptr && std::strcmp(uri, LV2_UI__idleInterface) == 0) return &idleInterface;
    return nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    // The URI a host asks for is the plug-in's URI with "#ui"; one UI serves
    // whichever plug-in this bundle is, so the descriptor names it by the
    // design the executable sits beside.
    static const std::string uri = [] {
        try {
            return uiUriOfThisExecutable();
        } catch (...) {
            return std::string();
        }
    }();
    static const LV2UI_Descriptor descriptor{uri.c_str(), instantiate, cleanup, portEvent, extensionData};
    return index == 0 && !uri.empty() ? &descriptor : nullptr;
}
