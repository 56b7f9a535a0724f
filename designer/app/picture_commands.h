#pragma once
// Commands on the user's pictures in the design: their placement, key-out and
// its colour, importing a picture file, and the element library's picture
// actions. Each command is one edit of the design. Main thread only.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/document/design.h"
#include "designer/kit/edit_refresh.h"

class QMainWindow;

namespace zul::designer {

class DesignSession;
class Overlays;
struct Services;

class PictureCommands {
public:
    using Json = zul::Json;

    // What the picture commands ask of their owner: an edit of the design,
    // and the main window the file panel stands over.
    class Requests {
    public:
        virtual void change(const std::function<void(Json& design)>& edit, Refresh refresh) = 0;
        virtual QMainWindow* window() const = 0;

    protected:
        ~Requests() = default;
    };

    PictureCommands(Requests& requests, const DesignSession& session, Overlays& overlays, const Services& services)
        : _r(requests), _session(session), _overlays(overlays), _services(services) {}

    // Changes a picture's placement: `code` is a position in "slots" or a
    // picture code of slot_codes.h (kInputSlot, kOutputSlot, kStripPictureSlot,
    // kRackPictureSlot; any other negative code the panel's background); a
    // field set (or removed without a value), a move by dx, dy, or "reset".
    void setImagePos(int code, const std::string& field, const Json& value, double dx, double dy);
    // Key-out of picture key `imageKey` on a position in "slots" (negative: the design) on or off.
    void keyOutPicture(int slot, const std::string& imageKey, bool on, double tolerance);
    // The colour that key-out takes away (0xRRGGBB), or none for the corners'
    // colour; a picture keyed out is keyed again with it.
    void keyOutColour(int slot, const std::string& imageKey, std::optional<int> colour);
    // Imports a picture file into `design` (through importImage); when it
    // cannot be read, the user is told why in the window. The new picture's id.
    std::optional<std::string> importPicture(Json& design, const std::filesystem::path& file);
    // The library's picture actions on picks (whose slots count usable slots).
    void applyPicture(const std::string& action, const Json& targets);

private:
    Requests& _r;
    const DesignSession& _session;
    Overlays& _overlays;
    const Services& _services;
};

}  // namespace zul::designer
