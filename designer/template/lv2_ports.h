#pragma once
// The parameter ports of an exported plug-in and the flat entries behind
// them. A port's index never changes meaning under one URI: the design keeps
// the port table (kPortTableKey, the symbols of ports kFirstParamPort, +1, ...
// in order), an export appends the symbols of new entries at its end, and a
// symbol whose entry is gone keeps its index as an inert input. The DSP, the
// UI and the export all map a flat entry to its port through its symbol by
// portMapOf, so the three agree whatever the design's history. Header only:
// the designer and both faces of the executable use it.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/design.h"
#include "core/face/flat_param.h"
#include "designer/template/lv2_uri.h"

namespace zul::plugin {

// The design's key for the port table: an array of symbol texts.
inline constexpr const char* kPortTableKey = "lv2Ports";
// A stored table longer than this, or a symbol longer than kMaxSymbolBytes,
// is not read (the table then counts as absent).
inline constexpr std::size_t kMaxPortTable = 1024;
inline constexpr std::size_t kMaxSymbolBytes = 128;

// The symbols of the fixed ports, which no parameter port may take.
inline bool isFixedPortSymbol(std::string_view symbol) {
    static constexpr std::string_view kFixed[] = {"in_l",    "in_r",   "out_l",   "out_r",    "latency",
                                                  "control", "notify", "enabled", "freewheel"};
    for (const std::string_view fixed : kFixed)
        if (symbol == fixed) return true;
    return false;
}

// A C identifier of at most kMaxSymbolBytes bytes.
inline bool isPortSymbol(std::string_view symbol) {
    if (symbol.empty() || symbol.size() > kMaxSymbolBytes || (symbol[0] >= '0' && symbol[0] <= '9')) return false;
    for (const char c : symbol)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Unique C identifiers for the flat entries, folded from their names
// ("COMP · THRESHOLD" -> "comp_threshold"), never a fixed port's symbol;
// later duplicates get "_2", "_3", ...
inline std::vector<std::string> portSymbols(const std::vector<FlatParam>& params) {
    std::set<std::string, std::less<>> taken;
    std::vector<std::string> symbols;
    symbols.reserve(params.size());
    for (const FlatParam& p : params) {
        std::string folded;
        for (const char c : p.name) {
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
                folded += c;
            } else if (c >= 'A' && c <= 'Z') {
                folded += static_cast<char>(c - 'A' + 'a');
            } else if (!folded.empty() && folded.back() != '_') {
                folded += '_';
            }
        }
        while (!folded.empty() && folded.back() == '_') folded.pop_back();
        if (folded.empty()) folded = "param";
        if (folded[0] >= '0' && folded[0] <= '9') folded = "p_" + folded;
        if (folded.size() > kMaxSymbolBytes - 8) folded.resize(kMaxSymbolBytes - 8);
        std::string symbol = folded;
        for (int n = 2; taken.contains(symbol) || isFixedPortSymbol(symbol); ++n)
            symbol = folded + "_" + std::to_string(n);
        taken.insert(symbol);
        symbols.push_back(std::move(symbol));
    }
    return symbols;
}

// The port table the design keeps; empty when it has none, when it is not
// an array of texts, or when it is longer than kMaxPortTable. Texts that are
// no port symbol, a fixed port's symbol or a repeat are left out.
inline std::vector<std::string> storedPortTable(const Json& design) {
    std::vector<std::string> table;
    if (!design.is_object()) return table;
    const auto found = design.find(kPortTableKey);
    if (found == design.end() || !found->is_array() || found->size() > kMaxPortTable) return table;
    std::set<std::string, std::less<>> seen;
    for (const Json& item : *found) {
        if (!item.is_string()) return {};
        const std::string& symbol = item.get_ref<const std::string&>();
        if (!isPortSymbol(symbol) || isFixedPortSymbol(symbol) || !seen.insert(symbol).second) continue;
        table.push_back(symbol);
    }
    return table;
}

// `stored` followed by each of `symbols` it does not hold yet, in order.
inline std::vector<std::string> extendedPortTable(std::vector<std::string> stored,
                                                  const std::vector<std::string>& symbols) {
    const std::set<std::string, std::less<>> held(stored.begin(), stored.end());
    for (const std::string& symbol : symbols)
        if (!held.contains(symbol)) stored.push_back(symbol);
    return stored;
}

// The parameter ports of a design with the flat list `params`.
struct PortMap {
    std::vector<std::string> table;         // symbol of port kFirstParamPort + k
    std::vector<int> entryOfPort;           // per table position: the flat entry, or -1 (inert)
    std::vector<std::uint32_t> portOfEntry;  // per flat entry: its port index

    std::uint32_t portCount() const { return kFirstParamPort + static_cast<std::uint32_t>(table.size()); }
    // The flat entry a port drives; -1 for a fixed, inert or unknown port.
    int entryOf(std::uint32_t port) const {
        if (port < kFirstParamPort || port - kFirstParamPort >= entryOfPort.size()) return -1;
        return entryOfPort[port - kFirstParamPort];
    }
};

// The map of the design's stored table extended by the entries' symbols.
// Allocates.
inline PortMap portMapOf(const Json& design, const std::vector<FlatParam>& params) {
    PortMap map;
    const std::vector<std::string> symbols = portSymbols(params);
    map.table = extendedPortTable(storedPortTable(design), symbols);
    map.entryOfPort.assign(map.table.size(), -1);
    map.portOfEntry.resize(params.size());
    for (std::size_t k = 0; k < map.table.size(); ++k) {
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            if (symbols[i] != map.table[k]) continue;
            map.entryOfPort[k] = static_cast<int>(i);
            map.portOfEntry[i] = kFirstParamPort + static_cast<std::uint32_t>(k);
            break;
        }
    }
    return map;
}

}  // namespace zul::plugin
