// The design parser and loader: a file opened as the designer opens it, its
// text written back and read again, and the chain, engine and preset table
// an exported plug-in builds from it.
#include <cstddef>
#include <cstdint>

#include "core/document/design_file.h"
#include "core/document/design_io.h"
#include "core/document/design_limits.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/engine/harvest.h"
#include "core/engine/preset_table.h"
#include "core/modules/factories.h"
#include "fuzz/fuzz_input.h"

using zul::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<zul::Json> loaded = zul::loadDesign(zul::fuzz::asFile(data, size));
    if (!loaded) return 0;
    zul::Json design = zul::deepMutable(*loaded);
    migrateBrand(design);

    // Whatever was read is written so that it reads back, and unchanged.
    const std::string text = zul::designText(design);
    const std::optional<zul::Json> again = zul::parseDesign(text);
    require(again.has_value());
    require(zul::designText(*again) == text);

    zul::Engine engine;
    engine.build(zul::chainFromDesign(design), zul::makeModule);
    require(engine.slots().size() <= zul::kMaxSlots);
    const std::vector<zul::PresetRow> presets = zul::presetsFromDesign(design, engine.params());
    for (const zul::PresetRow& row : presets) require(row.values.size() == engine.params().size());
    zul::harvestValues(design, engine);
    return 0;
}
