// The element library pane of the ARRANGE column: a line naming what a tile
// applies to, one chip per category, and the tiles of the chosen category.
// Rebuilt with the rest of the inspector after every edit and change of picks,
// so the active tiles, the header line and the tool tips follow the design.
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <cmath>
#include <memory>

#include "designer/arrange/apply_element_rules.h"
#include "designer/arrange/arrange_host.h"
#include "designer/arrange/element_catalog.h"
#include "designer/arrange/element_library.h"
#include "designer/arrange/element_library_rules.h"
#include "designer/arrange/element_preview.h"
#include "designer/arrange/element_tile.h"
#include "designer/kit/view_kit.h"
#include "platform/gfx/qt_context.h"
#include "platform/settings/settings.h"

namespace {

// Rounds to whole pixels, since the layout is computed in doubles. The show() is needed because a
// child added to a parent that is already visible stays hidden until shown.
void place(QWidget* widget, double x, double y, double w, double h) {
    widget->setGeometry(int(std::lround(x)), int(std::lround(y)), int(std::lround(w)), int(std::lround(h)));
    widget->show();
}

QFont qfont(const zul::gfx::Font& font, double kern) {
    QFont f = zul::gfx::toQt(font);
    f.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    return f;
}

// Pads to six digits: 0x0B0D10 gives #0b0d10, where an unpadded number would lose its leading zero
// and no longer be a valid colour.
QString hex(int rgb) {
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QLabel* label(QWidget* doc, const std::string& text, const QFont& font, int color) {
    auto* l = new QLabel(QString::fromStdString(text), doc);
    l->setFont(font);
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(hex(color)));
    return l;
}

}  // namespace

namespace zul::designer {

void ElementLibrary::setTab(Tab tab) {
    _tab = tab;
    _c.buildInspector();
}

// Falls back to KNOB because the category stays empty until the pane is first built or a chip is
// chosen.
std::string ElementLibrary::targetText() const {
    return element::targetText(_c.design(), _category.empty() ? "KNOB" : _category, _c.selection(), _c.picked());
}

// Without an inspector document nothing is built and y comes back unchanged, so the pane takes up
// no height.
double ElementLibrary::buildAt(double y, double x, double width) {
    QWidget* doc = _c.inspectorDocument();
    return doc ? buildIn(doc, y, x, width) : y;
}

double ElementLibrary::buildIn(QWidget* doc, double y, double x, double w) {
    const Json* slot = element::activeSlot(_c.design(), _c.selection(), _c.picked());
    const std::vector<designer::ElementCategory> catalog = designer::elementCatalog();
    // Only an unattended run may pin the category (a value left in the settings never does).
    const std::string only = _c.settings().text("zulLibOnly", zul::Settings::Scope::CommandLine);
    // This runs on every build, so while the value is set it also overrides a category chosen by a
    // chip.
    if (!only.empty()) _category = only;
    if (_category.empty()) _category = "KNOB";
    // The words follow the category shown, since the categories reach differently far.
    const std::string target = targetText();
    // The null target matches the one a tile's click passes to apply, so refusals are judged
    // against the same picks the click would use.
    const Json targets = element::targetList(Json(), _c.selection(), _c.picked());
    QLabel* header =
        label(doc, "Click a tile \u2192 applies to: " + target + ".\nOr drag a tile onto any element of the panel.",
              qfont(designer::sysFont(10.5), 0), 0x8E897F);
    header->setWordWrap(true);
    place(header, x, y, w, 30);
    // Three columns with two gaps of 4: a width of 320 gives columns of 104 and a step of 108,
    // ending exactly at 320.
    const double c = std::floor((w - 8) / 3), step = c + 4;
    // The library lives as long as its host: while the host does, so does it.
    const QPointer<ArrangeHost> self(&_c);
    ElementLibrary* const library = this;
    for (std::size_t i = 0; i < catalog.size(); ++i) {
        const std::string cat = catalog[i].cat;
        const bool active = _category == cat;
        auto* chip = new QPushButton(QString::fromStdString(element::chipName(catalog[i])), doc);
        chip->setFont(qfont(designer::uiFont("AvenirNext-DemiBold", 9.5), 0.8));
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; "
                           "padding: 0; }")
                .arg(active ? hex(0x4FD1FF) : QStringLiteral("palette(button)"), hex(active ? 0x0B0D10 : 0xEAE4D8)));
        // The key is captured by value because the catalogue is local to this build. The category
        // is set before the rebuild, which reads it to choose the tiles.
        _c.act([self, library, cat](QObject*) {
            if (!self) return;
            library->setCategory(cat);
            self->buildInspector();
        });
        // Must directly follow act(), since it fetches the action just registered. Held weakly, so
        // the connection does not keep the action alive.
        const std::weak_ptr<ZULAction> action = _c.lastAction();
        QObject::connect(chip, &QPushButton::clicked, chip, [action, chip] {
            // The locked pointer keeps the action alive while it fires, even if the rebuild it
            // triggers drops the host's own reference. Once the action is gone, a click does
            // nothing.
            if (const std::shared_ptr<ZULAction> a = action.lock()) a->fire(chip);
        });
        place(chip, x + double(i % 3) * step, y + 36 + double(i / 3) * 30, c, 26);
    }
    // Rounds the chip rows up: nine chips make three rows, so the tiles start 36 + 90 + 10 = 136
    // below the top.
    y += 36 + double((catalog.size() + 2) / 3) * 30 + 10;

    for (const designer::ElementCategory& entry : catalog) {
        // A category that matches no entry draws no tiles, and the pane ends below the chips.
        if (entry.cat != _category) continue;
        QLabel* section = label(doc, entry.title + "   " + std::to_string(entry.items.size()),
                                qfont(designer::uiFont("AvenirNext-DemiBold", 10.5), 1.6), 0xF0B04A);
        place(section, x, y + 2, w, 18);
        y += 26;
        for (std::size_t j = 0; j < entry.items.size(); ++j) {
            const std::string& item = entry.items[j];
            auto* tile = new ZULElementTile(doc);
            tile->setCat(entry.cat);
            tile->setName(item);
            tile->setImage(designer::elementPreview(entry.cat, item));
            tile->setActive(element::isActive(_c.design(), entry.cat, item, slot));
            // WHOLE PANEL reaches the panel whatever is picked.
            const std::string reach = item == "WHOLE PANEL" ? std::string("the whole panel") : target;
            // An empty refusal means the tile would change something. Otherwise the tile is dimmed
            // and its tip gives the reason, but it keeps its click handler and can still be
            // dragged.
            const std::string refusal = element::tileRefusal(_c.design(), entry.cat, item, targets);
            tile->setDimmed(!refusal.empty());
            tile->setToolTip(QString::fromStdString(
                refusal.empty() ? item + " \u2014 click: apply to " + reach + ", or drag onto an element"
                                : item + " \u2014 changes nothing here: " + refusal + "."));
            tile->setOnClick([self, library](const std::string& cat, const std::string& name) {
                if (self) library->apply(cat, name, Json());
            });
            place(tile, x + double(j % 3) * step, y + double(j / 3) * 86, c, 82);
        }
        // Rounds up to full rows of 86: the 16 fonts take six rows, so y grows by 516 + 6 = 522.
        y += double((entry.items.size() + 2) / 3) * 86 + 6;
        break;
    }
    return y;
}

}  // namespace zul::designer
