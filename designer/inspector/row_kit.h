#pragma once
// The inspector's row kit: builders that put labelled controls under one
// another in the inspector document, top-down from a cursor, and the plain
// functions several pages share. Every control is a direct child of the
// document, in build order, and reports to a closure through an action
// object of the controller (kept until the next rebuild); the closures hold
// the controller weakly. Main thread only.
#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/design.h"
#include "core/document/meter_suggestions.h"
#include "designer/inspector/inspector_edits.h"
#include "designer/kit/color_well.h"

class QCheckBox;
class QComboBox;
class QFont;
class QLabel;
class QLineEdit;
class QPushButton;
class QRect;
class QSlider;
class QWidget;
class ZULAction;
class ZULDrawView;
class ZULSegmented;

namespace zul::designer {

// Interface colours of the inspector.
inline constexpr int kMuted = 0x8E897F;  // row labels, hints
inline constexpr int kText = 0xEAE4D8;   // main text
inline constexpr int kFocus = 0x4FD1FF;  // selection ring
inline constexpr int kDestructive = 0xFF6A5A;

// YES when the design's "skin" (default "ORIGINAL LOOK") is "ORIGINAL LOOK".
bool originalSkin(const zul::Json& design);

// A pop-up item list: `first` (when not null) followed by the present names of a parts triple.
std::vector<std::string> partItems(const zul::parts::Triple& parts, const char* first);

// Which two-choice parameters a module type has: an on/off switch (value names
// exactly "Off", "On") and another parameter with exactly two value names.
// Answered once per key for the life of the process; an unknown key has neither.
struct TwoStateKinds {
    bool onOff = false;
    bool other = false;
};
TwoStateKinds twoStateKinds(std::string_view key);

// A pop-up that pulls down: a QComboBox whose first item is a title that it
// keeps showing; a choice of another item calls its closure. Marked with
// this property, so that the inspector drivers can tell it from a pop-up.
inline constexpr const char* kPullDownProperty = "zulPullsDown";
bool isPullDown(const QWidget* widget);

// The modal open panel for a picture (every image type); none when cancelled.
std::optional<std::filesystem::path> choosePicture(designer::InspectorEdits& ctrl);

// The row builders of one inspector rebuild, sharing the page cursor.
class RowKit {
public:
    static constexpr double kLeft = 18;    // x of a full-width row
    static constexpr double kWidth = 324;  // width of a full-width row

    RowKit(designer::InspectorEdits& controller, QWidget* document);

    designer::InspectorEdits& ctrl;
    const QPointer<designer::InspectorEdits> self;  // what closures capture
    QWidget* const doc;
    double y = 8;  // top of the next row

    // A static label: title at (18, y + 10), 324 wide; advances 32.
    QLabel* sectionHeader(const std::string& title);
    // A wrapping static label at (18, y, 324, height); advances height + 4.
    QLabel* noteRow(const std::string& text, double fontSize, int colour, double height);
    // An editable field (x 114, width 228 with a label; x 18, width 324 without),
    // 24 high, reporting its text once per ending of an edit (Return, or
    // leaving it after a change); advances 30.
    QLineEdit* labelFieldRow(const char* label, const std::string& text, std::function<void(const std::string&)> done);
    // A segmented control, 24 high, with the segment `selected` (-1 none); advances 32.
    ZULSegmented* segmentedRow(const char* label, const std::vector<std::string>& titles, int selected,
                               std::function<void(int)> chosen);
    // A pop-up, 26 high, its label 5 points lower; an item beginning with "—" is a
    // separator and a disabled heading without the dash. Reports the chosen item; advances 32.
    QComboBox* popupRow(const char* label, const std::vector<std::string>& items, const std::string& current,
                        std::function<void(const std::string&)> chosen);
    // A checkbox at (18, y, 324, 20); advances 26.
    QCheckBox* checkboxRow(const std::string& title, bool on, std::function<void(bool)> toggled);
    // Swatches in rows of ten 32-point cells; the current colour is ringed.
    // Reports the clicked swatch's colour; advances the view's height + 8.
    ZULDrawView* swatchRow(const std::vector<int>& colours, int current, std::function<void(int)> chosen);
    // A push button at (x, y, width, 28); no advance.
    QPushButton* buttonRow(const std::string& title, double x, double width, std::function<void(QPushButton*)> pressed);
    // A static label at (x, y + 3, width, 16), cut at its tail; no advance.
    QLabel* smallLabel(const std::string& text, double x, double width, int colour);
    // A colour well at (x, y, 44, 22) reporting each change; no advance.
    ZULColorWell* colorWellRow(int colour, double x, std::function<void(int)> changed);
    // The modal open panel for a picture; none when cancelled.
    std::optional<std::filesystem::path> choosePicture() { return designer::choosePicture(ctrl); }

    // Shared pieces of the builders and pages.
    // An editable text field at frame (12-point font) that reports its text
    // once per ending of an edit: on Return, or on leaving it after a change.
    QLineEdit* textField(const std::string& text, const QRect& frame, std::function<void(const std::string&)> done);
    // A slider at frame from minimum to maximum showing value, reporting the
    // new value when the user lets go.
    QSlider* slider(const QRect& frame, double value, double minimum, double maximum,
                    std::function<void(double)> changed);
    // A static label in the document.
    QLabel* label(const std::string& text, const QRect& frame, const QFont& font, int colour);
    // A small push button (24 high) for the colour rows: "Reset" enabled, or "auto" disabled.
    QPushButton* resetButton(bool set, const QRect& frame, std::function<void()> pressed);
    // A pull-down at frame: the title item, then the items; k >= 1 reports k - 1.
    QComboBox* pullDown(const QRect& frame, const std::string& title, const std::vector<std::string>& items,
                        std::function<void(int)> chosen);
    // Shows a new direct child of the document at frame.
    void place(QWidget* widget, const QRect& frame);
    // A new pop-up in the document, not yet placed. Like the kit's sliders it
    // leaves the mouse wheel to the inspector's scrolling, so scrolling past it
    // changes nothing.
    QComboBox* newPopUp();
    // An action object for a control, kept by the controller until the next
    // rebuild; the control's signals fire it through fire().
    std::weak_ptr<ZULAction> target(QObject* control, std::function<void(QObject*)> block);
    static void fire(const std::weak_ptr<ZULAction>& action, QObject* sender);
    // The property under which a control keeps the identity of its action (read by the tests).
    static constexpr const char* kActionProperty = "zulAction";

private:
    QLabel* rowLabel(const char* label, double dy);
};

}  // namespace zul::designer
