#include "designer/template/lv2ui_x11.h"

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace zul::plugin::lv2ui {
namespace {

// libxcb's calls, looked up at run time: the executable links no X library
// of its own; Qt's X platform has loaded libxcb whenever there is X to ask.
struct Xcb {
    decltype(&xcb_get_geometry) getGeometry = nullptr;
    decltype(&xcb_get_geometry_reply) getGeometryReply = nullptr;
    decltype(&xcb_translate_coordinates) translate = nullptr;
    decltype(&xcb_translate_coordinates_reply) translateReply = nullptr;
    decltype(&xcb_query_tree) queryTree = nullptr;
    decltype(&xcb_query_tree_reply) queryTreeReply = nullptr;
    xcb_connection_t* connection = nullptr;
};

std::optional<Xcb> xcb() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) return std::nullopt;
    // The calls are looked up once: Qt keeps the library loaded anyway.
    static const Xcb calls = [] {
        Xcb x;
        void* const library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return x;
        x.getGeometry = reinterpret_cast<decltype(x.getGeometry)>(dlsym(library, "xcb_get_geometry"));
        x.getGeometryReply = reinterpret_cast<decltype(x.getGeometryReply)>(dlsym(library, "xcb_get_geometry_reply"));
        x.translate = reinterpret_cast<decltype(x.translate)>(dlsym(library, "xcb_translate_coordinates"));
        x.translateReply =
            reinterpret_cast<decltype(x.translateReply)>(dlsym(library, "xcb_translate_coordinates_reply"));
        x.queryTree = reinterpret_cast<decltype(x.queryTree)>(dlsym(library, "xcb_query_tree"));
        x.queryTreeReply = reinterpret_cast<decltype(x.queryTreeReply)>(dlsym(library, "xcb_query_tree_reply"));
        return x;
    }();
    if (!calls.getGeometry || !calls.getGeometryReply || !calls.translate || !calls.translateReply ||
        !calls.queryTree || !calls.queryTreeReply)
        return std::nullopt;
    Xcb x = calls;
    x.connection = x11->connection();
    return x;
}

struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;  // position in the parent, size
    xcb_window_t root = 0;
};

std::optional<Geometry> geometryOf(const Xcb& x, xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* reply = x.getGeometryReply(x.connection, x.getGeometry(x.connection, window), &error);
    std::free(error);
    if (reply == nullptr) return std::nullopt;
    const Geometry g{reply->x, reply->y, reply->width, reply->height, reply->root};
    std::free(reply);
    return g;
}

std::optional<xcb_window_t> parentOf(const Xcb& x, xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    xcb_query_tree_reply_t* reply = x.queryTreeReply(x.connection, x.queryTree(x.connection, window), &error);
    std::free(error);
    if (reply == nullptr) return std::nullopt;
    const xcb_window_t parent = reply->parent;
    std::free(reply);
    return parent;
}

// The window, then each of its ancestors below the root window; empty when
// the window is gone.
std::vector<xcb_window_t> ancestryOf(const Xcb& x, xcb_window_t window) {
    const std::optional<Geometry> g = geometryOf(x, window);
    if (!g) return {};
    std::vector<xcb_window_t> chain{window};
    for (int depth = 0; depth < 32; ++depth) {  // a host's nesting is a handful deep
        const std::optional<xcb_window_t> parent = parentOf(x, chain.back());
        if (!parent || *parent == 0 || *parent == g->root) break;  // a top-level window: done
        chain.push_back(*parent);
    }
    return chain;
}

// The geometry of each window of `chain`, asked all at once; none when one has gone.
std::optional<std::vector<Geometry>> geometriesOf(const Xcb& x, const std::vector<xcb_window_t>& chain) {
    std::vector<xcb_get_geometry_cookie_t> asked;
    asked.reserve(chain.size());
    for (const xcb_window_t w : chain) asked.push_back(x.getGeometry(x.connection, w));
    std::vector<Geometry> sizes;
    sizes.reserve(chain.size());
    bool all = true;
    for (const xcb_get_geometry_cookie_t cookie : asked) {  // every reply is taken, also after a failure
        xcb_generic_error_t* error = nullptr;
        xcb_get_geometry_reply_t* reply = x.getGeometryReply(x.connection, cookie, &error);
        std::free(error);
        if (reply == nullptr) {
            all = false;
            continue;
        }
        sizes.push_back({reply->x, reply->y, reply->width, reply->height, reply->root});
        std::free(reply);
    }
    if (!all) return std::nullopt;
    return sizes;
}

}  // namespace

std::optional<ui::Pixels> shownSize(std::uintptr_t window, Ancestry& known) {
    const std::optional<Xcb> x = xcb();
    if (!x || window == 0) return std::nullopt;
    const bool walked = known.window == window && !known.chain.empty() && known.looks < Ancestry::kLooksBetweenWalks;
    std::optional<std::vector<Geometry>> sizes = walked ? geometriesOf(*x, known.chain) : std::nullopt;
    if (!sizes) {
        known = Ancestry{window, ancestryOf(*x, static_cast<xcb_window_t>(window)), 0};
        sizes = geometriesOf(*x, known.chain);
    }
    ++known.looks;
    if (!sizes || sizes->empty()) {
        known.chain.clear();
        return std::nullopt;
    }
    // The window's origin and its right and bottom edges, in the coordinates
    // of the ancestor reached so far.
    const std::vector<Geometry>& g = *sizes;
    int ox = 0, oy = 0, right = g[0].w, bottom = g[0].h;
    for (std::size_t i = 1; i < g.size(); ++i) {
        ox += g[i - 1].x, oy += g[i - 1].y, right += g[i - 1].x, bottom += g[i - 1].y;
        right = std::min(right, g[i].w), bottom = std::min(bottom, g[i].h);
    }
    return ui::Pixels{std::max(0, right - ox), std::max(0, bottom - oy)};
}

std::optional<QPoint> windowOrigin(std::uintptr_t window) {
    const std::optional<Xcb> x = xcb();
    if (!x || window == 0) return std::nullopt;
    const std::optional<Geometry> g = geometryOf(*x, static_cast<xcb_window_t>(window));
    if (!g) return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    xcb_translate_coordinates_reply_t* reply = x->translateReply(
        x->connection, x->translate(x->connection, static_cast<xcb_window_t>(window), g->root, 0, 0), &error);
    std::free(error);
    if (reply == nullptr) return std::nullopt;
    const QPoint origin(reply->dst_x, reply->dst_y);
    std::free(reply);
    return origin;
}

}  // namespace zul::plugin::lv2ui
