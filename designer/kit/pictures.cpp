/*
 * Keeps the user's pictures inside the design as Base64 text. Importing decodes a file, shrinks
 * and encodes it; keying out decodes a stored picture, clears its background and encodes the
 * result as a further picture. Both end in storeEncoded, which reuses an identical entry or draws
 * a new id. Neither one writes the picture keys that refer to an id, so the caller must set these
 * before pruneImages runs, or the new entry is removed as unused.
 */
#include "designer/kit/pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace zul::designer {
namespace {

std::optional<std::string> storeEncoded(zul::Json& design, const QByteArray& bytes, const RandomSource& random) {
    // An empty array is how encode reports failure; the design is then left untouched.
    if (bytes.isEmpty()) return std::nullopt;
    if (!design.contains("images") || !design["images"].is_object()) design["images"] = zul::Json::object();
    std::string text = bytes.toBase64().toStdString();
    // The same picture chosen again (for another place, or after a try that
    // seemed to do nothing) is stored once: its id is used again.
    for (const auto& [id, stored] : design["images"].items())
        if (stored.is_string() && stored.get_ref<const std::string&>() == text) return id;
    const std::string id = newPictureId(design, random);
    design["images"][id] = std::move(text);
    return id;
}

// A negative quality leaves the writer's default.
QByteArray encode(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image)) return {};
    return bytes;
}

}  // namespace

double keyTolerance(double tolerance) {
    // Tested before the clamp, which would let NaN through and turn infinity into 0 or 1.
    if (!std::isfinite(tolerance)) return kDefaultKeyTolerance;
    return std::clamp(tolerance, 0.0, 1.0);
}

std::string newPictureId(const zul::Json& design, const RandomSource& random) {
    static const char hex[] = "0123456789ABCDEF";
    const zul::Json& images = zul::ddict(design, "images");
    // Eight hexadecimal characters can repeat: draw again while the id is
    // taken, and past a run of bad luck (a broken source) count upwards.
    std::string id(8, '0');
    for (int attempt = 0; attempt < 64; ++attempt) {
        // The mask keeps the index inside hex even if the source returns more than 15.
        for (char& c : id) c = hex[random(16) & 15];
        if (!images.contains(id)) return id;
    }
    for (std::uint32_t n = 0;; ++n) {
        // Fills the id from its last character, lowest four bits first: n = 26 gives "0000001A".
        for (int i = 0; i < 8; ++i) id[7 - i] = hex[(n >> (4 * i)) & 15];
        if (!images.contains(id)) return id;
    }
}

std::optional<std::string> importImage(zul::Json& design, const std::filesystem::path& file,
                                       const RandomSource& random, ImportFailure* failure) {
    ImportFailure none;
    ImportFailure& why = failure ? *failure : none;
    why = ImportFailure::None;
    const QString name = QFile::decodeName(file.c_str());
    QImageReader reader(name);
    reader.setAutoTransform(true);
    // The size the header gives; pixels beyond the decoder's limit are read
    // at the size the picture is stored at, where the decoder can scale.
    const QSize full = reader.size();
    // Memory at 4 bytes a pixel, rounded up to whole megabytes: 10000 × 8000 pixels need 306. A
    // header without a size counts as 0 and so takes the plain path; a limit of 0 means the
    // decoder has none.
    const qint64 megabytes = full.isValid() ? (qint64(full.width()) * full.height() * 4 + (1 << 20) - 1) >> 20 : 0;
    const bool tooLarge = megabytes > QImageReader::allocationLimit() && QImageReader::allocationLimit() > 0;
    if (tooLarge) reader.setScaledSize(full.scaled(kMaxPicturePixels, kMaxPicturePixels, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull() && tooLarge && megabytes <= kMaxDecodeMegabytes) {
        // This decoder reads the whole picture first: allowed within a bound, for this read only.
        const int limit = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(static_cast<int>(megabytes) + 1);
        // A fresh reader is needed, since the first one still has the reduced size set.
        QImageReader whole(name);
        whole.setAutoTransform(true);
        image = whole.read();
        // The limit is shared by the whole process, so it is put back whether or not the read
        // succeeded.
        QImageReader::setAllocationLimit(limit);
    }
    if (image.isNull() || image.width() < 1) {
        why = tooLarge ? ImportFailure::TooLarge : ImportFailure::NotAPicture;
        return std::nullopt;
    }
    // Capped at 1 so small pictures are never enlarged: 2800 × 1400 gets 0.5 and becomes 1400 ×
    // 700. The lower bound of 1 below keeps very thin pictures alive, as 5600 × 2 would otherwise
    // get height 0.
    const double scale = std::min(double(kMaxPicturePixels) / std::max(image.width(), image.height()), 1.0);
    const int w = std::max(1, static_cast<int>(image.width() * scale));
    const int h = std::max(1, static_cast<int>(image.height() * scale));
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (w != image.width() || h != image.height())
        image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // The file name's extension decides, not the content: a PNG named ".jpg" is stored as JPEG and
    // loses its transparency.
    const QByteArray bytes = extension == ".png" ? encode(image, "png", -1)
                                                 : encode(image.convertToFormat(QImage::Format_RGB32), "jpeg", 82);
    return storeEncoded(design, bytes, random);
}

namespace {

// A stored picture, decoded into premultiplied RGBA; null when it is missing,
// undecodable or smaller than 2 × 2 pixels.
QImage storedPicture(const zul::Json& design, std::string_view id) {
    const std::string* text = zul::dstrPtr(zul::ddict(design, "images"), id);
    if (!text || text->empty()) return {};
    QImage image = QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(*text)));
    if (image.isNull() || image.width() < 2 || image.height() < 2) return {};
    // This format fixes the byte order as red, green, blue, alpha, which the pixel loops index
    // directly.
    return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

// The mean of the picture's four corners, per channel, unrounded.
std::array<double, 3> cornerMean(const QImage& image) {
    // Values are premultiplied, so a fully transparent corner counts as black. Red values 200,
    // 200, 210 and 210 give 205.
    const int w = image.width(), h = image.height();
    const auto px = [&](int x, int y) { return image.constScanLine(y) + 4 * x; };
    const std::uint8_t* corners[4] = {px(0, 0), px(w - 1, 0), px(0, h - 1), px(w - 1, h - 1)};
    std::array<double, 3> key{0, 0, 0};
    for (const std::uint8_t* c : corners)
        for (int k = 0; k < 3; ++k) key[static_cast<std::size_t>(k)] += 0.25 * c[k];
    return key;
}

}  // namespace

std::optional<std::string> keyOutImage(zul::Json& design, std::string_view id, double tolerance,
                                       const RandomSource& random, std::optional<int> chosen) {
    // Works on a decoded copy; the stored original stays in "images", so it can be keyed again
    // with other settings.
    QImage image = storedPicture(design, id);
    if (image.isNull()) return std::nullopt;
    tolerance = keyTolerance(tolerance);

    const int w = image.width(), h = image.height();
    const std::array<double, 3> key =
        chosen ? std::array<double, 3>{double((*chosen >> 16) & 0xFF), double((*chosen >> 8) & 0xFF),
                                       double(*chosen & 0xFF)}
               : cornerMean(image);

    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = row + 4 * x;
            if (p[3] == 0) continue;
            // The largest channel difference as a fraction of full scale. With a white key and
            // tolerance 0.12, a grey of 230 is 0.098 away and vanishes, 215 is 0.157 away and
            // keeps a factor of 0.61, and 200 is 0.216 away and stays as it is.
            const double d = std::max({std::fabs(p[0] - key[0]), std::fabs(p[1] - key[1]), std::fabs(p[2] - key[2])}) / 255;
            double factor;
            if (d <= tolerance) {
                factor = 0;
            } else if (d < tolerance + 0.06) {
                factor = (d - tolerance) / 0.06;
                if (factor >= 1) continue;
            } else {
                continue;
            }
            // Colour is scaled along with alpha because the pixels are premultiplied; lowering
            // alpha alone would leave colour values above it.
            for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(std::lround(p[k] * factor));
        }
    }
    // PNG, because JPEG would lose the transparency just made.
    return storeEncoded(design, encode(image, "png", -1), random);
}

std::optional<int> cornerColour(const zul::Json& design, std::string_view id) {
    const QImage image = storedPicture(design, id);
    if (image.isNull()) return std::nullopt;
    const std::array<double, 3> mean = cornerMean(image);
    return static_cast<int>(std::lround(mean[0])) << 16 | static_cast<int>(std::lround(mean[1])) << 8 |
           static_cast<int>(std::lround(mean[2]));
}

std::optional<int> chosenKeyColour(const zul::Json& dictionary, std::string_view key) {
    const std::string name = std::string(key) + "KeyColor";
    if (!zul::dstrPtr(dictionary, name)) return std::nullopt;
    // The fallback -1 lies outside the colour range and so marks text that is no colour.
    const int colour = zul::dcolor(dictionary, name, -1);
    return colour >= 0 ? std::optional<int>(colour) : std::nullopt;
}

void pruneImages(zul::Json& design) {
    if (!design.is_object() || !design.contains("images") || !design["images"].is_object()) return;
    std::set<std::string> used;
    const auto collect = [&](const zul::Json& dict, std::initializer_list<const char*> keys) {
        for (const char* key : keys)
            if (const std::string* id = zul::dstrPtr(dict, key)) used.insert(*id);
    };
    // The Source keys count as uses too, so the original behind a keyed-out picture survives. A
    // new picture key must be added to these lists, or its picture is deleted here.
    collect(design, {"backgroundImage", "inImage", "outImage", "stripImage", "rackImage", "backgroundImageSource",
                     "inImageSource", "outImageSource", "stripImageSource", "rackImageSource"});
    for (const zul::Json& slot : zul::darr(design, "slots")) collect(slot, {"image", "imageSource"});
    zul::Json& images = design["images"];
    for (auto it = images.begin(); it != images.end();) {
        if (used.count(it.key())) {
            ++it;
        } else {
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            it = images.erase(it);
        }
    }
}

// The picture key itself stays: for "inImage" only "inImageSource", "inImageKeyTol" and
// "inImageKeyColor" go.
void clearKeyOut(zul::Json& dictionary, std::string_view key) {
    if (!dictionary.is_object()) return;
    dictionary.erase(std::string(key) + "Source");
    dictionary.erase(std::string(key) + "KeyTol");
    dictionary.erase(std::string(key) + "KeyColor");
}

}  // namespace zul::designer
