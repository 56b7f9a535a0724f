#pragma once
// Magnetic tape hysteresis: Jiles-Atherton model with the Langevin
// anhysteretic curve, integrated with the explicit midpoint method over up to
// 16 substeps per tick. Used by the tape machine core, one per channel.
// The Langevin terms of one evaluation share a single exponential; two
// models run side by side in the two lanes of an SSE2 register.

namespace zul::modules::frozen::sat_tape::dsp {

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
    // Substeps per tick are this many times the usual rule's (1..16 by the
    // field's step): 8 gives the converged reference the faster solvers are
    // measured against.
    int substepFactor = 1;
    // Model state; the owner zeroes both on reset.
    double M = 0.0;
    double Hprev = 0.0;
};

}  // namespace zul::modules::frozen::sat_tape::dsp
