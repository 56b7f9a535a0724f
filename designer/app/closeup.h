#pragma once
// The module close-up: a module lifted out of the panel preview, enlarged up
// to 2.4 times, over the darkened preview; a click closes it. It is a picture
// of the panel (its knobs are turned on the panel itself), owned here with
// the view that shows it and the usable slot it shows. Main thread only.
#include <QObject>
#include <QPointer>
#include <optional>

#include "platform/gfx/image.h"

class QMainWindow;
class ZULDrawView;

namespace zul::designer {

class DesignSession;
class MainViews;

// A QObject, so that its view's closures hold it weakly (QPointer).
class CloseUp : public QObject {
public:
    // What the close-up asks of its owner: the main window it is shown in.
    class Requests {
    public:
        virtual QMainWindow* window() const = 0;

    protected:
        ~Requests() = default;
    };

    CloseUp(Requests& requests, const DesignSession& session, MainViews& views)
        : _r(requests), _session(session), _views(views) {}

    // Lifts the module at a position of "slots"; nothing in arrange mode, on a
    // rack strip or for a slot the panel does not show.
    void open(int rawSlot);
    // Takes the picture afresh from the panel; empty when the module is not shown.
    void snap();
    void close();
    // At an interface tick: an open close-up shows the panel as it is now
    // (rendered again only when what it shows changed), or closes when its
    // module is gone (removed, or the chain replaced).
    void follow();
    // The view showing it; null while none shows.
    ZULDrawView* view() const;
    const zul::gfx::Image& image() const { return _image; }

private:
    // The part of the panel shown (layout points) and its pixels a point.
    struct Shown {
        zul::gfx::Rect region;
        double pixelScale = 0;
    };
    // None when the module is not shown.
    std::optional<Shown> shown() const;

    Requests& _r;
    const DesignSession& _session;
    MainViews& _views;
    QPointer<ZULDrawView> _view;
    zul::gfx::Image _image;
    int _slot = -1;  // the usable slot shown
};

}  // namespace zul::designer
