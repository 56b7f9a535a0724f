/*
 * Moves pixels between Qt images and the drawing layer's own image and bitmap types. Decoded bytes
 * and raw rows both pass through fromQImage, which brings them to 32-bit premultiplied ARGB, the
 * layout the pixel readers rely on when they cast scan lines to QRgb. An Image reaches its pixels
 * through a shared pointer to const data, and its methods here check for a null pointer first. A
 * Bitmap owns one buffer and a context drawing into it, and its snapshots are cut loose from that
 * buffer.
 */
#include "platform/gfx/image.h"

#include <QBuffer>
#include <QByteArray>
#include <cstring>

#include "platform/gfx/qt_private.h"

namespace zul::gfx {
namespace {

// Divides the colour by alpha, with a / 2 added to round to nearest: v = 64 at a = 128 gives
// (16320 + 64) / 128 = 128. Zero alpha returns early because it has no colour to recover and would
// divide by zero; the cap at 255 keeps a channel larger than its alpha from wrapping in the 8-bit
// cast.
Rgba8 unpremultiplied(QRgb p) {
    const int a = qAlpha(p);
    if (a == 0) return {};
    auto un = [a](int v) { return static_cast<std::uint8_t>(std::min(255, (v * 255 + a / 2) / a)); };
    return {un(qRed(p)), un(qGreen(p)), un(qBlue(p)), static_cast<std::uint8_t>(a)};
}

// Coordinates outside the image read as transparent black. A null QImage has zero width and
// height, so it takes that path too and its scan lines are not touched.
Rgba8 pixelOf(const QImage& img, int x, int y) {
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return {};
    return unpremultiplied(reinterpret_cast<const QRgb*>(img.constScanLine(y))[x]);
}

// Channels are taken out with qRed and its kin rather than by copying rows, so the byte order R,
// G, B, A does not depend on the machine's. Unlike pixelOf, this leaves the colours multiplied by
// alpha.
std::vector<std::uint8_t> rgbaOf(const QImage& img) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(img.width()) * img.height() * 4);
    std::size_t i = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            out[i++] = static_cast<std::uint8_t>(qRed(row[x]));
            out[i++] = static_cast<std::uint8_t>(qGreen(row[x]));
            out[i++] = static_cast<std::uint8_t>(qBlue(row[x]));
            out[i++] = static_cast<std::uint8_t>(qAlpha(row[x]));
        }
    }
    return out;
}

}  // namespace

Image fromQImage(const QImage& image, double scale) {
    if (image.isNull()) return {};
    auto d = std::make_shared<ImageData>();
    // When the format already matches, Qt shares the pixel buffer instead of copying it, so a
    // caller that goes on writing to its image behind Qt's back must pass a copy.
    d->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    d->scale = scale > 0 ? scale : 1;
    return Image(std::move(d));
}

QImage toQImage(const Image& image) {
    return image.isNull() ? QImage() : image.data()->image;
}

Image Image::decode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    ensureGuiApplication();  // image format plug-ins (JPEG) are found through the application
    QImage img;
    // fromRawData wraps the caller's bytes without copying; they need to live just until
    // loadFromData returns, as decoding ends there.
    const QByteArray raw =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    if (!img.loadFromData(raw) || img.width() < 1 || img.height() < 1) return {};
    return fromQImage(img, 1);
}

Image Image::fromRGBX(int width, int height, const std::uint8_t* data, int bytesPerRow) {
    // bytesPerRow may exceed width * 4 when the source rows are padded; the surplus bytes are
    // skipped.
    if (width < 1 || height < 1 || !data || bytesPerRow < width * 4) return {};
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) return {};
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = data + static_cast<std::size_t>(y) * bytesPerRow;
        QRgb* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
        // qRgb sets alpha to 255, and at full alpha premultiplied and straight colours are the
        // same, so the channels go in unscaled.
        for (int x = 0; x < width; ++x) dst[x] = qRgb(src[4 * x], src[4 * x + 1], src[4 * x + 2]);
    }
    return fromQImage(img, 1);
}

int Image::pixelWidth() const {
    return data_ ? data_->image.width() : 0;
}
int Image::pixelHeight() const {
    return data_ ? data_->image.height() : 0;
}
double Image::scale() const {
    return data_ ? data_->scale : 1;
}
Size Image::size() const {
    return {pixelWidth() / scale(), pixelHeight() / scale()};
}
std::uint64_t Image::identity() const {
    return data_ ? static_cast<std::uint64_t>(data_->image.cacheKey()) : 0;
}
Rgba8 Image::pixel(int x, int y) const {
    return data_ ? pixelOf(data_->image, x, y) : Rgba8{};
}
std::vector<std::uint8_t> Image::rgba() const {
    return data_ ? rgbaOf(data_->image) : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> Image::encodePng() const {
    if (!data_) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!data_->image.save(&buffer, "PNG")) return {};
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool Image::writePng(const std::filesystem::path& file) const {
    constexpr int kFastest = 80;  // Qt's quality for zlib level 1
    return data_ && data_->image.save(QString::fromStdString(file.string()), "PNG", kFastest);
}

// A scale that is not positive becomes 1, so size() can divide by it. With a bad size the image
// stays null, yet a context is still made, so context() has an object to return even when valid()
// is false.
Bitmap::Bitmap(int pixelWidth, int pixelHeight, double scale) : d_(std::make_unique<BitmapData>()) {
    d_->scale = scale > 0 ? scale : 1;
    if (pixelWidth > 0 && pixelHeight > 0)
        d_->image = QImage(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it has to be cleared before anything is blended
    // onto it.
    if (!d_->image.isNull()) d_->image.fill(Qt::transparent);
    d_->context = std::make_unique<QtContext>(d_->image, d_->scale);
}

Bitmap::~Bitmap() {
    // The context paints on the image held in the same data, so it goes first; a painter must be
    // finished before its device is destroyed.
    d_->context.reset();
}

bool Bitmap::valid() const {
    return !d_->image.isNull();
}
int Bitmap::pixelWidth() const {
    return d_->image.width();
}
int Bitmap::pixelHeight() const {
    return d_->image.height();
}
double Bitmap::scale() const {
    return d_->scale;
}
Size Bitmap::size() const {
    return {pixelWidth() / d_->scale, pixelHeight() / d_->scale};
}
Context& Bitmap::context() {
    return *d_->context;
}

Image Bitmap::image() const {
    if (!valid()) return {};
    // A deep copy: the painter keeps writing into the bitmap's own buffer.
    return fromQImage(d_->image.copy(), d_->scale);
}

Rgba8 Bitmap::pixel(int x, int y) const {
    return pixelOf(d_->image, x, y);
}

std::vector<std::uint8_t> Bitmap::rgba() const {
    return rgbaOf(d_->image);
}

void Bitmap::clear(Color c) {
    if (!valid()) return;
    // constBits does not detach, whereas bits() could move the image to a fresh buffer if it were
    // shared, leaving the context's painter on the old one.
    std::uint8_t* bits = const_cast<std::uint8_t*>(d_->image.constBits());
    const QColor q = toQt(c);
    // The pixels are overwritten, not blended, and the context's clip and transform play no part.
    // Since the writes bypass the painter, the colour must be premultiplied by hand to suit the
    // format.
    const QRgb v = qPremultiply(q.rgba());
    for (int y = 0; y < d_->image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(bits + static_cast<std::size_t>(y) * d_->image.bytesPerLine());
        std::fill(row, row + d_->image.width(), v);
    }
}

}  // namespace zul::gfx
