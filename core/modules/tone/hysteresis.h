#pragma once
// Magnetic tape hysteresis: Jiles-Atherton model with the Langevin
// anhysteretic curve, integrated with the explicit midpoint method over up to
// 16 substeps per tick. Used by the tape machine core, one per channel.
// The Langevin terms come from a table of the function and its derivatives,
// and each step's rate from straight lines in M formed ahead of the step, so
// the chain from one M to the next is short; two models run side by side in
// the two lanes of an SSE2 register.

namespace zulm_tapqor::qor {

class Hysteresis {
public:
    // Moves the field from Hprev to H over one step T; returns the normalised
    // magnetisation M, always finite and within -1.2..+1.2.
    double tick(double H);
    // tick() of two independent models (the two channels) in the two lanes of
    // one register; Ha and Hb are replaced by the two results, equal to
    // a.tick(Ha) and b.tick(Hb).
    static void tickPair(Hysteresis& a, Hysteresis& b, double& Ha, double& Hb);

    // Constants written by the owner (defaults: the tape core's start values).
    double a = 0.5;         // field scale of the anhysteretic curve
    double k = 0.2;         // pinning, width of the loop
    double c = 0.9;         // reversibility 0..1
    double alpha = 0.002;   // inter-domain coupling
    double T = 1.0 / 96000.0;  // seconds per tick
    // Model state; the owner zeroes both on reset.
    double M = 0.0;
    double Hprev = 0.0;
};

}  // namespace zulm_tapqor::qor
