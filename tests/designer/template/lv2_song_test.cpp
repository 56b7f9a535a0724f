// The exported plug-in in the host's song: tempo and position from the
// control port, the enabled port's bypass, renders from activate, and the
// state it keeps beyond its ports — through lilv, as hosts run it.
#include <gtest/gtest.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "designer/template/lv2_uri.h"
#include "tests/designer/template/lv2_fixture.h"
#include "tests/designer/template/lv2_host.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/test_support.h"

namespace zul::test::lv2_song {
namespace {

namespace fs = std::filesystem;
using zul::Json;
using zul::test::Lv2Plugin;
using zul::test::Lv2World;
using zul::test::SongPosition;

constexpr double kRate = 48000.0;
const std::string kPanel = zul::plugin::kStatePanel;
const std::string kPreset = zul::plugin::kStatePreset;

Json slot(const std::string& key, Json values = Json::object()) {
    return {{"key", key}, {"values", std::move(values)}};
}

// The designs of the suite, by name.
std::vector<Json> songDesigns() {
    std::vector<Json> designs;
    // A quarter-note echo with no feedback: one repeat per impulse.
    designs.push_back(zul::test::lv2Design(
        "Echo", "Echo",
        Json::array({slot("DLY_DIGITAL", {{"SYNC", 1}, {"NOTE", 11}, {"FEEDBACK", 0}, {"MODE", 0}, {"DUCK", 0},
                                          {"LOW CUT", 20}, {"HIGH CUT", 20000}, {"MOD", 0}, {"MIX", 100}})})));
    // Straight eighths of sixteenth steps, fully closed between them.
    designs.push_back(zul::test::lv2Design(
        "Gate", "Gate",
        Json::array({slot("CR_GATE", {{"PATTERN", 0}, {"STEP", 1}, {"DEPTH", 100}, {"SMOOTH", 0}, {"MIX", 100}})})));
    // The room reverb with its modulation up, and the modules whose state
    // once outlived activate.
    Json room = Json::array({slot("REV_ROOM", {{"MOD", 100}, {"MIX", 50}})});
    for (const char* key : {"DLY_ANALOG", "REV_AMBIENCE", "MOD_ROTARY", "REV_CHAMBER", "REV_GATED", "REV_SPRING",
                            "REV_CATHEDRAL", "REV_SHIMMER", "SAT_LOFI", "SAT_TAPE", "FILTER_COMB"})
        room.push_back(slot(key));
    designs.push_back(zul::test::lv2Design("Room", "Room", room));
    // +12 dB: the bypass is heard as a fall to a quarter.
    Json loud = zul::test::lv2Design("Loud", "Loud", Json::array());
    loud["global"] = {{"OUTPUT", 12.0}};
    designs.push_back(loud);
    // The pump at 1/1 between 2,400 frames of latency and 96 more (and the
    // safety limiter's 71).
    designs.push_back(zul::test::lv2Design(
        "Pump", "Pump",
        Json::array({slot("CR_PITCHCORRECT"), slot("DYN_PUMP", {{"RATE", 0}, {"CURVE", 0}, {"DEPTH", 100}}),
                     slot("EQ_PROGRAM")})));
    // Modules whose first render after instantiate once glided to the
    // host's values.
    designs.push_back(zul::test::lv2Design(
        "Fresh", "Frsh", Json::array({slot("PRE_FET"), slot("TRANSIENT"), slot("DLY_DIGITAL"), slot("MOD_CHORUS")})));
    Json presets = zul::test::lv2Design("Presets", "Prst", Json::array({slot("COMP_FET"), slot("EQ_PROGRAM")}));
    presets["presets"] = Json::array({{{"name", "Smash"}, {"values", {{"MIX", 50.0}}}}});
    designs.push_back(presets);
    return designs;
}

// The properties an instance saves, by URI, through its state:interface.
std::map<std::string, std::string> savedState(Lv2World& world, const Lv2Plugin& plugin) {
    struct Saved {
        Lv2World* world;
        std::map<std::string, std::string> values;
    } saved{&world, {}};
    const auto* state = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(plugin.instance(), LV2_STATE__interface));
    if (!state) return {};
    const LV2_State_Store_Function store = [](LV2_State_Handle handle, uint32_t key, const void* value,
                                              size_t size, uint32_t type, uint32_t) -> LV2_State_Status {
        auto* s = static_cast<Saved*>(handle);
        if (type != s->world->urid(LV2_ATOM__String)) return LV2_STATE_ERR_BAD_TYPE;
        std::string text(static_cast<const char*>(value), size);
        if (!text.empty() && text.back() == '\0') text.pop_back();
        s->values[s->world->unmap()->unmap(s->world->unmap()->handle, key)] = text;
        return LV2_STATE_SUCCESS;
    };
    state->save(lilv_instance_get_handle(plugin.instance()), store, &saved,
                LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    return saved.values;
}

// The first frame from `from` on where either channel's magnitude reaches
// `level`; -1 when none does.
long firstAbove(const std::vector<std::vector<float>>& out, std::size_t from, float level) {
    for (std::size_t i = from; i < out[0].size(); ++i)
        if (std::fabs(out[0][i]) >= level || std::fabs(out[1][i]) >= level) return static_cast<long>(i);
    return -1;
}

class Lv2Song : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new zul::test::TempDir;
        world = new Lv2World;
        for (const Json& design : songDesigns()) {
            std::string message;
            const fs::path bundle = zul::test::exportLv2(design, dir->path(), &message);
            ASSERT_FALSE(bundle.empty()) << message;
            world->load(bundle);
            uris[design["name"].get<std::string>()] = zul::test::lv2UriOf(design);
        }
    }
    static void TearDownTestSuite() {
        delete world;
        delete dir;
    }

    // An instance of the named design as a full host makes it: urid:map and
    // both atom ports.
    static std::unique_ptr<Lv2Plugin> instance(const std::string& name) {
        auto plugin = std::make_unique<Lv2Plugin>(*world, world->plugin(uris.at(name)), kRate, true, true);
        EXPECT_TRUE(plugin->ok()) << name;
        return plugin;
    }

    static inline zul::test::TempDir* dir = nullptr;
    static inline Lv2World* world = nullptr;
    static inline std::map<std::string, std::string> uris;
};

TEST_F(Lv2Song, AQuarterNoteEchoComesOneBeatLaterAtTheSongsTempo) {
    for (const double bpm : {90.0, 120.0, 140.0}) {
        SCOPED_TRACE(bpm);
        auto plugin = instance("Echo");
        auto in = zul::test::silence(72000);
        in[0][100] = in[1][100] = 1.0f;
        plugin->events().position(0, {.bpm = bpm, .speed = 1.0, .bar = 0.0, .barBeat = 0.0});
        const auto out = plugin->render(in, 72000);
        const long echo = firstAbove(out, 1000, 0.1f);
        const double expected = 100.0 + plugin->control(zul::plugin::kPortLatency) + 60.0 / bpm * kRate;
        EXPECT_NEAR(static_cast<double>(echo), expected, 2.0);
    }
}

TEST_F(Lv2Song, TheEchoFollowsATempoChangeAtItsFrameWithinOneBlock) {
    // One block: 120 BPM from its start, 90 BPM from frame 30000. The
    // impulse before the change repeats after half a second, the one after
    // it after two thirds. (The longer delay from frame 30000 on passes over
    // the first impulse once more, at 100 + 32000.)
    auto plugin = instance("Echo");
    auto in = zul::test::silence(72000);
    in[0][100] = in[1][100] = 1.0f;
    in[0][30500] = in[1][30500] = 1.0f;
    plugin->events().position(0, {.bpm = 120.0, .speed = 1.0, .bar = 0.0, .barBeat = 0.0});
    plugin->events().position(30000, {.bpm = 90.0});
    const auto out = plugin->render(in, 72000);
    const double latency = plugin->control(zul::plugin::kPortLatency);
    EXPECT_NEAR(static_cast<double>(firstAbove(out, 1000, 0.1f)), 100.0 + latency + 24000.0, 2.0);
    EXPECT_NEAR(static_cast<double>(firstAbove(out, 31000, 0.1f)), 100.0 + latency + 32000.0, 2.0);
    EXPECT_NEAR(static_cast<double>(firstAbove(out, 40000, 0.1f)), 30500.0 + latency + 32000.0, 2.0);
}

// Hosts should hand atoms over on 64-bit boundaries; jalv 1.6 hands its
// sequences over 4 bytes off one. Such a sequence's position and messages
// take effect as any other's.
TEST_F(Lv2Song, ASequenceOffItsBoundaryIsReadAsAnyOther) {
    auto echo = instance("Echo");
    echo->moveControlOffBoundary();
    auto in = zul::test::silence(48000);
    in[0][100] = in[1][100] = 1.0f;
    echo->events().position(0, {.bpm = 90.0, .speed = 1.0, .bar = 0.0, .barBeat = 0.0});
    const auto out = echo->render(in, 48000);
    const double latency = echo->control(zul::plugin::kPortLatency);
    EXPECT_NEAR(static_cast<double>(firstAbove(out, 1000, 0.1f)), 100.0 + latency + 32000.0, 2.0);

    auto plugin = instance("Presets");
    plugin->moveControlOffBoundary();
    const auto quiet = zul::test::silence(64);
    const std::string longest(zul::plugin::kMaxPanelBytes, 'p');
    plugin->events().set(10, kPanel.c_str(), longest);
    plugin->events().set(20, kPreset.c_str(), "Smash");
    plugin->render(quiet, 64);
    EXPECT_EQ(plugin->notified(),
              (std::vector<std::pair<std::string, std::string>>{{kPanel, longest}, {kPreset, "Smash"}}));
}

TEST_F(Lv2Song, TheRhythmGateStartsItsPatternOnTheBarThePositionNames) {
    // Sixteenth steps of 6000 frames at 120 BPM; straight eighths open the
    // even steps for 85 % of their length. The position comes in the middle
    // of a block; before it the gate runs from its creation (its second,
    // closed step at frame 7000).
    constexpr std::size_t kAt = 7000;
    constexpr double kStep = 6000.0;
    struct Case {
        double barBeat;
        bool openAfter;  // the step the position lands on
    } const cases[] = {{0.0, true}, {0.25, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barBeat);
        auto plugin = instance("Gate");
        std::vector<std::vector<float>> in(2, std::vector<float>(30000, 0.5f));
        plugin->events().position(kAt, {.bpm = 120.0, .speed = 1.0, .bar = 2.0, .barBeat = c.barBeat,
                                        .beatsPerBar = 4.0, .beatUnit = 4.0});
        const auto out = plugin->render(in, 30000);
        const auto at = [&](double frame) {
            return out[0][static_cast<std::size_t>(frame + plugin->control(zul::plugin::kPortLatency))];
        };
        EXPECT_NEAR(at(kAt - 500), 0.0f, 0.01f);  // running free: closed
        EXPECT_NEAR(at(kAt + 500), c.openAfter ? 0.5f : 0.0f, 0.01f);
        EXPECT_NEAR(at(kAt + kStep + 500), c.openAfter ? 0.0f : 0.5f, 0.01f);
        EXPECT_NEAR(at(kAt + 2 * kStep + 500), c.openAfter ? 0.5f : 0.0f, 0.01f);
    }
}

// As a DAW that compensates latency plays it (a rounded position every
// block, naming where the output is heard), the pump's duck starts on every
// bar of the heard output within a frame, in 4/4, 3/4 and 7/8.
TEST_F(Lv2Song, ThePumpDucksOnEveryBarOfTheOutputADawAligns) {
    const zul::test::HostSong songs[] = {{140.0, 4.0, 4.0}, {90.0, 3.0, 4.0}, {120.0, 7.0, 8.0}};
    for (const auto& song : songs) {
        SCOPED_TRACE(song.bpm);
        SCOPED_TRACE(song.beatsPerBar);
        auto plugin = instance("Pump");
        const double bar = song.beatsPerBar * 60.0 / song.bpm * kRate;
        const double start = 2.37 * bar;
        const auto out = plugin->renderInSong(song, start, static_cast<std::size_t>(5.2 * bar), 1024,
                                              [](double) { return 0.5f; });
        int bars = 0;
        for (double b = std::ceil((start + kRate) / bar); (b + 1) * bar < start + static_cast<double>(out[0].size());
             ++b, ++bars) {
            const double at = b * bar - start;  // the bar in the heard output
            auto i = static_cast<std::size_t>(at - 0.01 * bar);
            while (i < out[0].size() && !(out[0][i] < out[0][i - 1] - 1e-4f)) ++i;
            EXPECT_NEAR(static_cast<double>(i), std::ceil(at), 1.0) << "bar " << b;
        }
        EXPECT_GE(bars, 3);
    }
}

// A host sets its ports (a session's values, none of them the design's)
// before the first activate: that first render is the one every later
// activate gives, with no smoother gliding from the design's values.
TEST_F(Lv2Song, TheFirstRenderAfterInstantiateIsTheOneEveryActivateGives) {
    auto plugin = instance("Fresh");
    const LilvPlugin* lilv = world->plugin(uris.at("Fresh"));
    const uint32_t count = lilv_plugin_get_num_ports(lilv);
    std::vector<float> lo(count), hi(count), def(count);
    lilv_plugin_get_port_ranges_float(lilv, lo.data(), hi.data(), def.data());
    for (uint32_t i = zul::plugin::kFirstParamPort; i < count; ++i) {
        if (std::isnan(lo[i]) || std::isnan(hi[i])) continue;
        float v = lo[i] + 0.7f * (hi[i] - lo[i]);
        if (std::fabs(v - def[i]) < 0.05f * (hi[i] - lo[i])) v = lo[i] + 0.3f * (hi[i] - lo[i]);
        plugin->control(i) = v;
    }
    const auto in = zul::test::noise(24000, 7);
    plugin->reactivate();
    const auto first = plugin->render(in, 256);
    plugin->reactivate();
    const auto later = plugin->render(in, 256);
    float largest = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < first[0].size(); ++i)
            largest = std::max(largest, std::fabs(first[c][i] - later[c][i]));
    EXPECT_EQ(largest, 0.0f);
}

// After a host activates the instance again, the position it sent before
// (the same place, the transport unmoved) still tells the new run where the
// song is: the gate starts on the step it names both times.
TEST_F(Lv2Song, APositionSentAgainAfterActivateStillCounts) {
    auto plugin = instance("Gate");
    const std::vector<std::vector<float>> in(2, std::vector<float>(12000, 0.5f));
    std::vector<std::vector<float>> renders[2];
    for (auto& out : renders) {
        plugin->reactivate();
        plugin->events().position(0, {.bpm = 120.0, .speed = 1.0, .bar = 2.0, .barBeat = 1.25});
        out = plugin->render(in, 512);
    }
    EXPECT_EQ(renders[0], renders[1]);
}

// Messages that change no sample (a patch:Get, a position that repeats the
// last one) are taken in the block without changing what it renders.
TEST_F(Lv2Song, MessagesThatChangeNoSampleLeaveTheRenderAlone) {
    const auto in = zul::test::noise(4096, 3);
    auto plain = instance("Fresh");
    auto busy = instance("Fresh");
    for (Lv2Plugin* p : {plain.get(), busy.get()}) {
        p->events().position(0, {.bpm = 100.0, .speed = 1.0, .bar = 3.0, .barBeat = 0.0});
        p->render(zul::test::silence(64), 64);
    }
    const auto expected = plain->render(in, 4096);
    for (int k = 0; k < 400; ++k) {
        busy->events().get(k * 10, nullptr);
        if (k % 2) busy->events().position(k * 10 + 5, {.bpm = 100.0, .speed = 1.0, .bar = 3.0, .barBeat = 0.0});
    }
    const auto got = busy->render(in, 4096);
    EXPECT_EQ(got, expected);
}

TEST_F(Lv2Song, TheEnabledPortCrossfadesToTheDrySignalWithoutAStep) {
    auto plugin = instance("Loud");
    std::vector<std::vector<float>> in(2, std::vector<float>(48000));
    static_assert(48000 % 250 == 0);
    for (std::size_t i = 0; i < in[0].size(); ++i)
        in[0][i] = in[1][i] = 0.1f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 1000.0 * i / kRate));
    std::vector<std::vector<float>> out(2, std::vector<float>(48000));
    // Bypassed from frame 12000 on, in blocks of 250 as a host runs it.
    for (std::size_t at = 0; at < 48000; at += 250) {
        plugin->control(zul::plugin::kPortEnabled) = at < 12000 ? 1.0f : 0.0f;
        plugin->connectAudio(in[0].data() + at, in[1].data() + at, out[0].data() + at, out[1].data() + at);
        plugin->run(250);
    }
    const auto latency = static_cast<std::size_t>(plugin->control(zul::plugin::kPortLatency));
    // A 1 kHz sine at +12 dB moves by at most 0.0524 a frame; a cut to the
    // dry signal would jump by up to 0.3.
    float largestMove = 0.0f;
    for (std::size_t i = 1; i < out[0].size(); ++i)
        largestMove = std::max(largestMove, std::fabs(out[0][i] - out[0][i - 1]));
    EXPECT_LT(largestMove, 0.055f);
    // Before: the processed signal; well after: the input, delayed as before.
    for (std::size_t i = 6000; i < 11000; ++i) ASSERT_NEAR(out[0][i], 3.981f * in[0][i - latency], 2e-3f) << i;
    for (std::size_t i = 20000; i < 48000; ++i) ASSERT_NEAR(out[0][i], in[0][i - latency], 1e-5f) << i;
}

TEST_F(Lv2Song, TwoRendersFromActivateAreIdenticalWithModulationOn) {
    const auto in = zul::test::noise(96000, 11);
    auto plugin = instance("Room");
    const auto first = plugin->render(in, 512);
    plugin->render(zul::test::noise(30000, 5), 333);  // the modulation and the tails move on
    lilv_instance_deactivate(plugin->instance());
    lilv_instance_activate(plugin->instance());
    const auto second = plugin->render(in, 512);
    auto fresh = instance("Room");
    const auto third = fresh->render(in, 512);
    for (int c = 0; c < 2; ++c) {
        for (std::size_t i = 0; i < in[0].size(); ++i) {
            ASSERT_EQ(first[c][i], second[c][i]) << "channel " << c << " frame " << i;
            ASSERT_EQ(first[c][i], third[c][i]) << "channel " << c << " frame " << i;
        }
    }
}

TEST_F(Lv2Song, RunWithEventsAllocatesNothing) {
    auto plugin = instance("Echo");
    auto buffers = zul::test::noise(512 * 40, 3);
    const std::string panel(zul::plugin::kMaxPanelBytes, 'x');
    std::size_t allocations = 0;
    {
        const zul::test::AllocationScope scope;
        for (std::size_t block = 0; block < 40; ++block) {
            const std::size_t at = block * 512;
            plugin->events().position(0, {.bpm = 90.0 + static_cast<double>(block), .speed = 1.0,
                                          .bar = static_cast<double>(block), .barBeat = 0.0});
            plugin->events().position(200, {.bpm = 100.0});
            if (block % 3 == 0) plugin->events().set(17, kPanel.c_str(), panel);
            if (block % 3 == 1) plugin->events().set(300, kPreset.c_str(), "Smash");
            if (block % 3 == 2) plugin->events().get(511);
            plugin->connectAudio(buffers[0].data() + at, buffers[1].data() + at, buffers[0].data() + at,
                                 buffers[1].data() + at);
            plugin->run(512);
        }
        allocations = scope.count();
    }
    EXPECT_EQ(allocations, 0u);
    for (const auto& channel : buffers)
        for (const float x : channel) ASSERT_TRUE(std::isfinite(x));
}

TEST_F(Lv2Song, TheUiSetsAndGetsThePanelAndPresetThroughThePlugin) {
    auto plugin = instance("Presets");
    const auto in = zul::test::silence(64);
    plugin->events().get(0);
    plugin->render(in, 64);
    EXPECT_EQ(plugin->notified(), (std::vector<std::pair<std::string, std::string>>{{kPanel, ""}, {kPreset, ""}}));

    // Every Set is answered with the value kept: the new one when it is a
    // text within its bound, else the old one. Nothing else is answered.
    const std::string tooLong(zul::plugin::kMaxPanelBytes + 1, 'x');
    struct Case {
        const char* what;
        std::string property;
        std::string text;
        const char* type;  // null: atom:String
        std::vector<std::pair<std::string, std::string>> answer;
    } const cases[] = {
        {"panel", kPanel, R"({"zoom":1.25})", nullptr, {{kPanel, R"({"zoom":1.25})"}}},
        {"preset", kPreset, "Smash", nullptr, {{kPreset, "Smash"}}},
        {"longest panel", kPanel, std::string(zul::plugin::kMaxPanelBytes, 'p'), nullptr,
         {{kPanel, std::string(zul::plugin::kMaxPanelBytes, 'p')}}},
        {"too long", kPanel, tooLong, nullptr, {{kPanel, std::string(zul::plugin::kMaxPanelBytes, 'p')}}},
        {"not UTF-8", kPreset, "Sm\xFF" "ash", nullptr, {{kPreset, "Smash"}}},
        {"a NUL inside", kPreset, std::string("Sm\0sh", 5), nullptr, {{kPreset, "Smash"}}},
        {"not a text", kPreset, "Loud", LV2_ATOM__Chunk, {{kPreset, "Smash"}}},
        {"unknown property", "urn:zul:state#other", "x", nullptr, {}},
        {"empty preset", kPreset, "", nullptr, {{kPreset, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plugin->events().set(10, c.property.c_str(), c.text, c.type);
        plugin->render(in, 64);
        EXPECT_EQ(plugin->notified(), c.answer);
    }
    plugin->events().get(3, kPanel.c_str());
    plugin->render(in, 64);
    EXPECT_EQ(plugin->notified(), (std::vector<std::pair<std::string, std::string>>{
                                      {kPanel, std::string(zul::plugin::kMaxPanelBytes, 'p')}}));
}

TEST_F(Lv2Song, StateSavedFromOneInstanceRestoresInAnotherAndInstancesKeepTheirOwn) {
    auto a = instance("Presets");
    auto b = instance("Presets");
    const auto in = zul::test::silence(64);
    a->events().set(0, kPanel.c_str(), R"({"zoom":1.25,"meterOff":{"in":1}})");
    a->events().set(0, kPreset.c_str(), "Smash");
    a->render(in, 64);
    b->events().set(0, kPanel.c_str(), R"({"zoom":2})");
    b->render(in, 64);

    // As a host saves a session and opens it again: into a new instance.
    LilvState* session = lilv_state_new_from_instance(
        world->plugin(uris.at("Presets")), a->instance(), world->map(), nullptr, nullptr, nullptr, nullptr,
        [](const char*, void*, uint32_t*, uint32_t*) -> const void* { return nullptr; }, nullptr,
        LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    ASSERT_NE(session, nullptr);
    auto reopened = instance("Presets");
    lilv_state_restore(session, reopened->instance(), nullptr, nullptr, 0, nullptr);
    lilv_state_free(session);

    const std::map<std::string, std::string> expected{{kPanel, R"({"zoom":1.25,"meterOff":{"in":1}})"},
                                                      {kPreset, "Smash"}};
    EXPECT_EQ(savedState(*world, *reopened), expected);
    EXPECT_EQ(savedState(*world, *a), expected);
    EXPECT_EQ(savedState(*world, *b), (std::map<std::string, std::string>{{kPanel, R"({"zoom":2})"}, {kPreset, ""}}));
    // An open UI hears of the restore.
    reopened->render(in, 64);
    EXPECT_EQ(reopened->notified(),
              (std::vector<std::pair<std::string, std::string>>{{kPanel, expected.at(kPanel)}, {kPreset, "Smash"}}));
}

TEST_F(Lv2Song, APresetAppliedThroughLilvNamesItselfAndKeepsThePanel) {
    auto plugin = instance("Presets");
    plugin->events().set(0, kPanel.c_str(), R"({"zoom":1.5})");
    plugin->events().set(0, kPreset.c_str(), "Default");
    plugin->render(zul::test::silence(64), 64);

    LilvNode* uri = lilv_new_uri(world->world(), (uris.at("Presets") + "#preset2").c_str());
    lilv_world_load_resource(world->world(), uri);
    LilvState* preset = lilv_state_new_from_world(world->world(), world->map(), uri);
    lilv_node_free(uri);
    ASSERT_NE(preset, nullptr);
    EXPECT_STREQ(lilv_state_get_label(preset), "Smash");
    std::map<std::string, float> values;
    lilv_state_restore(
        preset, plugin->instance(),
        [](const char* symbol, void* user, const void* value, uint32_t size, uint32_t) {
            if (size == sizeof(float))
                (*static_cast<std::map<std::string, float>*>(user))[symbol] = *static_cast<const float*>(value);
        },
        &values, 0, nullptr);
    lilv_state_free(preset);
    EXPECT_EQ(values["mix"], 50.0f);
    EXPECT_EQ(savedState(*world, *plugin),
              (std::map<std::string, std::string>{{kPanel, R"({"zoom":1.5})"}, {kPreset, "Smash"}}));
}

TEST_F(Lv2Song, AHostWithoutUridMapGetsPlainControlsAndNoState) {
    // No features, no atom ports: as lv2apply runs it.
    Lv2Plugin plain(*world, world->plugin(uris.at("Echo")));
    ASSERT_TRUE(plain.ok());
    EXPECT_TRUE(savedState(*world, plain).empty());
    // Atom ports connected but no map: their contents are not looked at.
    Lv2Plugin unmapped(*world, world->plugin(uris.at("Echo")), kRate, false, true);
    ASSERT_TRUE(unmapped.ok());
    unmapped.events().position(0, {.bpm = 90.0, .speed = 1.0, .bar = 0.0, .barBeat = 0.0});
    auto in = zul::test::silence(48000);
    in[0][100] = in[1][100] = 1.0f;
    const auto out = unmapped.render(in, 48000);
    EXPECT_NEAR(static_cast<double>(firstAbove(out, 1000, 0.1f)),
                100.0 + unmapped.control(zul::plugin::kPortLatency) + 24000.0, 2.0);
}

}  // namespace
}  // namespace zul::test::lv2_song
