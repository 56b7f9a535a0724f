// Saving a preset under a name in use asks to replace that preset or keep
// both, the new one under a numbered name: the plug-in never lists two
// presets of one name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "core/engine/preset_table.h"
#include "designer/app/preset_commands.h"
#include "designer/app/ZULController.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/controller_probe.h"

namespace zul::test {
namespace {

using Names = std::vector<std::string>;

Names storedNames(const Json& design) {
    Names out;
    for (const Json& p : darr(design, "presets")) out.push_back(dstr(p, "name", "-"));
    return out;
}

double storedMix(const Json& design, const std::string& preset) {
    for (const Json& p : darr(design, "presets"))
        if (dstr(p, "name", "") == preset) return dnum(ddict(p, "values"), "PLATE \xC2\xB7 MIX", -1);
    return -1;
}

TEST(PresetNames, ANameInUseAsksToReplaceOrKeepBoth) {
    const struct {
        const char* what;
        int answer;  // Replace, Keep Both, Cancel
        bool saved;
        Names names;
        double brightMix;  // the first "Bright" afterwards
    } cases[] = {
        {"Replace", 0, true, {"Bright", "Dark"}, 5},
        {"Keep Both", 1, true, {"Bright", "Dark", "Bright 2"}, 61},
        {"Cancel", 2, false, {"Bright", "Dark"}, 61},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ControllerHarness h;
        auto c = h.make();
        const int mix = flatIndex(*c, "PLATE \xC2\xB7 MIX");
        ASSERT_GE(mix, 0);
        c->host()->set(mix, 61);
        ASSERT_TRUE(c->presets().savePreset("Bright"));
        ASSERT_TRUE(c->presets().savePreset("Dark"));
        EXPECT_TRUE(h.dialogs->alerts.empty());  // free names ask nothing
        c->host()->set(mix, 5);
        h.clock += 1;
        const std::size_t steps = probe(*c).session().undoCount();

        h.dialogs->answers.push_back(k.answer);
        EXPECT_EQ(c->presets().savePreset("Bright"), k.saved);
        ASSERT_EQ(h.dialogs->alerts.size(), 1u);
        EXPECT_NE(h.dialogs->alerts[0].find("\u201C" "Bright" "\u201D"), std::string::npos) << h.dialogs->alerts[0];
        EXPECT_EQ(storedNames(c->design()), k.names);
        EXPECT_EQ(storedMix(c->design(), "Bright"), k.brightMix);
        if (k.answer == 1) {
            EXPECT_EQ(storedMix(c->design(), "Bright 2"), 5);
        }
        EXPECT_EQ(probe(*c).session().undoCount(), steps + (k.saved ? 1 : 0));

        // What the plug-in and the panel list: every name once.
        Names listed;
        for (const PresetRow& row : presetsFromDesign(c->design(), c->engine()->params())) listed.push_back(row.name);
        Names expected{"Default"};
        expected.insert(expected.end(), k.names.begin(), k.names.end());
        EXPECT_EQ(listed, expected);
    }
}

}  // namespace
}  // namespace zul::test
