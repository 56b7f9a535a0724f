#pragma once
// The ARRANGE column's own row builders, over the inspector's row kit: small
// number fields, the font pop-up, rows of alignment buttons, the head of a
// single-element page, the size and position fields of an element's
// arrangement record, show/hide checkboxes and the rows that place a
// picture. Like the row kit's builders, every control is a direct child of
// the inspector document and its closure holds the controller weakly.
#include <QRect>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/document/design.h"
#include "core/face/slot_codes.h"
#include "designer/inspector/row_kit.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zul {
struct ModuleType;
}

namespace zul::designer {

// What the ARRANGE column's dispatch hands a single-element page. `slot`
// counts usable slots as picks do (kInputSlot, kOutputSlot, kNoSlot none); `raw` is that
// slot's position in "slots". The pointers are valid while the page is built.
struct ArrangeTarget {
    zul::Json pick;                          // a copy of the pick
    std::string type;                        // its "type", "" when missing
    int slot = zul::kNoSlot;                 // its "slot"
    std::string key;                         // its "key", "" when missing
    int raw = -1;                            // position in "slots"; -1 without a slot record
    const zul::Json* record = nullptr;       // the slot record, or null
    const zul::ModuleType* module = nullptr; // the catalogue row of the slot's "key", or null
};

// The frame of a control at (x, y, w, h), rounded to whole points.
QRect frameAt(double x, double y, double w, double h);

// The number stored under key when it is a finite number; none otherwise.
std::optional<double> numberIn(const zul::Json& dict, std::string_view key);
// "" for a missing value, else "%g" of value × multiplier rounded to one decimal.
std::string numberText(std::optional<double> value, double multiplier);
// A number typed into a field: its leading number, 0 for text that is none;
// none for a number that is not finite.
std::optional<double> typedValue(const std::string& text);
// Whether the text holds nothing but blanks.
bool blankText(const std::string& text);

// A text field at (x, y, width, 22), 11-point system font, right-aligned,
// with the placeholder; reports its text once per ending of an edit. No advance.
QLineEdit* fieldRow(RowKit& k, const std::string& text, const char* placeholder, double x, double width,
                    std::function<void(const std::string&)> done);
// A small rounded push button (11-point font) at frame; no advance.
QPushButton* smallButton(RowKit& k, const std::string& title, const QRect& frame, std::function<void()> pressed);
// A small checkbox at frame; no advance.
void checkBoxAt(RowKit& k, const std::string& title, const QRect& frame, bool on, std::function<void(bool)> toggled);

// The fixed font list of the ARRANGE pages, in menu order.
std::span<const char* const> arrangeFonts();
// A pop-up at (x, y - 1, width, 26) of the font list, each item in its own
// face at 12 points; a current name outside the list is inserted first. No advance.
QComboBox* fontPopupRow(RowKit& k, const std::string& current, double x, double width,
                        std::function<void(const std::string&)> chosen);
// Three small buttons filling the column, each calling alignSelection with
// its operation; advances 34.
void alignButtonsRow(RowKit& k, const std::array<const char*, 3>& titles, const std::array<const char*, 3>& ops);

// The two title labels of a page (small blue title, large name); no advance.
void pageTitle(RowKit& k, const std::string& title, const std::string& name);
// The head of a single-element page: the title labels, then by the pick's
// type the "Show on the panel" checkbox, the S / M / L size row and the
// centring buttons.
void elementHeader(RowKit& k, const std::string& title, const std::string& name, const zul::Json& pick);
// The optional size field (label, record field, multiplier, placeholder) and
// the position fields of an element's arrangement record.
void arrangeFieldRow(RowKit& k, const char* label, int slot, const std::string& key, const char* field,
                     double multiplier, const char* placeholder);
// A checkbox that shows or hides the pick's element.
void showHideRow(RowKit& k, const std::string& title, const zul::Json& pick);

// The rows that place one picture. `code`: a usable slot for a module's
// picture, or a code of slot_codes.h: IN, OUT, the background, the strip's faceplate;
// `K` its picture key, `alphaKey` its opacity key (null: no opacity row),
// `placement` and `alpha` what they show.
void pictureRows(RowKit& k, int code, const std::string& K, const char* alphaKey, const zul::Json& placement,
                 double alpha);

// The strip faceplate's picture: a button that puts one on (titled
// `emptyTitle` while there is none) or changes it, then its placing rows.
void stripPictureRows(RowKit& k, const char* emptyTitle);

}  // namespace zul::designer
