#pragma once
// Readings of TUNER, LOUDNESS LCD and DRIVE VIEW / DIST VIEW (drawn by viz_readouts.cpp).
#include <string>

#include "core/draw/meters/viz_state.h"

namespace zul::ui::viz {

// "C4" for 60, "A4" for 69: the note number rounded half away from zero, its
// name C … B and the octave trunc(n/12) − 1.
std::string noteName(double note);

// What the tuner shows.
struct TunerReading {
    bool harmony;           // "NOTE 1" is published: the reference is a harmony note
    bool locked;            // a pitch above 1 while the input is active
    std::string note;       // the pitch's note name, "--" when not locked
    std::string reference;  // the reference (and second harmony) note, "--" when there is none
    double cents;           // needle, -50 … 50: minus "CORRECTION", else the pitch's distance from the nearest note
};
TunerReading tunerReading(const In& in);

// The loudness target of a "TARGET" selector: 0 → -9, 1 → -14, 2 → -16, 3 → -23 LUFS, any other → -14.
double loudnessTarget(int selector);
// A loudness as "%.1f" above -69.5, else "--.-".
std::string loudnessText(double lufs);
// The distance from the target as "+1.2 LU" / "-1.2 LU" ("0.0 LU" on target).
std::string luText(double lu);

// The drive views' curve at input u with gain G and drive dn (DRIVE/100): soft
// drive (tanh with a small bias, normalised by tanh G) or hard clip (a gentle
// knee clipped at ±0.82, scaled to ±1).
double driveShape(double u, double gain, double dn, bool hardClip);

}  // namespace zul::ui::viz
