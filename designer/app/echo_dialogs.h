#pragma once
// Dialogs that also write every message they show to standard error, for
// unattended runs whose output is read from a log.
#include <memory>

#include "designer/app/services.h"

namespace app {

// `inner` with every alert, question and text prompt echoed to standard error
// before it is shown.
std::shared_ptr<Dialogs> echoedDialogs(std::shared_ptr<Dialogs> inner);

}  // namespace app
