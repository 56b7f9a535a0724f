// The pieces of the DSP face's session state and song reading on their own:
// the lock-free text hand-over under a concurrent reader, what counts as a
// state text, and what a time:Position with any subset of fields gives.
#include <gtest/gtest.h>
#include <lv2/atom/forge.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "designer/template/lv2_song.h"
#include "designer/template/lv2_state_text.h"
#include "tests/designer/template/lv2_host.h"

namespace zul::test::lv2_state {
namespace {

using zul::plugin::SharedText;

TEST(Lv2SharedText, AReaderNeverSeesAHalfWrittenText) {
    // Texts of different lengths and bytes, so that a torn copy (the length
    // of one with the bytes of another, or a mix of two) is none of them.
    const std::vector<std::string> texts = {std::string(8192, 'a'), std::string(13, 'b'), std::string(4097, 'c'),
                                            std::string(), std::string(700, 'd')};
    SharedText shared(8192);
    ASSERT_TRUE(shared.set(texts[0]));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int round = 0; round < 20000; ++round) shared.set(texts[static_cast<std::size_t>(round) % texts.size()]);
        done = true;
    });
    std::size_t reads = 0, torn = 0;
    while (!done || reads < 1000) {
        const std::string read = shared.read();
        ++reads;
        if (std::find(texts.begin(), texts.end(), read) == texts.end()) ++torn;
    }
    writer.join();
    EXPECT_EQ(torn, 0u) << "of " << reads << " reads";
    EXPECT_EQ(shared.read(), texts[19999 % texts.size()]);
}

TEST(Lv2SharedText, ALongerTextIsRefusedAndTheOldOneKept) {
    SharedText shared(4);
    EXPECT_TRUE(shared.set("abcd"));
    EXPECT_FALSE(shared.set("abcde"));
    EXPECT_EQ(shared.current(), "abcd");
    EXPECT_EQ(shared.read(), "abcd");
    EXPECT_TRUE(shared.set(""));
    EXPECT_EQ(shared.read(), "");
}

TEST(Lv2SharedText, StateTextsAreUtf8WithoutNul) {
    struct Case {
        std::string text;
        bool ok;
    } const cases[] = {
        {"", true},
        {R"({"zoom":1.25})", true},
        {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB8", true},
        {std::string("a\0b", 3), false},
        {"\xFF", false},
        {"\xC3", false},                  // cut short
        {"\xC0\xAF", false},              // overlong
        {"\xE0\x80\xAF", false},          // overlong
        {"\xED\xA0\x80", false},          // a surrogate
        {"\xF4\x90\x80\x80", false},      // past U+10FFFF
        {"\xE2\x82", false},              // cut short
        {"\x80", false},                  // a lone continuation byte
    };
    for (const Case& c : cases) EXPECT_EQ(zul::plugin::isStateText(c.text), c.ok) << c.text;
}

TEST(Lv2SongPosition, AnySubsetOfFieldsKeepsWhatEarlierPositionsSaid) {
    zul::test::Lv2World world;
    const auto urids = zul::plugin::Lv2Urids::of(world.map());
    std::vector<std::uint64_t> buffer(64);
    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_init(&forge, world.map());
    // Writes a Position with the given (key, float) fields, plus one of
    // each kind the reader must skip.
    const auto object = [&](std::vector<std::pair<const char*, float>> fields, LV2_URID type) {
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size() * 8);
        lv2_atom_forge_object(&forge, &frame, 0, type);
        for (const auto& [key, value] : fields) {
            lv2_atom_forge_key(&forge, world.urid(key));
            lv2_atom_forge_float(&forge, value);
        }
        lv2_atom_forge_key(&forge, world.urid(LV2_TIME__bar));
        lv2_atom_forge_string(&forge, "3", 1);  // not a number: ignored
        lv2_atom_forge_pop(&forge, &frame);
        return reinterpret_cast<const LV2_Atom_Object*>(buffer.data());
    };
    zul::Transport last;
    last.speed = 1.0;
    last.beatsPerBar = 3.0;
    last.bar = 7.0;
    zul::Transport t;

    ASSERT_TRUE(zul::plugin::readPosition(object({{LV2_TIME__beatsPerMinute, 90.0f}}, urids.timePosition), urids,
                                          last, t));
    EXPECT_EQ(t.bpm, 90.0);
    EXPECT_EQ(t.speed, 1.0);
    EXPECT_EQ(t.beatsPerBar, 3.0);
    EXPECT_FALSE(t.hasPosition);

    ASSERT_TRUE(zul::plugin::readPosition(
        object({{LV2_TIME__bar, 2.0f}, {LV2_TIME__speed, 0.0f}, {LV2_TIME__beatsPerBar, -1.0f}}, urids.timePosition),
        urids, last, t));
    EXPECT_EQ(t.bpm, 0.0);  // none named: unchanged for the engine
    EXPECT_EQ(t.speed, 0.0);
    EXPECT_EQ(t.bar, 2.0);
    EXPECT_EQ(t.barBeat, 0.0);
    EXPECT_EQ(t.beatsPerBar, 3.0);  // not above 0: kept
    EXPECT_TRUE(t.hasPosition);

    ASSERT_TRUE(zul::plugin::readPosition(
        object({{LV2_TIME__bar, 1.0f}, {LV2_TIME__barBeat, std::numeric_limits<float>::infinity()}},
               urids.timePosition),
        urids, last, t));
    EXPECT_EQ(t.barBeat, 0.0);  // not finite: left out

    const zul::Transport before = t;
    EXPECT_FALSE(zul::plugin::readPosition(object({{LV2_TIME__beatsPerMinute, 60.0f}}, urids.patchSet), urids, last,
                                           t));
    EXPECT_EQ(t.bpm, before.bpm);
}

}  // namespace
}  // namespace zul::test::lv2_state
