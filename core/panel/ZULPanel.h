#pragma once
// The plug-in's front panel: lays a design out as hardware-style rack gear
// (module bricks with knobs, switches, lamps, meters and titles under a
// header), polls parameter values and the preset name through a panel host 30
// times a second while shown, and reports every designer edit through one of
// sixteen callbacks. The panel never writes the design.
//
// The same class runs in the designer and inside an exported plug-in, whose
// export step replaces the placeholder in the class name; nothing here
// depends on that name. Main thread only.
//
// Source files by concern: ZULPanel.cpp (object, design hand-over, zoom and
// modes), ZULPanel_poll.cpp (refresh timer and host poll), ZULPanel_layout.cpp
// (layout pass and layout queries), ZULPanel_paint.cpp (the cached static
// layer and the repaint), ZULPanel_live.cpp (the live layer).
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/document/design.h"
#include "core/document/skins.h"
#include "core/draw/faceplates/device_panel.h"
#include "core/draw/meters/viz_state.h"
#include "core/engine/flat_param.h"
#include "core/engine/panel_host.h"
#include "core/panel/panel_header.h"
#include "core/panel/records/layout.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"
#include "platform/gfx/qt_context.h"
#include "platform/gfx/text.h"

class QTimer;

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

    // Zoom factor, clamped to 0.3..4; the frame follows.
    void setUiScale(double scale);
    double uiScale() const { return _uiScale; }
    // The layout's size in panel units, before zoom.
    zul::gfx::Size baseSize() const { return {_L.W, _L.H}; }
    // Sizes the frame to the layout times the zoom (rounded), reports a change
    // through onResize, and drops the static layer.
    void applySize();
    // Drops the cached static layer and repaints.
    void invalidateCache();
    // Number of times the static layer has been dropped.
    unsigned cacheGeneration() const { return _cacheGeneration; }
    // Number of times the static layer has been drawn into the cache, and the
    // pixel scale (backing scale × zoom) of the cache held; 0 when none is held.
    unsigned cacheBuilds() const { return _cacheBuilds; }
    double cacheScale() const { return _cache ? _cacheScale : 0; }

    void setEditMode(bool on);
    bool editMode() const { return _editMode; }
    void setArrangeMode(bool on);
    bool arrangeMode() const { return _arrangeMode; }
    void setPicked(Json pick);
    const Json& picked() const { return _picked; }
    void setSelection(Json picks);
    const Json& selection() const { return _selection; }
    void setSelectedSlot(int slot);
    int selectedSlot() const { return _selectedSlot; }
    bool gridShow() const { return _gridShow; }
    void setGridShow(bool on) { _gridShow = on; }
    bool gridSnap() const { return _gridSnap; }
    void setGridSnap(bool on) { _gridSnap = on; }
    double gridSize() const { return _gridSize; }
    void setGridSize(double size) { _gridSize = size; }
    // Module slot, -50, -60 or -70 for the panel's own pictures, -1000 none.
    int imageEditSlot() const { return _imageEditSlot; }
    void setImageEditSlot(int slot) { _imageEditSlot = slot; }
    // Settings key under which the size box keeps the zoom; empty = not kept.
    const std::string& scaleKey() const { return _scaleKey; }
    void setScaleKey(std::string key) { _scaleKey = std::move(key); }

    // --- host polling and parameters ----------------------------------------------

    // One poll of the host: marks the view for repaint when a value or the
    // preset name changed (or a device needle still moves); returns whether it did.
    bool tick();
    // The refresh timer is running (the view is shown).
    bool polling() const;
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
    // backingScale device pixels a point: the cached static layer, rebuilt
    // first when it is absent or was made at another backing scale × zoom,
    // then the live layer over it. What a repaint draws.
    void drawPanel(zul::gfx::Context& c, double backingScale);
    // The backing scale of the view's window; 2 when the view is in none.
    double backingScale() const;
    // The static layer into the current context, in layout points.
    void drawStatic();
    // Style and frame (layout points) of the design's free text `index`.
    zul::gfx::TextStyle textAttrs(const Json& element) const;
    zul::gfx::Rect textRect(std::size_t index) const;
    // Code of the design's push-button style; -1 for the skin's own.
    int buttonStyleIndex() const;
    // The brick's meter (visualiser, needle or digital) into the current context.
    void drawMeter(const zul::ui::Brick& brick);

    // --- device layouts -------------------------------------------------------------

    int devGroupCount() const;
    std::string devGroupKey(int i) const;
    zul::gfx::Rect devGroupRect0(int i) const;
    zul::gfx::Point devOffset(int i) const;
    zul::gfx::Rect devGroupRect(int i) const;
    zul::gfx::Rect devFaceRect() const;
    // The moving parts of the FET limiter device and of a kit device, into the current context.
    void drawDeviceFET();
    void drawDeviceKit();

    // --- callbacks -------------------------------------------------------------------
    // Each is called only when set. Arguments are the callee's own copies: a
    // callback may hand the panel a new design, which replaces the layout.

    // An element was moved or scaled in arrange mode: module slot (-100 header
    // items, -300 device groups), element key, {x, y[, s]}.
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
    // Pinch or command-scroll in edit mode: zoom factor at a point in view coordinates.
    std::function<void(double factor, zul::gfx::Point at)> onZoomBy;
    // A picture was dragged: module slot, or -50, -60, -70; offset in panel units.
    std::function<void(int slot, double dx, double dy)> onImageMove;
    // A free text was moved.
    std::function<void(int index, double x, double y)> onMoveText;
    // A module brick was clicked in edit mode.
    std::function<void(int slot)> onSelectSlot;
    // An inline rename ended: design path and new text.
    std::function<void(std::string path, std::string text)> onRename;
    // The view's scaled size changed.
    std::function<void(zul::gfx::Size size)> onResize;
    // A library element was dropped: kind, name and the pick at the drop point.
    std::function<void(std::string kind, std::string name, Json pick)> onDropElement;
    // The strip's master lamp was moved.
    std::function<void(double x, double y)> onMoveMaster;
    // The strip's master lamp was scaled.
    std::function<void(double scale)> onMasterScale;
    // A guide was added, moved or removed: {"v": [x...], "h": [y...]}.
    std::function<void(Json guides)> onGuidesChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Calls a callback through a copy of it, so that the callback may replace
    // itself (or the whole design) while it runs.
    template <class Callback, class... Args>
    static void callOut(const Callback& callback, Args&&... args) {
        if (!callback) return;
        const Callback copy = callback;
        copy(std::forward<Args>(args)...);
    }

    // The device group drag in progress, as the device routines read it.
    ZULDev::ArrangeDrag deviceDrag() const { return {_arrKind, _arrC, _snapD}; }
    // What the device routines read of the panel.
    ZULDev::DevicePanel devicePanel();

    // The live layer into the current context, in layout points.
    void drawLive();
    // One control of a brick drawn at the brick's alpha, with its value text.
    void drawControl(const zul::ui::Brick& brick, const zul::ui::Ctl& ctl, double brickAlpha);
    // Guides, outlines and handles of arrange mode.
    void drawArrangeOverlay();

    // Inputs.
    std::shared_ptr<const Json> _design;
    std::vector<zul::FlatParam> _table;
    std::shared_ptr<ZULPanelHost> _host;
    const zul::ui::Skin* _skin;

    // Layout.
    zul::ui::Layout _L;
    int _scaleMode = 0;

    // Static-layer cache.
    zul::gfx::Image _cache;
    double _cacheScale = 0;  // backing scale × zoom the cache was drawn at
    unsigned _cacheGeneration = 0;
    unsigned _cacheBuilds = 0;
    zul::gfx::WidgetSurface _surface;

    // Visualiser state per module slot, kept for the panel's life.
    ZULViz::VizStates _viz;

    // Poll.
    QTimer* _timer = nullptr;
    std::vector<float> _shown;  // last value seen per flat index
    QString _presetShown;       // last preset name seen; null before the first poll

    // Knob and EQ dragging.
    int _dragPid = -1;
    zul::gfx::Point _dragStart;
    float _dragNorm = 0;
    int _eqSlot = -1000;
    int _eqBand = -1;

    // Arrange interaction.
    int _arrKind = 0;        // kind of the arrange drag in progress; 0 none
    int _arrC = -1;          // index of the dragged element within its kind
    zul::gfx::Point _snapD;  // live (snapped) drag offset
    zul::ui::Ctl _arrCtl0;
    int _gdIndex = -1;
    int _pgType = 0;
    zul::gfx::Point _mlD;  // live offset of the strip's master lamp while dragged
    double _mlS = 1;       // live scale factor of the master lamp while scaled

    // Library element drop in progress.
    bool _dropOn = false;
    zul::gfx::Rect _dropRect;  // highlighted drop target, layout points

    // Device state (needles, meter switch, ratio memory, settling).
    mutable ZULDev::DevLive _dev;

    // Modes and designer settings.
    bool _editMode = false;
    bool _arrangeMode = false;
    bool _gridShow = false;
    bool _gridSnap = false;
    double _gridSize = 0;
    int _selectedSlot = -2000;
    int _imageEditSlot = -1000;
    double _uiScale = 1;
    Json _picked;
    Json _selection;
    std::string _scaleKey;
};
