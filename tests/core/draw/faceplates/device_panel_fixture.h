#pragma once
// A panel's device inputs without a window: a flat parameter list, a host that
// logs every edit, a layout, kept device state and the panel's choices.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/draw/faceplates/device_panel.h"
#include "platform/gfx/recorder.h"
#include "tests/support/kept_choices.h"
#include "tests/support/test_support.h"

namespace zul::test {

class LoggingHost : public ZULPanelHost {
public:
    std::vector<float> values;
    std::vector<std::string> log;  // "begin 3", "set 3 1", "end 3"

    float get(int i) const override { return i >= 0 && i < int(values.size()) ? values[i] : 0.0f; }
    void set(int i, float v) override {
        if (i >= 0 && i < int(values.size())) values[i] = v;
        log.push_back("set " + std::to_string(i) + " " + gfx::Recorder::num(v));
    }
    void gesture(int i, bool begin) override { log.push_back((begin ? "begin " : "end ") + std::to_string(i)); }
    int presetCount() const override { return 0; }
    std::string presetName(int) const override { return {}; }
    int currentPreset() const override { return 0; }
    std::string currentPresetName() const override { return {}; }
    void selectPreset(int) override {}
};

class DevicePanelTest : public ::testing::Test {
protected:
    // Adds an entry of slot `slot` and returns its flat index.
    int add(const std::string& shortName, int slot, float lo, float hi, float value, Unit unit = Unit::Generic) {
        FlatParam p;
        p.shortName = shortName;
        p.name = shortName;
        p.slot = slot;
        p.min = lo;
        p.max = hi;
        p.unit = unit;
        table.push_back(p);
        host.values.push_back(value);
        return int(table.size()) - 1;
    }
    ui::device::DevicePanel panel() {
        return ui::device::DevicePanel{layout, table, &host, design, live, &choices, drag, dragPid};
    }

    KeptChoices choices;
    std::vector<FlatParam> table;
    LoggingHost host;
    ui::Layout layout;
    Json design = Json{{"name", "MY LIMITER"}};
    ui::device::DevLive live;
    ui::device::ArrangeDrag drag;
    int dragPid = -1;
    gfx::Recorder rec;
    gfx::Context& ctx = rec;
};

}  // namespace zul::test
