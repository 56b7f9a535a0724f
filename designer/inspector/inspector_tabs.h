#pragma once
// The inspector's tabs, and the segments of the tab control that shows them.
// The control's segments read EDIT, EXPORT, PRESETS from the left, while the
// tabs keep their own numbers: the second segment is the EXPORT tab.

namespace zul::designer {

enum class InspectorTab { Edit = 0, Presets = 2, Export = 3 };

// The tab that a segment of the control opens: the second segment (1) is
// EXPORT; any other segment is the tab of its own number.
constexpr InspectorTab tabOfSegment(int segment) {
    return segment == 1 ? InspectorTab::Export : static_cast<InspectorTab>(segment);
}

// The segment of the control that shows a tab: EXPORT is the second segment
// (1); any other tab is the segment of its own number.
constexpr int segmentOfTab(InspectorTab tab) { return tab == InspectorTab::Export ? 1 : static_cast<int>(tab); }

}  // namespace zul::designer
