#pragma once
// Dialogs that also write every message they show to standard error, for
// unattended runs whose output is read from a log.
#include <functional>
#include <memory>

#include "designer/app/services.h"

namespace zul::designer {

// `inner` with every alert, question and text prompt echoed to standard error
// before it is shown.
std::shared_ptr<Dialogs> echoedDialogs(std::shared_ptr<Dialogs> inner);

// The dialogs of a run with nobody at the screen: nothing is ever shown.
// Alerts are dropped (wrap these in echoedDialogs to log them); a question
// takes its last (cancelling) button, a text prompt and a file or folder
// panel give none. Each of those says so in a line on standard error and
// calls `unanswered`, since the run then cannot do what it was asked.
std::shared_ptr<Dialogs> unattendedDialogs(std::function<void()> unanswered);

}  // namespace zul::designer
