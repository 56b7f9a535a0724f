#include "core/engine/engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "core/engine/dsp/one_pole.h"

namespace zul {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The live values are shared with the render thread, which must never lock.
static_assert(std::atomic<float>::is_always_lock_free);

struct GlobalRow {
    const char* name;
    Unit unit;
    float min;
    float max;
    float usual;  // the chain's default
    bool isMeter;
};

// The seven globals in flat index order (GlobalIndex).
constexpr GlobalRow kGlobals[kGlobalCount] = {
    {"INPUT", Unit::Decibels, -24.0f, 24.0f, 0.0f, false},
    {"OUTPUT", Unit::Decibels, -24.0f, 24.0f, 0.0f, false},
    {"MIX", Unit::Percent, 0.0f, 100.0f, 100.0f, false},
    {"AUTO GAIN", Unit::List, 0.0f, 1.0f, 0.0f, false},
    {"IN LEVEL", Unit::Decibels, -60.0f, 6.0f, -60.0f, true},
    {"OUT LEVEL", Unit::Decibels, -60.0f, 6.0f, -60.0f, true},
    {"AUTO GAIN DB", Unit::Decibels, -24.0f, 24.0f, 0.0f, true},
};

// Starting values of the globals: the chain's INPUT, OUTPUT and MIX (a
// non-finite one replaced by its usual default, then clamped, so a stored
// "INPUT" of 200 cannot drive the chain at +200 dB), AUTO GAIN as 0 or 1, and
// the meters at rest.
float globalDefault(int index, const ChainSetup& setup) {
    const GlobalRow& row = kGlobals[index];
    const auto limited = [&](float v) { return std::clamp(std::isfinite(v) ? v : row.usual, row.min, row.max); };
    switch (index) {
        case kGlobalInput: return limited(setup.inputDb);
        case kGlobalOutput: return limited(setup.outputDb);
        case kGlobalMix: return limited(setup.mix);
        case kGlobalAutoGain: return setup.autoGain ? 1.0f : 0.0f;
        default: return row.usual;
    }
}

std::vector<std::string> offOn() {
    return {"Off", "On"};
}

}  // namespace

Engine::Engine() = default;

// Members go in reverse order: buffers, live values and the list first, the
// slots (each freeing its buffers and destroying its module) last.
Engine::~Engine() = default;

void Engine::build(const ChainSetup& setup, const ModuleMaker& makeModule) {
    chain.clear();
    flat.clear();
    prepared = false;

    for (int g = 0; g < kGlobalCount; ++g) {
        FlatParam p;
        p.name = kGlobals[g].name;
        p.shortName = p.name;
        p.min = kGlobals[g].min;
        p.max = kGlobals[g].max;
        p.def = globalDefault(g, setup);
        p.moduleDef = kGlobals[g].usual;
        p.unit = kGlobals[g].unit;
        if (g == kGlobalAutoGain) p.labels = offOn();
        p.isMeter = kGlobals[g].isMeter;
        p.slot = -1;
        p.index = g;
        flat.push_back(std::move(p));
    }

    for (const SlotSetup& s : setup.slots) {
        std::unique_ptr<Module> module = makeModule ? makeModule(s.key) : nullptr;
        if (!module) continue;
        Slot slot;
        const int slotIndex = static_cast<int>(chain.size());
        slot.key = s.key;
        slot.title = s.title.empty() ? s.key : s.title;
        slot.onIndex = static_cast<int>(flat.size());

        FlatParam on;
        on.name = slot.title + kFlatNameSeparator + "ON";
        on.shortName = "ON";
        on.min = 0.0f;
        on.max = 1.0f;
        on.def = s.on ? 1.0f : 0.0f;
        on.moduleDef = 1.0f;
        on.unit = Unit::List;
        on.labels = offOn();
        on.slot = slotIndex;
        on.index = -1;
        flat.push_back(std::move(on));

        const std::vector<ParamInfo>& infos = module->params();
        slot.paramCount = static_cast<int>(infos.size());
        for (int j = 0; j < slot.paramCount; ++j) {
            const ParamInfo& info = infos[static_cast<std::size_t>(j)];
            FlatParam p;
            p.name = slot.title + kFlatNameSeparator + info.name;
            p.shortName = info.name;
            p.min = info.min;
            p.max = info.max;
            p.def = info.def;
            p.moduleDef = info.def;
            p.unit = info.unit;
            p.labels = info.labels;
            p.isMeter = info.isMeter;
            p.noPreset = info.noPreset;
            p.noKnob = info.noKnob;
            p.slot = slotIndex;
            p.index = j;
            if (!info.isMeter) {
                // Every pair naming the parameter applies, so the last one wins.
                for (const auto& [name, stored] : s.values)
                    if (name == info.name && std::isfinite(stored)) p.def = p.clamp(stored);
            }
            module->setParam(j, p.def);
            flat.push_back(std::move(p));
        }

        const int target = module->lockTarget();
        const int lockSwitch = module->lockSwitch();
        if (target >= 0 && target < slot.paramCount && lockSwitch >= 0 && lockSwitch < slot.paramCount)
            flat[static_cast<std::size_t>(slot.onIndex + 1 + target)].lockedBy = slot.onIndex + 1 + lockSwitch;

        slot.module = std::move(module);
        slot.lastPushed.assign(static_cast<std::size_t>(slot.paramCount), kNaN);
        chain.push_back(std::move(slot));
    }

    // A fresh, zeroed array replaces the old one; each start value is then
    // published with one atomic store.
    values = std::make_unique<std::atomic<float>[]>(flat.size());
    for (std::size_t i = 0; i < flat.size(); ++i) values[i].store(flat[i].def, std::memory_order_relaxed);
}

bool Engine::prepare(double sampleRate, unsigned maxFrames, unsigned channelCount) {
    if (!supportsRate(sampleRate)) {
        prepared = false;
        return false;
    }
    rate = sampleRate;
    blockMax = std::clamp(maxFrames, 1u, kMaxBlock);
    width = channelCount < 2 ? 1 : 2;
    for (Slot& slot : chain) {
        slot.module->setTempo(tempo);
        slot.module->setOffline(offline);
        slot.module->prepare(rate, blockMax, width);
        slot.aligned.assign(2 * std::size_t{blockMax}, 0.0f);
    }
    // Written here, so that the render thread never takes a page of them into
    // memory; what they held before a reset is read as silence (the fill
    // counts).
    const std::size_t ringFloats = 2 * (std::size_t{kDryRingLength} + chain.size() * std::size_t{kSlotRingLength});
    if (rings.size() != ringFloats) rings = dsp::ResidentFloats(ringFloats);
    dryRing = rings.data();
    for (std::size_t k = 0; k < chain.size(); ++k)
        chain[k].dryRing = rings.data() + 2 * (std::size_t{kDryRingLength} + k * std::size_t{kSlotRingLength});
    silence.assign(blockMax, 0.0f);
    work.assign(2 * std::size_t{blockMax}, 0.0f);
    gains.assign(blockMax, 0.0f);
    inRuns.assign(blockMax / kPowerStep + 2, 0.0);
    outRuns.assign(blockMax / kPowerStep + 2, 0.0);
    decayFrames = 0;
    powerDecay = std::exp(-static_cast<double>(kPowerStep) / (3.0 * rate));
    gainCoeff = dsp::onePoleCoefficient(0.02f, static_cast<float>(rate));
    limiter.prepare(rate);
    prepared = true;
    modulesAtRest = false;
    reset();
    return true;
}

void Engine::reset(const float* controls) {
    // Before prepare there is no audio history, and modules are reset by prepare.
    if (!prepared) return;
    for (Slot& slot : chain) {
        // The controls reach the module before its reset, so that its
        // smoothers start where the controls are, not where they were.
        bool changed = false;
        for (int j = 0; j < slot.paramCount; ++j) {
            const auto entry = static_cast<std::size_t>(slot.onIndex + 1 + j);
            if (flat[entry].isMeter) continue;
            const float v = controls ? controls[entry] : values[entry].load(std::memory_order_relaxed);
            const float before = slot.module->param(j);
            slot.module->setParam(j, v);
            slot.lastPushed[static_cast<std::size_t>(j)] = v;
            changed = changed || !(slot.module->param(j) == before);
        }
        if (!modulesAtRest || changed) slot.module->reset();
        slot.settleDue = true;
        slot.ringPos = 0;
        slot.ringFill = 0;
        slot.fadeLeft = -1;
    }
    dryPos = 0;
    dryFill = 0;
    inPeak = 0.0f;
    outPeak = 0.0f;
    inPower = 1e-9;
    outPower = 1e-9;
    inSquares = outSquares = 0.0;
    powerFill = powerCount = 0;
    powerMatch = 1.0f;
    autoGain = 1.0f;
    limiter.reset();
    inGain = -1.0f;
    outGain = -1.0f;
    bypassFade = bypassOn ? kFadeLength : 0;
    songKnown = false;
    songClock = 0.0;
    aheadMost = behindMost = 0.0;
    modulesAtRest = true;
}

void Engine::setTempo(double bpm) noexcept {
    if (!(bpm > 0.0) || !std::isfinite(bpm)) return;
    bpm = std::clamp(bpm, kMinTempo, kMaxTempo);
    if (bpm == tempo) return;
    tempo = bpm;
    if (!prepared) return;
    for (Slot& slot : chain) slot.module->setTempo(bpm);
}

void Engine::setOffline(bool flag) noexcept {
    if (flag == offline) return;
    offline = flag;
    if (!prepared) return;
    for (Slot& slot : chain) slot.module->setOffline(flag);
}

void Engine::setTransport(const Transport& given) noexcept {
    setTempo(given.bpm);
    if (!prepared) return;
    Transport t = given;
    t.bpm = tempo;
    if (!t.hasPosition && songKnown && song.hasPosition) {
        // A tempo or speed alone: the song is where the clock says.
        const double perBar = song.beatsPerBar > 0.0 ? song.beatsPerBar : 4.0;
        t.bar = std::floor(songClock / perBar);
        t.barBeat = songClock - t.bar * perBar;
        t.hasPosition = followsSong(song);
        if (!t.hasPosition) return;
    }
    const bool rolls = followsSong(t);
    const bool fresh = !songKnown || rolls != followsSong(song) || t.beatsPerBar != song.beatsPerBar ||
                       t.beatUnit != song.beatUnit;
    if (!fresh) {
        // Stopped, the modules run on by themselves and nothing is told.
        if (!rolls) return;
        const double ahead = songBeats(t) - songClock;
        if (std::fabs(ahead) <= kAgreeBeats) {
            // Where the clock is, within the rounding: the clock goes midway
            // between the extremes seen, and moves the modules only when
            // this position is a new extreme.
            aheadMost = std::max(aheadMost, ahead);
            behindMost = std::min(behindMost, ahead);
            const double shift = 0.5 * (aheadMost + behindMost);
            if (shift == 0.0) return;
            song = t;
            songClock += shift;
            aheadMost -= shift;
            behindMost -= shift;
            modulesAtRest = false;
            for (std::size_t i = 0; i < chain.size(); ++i) tellSong(i);
            return;
        }
    }
    song = t;
    songKnown = true;
    aheadMost = behindMost = 0.0;
    if (rolls) songClock = songBeats(t);
    modulesAtRest = false;
    for (std::size_t i = 0; i < chain.size(); ++i) tellSong(i);
}

unsigned Engine::latencyAfter(std::size_t index) const noexcept {
    double seconds = 0.0;
    for (std::size_t j = index + 1; j < chain.size(); ++j) seconds += chain[j].module->latencySeconds();
    const double frames = seconds * rate;
    const double limit = std::min(kMaxChainLatency, kDryRingLength - blockMax);
    const unsigned slots = frames > 0.0 ? static_cast<unsigned>(std::lround(std::min(frames, limit))) : 0u;
    return slots + static_cast<unsigned>(std::max(0, limiterDelay()));
}

void Engine::tellSong(std::size_t index) const noexcept {
    if (!songKnown) return;
    Module& module = *chain[index].module;
    if (!followsSong(song)) {
        module.setTransport(song);
        return;
    }
    Transport now = song;
    const double perBar = song.beatsPerBar > 0.0 ? song.beatsPerBar : 4.0;
    const double bpm = tempo > 0.0 ? tempo : 120.0;  // the modules' own tempo when the host gives none
    const double beats = songClock + static_cast<double>(latencyAfter(index)) * bpm / 60.0 / rate;
    now.bar = std::floor(beats / perBar);
    now.barBeat = beats - now.bar * perBar;
    now.beatsPerBar = perBar;
    module.setTransport(now);
}

void Engine::setBypassed(bool flag) noexcept {
    bypassOn = flag;
}

float Engine::value(int index) const {
    if (index < 0 || index >= paramCount()) return 0.0f;
    return values[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
}

void Engine::setValue(int index, float v) {
    if (index < 0 || index >= paramCount()) return;
    const FlatParam& p = flat[static_cast<std::size_t>(index)];
    if (p.isMeter) return;
    values[static_cast<std::size_t>(index)].store(p.sanitize(v), std::memory_order_relaxed);
}

bool Engine::endsInLimiter() const {
    return !chain.empty() && chain.back().key == std::string_view("MST_LIMITER");
}

int Engine::limiterDelay() const {
    return endsInLimiter() ? 0 : limiter.delay();
}

}  // namespace zul
