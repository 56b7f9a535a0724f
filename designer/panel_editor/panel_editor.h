#pragma once
// The designer's editor of the panel: edit mode's own input on a plug-in's
// panel view, attached to it through the view's edit hooks. Pictures, guides
// and the strip's master lamp are dragged; a double-click opens an inline
// rename; in arrange mode elements are picked, dragged, scaled, snapped and
// nudged alone, in groups or by a rubber band, with their outlines drawn over
// the live layer; library elements are dropped on the panel. Every change
// leaves through one of the callbacks below; the editor never writes the
// design. The view offers it the presses, drags and releases at fixed places
// of its dispatch and asks it for the overlay; the editor takes the view's
// keys and drops through an event filter. It reads the view through the
// view's public interface only. Exported plug-ins do not carry it. Main
// thread only.
//
// Source files by concern: editor_input.cpp (object, hooks, keys and modes),
// editor_picks.cpp (picks and their geometry), editor_arrange.cpp
// (arrange dragging and nudging), editor_snap.cpp (snapping and guides),
// editor_edit.cpp (pictures, guides, the master lamp, rename start and
// module selection), editor_select.cpp (arrange picking, the rubber band and
// group drags), editor_overlay.cpp (the arrange overlay), editor_rename.cpp
// (inline rename), editor_drop.cpp (element drops and the designer's hit test).
#include <QPointer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/face/guide_kind.h"
#include "core/face/slot_codes.h"
#include "core/panel/ZULPanel.h"
#include "core/panel/panel_edit_hooks.h"

class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QLineEdit;

namespace zul::designer {

class PanelEditor : public QObject, public zul::ui::PanelEditHooks {
public:
    using Json = zul::Json;
    using GuideKind = zul::GuideKind;

    // Attaches itself to `view`, which takes library element drops from then
    // on, until it is destroyed; the view may go first.
    explicit PanelEditor(ZULPanel& view);
    ~PanelEditor() override;
    PanelEditor(const PanelEditor&) = delete;
    PanelEditor& operator=(const PanelEditor&) = delete;

    ZULPanel& view() const { return *_view; }

    // --- the selection and designer settings ----------------------------------------

    void setPicked(Json pick);
    const Json& picked() const { return _picked; }
    void setSelection(Json picks);
    const Json& selection() const { return _selection; }
    bool gridShow() const { return _gridShow; }
    void setGridShow(bool on) { _gridShow = on; }
    bool gridSnap() const { return _gridSnap; }
    void setGridSnap(bool on) { _gridSnap = on; }
    double gridSize() const { return _gridSize; }
    void setGridSize(double size) { _gridSize = size; }
    // Module slot, or the code of one of the panel's own pictures (slot_codes.h); kNoSlot none.
    int imageEditSlot() const { return _imageEditSlot; }
    void setImageEditSlot(int slot) { _imageEditSlot = slot; }

    // --- picks ------------------------------------------------------------------------
    // A pick names one element: {"type", "slot"/"key"/"index"} (arrange_rules.h).

    // Every pickable element: header items, device groups, shown free texts,
    // then per brick its controls, meter, lamp, and logo or title.
    Json allPicks() const;
    // The element of the arrange drag in progress; null when none.
    Json currentPick() const;
    // Makes the current pick the picked element and the whole selection, and reports it.
    void reportPick();
    // Picks the brick, the header bar or the panel at p (a press on no element).
    void pickEmptyAt(zul::gfx::Point p);
    zul::gfx::Rect pickedRect() const;
    // The rectangle the element covers; zero when there is none.
    zul::gfx::Rect rectForPick(const Json& pick) const;
    // The area the element lives in.
    zul::gfx::Rect containerRectForPick(const Json& pick) const;
    // The element's rectangle with, for a control, its measured label.
    zul::gfx::Rect spacingRectForPick(const Json& pick) const;
    // The arrangement offsets {"x", "y"} (whole numbers) that put the element
    // at `final`, clamped into its box; null when the element has none.
    Json targetFor(const Json& pick, zul::gfx::Rect final) const;

    // --- arrange dragging, snapping and guides ------------------------------------------

    // Grabs the element under p for an arrange drag; false when none.
    bool arrangeDown(zul::gfx::Point p);
    // Follows the pointer; free (option held) turns snapping off.
    void arrangeDrag(zul::gfx::Point p, bool free = false);
    // Ends the drag and reports it through onArrange, onGrow or onMoveText;
    // false when there was nothing to report (a click that moved nothing).
    bool arrangeUp(zul::gfx::Point p);
    // c (a dragged element's reference point) snapped to a nearby line, else
    // to the grid; records the lines used. Unchanged when free.
    zul::gfx::Point snapCenter(zul::gfx::Point c, bool free);
    // The design guide under p: its kind and its index among the guides of
    // that kind; false, leaving both untouched, when none.
    bool guideAt(zul::gfx::Point p, GuideKind& kind, int& index) const;
    // Shows the guide a ruler drags out at pos, or hides it (GuideKind::None).
    void setPendingGuide(GuideKind kind, double pos);
    // The snap lines of the drag in progress: (vertical, position).
    const std::vector<std::pair<bool, double>>& snapGuides() const { return _guides; }

    // --- inline rename ------------------------------------------------------------------

    // Opens a one-line editor over r (panel units) for the text at a design path.
    void beginEdit(std::string path, zul::gfx::Rect r, std::string text, double size);
    // The editor's Return: commits.
    void editDone();
    // Closes the editor; with commit, reports a text that is not blank through onRename.
    void endEdit(bool commit);
    // The open editor; null when none.
    QLineEdit* editor() const;

    // --- element drop -------------------------------------------------------------------

    // The designer's hit test: the pick of the element at p (never null):
    // master lamp, arrange element, module brick, header bar or panel.
    Json pickAtPoint(zul::gfx::Point p);

    // --- callbacks -------------------------------------------------------------------
    // Each is called only when set. Arguments are the callee's own copies: a
    // callback may hand the panel a new design, which replaces the layout.

    // An element was moved or scaled in arrange mode: module slot (kHeaderSlot
    // header items, kDeviceGroupSlot device groups), element key, {x, y[, s]}.
    std::function<void(int slot, std::string key, Json values)> onArrange;
    // A module brick was resized.
    std::function<void(int slot, double growW, double growH)> onGrow;
    // An element was picked in arrange mode.
    std::function<void(Json pick)> onPickElement;
    // The multiple selection changed (an array of picks).
    std::function<void(Json picks)> onSelectionChanged;
    // A group move or scale, or a keyboard nudge, ended (an array of deltas).
    std::function<void(Json deltas)> onGroupChange;
    // An arrange drag ended (an array of picks).
    std::function<void(Json picks)> onDragDone;
    // A picture was dragged: module slot, or a panel picture's code; offset in panel units.
    std::function<void(int slot, double dx, double dy)> onImageMove;
    // A free text was moved.
    std::function<void(int index, double x, double y)> onMoveText;
    // A module brick was clicked in edit mode.
    std::function<void(int slot)> onSelectSlot;
    // An inline rename ended: design path and new text.
    std::function<void(std::string path, std::string text)> onRename;
    // A library element was dropped: kind, name and the pick at the drop point.
    std::function<void(std::string kind, std::string name, Json pick)> onDropElement;
    // The strip's master lamp was moved.
    std::function<void(double x, double y)> onMoveMaster;
    // The strip's master lamp was scaled.
    std::function<void(double scale)> onMasterScale;
    // A guide was added, moved or removed: {"v": [x...], "h": [y...]}.
    std::function<void(Json guides)> onGuidesChanged;

    // --- the view's hooks --------------------------------------------------------------

    bool press(zul::gfx::Point p, int clicks, Qt::KeyboardModifiers mods) override;
    bool pressLate(zul::gfx::Point p, int clicks) override;
    void pressOnPanel(zul::gfx::Point p) override;
    bool drag(zul::gfx::Point p, Qt::KeyboardModifiers mods) override;
    bool release(zul::gfx::Point p, Qt::KeyboardModifiers mods) override;
    void arrangeModeChanged(bool on) override;
    void drawOverlay(gfx::Context& ctx) override;
    ui::device::ArrangeDrag deviceDrag() const override { return {_arrKind, _arrC, _snapD}; }
    zul::ui::EditShown shown() const override { return {_mlD, _mlS, _dropOn, _dropRect}; }

protected:
    // The view's keys (arrow nudges) and element drags and drops.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragMove(QDragMoveEvent* event);
    void dragLeave(QDragLeaveEvent* event);
    void drop(QDropEvent* event);

    // What the editor reads of the view.
    const zul::ui::Layout& layout() const { return _view->layout(); }
    const Json& design() const { return _view->design(); }
    bool editMode() const { return _view->editMode(); }
    bool arrangeMode() const { return _view->arrangeMode(); }
    void update() const { _view->update(); }
    void invalidateCache() const { _view->invalidateCache(); }

    // An arrow key in arrange mode: nudges the picked elements. True when handled.
    bool nudge(int qtKey, Qt::KeyboardModifiers mods);

    // Edit-mode press rules; each answers whether it took the press.
    bool rackPictureGrab(zul::gfx::Point p);
    bool pictureGrab(zul::gfx::Point p);
    void beginPictureDrag(int slot, zul::gfx::Point p);
    bool guideGrab(zul::gfx::Point p);
    bool masterLampGrab(zul::gfx::Point p, bool firstClick);
    void arrangePick(zul::gfx::Point p, Qt::KeyboardModifiers mods);
    void arrangePickOther(zul::gfx::Point p);
    bool renameAt(zul::gfx::Point p);
    void selectSlotAt(zul::gfx::Point p);
    // Their drags and releases.
    void guideDrag(zul::gfx::Point p);
    void guideUp();
    void masterLampDrag(zul::gfx::Point p, bool free);
    void masterLampUp();
    void pictureDrag(zul::gfx::Point p);
    void pictureUp();
    // The rubber band, group and element drags of arrange mode; false when none is on.
    bool arrangeModeDrag(zul::gfx::Point p, bool free);
    bool arrangeModeUp(zul::gfx::Point p, Qt::KeyboardModifiers mods);
    void bandUp(zul::gfx::Point p, Qt::KeyboardModifiers mods);
    void groupDrag(zul::gfx::Point p, bool free);
    void groupUp();
    // The picked elements: the selection, else the picked element, else none.
    Json pickedList() const;
    // A drop's highlight for the element at p (panel units).
    void dropHover(zul::gfx::Point p);

    // Guides, outlines and handles of arrange mode.
    void drawArrangeOverlay(gfx::Context& ctx);

    QPointer<ZULPanel> _view;
    // The object the filter watches, kept untyped: the filter still sees
    // events while the view is being destroyed, when it is no longer a panel.
    const QObject* _watched = nullptr;

    // Modes and designer settings.
    bool _gridShow = false;
    bool _gridSnap = false;
    double _gridSize = 0;
    int _imageEditSlot = zul::kNoSlot;
    Json _picked;
    Json _selection;

    // Inline rename.
    QPointer<QLineEdit> _editor;
    std::string _editPath;

    // Arrange interaction: the element drag (core/face/drag_kind.h).
    zul::DragKind _arrKind = zul::DragKind::None;  // kind of the arrange drag in progress
    int _arrB = -1;                       // brick index of the dragged element; -1 header items and device groups
    int _arrC = -1;                       // control, free text or device group index
    std::string _arrKey;                  // header item or device group key
    zul::gfx::Point _arrStart;            // press point
    zul::gfx::Rect _arrRect0;             // the element's rectangle at the press (by kind)
    zul::gfx::Point _arrPt0;              // lamp centre, or the far corner of the title box, at the press
    double _arrS0 = 1;                    // lamp or title scale at the press
    zul::ui::Ctl _arrCtl0;                // the dragged control at the press
    double _ax0 = 0, _ay0 = 0, _as0 = 1;  // the element's stored "x", "y", "s" at the press
    zul::gfx::Point _snapD;               // live (snapped) drag offset; header scales: x is the scale factor
    zul::gfx::Rect _growPreview;          // live preview of brick growth, logos, texts and header items
    std::vector<std::pair<bool, double>> _guides;  // snap lines in use: (vertical, position)
    zul::gfx::Rect _origRect;                      // the picked element's rectangle at the press
    // Group drags and the rubber band.
    bool _groupDrag = false, _groupResize = false;
    zul::gfx::Point _groupD;
    double _groupF = 1;
    bool _band = false;
    zul::gfx::Point _bandStart, _bandEnd;
    // Guides: the one dragged on the panel or pulled out of a ruler.
    GuideKind _pgType = GuideKind::None;
    double _pgPos = 0;  // its position
    int _gdIndex = -1;  // its index in the design's guides; -1 a new one
    // The strip's master lamp: dragged or scaled, from where, and by how much so far.
    bool _mlDrag = false, _mlResize = false;
    zul::gfx::Point _mlStart;
    zul::gfx::Point _mlD;
    double _mlS = 1;
    // A library element held over the panel, and the element it would go to (layout points).
    bool _dropOn = false;
    zul::gfx::Rect _dropRect;
    // Picture placement.
    bool _imgDrag = false;
    zul::gfx::Point _imgStart;
};

}  // namespace zul::designer
