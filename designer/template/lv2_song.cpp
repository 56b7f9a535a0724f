/*
 * Turns a host's time:Position object into a Transport record, starting from the previous one, and
 * compares two such records for a change.
 */
#include "designer/template/lv2_song.h"

#include <cmath>

#include "designer/template/lv2_atoms.h"

namespace zul::plugin {

bool readPosition(const LV2_Atom_Object* object, const Lv2Urids& u, const Transport& last,
                  Transport& out) noexcept {
    if (!object || object->body.otype != u.timePosition) return false;
    Transport t = last;
    t.bpm = 0.0;
    t.hasPosition = false;
    bool hasBar = false;
    double barBeat = 0.0;
    forEachProperty(object, [&](LV2_URID key, const LV2_Atom& value) {
        double v;
        // A value that isn't a finite number is treated as left out.
        if (!numberOf(value, u, v) || !std::isfinite(v)) return;
        if (key == u.timeBeatsPerMinute) {
            t.bpm = v;
        } else if (key == u.timeSpeed) {
            t.speed = v;
        } else if (key == u.timeBar) {
            t.bar = v;
            hasBar = true;
        } else if (key == u.timeBarBeat) {
            barBeat = v;
        } else if (key == u.timeBeatsPerBar) {
            if (v > 0.0) t.beatsPerBar = v;
        } else if (key == u.timeBeatUnit) {
            if (v > 0.0) t.beatUnit = v;
        }
    });
    // Settled after the loop because the beat may precede the bar. With a beat of 2.5 and no bar,
    // hasPosition stays false and barBeat keeps its old value.
    if (hasBar) {
        t.barBeat = barBeat;
        t.hasPosition = true;
    }
    // `out` is written only here, after `last` was copied, so both may be the same record.
    out = t;
    return true;
}

bool samePosition(const Transport& a, const Transport& b) noexcept {
    // Without a position, bar and beat are leftovers from an earlier object and must not count as
    // a difference.
    return a.bpm == b.bpm && a.speed == b.speed && a.hasPosition == b.hasPosition &&
           (!a.hasPosition || (a.bar == b.bar && a.barBeat == b.barBeat)) && a.beatsPerBar == b.beatsPerBar &&
           a.beatUnit == b.beatUnit;
}

}  // namespace zul::plugin
