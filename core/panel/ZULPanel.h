#pragma once
// The plug-in's front panel: lays a design out as hardware-style rack gear
// (module bricks with knobs, switches, lamps, meters and titles under a
// header), polls parameter values and the preset name through a panel host 30
// times a second while shown, and plays its knobs, switches, lamps, preset
// box and size box. The panel never writes the design.
//
// This is what an exported plug-in carries, whose export step replaces the
// placeholder in the class name; nothing here depends on that name, and code
// names the class ZULPanel (panel_name.h). The designer attaches its editor
// (designer/panel_editor) through one interface, PanelEditHooks; edit and
// arrange mode only change what the view draws until an editor is attached.
// Main thread only.
//
// Source files by concern: ZULPanel.cpp (object, design hand-over, zoom and
// modes), ZULPanel_poll.cpp (refresh timer and host poll), ZULPanel_layout.cpp
// (layout pass and layout queries), ZULPanel_paint.cpp (the cached static
// layer and the repaint), ZULPanel_live.cpp (the live layer),
// ZULPanel_region.cpp (close-ups), ZULPanel_input.cpp (Qt's pointer, wheel
// and gesture events and their dispatch), ZULPanel_controls.cpp (knobs,
// switches, lamps, presets, size box, EQ dots, the control under a point, key
// steps), ZULPanel_focus.cpp (keyboard focus, Tab and the focus ring).
#include <QString>
#include <QWidget>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/document/design.h"
#include "core/document/skins.h"
#include "core/draw/controls/style.h"
#include "core/draw/faceplates/device_panel.h"
#include "core/draw/meters/meter_dispatch.h"
#include "core/draw/meters/meter_faces.h"
#include "core/draw/meters/viz_state.h"
#include "core/face/flat_param.h"
#include "core/face/layout.h"
#include "core/face/panel_choices.h"
#include "core/face/panel_host.h"
#include "core/face/slot_codes.h"
#include "core/panel/live_sprites.h"
#include "core/panel/panel_edit_hooks.h"
#include "core/panel/panel_header.h"
#include "core/panel/panel_name.h"
#include "core/panel/settings_choices.h"
#include "core/panel/static_cache.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"
#include "platform/gfx/qt_context.h"
#include "platform/gfx/text.h"


class ZULPanelView_QQZULUIDQQ000000 : public QWidget {
public:
    using Json = zul::Json;

    explicit ZULPanelView_QQZULUIDQQ000000(QWidget* parent = nullptr);
    ~ZULPanelView_QQZULUIDQQ000000() override;

    // --- design, size and modes -------------------------------------------------

    // Hands the panel a design (shared, not copied: changes its owner makes are
    // seen by the next layout pass and repaint; null reads as an empty design),
    // a flat parameter list (copied; null = none) and a host (shared; may be
    // empty), picks the skin and lays the panel out.
    void setDesign(std::shared_ptr<const Json> design, const std::vector<zul::FlatParam>* table,
                   std::shared_ptr<ZULPanelHost> host);
    // Lays the current design out again and resizes the view.
    void rebuild();
    // Changes what brick `index` of the current layout shows until the next
    // layout pass (an editor's preview of an element it drags) and drops the
    // static layer; nothing for an index of no brick.
    void adjustBrick(std::size_t index, const std::function<void(zul::ui::Brick& brick)>& change);

    // Zoom factor, clamped to the smallest zoom (0.3 unless set)..4; the frame follows.
    void setUiScale(double scale);
    double uiScale() const { return _uiScale; }
    // The smallest zoom setUiScale takes (0.3 unless set; at most 0.3): a
    // designer shows a long strip whole below it.
    void setSmallestUiScale(double scale) { _smallestUiScale = std::clamp(scale, 0.05, 0.3); }
    // The layout's size in panel units, before zoom.
    zul::gfx::Size baseSize() const { return {_L.W, _L.H}; }
    // Sizes the frame to the layout times the zoom (rounded), reports a change
    // through onResize, and drops the static layer.
    void applySize();
    // Drops the static layer (the next repaint brings its cache up to date,
    // drawing again only the items whose inputs changed) and repaints.
    void invalidateCache();
    // Number of times the static layer has been dropped.
    unsigned cacheGeneration() const { return _cacheGeneration; }
    // Number of times the static layer's cache has been brought up to date
    // after a drop or a change of pixel scale, and the pixel scale (backing
    // scale × zoom) of the cache held; 0 when none is held.
    unsigned cacheBuilds() const { return _cacheBuilds; }
    double cacheScale() const { return _static.pixels().isNull() ? 0 : _static.pixelScale(); }
    // The cached static layer as last brought up to date (null when none is
    // held), and the number of its items drawn since the cache was made.
    zul::gfx::Image staticLayer() const;
    unsigned staticItemsDrawn() const { return _static.itemsDrawn(); }
    // Bytes of pixels the live layer keeps of its lamps and controls between repaints.
    std::size_t liveSpriteBytes() const { return _live.bytes(); }

    void setEditMode(bool on);
    bool editMode() const { return _editMode; }
    void setArrangeMode(bool on);
    bool arrangeMode() const { return _arrangeMode; }
    // Attaches an editor (null detaches it). It must stay alive while
    // attached; the view never deletes it.
    void setEditHooks(zul::ui::PanelEditHooks* hooks);
    zul::ui::PanelEditHooks* editHooks() const { return _edit; }
    void setSelectedSlot(int slot);
    int selectedSlot() const { return _selectedSlot; }
    // Where the size box keeps the zoom and the FET device its meter switch;
    // null (the default): kept nowhere. The store must outlive the view.
    void setChoices(ZULPanelChoices* choices);
    ZULPanelChoices* choices() const { return _choices; }
    // The same kept in the designer's settings, which must outlive the view.
    void setSettings(zul::Settings* settings);
    // The choices changed behind the panel's back (a plug-in's session was
    // restored): what the panel shows of them is read again.
    void choicesChanged();
    // Settings key under which the size box keeps the zoom; empty = not kept.
    const std::string& scaleKey() const { return _scaleKey; }
    void setScaleKey(std::string key) { _scaleKey = std::move(key); }

    // --- host polling and parameters ----------------------------------------------

    // One poll of the host: marks the view for repaint when a value or the
    // preset name changed (or a device needle still moves), or while the
    // visualisers settle after such a change; returns whether it did.
    bool tick();
    // Polls after the last change for which a visualiser whose pixels still
    // change is drawn again: its smoothing ends and its history scrolls out
    // (the longest holds 96 entries). After that, what follows only the clock
    // (rising sparkles, a drive view's wave) stands still with the rest of the
    // panel until a value changes.
    static constexpr int kSettlePolls = 120;
    // The refresh timer is running (the view is shown).
    bool polling() const;
    // The clock the visualisers' animations follow; the system's monotonic
    // clock unless set (an empty clock sets it back).
    void setClock(zul::ui::UptimeClock clock);
    // Repaints drawn (paint events and repaintInto) and the device pixels they
    // drew, counted from the view's construction.
    struct Repaints {
        unsigned count = 0;
        long long pixels = 0;
    };
    Repaints repaints() const { return _repaints; }
    // The flat entry at this index, or null; valid until the next setDesign.
    const zul::FlatParam* param(int index) const;
    // Some brick of the layout is a module brick.
    bool stripHasModules() const;

    // --- layout and its queries ---------------------------------------------------

    const zul::ui::Layout& layout() const { return _L; }
    int scaleMode() const { return _scaleMode; }
    const zul::ui::Skin& skin() const { return *_skin; }
    // The design shown; an empty dictionary when there is none.
    const Json& design() const;
    const std::vector<zul::FlatParam>& table() const { return _table; }
    const std::shared_ptr<ZULPanelHost>& host() const { return _host; }

    int meterFor(int slot, bool& gr, int& second) const;
    static int knobIndexNamed(std::string_view name, int fallback);
    static double labelAvail(const zul::ui::Brick& brick, const zul::ui::Ctl& ctl);
    static void placeCtl(zul::ui::Ctl& ctl);
    bool logoOn(const zul::ui::Brick& brick) const;
    zul::gfx::Point logoBase(const zul::ui::Brick& brick) const;
    zul::gfx::Rect logoBox(const zul::ui::Brick& brick, zul::ui::LogoStyles* styles = nullptr) const;
    zul::gfx::Rect titleBox(const zul::ui::Brick& brick) const;
    std::vector<std::pair<std::string, zul::gfx::Rect>> headerItems() const;

    // --- drawing ----------------------------------------------------------------------

    // The whole panel into c, whose user space is view points (y down) at
    // backingScale device pixels a point: the cached static layer, brought up
    // to date first when it was dropped or made at another backing scale ×
    // zoom, then the live layer over it. What a repaint draws. A static layer
    // whose bitmap would exceed the cache's pixel bound is drawn straight into
    // c instead, and no cache is held.
    void drawPanel(zul::gfx::Context& c, double backingScale);
    // A repaint into c, at backingScale, holding the last repaint's pixels: the
    // pixels the last tick() found changed (elements whose inputs changed, and
    // the meters and texts they reach), or the whole panel after the static
    // layer was dropped, in arrange and device modes, or on a first repaint.
    // What the view's paint event draws, for the region Qt gives it.
    void repaintInto(zul::gfx::Context& c, double backingScale);
    // The backing scale of the view's window; 2 when the view is in none.
    double backingScale() const;
    // The static layer into the given context, in layout points.
    void drawStatic(zul::gfx::Context& ctx);
    // Style and frame (layout points) of the design's free text `index`.
    zul::gfx::TextStyle textAttrs(const Json& element) const;
    zul::gfx::Rect textRect(std::size_t index) const;
    // Code of the design's push-button style; -1 for the skin's own.
    int buttonStyleIndex() const;
    // The brick's meter (visualiser, needle or digital) into the given context.
    void drawMeter(zul::gfx::Context& ctx, const zul::ui::Brick& brick);

    // --- close-up -------------------------------------------------------------------

    // The panel's part `region` (layout points, cut to the layout) as it shows
    // now, at pixelScale pixels a point: the static layer (kept between calls
    // while the region, the scale and the cache generation stay) and the live
    // layer over it, with sprites and visualiser states of its own so the
    // view's repaints are not disturbed. A null image for an empty region.
    zul::gfx::Image renderRegion(zul::gfx::Rect region, double pixelScale);
    // Whether renderRegion(region, pixelScale) would now draw other pixels
    // than its last render, which was of that region at that scale: the static
    // layer or the live layer's elements there changed since (a visualiser
    // there that moves always does). True when it cannot tell.
    bool regionChanged(zul::gfx::Rect region, double pixelScale);
    // Renders of renderRegion so far.
    unsigned regionRenders() const { return _regionRenders; }

    // --- device layouts -------------------------------------------------------------

    int devGroupCount() const;
    std::string devGroupKey(int i) const;
    zul::gfx::Rect devGroupRect0(int i) const;
    zul::gfx::Point devOffset(int i) const;
    zul::gfx::Rect devGroupRect(int i) const;
    zul::gfx::Rect devFaceRect() const;
    // The moving parts of the FET limiter device and of a kit device, into the given context.
    void drawDeviceFET(zul::gfx::Context& ctx);
    void drawDeviceKit(zul::gfx::Context& ctx);

    // --- pointer input: controls, presets and size ----------------------------------
    // Runtime rules (knobs, switches, lamps, presets, size box, EQ dots, wheel)
    // act outside and inside edit mode; the edit and arrange rules stand at
    // fixed places of the same dispatch.

    // The preset menu's choice: selects preset `index` through the host.
    void presetPicked(int index);
    // The first flat index of that slot whose short name is exactly label; -1 when none.
    int pidForSlot(int slot, std::string_view label) const;
    // The EQ curve display's band dot at p: the nearest (by distance within 14
    // when near, else by frequency alone); false without a host or a dot.
    bool eqAt(zul::gfx::Point p, int* slot, int* band, bool near) const;
    // Moves the dragged band dot to p: frequency, then gain.
    void eqSetFrom(zul::gfx::Point p);
    // Offers a press to a device layout's own controls; true when one took it.
    bool deviceMouseDown(zul::gfx::Point p);
    // A point of the view in panel units.
    zul::gfx::Point local(QPointF viewPoint) const;
    // The control under p: a device knob first (brick set to null), then the
    // bricks' controls by hit box; null when none (brick left untouched).
    const zul::ui::Ctl* ctlAt(zul::gfx::Point p, const zul::ui::Brick** brick) const;
    // The slot of the last brick containing p; kNoBrickSlot when none.
    int slotAt(zul::gfx::Point p) const;
    // The strip's master lamp (as shown now) grown by `grow` contains p.
    bool masterLampHit(zul::gfx::Point p, double grow) const;
    // The flat index a knob drag moves; -1 when none.
    int draggedParam() const { return _dragPid; }
    // The EQ band whose dot is dragged; -1 when none.
    int draggedBand() const { return _eqBand; }

    // --- keyboard ---------------------------------------------------------------------
    // A click on a control, or Tab, gives it the keyboard focus, which a ring
    // shows while the view has the focus (not in arrange mode, whose keys
    // nudge). The arrow keys then step its value (Shift finer), Page Up and
    // Page Down step it further and Home returns it to its default: each key
    // an edit through the host, bracketed by its gesture as a wheel step is.

    // The flat index of the control that has the focus; -1 when none.
    int focusedPid() const { return _focusPid; }
    // Gives the focus to the control showing that flat index (-1: none).
    void setFocusedPid(int pid);

    // --- callbacks -------------------------------------------------------------------
    // Each is called only when set. Arguments are the callee's own copies: a
    // callback may hand the panel a new design, which replaces the layout.

    // Pinch or command-scroll in edit mode: zoom factor at a point in view coordinates.
    std::function<void(double factor, zul::gfx::Point at)> onZoomBy;
    // The view's scaled size changed.
    std::function<void(zul::gfx::Size size)> onResize;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    // The refresh timer (ZULPanel_poll.cpp).
    void startPolling();
    void stopPolling();
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

    // The pointer dispatch in panel units: a press with its click count, a
    // drag and a release of the left button, with the modifiers held.
    void mouseDown(zul::gfx::Point p, int clicks, Qt::KeyboardModifiers mods);
    void mouseDragged(zul::gfx::Point p, Qt::KeyboardModifiers mods);
    void mouseUp(zul::gfx::Point p, Qt::KeyboardModifiers mods);
    // The wheel: dy in points (precise) or lines; at is the view point. True when handled.
    bool scrollWheel(double dy, bool precise, Qt::KeyboardModifiers mods, QPointF at);
    // A pinch by `magnification` at a view point. True when handled.
    bool magnify(double magnification, QPointF at);

    // A key on the focused control (keyboard above); true when taken.
    bool controlKey(int key, Qt::KeyboardModifiers mods);
    // The controls that take the focus, in Tab order: a device's knobs, then
    // every brick's controls; and the one that has it (null when none).
    std::vector<const zul::ui::Ctl*> focusChain() const;
    const zul::ui::Ctl* focusedCtl() const;
    // The focus ring shows: the view has the focus, a control has it, and
    // neither arrange mode nor a close-up is drawing.
    bool focusRingShown() const;
    // The ring round a control, in layout points.
    void drawFocusRing(zul::gfx::Context& ctx, const zul::ui::Ctl& ctl) const;
    // Scrolls a scroll area the view lies in so that the focused control shows.
    void revealFocused();

    // Runtime press rules.
    void controlAction(const zul::ui::Ctl& ctl, zul::gfx::Point p, int clicks, Qt::KeyboardModifiers mods);
    void knobDrag(zul::gfx::Point p, Qt::KeyboardModifiers mods);
    void knobUp();
    void powerToggle(int pid);
    void masterToggle();
    void presetStep(zul::gfx::Point p);
    void presetMenu();
    void sizeStep();
    void eqPress(int slot, int band, int clicks);
    void eqUp();

    // The device group drag of an attached editor; none without one.
    zul::ui::device::ArrangeDrag deviceDrag() const { return _edit ? _edit->deviceDrag() : zul::ui::device::ArrangeDrag{}; }
    // What an attached editor's edit in progress shows; nothing without one.
    zul::ui::EditShown editShown() const { return _edit ? _edit->shown() : zul::ui::EditShown{}; }
    // What the device routines read of the panel.
    zul::ui::device::DevicePanel devicePanel();

    // Brings the static layer's cache to w × h pixels at pixelScale and up to
    // date; returns its pixels that changed.
    QRegion updateStatic(zul::gfx::Context& ctx, int w, int h, double pixelScale);
    // Whether a repaint may draw only what changed: not in arrange or device
    // modes nor during a drop, whose overlays follow no values. Edit mode's
    // highlight of the selected brick is drawn over every repaint, whole or in
    // part, and a new selection drops the static layer.
    bool partialRepaints() const;
    // A repaint of `pixels` (device pixels of c at backingScale), or of the
    // whole panel when only that is right.
    void paintFrame(zul::gfx::Context& c, double backingScale, const QRegion& pixels);
    // drawPanel, with every pixel of c's target replaced (transparent where the
    // panel leaves it) when `replace` and c is a QtContext.
    void drawPanelOver(zul::gfx::Context& c, double backingScale, bool replace);
    // Marks for repaint what the live layer would draw differently now.
    void repaintChanges();
    // The live layer into the given context, in layout points; with `only`
    // (device pixels of the context, clipped to them), just the elements that
    // reach those pixels. Its many small fills are drawn on the paint thread
    // (gfx/pool_paint.h), on every repaint alike, whole or in part.
    // With `items`, those instead of the items built now.
    void drawLive(zul::gfx::Context& ctx, const QRegion* only = nullptr,
                  const std::vector<zul::ui::LiveItem>* items = nullptr);
    // The live layer's `items`; with `overMerged`, over a backdrop that holds
    // the sprites merged into it (LiveSprites::merge), which it leaves.
    void drawLiveHere(zul::gfx::Context& ctx, const QRegion* only, const std::vector<zul::ui::LiveItem>& items,
                      bool overMerged);
    // A whole repaint on the paint thread, over an up-to-date static cache:
    // the cache's pixels (by a copy when `direct`, else drawn), or those of
    // the cache with the live layer's kept sprites merged in while they
    // stand, then the live layer.
    void drawWhole(zul::gfx::Context& c, double backingScale, bool direct);
    // The live layer's lamps, meters, controls and texts as a repaint would
    // draw them now, in drawing order, each with the inputs it reads.
    std::vector<zul::ui::LiveItem> liveItems();
    // The design's settings the live layer reads on every repaint.
    zul::ui::LiveLook liveLook() const;
    // What every element of the live layer reads.
    zul::ui::LiveStamp liveStamp() const;
    // A brick's colours and styles that its lamp and controls are drawn in, added to key.
    static zul::ui::LiveKey& brickLook(const zul::ui::Brick& brick, zul::ui::LiveKey& key);
    // The inputs of brick `index`'s meter, the live layer's element `item`:
    // the values it reads, and for a visualiser that does not hold still a
    // number that differs from one call to the next.
    zul::ui::LiveKey meterKey(std::size_t index, std::size_t item) const;
    // One control of a brick, drawn at the brick's alpha with its value text;
    // `at` is its brick's and its own index.
    void addControl(std::vector<zul::ui::LiveItem>& items, const zul::ui::Brick& brick, const zul::ui::Ctl& ctl,
                    double brickAlpha, std::pair<std::size_t, std::size_t> at,
                    const std::shared_ptr<const zul::ui::LiveLook>& look);
    // The control itself at value v, and its value text (AUTO when locked).
    void paintControl(zul::gfx::Context& ctx, const zul::ui::Brick& brick, const zul::ui::Ctl& ctl,
                      const zul::FlatParam& entry, float v);
    void paintValueText(zul::gfx::Context& ctx, const zul::ui::Brick& brick, const zul::ui::Ctl& ctl,
                        const zul::FlatParam& entry, float v, bool locked, const zul::ui::LiveLook& look) const;

private:
    // Inputs.
    std::shared_ptr<const Json> _design;
    std::vector<zul::FlatParam> _table;
    std::shared_ptr<ZULPanelHost> _host;
    const zul::ui::Skin* _skin;

    // Layout.
    zul::ui::Layout _L;
    int _scaleMode = 0;
    // What the panel's controls are drawn with, set on every context it draws into.
    zul::ui::kit::Style _drawStyle;

    // Static-layer cache.
    zul::ui::StaticCache _static;
    bool _staticStale = true;  // dropped since the cache was last brought up to date
    unsigned _cacheGeneration = 0;
    unsigned _cacheBuilds = 0;
    zul::gfx::WidgetSurface _surface;
    // Repaints: the device pixels marked since the last one, or all of them.
    QRegion _pending;
    bool _pendingAll = true;
    bool _partialBefore = false;  // the last repaint's modes allowed partial repaints
    // The items the last poll compared (repaintChanges), kept for the repaint
    // it asked for: used when that repaint draws no pixel past the ones
    // asked for since (as update() rounds them), under the same cache
    // generation, stamp and scale. Any repaint drops them.
    std::vector<zul::ui::LiveItem> _polled;
    QRegion _polledPixels;
    unsigned _polledFor = 0;
    double _polledScale = 0;
    // Live-layer elements; a change of what they all read (LiveStamp) drops them.
    zul::ui::LiveSprites _live;
    // The static cache with the live layer's kept sprites composited in, for
    // whole repaints: made when the cache has not changed since the last
    // whole repaint (_wholeFor), used while the sprites stand and the cache
    // is the one it was made from (_mergedFor, both by _cacheBuilds).
    QImage _merged;
    unsigned _mergedFor = 0, _wholeFor = 0;
    // The cache's pixels that changed since the build _merged was made from:
    // after an edit, only those and the sprites that changed are merged again.
    QRegion _changedSinceMerge;
    bool _mergeTook = true;  // the last whole merge took sprites
    bool _mergedOpaque = false;  // and it has no pixel that is not opaque
    // The static cache has no pixel that is not opaque, as of its build
    // _opaqueFor (by _cacheBuilds): an edit checks only the pixels it changed.
    bool _cacheOpaque = false;
    unsigned _opaqueFor = 0;
    unsigned _tableGeneration = 0;    // changes with the flat parameter list
    mutable unsigned _vizFrames = 0;  // tells the visualisers' keys apart from one repaint to the next

    zul::ui::UptimeClock _clock;  // the visualisers' clock; empty: the system's
    Repaints _repaints;
    // Visualiser state per module slot, kept for the panel's life.
    zul::ui::viz::VizStates _viz;
    // The analog meters' faces under their needles, kept between repaints.
    zul::ui::MeterFaces _meterFaces;

    // Poll.
    int _timerId = 0;  // the refresh timer's; 0 while it is stopped
    std::vector<float> _shown;  // last value seen per flat index
    QString _presetShown;       // last preset name seen; null before the first poll
    int _settling = 0;          // polls left in which moving visualisers are drawn again

    // Click counting: Qt tells a press from a double-click; the view counts on
    // from there (a press soon after a double-click at the same place is the third).
    int _clickCount = 0;
    qint64 _lastPressTime = 0;  // event timestamp, ms
    QPointF _lastPressAt;       // view point

    // Keyboard focus: the focused control's flat index; close-ups draw no ring.
    int _focusPid = -1;
    bool _ringHidden = false;

    // Knob and EQ dragging.
    int _dragPid = -1;
    zul::gfx::Point _dragStart;
    float _dragNorm = 0;
    int _eqSlot = zul::kNoSlot;
    int _eqBand = -1;

    // The attached editor; null when none.
    zul::ui::PanelEditHooks* _edit = nullptr;

    // Device state (needles, meter switch, ratio memory, settling).
    mutable zul::ui::device::DevLive _dev;

    // Modes and designer settings.
    bool _editMode = false;
    bool _arrangeMode = false;
    int _selectedSlot = zul::kNoBrickSlot;
    double _uiScale = 1;
    double _smallestUiScale = 0.3;
    std::string _scaleKey;
    ZULPanelChoices* _choices = nullptr;
    std::unique_ptr<zul::ui::SettingsChoices> _settingsChoices;  // setSettings's, when in use

    // Close-up renders (renderRegion).
    zul::gfx::Image _regionStatic;
    zul::gfx::Rect _regionRect;
    double _regionScale = 0;
    unsigned _regionGeneration = 0;
    zul::ui::LiveSprites _regionLive;
    zul::ui::viz::VizStates _regionViz;
    // What the last render drew besides the live layer's elements: the edit-mode highlight.
    std::array<double, 4> _regionExtras{};
    unsigned _regionRenders = 0;
    std::array<double, 4> regionExtras() const;
};
