#include "core/modules/registry.h"

#include <vector>

#include "core/engine/hosted.h"
#include "core/modules/space/chorus.h"
#include "core/modules/space/dly_digital.h"
#include "core/modules/space/echo.h"
#include "core/modules/space/mid_side.h"
#include "core/modules/space/mod_delay.h"
#include "core/modules/space/phaser.h"
#include "core/modules/space/pitch_correct.h"
#include "core/modules/space/pitch_shift.h"
#include "core/modules/space/reverse.h"
#include "core/modules/space/rev_plate.h"
#include "core/modules/space/rhythm_gate.h"
#include "core/modules/space/ring_mod.h"
#include "core/modules/space/rotary.h"
#include "core/modules/space/stutter.h"
#include "core/modules/space/tape_echo.h"
#include "core/modules/space/tape_stop.h"
#include "core/modules/space/tremolo.h"
#include "core/modules/space/utility.h"
#include "core/modules/space/verb.h"
#include "core/modules/space/verb_pro.h"
#include "core/modules/space/voice_harmony.h"
#include "core/modules/space/wideners.h"

namespace zul {

// One row per module type of this family, in the catalogue's table order.
std::span<const FactoryRow> spaceFactories() {
    static const std::vector<FactoryRow> rows = {
        {"ST_MIDSIDE", mk<nat::MidSide>()},
        {"ST_WIDE", mk<nat::WidenerPro>()},
        {"ST_SURROUND", mk<nat::Surround>()},
        {"ST_DOUBLER", mk<nat::StereoDoubler>()},
        {"UTILITY", makeUtility},
        {"REV_PLATE", hosted<zulm_revqor::Revqor>},
        {"REV_ROOM", mk<nat::VerbPro>(nat::VerbPro::Model(0))},
        {"REV_HALL", mk<nat::VerbPro>(nat::VerbPro::Model(1))},
        {"REV_CHAMBER", mk<nat::Verb>(nat::Verb::Model(2))},
        {"REV_CATHEDRAL", mk<nat::Verb>(nat::Verb::Model(3))},
        {"REV_AMBIENCE", mk<nat::Verb>(nat::Verb::Model(4))},
        {"REV_SPRING", mk<nat::Verb>(nat::Verb::Model(5))},
        {"REV_SHIMMER", mk<nat::Verb>(nat::Verb::Model(6))},
        {"REV_GATED", mk<nat::Verb>(nat::Verb::Model(7))},
        {"DLY_DIGITAL", hosted<zulm_delqor::Delqor>},
        {"DLY_TAPE", mk<nat::TapeEchoPro>()},
        {"DLY_ANALOG", mk<nat::Echo>(nat::Echo::Model(1))},
        {"DLY_PINGPONG", mk<nat::Echo>(nat::Echo::Model(2))},
        {"DLY_SLAP", mk<nat::Echo>(nat::Echo::Model(3))},
        {"DLY_MULTI", mk<nat::Echo>(nat::Echo::Model(4))},
        {"MOD_CHORUS", mk<nat::ChorusPro>()},
        {"MOD_FLANGER", mk<nat::ModDelay>(nat::ModDelay::Model(1))},
        {"MOD_PHASER", mk<nat::Phaser>()},
        {"MOD_TREMOLO", mk<nat::Tremolo>(false)},
        {"MOD_AUTOPAN", mk<nat::Tremolo>(true)},
        {"MOD_VIBRATO", mk<nat::ModDelay>(nat::ModDelay::Model(2))},
        {"MOD_ROTARY", mk<nat::Rotary>()},
        {"MOD_RING", mk<nat::RingMod>()},
        {"CR_STUTTER", mk<nat::Stutter>()},
        {"CR_GATE", mk<nat::RhythmGate>()},
        {"CR_TAPESTOP", mk<nat::TapeStop>()},
        {"CR_REVERSE", mk<nat::Reverse>()},
        {"CR_PITCH", mk<nat::PitchShift>()},
        {"CR_PITCHCORRECT", mk<nat::PitchCorrect>()},
        {"CR_HARMONY", mk<nat::VoiceHarmony>()},
    };
    return rows;
}

}  // namespace zul
