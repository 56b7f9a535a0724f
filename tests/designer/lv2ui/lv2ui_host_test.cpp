// The LV2 UI's panel host: what the host's notifications put in the cache,
// and what turns, gestures and preset recalls write to the host.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "designer/template/lv2ui_host.h"
#include "designer/template/lv2ui_turtle.h"
#include "designer/template/lv2ui_view.h"

namespace {

using zul::FlatParam;
using zul::plugin::kFirstParamPort;
using zul::plugin::Lv2PanelHost;

struct Written {
    std::uint32_t port;
    float value;
    bool operator==(const Written&) const = default;
};
struct Recorder {
    std::vector<Written> writes;
    std::vector<std::pair<std::uint32_t, bool>> touches;
    std::vector<std::uint32_t> badWrites;  // wrong size or protocol
};

void recordWrite(void* controller, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                 const void* buffer) {
    auto* r = static_cast<Recorder*>(controller);
    if (size != sizeof(float) || protocol != 0) {
        r->badWrites.push_back(port);
        return;
    }
    r->writes.push_back({port, *static_cast<const float*>(buffer)});
}

void recordTouch(void* handle, std::uint32_t port, bool grabbed) {
    static_cast<Recorder*>(handle)->touches.emplace_back(port, grabbed);
}

FlatParam param(float min, float max, float def, bool meter = false) {
    FlatParam p;
    p.min = min, p.max = max, p.def = def, p.isMeter = meter;
    return p;
}

// Control 0 (-24..24, def 0), meter 1 (-60..6, def -60), control 2 (0..100, def 50).
std::vector<FlatParam> params() {
    return {param(-24, 24, 0), param(-60, 6, -60, true), param(0, 100, 50)};
}

class Lv2PanelHostTest : public testing::Test {
protected:
    Recorder rec;
    Lv2PanelHost host{params(),
                      {{"Default", {0, -60, 50}}, {"Loud", {12, 3, 100}}, {"Short", {-6}}},
                      {recordWrite, &rec, recordTouch, &rec}};
};

TEST_F(Lv2PanelHostTest, NotificationsFillTheCacheOnlyWithFloatsOfParameterPorts) {
    EXPECT_EQ(host.get(0), 0.0f);
    EXPECT_EQ(host.get(1), -60.0f);
    EXPECT_EQ(host.get(2), 50.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const double wide = 7.0;
    struct Case {
        std::uint32_t port, size, protocol;
        const void* buffer;
        int index;
        float expect;
    };
    const float v3 = 3, v99 = 99, v1000 = 1000, vm100 = -100, v40 = 40;
    const Case cases[] = {
        {kFirstParamPort + 0, 4, 0, &v3, 0, 3},       // control
        {kFirstParamPort + 1, 4, 0, &vm100, 1, -60},  // meter, clamped
        {kFirstParamPort + 2, 4, 0, &v1000, 2, 100},  // clamped
        {kFirstParamPort + 2, 4, 0, &nan, 2, 50},     // non-finite: def
        {kFirstParamPort + 0, 8, 0, &wide, 0, 3},     // wrong size: ignored
        {kFirstParamPort + 0, 4, 7, &v99, 0, 3},      // an atom protocol: ignored
        {kFirstParamPort + 0, 4, 0, nullptr, 0, 3},   // no buffer
        {4, 4, 0, &v40, 0, 3},                        // latency port: no entry
        {kFirstParamPort - 1, 4, 0, &v40, 0, 3},      // a fixed port: no entry
        {kFirstParamPort + 3, 4, 0, &v40, 0, 3},      // past the list
    };
    for (const Case& c : cases) {
        host.portEvent(c.port, c.size, c.protocol, c.buffer);
        EXPECT_EQ(host.get(c.index), c.expect) << "port " << c.port << " size " << c.size;
    }
    EXPECT_EQ(host.get(-1), 0.0f);
    EXPECT_EQ(host.get(3), 0.0f);
    EXPECT_TRUE(rec.writes.empty());
}

TEST_F(Lv2PanelHostTest, TurnsWriteSanitisedValuesToControlPortsOnlyInsideTouches) {
    host.gesture(0, true);
    host.set(0, 30);  // clamped
    host.set(0, std::numeric_limits<float>::infinity());  // def
    host.set(0, -5);
    host.gesture(0, false);
    host.set(1, 0);    // meter: not written
    host.gesture(1, true);
    host.set(7, 1);    // no entry
    host.set(-1, 1);
    const std::uint32_t p = kFirstParamPort;
    EXPECT_EQ(rec.writes, (std::vector<Written>{{p, 24}, {p, 0}, {p, -5}}));
    EXPECT_EQ(rec.touches, (std::vector<std::pair<std::uint32_t, bool>>{{p, true}, {p, false}}));
    EXPECT_TRUE(rec.badWrites.empty());
    EXPECT_EQ(host.get(0), -5.0f);  // cached at once, before any echo
}

TEST_F(Lv2PanelHostTest, PresetRecallWritesEveryControlOfTheRow) {
    ASSERT_EQ(host.presetCount(), 3);
    EXPECT_EQ(host.presetName(1), "Loud");
    EXPECT_EQ(host.presetName(3), "");
    std::vector<std::string> told;
    host.onPresetInEffect = [&told](const std::string& name) { told.push_back(name); };
    host.selectPreset(1);
    const std::uint32_t p = kFirstParamPort;
    EXPECT_EQ(rec.writes, (std::vector<Written>{{p, 12}, {p + 2, 100}}));
    EXPECT_EQ(host.currentPreset(), 1);
    EXPECT_EQ(host.currentPresetName(), "Loud");
    EXPECT_EQ(host.get(1), -60.0f);  // the meter keeps what the host said

    rec.writes.clear();
    host.selectPreset(2);  // a short row writes what it has
    EXPECT_EQ(rec.writes, (std::vector<Written>{{p, -6}}));
    rec.writes.clear();
    host.selectPreset(5);
    host.selectPreset(-1);
    EXPECT_TRUE(rec.writes.empty());
    EXPECT_EQ(host.currentPreset(), 2);
    EXPECT_EQ(told, (std::vector<std::string>{"Loud", "Short"}));  // for the plug-in to keep
}

// The preset in effect, as the host's notifications and the plug-in's state
// tell it: worked out once the notifications settle, by values first, then
// by the name the plug-in keeps; an edited preset keeps its name; with
// nothing to go by, none.
TEST(Lv2PanelHost, PresetInEffectFollowsTheValuesAndTheNameThePluginKeeps) {
    const std::vector<zul::PresetRow> rows = {
        {"Default", {0, -60, 50}}, {"Loud", {12, 3, 100}}, {"Twin", {12, -60, 100}}, {"Same", {0, 0, 50}}};
    Lv2PanelHost host(params(), rows, {});
    const auto notify = [&host](std::uint32_t index, float value) {
        host.portEvent(kFirstParamPort + index, sizeof value, 0, &value);
    };
    const auto settled = [&host] {
        host.settle();
        host.settle();
        return host.currentPresetName();
    };
    EXPECT_EQ(host.currentPreset(), -1);  // nothing worked out yet
    EXPECT_EQ(settled(), "Default");      // the values are the defaults

    // A preset the host applies through the ports.
    notify(0, 12);
    notify(2, 100);
    host.settle();  // a notification came since the last idle call: not yet
    EXPECT_EQ(host.currentPresetName(), "Default");
    host.settle();
    EXPECT_EQ(host.currentPresetName(), "Loud");  // the first of the equal rows (meters do not count)

    // The name the plug-in keeps picks among equal rows, and names an edited preset.
    host.presetReported("Twin");
    EXPECT_EQ(settled(), "Twin");
    notify(0, 5);
    EXPECT_EQ(settled(), "Twin");  // a knob turned away: the edited preset keeps its name
    host.presetReported("Nothing of ours");
    notify(0, 6);
    EXPECT_EQ(settled(), "Twin");  // an unknown name is passed over; the last in effect stays

    // Values count to a hundred-thousandth: a preset read back from six-digit Turtle text still matches.
    notify(0, 0.000001f);
    notify(2, 50.0004f);
    EXPECT_EQ(settled(), "Default");
    notify(2, 50.01f);
    host.presetReported("Same");
    EXPECT_EQ(settled(), "Same");  // nothing matches: the plug-in's name
}

TEST(Lv2PanelHost, NoPresetIsInEffectWhenTheValuesMatchNone) {
    Lv2PanelHost host(params(), {{"Default", {0, -60, 50}}, {"Loud", {12, 3, 100}}}, {});
    const float value = 7;
    host.portEvent(kFirstParamPort, sizeof value, 0, &value);
    host.settle();
    host.settle();
    EXPECT_EQ(host.currentPreset(), -1);
    EXPECT_EQ(host.currentPresetName(), zul::plugin::kNoPreset);  // not "Default", which it is not
}

// A design re-exported with a changed chain keeps its old ports' meanings:
// entries reach their ports by symbol, and a port whose entry is gone is inert.
TEST(Lv2PanelHost, EntriesReachTheirPortsByTheDesignsTable) {
    std::vector<FlatParam> list = params();
    list[0].name = "GAIN", list[1].name = "LEVEL", list[2].name = "MIX";
    const zul::Json design = {{zul::plugin::kPortTableKey, {"mix", "old_drive", "gain"}}};
    Recorder rec;
    Lv2PanelHost host(list, {}, {recordWrite, &rec, recordTouch, &rec}, zul::plugin::portMapOf(design, list));
    const std::uint32_t p = kFirstParamPort;  // mix, old_drive (inert), gain, then level appended
    host.set(0, 7);
    host.set(2, 60);
    host.gesture(2, true);
    EXPECT_EQ(rec.writes, (std::vector<Written>{{p + 2, 7}, {p, 60}}));
    EXPECT_EQ(rec.touches, (std::vector<std::pair<std::uint32_t, bool>>{{p, true}}));
    const float v = -30, inert = 1;
    host.portEvent(p + 3, sizeof v, 0, &v);
    host.portEvent(p + 1, sizeof inert, 0, &inert);
    EXPECT_EQ(host.get(1), -30.0f);
    EXPECT_EQ(host.get(0), 7.0f);
    EXPECT_EQ(host.get(2), 60.0f);
}

TEST(Lv2PanelHost, WithoutHostFunctionsNothingIsCalled) {
    Lv2PanelHost host(params(), {{"Default", {0, -60, 50}}}, {});
    host.gesture(0, true);
    host.set(0, 4);
    host.selectPreset(0);
    EXPECT_EQ(host.get(0), 0.0f);
}

TEST(Lv2UiNames, DesignFileAndUriFollowTheBundle) {
    using zul::plugin::designOfUiBundle;
    EXPECT_EQ(designOfUiBundle("/a/B C.component/Contents/MacOS/"), "/a/B C.component/Contents/Resources/design.json");
    EXPECT_EQ(designOfUiBundle("/a/B.component/Contents/MacOS"), "/a/B.component/Contents/Resources/design.json");
    EXPECT_EQ(designOfUiBundle("/a/B.component/"), "/a/B.component/Contents/Resources/design.json");
    EXPECT_EQ(zul::plugin::uiUriOf("urn:x:Kvnd:Ab%20c"), "urn:x:Kvnd:Ab%20c#ui");
    const std::string t = zul::plugin::uiTurtle("urn:p", "Contents/MacOS/ZUL");
    EXPECT_NE(t.find("<urn:p> ui:ui <urn:p#ui> ."), std::string::npos);
    EXPECT_NE(t.find("a ui:X11UI"), std::string::npos);
    EXPECT_NE(t.find("lv2:binary <Contents/MacOS/ZUL>"), std::string::npos);
    EXPECT_NE(t.find("lv2:requiredFeature ui:idleInterface"), std::string::npos);
    EXPECT_NE(t.find("lv2:extensionData ui:idleInterface"), std::string::npos);
    // Hosts may resize it (it scrolls what does not fit), and hand it urid:map for the plug-in's messages.
    EXPECT_EQ(t.find("noUserResize"), std::string::npos);
    EXPECT_NE(t.find("<http://lv2plug.in/ns/ext/urid#map>"), std::string::npos);
}

}  // namespace
