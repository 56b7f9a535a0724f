#include "designer/app/palette_view.h"

#include <QPainter>
#include <algorithm>
#include <cctype>

ZULPaletteView::ZULPaletteView(QWidget* parent) : QWidget(parent) {}

namespace {

std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

}  // namespace

bool ZULPaletteView::matches(const zul::ModuleType& type) const {
    if (filter.empty()) return true;
    const std::string f = lowered(filter);
    return lowered(type.name).find(f) != std::string::npos || lowered(type.category).find(f) != std::string::npos ||
           lowered(type.blurb).find(f) != std::string::npos;
}

double ZULPaletteView::layoutCards() {
    heads_.clear();
    cards_.clear();
    const double W = width();
    double y = 8;
    for (const std::string& category : zul::categories()) {
        std::vector<const zul::ModuleType*> found;
        for (const zul::ModuleType& type : zul::moduleTypes())
            if (type.category == category && matches(type)) found.push_back(&type);
        if (found.empty()) continue;
        heads_.push_back({{8, y, W - 16, 30}, category});
        y += 32;
        if (filter.empty() && !open_.count(category)) continue;
        for (const zul::ModuleType* type : found) {
            cards_.push_back({{12, y + 2, W - 24, 52}, type->key});
            y += 56;
        }
        y += 6;
    }
    return y + 20;
}

int ZULPaletteView::cardAt(zul::gfx::Point p) const {
    for (std::size_t i = 0; i < cards_.size(); ++i)
        if (cards_[i].rect.contains(p)) return static_cast<int>(i);
    return -1;
}

void ZULPaletteView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x1A, 0x1B, 0x1F));
    layoutCards();
}
