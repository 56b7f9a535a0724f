// Copies of whole backing stores and of parts of them put every pixel where
// it belongs: small ones and ones past the caches (streamed), at offsets that
// leave rows unaligned, with row ends that are not a whole block.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <string>

#include "platform/gfx/gfx.h"
#include "platform/gfx/qt_context.h"

using namespace zul::gfx;

namespace {

QRgb patternAt(int x, int y) {
    return qRgba(x * 7 & 0xFF, y * 13 & 0xFF, (x ^ y) & 0x7F, 0xFF);
}

QImage pattern(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, patternAt(x, y));
    return img;
}

// The first pixel of `target` that is not `want(x, y)`, or "".
template <class Want>
std::string firstWrong(const QImage& target, Want want) {
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            if (target.pixel(x, y) != want(x, y)) return std::to_string(x) + "," + std::to_string(y);
    return "";
}

struct CopyCase {
    int w, h;  // the pixels put: 1300 x 1000 is past the caches
    QPoint at;
};

TEST(PixelCopy, PutPixelsLandWhereTheyArePut) {
    for (const CopyCase& k : {CopyCase{37, 5, {3, 2}}, CopyCase{1300, 1000, {0, 0}}, CopyCase{1297, 1001, {1, 3}},
                              CopyCase{1300, 1000, {-5, -2}}}) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + " at " + std::to_string(k.at.x()));
        QImage target(1310, 1010, QImage::Format_ARGB32_Premultiplied);
        target.fill(qRgba(9, 9, 9, 255));
        const QRect into = QRect(k.at, QSize(k.w, k.h)) & target.rect();
        {
            QtContext c(target, 1);
            c.putDevicePixels(pattern(k.w, k.h), k.at);
        }
        EXPECT_EQ(firstWrong(target,
                             [&](int x, int y) {
                                 return into.contains(x, y) ? patternAt(x - k.at.x(), y - k.at.y())
                                                            : qRgba(9, 9, 9, 255);
                             }),
                  "");
    }
}

// A big backdrop put back over a region with a hole, and past the backdrop's
// edge: its pixels inside both, transparent in the region past it, the rest kept.
TEST(PixelCopy, ResetPixelsFromABigBackdrop) {
    QImage target(1310, 1010, QImage::Format_ARGB32_Premultiplied);
    target.fill(qRgba(9, 9, 9, 255));
    const QImage backdrop = pattern(1300, 1000);
    const QRegion region = QRegion(1, 1, 1305, 1005) - QRegion(400, 300, 51, 20);
    {
        QtContext c(target, 1);
        c.save();
        c.resetPixels(region, backdrop);
        c.restore();
    }
    EXPECT_EQ(firstWrong(target,
                         [&](int x, int y) {
                             if (!region.contains(QPoint(x, y))) return qRgba(9, 9, 9, 255);
                             return backdrop.rect().contains(x, y) ? patternAt(x, y) : qRgba(0, 0, 0, 0);
                         }),
              "");
}

}  // namespace
