#pragma once
// The views laid over the main window's root view: the onboarding guide
// (rings, step cards and arrows pointing at the area to use next, and a
// call-out at the audio source button), the empty rack strip's hint, and the
// notice line under the preview. The guide and the hint never take a click;
// the notice goes when clicked. Main thread only.
#include <QPointer>
#include <string>
#include <vector>

#include "designer/inspector/inspector_tabs.h"
#include "platform/gfx/geometry.h"

class QLabel;
class ZULPassView;
namespace zul::gfx {
class Context;
}

namespace zul::designer {

class DesignSession;
class MainViews;
class StartScreens;
class TopBar;
struct Services;

class Overlays {
public:
    // What the guide asks of its owner: the inspector's page, and the top
    // bar and start screens it points at or gives way to (made after it).
    class Requests {
    public:
        virtual InspectorTab inspectorTab() const = 0;
        virtual TopBar& topBar() const = 0;
        virtual StartScreens& startScreens() const = 0;

    protected:
        ~Requests() = default;
    };

    Overlays(Requests& requests, const DesignSession& session, MainViews& views, const Services& services)
        : _r(requests), _session(session), _views(views), _services(services) {}

    // Shows the guide while it is wanted (no start screen, not arrange mode,
    // hints on), else removes it.
    void updateGuide();
    // The guide's picture into the given context, for a root view of that size.
    void drawGuide(zul::gfx::Context& ctx, zul::gfx::Rect bounds);
    // The guide, then the hint over an empty rack strip.
    void updateHint();
    // Tells the user something in the window (a line under the preview until
    // clicked) and writes it to standard error.
    void showNotice(const std::string& message);
    // Takes the notice that the chain is full away once it has room again.
    void withdrawChainFull();

    ZULPassView* guideView() const;
    ZULPassView* hintView() const;
    // The notice line; null until the first notice.
    const QLabel* notice() const;

private:
    // What the guide's picture is drawn from besides its size: the step it
    // shows and the source button's call-out (an empty rect: none).
    struct GuideInputs {
        int step = 1;
        zul::gfx::Rect source{};
        double stripEnd = 0;  // right edge of the buttons in the status strip; 0 none
        double clear = 0;     // half the status line's width
        std::vector<double> list() const;
    };
    GuideInputs guideInputs() const;
    void drawGuide(zul::gfx::Context& ctx, zul::gfx::Rect bounds, const GuideInputs& in);

    Requests& _r;
    const DesignSession& _session;
    MainViews& _views;
    const Services& _services;
    QPointer<ZULPassView> _guide;
    QPointer<ZULPassView> _hint;
    QPointer<QLabel> _notice;
};

}  // namespace zul::designer
