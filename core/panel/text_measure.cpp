/*
 * Gives measurers numbers from one process-wide counter, turns the platform's text metrics into
 * the sizes a layout reads, and looks up fonts at a capped size.
 */
#include "core/panel/text_measure.h"

#include <atomic>

namespace zul::ui {

namespace {
std::uint64_t nextMeasurerIdentity() {
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough: fetch_add alone keeps two threads from getting the same number, and
    // no other data is published through the counter.
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

TextMeasurer::TextMeasurer() : identity_(nextMeasurerIdentity()) {}
TextMeasurer::TextMeasurer(const TextMeasurer&) : identity_(nextMeasurerIdentity()) {}

gfx::Size FontTextMeasurer::measure(std::string_view utf8, const gfx::TextStyle& style) const {
    const gfx::TextMetrics m = gfx::measureText(utf8, style);
    return {m.width, m.height};
}

const TextMeasurer& fontMeasurer() {
    static const FontTextMeasurer measurer;
    return measurer;
}

gfx::Font panelFont(std::string_view postScriptName, double size, gfx::Weight fallback) {
    if (!(size <= kMaxPanelFontSize)) size = kMaxPanelFontSize;  // NaN too
    return gfx::fontNamed(postScriptName, size, gfx::systemFont(size, fallback));
}

}  // namespace zul::ui
