/*
 * Checks font lookup, text measuring and text drawing against what Qt reports and draws. The font
 * tests resolve names and compare the result with the installed family. The text tests measure a
 * string, place it on a small bitmap by those metrics and read the pixels back, so that a
 * disagreement between measuring and drawing shows. The last test paints the same line with a bare
 * QPainter and requires an identical image.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include "platform/gfx/gfx.h"
#include "platform/gfx/qt_context.h"
#include "platform/gfx/qt_private.h"
#include "tests/platform/gfx/font_names.h"
#include "tests/platform/gfx/pixels.h"

using namespace zul::gfx;

TEST(Fonts, EveryNameResolvesToItsInstalledFamily) {
    for (const char* name : test::kFontNames) {
        const auto f = fontNamed(name, 12);
        ASSERT_TRUE(f.has_value()) << name;
        EXPECT_EQ(f->name, name);
        const QFontInfo info(toQt(*f));
        // Qt may report a family as "Name [Foundry]"; only the part before " [" is compared.
        EXPECT_EQ(info.family().section(" [", 0, 0).toStdString(), f->family) << name;
        // The tolerance lets the installed face be one step of the weight scale off, such as 700
        // for 600.
        EXPECT_NEAR(info.weight(), f->weight, 100) << name;
    }
}

TEST(Fonts, UnknownNamesFallBack) {
    EXPECT_FALSE(fontNamed("NoSuchFont-Bold", 12).has_value());
    EXPECT_FALSE(fontNamed("", 12).has_value());
    const Font fallback = systemFont(11, Weight::Bold);
    // The result must equal the fallback, which was made at size 11, not at the 12 asked for here.
    EXPECT_EQ(fontNamed("NoSuchFont-Bold", 12, fallback), fallback);
    EXPECT_EQ(fontNamed("Futura-Bold", 12, fallback).family, "League Spartan");
    EXPECT_EQ(monospacedSystemFont(9, Weight::Bold).weight, 700);
    EXPECT_EQ(withSize(fallback, 20).size, 20);
}

TEST(Fonts, SpecialGlyphsHaveRealGlyphs) {
    const QString glyphs = QString::fromUtf8("◀▶∞·→–");
    for (const Font& font :
         {systemFont(12), systemFont(12, Weight::Bold), *fontNamed("AvenirNextCondensed-DemiBold", 12),
          *fontNamed("Futura-Bold", 12), *fontNamed("HelveticaNeue-Bold", 12)}) {
        // A QTextLayout has no glyph runs until a line has been created between beginLayout and
        // endLayout.
        QTextLayout layout(glyphs, toQt(font));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        int covered = 0;
        // Characters taken from different faces come in separate runs, so the glyphs are added up
        // over the runs.
        for (const QGlyphRun& run : layout.glyphRuns()) {
            for (quint32 g : run.glyphIndexes()) {
                EXPECT_NE(g, 0u) << font.family;  // glyph 0 is the missing-glyph box
                ++covered;
            }
        }
        // Each of the six characters is one UTF-16 unit and must give one glyph, so the count is
        // 6.
        EXPECT_EQ(covered, glyphs.size()) << font.family;
    }
}

TEST(Text, MeasureAddsKernAfterEveryGlyph) {
    const TextStyle plain(systemFont(20), kBlack, 0), kerned(systemFont(20), kBlack, 2);
    const TextMetrics a = measureText("ABC", plain), b = measureText("ABC", kerned);
    // Three glyphs with a kern of 2 add 6; spacing between the glyphs only would add 4.
    EXPECT_NEAR(b.width - a.width, 6, 1e-6);
    EXPECT_DOUBLE_EQ(a.height, b.height);
    EXPECT_GT(a.height, 20);
    EXPECT_NEAR(a.ascent + a.descent, a.height, 3);
    // Ink of a capital sits between the top and the baseline.
    const TextMetrics h = measureText("H", plain);
    // Ink is measured from the top of the line box, so the foot of the H lies at the ascent.
    EXPECT_GT(h.ink.y, 0);
    EXPECT_NEAR(h.ink.maxY(), h.ascent, 0.6);
    EXPECT_EQ(measureText("", plain).width, 0);
    EXPECT_TRUE(measureText("", plain).ink.empty());
}

// The parameter is the kern, so the centring rule is tried with and without letter spacing.
class CentredLetter : public testing::TestWithParam<double> {};

// The kit's centring rule: draw at (p.x − w/2 + kern/2, p.y − h/2).
TEST_P(CentredLetter, CentresOnItsPoint) {
    const double kern = GetParam();
    const TextStyle style(fontNamed("Futura-Bold", 30, systemFont(30)), kBlack, kern);
    const TextMetrics m = measureText("O", style);
    const Point p{50, 50};
    Bitmap b(100, 100);
    // The width includes the kern after the letter, so half of it reaches kern / 2 past the middle
    // of the letter. Adding kern / 2 back, 1 for a kern of 2, brings the ink onto p.x.
    b.context().drawText("O", {p.x - m.width / 2 + kern / 2, p.y - m.height / 2}, style);
    EXPECT_NEAR(test::inkCenterX(b), p.x, 1.0);
    // The same sum from the metrics alone tells a measuring error from a drawing error.
    EXPECT_NEAR(p.x - m.width / 2 + kern / 2 + m.ink.x + m.ink.w / 2, p.x, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Kern, CentredLetter, testing::Values(0.0, 2.0));

TEST(Text, BaselineAndTopLeftAgree) {
    const TextStyle style(systemFont(24), kBlack);
    const TextMetrics m = measureText("Hx", style);
    Bitmap top(100, 60), base(100, 60);
    top.context().drawText("Hx", {10, 10}, style);
    base.context().drawTextAtBaseline("Hx", {10, 10 + m.ascent}, style);
    EXPECT_EQ(top.rgba(), base.rgba());
    // The capital's foot stands on the baseline.
    int lowest = -1;
    for (int y = 0; y < 60; ++y) {
        if (base.pixel(static_cast<int>(10 + m.ink.x) + 1, y).a > 127) lowest = y;  // the left stem
    }
    // The loop leaves the last row that is more than half covered. Row y spans y to y + 1, so the
    // foot of the stem is at lowest + 1.
    EXPECT_NEAR(lowest + 1, 10 + m.ascent, 1.0);
}

TEST(Text, IsUprightInAYUpSpace) {
    const TextStyle style(systemFont(24), rgb(0x204080));
    const TextMetrics m = measureText("Fg", style);
    Bitmap down(100, 60), up(100, 60);
    down.context().drawText("Fg", {10, 10}, style);
    Context& c = up.context();
    // Translate and scale together map y to 60 - y. The bottom of the box, 10 + height from the
    // top, is therefore at 60 - 10 - height.
    c.translate(0, 60);
    c.scale(1, -1);
    c.setFlipped(false);
    // The same line box, given by its bottom-left corner in y-up coordinates.
    c.drawText("Fg", {10, 60 - 10 - m.height}, style);
    long diff = 0, ink = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) {
            diff += std::abs(down.pixel(x, y).a - up.pixel(x, y).a);
            ink += down.pixel(x, y).a;
        }
    }
    EXPECT_GT(ink, 0);
    // Antialiasing may differ a little between the two spaces, but by less than a twentieth of the
    // ink; mirrored letters would differ far more.
    EXPECT_LT(diff, ink / 20);
}

TEST(Text, ShadowFromTheStyle) {
    TextStyle style(systemFont(30, Weight::Heavy), rgb(0xFFFFFF));
    style.shadow = Shadow{0, -20, 0, kBlack};
    Bitmap b(100, 100);
    b.context().drawText("I", {40, 10}, style);
    const TextMetrics m = measureText("I", style);
    const int x = static_cast<int>(40 + m.ink.x + m.ink.w / 2);
    const int yInk = static_cast<int>(10 + m.ink.y + 2);
    EXPECT_EQ(b.pixel(x, yInk).r, 255);
    // A shadow offset of -20 falls 20 pixels down the bitmap, so 15 below the foot of the letter
    // there is shadow and no ink.
    EXPECT_EQ(b.pixel(x, static_cast<int>(10 + m.ink.maxY()) + 15), (Rgba8{0, 0, 0, 255}));
    EXPECT_FALSE(b.context().state().shadow);  // the context's own shadow is untouched
}

// A context keeps each line's shaping and draws its glyphs again from it:
// pixel for pixel what QPainter draws when it shapes the line itself, the
// first time and every time after, in every face, size, spacing and scale.
TEST(Text, KeptShapingsDrawWhatQtDraws) {
    const struct Case {
        const char* text;
        Font font;
        double kern, scale;
    } cases[] = {
        {"-12.5 dB", systemFont(9), 0, 1},
        {"GAIN REDUCTION", fontNamed("AvenirNext-DemiBold", 10, systemFont(10)), 2.4, 2},
        {"SILK 30%", fontNamed("AvenirNext-Medium", 6, systemFont(6)), 0.6, 1.5},
        {"Tré ♪ fi", systemFont(13, Weight::Bold), 0, 1},
        {"1k   10k", systemFont(7), -0.3, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const TextStyle style(k.font, rgb(0xE6FAFF, 0.9), k.kern);
        const int w = static_cast<int>(160 * k.scale), h = static_cast<int>(40 * k.scale);
        QImage expected(w, h, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            // The resolution is read only after a context has been made on the copy. Qt converts
            // point sizes by the resolution of the device, so both images need the same one.
            QImage resolved = expected;  // the resolution a context sets on its target
            QtContext probe(resolved, k.scale);
            expected.setDotsPerMeterX(resolved.dotsPerMeterX());
            expected.setDotsPerMeterY(resolved.dotsPerMeterY());
            QPainter p(&expected);
            p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
            p.scale(k.scale, k.scale);
            // Coming after the scale, this offset is in unscaled units: at scale 2 the baseline
            // starts at pixel 16, 48, as it does for the context below.
            p.translate(8, 24);
            p.setFont(qtFont(k.font, k.kern));
            p.setPen(toQt(style.color));
            p.drawText(QPointF(0, 0), QString::fromUtf8(k.text));
        }
        // Each round makes a new image and a new context, so whatever the second one reuses has
        // outlived the first context.
        for (int round = 0; round < 2; ++round) {
            QImage drawn(w, h, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds uninitialised pixels, which would spoil the exact comparison.
            drawn.fill(Qt::transparent);
            {
                QtContext c(drawn, k.scale);
                c.drawTextAtBaseline(k.text, {8, 24}, style);
            }
            EXPECT_TRUE(drawn == expected) << (round ? "drawn again" : "drawn first");
        }
    }
}
