// Port names hosts store a control's value under: printable ASCII whatever
// the titles hold, and one name per port.
#include <gtest/gtest.h>

#include "designer/app/lv2_port_names.h"

namespace {

// Each row is checked twice, against the exact text and by byte range. Dropped characters leave no
// double blanks: the separator and the blanks around it become one.
TEST(Lv2PortNames, TextIsFoldedToPrintableAscii) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"COMP \xC2\xB7 THRESHOLD", "COMP THRESHOLD"},           // the flat names' separator
        {"Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9\x65", "Creme Brulee"},  // accents go
        {"Stra\xC3\x9F\x65 \xC3\x86on \xC3\x98re", "Strasse AEon Ore"},
        {"\xF0\x9F\x8E\x9B\xEF\xB8\x8F", ""},                     // an emoji alone leaves nothing
        {"  Tab\there\r\nand \"quotes\"  ", "Tab here and \"quotes\""},
        {"bad\xFF\xC3 bytes\xE2\x82", "bad bytes"},                 // no UTF-8: dropped
        {"A\xC3\x97" "B", "A B"},                                    // the multiplication sign
        {"plain ASCII: 1/4 (dotted) ~", "plain ASCII: 1/4 (dotted) ~"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string folded = zul::designer::asciiFolded(c.text);
        EXPECT_EQ(folded, c.folded);
        // Bytes from 0x80 up fail with either kind of char: signed they are negative, unsigned
        // they pass 0x7F. The cast prints the number, not the character.
        for (const char ch : folded) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << int(ch);
    }
}

TEST(Lv2PortNames, ModuleControlsAreTitleAndNameAndRepeatsAreNumbered) {
    // A negative slot makes an entry without a title, so name and shortName are equal.
    const auto entry = [](std::string title, std::string name, int slot) {
        zul::FlatParam p;
        p.name = slot < 0 ? name : title + zul::kFlatNameSeparator + name;
        p.shortName = name;
        p.slot = slot;
        return p;
    };
    EXPECT_EQ(zul::designer::flatPortName(entry("", "INPUT", -1)), "INPUT");
    EXPECT_EQ(zul::designer::flatPortName(entry("COMP", "THRESHOLD", 0)), "COMP: THRESHOLD");
    EXPECT_EQ(zul::designer::flatPortName(entry("A \xC2\xB7 B", "ON", 1)), "A B: ON");  // a separator in the title
    // The title folds to nothing, so the slot stands in for it, counted from one: slot 2 gives
    // Module 3.
    EXPECT_EQ(zul::designer::flatPortName(entry("\xF0\x9F\x94\xA5", "DRIVE", 2)), "Module 3: DRIVE");

    // One namer takes all the calls below and remembers the names it gave, so their order matters.
    // Repeats are found after folding.
    zul::designer::PortNamer names;
    EXPECT_EQ(names.name("Latency"), "Latency");
    EXPECT_EQ(names.name("Latency"), "Latency (2)");
    EXPECT_EQ(names.name("Cr\xC3\xA8me: ON"), "Creme: ON");
    EXPECT_EQ(names.name("Creme: ON"), "Creme: ON (2)");
    // This text was already given to the repeat above, so it is numbered in turn.
    EXPECT_EQ(names.name("Creme: ON (2)"), "Creme: ON (2) (2)");
    EXPECT_EQ(names.name("\xF0\x9F\x94\xA5"), "Port");
}

}  // namespace
