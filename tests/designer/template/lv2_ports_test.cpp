// Parameter ports keep their meaning under one URI: the port table a design
// keeps, and a re-export of a changed chain under a host that still knows
// the earlier port list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"
#include "designer/app/export_lv2.h"
#include "designer/app/export_turtle.h"
#include "designer/app/run_tool.h"
#include "designer/template/lv2_ports.h"
#include "tests/designer/template/lv2_fixture.h"
#include "tests/designer/template/lv2_host.h"
#include "tests/support/test_support.h"

namespace zul::test::lv2_ports {
namespace {

namespace fs = std::filesystem;
using zul::Json;
using zul::plugin::kFirstParamPort;
using Symbols = std::vector<std::string>;

TEST(Lv2PortTable, AStoredTableIsReadOnlyWhenItIsSound) {
    const std::string longest(zul::plugin::kMaxSymbolBytes, 'a');
    struct Case {
        const char* what;
        Json table;
        Symbols expected;
    } const cases[] = {
        {"absent", nullptr, {}},
        {"not an array", "mix", {}},
        {"in order", {"mix", "comp_on", "input"}, {"mix", "comp_on", "input"}},
        {"a non-text", {"mix", 3, "input"}, {}},
        {"too long", Json(std::vector<std::string>(zul::plugin::kMaxPortTable + 1, "a")), {}},
        {"repeats, fixed ports and no identifiers left out",
         {"mix", "mix", "in_l", "enabled", "2x", "a b", "", longest + "a", longest, "_x9"},
         {"mix", longest, "_x9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json design = Json::object();
        if (!c.table.is_null()) design[zul::plugin::kPortTableKey] = c.table;
        EXPECT_EQ(zul::plugin::storedPortTable(design), c.expected);
    }
}

TEST(Lv2PortTable, EntriesMapToTheirSymbolsPortAndRemovedOnesStayInert) {
    std::vector<zul::FlatParam> params(3);
    params[0].name = "MIX";
    params[1].name = "EQ \xC2\xB7 GAIN";
    params[2].name = "HALL \xC2\xB7 SIZE";
    Json design = {{zul::plugin::kPortTableKey, {"mix", "comp_ratio", "eq_gain"}}};
    const zul::plugin::PortMap map = zul::plugin::portMapOf(design, params);
    EXPECT_EQ(map.table, (Symbols{"mix", "comp_ratio", "eq_gain", "hall_size"}));
    EXPECT_EQ(map.portOfEntry, (std::vector<std::uint32_t>{kFirstParamPort, kFirstParamPort + 2, kFirstParamPort + 3}));
    EXPECT_EQ(map.entryOf(kFirstParamPort + 1), -1);
    EXPECT_EQ(map.entryOf(kFirstParamPort + 2), 1);
    EXPECT_EQ(map.entryOf(zul::plugin::kPortEnabled), -1);
    EXPECT_EQ(map.entryOf(kFirstParamPort + 4), -1);
    EXPECT_EQ(map.portCount(), kFirstParamPort + 4);
    // Without a table: the flat order.
    EXPECT_EQ(zul::plugin::portMapOf(Json::object(), params).table, (Symbols{"mix", "eq_gain", "hall_size"}));
}

// The symbols of a plug-in's ports by index, as a host that read its Turtle
// knows them.
Symbols portSymbolsOf(const LilvPlugin* plugin) {
    Symbols symbols;
    for (uint32_t i = 0; i < lilv_plugin_get_num_ports(plugin); ++i)
        symbols.emplace_back(lilv_node_as_string(lilv_port_get_symbol(plugin, lilv_plugin_get_port_by_index(plugin, i))));
    return symbols;
}

TEST(Lv2PortTable, AReExportUnderALoadedHostKeepsEveryOldPortsMeaning) {
    const zul::test::TempDir dir;
    const fs::path installed = dir.path() / "installed";
    auto slot = [](const char* key) { return Json{{"key", key}}; };
    // A: compressor, then EQ. B: the compressor gone, the EQ first, a hall after it.
    Json a = zul::test::lv2Design("Table", "Tabl", Json::array({slot("COMP_FET"), slot("EQ_PROGRAM")}));
    std::string error;
    EXPECT_EQ(zul::designer::applyLv2PortTable(a, {}, &error), "• Ports: " + std::to_string(
                                                          zul::designer::lv2Description(a).ports.portCount()) + "\n");
    std::string message;
    const fs::path bundleA = zul::test::exportLv2(a, installed, &message);
    ASSERT_FALSE(bundleA.empty()) << message;

    zul::test::Lv2World hostA;  // the host that loaded A and keeps its port list
    hostA.load(bundleA);
    const LilvPlugin* pluginA = hostA.plugin(zul::test::lv2UriOf(a));
    ASSERT_NE(pluginA, nullptr);
    const Symbols symbolsA = portSymbolsOf(pluginA);

    Json b = a;
    b["slots"] = Json::array({slot("EQ_PROGRAM"), slot("REV_HALL")});
    // The document that forgot its table finds it in the bundle it replaces.
    Json forgot = b;
    forgot.erase(zul::plugin::kPortTableKey);
    const std::string log = zul::designer::applyLv2PortTable(b, {}, &error);
    EXPECT_NE(log.find("ports changed"), std::string::npos) << log;
    EXPECT_EQ(zul::designer::applyLv2PortTable(forgot, bundleA, &error), log);
    EXPECT_EQ(forgot[zul::plugin::kPortTableKey], b[zul::plugin::kPortTableKey]);
    const fs::path bundleB = zul::test::exportLv2(b, installed, &message);
    ASSERT_EQ(bundleB, bundleA) << message;  // replaced in place, under the running host

    // B's own description: A's ports at their indices, the hall's after them.
    zul::test::Lv2World hostB;
    hostB.load(bundleB);
    const LilvPlugin* pluginB = hostB.plugin(zul::test::lv2UriOf(b));
    ASSERT_NE(pluginB, nullptr);
    const Symbols symbolsB = portSymbolsOf(pluginB);
    ASSERT_GT(symbolsB.size(), symbolsA.size());
    EXPECT_EQ(Symbols(symbolsB.begin(), symbolsB.begin() + static_cast<long>(symbolsA.size())), symbolsA);

    // Every old control input, turned to its far end in an instance made
    // through host A, sounds as B's engine does with the same symbol's
    // control turned so, or, for the compressor's, untouched.
    const auto in = zul::test::noise(4096, 9);
    const auto throughHostA = [&](std::size_t port, float value) {
        zul::test::Lv2Plugin instance(hostA, pluginA);
        EXPECT_TRUE(instance.ok());
        instance.control(static_cast<unsigned>(port)) = value;
        return instance.render(in, 512);
    };
    const auto engineOfB = [&](int entry, float value) {
        zul::Engine engine;
        engine.build(zul::chainFromDesign(b), zul::makeModule);
        engine.prepare(48000.0, 512, 2);
        if (entry >= 0) engine.setValue(entry, value);
        auto out = zul::test::silence(in[0].size());
        const zul::FlushToZeroScope ftz;
        for (std::size_t at = 0; at < in[0].size(); at += 512) {
            const float* src[2] = {in[0].data() + at, in[1].data() + at};
            float* dst[2] = {out[0].data() + at, out[1].data() + at};
            engine.process(src, dst, 2, 2, 512);
        }
        return out;
    };
    const auto difference = [](const auto& x, const auto& y) {
        double most = 0.0;
        for (int c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < x[c].size(); ++i) most = std::max(most, std::fabs(double{x[c][i]} - y[c][i]));
        return most;
    };
    LilvNode* inputClass = hostA.uri(LILV_URI_INPUT_PORT);
    LilvNode* controlClass = hostA.uri(LILV_URI_CONTROL_PORT);
    std::vector<float> mins(symbolsA.size()), maxs(symbolsA.size()), defs(symbolsA.size());
    lilv_plugin_get_port_ranges_float(pluginA, mins.data(), maxs.data(), defs.data());
    const Symbols flatB = zul::designer::lv2Description(b).symbols;
    int driving = 0, inert = 0;
    for (std::size_t k = kFirstParamPort; k < symbolsA.size(); ++k) {
        const LilvPort* port = lilv_plugin_get_port_by_index(pluginA, static_cast<uint32_t>(k));
        if (!lilv_port_is_a(pluginA, port, inputClass) || !lilv_port_is_a(pluginA, port, controlClass)) continue;
        SCOPED_TRACE(symbolsA[k]);
        const float far = defs[k] == maxs[k] ? mins[k] : maxs[k];
        const auto entry = std::find(flatB.begin(), flatB.end(), symbolsA[k]);
        const bool kept = entry != flatB.end();
        const int index = kept ? static_cast<int>(entry - flatB.begin()) : -1;
        EXPECT_LT(difference(throughHostA(k, far), engineOfB(index, far)), 1e-6);
        ++(kept ? driving : inert);
    }
    EXPECT_GT(driving, 10);  // the globals and the EQ's
    EXPECT_GT(inert, 5);     // the compressor's

    // The re-exported Turtle, inert ports and all, passes lv2_validate.
    const fs::path link = dir.path() / "b";
    fs::create_directory_symlink(bundleB, link);
    int status = -1;
    const std::string output = zul::designer::runTool(
        "lv2_validate", {(link / zul::designer::kLv2Manifest).string(), (link / zul::designer::kLv2PluginFile).string(),
                         (link / zul::designer::kLv2PresetsFile).string()},
        &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Found 0 errors"), std::string::npos) << output;
}

}  // namespace
}  // namespace zul::test::lv2_ports
