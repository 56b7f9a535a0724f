#pragma once
// What the designer's plug-in preview shows for a design, and the places on
// it a test points at, for checking an exported plug-in's LV2 UI.
#include <QImage>
#include <QRect>
#include <optional>
#include <string>
#include <vector>

#include "core/document/design.h"
#include "core/face/flat_param.h"

namespace zul::test {

// A design of two modules (a compressor and an equaliser) and one stored
// preset "Bright" that moves every control of the first module away from its
// default, under the given codes and preview zoom.
Json lv2uiDesign(const std::string& name, const std::string& subtype, double scale);

// A design of twelve modules (dynamics, equalisers, colour, modulation,
// echo, reverb and a limiter) laid out as `layout` ("RACK" or "RACKSTRIP":
// the tallest and the widest panels a chain makes), under the given codes.
Json twelveModuleDesign(const std::string& name, const std::string& subtype, const std::string& layout);

// The engine's flat parameter list for a design (as the audio side builds it).
std::vector<FlatParam> flatParamsOf(const Json& design);

struct PreviewProbe {
    QImage image;  // the preview window's pixels (its size is the panel's at the design's zoom)
    struct Knob {
        int pid;     // flat index
        double x, y; // centre, window pixels
        double r;    // radius, window pixels
    };
    std::vector<Knob> knobs;      // continuous knobs
    double nextX = 0, nextY = 0;  // centre of the header's next-preset arrow, window pixels
    double sizeX = 0, sizeY = 0;  // centre of the header's size box, window pixels
    // Where lettering stands, window pixels: the brand in the header, and each
    // module's title.
    QRect brand;
    std::vector<QRect> titles;
    QRect presetBox;  // the preset's name, window pixels
    struct Meter {
        int pid;
        double x, y, w, h;  // frame, window pixels
    };
    std::vector<Meter> meters;
};

// The designer's plug-in preview of the design, shown as the designer shows
// it (its window, panel, zoom and engine host with the design's preset
// table), grabbed; at `zoom` instead of the design's when it is given, and
// with preset row `preset` in effect. Needs a QApplication. Drawn once per
// design, zoom and preset in a process; later calls return that drawing.
PreviewProbe previewOf(const Json& design, double zoom = 0, int preset = 0);

// Share of pixels of two images of one size whose channels differ by at most
// `tolerance`; 0 when the sizes differ.
double sameShare(const QImage& a, const QImage& b, int tolerance);

}  // namespace zul::test
