/*
 * Holds a compile-time lookup table of plain text that ties each module type key to a source path
 * and a class description. Nothing here builds a module: makeModule walks the three family factory
 * tables and never reads these rows, so a row added here does not make a key constructible, and a
 * key also needs a FactoryRow in its family's table. The header pulls in only string_view, so
 * including it brings in no module class or DSP code. Paths and class names are string literals
 * the compiler cannot check, so renaming a class or moving a file leaves this compiling with stale
 * text.
 */
#pragma once
// Where each module type of the catalogue lives: its key, the file that
// declares its class (under core/modules/), and the class with the kind or
// model it is built as. A file holding one module type is named after its
// key ("COMP_FET" is dynamics/comp_fet.h, class modules::comp_fet::Fetqor); a file
// holding several is named after their family (tone/band_eq.h holds the five
// EQ_*BAND/EQ_TILT kinds). This table says which class serves which key and
// which family file a key is in. Each family's registry.cpp builds the
// modules; tests/core/modules checks this table against the catalogue and the
// source files.
#include <string_view>

namespace zul {

// One row, filled by position. All three fields have the same type, so swapping two of them still
// compiles, and a field left off the end becomes an empty view. The views own nothing; the rows
// below point at string literals, which live as long as the program. The path is relative:
// "tone/band_eq.h" stands for core/modules/tone/band_eq.h. The class text is not always a bare C++
// name: "modules::EQ (kind 4)" has to be cut at the space before the parenthesis to get the class,
// and the UTILITY row names a .cpp file with a function in its parentheses.
struct ModuleFile {
    std::string_view key;   // catalogue key
    std::string_view file;  // below core/modules/
    std::string_view cls;   // class, and in parentheses what it is built as when the class serves several keys
};

// Rows run by folder, dynamics, then tone, then space, but are not sorted by key, so a lookup has
// to scan rather than bisect. Each key appears once, which the compiler does not enforce; files
// and classes repeat. A model number means something only together with its class: DRV_BLUES is
// Pedal model 1 while DRV_DIST is DrivePro model 1, and the reverbs split into VerbPro 0 and 1 and
// Verb 2 to 7. Gaps such as the missing Pedal 4 are therefore no reason to renumber. The array's
// length follows from its rows, and inline gives all including sources one shared copy.
inline constexpr ModuleFile kModuleFiles[] = {
    {"COMP_FET",        "dynamics/comp_fet.h",          "modules::comp_fet::Fetqor"},
    {"COMP_OPTO",       "dynamics/comp_opto.h",         "modules::comp_opto::Optqor"},
    {"COMP_BUS",        "dynamics/comp_bus.h",          "modules::comp_bus::Busqor"},
    {"COMP_VARIMU",     "dynamics/comp_varimu.h",       "modules::comp_varimu::Variqor"},
    {"COMP_PUNCH",      "dynamics/comp_punch.h",        "modules::comp_punch::Apqor"},
    {"COMP_VCA",        "dynamics/comp_vca.h",          "modules::comp_vca::Dbqor"},
    {"COMP_TUBE",       "dynamics/comp_tube.h",         "modules::comp_tube::Tubqor"},
    {"LIMIT_TUBE",      "dynamics/limit_tube.h",        "modules::limit_tube::Fairqor"},
    {"GATE",            "dynamics/gate.h",              "modules::Gate"},
    {"TRANSIENT",       "dynamics/transient.h",         "modules::Transient"},
    {"DYN_PUMP",        "dynamics/sidechain_pump.h",    "modules::SidechainPump"},
    {"DEESSER",         "dynamics/deesser.h",           "modules::DeEsserPro"},
    {"MST_LIMITER",     "dynamics/mst_limiter.h",       "modules::mst_limiter::Limqor"},
    {"MST_LOUDNESS",    "dynamics/loudness_meter.h",    "modules::LoudnessMeter"},
    {"MST_ONEKNOB",     "dynamics/mst_oneknob.h",       "modules::mst_oneknob::Qor1"},
    {"EQ_1BAND",        "tone/band_eq.h",               "modules::EQ (kind 0)"},
    {"EQ_3BAND",        "tone/band_eq.h",               "modules::EQ (kind 1)"},
    {"EQ_5BAND",        "tone/band_eq.h",               "modules::EQ (kind 2)"},
    {"EQ_8BAND",        "tone/band_eq.h",               "modules::EQ (kind 3)"},
    {"EQ_TILT",         "tone/band_eq.h",               "modules::EQ (kind 4)"},
    {"EQ_PROGRAM",      "tone/eq_program.h",            "modules::eq_program::Pultqor"},
    {"EQ_CHANNEL",      "tone/eq_channel.h",            "modules::eq_channel::Dynqor"},
    {"EQ_MASTER",       "tone/eq_master.h",             "modules::eq_master::Mastqor"},
    {"EQ_SPECTRUM",     "tone/spectrum_eq.h",           "modules::SpectrumEQ"},
    {"FILTER",          "tone/cut_filter.h",            "modules::detail::Filter"},
    {"FILTER_LADDER",   "tone/ladder.h",                "modules::LadderPro"},
    {"FILTER_MULTI",    "tone/filter_svf.h",            "modules::Multimode"},
    {"FILTER_AUTO",     "tone/filter_svf.h",            "modules::AutoFilter"},
    {"FILTER_WAH",      "tone/filter_svf.h",            "modules::AutoWah"},
    {"FILTER_FORMANT",  "tone/formant_comb.h",          "modules::Formant"},
    {"FILTER_COMB",     "tone/formant_comb.h",          "modules::Comb"},
    {"PRE_TUBE",        "tone/preamp.h",                "modules::Preamp (model 0)"},
    {"PRE_IRON",        "tone/preamp.h",                "modules::Preamp (model 1)"},
    {"PRE_CONSOLE",     "tone/preamp.h",                "modules::Preamp (model 2)"},
    {"PRE_GERMANIUM",   "tone/preamp.h",                "modules::Preamp (model 3)"},
    {"PRE_FET",         "tone/preamp.h",                "modules::Preamp (model 4)"},
    {"SAT_TAPE",        "tone/sat_tape.h",              "modules::sat_tape::Tapqor"},
    {"SAT_WARM",        "tone/saturators.h",            "modules::WarmSat"},
    {"SAT_HARMONICS",   "tone/saturators.h",            "modules::Harmonics"},
    {"SAT_LOFI",        "tone/saturators.h",            "modules::LoFi"},
    {"SAT_CLIPPER",     "tone/sat_clipper.h",           "modules::sat_clipper::Qorpper"},
    {"DRV_GREEN",       "tone/drive_pro.h",             "modules::DrivePro (model 0)"},
    {"DRV_BLUES",       "tone/drive_pedal.h",           "modules::Pedal (model 1)"},
    {"DRV_CRUNCH",      "tone/drive_pedal.h",           "modules::Pedal (model 2)"},
    {"DRV_BRIT",        "tone/drive_pedal.h",           "modules::Pedal (model 3)"},
    {"DRV_DIST",        "tone/drive_pro.h",             "modules::DrivePro (model 1)"},
    {"DRV_METAL",       "tone/drive_pedal.h",           "modules::Pedal (model 5)"},
    {"DRV_SIFUZZ",      "tone/drive_pedal.h",           "modules::Pedal (model 6)"},
    {"DRV_GEFUZZ",      "tone/drive_pedal.h",           "modules::Pedal (model 7)"},
    {"DRV_OCTAVE",      "tone/drive_pedal.h",           "modules::Pedal (model 8)"},
    {"DRV_FOLD",        "tone/drive_pedal.h",           "modules::Pedal (model 9)"},
    {"ENH_PUSHER",      "tone/enhancers.h",             "modules::Pusher"},
    {"ENH_SONIC",       "tone/sonic_enhancer.h",        "modules::SonicEnhancer"},
    {"ENH_BOOMER",      "tone/enhancers.h",             "modules::Boomer"},
    {"ENH_AIR",         "tone/enhancers.h",             "modules::Air"},
    {"ENH_FOCUS",       "tone/enhancers.h",             "modules::Focus"},
    {"ENH_EXCITER",     "tone/enh_exciter.h",           "modules::enh_exciter::Satqor"},
    {"ST_MIDSIDE",      "space/mid_side.h",             "modules::MidSide"},
    {"ST_WIDE",         "space/wideners.h",             "modules::WidenerPro"},
    {"ST_SURROUND",     "space/wideners.h",             "modules::Surround"},
    {"ST_DOUBLER",      "space/wideners.h",             "modules::StereoDoubler"},
    {"UTILITY",         "space/utility.cpp",            "Utility (makeUtility)"},
    {"REV_PLATE",       "space/rev_plate.h",            "modules::rev_plate::Revqor"},
    {"REV_ROOM",        "space/verb_pro.h",             "modules::VerbPro (model 0)"},
    {"REV_HALL",        "space/verb_pro.h",             "modules::VerbPro (model 1)"},
    {"REV_CHAMBER",     "space/verb.h",                 "modules::Verb (model 2)"},
    {"REV_CATHEDRAL",   "space/verb.h",                 "modules::Verb (model 3)"},
    {"REV_AMBIENCE",    "space/verb.h",                 "modules::Verb (model 4)"},
    {"REV_SPRING",      "space/verb.h",                 "modules::Verb (model 5)"},
    {"REV_SHIMMER",     "space/verb.h",                 "modules::Verb (model 6)"},
    {"REV_GATED",       "space/verb.h",                 "modules::Verb (model 7)"},
    {"DLY_DIGITAL",     "space/dly_digital.h",          "modules::dly_digital::Delqor"},
    {"DLY_TAPE",        "space/tape_echo.h",            "modules::TapeEchoPro"},
    {"DLY_ANALOG",      "space/echo.h",                 "modules::Echo (model 1)"},
    {"DLY_PINGPONG",    "space/echo.h",                 "modules::Echo (model 2)"},
    {"DLY_SLAP",        "space/echo.h",                 "modules::Echo (model 3)"},
    {"DLY_MULTI",       "space/echo.h",                 "modules::Echo (model 4)"},
    {"MOD_CHORUS",      "space/chorus.h",               "modules::ChorusPro"},
    {"MOD_FLANGER",     "space/mod_delay.h",            "modules::ModDelay (model 1)"},
    {"MOD_PHASER",      "space/phaser.h",               "modules::Phaser"},
    {"MOD_TREMOLO",     "space/tremolo.h",              "modules::Tremolo (tremolo)"},
    {"MOD_AUTOPAN",     "space/tremolo.h",              "modules::Tremolo (auto-pan)"},
    {"MOD_VIBRATO",     "space/mod_delay.h",            "modules::ModDelay (model 2)"},
    {"MOD_ROTARY",      "space/rotary.h",               "modules::Rotary"},
    {"MOD_RING",        "space/ring_mod.h",             "modules::RingMod"},
    {"CR_STUTTER",      "space/stutter.h",              "modules::Stutter"},
    {"CR_GATE",         "space/rhythm_gate.h",          "modules::RhythmGate"},
    {"CR_TAPESTOP",     "space/tape_stop.h",            "modules::TapeStop"},
    {"CR_REVERSE",      "space/reverse.h",              "modules::Reverse"},
    {"CR_PITCH",        "space/pitch_shift.h",          "modules::PitchShift"},
    {"CR_PITCHCORRECT", "space/pitch_correct.h",        "modules::PitchCorrect"},
    {"CR_HARMONY",      "space/voice_harmony.h",        "modules::VoiceHarmony"},
};

}  // namespace zul
