#pragma once
// The main window's lasting views: the root view and the top bar, the module
// palette with its search field, the chain strip, the panel preview with the
// panel editor attached to it, the rulers and the floating zoom bar, and the
// inspector column. It builds them into the window, wires them to the
// controller's commands, lays them out and owns the preview's zoom (fitted to
// the window, or chosen). Main thread only.
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "core/document/design.h"
#include "core/panel/panel_name.h"
#include "designer/kit/edit_refresh.h"
#include "platform/gfx/geometry.h"

class QLineEdit;
class QMainWindow;
class QScrollArea;
class QWidget;
class ZULAction;
class QKeyEvent;
class ZULChainView;
class ZULDrawView;
class ZULFlipView;
class ZULPaletteView;
class ZULRootView;
class ZULRuler;
class ZULSegmented;

namespace zul::designer {

class ArrangeCommands;
class ArrangeTools;
class CloseUp;
class DesignSession;
class ElementLibrary;
class Overlays;
class PanelEditor;
class PictureCommands;
struct Services;
class StartScreens;
class TopBar;

class MainViews : public QObject {
public:
    using Json = zul::Json;
    using Edit = std::function<void(Json& design)>;

    // What the views hand on to their owner: the keys, clicks and gestures
    // they take, the edits the panel editor makes, and, as they are laid
    // out, the views laid over them. The collaborators named here are made
    // after the views.
    class Requests {
    public:
        virtual bool handleKey(QKeyEvent* event) = 0;
        virtual void select(int index) = 0;
        virtual void change(const Edit& edit, Refresh refresh) = 0;
        virtual void pickElement(const Json& pick) = 0;
        virtual void setPicked(Json pick) = 0;
        virtual void setSelection(Json picks) = 0;
        virtual void buildInspector() = 0;
        virtual void tabChanged(int segment) = 0;
        virtual TopBar& topBar() const = 0;
        virtual Overlays& overlays() const = 0;
        virtual CloseUp& closeUp() const = 0;
        virtual StartScreens& startScreens() const = 0;
        virtual PictureCommands& pictures() const = 0;
        virtual ArrangeCommands& arrangeCommands() const = 0;
        virtual ArrangeTools& arrangeTools() const = 0;
        virtual ElementLibrary& elementLibrary() const = 0;

    protected:
        ~Requests() = default;
    };

    MainViews(Requests& requests, const DesignSession& session, const Services& services);
    ~MainViews() override;

    // The smallest root view: a 1024 × 640 window less the menu bar inside it.
    static constexpr int kMinRootWidth = 1024, kMinRootHeight = 600;

    // Makes the views inside `window` (the root view its central widget) and
    // connects them to the controller.
    void build(QMainWindow* window);

    // Shows the palette's modules whose names hold `text`.
    void filterPalette(const std::string& text);
    // The panel's grid (shown, snapping, size) as the settings hold it.
    void applyGridPrefs();

    // --- layout and zoom ---
    // Places every view for the root view's size, then fits the preview.
    void layout();
    // The panel at the chosen zoom, or fitted to the preview when none is chosen.
    void fitPreview();
    // The panel in the middle of the preview's document.
    void centerPreview();
    // Zooms by `factor` (minimumZoom() to 4 in all) and keeps the panel's point `at` in place.
    void zoomBy(double factor, zul::gfx::Point at);
    // The scale that shows the whole panel in the preview: never above 1, and
    // below 0.35 only for a panel that needs it (down to 0.1).
    double fittedScale() const;
    // The smallest zoom: 0.35, or the fitted scale when that is smaller.
    double minimumZoom() const;
    static constexpr double kMinimumZoom = 0.35, kMaximumZoom = 4.0, kSmallestFit = 0.1;
    // Zooms by `factor` about the middle of what the preview shows.
    void zoomStep(double factor);
    void zoomIn() { zoomStep(1.25); }
    void zoomOut() { zoomStep(0.8); }
    void zoomActual();
    void zoomFit();
    void updateZoomLabel();
    void updateRulers();
    // The chosen zoom; 0 fits the panel to the window.
    double zoom() const { return _zoom; }
    void setZoom(double zoom) { _zoom = zoom; }

    // --- the views ---
    ZULRootView* rootView() const { return _root; }
    ZULDrawView* topBar() const { return _top; }
    QScrollArea* paletteScroll() const { return _paletteScroll; }
    ZULPaletteView* paletteView() const { return _palette; }
    QLabel* paletteTitle() const { return _palTitle; }
    QLineEdit* searchField() const { return _search; }
    QScrollArea* chainScroll() const { return _chainScroll; }
    ZULChainView* chainView() const { return _chain; }
    QScrollArea* previewScroll() const { return _previewScroll; }
    ZULFlipView* previewDoc() const { return _previewDoc; }
    ZULPanel* panel() const { return _panel; }
    designer::PanelEditor* editor() const { return _editor.get(); }
    ZULFlipView* inspectorView() const { return _inspector; }
    ZULSegmented* tabs() const { return _tabs; }
    QScrollArea* inspectorScroll() const { return _inspScroll; }
    ZULFlipView* inspectorDoc() const { return _inspDoc; }
    ZULRuler* rulerH() const { return _rulerH; }
    ZULRuler* rulerV() const { return _rulerV; }
    QWidget* rulerCorner() const { return _rulerCorner; }
    QWidget* zoomBar() const { return _zoomBar; }
    QLabel* zoomBarLabel() const { return _zoomBarLabel; }
    // The zoom label of the ARRANGE page, held weakly: it goes with the next rebuild.
    QLabel* zoomLabel() const { return _zoomLabel; }
    void setZoomLabel(QLabel* label) { _zoomLabel = label; }

private:
    Requests& _r;
    const DesignSession& _session;
    const Services& _services;
    double _zoom = 0;  // 0: fit to window
    ZULRootView* _root = nullptr;
    ZULDrawView* _top = nullptr;
    QScrollArea* _paletteScroll = nullptr;
    ZULPaletteView* _palette = nullptr;
    QPointer<QLabel> _palTitle;
    QLineEdit* _search = nullptr;
    std::unique_ptr<ZULAction> _searchAct;
    QScrollArea* _chainScroll = nullptr;
    ZULChainView* _chain = nullptr;
    QScrollArea* _previewScroll = nullptr;
    ZULFlipView* _previewDoc = nullptr;
    ZULPanel* _panel = nullptr;
    std::unique_ptr<designer::PanelEditor> _editor;
    ZULFlipView* _inspector = nullptr;
    ZULSegmented* _tabs = nullptr;
    QScrollArea* _inspScroll = nullptr;
    ZULFlipView* _inspDoc = nullptr;
    ZULRuler* _rulerH = nullptr;
    ZULRuler* _rulerV = nullptr;
    QWidget* _rulerCorner = nullptr;
    QWidget* _zoomBar = nullptr;
    QLabel* _zoomBarLabel = nullptr;
    QPointer<QLabel> _zoomLabel;

    void buildPreview();
    void buildZoomBar();
    void buildInspectorColumn();
};

}  // namespace zul::designer
