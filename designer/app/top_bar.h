#pragma once
// The top bar: the status line, the logo, the transport and view buttons,
// the file and arrange buttons, the export button and the document's name.
// It keeps where it drew each button, so that a click finds the button under
// it and the onboarding guide can point at one. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "designer/inspector/inspector_tabs.h"
#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}

namespace zul {
struct Player;
}  // namespace zul

namespace zul::designer {

class DesignSession;
class DocumentCommands;
class MainViews;
class Overlays;
class PreviewWindows;
class StartScreens;
class Transport;
struct Services;

enum class TopButton { None, Templates, Formats, Open, Save, Play, Source, AB, Export, Arrange, Preview, Hints };

struct TopBtn {
    zul::gfx::Rect rect;
    TopButton type = TopButton::None;
};

class TopBar {
public:
    // The unsaved mark shown after the name of a design with a file that has unsaved edits.
    static constexpr const char* kEditedMark = "• EDITED";
    // The status line while the preview plays without an audio output.
    static constexpr const char* kSilentStatus = "NO AUDIO OUTPUT \xC2\xB7 NOTHING CAN BE HEARD";

    // What the bar's buttons ask of its owner: an inspector page, and arrange mode.
    class Requests {
    public:
        virtual void showInspectorPage(InspectorTab tab) = 0;
        virtual void setArrange(bool on) = 0;

    protected:
        ~Requests() = default;
    };

    // Everything the bar shows and drives.
    struct Uses {
        const DesignSession& session;
        Player& player;
        const Services& services;
        MainViews& views;
        PreviewWindows& previews;
        Overlays& overlays;
        Transport& transport;
        DocumentCommands& document;
        StartScreens& startScreens;
    };

    TopBar(Requests& requests, const Uses& uses) : _r(requests), _u(uses) {}

    // Draws the bar into a view of `bounds` and notes where each button went.
    void draw(zul::gfx::Context& ctx, zul::gfx::Rect bounds);
    // Runs the command of the button under `p`, if any.
    void click(zul::gfx::Point p);
    // The buttons as last drawn.
    const std::vector<TopBtn>& buttons() const { return _buttons; }
    // Whether what the bar would draw now (at the size it was last drawn)
    // differs from what it drew last: the interface tick's test.
    bool changed() const { return look() != _drawn; }
    // Whether the status line says that nothing can be heard: there is no
    // audio output and the preview plays, or the design is not yet edited.
    bool silent() const;
    // The status line's text and colour (0xRRGGBB), centred in the strip at the top.
    std::pair<std::string, int> statusLine() const;

private:
    // Everything the bar reads but its size, as one text.
    std::string look() const;

    Requests& _r;
    Uses _u;
    std::vector<TopBtn> _buttons;
    std::string _drawn;  // look() at the last draw
};

}  // namespace zul::designer
