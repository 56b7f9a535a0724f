#pragma once
// The inspector in arrange mode on the selected-element sub-page, and ways to
// find the ARRANGE column's rows.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "designer/arrange/element_library.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/app/recipes.h"
#include "tests/designer/inspector/inspector_fixture.h"

namespace zul::test {

// The first template's design: six modules whose controls are listed.
inline Json vocalChain() {
    return designer::designFromRecipe(designer::recipes()[0]);
}

struct ArrangeInspector : Inspector {
    // Shows the design in arrange mode, on the selected-element sub-page.
    void open(const Json& design) {
        c->adopt(design, designer::DesignSession::Origin::Opened);
        c->setArrange(true);
        c->elementLibrary().setTab(designer::ElementLibrary::Tab::Selected);
    }
    void pick(const Json& p) { c->pickElement(p); }
    // One edit undone: the design then stands as undo restores it (values
    // harvested from the engine, numbers as read back), so that a later undo
    // gives an equal design, and the next edit is an undo step of its own.
    void settle() {
        h.clock += 10;
        c->change([](Json& d) { d["settle"] = true; }, designer::Refresh::None);
        c->undo();
    }
    // Selects the picks, with nothing picked (as a frame selection leaves it).
    void select(const Json& picks) {
        c->setSelection(picks);
        c->setPicked(Json());
        c->buildInspector();
    }
    // The title of the page below the sub-page switch: the first label after it.
    std::string pageTitle() const {
        bool seen = false;
        for (QWidget* w : rows()) {
            if (auto* s = dynamic_cast<ZULSegmented*>(w); s && s->count() == 2 && s->title(0) == "GUI ELEMENTS")
                seen = true;
            else if (auto* l = dynamic_cast<QLabel*>(w); l && seen)
                return l->text().toStdString();
        }
        return {};
    }
    QCheckBox* checkbox(const std::string& title) const {
        for (QCheckBox* b : all<QCheckBox>())
            if (b->text().toStdString() == title) return b;
        return nullptr;
    }
    // The panel's picks of one type in one slot, in the panel's order.
    std::vector<Json> picksOf(const std::string& type, int slot) const {
        std::vector<Json> out;
        for (const Json& p : c->editor()->allPicks())
            if (dstr(p, "type") == type && dint(p, "slot", zul::kNoSlot) == slot) out.push_back(p);
        return out;
    }
    // Presses a button as a user would; the clock moves on first, so that the
    // press is an undo step of its own.
    void press(const std::string& title, int index = 0) {
        QAbstractButton* b = button(title, index);
        ASSERT_NE(b, nullptr) << title;
        h.clock += 10;
        b->click();
    }
};

}  // namespace zul::test
