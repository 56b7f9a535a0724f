/*
 * Builds new design data from fixed defaults and from the module catalogue. makeSlot looks the
 * type up, then passes the chosen title through uniqueTitle, which compares it with the slots
 * already in the design. The design is only read, so append each slot before making the next one;
 * otherwise two slots can receive the same title.
 */
#include "core/document/qt/design_new.h"

#include <QSet>

#include "core/document/catalogue.h"
#include "core/document/qt/strings.h"

namespace zul {

using zul::Json;

Json blankDesign(const QString& name, const QString& subtitle) {
    return Json{
        {"format", 2},
        {"name", zul::str(name)},
        {"subtitle", zul::str(subtitle)},
        {"brand", "KORVANDE"},
        {"manufacturer", "Kvnd"},
        {"subtype", ""},
        {"version", "1.0.0"},
        {"skin", "ORIGINAL LOOK"},
        {"layout", "RACK"},
        {"titleFont", "Futura-Bold"},
        {"strip", true},
        {"rows", 3},
        {"knobSize", 1},
        {"showInput", true},
        {"showOutput", true},
        {"labels", Json::object()},
        {"global", {{"AUTO GAIN", 0}, {"INPUT", 0}, {"MIX", 100}, {"OUTPUT", 0}}},
        {"images", Json::object()},
        {"slots", Json::array()},
        {"presets", Json::array()},
    };
}

std::optional<Json> makeSlot(const Json& design, std::string_view key, const Json& values, const QString& title) {
    const zul::ModuleType* type = zul::findModuleType(key);
    if (!type) return std::nullopt;
    // Explicitly an array, so a type without controls still gets an empty list.
    Json controls = Json::array();
    for (const std::string& param : type->controls) controls.push_back({{"param", param}});
    // Tests for null, not empty: an empty but non-null title is kept and does not bring in the
    // short title.
    const QString wanted = title.isNull() ? zul::ns(shortTitle(*type)) : title;
    return Json{
        {"key", type->key},
        {"title", zul::str(uniqueTitle(design, wanted, -1))},
        {"color", zul::colorString(type->color)},
        {"on", true},
        {"meter", type->meter},
        {"values", values.is_object() ? values : Json::object()},
        {"controls", std::move(controls)},
    };
}

QString uniqueTitle(const Json& design, const QString& title, long long skip) {
    QSet<QString> taken;
    const Json& chain = zul::darr(design, "slots");
    // A skip of -1 matches no index, and elements that are not objects hold no title.
    for (std::size_t i = 0; i < chain.size(); ++i)
        if (static_cast<long long>(i) != skip && chain[i].is_object())
            taken.insert(zul::ns(zul::dstr(chain[i], "title")).toUpper());
    const QString upper = title.toUpper();
    // Numbers are added to the full upper-case title: with "EQ" and "EQ 2" taken, "eq" becomes "EQ
    // 3", while "EQ 2" becomes "EQ 2 2".
    QString candidate = upper;
    // Ends after at most taken.size() + 1 tries. One arg() call, so a "%1" in the title stays text.
    for (int n = 2; taken.contains(candidate); ++n) candidate = QStringLiteral("%1 %2").arg(upper, QString::number(n));
    return candidate;
}

}  // namespace zul
