#pragma once
// Magnetic tape hysteresis: Jiles-Atherton model with the Langevin
// anhysteretic curve, integrated with classical Runge-Kutta steps (up to 10
// per tick, by the field's change against the pinning), the step in which
// the irreversible part sets in split where it does. Used by the tape
// machine core, one per channel. The Langevin terms come from a table of the
// function and its derivatives, and each step's rates from straight lines in
// M formed ahead of the step, so the chain from one M to the next is short;
// two models run side by side in the two lanes of an SSE2 register.

namespace zul::modules::sat_tape::dsp {

class Hysteresis {
public:
    // Moves the field from Hprev to H over one step T; returns the normalised
    // magnetisation M, always finite and within -1.2..+1.2.
    double tick(double H);
    // tick() of two independent models (the two channels) in the two lanes of
    // one register; Ha and Hb are replaced by the two results, equal to
    // a.tick(Ha) and b.tick(Hb).
    static void tickPair(Hysteresis& a, Hysteresis& b, double& Ha, double& Hb);
    // tickPair() over `count` ticks: field[j][0] and field[j][1] are the
    // fields of a's and b's tick j, replaced by the results.
    static void runPair(Hysteresis& a, Hysteresis& b, double (*field)[2], int count);
    // Fills the Langevin table once per process (thread-safe; later calls
    // cost one check). Ticks load it first; an owner calls this while
    // preparing, so that the render thread only ever finds it loaded.
    static void loadTables();

    // Constants written by the owner (defaults: the tape core's start values).
    double a = 0.5;         // field scale of the anhysteretic curve
    double k = 0.2;         // pinning, width of the loop
    double c = 0.9;         // reversibility 0..1
    double alpha = 0.002;   // inter-domain coupling
    double T = 1.0 / 96000.0;  // seconds per tick (M follows the field alone)
    // Model state; the owner zeroes both on reset.
    double M = 0.0;
    double Hprev = 0.0;
};

}  // namespace zul::modules::sat_tape::dsp
