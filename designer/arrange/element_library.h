#pragma once
// The element library of the ARRANGE column: which of its sub-pages shows
// (the library or the selected element), the category of tiles chosen, the
// pane built into a document, and applying an element (a tile's click, a tile
// dropped on the panel, the automation run) or a plate colour to the design in
// one edit through the host. Main thread only.
#include <string>
#include <utility>

#include "core/document/design.h"

class QWidget;

namespace zul::designer {

class ArrangeHost;

class ElementLibrary {
public:
    using Json = zul::Json;
    // The ARRANGE sub-pages.
    enum class Tab { Library, Selected };

    explicit ElementLibrary(ArrangeHost& host) : _c(host) {}

    // Applies element `name` of `category` to `target` (null: the picks); a
    // picture action on a drop runs once the drop has ended.
    void apply(const std::string& category, const std::string& name, const Json& target);
    void setPlateColor(int color, int slot, bool all);

    // The sub-page shown; setting it rebuilds the inspector (the selected element shows first).
    Tab tab() const { return _tab; }
    void setTab(Tab tab);
    // The category of tiles shown ("KNOB" until one is chosen).
    const std::string& category() const { return _category; }
    void setCategory(std::string category) { _category = std::move(category); }
    // What a tile's click applies to, in words.
    std::string targetText() const;

    // Builds the pane into `doc` from y downwards, with the left edge x and
    // the width; the y below it. buildAt builds it into the inspector's document.
    double buildIn(QWidget* doc, double y, double x, double width);
    double buildAt(double y, double x, double width);

private:
    ArrangeHost& _c;
    std::string _category;
    Tab _tab = Tab::Selected;
};

}  // namespace zul::designer
