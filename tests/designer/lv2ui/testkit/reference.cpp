/*
 * Turns a design's JSON into things a test can compare: its flat parameter list, or a picture of
 * the preview panel with the places on it worth pointing at. A design becomes a chain, the chain
 * builds an engine, and the engine's parameters feed both the stored preset's values and the
 * panel. The panel lays itself out in unscaled units, so each place is multiplied by the panel's
 * zoom to match the grabbed pixels. Pictures are kept for the life of the process, keyed by the
 * design's text, zoom and preset row.
 */
#include "tests/designer/lv2ui/testkit/reference.h"

#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

#include "core/document/design_keys.h"
#include "core/document/qt/design_new.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "core/engine/preset_table.h"
#include "core/modules/factories.h"
#include "core/panel/ZULPanel.h"

namespace zul::test {

Json lv2uiDesign(const std::string& name, const std::string& subtype, double scale) {
    Json design = zul::blankDesign(QString::fromStdString(name), QStringLiteral("LV2 UI"));
    design["manufacturer"] = "Kvnd";
    design["subtype"] = subtype;
    design["version"] = "1.0.0";
    design["scale"] = scale;
    for (const char* key : {"COMP_FET", "EQ_3BAND"}) {
        // A key for which makeSlot gives nothing is skipped without an error, so the design then
        // simply has fewer modules.
        if (std::optional<Json> slot = zul::makeSlot(design, key)) design["slots"].push_back(std::move(*slot));
    }
    // "Bright": every control of the first module a quarter of its range
    // from its default.
    Json values = Json::object();
    // The slots must be in place by now, because the parameters come from an engine built from
    // them.
    for (const FlatParam& p : flatParamsOf(design)) {
        if (p.slot != 0 || p.isMeter || p.index < 0) continue;
        const float span = p.max - p.min;
        // Steps up unless that would pass the maximum. In a range of 0 to 10, a default of 5 gives
        // 7.5, while 9 would give 11.5 and so gives 6.5. Stepping down stays above the minimum, as
        // it happens only from the top quarter.
        const float v = p.def + 0.25f * span <= p.max ? p.def + 0.25f * span : p.def - 0.25f * span;
        values[p.name] = v;
    }
    design["presets"] = Json::array({{{"name", "Bright"}, {"values", values}}});
    return design;
}

Json twelveModuleDesign(const std::string& name, const std::string& subtype, const std::string& layout) {
    Json design = zul::blankDesign(QString::fromStdString(name), QStringLiteral("TWELVE"));
    design["manufacturer"] = "Kvnd";
    design["subtype"] = subtype;
    design["layout"] = layout;
    for (const char* key : {"COMP_OPTO", "COMP_BUS", "GATE", "DEESSER", "EQ_3BAND", "EQ_8BAND", "SAT_TAPE",
                            "ENH_EXCITER", "MOD_CHORUS", "DLY_DIGITAL", "REV_PLATE", "MST_LIMITER"}) {
        if (std::optional<Json> slot = zul::makeSlot(design, key)) design["slots"].push_back(std::move(*slot));
    }
    return design;
}

std::vector<FlatParam> flatParamsOf(const Json& design) {
    Engine engine;
    // Building is enough to get the list, so the engine is not prepared. The list is returned by
    // value and outlives this local engine.
    engine.build(chainFromDesign(design), makeModule);
    return engine.params();
}

namespace {

PreviewProbe renderPreview(const Json& design, double zoom, int preset) {
    using Panel = ZULPanel;
    auto shared = std::make_shared<const Json>(design);
    auto engine = std::make_shared<Engine>();
    engine->build(chainFromDesign(design), makeModule);
    engine->prepare(48000, 512, 2);
    auto host = std::make_shared<EngineHost>(engine);
    const std::vector<PresetRow> rows = presetsFromDesign(design, engine->params());
    // Both callbacks hold their own copy of the rows, so they do not depend on this function's
    // locals.
    host->countFn = [rows] { return static_cast<int>(rows.size()); };
    host->nameFn = [rows](int row) -> std::string {
        return row >= 0 && static_cast<std::size_t>(row) < rows.size() ? rows[static_cast<std::size_t>(row)].name
                                                                         : std::string();
    };
    // Set before the panel receives the host, so its first tick already finds this row in effect.
    host->presetIndex = preset;

    // As the designer opens its plug-in preview.
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(30, 30, 32));
    window.setPalette(pal);
    // The window owns the panel and deletes it. The window is declared after the engine, so it
    // goes first, while the parameter list the panel was pointed at still exists.
    auto* panel = new Panel(&window);
    // A provisional size; the final one needs the base size, which is read once the design and
    // zoom are set.
    panel->setGeometry(0, 0, 900, 400);
    panel->setEditMode(false);
    panel->setDesign(shared, &engine->params(), host);
    panel->setUiScale(zoom > 0 ? zoom : previewScaleOf(design));
    // Read back from the panel, so that every place below uses the zoom really in effect.
    const double s = panel->uiScale();
    const QSize size(static_cast<int>(std::lround(panel->baseSize().w * s)),
                     static_cast<int>(std::lround(panel->baseSize().h * s)));
    window.setFixedSize(size);
    panel->setGeometry(0, 0, size.width(), size.height());
    window.show();
    // No event loop runs in this function, so a timer would not fire before the grab; the tick is
    // made by hand.
    panel->tick();

    PreviewProbe probe;
    probe.image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const zul::ui::Layout& L = panel->layout();
    for (const zul::ui::Brick& brick : L.bricks) {
        for (const zul::ui::Ctl& ctl : brick.ctls)
            if (ctl.kind == 0 && ctl.pid >= 0) probe.knobs.push_back({ctl.pid, ctl.c.x * s, ctl.c.y * s, ctl.r * s});
        if (brick.meterPid >= 0 && brick.meterStyle != "NONE")
            probe.meters.push_back({brick.meterPid, brick.meterRect.x * s, brick.meterRect.y * s,
                                    brick.meterRect.w * s, brick.meterRect.h * s});
    }
    probe.nextX = (L.presetNext.x + L.presetNext.w / 2) * s;
    probe.nextY = (L.presetNext.y + L.presetNext.h / 2) * s;
    probe.sizeX = (L.sizeBox.x + L.sizeBox.w / 2) * s;
    probe.sizeY = (L.sizeBox.y + L.sizeBox.h / 2) * s;
    // Rounds outwards to whole pixels. QRect's second point is inclusive, hence the 1 taken off:
    // edges at 10.2 and 20.5 give pixels 10 to 20.
    const auto pixels = [s](const zul::gfx::Rect& r) {
        return QRect(QPoint(int(std::floor(r.x * s)), int(std::floor(r.y * s))),
                     QPoint(int(std::ceil(r.maxX() * s)) - 1, int(std::ceil(r.maxY() * s)) - 1));
    };
    probe.brand = pixels(L.brandRect);
    probe.presetBox = pixels(L.presetBox);
    for (const zul::ui::Brick& brick : L.bricks)
        if (brick.slot >= 0) probe.titles.push_back(pixels(panel->titleBox(brick)));
    window.hide();
    return probe;
}

}  // namespace

PreviewProbe previewOf(const Json& design, double zoom, int preset) {
    // The tests compare many UIs against a few previews; each is drawn once.
    static std::map<std::tuple<std::string, double, int>, PreviewProbe> drawn;
    // The zoom is keyed as passed, so 0 and the design's own zoom given outright are two entries.
    auto key = std::make_tuple(design.dump(), zoom, preset);
    const auto found = drawn.find(key);
    if (found != drawn.end()) return found->second;
    return drawn.emplace(std::move(key), renderPreview(design, zoom, preset)).first->second;
}

double sameShare(const QImage& a0, const QImage& b0, int tolerance) {
    // Refusing null images here also keeps the division at the end from being by zero.
    if (a0.size() != b0.size() || a0.isNull()) return 0;
    // One 32-bit format for both, so that the scan lines can be read as QRgb.
    const QImage a = a0.convertToFormat(QImage::Format_RGB32), b = b0.convertToFormat(QImage::Format_RGB32);
    long long same = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // The channels are judged one by one: with a tolerance of 2, a pixel off by 2 in all
            // three matches, and one off by 3 in red alone does not.
            const bool near = std::abs(qRed(pa[x]) - qRed(pb[x])) <= tolerance &&
                              std::abs(qGreen(pa[x]) - qGreen(pb[x])) <= tolerance &&
                              std::abs(qBlue(pa[x]) - qBlue(pb[x])) <= tolerance;
            same += near ? 1 : 0;
        }
    }
    return static_cast<double>(same) / (static_cast<double>(a.width()) * a.height());
}

}  // namespace zul::test
