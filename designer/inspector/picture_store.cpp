/*
 * Keeps pictures inside the design's JSON and drops those no longer referred to. importImage
 * decodes, shrinks and re-encodes a file, then returns the id it was stored under. The caller has
 * to write that id into a picture key before pruneImages runs, since pruning erases every entry
 * that no known key names. clearKeyOut removes only the side keys, so a source picture they alone
 * named stays until the next prune.
 */
#include "designer/inspector/picture_store.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QUuid>
#include <algorithm>
#include <set>

namespace app {

std::optional<std::string> importImage(zul::Json& design, const std::filesystem::path& file) {
    QImageReader reader(QString::fromStdString(file.string()));
    // Applies the orientation stored in the file, so the size below is that of the upright
    // picture.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull() || image.width() < 1) return std::nullopt;

    // Capped at 1, so small pictures are never enlarged. A 2800 x 700 picture gets scale 0.5 and
    // becomes 1400 x 350; at 2800 x 1 the height truncates to 0 and is raised to 1.
    const double scale = std::min(1400.0 / std::max(image.width(), image.height()), 1.0);
    const int w = std::max(1, static_cast<int>(image.width() * scale));
    const int h = std::max(1, static_cast<int>(image.height() * scale));
    if (w != image.width() || h != image.height())
        image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool png = extension == ".png";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, so only the PNG path keeps transparency.
    const QImage encoded =
        png ? image.convertToFormat(QImage::Format_ARGB32) : image.convertToFormat(QImage::Format_RGB32);
    if (!encoded.save(&buffer, png ? "PNG" : "JPEG", png ? -1 : 82) || bytes.isEmpty()) return std::nullopt;

    // The design is first touched after encoding has succeeded, so a bad file leaves it unchanged.
    if (!design.is_object()) return std::nullopt;
    if (!design.contains("images") || !design["images"].is_object()) design["images"] = zul::Json::object();
    std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper().toStdString();
    design["images"][id] = bytes.toBase64().toStdString();
    return id;
}

void pruneImages(zul::Json& design) {
    if (!design.is_object() || !design.contains("images") || !design["images"].is_object()) return;
    std::set<std::string> used;
    const auto take = [&](const zul::Json& dict, const char* key) {
        if (const std::string* id = zul::dstrPtr(dict, key)) used.insert(*id);
    };
    // The source keys count as uses too, which keeps a picture that only they name.
    for (const char* key :
         {"backgroundImage", "inImage", "outImage", "stripImage", "rackImage", "backgroundImageSource", "inImageSource",
          "outImageSource", "stripImageSource", "rackImageSource"})
        take(design, key);
    for (const zul::Json& slot : zul::darr(design, "slots")) {
        take(slot, "image");
        take(slot, "imageSource");
    }
    zul::Json& images = design["images"];
    for (auto it = images.begin(); it != images.end();) {
        if (used.count(it.key()))
            ++it;
        else
            it = images.erase(it);
    }
}

void clearKeyOut(zul::Json& dict, std::string_view pictureKey) {
    if (!dict.is_object()) return;
    const std::string key(pictureKey);
    dict.erase(key + "Source");
    dict.erase(key + "KeyTol");
}

}  // namespace app
