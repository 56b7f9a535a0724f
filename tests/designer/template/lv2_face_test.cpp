// Exported bundles as LV2 hosts see them: every module type in a plug-in
// that lilv lists, whose Turtle lv2_validate accepts and whose ports describe
// the engine's flat list; audio through lilv equal to the engine's own
// render; the latency port; instances side by side; a run() that allocates
// nothing and takes no page fault.
#include <gtest/gtest.h>
#include <lv2/presets/presets.h>
#include <sys/resource.h>

#include <cmath>
#include <numbers>
#include <set>

#include "core/document/catalogue.h"
#include "core/document/design_limits.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"
#include "designer/app/export_component.h"
#include "designer/app/export_turtle.h"
#include "designer/app/run_tool.h"
#include "designer/template/lv2_ports.h"
#include "designer/template/lv2_uri.h"
#include "tests/designer/template/lv2_host.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using zul::Json;
using zul::test::Lv2Plugin;
using zul::test::Lv2World;

// testSignal, engineRender and the page-fault test's block count all use this rate. Comparing
// engineRender with a plug-in holds only if the plug-in is instantiated at the same rate.
constexpr double kRate = 48000.0;

// Keys become slots in the order given and may repeat. Subtype goes into the plug-in URI together
// with the fixed manufacturer, so each design of a suite needs its own, or lilv could not tell the
// two plug-ins apart.
Json designOf(const std::string& name, const std::string& subtype, const std::vector<std::string>& keys) {
    Json slots = Json::array();
    for (const auto& key : keys) slots.push_back({{"key", key}});
    return {{"name", name},       {"brand", "KORVANDE"}, {"manufacturer", "Kvnd"},
            {"subtype", subtype}, {"version", "1.0.0"},  {"slots", slots}};
}

// The designs of the suite: every module type, twelve to a design (the most
// a chain runs), then the chains of the latency and interleaving cases.
std::vector<Json> suiteDesigns() {
    std::vector<Json> designs;
    std::vector<std::string> keys;
    const auto& types = zul::moduleTypes();
    // Fills designs greedily in catalogue order. With 92 types and twelve slots this gives seven
    // full designs and an eighth with the remaining eight types, named "All 1" to "All 8". Other
    // tests look designs up by these names.
    for (std::size_t i = 0; i < types.size(); ++i) {
        keys.push_back(types[i].key);
        // The second condition flushes a last design that is not full; without it the types left
        // over would be in no plug-in.
        if (keys.size() == zul::kMaxSlots || i + 1 == types.size()) {
            // Both the name and the subtype come from the number of designs so far: the first is
            // "All 1" with "Alax", the eighth "All 8" with "Alhx". The subtype is four characters
            // long only while that count stays within one letter.
            designs.push_back(designOf("All " + std::to_string(designs.size() + 1),
                                       "Al" + std::string(1, static_cast<char>('a' + designs.size())) + "x", keys));
            keys.clear();
        }
    }
    // The design's own MIX is 80 and its one preset sets 50, so the preset test can tell a value
    // taken from the design from one taken from the preset.
    Json presets = designOf("Presets", "Prst", {"COMP_FET", "EQ_PROGRAM"});
    presets["global"] = {{"MIX", 80.0}};
    presets["presets"] = Json::array({{{"name", "Half"}, {"values", {{"MIX", 50.0}}}}});
    designs.push_back(presets);
    designs.push_back(designOf("Limiter Last", "LimL", {"COMP_FET", "MST_LIMITER"}));
    designs.push_back(designOf("Limiter First", "LimF", {"MST_LIMITER", "EQ_PROGRAM"}));
    // Titles a user may type: outside ASCII, repeated, nothing but an emoji.
    Json odd = designOf("Odd Titles", "Oddt", {"COMP_FET", "COMP_FET", "EQ_PROGRAM", "CR_REVERSE"});
    // The last letter is written as \x65 because a hex escape takes in every hex digit that
    // follows: a plain "e" after \xA9 would be read as part of that escape. The first two titles
    // are equal on purpose, to make port names clash.
    const char* titles[] = {"Cr\xC3\xA8me \xC2\xB7 Br\xC3\xBBl\xC3\xA9\x65", "Cr\xC3\xA8me \xC2\xB7 Br\xC3\xBBl\xC3\xA9\x65",
                            "\xF0\x9F\x8E\x9B\xEF\xB8\x8F", "Latency"};
    // The titles pair by index with the four keys above, so a change to one list needs the same
    // change to the other.
    for (std::size_t i = 0; i < 4; ++i) odd["slots"][i]["title"] = titles[i];
    designs.push_back(odd);
    return designs;
}

// Only manufacturer and subtype make the URI; the name plays no part. Both must be present in the
// design as strings.
std::string uriOf(const Json& design) {
    return zul::plugin::pluginUri(design["manufacturer"].get<std::string>(), design["subtype"].get<std::string>());
}

// Deterministic stereo input: the same frame count and seed give the same samples, which the
// comparisons between separate renders rely on. The channels differ in frequency, level and sign
// of the noise, so swapped or merged channels would show. Peaks stay within about 0.35 on the left
// and 0.25 on the right.
std::vector<std::vector<float>> testSignal(std::size_t frames, unsigned seed) {
    std::vector<std::vector<float>> in(2, std::vector<float>(frames));
    std::uint32_t s = seed;
    for (std::size_t i = 0; i < frames; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, which is well defined and part of the generator.
        s = s * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly. Divided by 2^24 and shifted they run from -0.5
        // for 0 to just under 0.5 for 16777215.
        const float noise = static_cast<float>(s >> 8) / 16777216.0f - 0.5f;
        in[0][i] = 0.3f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 220.0 * i / kRate)) + 0.1f * noise;
        in[1][i] = 0.2f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 330.0 * i / kRate)) - 0.1f * noise;
    }
    return in;
}

// The engine's own render of the design, as the designer builds it, in
// blocks of `block` frames.
std::vector<std::vector<float>> engineRender(const Json& design, const std::vector<std::vector<float>>& in,
                                             unsigned block) {
    // A new engine for each call, so no state carries over from an earlier render. It is built,
    // then prepared, then run; `block` must be at least 1, as the loop below advances by it.
    zul::Engine engine;
    engine.build(zul::chainFromDesign(design), zul::makeModule);
    engine.prepare(kRate, 4096, 2);
    const std::size_t frames = in[0].size();
    std::vector<std::vector<float>> out(2, std::vector<float>(frames, 0.0f));
    // Holds for the whole loop, so that denormals are flushed in every block and not only in some.
    const zul::FlushToZeroScope ftz;
    for (std::size_t at = 0; at < frames; at += block) {
        // The last block takes what is left: 1000 frames in blocks of 256 end with one of 232.
        const unsigned n = static_cast<unsigned>(std::min<std::size_t>(block, frames - at));
        const float* src[2] = {in[0].data() + at, in[1].data() + at};
        float* dst[2] = {out[0].data() + at, out[1].data() + at};
        engine.process(src, dst, 2, 2, n);
    }
    return out;
}

// One figure over both channels together. `b` needs two channels at least as long as those of `a`,
// whose lengths set the loop. For two frames per channel and a single difference of 0.2 the result
// is sqrt(0.04 / 4) = 0.1.
double rmsDifference(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b) {
    double sum = 0.0;
    std::size_t count = 0;
    for (int c = 0; c < 2; ++c) {
        // Widened to double before the subtraction, so small differences are not rounded to float
        // first.
        for (std::size_t i = 0; i < a[c].size(); ++i, ++count) sum += std::pow(double{a[c][i]} - b[c][i], 2);
    }
    // With no frames this is 0 / 0, a NaN, which fails both the "less than" and the "equals zero"
    // checks of the callers, so an empty render cannot pass as equal.
    return std::sqrt(sum / static_cast<double>(count));
}

// Exports the whole suite once and shares it among the tests, which is why everything is static:
// gtest makes a new fixture object for each test. The tests treat the designs and bundles as
// read-only and create their own plug-in instances from the shared world.
class Lv2Face : public ::testing::Test {
protected:
    // An ASSERT returns from this function at the first export that fails, so the designs after it
    // are neither exported nor loaded into the world.
    static void SetUpTestSuite() {
        dir = new zul::test::TempDir;
        world = new Lv2World;
        designs = suiteDesigns();
        const zul::designer::ExportTools tools{ZUL_TOOLS_DIR "/zul-sign", ZUL_TOOLS_DIR "/zul-validate"};
        for (const Json& design : designs) {
            const zul::designer::ExportResult result =
                zul::designer::exportComponent(design, ZUL_TEMPLATE_BUNDLE, dir->path(), false, std::nullopt, tools);
            ASSERT_TRUE(result.ok) << result.message;
            // Kept in the order of `designs`.
            bundles.push_back(*result.bundleURL);
            world->load(*result.bundleURL);
        }
    }
    // The world goes first because the bundles it loaded lie in the temporary directory.
    static void TearDownTestSuite() {
        delete world;
        delete dir;
    }

    // Finds the first design of that name and returns a reference into `designs`, which stays
    // valid because the vector does not change after the set-up.
    static const Json& design(const std::string& name) {
        for (const Json& d : designs)
            if (d["name"] == name) return d;
        // A misspelt or vanished name ends the test with a message that names it.
        throw std::logic_error("no design " + name);
    }

    static inline zul::test::TempDir* dir = nullptr;
    static inline Lv2World* world = nullptr;
    static inline std::vector<Json> designs;
    static inline std::vector<fs::path> bundles;
};

// Builds the engine's chain from the same design that was exported and holds port kFirstParamPort
// + n against params()[n]. The ports before that are the fixed ones and have no entry in the flat
// list.
TEST_F(Lv2Face, EveryModuleTypeIsInAListedPluginWhosePortsDescribeTheFlatList) {
    std::set<std::string> covered;
    LilvNode* input = world->uri(LILV_URI_INPUT_PORT);
    LilvNode* control = world->uri(LILV_URI_CONTROL_PORT);
    LilvNode* enumeration = world->uri(LV2_CORE_PREFIX "enumeration");
    LilvNode* logarithmic = world->uri("http://lv2plug.in/ns/ext/port-props#logarithmic");
    LilvNode* latency = world->uri(LV2_CORE_PREFIX "latency");
    for (const Json& d : designs) {
        SCOPED_TRACE(d["name"].get<std::string>());
        for (const Json& slot : d["slots"]) covered.insert(slot["key"].get<std::string>());
        const LilvPlugin* plugin = world->plugin(uriOf(d));
        ASSERT_NE(plugin, nullptr);
        zul::Engine engine;
        engine.build(zul::chainFromDesign(d), zul::makeModule);
        // Fatal, because a slot lost on the way into the engine would shift the flat list and make
        // every port comparison below misleading.
        ASSERT_EQ(engine.slots().size(), d["slots"].size());
        ASSERT_EQ(lilv_plugin_get_num_ports(plugin), zul::plugin::kFirstParamPort + engine.params().size());
        ASSERT_TRUE(lilv_plugin_verify(plugin));
        LilvNode* author = lilv_plugin_get_author_name(plugin);
        // A missing author reads as an empty string and fails the comparison instead of passing a
        // null pointer on.
        EXPECT_STREQ(author ? lilv_node_as_string(author) : "", "KORVANDE");
        lilv_node_free(author);

        const LilvPort* latencyPort = lilv_plugin_get_port_by_designation(plugin, nullptr, latency);
        ASSERT_NE(latencyPort, nullptr);
        // The latency port's index is fixed; the impulse test reads its value as control(4).
        EXPECT_EQ(lilv_port_get_index(plugin, latencyPort), 4u);

        std::set<std::string> symbols;
        const uint32_t count = lilv_plugin_get_num_ports(plugin);
        std::vector<float> mins(count), maxs(count), defs(count);
        // lilv stores NaN where a port states no minimum, maximum or default. A NaN fails the
        // comparisons below, so a parameter port without a full range is caught.
        lilv_plugin_get_port_ranges_float(plugin, mins.data(), maxs.data(), defs.data());
        for (uint32_t i = 0; i < count; ++i) {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
            const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
            // Runs for the fixed ports too, before they are skipped, so a parameter that takes a
            // fixed port's symbol fails here.
            EXPECT_TRUE(symbols.insert(symbol).second) << symbol;
            if (i < zul::plugin::kFirstParamPort) continue;
            const zul::FlatParam& p = engine.params()[i - zul::plugin::kFirstParamPort];
            SCOPED_TRACE(p.name);
            EXPECT_TRUE(lilv_port_is_a(plugin, port, control));
            // A meter is an output control port: the plug-in writes it and the host reads it. All
            // other parameters must be inputs.
            EXPECT_EQ(lilv_port_is_a(plugin, port, input), !p.isMeter);
            EXPECT_LE(mins[i], defs[i]);
            EXPECT_LE(defs[i], maxs[i]);
            EXPECT_FLOAT_EQ(mins[i], p.min);
            EXPECT_FLOAT_EQ(maxs[i], p.max);
            // A logarithmic scale cannot reach zero, so such a port needs a minimum above it.
            if (lilv_port_has_property(plugin, port, logarithmic)) {
                EXPECT_GT(mins[i], 0.0f);
            }
            if (lilv_port_has_property(plugin, port, enumeration)) {
                LilvScalePoints* points = lilv_port_get_scale_points(plugin, port);
                // A sorted set serves two checks: a repeated value makes it smaller than the label
                // list, and walking it gives ascending order. Three labels must give exactly 0, 1
                // and 2.
                std::set<float> values;
                LILV_FOREACH (scale_points, it, points)
                    values.insert(lilv_node_as_float(lilv_scale_point_get_value(lilv_scale_points_get(points, it))));
                lilv_scale_points_free(points);
                ASSERT_EQ(values.size(), p.labels.size());
                float expected = 0.0f;
                for (const float v : values) EXPECT_EQ(v, expected++);
            }
        }
    }
    for (const auto& type : zul::moduleTypes()) EXPECT_TRUE(covered.contains(type.key)) << type.key;
    // A literal count, so adding or removing a module type fails here until the number is changed
    // with it.
    EXPECT_EQ(covered.size(), 92u);
}

// Some hosts save a control's value under its port name and write what is
// not ASCII as "?": every port of every plug-in has a name of printable ASCII
// that no other port of it has, whatever the titles hold.
TEST_F(Lv2Face, PortNamesArePrintableAsciiAndUnique) {
    // The loop checks the general rule on every plug-in; the part after it checks the exact names
    // that the design with odd titles must get.
    for (const Json& d : designs) {
        SCOPED_TRACE(d["name"].get<std::string>());
        const LilvPlugin* plugin = world->plugin(uriOf(d));
        ASSERT_NE(plugin, nullptr);
        std::set<std::string> names;
        for (uint32_t i = 0; i < lilv_plugin_get_num_ports(plugin); ++i) {
            // lilv hands over a new node for a port's name, so it is copied and freed here, unlike
            // the symbol, which belongs to the port.
            LilvNode* node = lilv_port_get_name(plugin, lilv_plugin_get_port_by_index(plugin, i));
            ASSERT_NE(node, nullptr) << "port " << i;
            const std::string name = lilv_node_as_string(node);
            lilv_node_free(node);
            EXPECT_FALSE(name.empty()) << "port " << i;
            // Holds whether char is signed or not: a byte from 0x80 up is negative and fails the
            // first half, or is above 0x7F and fails the second. 0x7F itself, a control character,
            // is refused as well.
            EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
                << "port " << i << ": " << name;
            EXPECT_TRUE(names.insert(name).second) << "port " << i << ": " << name;
        }
    }
    // The odd titles folded, the repeat numbered, the emoji's slot by number,
    // and a title that makes a fixed port's name leaves it to that port.
    const LilvPlugin* odd = world->plugin(uriOf(design("Odd Titles")));
    ASSERT_NE(odd, nullptr);
    // Starts at the first parameter port, so a fixed port's name cannot satisfy one of the
    // expectations below.
    std::set<std::string> names;
    for (uint32_t i = zul::plugin::kFirstParamPort; i < lilv_plugin_get_num_ports(odd); ++i) {
        LilvNode* node = lilv_port_get_name(odd, lilv_plugin_get_port_by_index(odd, i));
        names.insert(lilv_node_as_string(node));
        lilv_node_free(node);
    }
    // Slots one and two both fold to "Creme Brulee"; the number goes at the end of the whole port
    // name, not after the title. Slot three has no ASCII left and becomes "Module 3". Only
    // membership is tested, so further ports may exist.
    for (const char* name : {"Creme Brulee: ON", "Creme Brulee: INPUT", "Creme Brulee: ON (2)",
                             "Creme Brulee: INPUT (2)", "Module 3: ON", "Latency: ON", "INPUT"})
        EXPECT_TRUE(names.contains(name)) << name;
}

// A chain that no one class fits is a plain plug-in (not also a doap:Project,
// whose label lilv would show as its class), twelve-module chains among
// them; one whose modules mostly share a class has that class and no other;
// either way the maker is still its author. Seen as hosts see it: a world
// that has loaded every vocabulary on the system too.
TEST_F(Lv2Face, PluginIsOfOneClassThatHostsShow) {
    // A world of its own, since the shared one is only given the exported bundles. The path option
    // has to be set before load_all, which searches it; lilv keeps its own copy of the node, so
    // freeing it afterwards is fine.
    LilvWorld* full = lilv_world_new();
    LilvNode* path = lilv_new_string(full, (dir->path().string() + ":/usr/lib/lv2").c_str());
    lilv_world_set_option(full, LILV_OPTION_LV2_PATH, path);
    lilv_node_free(path);
    lilv_world_load_all(full);
    LilvNode* rdfType = lilv_new_uri(full, LILV_NS_RDF "type");
    std::size_t plainTwelves = 0, classed = 0;
    for (const Json& d : designs) {
        SCOPED_TRACE(d["name"].get<std::string>());
        std::vector<std::string> keys;
        for (const Json& slot : d["slots"]) keys.push_back(slot["key"].get<std::string>());
        // pluginClassOf gives only the last part of the class URI, such as "ReverbPlugin";
        // "Plugin" is the base class and means that no class won a majority.
        const std::string expectedClass = LV2_CORE_PREFIX + zul::designer::pluginClassOf(keys);
        const bool plain = expectedClass == LV2_CORE__Plugin;
        if (plain && keys.size() == zul::kMaxSlots) ++plainTwelves;
        if (!plain) ++classed;

        LilvNode* uri = lilv_new_uri(full, uriOf(d).c_str());
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(full), uri);
        lilv_node_free(uri);
        ASSERT_NE(plugin, nullptr);
        const LilvPluginClass* pluginClass = lilv_plugin_get_class(plugin);
        EXPECT_EQ(lilv_node_as_uri(lilv_plugin_class_get_uri(pluginClass)), expectedClass);
        if (plain) {
            EXPECT_STREQ(lilv_node_as_string(lilv_plugin_class_get_label(pluginClass)), "Plugin");
        }
        LilvNodes* types = lilv_plugin_get_value(plugin, rdfType);
        std::set<std::string> typed;
        LILV_FOREACH (nodes, it, types) typed.insert(lilv_node_as_uri(lilv_nodes_get(types, it)));
        lilv_nodes_free(types);
        // For a plain plug-in the two strings are the same and the set shrinks to one element, so
        // this one line checks both cases: no extra type is tolerated in either.
        EXPECT_EQ(typed, (std::set<std::string>{LV2_CORE__Plugin, expectedClass}));
        LilvNode* author = lilv_plugin_get_author_name(plugin);
        EXPECT_STREQ(author ? lilv_node_as_string(author) : "", "KORVANDE");
        lilv_node_free(author);
    }
    // Guards against an empty pass: the suite must really contain full chains without a class and
    // at least one plug-in with a class.
    EXPECT_GE(plainTwelves, 2u);
    EXPECT_GE(classed, 1u);
    lilv_node_free(rdfType);
    lilv_world_free(full);
}

TEST_F(Lv2Face, Lv2ValidateAcceptsTheTurtle) {
    // lv2_validate splits its arguments at blanks: the bundles are named
    // through links without any.
    const fs::path links = dir->path() / "validate";
    fs::create_directories(links);
    std::vector<std::string> files;
    for (std::size_t i = 0; i < bundles.size(); ++i) {
        const fs::path link = links / ("b" + std::to_string(i));
        fs::create_directory_symlink(bundles[i], link);
        for (const char* f : {zul::designer::kLv2Manifest, zul::designer::kLv2PluginFile, zul::designer::kLv2PresetsFile})
            files.push_back((link / f).string());
    }
    // Starts at a failing value, so the check below cannot pass unless the run sets it to 0.
    int status = -1;
    const std::string output = zul::designer::runTool("lv2_validate", files, &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Found 0 errors"), std::string::npos) << output;
    // A file that was skipped was not checked, so zero errors alone would prove nothing about it.
    // Only skips below the link directory count; other skipped files do not matter here.
    EXPECT_EQ(output.find("Skipping file " + links.string()), std::string::npos) << output;
}

// Reads each preset back through lilv's state functions, as a host would, into a map from label to
// port values, then compares that with the engine's parameters.
TEST_F(Lv2Face, PresetsListEveryInputPortAndRecallTheDesignsValues) {
    const Json& d = design("Presets");
    const LilvPlugin* plugin = world->plugin(uriOf(d));
    ASSERT_NE(plugin, nullptr);
    LilvNode* presetClass = world->uri(LV2_PRESETS__Preset);
    LilvNodes* presets = lilv_plugin_get_related(plugin, presetClass);
    std::map<std::string, std::map<std::string, float>> byLabel;
    LilvNode* label = world->uri(LILV_NS_RDFS "label");
    LILV_FOREACH (nodes, it, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, it);
        // lilv does not read a preset's own data until asked; without this the label and port
        // values would not be found.
        lilv_world_load_resource(world->world(), preset);
        LilvState* state = lilv_state_new_from_world(world->world(), world->map(), preset);
        ASSERT_NE(state, nullptr);
        LilvNodes* labels = lilv_world_find_nodes(world->world(), preset, label, nullptr);
        const std::string name = lilv_node_as_string(lilv_nodes_get_first(labels));
        lilv_nodes_free(labels);
        std::map<std::string, float> values;
        // The callback is a C function pointer, so the lambda can capture nothing and gets the map
        // through the user argument. A value that is not the size of a float is left out, which
        // then shows as a wrong count below.
        lilv_state_emit_port_values(
            state,
            [](const char* symbol, void* user, const void* value, uint32_t size, uint32_t) {
                if (size == sizeof(float))
                    (*static_cast<std::map<std::string, float>*>(user))[symbol] = *static_cast<const float*>(value);
            },
            &values);
        lilv_state_free(state);
        byLabel[name] = values;
    }
    lilv_nodes_free(presets);
    // The design holds one preset; "Default" is added by the export and carries the design's own
    // values.
    ASSERT_EQ(byLabel.size(), 2u);
    ASSERT_TRUE(byLabel.contains("Default"));
    ASSERT_TRUE(byLabel.contains("Half"));
    zul::Engine engine;
    engine.build(zul::chainFromDesign(d), zul::makeModule);
    std::size_t inputs = 0;
    // Meters are outputs, which a preset does not set.
    for (const auto& p : engine.params()) inputs += p.isMeter ? 0 : 1;
    EXPECT_EQ(byLabel["Default"].size(), inputs);
    // "Half" names only MIX in the design, yet must list a value for every input, so that
    // recalling it does not leave other controls as they were.
    EXPECT_EQ(byLabel["Half"].size(), inputs);
    EXPECT_EQ(byLabel["Default"]["mix"], 80.0f);
    EXPECT_EQ(byLabel["Half"]["mix"], 50.0f);
}

// Both sides get the same signal in the same block size, starting from new instances, so a
// difference comes from the plug-in layer and not from how the input was cut up.
TEST_F(Lv2Face, OneFrameBlocksThroughLilvEqualTheEnginesOwnRender) {
    const auto in = testSignal(1536, 7);
    for (const Json& d : designs) {
        SCOPED_TRACE(d["name"].get<std::string>());
        Lv2Plugin plugin(*world, world->plugin(uriOf(d)));
        ASSERT_TRUE(plugin.ok());
        const auto lv2 = plugin.render(in, 1);
        const auto own = engineRender(d, in, 1);
        EXPECT_LT(rmsDifference(lv2, own), 1e-6);
    }
}

TEST_F(Lv2Face, InstantiateRefusesSampleRatesOutsideTheSupportedRange) {
    const LilvPlugin* lilvPlugin = world->plugin(uriOf(designs.front()));
    // Both limits are tested on each side: 8000 and 384000 are accepted, 7999 and 384001 are not.
    const struct {
        double rate;
        bool ok;
    } cases[] = {{8000.0, true}, {384000.0, true}, {7999.0, false}, {384001.0, false}, {50.0, false}, {1e9, false}};
    for (const auto& c : cases) EXPECT_EQ(Lv2Plugin(*world, lilvPlugin, c.rate).ok(), c.ok) << c.rate;
}

// With mix at 0 the output should be the input delayed by exactly the reported latency. That is
// measured by finding the impulse again, for the limiter at either end of the chain and with true
// peak on and off.
TEST_F(Lv2Face, AnImpulseAtNoMixComesOutDelayedByTheLatencyPort) {
    for (const char* name : {"Limiter Last", "Limiter First"}) {
        for (const float truePeak : {0.0f, 1.0f}) {
            SCOPED_TRACE(std::string(name) + (truePeak > 0 ? " true peak on" : " true peak off"));
            Lv2Plugin plugin(*world, world->plugin(uriOf(design(name))));
            ASSERT_TRUE(plugin.ok());
            const int mix = plugin.port("mix");
            int tp = -1;
            const auto params = zul::designer::lv2Description(design(name)).params;
            // The description's parameters are in port order, so an index becomes a port number by
            // adding kFirstParamPort. If nothing matches, tp stays -1 and the ASSERT below stops
            // the test before it is used as an index.
            for (std::size_t i = 0; i < params.size(); ++i)
                if (params[i].shortName == "TRUE PEAK") tp = static_cast<int>(zul::plugin::kFirstParamPort + i);
            ASSERT_GE(mix, 0);
            ASSERT_GE(tp, 0);
            plugin.control(static_cast<unsigned>(mix)) = 0.0f;
            plugin.control(static_cast<unsigned>(tp)) = truePeak;
            std::vector<std::vector<float>> in(2, std::vector<float>(8192, 0.0f));
            // The input is still silent here, so this render leaves no signal behind that could be
            // taken for the impulse.
            plugin.render(in, 256);  // the settings take hold
            in[0][100] = in[1][100] = 0.25f;
            const auto out = plugin.render(in, 256);
            // Read after rendering, once the plug-in has run with the new settings.
            const float latency = plugin.control(4);
            EXPECT_EQ(latency, std::floor(latency));
            std::size_t peak = 0;
            // The strict comparison keeps the first of equally high samples.
            for (std::size_t i = 0; i < out[0].size(); ++i)
                if (std::fabs(out[0][i]) > std::fabs(out[0][peak])) peak = i;
            // In a silent output the peak would stay at index 0 and the delay below would mean
            // nothing; this shows that the impulse was found.
            EXPECT_GT(std::fabs(out[0][peak]), 0.1f);
            // The impulse went in at frame 100, so a peak at 160 would mean a latency of 60. A
            // peak before 100 wraps to a huge number and fails too.
            EXPECT_EQ(static_cast<float>(peak - 100), latency);
        }
    }
}

// The first and third instance run the same plug-in, so state shared between instances of one
// binary would show, as would state shared between different plug-ins.
TEST_F(Lv2Face, InstancesSideBySideEqualTheirSoloRenders) {
    const auto in = testSignal(4096, 3);
    const Json& a = design("All 1");
    const Json& b = design("Presets");
    std::vector<std::vector<std::vector<float>>> solo;
    for (const Json* d : {&a, &b, &a}) {
        Lv2Plugin p(*world, world->plugin(uriOf(*d)));
        ASSERT_TRUE(p.ok());
        solo.push_back(p.render(in, 128));
    }
    Lv2Plugin p1(*world, world->plugin(uriOf(a)));
    Lv2Plugin p2(*world, world->plugin(uriOf(b)));
    Lv2Plugin p3(*world, world->plugin(uriOf(a)));
    std::vector<std::vector<std::vector<float>>> out(3, std::vector<std::vector<float>>(2, std::vector<float>(4096)));
    Lv2Plugin* ps[3] = {&p1, &p2, &p3};
    // Interleaves the three block by block, in the same 128 frames as the solo renders. All read
    // the same input, so an instance that wrote to its input would disturb those after it.
    for (std::size_t at = 0; at < 4096; at += 128) {
        for (int k = 0; k < 3; ++k) {
            ps[k]->connectAudio(const_cast<float*>(in[0].data() + at), const_cast<float*>(in[1].data() + at),
                                out[k][0].data() + at, out[k][1].data() + at);
            ps[k]->run(128);
        }
    }
    // Exactly zero, without tolerance: every sample must be equal.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(rmsDifference(out[k], solo[k]), 0.0) << k;
}

TEST_F(Lv2Face, RunAllocatesNothingInPlaceOrAliased) {
    // "All 8" is the last of the catalogue designs and exists only while there are enough module
    // types to fill seven; with fewer, design() throws.
    for (const Json* d : {&design("All 1"), &design("All 8"), &design("Limiter First")}) {
        SCOPED_TRACE((*d)["name"].get<std::string>());
        Lv2Plugin plugin(*world, world->plugin(uriOf(*d)));
        ASSERT_TRUE(plugin.ok());
        // Made anew for each design, because the runs below overwrite it.
        auto buffers = testSignal(8192, 5);
        std::size_t allocations = 0;
        {
            // Opened after the instance and the buffers exist, so only connecting and running are
            // counted. The checks come after the scope has closed, as gtest may allocate on its
            // own.
            const zul::test::AllocationScope scope;
            // In place, each channel its own buffer.
            for (std::size_t at = 0; at + 512 <= 4096; at += 512) {
                plugin.connectAudio(buffers[0].data() + at, buffers[1].data() + at, buffers[0].data() + at,
                                    buffers[1].data() + at);
                plugin.run(512);
            }
            // Both inputs one buffer, both outputs one buffer, in place; odd lengths and one frame.
            std::size_t at = 4096;
            // These lengths add up to 4009 frames and end at 8105, within the 8192 of the buffer.
            // A new list has to stay within the 4096 frames left.
            for (const unsigned n : {1u, 7u, 1000u, 1u, 3000u}) {
                float* b = buffers[0].data() + at;
                // All four ports share one address, so whatever is written to either output also
                // replaces both inputs.
                plugin.connectAudio(b, b, b, b);
                plugin.run(n);
                at += n;
            }
            allocations = scope.count();
        }
        EXPECT_EQ(allocations, 0u);
        for (const auto& c : buffers)
            for (const float x : c) ASSERT_TRUE(std::isfinite(x));
    }
}

// Minor page faults this thread has taken so far.
long minorFaults() {
    // Linux counts these per thread, so faults of other threads do not disturb the result. The
    // count only grows; callers take the difference of two readings.
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Every page run() writes is in memory by the end of activate: over 11 s of
// input at 48 kHz (longer than the longest delay line, so that every line
// and the engine's histories have wrapped), with every module type in the
// chains, run() takes no page fault. The input and output buffers are the
// host's and are written before.
TEST_F(Lv2Face, RunTakesNoPageFaultAfterActivate) {
    constexpr unsigned kBlock = 256;
    // Sixty-four blocks, or 16384 frames, written in advance and then repeated for the whole run.
    const auto in = testSignal(kBlock * 64, 9);
    std::vector<std::vector<float>> out(2, std::vector<float>(kBlock, 0.0f));
    for (const Json& d : designs) {
        const std::string name = d["name"].get<std::string>();
        // Only the catalogue designs run; between them they hold every module type.
        if (name.rfind("All ", 0) != 0) continue;
        SCOPED_TRACE(name);
        Lv2Plugin plugin(*world, world->plugin(uriOf(d)));
        ASSERT_TRUE(plugin.ok());
        long faults = 0;
        std::size_t firstFaulting = 0;
        // 528000 frames in blocks of 256 give 2062 whole blocks; the remainder is dropped.
        const auto blocks = static_cast<std::size_t>(11.0 * kRate) / kBlock;
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::size_t at = (b % 64) * kBlock;
            plugin.connectAudio(const_cast<float*>(in[0].data() + at), const_cast<float*>(in[1].data() + at),
                                out[0].data(), out[1].data());
            // The readings enclose run() alone, so faults from connecting the ports or from the
            // loop are not charged to it.
            const long before = minorFaults();
            plugin.run(kBlock);
            const long taken = minorFaults() - before;
            // Has to come before the sum is updated: faults still being 0 is what marks this block
            // as the first.
            if (taken > 0 && faults == 0) firstFaulting = b;
            faults += taken;
        }
        EXPECT_EQ(faults, 0) << "the first in block " << firstFaulting << " of " << blocks;
    }
}

// jalv, a real LV2 host, on a JACK server of the script's own: it loads the
// plug-in through its link, recalls a preset and processes audio. Runs as a
// test of its own (test_template_host), which sets ZUL_HOST_TEST.
TEST(Lv2Host, ARealHostRecallsAPresetAndProcessesAudio) {
    if (!std::getenv("ZUL_HOST_TEST")) GTEST_SKIP() << "runs as test_template_host";
    const zul::test::TempDir dir;
    Json d = designOf("Host", "Host", {"COMP_FET", "EQ_PROGRAM"});
    d["presets"] = Json::array({{{"name", "Half"}, {"values", {{"MIX", 50.0}}}}});
    const zul::designer::ExportTools tools{ZUL_TOOLS_DIR "/zul-sign", ZUL_TOOLS_DIR "/zul-validate"};
    const zul::designer::ExportResult result =
        zul::designer::exportComponent(d, ZUL_TEMPLATE_BUNDLE, dir.path() / "Components", false, std::nullopt, tools);
    ASSERT_TRUE(result.ok) << result.message;
    const fs::path lv2 = dir.path() / "lv2";
    fs::create_directories(lv2);
    fs::create_directory_symlink(*result.bundleURL, lv2 / "zul-Kvnd-Host.lv2");
    int status = -1;
    // The script gets the LV2 folder, the plug-in, the preset to recall, and the port symbol with
    // the value expected of it. The 50 is the MIX of "Half" above, so the two must change
    // together.
    const std::string output = zul::designer::runTool(ZUL_SOURCE_DIR "/scripts/lv2-host-check",
                                            {lv2.string(), uriOf(d), uriOf(d) + "#preset2", "mix", "50"}, &status);
    EXPECT_EQ(status, 0) << output;
    // Each step's own line is looked for as well as the exit status, so a step that never ran
    // cannot go unnoticed.
    for (const char* line : {"PASS  jalv lists the preset", "PASS  preset recalled", "PASS  audio processed"})
        EXPECT_NE(output.find(line), std::string::npos) << output;
}

TEST(Lv2Turtle, SymbolsAreUniqueCIdentifiers) {
    std::vector<zul::FlatParam> params(6);
    params[0].name = "INPUT";
    params[1].name = "COMP \xC2\xB7 THRESHOLD";
    params[2].name = "COMP \xC2\xB7 THRESHOLD";
    params[3].name = "2 BAND \xC2\xB7 LOW-GAIN";
    params[4].name = "\xC3\x89\xC3\x89";
    params[5].name = "latency";
    // Letters become lower case and each run of other characters one underscore: the blank,
    // two-byte dot and blank in "COMP · THRESHOLD" give a single one. A repeat gets "_2", a
    // leading digit the prefix "p_", and a name with nothing usable becomes "param". "latency" is
    // numbered though no other parameter has it, because a fixed port does.
    EXPECT_EQ(zul::plugin::portSymbols(params), (std::vector<std::string>{"input", "comp_threshold", "comp_threshold_2",
                                                                  "p_2_band_low_gain", "param", "latency_2"}));
}

TEST(Lv2Turtle, UrisPercentEncodeEveryByteOutsideTheUnreservedSet) {
    EXPECT_EQ(zul::plugin::pluginUri("Kvnd", "Qk7m"), "urn:zul:Kvnd:Qk7m");
    // A literal percent sign is encoded too, as %25, so it cannot be mistaken for the start of an
    // escape.
    EXPECT_EQ(zul::plugin::pluginUri("a b/", "<\"%>"), "urn:zul:a%20b%2F:%3C%22%25%3E");
    // Encoding goes byte by byte: one accented letter of two UTF-8 bytes gives two escapes, with
    // upper-case digits.
    EXPECT_EQ(zul::plugin::pluginUri("x-._~", "\xC3\xA9"), "urn:zul:x-._~:%C3%A9");
}

// The rows fix how votes are counted. A known module without a class still counts in the total:
// one reverb among three is no majority. An unknown key does not: one reverb beside it is one of
// one. Exactly half, such as two distortion modules of four, is not enough, and an empty chain is
// a plain plug-in.
TEST(Lv2Turtle, PluginClassIsTheOneMoreThanHalfOfTheModulesShare) {
    struct Case {
        std::vector<std::string> keys;
        const char* pluginClass;
    } const cases[] = {
        {{"COMP_FET"}, "DynamicsPlugin"},
        {{"REV_HALL", "COMP_FET", "REV_HALL"}, "ReverbPlugin"},
        {{"DEESSER", "EQ_PROGRAM", "DLY_DIGITAL", "REV_HALL"}, "Plugin"},  // one of each
        {{"COMP_FET", "REV_HALL"}, "Plugin"},                            // half is no majority
        {{"COMP_FET", "MST_LIMITER", "REV_HALL"}, "DynamicsPlugin"},       // two categories, one class
        {{"SAT_TAPE", "DRV_GREEN", "EQ_TILT", "COMP_FET"}, "Plugin"},
        {{"SAT_TAPE", "DRV_GREEN", "EQ_TILT"}, "DistortionPlugin"},
        {{"CR_GATE", "CR_STUTTER", "REV_HALL"}, "Plugin"},  // a category with no class counts against
        {{"REV_HALL", "NO_SUCH_MODULE"}, "ReverbPlugin"},   // no module, no vote
        {{"NO_SUCH_MODULE"}, "Plugin"},
        {{}, "Plugin"},
    };
    for (const Case& c : cases) EXPECT_EQ(zul::designer::pluginClassOf(c.keys), c.pluginClass) << ::testing::PrintToString(c.keys);
}

}  // namespace
