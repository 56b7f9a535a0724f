#include "designer/template/lv2ui_app.h"

#include <dlfcn.h>

#include <QApplication>
#include <QEventLoop>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace zul::plugin::lv2ui {
namespace {

// Whether an X connection can be opened; Qt's xcb platform aborts the
// process when it cannot. libxcb is looked up at run time so that the
// executable does not link it for the audio side alone.
bool displayReachable() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == 0) return false;
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (xcb == nullptr) return false;
    using Connect = void* (*)(const char*, int*);
    using Check = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    const auto check = reinterpret_cast<Check>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool reachable = false;
    if (connect && check && disconnect) {
        void* connection = connect(nullptr, nullptr);
        reachable = connection != nullptr && check(connection) == 0;
        if (connection != nullptr) disconnect(connection);
    }
    dlclose(xcb);
    return reachable;
}

// Keeps this executable (and the Qt libraries it links) loaded until the
// process ends: the application holds our argument vector, and Qt may hold
// code and data of ours after the UIs close.
void pinExecutable() {
    static const char anchor = 0;
    Dl_info info{};
    if (dladdr(&anchor, &info) == 0 || info.dli_fname == nullptr) return;
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// Sets an environment variable for the scope, then puts back what was there.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~EnvScope() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

bool pumping = false;

}  // namespace

bool ensureApplication() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (qobject_cast<QApplication*>(app) == nullptr) return false;
        pinExecutable();
        return true;
    }
    // The platform's name comes before any options ("offscreen:configfile=...").
    const char* requested = std::getenv("QT_QPA_PLATFORM");
    const std::string_view platformName =
        requested ? std::string_view(requested).substr(0, std::string_view(requested).find(':')) : std::string_view();
    const bool headless = platformName == "offscreen" || platformName == "minimal";
    static char name[] = "zul-lv2ui";
    static char platformOption[] = "-platform";
    static std::string platformText = "xcb";
    if (headless) {
        platformText = requested;
    } else if (!displayReachable()) {
        return false;
    }
    static char* platform = platformText.data();
    static char* argv[] = {name, platformOption, platform, nullptr};
    static int argc = 3;

    pinExecutable();
    // Qt sets the C locale from the environment; the host's stays.
    const char* hostLocale = std::setlocale(LC_ALL, nullptr);
    const std::string locale = hostLocale ? hostLocale : "C";
    {
        const EnvScope noGlib("QT_NO_GLIB", "1");
        new QApplication(argc, argv);  // kept for the process's life (see the header)
    }
    std::setlocale(LC_ALL, locale.c_str());
    QApplication::setQuitOnLastWindowClosed(false);
    return true;
}

void pumpEvents() {
    if (pumping || QCoreApplication::instance() == nullptr) return;
    pumping = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumping = false;
}

}  // namespace zul::plugin::lv2ui
