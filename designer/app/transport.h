#pragma once
// The preview's transport: play and stop, the A/B switch, and what plays (one
// of the player's demo loops or the user's own audio file). It keeps which
// file plays, so that the autosave can remember it. Main thread only; the
// player's flags it flips are atomics the audio thread reads.
#include <QObject>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/gfx/geometry.h"

class QMainWindow;

namespace zul {
struct Player;
}  // namespace zul

namespace zul::designer {

class DesignSession;
class MainViews;
class Overlays;
struct Services;

// A QObject: the source menu's closures run in its lifetime.
class Transport : public QObject {
public:
    // What the transport asks of its owner: the main window its dialogs
    // stand over, and the keyboard back to it after the source menu.
    class Requests {
    public:
        virtual QMainWindow* window() const = 0;
        virtual void returnFocus() = 0;

    protected:
        ~Requests() = default;
    };

    Transport(Requests& requests, DesignSession& session, Player& player, MainViews& views, Overlays& overlays,
              const Services& services)
        : _r(requests), _session(session), _player(player), _views(views), _overlays(overlays), _services(services) {}

    void togglePlay();
    // The A/B switch: the effect, or the original signal.
    void toggleBypass();
    // The source menu under the top bar's source button: the demo loops and
    // loading an audio file.
    void sourceMenu(zul::gfx::Rect buttonRect);
    // Plays loop i of the player's built-in loops from its start.
    void chooseLoop(std::size_t i);
    // Asks for an audio file and plays it; tells the user when it cannot be read.
    void loadAudio();
    // Makes a readable audio file the loop that plays (without starting it); false when unreadable.
    bool useFile(const std::filesystem::path& file);
    // The name of the loop playing; empty without one.
    std::string currentLoopName() const;
    // The user's audio file playing; none: a demo loop.
    const std::optional<std::filesystem::path>& audioFile() const { return _audioFile; }

private:
    Requests& _r;
    DesignSession& _session;
    Player& _player;
    MainViews& _views;
    Overlays& _overlays;
    const Services& _services;
    std::optional<std::filesystem::path> _audioFile;
    void updateTopBar();
};

}  // namespace zul::designer
