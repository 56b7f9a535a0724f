/*
 * Builds the inspector's controls as plain Qt widgets, stacking rows from the cursor y. A typical
 * builder creates the widget, sets its starting value, places it, wraps the caller's typed closure
 * with target() and only then connects the signal, so building a row reports nothing. When the
 * user acts, the signal's lambda passes a weak handle to fire(), and the wrapped block casts the
 * sender back to its own type and reads the new value from it. Row builders move y past what they
 * placed; pieces that take their own frame or x leave y to the caller.
 */
#include "designer/inspector/row_kit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "core/modules/factories.h"
#include "designer/kit/brick_drawing.h"
#include "designer/kit/segmented.h"
#include "designer/kit/dialogs.h"
#include "designer/kit/view_kit.h"
#include "platform/gfx/path.h"

namespace zul::designer {

using namespace zul::gfx;

namespace {

QFont systemQFont(double size) {
    return toQt(sysFont(size));
}

// Rounds each of the four numbers by itself, halves away from zero: y = 40.5 gives 41. Row
// builders can therefore keep y as a double and still land on whole pixels.
QRect frameOf(double x, double y, double w, double h) {
    return QRect(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), static_cast<int>(std::lround(w)),
                 static_cast<int>(std::lround(h)));
}

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Controls that take the mouse wheel only while they have the keyboard focus;
// otherwise the wheel scrolls the inspector.
template <class Control>
class WheelOnFocus : public Control {
public:
    using Control::Control;

protected:
    // An ignored wheel event is handed on by Qt to the parent widget, which is how it reaches the
    // scrolling inspector.
    void wheelEvent(QWheelEvent* event) override {
        if (this->hasFocus())
            Control::wheelEvent(event);
        else
            event->ignore();
    }
};

}  // namespace

bool originalSkin(const zul::Json& design) {
    return zul::dstr(design, "skin", "ORIGINAL LOOK") == "ORIGINAL LOOK";
}

// Null names are skipped, so positions in the result need not match those in the triple: first "X"
// with "A", null, "C" gives X, A, C.
std::vector<std::string> partItems(const zul::parts::Triple& parts, const char* first) {
    std::vector<std::string> items;
    if (first) items.emplace_back(first);
    for (const char* name : parts)
        if (name) items.emplace_back(name);
    return items;
}

// Finds the answer by building a module of that type once and reading its parameter labels. The
// map's transparent comparison lets find() take the string_view without making a string.
TwoStateKinds twoStateKinds(std::string_view key) {
    static std::map<std::string, TwoStateKinds, std::less<>> known;  // main thread only
    if (const auto it = known.find(key); it != known.end()) return it->second;
    TwoStateKinds kinds;
    // For an unknown key the factory gives null; both flags stay false and that answer is cached
    // too.
    if (const std::unique_ptr<zul::Module> module = zul::makeModule(key)) {
        for (const zul::ParamInfo& p : module->params()) {
            if (p.labels.size() != 2) continue;
            // The match is exact and ordered: "Off", "On" counts as a switch, while "On", "Off"
            // sets other.
            if (p.labels[0] == "Off" && p.labels[1] == "On")
                kinds.onOff = true;
            else
                kinds.other = true;
        }
    }
    known.emplace(std::string(key), kinds);
    return kinds;
}

bool isPullDown(const QWidget* widget) {
    return widget && widget->property(kPullDownProperty).toBool();
}

// ctrl serves the builders during the rebuild, while self is the guarded pointer that closures
// copy, because they can run after the controller is gone.
RowKit::RowKit(designer::InspectorEdits& controller, QWidget* document) : ctrl(controller), self(&controller), doc(document) {}

QComboBox* RowKit::newPopUp() {
    auto* box = new WheelOnFocus<QComboBox>(doc);
    // StrongFocus takes the focus by Tab or click but not by the wheel. With wheel focus,
    // scrolling over the box would focus it first and then change its value.
    box->setFocusPolicy(Qt::StrongFocus);
    return box;
}

void RowKit::place(QWidget* widget, const QRect& frame) {
    widget->setGeometry(frame);
    widget->show();
}

// The controller owns the action and the caller gets a weak handle, so a signal lambda does not
// keep an action alive past the rebuild that releases it.
std::weak_ptr<ZULAction> RowKit::target(QObject* control, std::function<void(QObject*)> block) {
    // lastAction() below must follow this call directly, since another act() in between would make
    // it return a different action.
    ZULAction* action = ctrl.act(std::move(block));
    // Stored as a bare number, so it identifies the action without owning it.
    control->setProperty(kActionProperty, QVariant::fromValue(reinterpret_cast<quintptr>(action)));
    return ctrl.lastAction();
}

// Once the action has been released, lock() gives null and the signal is dropped.
void RowKit::fire(const std::weak_ptr<ZULAction>& action, QObject* sender) {
    // Held for the whole call: the closure may rebuild the inspector, which releases it.
    if (const std::shared_ptr<ZULAction> running = action.lock()) running->fire(sender);
}

QLabel* RowKit::label(const std::string& text, const QRect& frame, const QFont& font, int colour) {
    auto* l = new QLabel(doc);
    // Without this QLabel guesses the format, and a name containing something like markup would be
    // rendered instead of shown literally.
    l->setTextFormat(Qt::PlainText);
    l->setText(qs(text));
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, toQt(rgb(colour)));
    l->setPalette(pal);
    place(l, frame);
    return l;
}

// A null text makes no label. The row builders test the same pointer to choose the control's
// frame: x 114 beside a label, x 18 and full width without one. y does not move here, since the
// control shares the line.
QLabel* RowKit::rowLabel(const char* text, double dy) {
    if (!text) return nullptr;
    return label(text, frameOf(kLeft, y + dy, 92, 16), systemQFont(10.5), kMuted);
}

QLabel* RowKit::sectionHeader(const std::string& title) {
    QFont font = toQt(uiFont("AvenirNext-DemiBold", 10));
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2.2);
    QLabel* l = label(title, frameOf(kLeft, y + 10, kWidth, 16), font, kMuted);
    y += 32;
    return l;
}

// The height is the caller's choice and the text is not measured, so lines that do not fit are cut
// off.
QLabel* RowKit::noteRow(const std::string& text, double fontSize, int colour, double height) {
    QLabel* l = label(text, frameOf(kLeft, y, kWidth, height), systemQFont(fontSize), colour);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    y += height + 4;
    return l;
}

QLineEdit* RowKit::textField(const std::string& text, const QRect& frame,
                             std::function<void(const std::string&)> done) {
    auto* field = new QLineEdit(doc);
    field->setText(qs(text));
    field->setFont(systemQFont(12));
    place(field, frame);
    const auto action = target(field, [done = std::move(done)](QObject* sender) {
        if (auto* f = qobject_cast<QLineEdit*>(sender)) done(f->text().toStdString());
    });
    // An edit ends on Return and again when the field loses its focus: Return
    // always commits, leaving the field commits only a text not yet committed.
    struct Commit {
        bool viaReturn = false;
        // The text last reported, or the starting text before the first report.
        QString last;
    };
    // Shared, because both connections below must see the same state.
    const auto commit = std::make_shared<Commit>(Commit{false, field->text()});
    // QLineEdit emits returnPressed before editingFinished, so the flag is set by the time the
    // handler below reads it.
    QObject::connect(field, &QLineEdit::returnPressed, field, [commit] { commit->viaReturn = true; });
    QObject::connect(field, &QLineEdit::editingFinished, field, [field, commit, action] {
        // Reading also clears the flag, so a later loss of focus is judged by the text alone.
        const bool viaReturn = std::exchange(commit->viaReturn, false);
        // With "A" shown, Return reports "A" and leaving afterwards reports nothing; typing "B"
        // and leaving reports "B".
        if (!viaReturn && field->text() == commit->last) return;
        // Recorded before firing: if the closure takes the focus away, the nested editingFinished
        // finds nothing new to report.
        commit->last = field->text();
        fire(action, field);
    });
    return field;
}

QLineEdit* RowKit::labelFieldRow(const char* labelText, const std::string& text,
                                 std::function<void(const std::string&)> done) {
    rowLabel(labelText, 4);
    QLineEdit* field =
        textField(text, labelText ? frameOf(114, y, 228, 24) : frameOf(kLeft, y, kWidth, 24), std::move(done));
    y += 30;
    return field;
}

// The integer slider runs over 1000 steps that are mapped onto the range, so the finest change is
// a thousandth of it: 0.003 for a range of 1 to 4.
QSlider* RowKit::slider(const QRect& frame, double value, double minimum, double maximum,
                        std::function<void(double)> changed) {
    constexpr int kSteps = 1000;
    auto* s = new WheelOnFocus<QSlider>(Qt::Horizontal, doc);
    s->setFocusPolicy(Qt::StrongFocus);
    s->setRange(0, kSteps);
    s->setTracking(false);  // reports when the user lets go
    const double span = maximum - minimum;
    // An empty or reversed range and a non-finite value put the handle at the left end, and values
    // outside the range are clamped. For 0.55 in 0.1 to 1 this gives 0.45 / 0.9 = 0.5, which is
    // step 500.
    const double at = span > 0 && std::isfinite(value) ? std::clamp((value - minimum) / span, 0.0, 1.0) : 0.0;
    s->setValue(static_cast<int>(std::lround(at * kSteps)));
    place(s, frame);
    const auto action = target(s, [changed = std::move(changed), minimum, span](QObject* sender) {
        // The product is a double, so the division keeps its fraction: step 500 of 0.1 to 1 gives
        // 0.55 back.
        if (auto* sl = qobject_cast<QSlider*>(sender)) changed(minimum + span * sl->value() / kSteps);
    });
    QObject::connect(s, &QSlider::valueChanged, s, [s, action] { fire(action, s); });
    return s;
}

ZULSegmented* RowKit::segmentedRow(const char* labelText, const std::vector<std::string>& titles, int selected,
                                   std::function<void(int)> chosen) {
    rowLabel(labelText, 4);
    auto* segments = new ZULSegmented(titles, doc);
    segments->setSelected(selected);
    place(segments, labelText ? frameOf(114, y, 228, 24) : frameOf(kLeft, y, kWidth, 24));
    const auto action = target(segments, [chosen = std::move(chosen)](QObject* sender) {
        if (auto* s = dynamic_cast<ZULSegmented*>(sender)) chosen(s->selected());
    });
    // The index passed in is ignored, because the action's block reads selected() from the
    // control.
    segments->onChange = [segments, action](int) { fire(action, segments); };
    y += 32;
    return segments;
}

QComboBox* RowKit::popupRow(const char* labelText, const std::vector<std::string>& items, const std::string& current,
                            std::function<void(const std::string&)> chosen) {
    rowLabel(labelText, 5);
    QComboBox* box = newPopUp();
    auto* model = qobject_cast<QStandardItemModel*>(box->model());
    // Stays -1 when current is not among the items, which leaves the box blank.
    int currentIndex = -1;
    for (const std::string& item : items) {
        const QString text = qs(item);
        // Separators and headings take up box indices: "A", a heading, "B" become indices 0, 1 and
        // 2, then 3. Hence the index is taken from box->count() and not from the list position.
        if (text.startsWith(QChar(0x2014))) {  // a heading: separator, then a disabled entry
            box->insertSeparator(box->count());
            box->addItem(text.mid(1));
            if (model) model->item(box->count() - 1)->setEnabled(false);
            continue;
        }
        // The text is stored as data as well; headings carry none, which is how the action tells
        // them apart.
        box->addItem(text, text);
        // With duplicates the first match is selected.
        if (currentIndex < 0 && item == current) currentIndex = box->count() - 1;
    }
    // Needed even for -1, since QComboBox selects the first item added to an empty box.
    box->setCurrentIndex(currentIndex);
    place(box, labelText ? frameOf(114, y, 228, 26) : frameOf(kLeft, y, kWidth, 26));
    const auto action = target(box, [chosen = std::move(chosen)](QObject* sender) {
        auto* b = qobject_cast<QComboBox*>(sender);
        if (!b) return;
        const QVariant value = b->currentData();
        if (value.isValid()) chosen(value.toString().toStdString());
    });
    // activated comes from the user's choice, also when the same item is picked again, and not
    // from setCurrentIndex().
    QObject::connect(box, &QComboBox::activated, box, [box, action] { fire(action, box); });
    y += 32;
    return box;
}

QCheckBox* RowKit::checkboxRow(const std::string& title, bool on, std::function<void(bool)> toggled) {
    auto* box = new QCheckBox(qs(title), doc);
    box->setFont(systemQFont(12));
    box->setChecked(on);
    place(box, frameOf(kLeft, y, kWidth, 20));
    const auto action = target(box, [toggled = std::move(toggled)](QObject* sender) {
        if (auto* b = qobject_cast<QCheckBox*>(sender)) toggled(b->isChecked());
    });
    QObject::connect(box, &QCheckBox::clicked, box, [box, action] { fire(action, box); });
    y += 26;
    return box;
}

// The view keeps its own copy of the colours for drawing and clicking, and its click handler calls
// the closure directly, without an action from target().
ZULDrawView* RowKit::swatchRow(const std::vector<int>& colours, int current, std::function<void(int)> chosen) {
    // 23 colours need three rows, 96 high; an empty list gives height 0 and the cursor still moves
    // by 8.
    const double height = std::ceil(static_cast<double>(colours.size()) / 10.0) * 32;
    auto* view = new ZULDrawView(doc);
    place(view, frameOf(kLeft, y, kWidth, height));
    view->draw = [colours, current](Context& c, Rect) {
        for (std::size_t i = 0; i < colours.size(); ++i) {
            // Cells are 26 wide at a pitch of 32, so index 13 sits at x 96, y 32.
            const Rect cell{32.0 * static_cast<double>(i % 10), 32.0 * static_cast<double>(i / 10), 26, 26};
            drawBrick(c, {cell.x + 1, cell.y + 1, cell.w - 2, cell.h - 2}, colours[i], false, 5);
            if (colours[i] != current) continue;
            const SaveState saved(c);
            c.setStrokeColor(rgb(kFocus));
            c.setLineWidth(2);
            c.stroke(Path::roundedRect({cell.x - 1.5, cell.y - 1.5, cell.w + 3, cell.h + 3}, 7));
        }
    };
    view->click = [colours, chosen = std::move(chosen)](Point p, QMouseEvent*) {
        // Must come before the casts, because converting a negative double to an unsigned type is
        // undefined.
        if (p.x < 0 || p.y < 0) return;
        const auto column = static_cast<std::size_t>(p.x / 32);
        const auto row = static_cast<std::size_t>(p.y / 32);
        // The gap right of the tenth swatch belongs to no swatch (not to the next row's first).
        if (column >= 10) return;
        // A click at (100, 40) is column 3, row 1, hence index 13. The check below drops clicks
        // past the end of a partly filled last row.
        const std::size_t index = row * 10 + column;
        if (index < colours.size()) chosen(colours[index]);
    };
    y += height + 8;
    return view;
}

QPushButton* RowKit::buttonRow(const std::string& title, double x, double width,
                               std::function<void(QPushButton*)> pressed) {
    auto* button = new QPushButton(qs(title), doc);
    place(button, frameOf(x, y, width, 28));
    const auto action = target(button, [pressed = std::move(pressed)](QObject* sender) {
        if (auto* b = qobject_cast<QPushButton*>(sender)) pressed(b);
    });
    QObject::connect(button, &QPushButton::clicked, button, [button, action] { fire(action, button); });
    return button;
}

QLabel* RowKit::smallLabel(const std::string& text, double x, double width, int colour) {
    const QFont font = systemQFont(10.5);
    // Measured with the font the label is drawn in, otherwise the cut would not match the width.
    const QString shown = QFontMetrics(font).elidedText(qs(text), Qt::ElideRight, static_cast<int>(width));
    return label(shown.toStdString(), frameOf(x, y + 3, width, 16), font, colour);
}

ZULColorWell* RowKit::colorWellRow(int colour, double x, std::function<void(int)> changed) {
    auto* well = new ZULColorWell(doc);
    well->setColor(colour);
    place(well, frameOf(x, y, 44, 22));
    const auto action = target(well, [changed = std::move(changed)](QObject* sender) {
        if (auto* w = dynamic_cast<ZULColorWell*>(sender)) changed(w->color());
    });
    well->onChange = [well, action](int rgb) {
        // The well must hold the new colour before the action fires, because the block reports
        // w->color().
        well->setColor(rgb);
        fire(action, well);
    };
    return well;
}

std::optional<std::filesystem::path> choosePicture(designer::InspectorEdits& ctrl) {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    // With png and jpg readable the filter becomes "Pictures (*.png *.jpg)"; the list follows the
    // image formats Qt can read at run time.
    const std::string filter = "Pictures (" + patterns.join(QLatin1Char(' ')).toStdString() + ")";
    return ctrl.dialogs().openFile(
        ctrl.window(), "Choose a picture (photo, texture, logo\u2026). It is stored inside your plugin.", filter, {});
}

// When nothing is set the button is disabled, so it cannot be clicked and merely states that the
// value is automatic.
QPushButton* RowKit::resetButton(bool set, const QRect& frame, std::function<void()> pressed) {
    auto* button = new QPushButton(set ? QStringLiteral("Reset") : QStringLiteral("auto"), doc);
    button->setFont(systemQFont(11));
    button->setEnabled(set);
    place(button, frame);
    const auto action = target(button, [pressed = std::move(pressed)](QObject*) { pressed(); });
    QObject::connect(button, &QPushButton::clicked, button, [button, action] { fire(action, button); });
    return button;
}

QComboBox* RowKit::pullDown(const QRect& frame, const std::string& title, const std::vector<std::string>& items,
                            std::function<void(int)> chosen) {
    QComboBox* box = newPopUp();
    box->setProperty(kPullDownProperty, true);
    box->addItem(qs(title));
    for (std::size_t k = 0; k < items.size(); ++k) box->addItem(qs(items[k]), static_cast<int>(k));
    box->setCurrentIndex(0);
    place(box, frame);
    const auto action = target(box, [chosen = std::move(chosen)](QObject* sender) {
        auto* b = qobject_cast<QComboBox*>(sender);
        if (!b) return;
        // Read before the reset below, which would overwrite it.
        const int k = b->currentIndex();
        // Runs before chosen(), which may rebuild the inspector. setCurrentIndex() does not emit
        // activated, so this does not fire the action again.
        b->setCurrentIndex(0);  // the pull-down keeps showing its title
        // Index 0 is the title and reports nothing; the second item sits at index 2 and reports 1.
        if (k >= 1) chosen(k - 1);
    });
    QObject::connect(box, &QComboBox::activated, box, [box, action] { fire(action, box); });
    return box;
}

}  // namespace zul::designer
