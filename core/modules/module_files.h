#pragma once
// Where each module type of the catalogue lives: its key, the file that
// declares its class (under core/modules/), and the class with the kind or
// model it is built as. A file holding one module type is named after its
// key ("COMP_FET" is dynamics/comp_fet.h, class zulm_fetqor::Fetqor); a file
// holding several is named after their family (tone/band_eq.h holds the five
// EQ_*BAND/EQ_TILT kinds). This table says which class serves which key and
// which family file a key is in. Each family's registry.cpp builds the
// modules; tests/core/modules checks this table against the catalogue and the
// source files.
#include <string_view>

namespace zul {

struct ModuleFile {
    std::string_view key;   // catalogue key
    std::string_view file;  // below core/modules/
    std::string_view cls;   // class, and in parentheses what it is built as when the class serves several keys
};

inline constexpr ModuleFile kModuleFiles[] = {
    {"COMP_FET",        "dynamics/comp_fet.h",          "zulm_fetqor::Fetqor"},
    {"COMP_OPTO",       "dynamics/comp_opto.h",         "zulm_optqor::Optqor"},
    {"COMP_BUS",        "dynamics/comp_bus.h",          "zulm_busqor::Busqor"},
    {"COMP_VARIMU",     "dynamics/comp_varimu.h",       "zulm_variqor::Variqor"},
    {"COMP_PUNCH",      "dynamics/comp_punch.h",        "zulm_apqor::Apqor"},
    {"COMP_VCA",        "dynamics/comp_vca.h",          "zulm_dbqor::Dbqor"},
    {"COMP_TUBE",       "dynamics/comp_tube.h",         "zulm_tubqor::Tubqor"},
    {"LIMIT_TUBE",      "dynamics/limit_tube.h",        "zulm_fairqor::Fairqor"},
    {"GATE",            "dynamics/gate.h",              "nat::Gate"},
    {"TRANSIENT",       "dynamics/transient.h",         "nat::Transient"},
    {"DYN_PUMP",        "dynamics/sidechain_pump.h",    "nat::SidechainPump"},
    {"DEESSER",         "dynamics/deesser.h",           "nat::DeEsserPro"},
    {"MST_LIMITER",     "dynamics/mst_limiter.h",       "zulm_limqor::Limqor"},
    {"MST_LOUDNESS",    "dynamics/loudness_meter.h",    "nat::LoudnessMeter"},
    {"MST_ONEKNOB",     "dynamics/mst_oneknob.h",       "zulm_qor1::Qor1"},
    {"EQ_1BAND",        "tone/band_eq.h",               "nat::EQ (kind 0)"},
    {"EQ_3BAND",        "tone/band_eq.h",               "nat::EQ (kind 1)"},
    {"EQ_5BAND",        "tone/band_eq.h",               "nat::EQ (kind 2)"},
    {"EQ_8BAND",        "tone/band_eq.h",               "nat::EQ (kind 3)"},
    {"EQ_TILT",         "tone/band_eq.h",               "nat::EQ (kind 4)"},
    {"EQ_PROGRAM",      "tone/eq_program.h",            "zulm_pultqor::Pultqor"},
    {"EQ_CHANNEL",      "tone/eq_channel.h",            "zulm_dynqor::Dynqor"},
    {"EQ_MASTER",       "tone/eq_master.h",             "zulm_mastqor::Mastqor"},
    {"EQ_SPECTRUM",     "tone/spectrum_eq.h",           "nat::SpectrumEQ"},
    {"FILTER",          "tone/cut_filter.h",            "detail::Filter"},
    {"FILTER_LADDER",   "tone/ladder.h",                "nat::LadderPro"},
    {"FILTER_MULTI",    "tone/filter_svf.h",            "nat::Multimode"},
    {"FILTER_AUTO",     "tone/filter_svf.h",            "nat::AutoFilter"},
    {"FILTER_WAH",      "tone/filter_svf.h",            "nat::AutoWah"},
    {"FILTER_FORMANT",  "tone/formant_comb.h",          "nat::Formant"},
    {"FILTER_COMB",     "tone/formant_comb.h",          "nat::Comb"},
    {"PRE_TUBE",        "tone/preamp.h",                "nat::Preamp (model 0)"},
    {"PRE_IRON",        "tone/preamp.h",                "nat::Preamp (model 1)"},
    {"PRE_CONSOLE",     "tone/preamp.h",                "nat::Preamp (model 2)"},
    {"PRE_GERMANIUM",   "tone/preamp.h",                "nat::Preamp (model 3)"},
    {"PRE_FET",         "tone/preamp.h",                "nat::Preamp (model 4)"},
    {"SAT_TAPE",        "tone/sat_tape.h",              "zulm_tapqor::Tapqor"},
    {"SAT_WARM",        "tone/saturators.h",            "nat::WarmSat"},
    {"SAT_HARMONICS",   "tone/saturators.h",            "nat::Harmonics"},
    {"SAT_LOFI",        "tone/saturators.h",            "nat::LoFi"},
    {"SAT_CLIPPER",     "tone/sat_clipper.h",           "zulm_qorpper::Qorpper"},
    {"DRV_GREEN",       "tone/drive_pro.h",             "nat::DrivePro (model 0)"},
    {"DRV_BLUES",       "tone/drive_pedal.h",           "nat::Pedal (model 1)"},
    {"DRV_CRUNCH",      "tone/drive_pedal.h",           "nat::Pedal (model 2)"},
    {"DRV_BRIT",        "tone/drive_pedal.h",           "nat::Pedal (model 3)"},
    {"DRV_DIST",        "tone/drive_pro.h",             "nat::DrivePro (model 1)"},
    {"DRV_METAL",       "tone/drive_pedal.h",           "nat::Pedal (model 5)"},
    {"DRV_SIFUZZ",      "tone/drive_pedal.h",           "nat::Pedal (model 6)"},
    {"DRV_GEFUZZ",      "tone/drive_pedal.h",           "nat::Pedal (model 7)"},
    {"DRV_OCTAVE",      "tone/drive_pedal.h",           "nat::Pedal (model 8)"},
    {"DRV_FOLD",        "tone/drive_pedal.h",           "nat::Pedal (model 9)"},
    {"ENH_PUSHER",      "tone/enhancers.h",             "nat::Pusher"},
    {"ENH_SONIC",       "tone/sonic_enhancer.h",        "nat::SonicEnhancer"},
    {"ENH_BOOMER",      "tone/enhancers.h",             "nat::Boomer"},
    {"ENH_AIR",         "tone/enhancers.h",             "nat::Air"},
    {"ENH_FOCUS",       "tone/enhancers.h",             "nat::Focus"},
    {"ENH_EXCITER",     "tone/enh_exciter.h",           "zulm_satqor::Satqor"},
    {"ST_MIDSIDE",      "space/mid_side.h",             "nat::MidSide"},
    {"ST_WIDE",         "space/wideners.h",             "nat::WidenerPro"},
    {"ST_SURROUND",     "space/wideners.h",             "nat::Surround"},
    {"ST_DOUBLER",      "space/wideners.h",             "nat::StereoDoubler"},
    {"UTILITY",         "space/utility.cpp",            "Utility (makeUtility)"},
    {"REV_PLATE",       "space/rev_plate.h",            "zulm_revqor::Revqor"},
    {"REV_ROOM",        "space/verb_pro.h",             "nat::VerbPro (model 0)"},
    {"REV_HALL",        "space/verb_pro.h",             "nat::VerbPro (model 1)"},
    {"REV_CHAMBER",     "space/verb.h",                 "nat::Verb (model 2)"},
    {"REV_CATHEDRAL",   "space/verb.h",                 "nat::Verb (model 3)"},
    {"REV_AMBIENCE",    "space/verb.h",                 "nat::Verb (model 4)"},
    {"REV_SPRING",      "space/verb.h",                 "nat::Verb (model 5)"},
    {"REV_SHIMMER",     "space/verb.h",                 "nat::Verb (model 6)"},
    {"REV_GATED",       "space/verb.h",                 "nat::Verb (model 7)"},
    {"DLY_DIGITAL",     "space/dly_digital.h",          "zulm_delqor::Delqor"},
    {"DLY_TAPE",        "space/tape_echo.h",            "nat::TapeEchoPro"},
    {"DLY_ANALOG",      "space/echo.h",                 "nat::Echo (model 1)"},
    {"DLY_PINGPONG",    "space/echo.h",                 "nat::Echo (model 2)"},
    {"DLY_SLAP",        "space/echo.h",                 "nat::Echo (model 3)"},
    {"DLY_MULTI",       "space/echo.h",                 "nat::Echo (model 4)"},
    {"MOD_CHORUS",      "space/chorus.h",               "nat::ChorusPro"},
    {"MOD_FLANGER",     "space/mod_delay.h",            "nat::ModDelay (model 1)"},
    {"MOD_PHASER",      "space/phaser.h",               "nat::Phaser"},
    {"MOD_TREMOLO",     "space/tremolo.h",              "nat::Tremolo (tremolo)"},
    {"MOD_AUTOPAN",     "space/tremolo.h",              "nat::Tremolo (auto-pan)"},
    {"MOD_VIBRATO",     "space/mod_delay.h",            "nat::ModDelay (model 2)"},
    {"MOD_ROTARY",      "space/rotary.h",               "nat::Rotary"},
    {"MOD_RING",        "space/ring_mod.h",             "nat::RingMod"},
    {"CR_STUTTER",      "space/stutter.h",              "nat::Stutter"},
    {"CR_GATE",         "space/rhythm_gate.h",          "nat::RhythmGate"},
    {"CR_TAPESTOP",     "space/tape_stop.h",            "nat::TapeStop"},
    {"CR_REVERSE",      "space/reverse.h",              "nat::Reverse"},
    {"CR_PITCH",        "space/pitch_shift.h",          "nat::PitchShift"},
    {"CR_PITCHCORRECT", "space/pitch_correct.h",        "nat::PitchCorrect"},
    {"CR_HARMONY",      "space/voice_harmony.h",        "nat::VoiceHarmony"},
};

}  // namespace zul
