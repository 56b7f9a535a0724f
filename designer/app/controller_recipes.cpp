// Starting from a template.
#include <cstdio>

#include "designer/app/ZULController.h"
#include "designer/app/recipes.h"

// Builds a design from the chosen template and makes it the current document, then hides the
// templates and schedules an autosave; an index outside the table changes nothing.
void ZULController::loadRecipe(int index) {
    const auto table = app::recipes();
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) {
        if (unattended()) std::fprintf(stderr, "KORVANDE: no template %d (0 to %zu)\n", index, table.size() - 1);
        return;
    }
    newDocument(app::designFromRecipe(table[static_cast<std::size_t>(index)]));
    showRecipes(false);
    scheduleAutosave();
}
