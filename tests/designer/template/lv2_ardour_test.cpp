// Exported plug-ins rendered by a real DAW, as a producer renders a song:
// Ardour's headless Lua session (ardour7-lua, on its dummy audio backend)
// loads three plug-ins made by the designer's export path, each a module with
// latency followed by a beat-synced one (a 1/4 echo, the pump at 1/1, the
// reverse), plays a test signal into each (a Lua processor that computes it
// from the song position), and exports each track alone, twice, at 90 and
// 140 BPM in 4/4 and at 90 BPM in 3/4. The exported files show: the echo one
// beat after its impulse; the pump's duck starting on every bar; no step in
// the reverse's output at the edges of the host's blocks; and two exports of
// the session alike to the sample. Skipped where Ardour is not installed.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <numeric>

#include "designer/app/export_component.h"
#include "designer/app/run_tool.h"
#include "designer/template/lv2_uri.h"
#include "tests/support/test_support.h"

namespace zul::test::lv2_ardour {
namespace {

namespace fs = std::filesystem;
using zul::Json;

constexpr double kRate = 48000.0;
constexpr int kBlock = 1024;          // the host's cycle, in frames
constexpr double kRenderSeconds = 12.0;  // each export: the song's first twelve seconds

// The module with latency in front of each beat-synced one: the master
// limiter, whose look-ahead delays the test signals (well below its
// ceiling) and leaves their level steady.
constexpr const char* kLatentModule = "MST_LIMITER";

// One song setting the session is exported at.
struct Setting {
    const char* name;
    double bpm;
    int beatsPerBar;
    double beat() const { return kRate * 60.0 / bpm; }
    double bar() const { return beat() * beatsPerBar; }
};
constexpr Setting kSettings[] = {{"90bpm", 90.0, 4}, {"140bpm", 140.0, 4}, {"90bpm-3-4", 90.0, 3}};

// One track: an exported plug-in and the test signal played into it
// (0 an impulse of 0.5 on every bar, 1 a level of 0.25, 2 a 220 Hz sine of 0.25).
struct Track {
    const char* name;
    const char* subtype;
    const char* module;
    Json values;
    int signal;
};

std::vector<Track> tracks() {
    return {
        {"echo", "ArEc", "DLY_DIGITAL",
         {{"SYNC", 1}, {"NOTE", 11}, {"FEEDBACK", 0}, {"MODE", 0}, {"OFFSET", 0}, {"DUCK", 0}, {"LOW CUT", 20},
          {"HIGH CUT", 20000}, {"WIDTH", 100}, {"MIX", 50}, {"MOD", 0}},
         0},
        {"pump", "ArPu", "DYN_PUMP", {{"RATE", 0}, {"CURVE", 1}, {"DEPTH", 100}}, 1},
        {"reverse", "ArRv", "CR_REVERSE", {{"SIZE", 4}, {"FEEDBACK", 0}, {"MIX", 100}}, 2},
    };
}

Json designOf(const Track& t) {
    Json slots = Json::array({{{"key", kLatentModule}}, {{"key", t.module}, {"values", t.values}}});
    return {{"name", std::string("Ardour ") + t.name},
            {"brand", "KORVANDE"},
            {"manufacturer", "Kvnd"},
            {"subtype", t.subtype},
            {"version", "1.0.0"},
            {"slots", slots}};
}

// The test signal: a Lua processor of Ardour's, computed from the song
// position of each sample, so that every export plays the same.
constexpr const char* kSignalScript = R"LUA(ardour { ["type"] = "dsp", name = "ZUL Test Signal", category = "Utility",
  license = "MIT", author = "zul tests", description = "Impulses on every bar, a level or a sine, from the song position" }
function dsp_ioconfig () return { { audio_in = 2, audio_out = 2 } } end
function dsp_params ()
  return {
    { ["type"] = "input", name = "Signal", min = 0, max = 2, default = 0, integer = true },
    { ["type"] = "input", name = "Bar", min = 1, max = 1000000, default = 96000 },
  }
end
local rate = 48000
function dsp_init (r) rate = r end
function dsp_run (ins, outs, n_samples)
  local ctrl = CtrlPorts:array ()
  local signal = math.floor (ctrl[1] + 0.5)
  local bar = ctrl[2]
  local pos = Session:transport_sample ()
  local rolling = Session:transport_rolling ()
  local level = 0
  if rolling and signal == 1 then level = 0.25 end
  ARDOUR.DSP.memset (outs[1], level, n_samples)
  local l = outs[1]:array ()
  if rolling and signal == 0 then
    -- the first sample of each bar (rounded) within this block
    local k = math.ceil ((pos - 0.5) / bar)
    local at = math.floor (k * bar + 0.5)
    while at < pos + n_samples do
      if at >= pos then l[at - pos + 1] = 0.5 end
      k = k + 1
      at = math.floor (k * bar + 0.5)
    end
  elseif rolling and signal == 2 then
    for s = 1, n_samples do l[s] = 0.25 * math.sin (2 * math.pi * 220 * (pos + s - 1) / rate) end
  end
  ARDOUR.DSP.copy_vector (outs[2], outs[1], n_samples)
end
)LUA";

// The export format: 32-bit float WAV at the session's rate, nothing added.
constexpr const char* kFormat = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<ExportFormatSpecification name="ZUL float" id="6d1c1b0e-2f1a-4c1e-9d3e-5a0f7e1d2c01" with-cue="false" with-toc="false" with-mp4chaps="false" command="" analyse="false" soundcloud-upload="false">
  <Encoding id="F_WAV" type="T_Sndfile" extension="wav" name="WAV" has-sample-format="true" channel-limit="256"/>
  <SampleRate rate="1"/>
  <SRCQuality quality="SRC_SincBest"/>
  <EncodingOptions>
    <Option name="sample-format" value="SF_Float"/>
    <Option name="dithering" value="D_None"/>
    <Option name="tag-metadata" value="false"/>
    <Option name="tag-support" value="false"/>
    <Option name="broadcast-info" value="false"/>
  </EncodingOptions>
  <Processing>
    <Normalize enabled="false" loudness="no" dbfs="0" lufs="-23" dbtp="-1"/>
    <Silence>
      <Start><Trim enabled="false"/><Add enabled="false"><Duration format="Timecode" hours="0" minutes="0" seconds="0" frames="0"/></Add></Start>
      <End><Trim enabled="false"/><Add enabled="false"><Duration format="Timecode" hours="0" minutes="0" seconds="0" frames="0"/></Add></End>
    </Silence>
  </Processing>
</ExportFormatSpecification>
)XML";
constexpr const char* kPresetId = "0e4b9a52-7c3d-4f7e-8a11-3b6d2f9c4e10";
constexpr const char* kPreset = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="0e4b9a52-7c3d-4f7e-8a11-3b6d2f9c4e10" name="ZUL float">
  <ExportFormat id="6d1c1b0e-2f1a-4c1e-9d3e-5a0f7e1d2c01"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="timespan" enabled="1"/>
  </ExportFilename>
</ExportPreset>
)XML";

// The session: one track per plug-in (the test signal, then the plug-in);
// per setting, the tempo map set and every track exported alone (soloed),
// twice.
// Ardour 7.3's AVX-512 mixing routines corrupt its heap: on a processor
// with AVX-512F its Lua session crashed in its export code within the first
// few exports, with these plug-ins, with its own and with none. Its FPU
// flags without AVX-512F (bit 0x80) keep its SSE, AVX and FMA routines.
constexpr const char* kArdourFpuFlags = "ARDOUR_FPU_FLAGS=127";

std::string sessionScript(const fs::path& session, const fs::path& out) {
    std::string lua = R"LUA(
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_sample_rate(48000)
AudioEngine:set_buffer_size(@BLOCK@)
if AudioEngine:start(false) ~= 0 then print("ZUL engine did not start") return end
local s = create_session("@SESSION@", "render", 48000)
if not s then print("ZUL no session") return end
local routes = {}
local generators = {}
local function add(name, uri, signal)
  local t = s:new_audio_track(2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
  local g = ARDOUR.LuaAPI.new_luaproc(s, "ZUL Test Signal")
  local p = ARDOUR.LuaAPI.new_plugin(s, uri, ARDOUR.PluginType.LV2, "")
  if g:isnil() or p:isnil() then print("ZUL not loaded " .. name) return end
  t:add_processor_by_index(g, 0, nil, true)
  t:add_processor_by_index(p, 1, nil, true)
  ARDOUR.LuaAPI.set_processor_param(g, 0, signal)
  print("ZUL track " .. name .. " latency " .. p:signal_latency())
  routes[name] = t
  generators[name] = g
end
@TRACKS@
local function setting(name, bpm, beats)
  local tm = Temporal.TempoMap.fetch_writable()
  tm:set_tempo(Temporal.Tempo(bpm, bpm, 4), Temporal.timepos_t(0))
  tm:set_meter(Temporal.Meter(beats, 4), Temporal.timepos_t(0))
  Temporal.TempoMap.update(tm)
  for n, g in pairs(generators) do ARDOUR.LuaAPI.set_processor_param(g, 1, 48000 * 60 / bpm * beats) end
  for pass = 1, 2 do
    for n, t in pairs(routes) do
      for m, u in pairs(routes) do u:solo_control():set_value(m == n and 1 or 0, PBD.GroupControlDisposition.NoGroup) end
      local e = s:simple_export()
      e:set_name(name .. "-" .. n .. "-" .. pass)
      e:set_folder("@OUT@")
      e:set_range(0, @FRAMES@)
      local ok = e:set_preset("@PRESET@") and e:run_export()
      print("ZUL exported " .. name .. "-" .. n .. "-" .. pass .. " " .. tostring(ok))
    end
  end
end
@SETTINGS@
close_session()
AudioEngine:stop(false)
print("ZUL done")
)LUA";
    std::string trackLines;
    for (const Track& t : tracks())
        trackLines += "add(\"" + std::string(t.name) + "\", \"" + zul::plugin::pluginUri("Kvnd", t.subtype) + "\", " +
                      std::to_string(t.signal) + ")\n";
    std::string settingLines;
    for (const Setting& s : kSettings)
        settingLines += "setting(\"" + std::string(s.name) + "\", " + std::to_string(int(s.bpm)) + ", " +
                        std::to_string(s.beatsPerBar) + ")\n";
    const auto put = [&](const std::string& key, const std::string& value) {
        for (std::size_t at; (at = lua.find(key)) != std::string::npos;) lua.replace(at, key.size(), value);
    };
    put("@BLOCK@", std::to_string(kBlock));
    put("@SESSION@", session.string());
    put("@OUT@", out.string());
    put("@FRAMES@", std::to_string(static_cast<long>(kRenderSeconds * kRate)));
    put("@PRESET@", kPresetId);
    put("@TRACKS@", trackLines);
    put("@SETTINGS@", settingLines);
    return lua;
}

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A program on PATH, or empty.
fs::path onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    for (std::size_t at = 0; at <= rest.size();) {
        const std::size_t end = std::min(rest.find(':', at), rest.size());
        const fs::path candidate = fs::path(rest.substr(at, end - at)) / name;
        if (end > at && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return {};
}

// The left channel of an exported file (the test signals and modules are
// the same on both), or empty when it cannot be read as stereo.
std::vector<float> readLeft(const fs::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return {};
    std::vector<float> frames(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t read = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    if (info.channels != 2 || info.samplerate != int(kRate) || read != info.frames) return {};
    std::vector<float> left(static_cast<std::size_t>(read));
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = frames[2 * i];
    return left;
}

class Lv2Ardour : public testing::Test {
protected:
    static void SetUpTestSuite() {
        lua = onPath("ardour7-lua");
        if (lua.empty()) {
            // The line the test's skip condition looks for.
            std::printf("Lv2Ardour: ardour7-lua is not installed (Debian package ardour, scripts/setup)\n");
            return;
        }
        dir = new zul::test::TempDir;
        const fs::path lv2 = dir->path() / "lv2";
        const fs::path home = dir->path() / "home";
        const fs::path config = home / ".config";
        fs::create_directories(lv2);
        const zul::designer::ExportTools tools{ZUL_TOOLS_DIR "/zul-sign", ZUL_TOOLS_DIR "/zul-validate"};
        for (const Track& t : tracks()) {
            const zul::designer::ExportResult result =
                zul::designer::exportComponent(designOf(t), ZUL_TEMPLATE_BUNDLE, lv2, false, std::nullopt, tools);
            ASSERT_TRUE(result.ok) << result.message;
        }
        write(config / "ardour7" / "scripts" / "zul_test_signal.lua", kSignalScript);
        write(config / "ardour7" / "export" / "zul-float.format", kFormat);
        write(config / "ardour7" / "export" / "zul-float.preset", kPreset);
        const fs::path out = dir->path() / "out";
        fs::create_directories(out);
        const fs::path script = dir->path() / "render.lua";
        write(script, sessionScript(dir->path() / "session", out));

        const zul::designer::ToolRun run = zul::designer::runToolWithin(
            "/usr/bin/env",
            {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + config.string(),
             "XDG_DATA_HOME=" + (home / ".local/share").string(), "XDG_CACHE_HOME=" + (home / ".cache").string(),
             "LV2_PATH=" + lv2.string() + ":/usr/lib/lv2", kArdourFpuFlags, lua.string(), script.string()},
            std::chrono::minutes(5));
        log = run.output;
        // The exports and Ardour's log kept for a look after the run.
        const fs::path kept = zul::test::outputDir() / "lv2_ardour";
        std::error_code ec;
        fs::remove_all(kept, ec);
        fs::create_directories(kept, ec);
        fs::copy(out, kept, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        write(kept / "ardour7-lua.log", log);
        for (const Setting& s : kSettings)
            for (const Track& t : tracks())
                for (int pass = 1; pass <= 2; ++pass) {
                    const std::string name = std::string(s.name) + "-" + t.name + "-" + std::to_string(pass);
                    renders[name] = readLeft(out / (name + ".wav"));
                }
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override {
        if (lua.empty()) GTEST_SKIP() << "ardour7-lua is not installed";
    }

    static const std::vector<float>& render(const Setting& s, const char* track, int pass = 1) {
        return renders[std::string(s.name) + "-" + track + "-" + std::to_string(pass)];
    }

    static inline fs::path lua;
    static inline zul::test::TempDir* dir = nullptr;
    static inline std::string log;
    static inline std::map<std::string, std::vector<float>> renders;
};

// The harness itself: Ardour found the three plug-ins, their latency, and
// wrote every export, which reads back whole and not silent.
TEST_F(Lv2Ardour, EveryExportOfTheSessionIsReadBack) {
    for (const Track& t : tracks()) {
        const std::string line = std::string("ZUL track ") + t.name + " latency ";
        const std::size_t at = log.find(line);
        ASSERT_NE(at, std::string::npos) << log;
        const long latency = std::atol(log.c_str() + at + line.size());
        std::printf("%s: the plug-in reports %ld samples of latency\n", t.name, latency);
        EXPECT_GT(latency, 0) << t.name;  // the limiter's look-ahead
    }
    EXPECT_NE(log.find("ZUL done"), std::string::npos) << log;
    for (const auto& [name, left] : renders) {
        SCOPED_TRACE(name);
        ASSERT_EQ(left.size(), static_cast<std::size_t>(kRenderSeconds * kRate)) << log;
        const float peak = std::accumulate(left.begin(), left.end(), 0.0f,
                                           [](float m, float x) { return std::max(m, std::fabs(x)); });
        EXPECT_GT(peak, 0.05f);
    }
}

// Peaks of |x| above a quarter of the largest, at most one within `apart`
// samples, each refined to a fraction of a sample (parabola through the top
// three).
std::vector<double> peaks(const std::vector<float>& x, std::size_t apart) {
    float top = 0.0f;
    for (const float v : x) top = std::max(top, std::fabs(v));
    std::vector<double> found;
    std::size_t last = 0;
    bool any = false;
    for (std::size_t i = 1; i + 1 < x.size(); ++i) {
        const float a = std::fabs(x[i - 1]), b = std::fabs(x[i]), c = std::fabs(x[i + 1]);
        if (b < 0.25f * top || b < a || b < c) continue;
        const double denominator = a - 2.0 * b + c;
        const double at = double(i) + (denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0);
        if (any && i - last < apart) {
            if (b > std::fabs(x[last])) found.back() = at, last = i;
            continue;
        }
        found.push_back(at);
        last = i;
        any = true;
    }
    return found;
}

// A 1/4 echo is one beat after its impulse: 32,000 samples at 90 BPM and
// 20,571.4 at 140, within a sample, in every bar.
TEST_F(Lv2Ardour, ASyncedQuarterEchoIsOneBeatAfterItsImpulse) {
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(s.name);
        const std::vector<double> found = peaks(render(s, "echo"), 2000);
        ASSERT_GE(found.size(), 4u);
        int pairs = 0;
        double worst = 0.0;
        for (std::size_t i = 0; i + 1 < found.size(); ++i) {
            // An impulse and its echo: the next peak within half a bar.
            const double gap = found[i + 1] - found[i];
            if (gap > s.bar() / 2) continue;
            ++pairs;
            worst = std::max(worst, std::fabs(gap - s.beat()));
            ++i;
        }
        std::printf("%s: %d echoes, farthest %.1f samples from one beat (%.1f)\n", s.name, pairs, worst, s.beat());
        EXPECT_GE(pairs, int(kRenderSeconds * kRate / s.bar()) - 1);
        EXPECT_LE(worst, 1.0);
    }
}

// The pump at 1/1 ducks at the start of every bar, 4/4 or 3/4: the last
// sample at full level lies within a sample of the bar, and no bar passes
// without a duck. The first bar is left out (the signal reaches the pump
// after the limiter's latency).
TEST_F(Lv2Ardour, ThePumpDucksOnEveryBar) {
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(s.name);
        const std::vector<float>& x = render(s, "pump");
        ASSERT_FALSE(x.empty());
        const auto bars = static_cast<int>(double(x.size()) / s.bar());
        int missing = 0;
        double worst = 0.0;
        std::string starts;
        for (int k = 1; k < bars; ++k) {
            const double bar = k * s.bar();
            const auto from = static_cast<std::size_t>(bar - s.bar() / 4);
            const auto to = std::min(x.size(), static_cast<std::size_t>(bar + s.bar() / 4));
            // The level before the bar (the swell is over by 58 % of the cycle).
            const float level = x[from];
            std::size_t start = 0;
            for (std::size_t i = from + 1; i < to && start == 0; ++i)
                if (x[i] < level * 0.999f) start = i - 1;
            if (start == 0 || level < 0.1f) {
                ++missing;
                starts += " none";
                continue;
            }
            worst = std::max(worst, std::fabs(double(start) - bar));
            starts += " " + std::to_string(long(std::lround(double(start) - bar)));
        }
        std::printf("%s: duck start minus bar, per bar:%s\n", s.name, starts.c_str());
        EXPECT_EQ(missing, 0) << starts;
        EXPECT_LE(worst, 1.0) << starts;
    }
}

// A position every block, rounded as the host rounds it, moves nothing: the
// reverse's output has no step at the host's block edges. Its second
// difference, folded by the position in the block (after the first two
// seconds), is no larger at any one position than twice its median.
TEST_F(Lv2Ardour, TheReverseHasNoStepsAtBlockEdges) {
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(s.name);
        const std::vector<float>& x = render(s, "reverse");
        ASSERT_FALSE(x.empty());
        std::vector<double> fold(kBlock, 0.0);
        double all = 0.0;
        for (std::size_t i = static_cast<std::size_t>(2 * kRate); i + 1 < x.size(); ++i) {
            const double d = std::fabs(double(x[i + 1]) - 2.0 * x[i] + x[i - 1]);
            fold[i % kBlock] += d;
            all += d * d;
        }
        std::vector<double> sorted = fold;
        std::nth_element(sorted.begin(), sorted.begin() + kBlock / 2, sorted.end());
        const double median = sorted[kBlock / 2];
        const auto top = std::max_element(fold.begin(), fold.end());
        const double ratio = median > 0.0 ? *top / median : 0.0;
        std::printf("%s: second difference at block position %d is %.1f times the median (%.1f dB overall)\n", s.name,
                    int(top - fold.begin()), ratio,
                    10.0 * std::log10(all / double(x.size()) + 1e-30));
        EXPECT_GT(median, 0.0);
        EXPECT_LT(ratio, 2.0);
    }
}

// Two exports of the session are alike to the sample, each track at each
// setting: nothing of one export (its delay lines, its phases) carries into
// the next.
TEST_F(Lv2Ardour, TwoExportsOfTheSessionAreIdentical) {
    for (const Setting& s : kSettings)
        for (const Track& t : tracks()) {
            SCOPED_TRACE(std::string(s.name) + " " + t.name);
            const std::vector<float>& a = render(s, t.name, 1);
            const std::vector<float>& b = render(s, t.name, 2);
            ASSERT_EQ(a.size(), b.size());
            std::size_t first = a.size(), count = 0;
            float most = 0.0f;
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (a[i] == b[i]) continue;
                first = std::min(first, i);
                ++count;
                most = std::max(most, std::fabs(a[i] - b[i]));
            }
            if (count) std::printf("%s %s: %zu samples differ from %zu on, by up to %g\n", s.name, t.name, count, first, most);
            EXPECT_EQ(count, 0u);
        }
}

}  // namespace
}  // namespace zul::test::lv2_ardour
