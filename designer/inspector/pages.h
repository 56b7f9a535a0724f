#pragma once
// The inspector's pages, each built top-down into a row kit, and what the
// frame needs to choose among them.
#include <QString>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/design.h"
#include "designer/inspector/inspector_tabs.h"
#include "designer/inspector/row_kit.h"
#include "designer/kit/edit_refresh.h"

namespace zul::designer {

// The dictionary at position `raw` of the design's "slots"; null when there is none.
zul::Json* slotAt(zul::Json& design, int raw);
const zul::Json* slotAt(const zul::Json& design, int raw);
// One edit of the slot at `raw` through the edit funnel; the change is skipped
// when the chain no longer has a dictionary there.
void editSlot(designer::InspectorEdits& ctrl, int raw, const std::function<void(zul::Json& slot, zul::Json& design)>& edit,
              Refresh refresh);

// The first n characters (code points, never half of one) of a text.
QString firstCharacters(const QString& text, int n);

// Lets the user choose a picture file; when one is chosen, one edit
// (refreshing the inspector) imports it and, when that succeeds, hands its id
// to `store`. False when the user cancelled.
bool importChosenPicture(designer::InspectorEdits& ctrl,
                         const std::function<void(zul::Json& design, const std::string& id)>& store);

// A colour row: label, colour well at x 148 and a "Reset" ("auto" while
// unset) button; a well change calls `changed` and turns the button into an
// enabled "Reset" in place; the button calls `reset`. Advances 30.
void colourRow(RowKit& k, const std::string& label, int shown, bool set, std::function<void(int)> changed,
               std::function<void()> reset);

// The plate colour of the module at `raw` in "slots": the swatches of the
// plate colours (a click also colours the strip in the RACKSTRIP layout),
// then "Any colour" with a colour well and "Pick from screen".
void plateColourPicker(RowKit& k, int raw, int colour);

enum class InspectorPage { Nothing, Arrange, Input, Output, Module, NoModule, Presets, Export };

// The page the inspector shows: arrange mode wins; then by tab (EDIT,
// PRESETS, EXPORT; any other code nothing). On EDIT, `selected` -1 and -2 are the
// IN and OUT sections; a position in "slots" whose entry is a usable slot that
// the engine built (engineSlots of them) is the module page; anything else the
// no-module page.
InspectorPage choosePage(bool arrange, InspectorTab tab, int selected, const zul::Json& design,
                         std::size_t engineSlots);

// Builds the page `page` into the kit's document from its cursor down;
// `selected` is the selected position in "slots" (for the module page).
void buildPage(RowKit& k, InspectorPage page, int selected);

// EDIT with nothing selected: the hint and the plug-in settings rows.
void noModulePage(RowKit& k);
// The module page of the entry at `raw` in "slots", engine slot `usable`.
void modulePage(RowKit& k, int raw, int usable);
// The plug-in's name and subtitle, title font and skin, and rack picture rows.
void pluginSettingsRows(RowKit& k);
// The faceplate, placement and text colour rows of the module at `raw`.
void faceplateRows(RowKit& k, int raw);
// The IN (input) or OUT section page.
void ioPage(RowKit& k, bool input);
void presetsPage(RowKit& k);
void exportPage(RowKit& k);

// Positions in the design's "presets" of the entries the preset table
// (zul::presetsFromDesign) lists, in its order: row k + 1 of the table is
// entry positions[k].
std::vector<std::size_t> listedPresetPositions(const zul::Json& design);

// Applies a skin as the element library's SKIN tile does: the skin, the
// look choices it supplies removed, and a "LUNCHBOX" layout becoming "RACK".
void applySkin(zul::Json& design, std::string_view name);

// The text of a placement stepper: "0 pt", else the sign word and the amount
// ("↓ 3 pt", "↑ 3 pt"; spread "↔ 3 pt", "→← 3 pt").
std::string verticalText(int value);
std::string spreadText(int value);

}  // namespace zul::designer
