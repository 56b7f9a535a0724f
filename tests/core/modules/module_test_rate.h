#pragma once
// The sample rate the module tests run at, unless a test names its own.
inline constexpr double kFs = 48000.0;
