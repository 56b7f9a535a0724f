#pragma once
// The ARRANGE column of the inspector, shown while the panel is in arrange
// mode: the workspace header, the choice of page, and the pages for several
// picked elements and for one element of each kind.
#include <optional>
#include <string>

#include "core/document/design.h"
#include "designer/inspector/arrange_kit.h"
#include "designer/inspector/row_kit.h"

namespace zul::designer {

// The whole column: header, then the library, the MULTIPLE SELECTION page,
// the page of the picked element or the nothing-picked hint.
void arrangeColumn(RowKit& k);

// The single-element pages, by the pick's type.
enum class ArrangePage { Knob, Meter, MasterLamp, Lamp, Title, Logo, Text, TopBarItem, Plate, InOut, TopBar, Background };
// The page of a pick of `type`; "module" shows its plate only with a slot record.
ArrangePage arrangePageFor(const std::string& type, bool hasSlotRecord);

// The header's overlap button title for n overlapping modules.
std::string overlapTitle(int n);
// The header's guide line for the design's "guides"; `count` receives their number.
std::string guidesText(const zul::Json& design, std::size_t& count);

void multipleSelectionPage(RowKit& k);
void knobPage(RowKit& k, const ArrangeTarget& t);
void meterPage(RowKit& k, const ArrangeTarget& t);
void masterLampPage(RowKit& k, const ArrangeTarget& t);
void lampPage(RowKit& k, const ArrangeTarget& t);
void titlePage(RowKit& k, const ArrangeTarget& t);
void logoPage(RowKit& k, const ArrangeTarget& t);
void textPage(RowKit& k, const ArrangeTarget& t);
void topBarItemPage(RowKit& k, const ArrangeTarget& t);
void inOutPage(RowKit& k, const ArrangeTarget& t);
void topBarPage(RowKit& k, const ArrangeTarget& t);
void backgroundPage(RowKit& k, const ArrangeTarget& t);
void platePage(RowKit& k, const ArrangeTarget& t);

// A pick after free text `index` left the design: none when it named that
// text, one index lower when it named a later text, else unchanged.
std::optional<zul::Json> pickAfterTextRemoved(const zul::Json& pick, std::size_t index);
// Brings the controller's picks in step after free text `index` was deleted:
// nothing stays picked, and the selection and the master pick name the same
// texts as before (the deleted one leaves them).
void forgetRemovedText(designer::InspectorEdits& c, std::size_t index);
// After a control left the panel: nothing stays picked, and its picks leave
// the selection and the master pick.
void forgetRemovedControl(designer::InspectorEdits& c, int slot, const std::string& key);

}  // namespace zul::designer
