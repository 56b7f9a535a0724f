#pragma once
// What the engine lets into its chain and from one slot to the next.
//
// Hosts, broken synths and sample-rate converters now and then deliver a NaN,
// an infinity or a wild value such as 1e30. A filter or envelope that takes
// one in keeps it in its state: it outputs NaN, or silence behind a
// non-finite check, until it is cleared. So the engine admits its input
// through admit(): a sample that is not finite or beyond kInputLimit becomes
// 0 before anything (dry path, meters, modules) reads it. Behind each module
// it checks the block with within(kSlotLimit); a module whose output fails
// (an internal blow-up, whatever its cause) has the offending samples
// replaced by 0 by scrub() and is reset at once, which its contract allows on
// the render thread. Both passes are a compare per sample, four at a time.
namespace zul::guard {

// +60 dBFS. Float audio at 1.0 is full scale; no converter, synth or mix bus
// in use gets within 60 dB of this, so a larger value is garbage (an
// uninitialised buffer, a blown-up plug-in upstream), not signal.
inline constexpr float kInputLimit = 1000.0f;
// +160 dBFS, far beyond what admitted input can become through the gains of a
// chain; a module that hands on more has blown up. Its square still fits a
// float, so the next module can measure it without overflow.
inline constexpr float kSlotLimit = 1.0e8f;

// y[i] = x[i] where |x[i]| <= limit, else 0 (NaN and ±inf included); y may be x.
void admit(float* y, const float* x, unsigned n, float limit);
// True when |x[i]| <= limit for every i (false for NaN and ±inf).
bool within(const float* x, unsigned n, float limit);
// admit() in place over `channels` channels of n samples; true when it
// changed anything, i.e. some sample was not within the limit.
bool scrub(float* const* x, unsigned channels, unsigned n, float limit);

}  // namespace zul::guard
