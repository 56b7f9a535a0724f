/*
 * Chains up to two high-pass and two low-pass sections, chosen by the cut knobs and the slope.
 * run() redesigns all four when a control has changed, lists the ones in use, copies the input to
 * the output and filters it there. Sections left out cost nothing in the audio loop.
 */
#include "core/modules/tone/cut_filter.h"

#include <algorithm>

namespace zul::modules::detail {

using modules::BT;

Filter::Filter() {
    lowCut_ = addKnob("LOW CUT", 20.0f, 1000.0f, 20.0f, Unit::Hertz);
    highCut_ = addKnob("HIGH CUT", 1000.0f, 20000.0f, 20000.0f, Unit::Hertz);
    slope_ = addList("SLOPE", {"12 dB", "24 dB"}, 0);
    resonance_ = addKnob("RESONANCE", 0.0f, 100.0f, 0.0f, Unit::Percent);
    addLevelMeter();

    preset("Default", {20, 20000, 0, 0});
    preset("Vocal Clean", {100, 18000, 0, 0});
    preset("Telephone", {400, 3200, 1, 30});
    preset("Radio", {250, 5000, 1, 15});
    preset("Sub Cut", {35, 20000, 1, 0});
    preset("Dark", {20, 6000, 0, 10});
}

// 12 dB: one section per side at Q. 24 dB: the Butterworth pair 0.541/1.307,
// with the resonance raising the second section only.
void Filter::redesign(float lowCut, float highCut, float q, bool steep) {
    const float q1 = steep ? 0.541f : q;
    // Dividing by 0.707 makes the factor 1 at zero resonance, so the pair is then exactly 0.541
    // and 1.307. RESONANCE 30 gives q = 1.607 and raises this one to about 2.97.
    const float q2 = steep ? 1.307f * q / 0.707f : q;
    co_[0] = modules::design(BT::HighPass, lowCut, q1, 0.0f, sampleRate);
    co_[1] = modules::design(BT::HighPass, lowCut, q2, 0.0f, sampleRate);
    co_[2] = modules::design(BT::LowPass, highCut, q1, 0.0f, sampleRate);
    co_[3] = modules::design(BT::LowPass, highCut, q2, 0.0f, sampleRate);
    lastLow_ = lowCut;
    lastHigh_ = highCut;
    lastQ_ = q;
    lastSteep_ = steep;
}

void Filter::run(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const float lowCut = valueList[lowCut_];
    const float highCut = valueList[highCut_];
    const bool steep = valueList[slope_] >= 0.5f;
    // Maps 0..100 % to a Q of 0.707..3.707.
    const float q = valueList[resonance_] / 100.0f * 3.0f + 0.707f;
    if (lowCut != lastLow_ || highCut != lastHigh_ || q != lastQ_ || steep != lastSteep_)
        redesign(lowCut, highCut, q, steep);

    // A knob at its end stop means off: LOW CUT 20 and HIGH CUT 20000 take their sections out of
    // the path entirely.
    const bool lowOn = lowCut > 20.5f;
    const bool highOn = highCut < 19999.0f;
    const bool active[4] = {lowOn, lowOn && steep, highOn, highOn && steep};
    int order[4];
    int count = 0;
    // "Telephone" uses all four sections; "Dark" has its low cut off and a 12 dB slope, so order
    // holds just section 2 and count is 1.
    for (int s = 0; s < 4; ++s)
        if (active[s]) order[count++] = s;

    for (unsigned c = 0; c < channels; ++c)
        if (out[c] != in[c]) std::copy_n(in[c], frames, out[c]);
    // Each sample passes the active sections in order; both channels and all
    // sections advance in one pass so that their recursions overlap.
    using Pass = void (Filter::*)(float* const*, unsigned, unsigned, const int*);
    static constexpr Pass kPasses[5] = {nullptr, &Filter::runSections<1>, &Filter::runSections<2>,
                                        &Filter::runSections<3>, &Filter::runSections<4>};
    // Entry 0 of the table is null, so the count must be checked first; with no section active the
    // copy above is the whole output.
    if (count > 0) (this->*kPasses[count])(out, channels, frames, order);
}

template <int N>
void Filter::runSections(float* const* io, unsigned channels, unsigned frames, const int* order) {
    for (unsigned i = 0; i < frames; ++i)
        for (unsigned c = 0; c < channels; ++c) {
            float v = io[c][i];
            // order selects both state and coefficients, so each section keeps its own memory even
            // as others join or leave the chain.
            for (int k = 0; k < N; ++k) v = state_[c][order[k]](co_[order[k]], v);
            io[c][i] = v;
        }
}

void Filter::clear() {
    for (auto& channel : state_)
        for (auto& s : channel) s = {};
    // Neither knob can reach -1, so the next run() designs again, also picking up a changed sample
    // rate that its comparison does not look at.
    lastLow_ = -1.0f;
    lastHigh_ = -1.0f;
}

}  // namespace zul::modules::detail
