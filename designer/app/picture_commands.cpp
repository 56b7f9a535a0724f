/*
 * Edits the pictures of a design: their placement, the keying out of their background, and
 * choosing or removing them. Each edit is a function given to _r.change(), which works on the
 * design it receives and finds the dictionary to write, the design or one entry of "slots",
 * through pictureTarget(). A picture's id stands under a key such as "image". While it is keyed
 * out, that key holds the keyed version, and the same key with "Source" and "KeyTol" added holds
 * the untouched picture's id and the tolerance. applyPicture() maps the user's action and picks
 * onto these edits.
 */
#include "designer/app/picture_commands.h"

#include <QMainWindow>
#include <algorithm>
#include <cmath>

#include "core/face/slot_codes.h"
#include "designer/app/overlays.h"
#include "designer/kit/pictures.h"
#include "designer/kit/slot_numbers.h"
#include "designer/app/services.h"
#include "designer/session/design_session.h"

namespace {

// The placement key of a placement code and whether it lives in a slot.
const char* placementKey(int code) {
    // Codes from 0 up are slots and share one key, as each slot has its own dictionary. The
    // negative codes all land in the design, so each needs its own key there; a negative code not
    // listed means the background.
    if (code >= 0) return "imagePos";
    switch (code) {
        case zul::kInputSlot:
            return "inImagePos";
        case zul::kOutputSlot:
            return "outImagePos";
        case zul::kStripPictureSlot:
            return "stripImagePos";
        case zul::kRackPictureSlot:
            return "rackImagePos";
        default:
            return "backgroundImagePos";
    }
}

// The dictionary a picture code or slot targets: a slot for 0 or more, else
// the design; null for a slot past the end (or an entry that is no dictionary).
template <class J>
J* pictureTarget(J& design, int slot) {
    // A template so that it serves both the constant session design and the one being edited. The
    // checks come before each lookup, so asking for a missing slot adds nothing to the design.
    if (slot < 0) return &design;
    if (!design.contains("slots") || !design["slots"].is_array()) return nullptr;
    J& slots = design["slots"];
    if (static_cast<std::size_t>(slot) >= slots.size() || !slots[static_cast<std::size_t>(slot)].is_object())
        return nullptr;
    return &slots[static_cast<std::size_t>(slot)];
}

}  // namespace

namespace zul::designer {

// Sets or erases one field, moves the picture by dx and dy, or both. An empty field leaves the
// fields alone, as for a plain move, and a null value erases the field.
void PictureCommands::setImagePos(int code, const std::string& field, const Json& value, double dx, double dy) {
    _r.change(
        [&](Json& d) {
            Json* target = pictureTarget(d, code);
            if (!target) return;
            const char* key = placementKey(code);
            // Works on a copy and starts from an empty object when the stored placement is missing
            // or of another type.
            Json placement = target->contains(key) && (*target)[key].is_object() ? (*target)[key] : Json::object();
            if (!field.empty()) {
                if (value.is_null()) {
                    placement.erase(field);
                } else {
                    placement[field] = value;
                }
            }
            // The move is added after the field was set: setting "x" to 3 with a dx of 2 gives 5.
            // If either distance is infinite or not a number, both are dropped, so no such value
            // gets into the design.
            if ((dx != 0 || dy != 0) && std::isfinite(dx) && std::isfinite(dy)) {
                placement["x"] = zul::dnum(placement, "x", 0) + dx;
                placement["y"] = zul::dnum(placement, "y", 0) + dy;
            }
            // Comes last because the steps above may have stored an entry called "reset" and moved
            // the picture; all of it is thrown away and an empty placement is left.
            if (field == "reset") placement = Json::object();
            (*target)[key] = std::move(placement);
        },
        Refresh::Inspector);
}

void PictureCommands::keyOutPicture(int slot, const std::string& imageKey, bool on, double tolerance) {
    // Done once up front, so the tolerance used for keying and the one stored are the same.
    tolerance = designer::keyTolerance(tolerance);
    _r.change(
        [&](Json& d) {
            Json* target = pictureTarget(d, slot < 0 ? -1 : slot);
            if (!target) return;
            const std::string sourceKey = imageKey + "Source", tolKey = imageKey + "KeyTol";
            const std::string* stored = zul::dstrPtr(*target, sourceKey);
            // The untouched picture is preferred, so keying again with another tolerance starts
            // from the original and not from an already keyed picture.
            if (!stored) stored = zul::dstrPtr(*target, imageKey);
            if (!stored) return;
            // Copied, since the pointer leads into the design, which is about to change.
            const std::string source = *stored;
            if (on) {
                const std::optional<std::string> keyed = designer::keyOutImage(d, source, tolerance, _services.random,
                                                                          designer::chosenKeyColour(*target, imageKey));
                // The target's entries are written after this point, so a failed keying leaves
                // them as they were.
                if (!keyed) return;
                target = pictureTarget(d, slot < 0 ? -1 : slot);  // "images" may have grown: look again
                (*target)[sourceKey] = source;
                (*target)[imageKey] = *keyed;
                (*target)[tolKey] = tolerance;
            } else {
                (*target)[imageKey] = source;
                // With "Source" gone the picture counts as not keyed out. The chosen colour's
                // entry is not erased here. For a picture that was never keyed out, source is its
                // own id and nothing changes.
                target->erase(sourceKey);
                target->erase(tolKey);
            }
            // Runs after the ids are final, so it judges the design by the pictures now in use.
            designer::pruneImages(d);
        },
        Refresh::Inspector);
}

void PictureCommands::keyOutColour(int slot, const std::string& imageKey, std::optional<int> colour) {
    const std::string colourKey = imageKey + "KeyColor";
    // Stores or erases the colour, then keys the picture again at once if it is keyed out already.
    // Setting a colour asks for no refresh; clearing it refreshes the inspector.
    _r.change(
        [&](Json& d) {
            Json* target = pictureTarget(d, slot < 0 ? -1 : slot);
            if (!target) return;
            // The mask keeps the low 24 bits, so 0xFF123456 is stored as the colour 0x123456.
            if (colour)
                (*target)[colourKey] = zul::colorString(*colour & 0xFFFFFF);
            else
                target->erase(colourKey);
            const std::string* source = zul::dstrPtr(*target, imageKey + "Source");
            if (!source) return;  // keyed out later, with this colour
            const std::string from = *source;
            const double tolerance =
                designer::keyTolerance(zul::dnum(*target, imageKey + "KeyTol", designer::kDefaultKeyTolerance));
            const std::optional<std::string> keyed = designer::keyOutImage(d, from, tolerance, _services.random, colour);
            // The new colour stays stored even then; just the picture remains the earlier one.
            if (!keyed) return;
            target = pictureTarget(d, slot < 0 ? -1 : slot);  // "images" may have grown: look again
            (*target)[imageKey] = *keyed;
            designer::pruneImages(d);
        },
        colour ? Refresh::None : Refresh::Inspector);
}

void PictureCommands::applyPicture(const std::string& action, const Json& targets) {
    // In this layout one picture serves the whole strip, so picked slots make no difference to any
    // action below.
    const bool strip = zul::dstr(_session.design(), "layout", "") == "RACKSTRIP";
    const std::string panelKey = strip ? "stripImage" : "backgroundImage";
    std::vector<int> slots;
    if (targets.is_array()) {
        for (const Json& pick : targets) {
            const Json* slot = pick.is_object() && pick.contains("slot") ? &pick["slot"] : nullptr;
            if (!slot || !slot->is_number()) continue;
            // Picks count usable slots; the pictures live in the entries of "slots".
            const int n = designer::rawFromUsable(_session.design(), zul::dint(pick, "slot", -1));
            // Duplicates are dropped because KEY OUT BACKGROUND is a toggle: a slot listed twice
            // would be switched on and off again. Picks without a matching entry are left out.
            if (n >= 0 && std::find(slots.begin(), slots.end(), n) == slots.end()) slots.push_back(n);
        }
    }

    if (action == "ON MODULE" || action == "WHOLE PANEL") {
        const bool whole = strip || action == "WHOLE PANEL";
        if (!whole && slots.empty()) {
            _services.dialogs->alert(
                _r.window(), "Pick a module first",
                "Click a module on the panel (or drag this tile onto it). For one picture behind everything "
                "use WHOLE PANEL.");
            return;
        }
        const std::optional<std::filesystem::path> file = _services.dialogs->openFile(
            _r.window(), "Choose a picture (photo, texture, logo\xE2\x80\xA6). It is stored inside your plugin.",
            "Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.tif *.tiff *.webp);;All files (*)", {});
        // Cancelling returns before change() is called, so it makes no edit.
        if (!file) return;
        _r.change(
            [&](Json& d) {
                // One import serves all picked slots, which then share the id. On failure
                // importPicture() has told the user, and the old pictures stay.
                const std::optional<std::string> id = importPicture(d, *file);
                if (!id) return;
                if (whole) {
                    d[panelKey] = *id;
                    // The key-out entries describe the previous picture. A "Source" left behind
                    // would be taken as the original by keyOutPicture(), which would bring the old
                    // picture back.
                    designer::clearKeyOut(d, panelKey);
                    if (!strip) d["background"] = "YOUR IMAGE";
                } else {
                    for (int n : slots) {
                        if (Json* slot = pictureTarget(d, n)) {
                            (*slot)["image"] = *id;
                            designer::clearKeyOut(*slot, "image");
                        }
                    }
                }
                designer::pruneImages(d);
            },
            Refresh::Inspector);
    } else if (action == "KEY OUT BACKGROUND") {
        // The presence of "Source" decides the direction, and a holder without a picture is
        // skipped. Each slot goes by its own state: of two picked slots, a keyed one gets its
        // original back while a plain one is keyed out.
        const auto toggle = [&](int slot, const Json& holder, const std::string& key) {
            if (!zul::dstrPtr(holder, key)) return;
            const bool on = !holder.contains(key + "Source");
            const double tolerance = zul::dnum(holder, key + "KeyTol", designer::kDefaultKeyTolerance);
            keyOutPicture(slot, key, on, tolerance);
        };
        if (slots.empty() || strip) {
            toggle(-1, _session.design(), panelKey);
        } else {
            for (int n : slots)
                if (const Json* slot = pictureTarget(_session.design(), n)) toggle(n, Json(*slot), "image");
        }
    } else if (action == "REMOVE PICTURE") {
        _r.change(
            [&](Json& d) {
                if (slots.empty() || strip) {
                    d.erase(panelKey);
                    designer::clearKeyOut(d, panelKey);
                    // Another background the user has chosen is kept; just the value that stands
                    // for the removed picture goes.
                    if (!strip && zul::dstr(d, "background", "") == "YOUR IMAGE") d.erase("background");
                } else {
                    for (int n : slots) {
                        if (Json* slot = pictureTarget(d, n)) {
                            slot->erase("image");
                            designer::clearKeyOut(*slot, "image");
                        }
                    }
                }
                designer::pruneImages(d);
            },
            Refresh::Inspector);
    }
}

// Stores the file's picture in the given design and returns its id, or tells the user why not and
// returns nothing. It is called inside a change, so the design passed must be the one being
// edited.
std::optional<std::string> PictureCommands::importPicture(Json& design, const std::filesystem::path& file) {
    designer::ImportFailure why = designer::ImportFailure::None;
    std::optional<std::string> id = designer::importImage(design, file, _services.random, &why);
    if (!id) {
        const std::string name = file.filename().string();
        // A failure with neither of the two named reasons, including one that left why at None,
        // gets the last, general message.
        _overlays.showNotice(why == designer::ImportFailure::TooLarge
                          ? "The picture " + name +
                                " is too large to read. Save it smaller (at most 1400 pixels wide is enough)."
                      : why == designer::ImportFailure::NotAPicture
                          ? "The picture " + name + " could not be read: it is not a picture this program reads."
                          : "The picture " + name + " could not be stored.");
    }
    return id;
}

}  // namespace zul::designer
