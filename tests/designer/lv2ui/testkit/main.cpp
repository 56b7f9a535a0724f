// zul-lv2ui-testkit: the pieces a host test of the exported plug-in's LV2 UI
// needs from the designer's side.
//   design OUT.json NAME SUBTYPE SCALE   a two-module design with a preset
//   design12 OUT.json NAME SUBTYPE LAYOUT
//                                        a twelve-module design, RACK or RACKSTRIP
//   preview DESIGN.json OUT.png [ZOOM]   the designer's plug-in preview of it (at ZOOM
//                                        when given, else the design's), and on
//                                        standard output: "size W H", "knob PID X Y R",
//                                        "next X Y", "sizebox X Y", "meter PID X Y W H"
//                                        (window pixels)
//   same A.png B.png TOLERANCE           share of pixels that match, on standard output
//   corner A.png B.png W H               the same for the top-left W x H of both (exact)
//   fit DESIGN.json W H [W H ...]        the zoom the exported UI opens the design at on a
//                                        screen of W x H: "zoom Z", a line per screen
#include <QApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/document/design_io.h"
#include "core/document/design_keys.h"
#include "core/panel/panel_fit.h"
#include "tests/designer/lv2ui/testkit/reference.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: zul-lv2ui-testkit design OUT NAME SUBTYPE SCALE | design12 OUT NAME SUBTYPE LAYOUT |"
                 " preview DESIGN OUT.png [ZOOM] |"
                 " same A.png B.png TOLERANCE | corner A.png B.png W H | fit DESIGN W H [W H ...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) return usage();
    const QString command = args[1];
    if (command == "design" && args.size() == 6) {
        const zul::Json design = zul::test::lv2uiDesign(args[3].toStdString(), args[4].toStdString(), args[5].toDouble());
        std::ofstream out(args[2].toStdString(), std::ios::binary);
        out << design.dump(1);
        return out.flush() ? 0 : 1;
    }
    if (command == "design12" && args.size() == 6) {
        const zul::Json design =
            zul::test::twelveModuleDesign(args[3].toStdString(), args[4].toStdString(), args[5].toStdString());
        std::ofstream out(args[2].toStdString(), std::ios::binary);
        out << design.dump(1);
        return out.flush() ? 0 : 1;
    }
    if (command == "preview" && (args.size() == 4 || args.size() == 5)) {
        const auto design = zul::loadDesign(args[2].toStdString());
        if (!design) return 1;
        const zul::test::PreviewProbe probe = zul::test::previewOf(*design, args.size() == 5 ? args[4].toDouble() : 0);
        if (!probe.image.save(args[3], "PNG")) return 1;
        std::printf("size %d %d\n", probe.image.width(), probe.image.height());
        for (const auto& k : probe.knobs) std::printf("knob %d %.1f %.1f %.1f\n", k.pid, k.x, k.y, k.r);
        std::printf("next %.1f %.1f\n", probe.nextX, probe.nextY);
        std::printf("sizebox %.1f %.1f\n", probe.sizeX, probe.sizeY);
        for (const auto& m : probe.meters) std::printf("meter %d %.1f %.1f %.1f %.1f\n", m.pid, m.x, m.y, m.w, m.h);
        return 0;
    }
    if (command == "corner" && args.size() == 6) {
        const QRect corner(0, 0, args[4].toInt(), args[5].toInt());
        const QImage a(args[2]), b(args[3]);
        const bool inside = a.rect().contains(corner) && b.rect().contains(corner) && !corner.isEmpty();
        std::printf("%.5f\n", inside ? zul::test::sameShare(a.copy(corner), b.copy(corner), 0) : 0.0);
        return 0;
    }
    if (command == "fit" && args.size() >= 5 && args.size() % 2 == 1) {
        const auto design = zul::loadDesign(args[2].toStdString());
        if (!design) return 1;
        const QImage base = zul::test::previewOf(*design, 1.0).image;
        for (qsizetype i = 3; i + 1 < args.size(); i += 2) {
            const zul::ui::Pixels room = zul::ui::roomOnScreen({args[i].toInt(), args[i + 1].toInt()});
            std::printf("zoom %.2f\n", zul::ui::fittedZoom({double(base.width()), double(base.height())}, room,
                                                            zul::previewScaleOf(*design)));
        }
        return 0;
    }
    if (command == "same" && args.size() == 5) {
        const QImage a(args[2]), b(args[3]);
        std::printf("%.5f\n", zul::test::sameShare(a, b, args[4].toInt()));
        return 0;
    }
    return usage();
}
