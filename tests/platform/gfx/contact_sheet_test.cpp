// Draws every feature of the drawing layer onto one sheet for a person to look
// at: gfx_contact_sheet.png in the test output folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>

#include "platform/gfx/gfx.h"
#include "tests/platform/gfx/font_names.h"
#include "tests/support/test_support.h"

using namespace zul::gfx;

namespace {

// The size of a cell in points, not pixels; the sheet has two pixels to a point.
constexpr double kCellW = 240, kCellH = 190;
constexpr double kPi = std::numbers::pi;

TextStyle label(double size = 10) {
    return {systemFont(size, Weight::Semibold), rgb(0x1E1E1E)};
}

// Squares of 10 points alternate by the parity of x + y. The counts are cut to whole squares, so a
// remainder under 10 points stays bare; a full cell gives 24 × 19 with nothing left over.
void checkerboard(Context& c, const Rect& r) {
    for (int y = 0; y < static_cast<int>(r.h / 10); ++y) {
        for (int x = 0; x < static_cast<int>(r.w / 10); ++x) {
            c.setFillColor((x + y) % 2 ? rgb(0xD8D8D8) : rgb(0xF4F4F4));
            c.fillRect({r.x + x * 10, r.y + y * 10, 10, 10});
        }
    }
}

void cellArcs(Context& c) {
    c.setLineWidth(2);
    // Draws an arc and puts a dot on the path's current point, which after addArc is where the arc
    // ends. Both calls below use the same angles, so the dots show whether the flag changes only
    // the way round.
    auto arc = [&](Point centre, bool clockwise, Color color) {
        c.setStrokeColor(color);
        c.setFillColor(color);
        Path a;
        a.addArc(centre, 30, 0, kPi / 2, clockwise);
        c.stroke(a);
        c.fillEllipse(Rect::around(*a.currentPoint(), 3));  // the end
    };
    arc({50, 60}, false, rgb(0x2060C0));
    arc({130, 60}, true, rgb(0xC03020));
    c.drawText("0→π/2 flag clear", {10, 100}, label(9));
    c.drawText("flag set", {110, 100}, label(9));
    c.setStrokeColor(rgb(0x208040));
    Path t;
    // The corner at (230, 40) is a right angle, so a radius of 20 touches the two sides at (210,
    // 40) and (230, 60). The last line goes on from there.
    t.moveTo({180, 40}).addArcTo({230, 40}, {230, 110}, 20).lineTo({230, 110});
    c.stroke(t);
    c.drawText("tangent arc", {170, 120}, label(9));
    c.setStrokeColor(rgb(0x404040));
    c.setLineWidth(1.5);
    c.stroke(Path::roundedRect({10, 130, 60, 40}, 10));
    c.stroke(Path::roundedRect({80, 130, 60, 40}, 25, 8));
    Path q;
    q.moveTo({150, 170}).quadTo({170, 120}, {190, 170}).curveTo({200, 120}, {220, 180}, {230, 130});
    c.stroke(q);
}

void cellFillRules(Context& c) {
    // Points in the inner circle are enclosed twice, so even-odd leaves them empty. Nonzero fills
    // them as long as both circles wind the same way, so a change of direction would show up as a
    // hole.
    Path ring = Path::circle({60, 80}, 45);
    ring.addCircle({60, 80}, 22);
    c.setFillColor(rgb(0xE0A030));
    c.fill(ring, FillRule::EvenOdd);
    Path ring2 = Path::circle({170, 80}, 45);
    ring2.addCircle({170, 80}, 22);
    c.fill(ring2, FillRule::NonZero);
    c.drawText("even-odd", {35, 140}, label());
    c.drawText("nonzero", {145, 140}, label());
}

void cellStrokes(Context& c) {
    const LineCap caps[] = {LineCap::Butt, LineCap::Round, LineCap::Square};
    // The thin red line has the same end points as the thick one and shows what the cap adds. At
    // width 10, round and square caps reach 5 points past x 30 and 110, while butt stops there.
    for (int i = 0; i < 3; ++i) {
        c.setLineCap(caps[i]);
        c.setLineWidth(10);
        c.setStrokeColor(rgb(0x303030));
        c.strokeLine({30, 40.0 + 22 * i}, {110, 40.0 + 22 * i});
        c.setLineWidth(1);
        c.setStrokeColor(rgb(0xFF0000));
        c.strokeLine({30, 40.0 + 22 * i}, {110, 40.0 + 22 * i});
    }
    // The square cap left over from the loop would lengthen the dashes below by 1.5 points at each
    // end and nearly close their gaps of 4.
    c.setLineCap(LineCap::Butt);
    const LineJoin joins[] = {LineJoin::Miter, LineJoin::Round, LineJoin::Bevel};
    for (int i = 0; i < 3; ++i) {
        c.setLineJoin(joins[i]);
        c.setLineWidth(8);
        c.setStrokeColor(rgb(0x3060A0));
        Path p;
        p.moveTo({130.0 + 35 * i, 90}).lineTo({145.0 + 35 * i, 40}).lineTo({160.0 + 35 * i, 90});
        c.stroke(p);
    }
    c.setLineJoin(LineJoin::Miter);
    c.setLineWidth(3);
    c.setStrokeColor(rgb(0x208040));
    const double dash[] = {12, 4, 2, 4};
    c.setLineDash(dash, 0);
    c.strokeLine({20, 120}, {220, 120});
    // The pattern repeats every 22 points. Phase 6 starts inside the first dash of 12, so the line
    // opens with a dash of 6.
    c.setLineDash(dash, 6);
    c.strokeLine({20, 135}, {220, 135});
    c.clearLineDash();
    c.drawText("caps · joins · dashes, phase 0 and 6", {20, 150}, label(9));
}

void cellClipStroke(Context& c) {
    SaveState s(c);
    c.setLineWidth(16);
    const double dash[] = {20, 8};
    c.setLineDash(dash, 0);
    // The clip takes its shape from the current line width and dashes, so both must be set first.
    // The ring reaches 63 points from its centre, which lies within the rectangle that the
    // gradient fills.
    c.clipToStroke(Path::circle({120, 85}, 55));
    c.fillLinearGradient(Gradient::evenly({rgb(0xFF3030), rgb(0xF0D040), rgb(0x30A0FF)}),
                         Path::rect({40, 10, 160, 160}), 45);
}

void cellAxial(Context& c) {
    const Gradient g(rgb(0xE03030), rgb(0x3050E0));
    const Extend modes[] = {Extend::None, Extend::Before, Extend::After, Extend::Both};
    const char* names[] = {"none", "before", "after", "both"};
    for (int i = 0; i < 4; ++i) {
        // Restores the clip at the end of each pass. Clips intersect, and the strips do not
        // overlap, so without this the second strip and those after it would stay blank.
        SaveState s(c);
        const Rect r{10, 10.0 + 40 * i, 220, 30};
        c.clipToRect(r);
        c.setFillColor(rgb(0xFFFFFF));
        c.fillRect(r);
        // The gradient runs from x 80 to 160 in a strip that spans 10 to 230. The white on either
        // side stays visible unless the mode extends the colour there.
        c.drawLinearGradient(g, {80, 0}, {160, 0}, modes[i]);
        c.drawText(names[i], {15, r.y + 8}, label(9));
    }
}

void cellRadial(Context& c) {
    const Gradient g(rgb(0xFFF0A0), rgb(0xC04000));
    {
        SaveState s(c);
        c.clipToRect({5, 5, 110, 150});
        // With no extension, the disc inside radius 8 and the area beyond radius 40 both stay
        // unpainted.
        c.drawRadialGradient(g, {60, 70}, 8, {60, 70}, 40, Extend::None);
    }
    {
        SaveState s(c);
        c.clipToRect({125, 5, 110, 150});
        // The centres are about 32 points apart, less than the end radius of 40, so the start
        // point lies inside the end circle and the extension can spread outwards on all sides up
        // to the clip.
        c.drawRadialGradient(g, {160, 60}, 0, {185, 80}, 40, Extend::After);
    }
    c.drawText("no extension", {20, 160}, label(9));
    c.drawText("two circles, after", {130, 160}, label(9));
}

void cellViewKit(Context& c) {
    const Gradient g(rgb(0xE03030), rgb(0x3050E0));
    const double angles[] = {0, 90, -90, 45};
    // A step of 57 is a width of 50 and a gap of 7, so the fourth shape ends at x 231, inside the
    // cell of 240.
    for (int i = 0; i < 4; ++i) {
        const Rect r{10.0 + 57 * i, 15, 50, 60};
        c.fillLinearGradient(g, Path::roundedRect(r, 6), angles[i]);
        c.drawText(Recorder::num(angles[i]) + "°", {r.x + 12, r.maxY() + 3}, label(9));
    }
    const Point rels[] = {{0, 0}, {-0.6, -0.6}, {0.8, 0}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        const Rect r{10.0 + 57 * i, 100, 50, 50};
        c.fillRadialGradient(Gradient(rgb(0xFFFFFF), rgb(0x202020)), Path::ellipse(r), rels[i]);
        c.drawText(Recorder::point(rels[i]), {r.x + 8, r.maxY() + 3}, label(9));
    }
}

void cellShadows(Context& c) {
    c.setFillColor(rgb(0xEDE3CF));
    c.fillRect({0, 0, kCellW, kCellH});
    const double blurs[] = {0, 4, 12};
    for (int i = 0; i < 3; ++i) {
        SaveState s(c);
        c.setShadow(0, -6, blurs[i], rgb(0x000000, 0.6));
        c.fillLinearGradient(Gradient(rgb(0xC0C4CC), rgb(0x50545C)), Path::circle({45.0 + 75 * i, 60}, 28), 90);
        // Text is drawn through the same state, so without this the label would cast a shadow too.
        c.clearShadow();
        c.drawText("blur " + Recorder::num(blurs[i]), {25.0 + 75 * i, 100}, label(9));
    }
    SaveState s(c);
    c.clipToRect({20, 125, 200, 40});
    c.setShadow(4, -8, 3, rgb(0x000000, 0.7));
    c.setFillColor(rgb(0x2F5FA8));
    c.fillRect({40, 120, 160, 30});  // shadow cut by the clip at y 165
    c.clearShadow();
    c.setStrokeColor(rgb(0xFF0000));
    // The outline is centred on the edge of the clip that is still in force, so only its inner
    // half shows.
    c.strokeRect({20, 125, 200, 40});
}

void cellLayers(Context& c) {
    // The pattern makes see-through areas visible, which a plain ground would hide.
    checkerboard(c, {0, 0, kCellW, kCellH});
    // The circles have radius 30 and centres 30 apart, so they overlap. In the overlap, drawing
    // per shape lets red show through the blue, while the layer does not.
    auto pair = [&](double x) {
        c.setFillColor(rgb(0xD03030));
        c.fill(Path::circle({x, 70}, 30));
        c.setFillColor(rgb(0x3030D0));
        c.fill(Path::circle({x + 30, 70}, 30));
    };
    {
        SaveState s(c);
        c.setAlpha(0.5);
        c.setShadow(0, -10, 4, rgb(0, 0.8));
        pair(50);  // each shape: its own alpha and shadow
    }
    {
        SaveState s(c);
        c.setAlpha(0.5);
        c.setShadow(0, -10, 4, rgb(0, 0.8));
        // Alpha and shadow are set before the layer begins because they apply to the finished
        // layer when it is composited, not to the shapes inside it.
        c.beginLayer();
        pair(150);  // one layer: one alpha, one shadow
        c.endLayer();
    }
    c.drawText("per shape", {40, 150}, label(9));
    c.drawText("transparency layer", {130, 150}, label(9));
}

void cellBlends(Context& c) {
    c.fillLinearGradient(Gradient::evenly({rgb(0xFF0000), rgb(0xFFFF00), rgb(0x00FF00), rgb(0x00FFFF), rgb(0x0000FF)}),
                         Path::rect({0, 0, kCellW, 120}), 0);
    c.setFillColor(rgb(0xFFFFFF));
    // White and then black cover the lower part of the colour ramp, so each bar, from y 10 to 115,
    // crosses colour, white and black.
    c.fillRect({0, 60, kCellW, 60});
    c.setFillColor(rgb(0x000000));
    c.fillRect({0, 90, kCellW, 30});
    const Blend modes[] = {Blend::Normal, Blend::Multiply, Blend::Screen, Blend::Color};
    const char* names[] = {"normal", "multiply", "screen", "color"};
    for (int i = 0; i < 4; ++i) {
        SaveState s(c);
        c.setBlendMode(modes[i]);
        c.setFillColor(rgb(0x8040C0, 0.85));
        c.fillRect({8.0 + 58 * i, 10, 50, 105});
    }
    // The names are drawn in a second loop, after each bar's state has been restored, so the blend
    // modes do not affect them.
    for (int i = 0; i < 4; ++i) c.drawText(names[i], {10.0 + 58 * i, 125}, label(9));
}

void cellText(Context& c) {
    const TextStyle big(fontNamed("Futura-Bold", 22, systemFont(22)), rgb(0x202020));
    c.setStrokeColor(rgb(0xFF0000));
    c.setLineWidth(0.5);
    for (int i = 0; i < 2; ++i) {
        const double kern = i * 4;
        TextStyle s = big;
        s.kern = kern;
        const Point p{120, 25.0 + 32 * i};
        const TextMetrics m = measureText("KNOB", s);
        // Kerning also follows the last letter and so counts in the width. Moving right by half of
        // it centres the visible letters: with kern 4 the shift is 2 points. The red cross marks
        // the true centre.
        c.drawText("KNOB", {p.x - m.width / 2 + kern / 2, p.y - m.height / 2}, s);
        c.strokeLine({p.x, p.y - 14}, {p.x, p.y + 14});
        c.strokeLine({p.x - 60, p.y}, {p.x + 60, p.y});
        c.drawText("kern " + Recorder::num(kern), {10, p.y - 6}, label(9));
    }
    TextStyle shadowed(systemFont(18, Weight::Heavy), rgb(0xFFFFFF));
    shadowed.shadow = Shadow{0, -1.5, 2, rgb(0, 0.9)};
    c.setFillColor(rgb(0x606A78));
    c.fillRect({5, 95, 230, 30});
    c.drawText("ENGRAVED  ◀ ▶ ∞ · → –", {12, 99}, shadowed);
    const TextStyle base(systemFont(14), rgb(0x202020));
    c.strokeLine({10, 160}, {230, 160});
    c.drawTextAtBaseline("baseline gjpqy", {12, 160}, base);
    c.drawTextAtBaseline("mono", {150, 160}, {monospacedSystemFont(14, Weight::Bold), rgb(0x204080)});
}

void cellImages(Context& c) {
    // Red marks the top row, green grows to the right and blue grows downwards, so a flipped or
    // turned image is easy to spot. The fourth byte is 0 and must not make the image transparent.
    std::uint8_t px[4][4][4];
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const std::uint8_t v[4] = {static_cast<std::uint8_t>(y == 0 ? 230 : 40), static_cast<std::uint8_t>(x * 60),
                                       static_cast<std::uint8_t>(y * 70), 0};
            std::copy(v, v + 4, px[y][x]);
        }
    }
    const Image img = Image::fromRGBX(4, 4, &px[0][0][0], 16);
    c.drawImage(img, {10, 20, 60, 60});
    c.drawImage(img, {80, 20, 60, 60}, 0.4);
    {
        SaveState s(c);
        // Together with the scale, this maps y to 100 - y, so the rectangle from y 20 to 80 lands
        // on itself. setFlipped(false) tells the context that y now points up, which keeps images
        // and text upright. The label at y 0 therefore appears at 100, below the image.
        c.translate(0, 2 * 20 + 60);
        c.scale(1, -1);
        c.setFlipped(false);
        c.drawImage(img, {150, 20, 60, 60});
        c.drawText("y-up", {160, 0}, label(9));
    }
    c.drawText("red row on top in all three", {10, 85}, label(9));
    // These are 60 × 40 pixels at scale 2, so drawing inside uses a space of 30 × 20 points.
    Bitmap bmp(60, 40, 2);
    bmp.context().fillLinearGradient(Gradient(rgb(0x30C060), rgb(0x103020)), Path::roundedRect({2, 2, 26, 16}, 4), 90);
    bmp.context().drawText("BMP", {6, 4}, label(8));
    c.drawImage(bmp.image(), {10, 110, 90, 60});
    const Image decoded = Image::decode(bmp.image().encodePng());
    c.drawImage(decoded, {120, 110, 90, 60});
    c.drawText("bitmap · PNG round trip", {40, 172}, label(9));
}

void cellYUp(Context& c) {
    // A routine written y-up, run inside a mirrored rectangle.
    const Rect r{20, 20, 200, 140};
    SaveState s(c);
    // Maps y to 180 - y, which swaps the edges at 20 and 160 and keeps the rectangle in place. The
    // circle at y 120 thus appears at 60.
    c.translate(0, 2 * r.y + r.h);
    c.scale(1, -1);
    c.setFlipped(false);
    c.setStrokeColor(rgb(0x303030));
    c.setLineWidth(2);
    c.strokeLine({r.x + 10, r.y + 10}, {r.x + 10, r.maxY() - 10});  // y axis, up
    c.strokeLine({r.x + 10, r.y + 10}, {r.maxX() - 10, r.y + 10});
    c.setShadow(0, -4, 4, rgb(0, 0.6));
    c.setFillColor(rgb(0xC03030));
    c.fill(Path::circle({r.x + 60, r.y + 100}, 16));  // high y: near the top on screen
    c.clearShadow();
    c.drawText("up in y-up", {r.x + 85, r.y + 95}, label(10));
    Path arc;
    arc.addArc({r.x + 140, r.y + 50}, 30, 0, kPi / 2, false);  // counter-clockwise on screen here
    c.stroke(arc);
}

void cellFonts(Context& c, double height) {
    double y = 8;
    // The extra row is for the fallback line at the end. With 32 names and a height of 760, a row
    // takes about 22.5 points.
    const double step = (height - 16) / (std::size(test::kFontNames) + 1);
    for (const char* name : test::kFontNames) {
        const Font f = fontNamed(name, 12, systemFont(12));
        c.drawText(name, {8, y}, {f, rgb(0x202020)});
        // Prints the family of the font actually obtained, so a name that fell back can be told
        // from one that was found.
        c.drawText(f.family, {200, y + 2}, label(8));
        y += step;
    }
    c.drawText("NoSuchFont-Bold", {8, y}, {fontNamed("NoSuchFont-Bold", 12, systemFont(12)), rgb(0x202020)});
    c.drawText("fallback: system", {200, y + 2}, label(8));
}

}  // namespace

// Thirteen cells fill the grid row by row: index 12 gives column 0 of the fourth row, at y 570.
// The fonts take a column of their own to the right, over the full height.
TEST(ContactSheet, WritesEveryFeature) {
    const std::function<void(Context&)> cells[] = {cellArcs,   cellFillRules, cellStrokes, cellClipStroke, cellAxial,
                                                   cellRadial, cellViewKit,   cellShadows, cellLayers,     cellBlends,
                                                   cellText,   cellImages,    cellYUp};
    const int cols = 4, rows = 4;
    const double fontsW = 300;
    const double W = cols * kCellW + fontsW, H = rows * kCellH;
    Bitmap sheet(static_cast<int>(W * 2), static_cast<int>(H * 2), 2);
    Context& c = sheet.context();
    c.setFillColor(rgb(0xFFFFFF));
    c.fillRect({0, 0, W, H});
    int i = 0;
    for (const auto& draw : cells) {
        const double x = (i % cols) * kCellW, y = (i / cols) * kCellH;
        // Cells leave line widths, colours and joins changed, so each one runs in its own saved
        // state. The clip keeps a cell's drawing out of its neighbours.
        SaveState s(c);
        c.translate(x, y);
        c.clipToRect({0, 0, kCellW, kCellH});
        draw(c);
        ++i;
    }
    {
        SaveState s(c);
        c.translate(cols * kCellW, 0);
        cellFonts(c, H);
    }
    c.setStrokeColor(rgb(0xB0B0B0));
    c.setLineWidth(1);
    for (int k = 1; k <= cols; ++k) c.strokeLine({k * kCellW, 0}, {k * kCellW, H});
    for (int k = 1; k < rows; ++k) c.strokeLine({0, k * kCellH}, {cols * kCellW, k * kCellH});
    // Zero shows that each save made by the cells has been matched by a restore.
    EXPECT_EQ(c.saveDepth(), 0);
    const auto file = zul::test::outputDir() / "gfx_contact_sheet.png";
    ASSERT_TRUE(sheet.image().writePng(file));
    // Only a rough sign that something was drawn, since the picture itself is judged by eye.
    EXPECT_GT(std::filesystem::file_size(file), 10000u);
}
