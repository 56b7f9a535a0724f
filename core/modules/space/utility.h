#pragma once
// Utility ("UTILITY"): smoothed gain and width, linear balance, polarity
// inversion per channel and a mono fold. The module class is private to
// utility.cpp; the catalogue makes it through this factory.
#include <memory>

#include "core/engine/module.h"

namespace zul {

std::unique_ptr<Module> makeUtility();

}  // namespace zul
