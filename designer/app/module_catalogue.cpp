/*
 * Collects what is known of each module type into one JSON array and writes that array to a file.
 * The fixed facts come from the type table and the parts table; the parameter names come from a
 * module that is made for the purpose and dropped again. Members keep the order of insertion, so
 * the order of the assignments is the order in the file.
 */
#include "designer/app/module_catalogue.h"

#include "core/document/catalogue.h"
#include "core/document/parts.h"
#include "core/modules/factories.h"
#include "platform/bundle/file_ops.h"

namespace zul::designer {
namespace {

using Ordered = nlohmann::ordered_json;

// A null name becomes an empty string, so the names after it keep their positions.
Ordered names(const zul::parts::Triple& triple) {
    Ordered out = Ordered::array();
    for (const char* name : triple) out.push_back(name ? name : "");
    return out;
}

}  // namespace

Ordered moduleCatalogue() {
    Ordered all = Ordered::array();
    for (const zul::ModuleType& type : zul::moduleTypes()) {
        const zul::parts::Parts& parts = zul::parts::of(type.key);
        Ordered two = Ordered::array();
        Ordered params = Ordered::array();
        if (const std::unique_ptr<zul::Module> module = zul::makeModule(type.key)) {
            for (const zul::ParamInfo& p : module->params()) {
                // Only a parameter with exactly two labels goes into "two"; every parameter is
                // listed in "params".
                if (p.labels.size() == 2) two.push_back({{"name", p.name}, {"values", Ordered::array({p.labels[0], p.labels[1]})}});
                params.push_back(p.name);
            }
        }
        Ordered entry = Ordered::object();
        entry["parts"] = {{"knob", names(parts.knob)},
                          {"power", names(parts.power)},
                          {"sw", names(parts.sw)},
                          {"push", names(parts.push)},
                          {"meter", names(parts.meter)}};
        entry["key"] = type.key;
        entry["title"] = type.name;
        entry["cat"] = type.category;
        entry["knob"] = type.knobStyle;
        entry["face"] = type.face;
        entry["meter"] = type.meter ? type.meter : "";
        entry["color"] = type.color;
        entry["front"] = type.controls;
        entry["two"] = std::move(two);
        entry["params"] = std::move(params);
        all.push_back(std::move(entry));
    }
    return all;
}

bool writeModuleCatalogue(const std::filesystem::path& file) {
    // Invalid UTF-8 is replaced in the output; the default handler would throw instead.
    const std::string text = moduleCatalogue().dump(2, ' ', false, Ordered::error_handler_t::replace) + "\n";
    return zul::bundle::writeFileAtomic(file, QByteArray::fromStdString(text));
}

}  // namespace zul::designer
