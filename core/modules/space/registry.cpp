/*
 * Builds the table that ties each type name of this family to the factory for its module. The
 * table is made on the first call and kept for the life of the program, so each caller gets a view
 * of the same rows. Several names share one class and differ only in the argument given to mk,
 * while two rows name a hosted template instance and one a plain function.
 */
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
    // A function-local static is initialised once, even when threads make the first call together.
    // The model numbers run on across classes: VerbPro takes 0 and 1, Verb 2 to 7, so moving a
    // reverb to the other class means checking that its model exists there. Tremolo takes a flag
    // instead, false for MOD_TREMOLO and true for MOD_AUTOPAN.
    static const std::vector<FactoryRow> rows = {
        {"ST_MIDSIDE", mk<modules::MidSide>()},
        {"ST_WIDE", mk<modules::WidenerPro>()},
        {"ST_SURROUND", mk<modules::Surround>()},
        {"ST_DOUBLER", mk<modules::StereoDoubler>()},
        {"UTILITY", makeUtility},
        {"REV_PLATE", hosted<modules::rev_plate::Revqor>},
        {"REV_ROOM", mk<modules::VerbPro>(modules::VerbPro::Model(0))},
        {"REV_HALL", mk<modules::VerbPro>(modules::VerbPro::Model(1))},
        {"REV_CHAMBER", mk<modules::Verb>(modules::Verb::Model(2))},
        {"REV_CATHEDRAL", mk<modules::Verb>(modules::Verb::Model(3))},
        {"REV_AMBIENCE", mk<modules::Verb>(modules::Verb::Model(4))},
        {"REV_SPRING", mk<modules::Verb>(modules::Verb::Model(5))},
        {"REV_SHIMMER", mk<modules::Verb>(modules::Verb::Model(6))},
        {"REV_GATED", mk<modules::Verb>(modules::Verb::Model(7))},
        {"DLY_DIGITAL", hosted<modules::dly_digital::Delqor>},
        {"DLY_TAPE", mk<modules::TapeEchoPro>()},
        {"DLY_ANALOG", mk<modules::Echo>(modules::Echo::Model(1))},
        {"DLY_PINGPONG", mk<modules::Echo>(modules::Echo::Model(2))},
        {"DLY_SLAP", mk<modules::Echo>(modules::Echo::Model(3))},
        {"DLY_MULTI", mk<modules::Echo>(modules::Echo::Model(4))},
        {"MOD_CHORUS", mk<modules::ChorusPro>()},
        {"MOD_FLANGER", mk<modules::ModDelay>(modules::ModDelay::Model(1))},
        {"MOD_PHASER", mk<modules::Phaser>()},
        {"MOD_TREMOLO", mk<modules::Tremolo>(false)},
        {"MOD_AUTOPAN", mk<modules::Tremolo>(true)},
        {"MOD_VIBRATO", mk<modules::ModDelay>(modules::ModDelay::Model(2))},
        {"MOD_ROTARY", mk<modules::Rotary>()},
        {"MOD_RING", mk<modules::RingMod>()},
        {"CR_STUTTER", mk<modules::Stutter>()},
        {"CR_GATE", mk<modules::RhythmGate>()},
        {"CR_TAPESTOP", mk<modules::TapeStop>()},
        {"CR_REVERSE", mk<modules::Reverse>()},
        {"CR_PITCH", mk<modules::PitchShift>()},
        {"CR_PITCHCORRECT", mk<modules::PitchCorrect>()},
        {"CR_HARMONY", mk<modules::VoiceHarmony>()},
    };
    // The span points into the static vector and owns nothing. It stays valid after the return
    // because the vector is const and never grows or moves.
    return rows;
}

}  // namespace zul
