#pragma once
// The arrange commands on the panel's elements, each one edit through the
// host's edit funnel: a pick's label and whether it is shown, the words
// on the panel, arrangement records (read, a field typed into the inspector,
// the panel's placement reports, deltas and size steps), the guides dragged
// out of the rulers, auto layout and a design drawn off screen. Main thread
// only.
#include <optional>
#include <string>

#include "core/document/design.h"
#include "core/face/guide_kind.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"

namespace zul::designer {

class ArrangeHost;

class ArrangeCommands {
public:
    using Json = zul::Json;

    explicit ArrangeCommands(ArrangeHost& host) : _c(host) {}

    // --- picks and words ---
    std::string pickName(const Json& pick) const;
    bool isVisible(const Json& pick) const;
    // Shows or hides an element; a hidden control goes back to its default,
    // and what is hidden leaves the pick and the selection.
    void setVisible(const Json& pick, bool on);
    // Renames the words at `path` of the design ("brand" the maker's name).
    void rename(const std::string& path, const std::string& text);
    void setBrand(const std::string& text);

    // --- arrangement records ---
    Json arrFor(int slot, const std::string& key) const;
    // A field typed into the inspector, times `mul`; a text that is no finite number stores nothing.
    void setArr(int slot, const std::string& key, const std::string& field, const std::string& text, double mul);
    // The panel's report of where it placed an element.
    void arrange(int slot, const std::string& key, const Json& value);
    void applyDeltas(const Json& deltas);
    // The size step `scale` for picks; the master lamp's scale for its pick.
    void presetSize(double scale, const Json& picks);
    int sizePresetOf(const Json& pick) const;

    // --- guides ---
    // A guide dragged out of a ruler to `pos` on the panel: shown pending
    // while dragged; added to the design when `done` inside the panel.
    void rulerGuide(zul::GuideKind kind, double pos, bool done);

    // --- whole designs ---
    void autoLayout(const std::string& style, Json& design);
    // `design` drawn off screen within maxSize; none without an engine or a size.
    std::optional<zul::gfx::Image> previewOf(const Json& design, zul::gfx::Size maxSize);

private:
    ArrangeHost& _c;
};

}  // namespace zul::designer
