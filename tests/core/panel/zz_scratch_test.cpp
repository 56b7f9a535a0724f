/*
 * Lays out a two-slot panel once for each of three meter styles and prints the resulting geometry
 * to be read by eye; it checks no value.
 */
#include <gtest/gtest.h>
#include <iostream>
#include "tests/core/panel/input_fixture.h"
namespace zul::test {
TEST(Scratch, Dump) {
    Table t;
    t.on(0); t.param(0, "A"); t.param(0, "B"); t.meter(0, "VU");
    t.on(1); t.param(1, "C");
    // Sized from the finished table, so rows have to be added before this line.
    auto host = std::make_shared<EditHost>(t.list().size());
    for (const char* m : {"LED GREEN", "VU CLASSIC", "LED BLUE"}) {
    InputView v;
    Json first = slot("EQ_TILT", {"A", "B"});
    first["meter"] = m;
    // Only the second control is resized, so its printed radius can be compared with the first
    // one's.
    first["controls"][1]["size"] = 2.5;
    v.show({{"slots", {first, slot("COMP_FET", {"C"})}}}, t, host);
    const auto& L = v.layout();
    std::cout << "W " << L.W << " H " << L.H << "\n";
    for (auto& b : L.bricks) {
        // The second slot takes part in the layout, but its bricks are not printed.
        if (b.slot != 0) continue;
        std::cout << "brick slot " << b.slot << " rect " << b.rect.x << "," << b.rect.y << "," << b.rect.w << "," << b.rect.h
                  << " meter " << b.meterPid << " " << b.meterStyle << " " << b.meterRect.x << "," << b.meterRect.y << "," << b.meterRect.w << "," << b.meterRect.h << " analog " << b.analog << " vertical " << b.vertical
                  << " pt " << b.powerPt.x << "," << b.powerPt.y << "\n";
        for (auto& k : b.ctls) std::cout << "   ctl " << k.akey << " c " << k.c.x << "," << k.c.y << " r " << k.r << "\n";
    }
    }
}
}
