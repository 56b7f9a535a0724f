/*
 * Derives the three Turtle files of a bundle from a design, and keeps the order of port symbols
 * steady from one export to the next. applyLv2PortTable comes first: it merges the design's table
 * with that of the bundle being replaced and stores the result in the design, which writeLv2Files
 * later describes. lv2SymbolsOf reads symbols back out of Turtle, the fallback when the earlier
 * bundle's design yields no table.
 */
#include "designer/app/export_lv2.h"

#include <QByteArray>
#include <QStringDecoder>
#include <algorithm>
#include <system_error>

#include "core/document/design_io.h"
#include "designer/app/export_turtle.h"
#include "designer/template/lv2_ports.h"
#include "designer/template/lv2_uri.h"
#include "platform/bundle/file_ops.h"

namespace zul::designer {
namespace {

namespace fs = std::filesystem;

bool writeText(const fs::path& path, const std::string& text) {
    return zul::bundle::writeFileAtomic(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace

std::string writeLv2Files(const fs::path& bundle, const zul::Json& design, std::string* error) {
    const Lv2Description plugin = lv2Description(design);
    // All three texts come from one description and are complete before the first write. A failed
    // write ends the loop, and files written before it stay in the bundle.
    const std::pair<const char*, std::string> files[] = {
        {kLv2Manifest, manifestTtl(plugin)},
        {kLv2PluginFile, pluginTtl(plugin)},
        {kLv2PresetsFile, presetsTtl(plugin)},
    };
    std::error_code ec;
    for (const auto& [name, text] : files) {
        const fs::path path = bundle / name;
        fs::create_directories(path.parent_path(), ec);
        if (!writeText(path, text)) {
            if (error) *error = "Could not write " + path.string();
            return {};
        }
    }
    return "• LV2 plug-in " + plugin.uri + ": " + std::to_string(plugin.ports.portCount()) + " ports, " +
           std::to_string(plugin.presets.size()) + " presets\n";
}

std::string applyLv2PortTable(zul::Json& design, const fs::path& earlier, std::string* error) {
    std::vector<std::string> base = zul::plugin::storedPortTable(design);
    if (!earlier.empty()) {
        // The bundle it replaces says what hosts know, from its design, else
        // from its Turtle. A design whose table fell behind it (an undo, an
        // older copy of the document) takes the bundle's; a table that went
        // its own way keeps its order, the bundle's other symbols after it.
        std::vector<std::string> known;
        if (const auto old = zul::loadDesign(earlier / "Contents" / "Resources" / "design.json"))
            known = zul::plugin::storedPortTable(*old);
        // Also reached when the earlier design loads but holds no table. Fixed port symbols and
        // repeats are dropped; the listed order is kept, because position gives a port its
        // meaning.
        if (known.empty()) {
            for (std::string& symbol : lv2SymbolsOf(earlier))
                if (zul::plugin::isPortSymbol(symbol) && !zul::plugin::isFixedPortSymbol(symbol) &&
                    std::find(known.begin(), known.end(), symbol) == known.end())
                    known.push_back(std::move(symbol));
        }
        // The size test keeps std::equal from reading past the end of known. Design a, b against
        // bundle a, b, c takes all three; a, c against a, b becomes a, c, b. An empty table counts
        // as a prefix, so it takes the bundle's.
        if (known.size() >= base.size() && std::equal(base.begin(), base.end(), known.begin()))
            base = std::move(known);
        else
            base = zul::plugin::extendedPortTable(std::move(base), known);
    }
    // Describing a copy leaves the design untouched if the limit check below fails.
    zul::Json withBase = design;
    withBase[zul::plugin::kPortTableKey] = base;
    const Lv2Description plugin = lv2Description(withBase);
    const std::vector<std::string>& table = plugin.ports.table;
    if (base.size() > zul::plugin::kMaxPortTable || table.size() > zul::plugin::kMaxPortTable) {
        if (error)
            *error = "The plugin has had more than " + std::to_string(zul::plugin::kMaxPortTable) +
                     " different controls under its codes. Give it new codes (a new plugin) to export it.";
        return {};
    }
    design[zul::plugin::kPortTableKey] = table;
    if (base.empty() || table == base) return "• Ports: " + std::to_string(plugin.ports.portCount()) + "\n";
    // Unsigned subtraction, so it relies on the table never being shorter than base: growing from
    // 5 to 7 symbols reports 2 added.
    std::size_t added = table.size() - base.size();
    std::size_t unused = 0;
    for (const int entry : plugin.ports.entryOfPort) unused += entry < 0 ? 1 : 0;
    return "• The plugin's ports changed since its last export: " + std::to_string(added) +
           " new control(s) added after the others, " + std::to_string(unused) +
           " control(s) no longer in the chain kept as unused ports, so hosts' saved settings keep their meaning\n";
}

std::vector<std::string> lv2SymbolsOf(const fs::path& bundle) {
    std::vector<std::string> symbols;
    const auto text = zul::bundle::readWholeFile(bundle / kLv2PluginFile);
    if (!text) return symbols;
    const std::string_view ttl(text->constData(), static_cast<std::size_t>(text->size()));
    constexpr std::string_view key = "lv2:symbol \"";
    // A plain text search, not a Turtle parser: the key includes one space and the opening quote.
    // A match at 100 puts the symbol at 112, and it runs up to the next quote.
    for (std::size_t at = ttl.find(key); at != std::string_view::npos; at = ttl.find(key, at)) {
        at += key.size();
        const std::size_t end = ttl.find('"', at);
        if (end == std::string_view::npos) break;
        symbols.emplace_back(ttl.substr(at, end - at));
    }
    return symbols;
}

bool isUtf8Path(const fs::path& path) {
    const std::string& bytes = path.native();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Converting to QString is what runs the decoder, so hasError() means nothing without this
    // otherwise unused variable. Stateless makes a sequence cut off at the end an error too, such
    // as a path ending in a lone 0xC3 byte.
    [[maybe_unused]] const QString decoded = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !utf8.hasError();
}

}  // namespace zul::designer
