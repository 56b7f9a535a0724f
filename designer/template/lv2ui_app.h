#pragma once
// The Qt application an exported plug-in's UI runs in, inside a host's
// process. The host may itself run GTK or Qt 5 (whose symbols are versioned
// apart from ours), so our application keeps to itself: it is made once per
// process, by the first of our UIs to open, and kept until the process ends
// (Qt does not take an application made again after one was deleted); the
// UIs of every exported plug-in in the process share it. It is made with
// Qt's plain Unix event dispatcher, not GLib's, so that it never dispatches
// from, or adds sources to, a GTK or Qt 5 host's main loop: its events run
// only when the host's idle calls pump them, on the host's UI thread.
//
// Main thread only (the host's UI thread).
namespace zul::plugin::lv2ui {

// True when a QApplication exists or was made now. False, with nothing
// made, when there is a non-widget application, or when the X display
// cannot be reached (Qt would abort the host). The platform is xcb, the one
// an X11 UI can embed in, unless QT_QPA_PLATFORM names "offscreen" or "minimal"
// (tests), whose options (such as a screen's size) it keeps. The locale the host had is left as it was.
bool ensureApplication();

// Runs the events waiting in our application without waiting for more:
// input, timers, repaints and deferred deletions. Calls made while a pump
// runs return at once.
void pumpEvents();

}  // namespace zul::plugin::lv2ui
