// zul-designer end to end: each case starts the program in a temporary home
// of its own with automation keys, and checks what a user would find: the
// exit status, the snapshot, the saved test autosave, the installed bundle
// and the probe lines on standard error (among any sound-system noise there).
#include <QProcess>

#include "core/document/catalogue.h"
#include "core/document/design_file.h"
#include "core/document/qt/design_write.h"
#include "designer/app/recipes.h"
#include "platform/bundle/component.h"
#include "platform/bundle/plist.h"
#include "tests/designer/e2e/e2e_harness.h"

namespace {

using namespace zul::test::e2e;

// The expected design is built in this process with designFromRecipe and compared with what the
// program saved, so only the name and the slot count are pinned as literals here. A changed title,
// key or value in the recipe moves both sides together.
TEST(DesignerE2E, RecipeSnapshot) {
    Home home;
    const Outcome r = home.run(args({"-zulRecipe", "0", "-zulSnapshot", "a.png"}));
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    checkSnapshot(home.file("a.png"), "e2e_recipe_snapshot.png");

    // saved() reads automation-test.zul, the autosave of an automation run, and gives a null Json
    // when that file cannot be loaded.
    const Json saved = home.saved();
    const Json recipe = zul::designer::designFromRecipe(zul::designer::recipes()[0]);
    EXPECT_EQ(zul::dstr(saved, "name"), "VOCAL CHAIN");
    const Json& slots = zul::darr(saved, "slots");
    ASSERT_EQ(slots.size(), 6u);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(zul::dstr(slots[i], "title"), zul::dstr(recipe["slots"][i], "title"));
        EXPECT_EQ(zul::dstr(slots[i], "key"), zul::dstr(recipe["slots"][i], "key"));
        // The loop goes over the recipe's values, so a parameter the saved slot has in addition is
        // not noticed. One it lacks reads as the fallback -1e9 and fails against the recipe's
        // number. The comparison is exact: values must survive saving and loading unchanged.
        for (const auto& [param, value] : recipe["slots"][i]["values"].items())
            EXPECT_EQ(zul::dnum(zul::ddict(slots[i], "values"), param, -1e9), value.get<double>()) << param;
    }
    // An automation run keeps to its own autosave and must not create the user's.
    EXPECT_FALSE(fs::exists(home.data() / "autosave.zul"));
}

// Asking for the dump takes precedence over the snapshot: the first run is given both keys, and
// must leave m.json but no b.png.
TEST(DesignerE2E, DumpModules) {
    Home home;
    const Outcome r = home.run(args({"-zulSnapshot", "b.png", "-zulDumpModules", "m.json"}));
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // ordered_json keeps the members in the order they stand in the file. The plain json type
    // sorts its keys, which would make the order check below meaningless. With exceptions off,
    // unreadable text gives a discarded value, which is_array() then rejects.
    const auto dump = nlohmann::ordered_json::parse(readFile(home.file("m.json")), nullptr, false);
    ASSERT_TRUE(dump.is_array());
    const auto& types = zul::moduleTypes();
    // Pinned on purpose as a number: adding or removing a module type means changing it here. The
    // loop below also expects the dump in the catalogue's own order, entry i against types[i].
    ASSERT_EQ(dump.size(), 92u);
    const std::vector<std::string> members = {"parts", "key",   "title", "cat", "knob",  "face",
                                              "meter", "color", "front", "two", "params"};
    for (std::size_t i = 0; i < dump.size(); ++i) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : dump[i].items()) keys.push_back(key);
        EXPECT_EQ(keys, members) << i;
        EXPECT_EQ(dump[i]["key"], types[i].key);
    }
    EXPECT_FALSE(fs::exists(home.file("b.png")));

    // A dump that cannot be written says so and fails.
    const Outcome bad = home.run(args({"-zulSnapshot", "b.png", "-zulDumpModules", "missing/m.json"}));
    ASSERT_TRUE(bad.finished) << bad.err;
    // outcome() reports -1 for a crash too, so a non-zero code alone does not prove that the
    // failure was handled. The message checked next does.
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.err.find("could not write the module catalogue"), std::string::npos) << bad.err;
}

TEST(DesignerE2E, KeyUndo) {
    Home home;
    const Outcome r = home.run(args({"-zulRecipe", "0", "-zulKeyUndo", "YES", "-zulSnapshot", "c.png"}));
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // hasLine wants the whole line to match, so any further field added to this probe line breaks
    // the check.
    EXPECT_TRUE(hasLine(r.err, "ZULKEYUNDO handled=1 skin=ORIGINAL LOOK")) << r.err;
    // The probe line tells the skin in the running program; this tells that the same state reached
    // the autosave.
    EXPECT_EQ(zul::dstr(home.saved(), "skin"), "ORIGINAL LOOK");
}

// The name is checked along with the skin: after one step of undo the design must still be DRUM
// BUS.
TEST(DesignerE2E, Undo) {
    Home home;
    const Outcome r = home.run(args({"-zulRecipe", "1", "-zulUndo", "1", "-zulSnapshot", "d.png"}));
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(zul::dstr(home.saved(), "skin"), "RED LASER");
    EXPECT_EQ(zul::dstr(home.saved(), "name"), "DRUM BUS");
}

// MIX=50 names no slot, and the value is expected in all six. A slot without MIX reads as -1 and
// fails.
TEST(DesignerE2E, SlotValues) {
    Home home;
    const Outcome r = home.run(args({"-zulRecipe", "0", "-zulSlotVal", "MIX=50", "-zulSnapshot", "i.png"}));
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const Json saved = home.saved();
    const Json& slots = zul::darr(saved, "slots");
    ASSERT_EQ(slots.size(), 6u);
    for (const Json& slot : slots) EXPECT_EQ(zul::dnum(zul::ddict(slot, "values"), "MIX", -1), 50.0) << slot;
}

// Runs the export of the first template and checks the installed bundle.
void exportAndCheck(const Home& home) {
    // The ASSERT checks in this helper return from the helper only, so after a fatal failure the
    // calling test still goes on with its next statement. The longer limit is there because the
    // run builds and validates a bundle.
    const Outcome r = home.run(args({"-zulRecipe", "0", "-zulExport", "YES", "-zulSnapshot", "f.png"}), kExportLimit);
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(hasLine(r.err, "\u2022 Validation (zul-validate): PASS \u2713")) << r.err;
    EXPECT_TRUE(hasLine(r.err, "\u2022 Validation (lv2_validate): PASS \u2713")) << r.err;
    EXPECT_TRUE(hasLine(r.err, "\u2022 Validation (lilv load and run): PASS \u2713")) << r.err;
    EXPECT_TRUE(hasLine(r.err, "\u2713 Installed and validated \u2014 open your DAW!")) << r.err;

    // The bundle's folder is named after the design, VOCAL CHAIN, not after its codes. That is why
    // two plug-ins with different subtypes can meet at one path, which ClashAnswers relies on.
    const fs::path bundle = home.plugins() / "VOCAL CHAIN.lv2";
    EXPECT_TRUE(fs::is_regular_file(bundle / "Contents" / "MacOS" / "ZUL"));
    EXPECT_TRUE(fs::is_regular_file(bundle / "Contents" / "Resources" / "design.json"));
    const std::optional<QVariantMap> info = zul::bundle::bundleInfo(bundle);
    ASSERT_TRUE(info);
    const QVariantList components = zul::bundle::audioComponents(*info);
    ASSERT_FALSE(components.isEmpty());
    // The codes in the installed property list must be those in the saved design, or a later
    // export of that design would not be recognised as the same plug-in.
    const zul::bundle::ComponentId id = zul::bundle::componentId(components.front());
    const Json saved = home.saved();
    EXPECT_EQ(id.manufacturer, zul::dstr(saved, "manufacturer"));
    EXPECT_EQ(id.subtype, zul::dstr(saved, "subtype"));
    EXPECT_EQ(id.subtype.size(), 4u);

    // The validator is started through home.start, so it gets the same HOME and XDG folders as the
    // export and not those of the person running the tests.
    QProcess validate;
    home.start(validate, ZUL_VALIDATE,
               {"-v", "aufx", QString::fromStdString(id.subtype), QString::fromStdString(id.manufacturer)});
    ASSERT_TRUE(validate.waitForFinished(kExportLimit));
    const std::string out = validate.readAllStandardOutput().toStdString();
    EXPECT_EQ(validate.exitCode(), 0) << out;
    EXPECT_TRUE(hasLine(out, "VALIDATION SUCCEEDED")) << out;
}

// Gives the installed bundle another subtype: it is then another plug-in of the same name.
void changeSubtype(const Home& home) {
    const fs::path plist = home.plugins() / "VOCAL CHAIN.lv2" / "Contents" / "Info.plist";
    std::optional<QVariant> root = zul::plist::readFile(plist);
    ASSERT_TRUE(root);
    QVariantMap info = root->toMap();
    QVariantList components = info["AudioComponents"].toList();
    ASSERT_FALSE(components.isEmpty());
    // toMap() and toList() give copies, so changing the entry alone would not reach the file. It
    // goes back into the list, and the list back into the map, before writing.
    QVariantMap entry = components.front().toMap();
    entry["subtype"] = "Zz9z";
    components[0] = entry;
    info["AudioComponents"] = components;
    ASSERT_TRUE(zul::plist::writeFile(plist, info));
}

// An empty result stands for a bundle that is absent, unreadable or without components. It equals
// neither Zz9z nor a four-character subtype, so the callers' comparisons fail instead of reading a
// missing entry.
std::string installedSubtype(const Home& home) {
    const auto info = zul::bundle::bundleInfo(home.plugins() / "VOCAL CHAIN.lv2");
    if (!info || zul::bundle::audioComponents(*info).isEmpty()) return {};
    return zul::bundle::componentId(zul::bundle::audioComponents(*info).front()).subtype;
}

TEST(DesignerE2E, ExportInstalls) {
    Home home;
    exportAndCheck(home);
    checkSnapshot(home.file("f.png"), "e2e_export_snapshot.png");
}

// The three exports share one home, and each depends on what the one before left: the autosave
// supplies the design, since the later runs name no recipe, and the plug-in folder supplies the
// clash.
TEST(DesignerE2E, ClashAnswers) {
    Home home;
    exportAndCheck(home);
    const std::string subtype = zul::dstr(home.saved(), "subtype");

    // The saved design (with its codes) exports again, over the other plug-in.
    changeSubtype(home);
    const Outcome over = home.run(args({"-zulExport", "YES", "-zulClashAnswer", "overwrite", "-zulSnapshot", "g.png"}),
                              kExportLimit);
    ASSERT_TRUE(over.finished) << over.err;
    EXPECT_EQ(over.exitCode, 0) << over.err;
    EXPECT_TRUE(hasLine(over.err, "CLASH VOCAL CHAIN.lv2 -> overwrite")) << over.err;
    EXPECT_TRUE(hasLine(over.err, "\u2022 Overwrote the other plugin: VOCAL CHAIN.lv2")) << over.err;
    // The subtype is Zz9z before this run, so finding the design's own again proves that the
    // bundle was replaced.
    EXPECT_EQ(installedSubtype(home), subtype);

    // A new name that clashes again ends the request.
    changeSubtype(home);
    const Outcome renamed = home.run(
        args({"-zulExport", "YES", "-zulClashAnswer", "rename:VOCAL CHAIN", "-zulSnapshot", "h.png"}), kExportLimit);
    ASSERT_TRUE(renamed.finished) << renamed.err;
    EXPECT_EQ(renamed.exitCode, 0) << renamed.err;
    // The answer renames to the name already taken, so the clash may be reported once or once more
    // for the new name. A third report would mean the same answer is being tried over and over.
    const int clashes = countLinesStarting(renamed.err, "CLASH ");
    EXPECT_GE(clashes, 1) << renamed.err;
    EXPECT_LE(clashes, 2) << renamed.err;
    EXPECT_EQ(installedSubtype(home), "Zz9z");  // nothing was installed over it
}

// The two seeded designs have different names, so the saved name shows which file the run started
// from. Recipe 99 must not replace the seeded design, and both of the user's files must come out
// byte for byte as they went in.
TEST(DesignerE2E, SeededDataFolder) {
    Home home;
    const std::string seeded =
        zul::designText(Json{{"name", "SEEDED"}, {"slots", Json::array({{{"key", "GATE"}, {"title", "G"}}})}});
    const std::string users =
        zul::designText(Json{{"name", "MINE"}, {"slots", Json::array({{{"key", "COMP_FET"}, {"title", "C"}}})}});
    writeFile(home.data() / "automation-test.zul", seeded);
    writeFile(home.data() / "autosave.zul", users);
    writeFile(home.data() / "autosave-previous.zul", "the user's backup");
    const Outcome r = home.run(args({"-zulRecipe", "99", "-zulSnapshot", "e.png"}));
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(zul::dstr(home.saved(), "name"), "SEEDED");
    EXPECT_EQ(readFile(home.data() / "autosave-previous.zul"), "the user's backup");
    EXPECT_EQ(readFile(home.data() / "autosave.zul"), users);
}

TEST(DesignerE2E, OpenAlone) {
    Home home;
    const fs::path x = home.file("x.zul");
    ASSERT_TRUE(zul::writeDesignFile(x, Json{{"name", "X"}, {"slots", Json::array({{{"key", "GATE"}}})}}));
    // Started by hand because run() would wait for an end that is not expected and kill the
    // program at its limit. Declared after the home, the process is also destroyed first, and
    // QProcess kills a program still running then.
    QProcess process;
    home.start(process, ZUL_DESIGNER, {"-zulOpen", QString::fromStdString(x.string())});
    ASSERT_TRUE(process.waitForStarted());
    // Longer than a run's snapshot delay: the program is still open.
    EXPECT_FALSE(process.waitForFinished(4500));
    // waitForFinished also returns false for reasons other than a timeout, so the state is what
    // shows that the program is still running.
    EXPECT_EQ(process.state(), QProcess::Running);
    process.terminate();  // quits through the normal road, writing the test autosave
    ASSERT_TRUE(process.waitForFinished(kRunLimit));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_FALSE(fs::exists(home.data() / "autosave.zul"));
    EXPECT_EQ(zul::dstr(home.saved(), "name"), "VOCAL CHAIN");  // no run opened the file
    std::error_code ec;
    // Looks at the top of the home only, where relative snapshot names end up because it is the
    // working directory.
    for (const auto& entry : fs::directory_iterator(home.root(), ec))
        EXPECT_NE(entry.path().extension(), ".png") << entry.path();
}

}  // namespace
