// The designer's process entry: the application object, the settings with
// this run's command-line keys, the one controller, and the event loop.
//
// SIGTERM, SIGINT and SIGHUP (a session's end, Ctrl-C, a closed terminal)
// quit at once, without a question: nobody may be there to answer one. The
// work is kept in the autosave as after a kill, only written first: the
// signal reaches the event loop through a pipe, the loop ends (every dialog's
// loop with it, so none can hold the quit back), and ending it writes the
// autosave. Tools an export is running are ended. A second signal, while
// that happens, ends the process as it would have without this handling.
#include <QApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "designer/app/ZULController.h"
#include "designer/app/run_tool.h"
#include "designer/kit/view_kit.h"
#include "platform/settings/settings.h"

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

int signalPipe[2] = {-1, -1};

void onSignal(int sig) {
    const int saved = errno;
    const char byte = static_cast<char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

void quitOnSignals(QApplication& application) {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [notifier] {
        char byte;
        while (::read(signalPipe[0], &byte, 1) > 0) {
        }
        notifier->setEnabled(false);
        // The next one ends the process the usual way.
        for (const int sig : kQuitSignals) std::signal(sig, SIG_DFL);
        zul::designer::stopRunningTools();
        // exit(), unlike quit(), asks no window whether it may close.
        QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : kQuitSignals) sigaction(sig, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KORVANDE"));
    QApplication::setQuitOnLastWindowClosed(true);
    zul::designer::applyAppearance(application);
    quitOnSignals(application);

    // Qt has taken its own options out of argv by now.
    zul::Settings::standard().setArguments(argc, argv);

    ZULController controller;
    const int status = application.exec();
    // An export still running ends with its tools, instead of holding the exit.
    zul::designer::stopRunningTools();
    return status;
}
