// The export front end on a controller: one build at a time, the outcomes'
// headlines, the early stops, the name-clash question answered by the user or
// by the stored answer, and the identity codes the design keeps.
#include <gtest/gtest.h>

#include <QTest>
#include <fstream>

#include "core/document/design_file.h"
#include "core/document/qt/design_write.h"
#include "core/document/design_io.h"
#include "tests/designer/app/controller_probe.h"
#include "designer/app/ZULController.h"
#include "designer/app/export_front.h"
#include "designer/template/lv2_ports.h"
#include "platform/bundle/plist.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/file_helpers.h"
#include "tests/designer/app/log_lines.h"

namespace zul::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInstalled = "\u2713 Installed and validated \u2014 open your DAW!\n";
constexpr const char* kProblem = "\u26A0 Installed, but validation reported a problem\n";
constexpr const char* kSaved = "\u2713 Saved\n";
constexpr const char* kFailed = "\u2717 Export failed\n";

// A controller whose exports use the real template and two small scripts as
// the signing and validation tools; the signing script counts its runs.
struct ExportHarness : ControllerHarness {
    fs::path signLog = home.path() / "signed.log";
    fs::path install = home.path() / "Components";

    void script(const fs::path& file, const std::string& body) {
        std::ofstream(file) << "#!/bin/sh\n" << body;
        fs::permissions(file, fs::perms::owner_all);
    }

    std::unique_ptr<ZULController> make(bool signs = true, bool validates = true) {
        designer::Services s = services();
        s.templateBundle = ZUL_TEMPLATE_BUNDLE;
        s.exportTools = {home.path() / "sign", home.path() / "validate"};
        script(s.exportTools.sign, "echo \"$5\" >> '" + signLog.string() + "'\nexit " + (signs ? "0" : "3") + "\n");
        script(s.exportTools.validate,
               validates ? "echo 'VALIDATION SUCCEEDED'\n" : "echo 'FAIL  render: silence'\nexit 1\n");
        return std::make_unique<ZULController>(s);
    }

    int builds() const { return static_cast<int>(test::logLines(readFile(signLog)).size()); }

    // Another plug-in's bundle under a file name.
    fs::path other(const std::string& fileName) {
        const fs::path bundle = install / fileName;
        fs::create_directories(bundle / "Contents");
        const QVariantMap entry{{"type", "aufx"}, {"manufacturer", "Othr"}, {"subtype", "Zz9z"}, {"name", "OTHER: X"}};
        EXPECT_TRUE(zul::plist::writeFile(bundle / "Contents" / "Info.plist",
                                          QVariantMap{{"AudioComponents", QVariantList{entry}}}));
        return bundle;
    }
};

void waitForExport(ZULController& c) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.exportFront().exporting(); }, 60000));
}

TEST(ExportFront, RunsOneBuildAtATime) {
    ExportHarness h;
    auto c = h.make();
    c->doExport(true);
    EXPECT_TRUE(c->exportFront().exporting());
    EXPECT_EQ(c->exportFront().log(), "Building your plugin\u2026");
    const std::size_t undoSteps = probe(*c).session().undoCount();
    c->doExport(true);  // returns at once
    c->doExport(false);
    EXPECT_EQ(probe(*c).session().undoCount(), undoSteps);
    EXPECT_TRUE(h.dialogs->alerts.empty());
    waitForExport(*c);
    EXPECT_EQ(h.builds(), 1);
    EXPECT_TRUE(c->exportFront().log().starts_with(std::string(kInstalled) + "\u2022 Building VOCAL CHAIN.lv2"))
        << c->exportFront().log();
    EXPECT_EQ(entries(h.install), std::vector<std::string>{"VOCAL CHAIN.lv2"});
}

TEST(ExportFront, SaysHowEachBuildWent) {
    struct Case {
        const char* what;
        bool install, signs, validates;
        const char* headline;
        const char* logLine;  // a line the log holds
    };
    const Case cases[] = {
        {"installed and validated", true, true, true, kInstalled, "\u2022 Validation (zul-validate): PASS \u2713"},
        {"validation failed", true, true, false, kProblem, "FAIL  render: silence"},
        {"saved into a folder", false, true, true, kSaved, "\u2022 Checksums written (SHA-256 of every file)"},
        {"signing failed", true, false, true, kFailed, "Writing the bundle's checksum file failed:"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ExportHarness h;
        auto c = h.make(k.signs, k.validates);
        const fs::path folder = h.home.path() / "Saved";
        h.dialogs->files.push_back(folder);
        c->doExport(k.install);
        waitForExport(*c);
        EXPECT_TRUE(c->exportFront().log().starts_with(k.headline)) << c->exportFront().log();
        // A build that fails leaves no work folder behind either.
        for (const auto& name : entries(fs::temp_directory_path())) EXPECT_FALSE(name.starts_with("plugbuild-")) << name;
        const auto lines = test::logLines(c->exportFront().log());
        EXPECT_NE(std::find(lines.begin(), lines.end(), k.logLine), lines.end()) << c->exportFront().log();
        // Only a bundle saved into a folder is shown in the file manager.
        if (!k.install) {
            EXPECT_EQ(h.dialogs->revealed, std::vector<fs::path>{folder / "VOCAL CHAIN.lv2"});
            EXPECT_FALSE(fs::exists(h.install));
        } else {
            EXPECT_TRUE(h.dialogs->revealed.empty());
        }
    }
}

TEST(ExportFront, StopsBeforeBuildingWhenItCannot) {
    {
        SCOPED_TRACE("no modules");
        ExportHarness h;
        auto c = h.make();
        c->adopt(Json{{"name", "EMPTY"}, {"slots", Json::array()}}, designer::DesignSession::Origin::Opened);
        c->doExport(true);
        EXPECT_FALSE(c->exportFront().exporting());
        EXPECT_EQ(c->exportFront().log(), "Add at least one module first.");
        EXPECT_FALSE(c->design().contains("subtype"));
    }
    {
        SCOPED_TRACE("folder panel cancelled");
        ExportHarness h;
        auto c = h.make();
        c->doExport(false);
        EXPECT_FALSE(c->exportFront().exporting());
        EXPECT_EQ(c->exportFront().log(), "");
        EXPECT_EQ(dstr(c->design(), "subtype"), "");  // the codes were not completed
    }
    {
        SCOPED_TRACE("template missing");
        ExportHarness h;
        designer::Services s = h.services();
        s.templateBundle = h.home.path() / "nowhere" / "Template.component";
        ZULController c(s);
        c.doExport(true);
        EXPECT_FALSE(c.exportFront().exporting());
        EXPECT_EQ(c.exportFront().log(), "The plugin template is missing from the designer's resources folder.");
        EXPECT_EQ(dstr(c.design(), "subtype"), "");  // an export that did not happen gives the design no codes
    }
    ExportHarness h;
    EXPECT_EQ(h.builds(), 0);
}

TEST(ExportFront, AsksWhatToDoAboutAnotherPluginOfTheSameName) {
    struct Case {
        const char* what;
        std::vector<int> buttons;                     // 0 rename, 1 overwrite, 2 cancel
        std::vector<std::optional<std::string>> names;  // typed into the rename prompt
        int asks;
        int builds;
        const char* installed = "VOCAL CHAIN.lv2";  // when it builds
    };
    const Case cases[] = {
        {"cancel", {2}, {}, 1, 0},
        {"overwrite", {1}, {}, 1, 1},
        {"rename to blanks", {0}, {" \t "}, 1, 0},
        {"rename prompt cancelled", {0}, {std::nullopt}, 1, 0},
        // The new name is checked again in a fresh pass, and no longer clashes.
        {"rename", {0, 2}, {"NEW NAME"}, 1, 1, "NEW NAME.lv2"},
        // A new name that clashes again asks again.
        {"rename into another clash, then cancel", {0, 2}, {"Vocal Chain"}, 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ExportHarness h;
        const fs::path other = h.other("vocal chain.lv2");
        auto c = h.make();
        h.dialogs->answers.assign(k.buttons.begin(), k.buttons.end());
        h.dialogs->texts.assign(k.names.begin(), k.names.end());
        c->doExport(true);
        waitForExport(*c);
        ASSERT_EQ(static_cast<int>(h.dialogs->alerts.size()), k.asks);
        EXPECT_EQ(h.dialogs->alerts[0], "A plugin called \u201CVOCAL CHAIN\u201D is already installed");
        EXPECT_EQ(h.builds(), k.builds);
        if (k.builds && std::string(k.installed) == "VOCAL CHAIN.lv2") {
            const auto lines = test::logLines(c->exportFront().log());
            EXPECT_NE(std::find(lines.begin(), lines.end(), "\u2022 Overwrote the other plugin: vocal chain.lv2"),
                      lines.end())
                << c->exportFront().log();
            EXPECT_EQ(entries(h.install), std::vector<std::string>{"VOCAL CHAIN.lv2"});
        } else if (k.builds) {
            EXPECT_EQ(dstr(c->design(), "name", ""), "NEW NAME");
            EXPECT_TRUE(fs::exists(other));
            EXPECT_TRUE(fs::exists(h.install / k.installed));
        } else {
            EXPECT_EQ(c->exportFront().log(), "");
            EXPECT_TRUE(fs::exists(other));
        }
    }
}

TEST(ExportFront, AStoredClashAnswerIsUsedOncePerRequest) {
    struct Case {
        const char* answer;
        std::vector<std::string> lines;  // on standard error
        int builds;
    };
    const Case cases[] = {
        {"overwrite", {"CLASH VOCAL CHAIN.lv2 -> overwrite"}, 1},
        // The name given clashes again: the second clash cancels.
        {"rename:VOCAL CHAIN",
         {"CLASH VOCAL CHAIN.lv2 -> rename:VOCAL CHAIN", "CLASH VOCAL CHAIN.lv2 -> cancel"},
         0},
        {"rename: \t", {"CLASH VOCAL CHAIN.lv2 -> rename: \t"}, 0},
        {"Overwrite", {"CLASH VOCAL CHAIN.lv2 -> Overwrite"}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.answer);
        ExportHarness h;
        h.other("VOCAL CHAIN.lv2");
        h.arguments({"zulClashAnswer", k.answer});
        auto c = h.make();
        testing::internal::CaptureStderr();
        c->doExport(true);
        const std::string err = testing::internal::GetCapturedStderr();
        waitForExport(*c);
        std::vector<std::string> clashes;
        for (const std::string& line : test::logLines(err))
            if (line.starts_with("CLASH")) clashes.push_back(line);
        EXPECT_EQ(clashes, k.lines);
        EXPECT_TRUE(h.dialogs->alerts.empty());
        EXPECT_EQ(h.builds(), k.builds);
    }
}

TEST(ExportFront, TheDesignKeepsTheCodesItWasExportedWith) {
    ExportHarness h;
    const fs::path file = h.home.path() / "mine.zul";
    const Json mine = {{"name", "MINE"}, {"slots", Json::array({{{"key", "COMP_FET"}, {"title", "A"}}})}};
    ASSERT_TRUE(writeDesignFile(file, mine));
    auto c = h.make();
    ASSERT_TRUE(c->document().openFile(file));
    ASSERT_FALSE(probe(*c).session().dirty());
    c->doExport(true);
    waitForExport(*c);
    const std::string subtype = dstr(c->design(), "subtype");
    EXPECT_EQ(subtype.size(), 4u);
    EXPECT_EQ(dstr(c->design(), "manufacturer"), "Kvnd");
    EXPECT_TRUE(probe(*c).session().dirty());  // the file does not hold the codes yet

    // The next export is the same plug-in: no clash with its own bundle, which it replaces.
    c->doExport(true);
    waitForExport(*c);
    EXPECT_TRUE(h.dialogs->alerts.empty());
    EXPECT_EQ(dstr(c->design(), "subtype"), subtype);
    EXPECT_EQ(entries(h.install), std::vector<std::string>{"MINE.lv2"});

    c->document().save(false);
    EXPECT_FALSE(probe(*c).session().dirty());
    EXPECT_EQ(dstr(*zul::loadDesign(file), "subtype"), subtype);

    // Installing again changes nothing in the saved design: it stays saved, with no EDITED mark.
    c->doExport(true);
    waitForExport(*c);
    EXPECT_FALSE(probe(*c).session().dirty());
    EXPECT_EQ(probe(*c).documentLabel(), "mine.zul");
    EXPECT_EQ(dstr(c->design(), "subtype"), subtype);
}

// An export completes the plug-in's codes and port table only when it
// succeeds, and as no step of its own: a failed first export leaves the
// design as it was (no codes, no undo step, no EDITED mark), so one Ctrl+Z
// undoes the user's last edit; after a successful one, undoing that edit
// keeps the codes and the table the installed plug-in carries.
TEST(ExportFront, OnlyASuccessfulExportCompletesTheDesignAndUndoKeepsIt) {
    for (const bool succeeds : {false, true}) {
        SCOPED_TRACE(succeeds ? "export succeeds" : "export fails");
        ExportHarness h;
        const fs::path file = h.home.path() / "mine.zul";
        ASSERT_TRUE(writeDesignFile(file, Json{{"name", "MINE"},
                                               {"slots", Json::array({{{"key", "COMP_FET"}, {"title", "A"}}})}}));
        auto c = h.make(succeeds);
        ASSERT_TRUE(c->document().openFile(file));

        c->doExport(true);
        waitForExport(*c);
        EXPECT_EQ(c->exportFront().log().starts_with(kFailed), !succeeds) << c->exportFront().log();
        EXPECT_EQ(probe(*c).session().undoCount(), 0u);
        EXPECT_EQ(probe(*c).session().dirty(), succeeds);  // the file does not hold the codes yet
        EXPECT_EQ(probe(*c).documentLabel(), succeeds ? "mine.zul " + std::string(designer::TopBar::kEditedMark) : "mine.zul");

        h.clock += 10;
        c->change([](Json& d) { d["name"] = "MINE TWO"; }, designer::Refresh::None);
        ASSERT_EQ(probe(*c).session().undoCount(), 1u);
        c->doExport(true);
        waitForExport(*c);
        EXPECT_EQ(probe(*c).session().undoCount(), 1u);
        const Json exported = c->design();

        c->undo();
        EXPECT_EQ(dstr(c->design(), "name"), "MINE");
        EXPECT_FALSE(probe(*c).session().canUndo());
        EXPECT_EQ(c->design().contains("subtype"), succeeds);
        for (const char* key : {"subtype", zul::plugin::kPortTableKey})
            EXPECT_EQ(c->design().value(key, Json()), exported.value(key, Json())) << key;
        if (succeeds) {
            const Json table = c->design()[zul::plugin::kPortTableKey];
            EXPECT_EQ(table, Json::parse(readFile(h.install / "MINE TWO.lv2" / "Contents" / "Resources" /
                                                  "design.json"))[zul::plugin::kPortTableKey]);
        }
    }
}

}  // namespace
}  // namespace zul::test
