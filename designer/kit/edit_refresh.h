#pragma once
// What the edit funnel refreshes after an edit besides what it always
// refreshes (the panel, the chain strip, the top bar and the layout): a set
// of flags, so that every edit says what it needs by name.

namespace zul::designer {

enum class Refresh : unsigned {
    None = 0,
    Rebuild = 1,    // rebuild the engine (also done, unasked, when the device layout forced values)
    Inspector = 2,  // rebuild the inspector's page
};

constexpr Refresh operator|(Refresh a, Refresh b) {
    return static_cast<Refresh>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Whether `set` holds any of the flags of `flags`.
constexpr bool operator&(Refresh set, Refresh flags) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flags)) != 0;
}

// `flags` when `on`, else nothing.
constexpr Refresh refreshIf(bool on, Refresh flags) { return on ? flags : Refresh::None; }

}  // namespace zul::designer
