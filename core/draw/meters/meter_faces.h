#pragma once
// The faces of a panel's analog meters kept between repaints: what a meter
// draws under its needle does not move with the value, so while audio plays
// the face is put back as the pixels it left (gfx::KeptDrawing, exact) and only
// the needle and what lies over it are drawn. A digital meter is kept whole:
// a segment meter as each picture it shows, the others while their reading
// holds still. Bounded in pixels and in number, the least recently drawn going
// first; dropped when the device transform's scale or the pixel scale changes
// (zoom, screen). Main thread, one per panel view.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/gfx/context.h"
#include "platform/gfx/kept_drawing.h"

namespace zul::ui {

class MeterFaces {
public:
    // Pixels the kept faces may span together (each is held twice).
    static constexpr std::size_t kMaxPixels = std::size_t(1) << 22;
    // Faces kept at most (a meter whose inputs change leaves its last face
    // behind; a segment meter keeps a picture for every count of cells lit).
    static constexpr std::size_t kMaxFaces = 1024;

    // Draws `face`, the face of the meter drawn from the inputs `key`, into c.
    void draw(gfx::Context& c, const std::string& key, const std::function<void()>& face);
    // Draws `drawing`, what the meter `key` draws from `inputs`, into c: the
    // pixels it left last time when those were drawn from the same inputs.
    void draw(gfx::Context& c, const std::string& key, std::string_view inputs, const std::function<void()>& drawing);
    void clear();
    std::size_t pixels() const;
    // Routines run (drawn rather than put back) since the faces were made.
    std::size_t drawings() const { return drawings_; }

private:
    struct Kept {
        gfx::KeptDrawing drawing;
        std::string inputs;
        std::size_t used = 0;  // the count of draws when it was last drawn
    };
    // Drops the least recently drawn faces until one more fits the bounds.
    void makeRoom();
    std::unordered_map<std::string, Kept> faces_;
    std::size_t pixels_ = 0, draws_ = 0, drawings_ = 0;
    double pixelScale_ = 0, scaleX_ = 0, scaleY_ = 0;
};

}  // namespace zul::ui
