#pragma once
// The module palette: the catalogue's module types under collapsible category
// heads, as cards with an icon, the name and the description. A click on a
// card appends the module, a drag carries it to the chain strip, the eye
// button opens the module preview, and the search text filters the cards.
#include <QWidget>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/document/catalogue.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/qt_context.h"

namespace zul::designer {
class StripRequests;
}

class ZULPaletteView : public QWidget {
public:
    struct Head {
        zul::gfx::Rect rect;
        std::string category;
    };
    struct Card {
        zul::gfx::Rect rect;
        std::string key;
    };

    explicit ZULPaletteView(QWidget* parent = nullptr);

    // What the palette reads and asks for, which outlives it. Until attached
    // no click adds or previews a module.
    void attach(zul::designer::StripRequests& requests) { r_ = &requests; }

    std::string filter;              // the search text; empty shows every type
    std::function<void()> onResize;  // after a category was opened or closed

    // The search rule: the filter, lower-cased, in the type's name, category or description.
    bool matches(const zul::ModuleType& type) const;
    std::set<std::string>& openSet() { return open_; }
    // Rebuilds heads and cards for the view's width and the filter; the content height.
    double layoutCards();
    double contentHeight() { return layoutCards(); }
    // The first card containing p; -1 when none.
    int cardAt(zul::gfx::Point p) const;
    static zul::gfx::Rect eyeRect(zul::gfx::Rect card) { return {card.x + card.w - 54, card.y + 15, 20, 20}; }
    static zul::gfx::Rect addRect(zul::gfx::Rect card) { return {card.x + card.w - 28, card.y + 15, 20, 20}; }
    // True when the chain holds all the modules it can: the "+" buttons are
    // dimmed, and their tooltip and a click say why they add nothing.
    bool chainFull() const;
    static constexpr const char* kChainFull =
        "12 of 12 modules: the chain is full. Remove a module to add another.";
    const std::vector<Head>& heads() const { return heads_; }
    const std::vector<Card>& cards() const { return cards_; }

    // The palette's picture into the given context (what a repaint shows).
    void draw(zul::gfx::Context& ctx);
    // The drag image of a module type: its brick with the short title, 130 × 70 points.
    static void drawDragImage(zul::gfx::Context& ctx, const std::string& key);

    // The drag's data type: a module type key.
    static constexpr const char* kModuleMime = "com.korvande.app.module";

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    zul::designer::StripRequests* r_ = nullptr;
    std::vector<Head> heads_;
    std::vector<Card> cards_;
    std::set<std::string> open_;  // categories the user opened; all start closed
    zul::gfx::Point down_;        // where the last press happened
    int downCard_ = -1;           // the card pressed last; -1 none (or a drag began)
    zul::gfx::WidgetSurface surface_;
};
