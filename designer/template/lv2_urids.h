#pragma once
// The URIDs the DSP face reads and writes on its atom ports and in its
// state, mapped once through the host's urid:map when an instance is made.
#include <lv2/atom/atom.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include "designer/template/lv2_uri.h"

namespace zul::plugin {

struct Lv2Urids {
    LV2_URID atomBlank = 0, atomObject = 0, atomSequence = 0, atomString = 0, atomUrid = 0;
    LV2_URID atomInt = 0, atomLong = 0, atomFloat = 0, atomDouble = 0, atomBeatTime = 0;
    LV2_URID timePosition = 0, timeBeatsPerMinute = 0, timeSpeed = 0, timeBar = 0, timeBarBeat = 0;
    LV2_URID timeBeatsPerBar = 0, timeBeatUnit = 0;
    LV2_URID patchSet = 0, patchGet = 0, patchProperty = 0, patchValue = 0;
    LV2_URID statePanel = 0, statePreset = 0;

    // Whether the host offered urid:map: without it the atom ports and the
    // state are left alone.
    bool mapped() const { return atomSequence != 0; }

    // Maps every URI; all stay 0 when `map` is null. Calls the host's map,
    // so never on the audio thread.
    static Lv2Urids of(const LV2_URID_Map* map) {
        Lv2Urids u;
        if (!map || !map->map) return u;
        const auto id = [map](const char* uri) { return map->map(map->handle, uri); };
        u.atomBlank = id(LV2_ATOM__Blank);
        u.atomObject = id(LV2_ATOM__Object);
        u.atomSequence = id(LV2_ATOM__Sequence);
        u.atomString = id(LV2_ATOM__String);
        u.atomUrid = id(LV2_ATOM__URID);
        u.atomInt = id(LV2_ATOM__Int);
        u.atomLong = id(LV2_ATOM__Long);
        u.atomFloat = id(LV2_ATOM__Float);
        u.atomDouble = id(LV2_ATOM__Double);
        u.atomBeatTime = id(LV2_ATOM__beatTime);
        u.timePosition = id(LV2_TIME__Position);
        u.timeBeatsPerMinute = id(LV2_TIME__beatsPerMinute);
        u.timeSpeed = id(LV2_TIME__speed);
        u.timeBar = id(LV2_TIME__bar);
        u.timeBarBeat = id(LV2_TIME__barBeat);
        u.timeBeatsPerBar = id(LV2_TIME__beatsPerBar);
        u.timeBeatUnit = id(LV2_TIME__beatUnit);
        u.patchSet = id(LV2_PATCH__Set);
        u.patchGet = id(LV2_PATCH__Get);
        u.patchProperty = id(LV2_PATCH__property);
        u.patchValue = id(LV2_PATCH__value);
        u.statePanel = id(kStatePanel);
        u.statePreset = id(kStatePreset);
        return u;
    }
};

}  // namespace zul::plugin
