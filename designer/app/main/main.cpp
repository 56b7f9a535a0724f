// The designer's process entry: the application object, the settings with
// this run's command-line keys, the one controller, and the event loop.
// SIGTERM, SIGINT and SIGHUP (the end of a session) quit through the normal
// road, so the autosave is written.
#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <memory>
#include <unistd.h>

#include "designer/app/ZULController.h"
#include "designer/app/view_kit.h"
#include "platform/settings/settings.h"

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

void quitOnSignals(QApplication& application) {
    if (::pipe(signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
        QApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KORVANDE"));
    QApplication::setQuitOnLastWindowClosed(true);
    app::applyAppearance(application);
    quitOnSignals(application);

    // Qt has taken its own options out of argv by now.
    zul::Settings::standard().setArguments(argc, argv);

    ZULController controller;
    const int status = application.exec();
    return status;
}
