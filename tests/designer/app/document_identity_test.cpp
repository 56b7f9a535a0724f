// The document's identity: kept through edits, undo and saves, given to a file
// without one, renewed by Save As under a new name and by a template; an
// export replaces without asking only a bundle made for the same identity,
// and saving to a folder over a bundle asks first.
#include <gtest/gtest.h>

#include <QTest>
#include <fstream>

#include "core/document/design_file.h"
#include "core/document/qt/design_write.h"
#include "core/document/design_io.h"
#include "tests/designer/app/controller_probe.h"
#include "designer/app/ZULController.h"
#include "designer/app/start_screens.h"
#include "designer/app/export_front.h"
#include "designer/app/export_bundle.h"
#include "designer/app/export_target.h"
#include "platform/bundle/plist.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/file_helpers.h"

namespace zul::test {
namespace {

namespace fs = std::filesystem;
constexpr const char* kId = designer::DesignSession::kIdentityKey;

std::string identity(const ZULController& c) { return dstr(c.design(), kId, ""); }

TEST(DocumentIdentity, FollowsTheDocumentNotItsContents) {
    ControllerHarness h;
    auto c = h.make();
    const std::string first = identity(*c);
    EXPECT_EQ(first.size(), 36u) << first;

    // Edits, undo and saving under the document's own file keep it.
    c->change([](Json& d) { d["subtitle"] = "A"; d["subtype"] = "Qk7m"; }, designer::Refresh::None);
    c->undo();
    c->redo();
    const fs::path file = h.home.path() / "one.zul";
    h.dialogs->files.push_back(file);
    c->document().save(true);  // the first save, even through Save As, keeps it
    EXPECT_EQ(identity(*c), first);
    EXPECT_EQ(dstr(*readDesignFile(file), kId, ""), first);

    // Save As under another name: another document, which draws its own subtype at its next export.
    const fs::path copy = h.home.path() / "two.zul";
    h.dialogs->files.push_back(copy);
    c->document().save(true);
    const std::string second = identity(*c);
    EXPECT_NE(second, first);
    EXPECT_FALSE(c->design().contains("subtype"));
    EXPECT_EQ(dstr(*readDesignFile(copy), kId, ""), second);
    EXPECT_EQ(dstr(*readDesignFile(file), kId, ""), first);  // the original is untouched
    c->undo();  // undo brings contents back, not the other document's identity
    EXPECT_EQ(identity(*c), second);

    // A Save As that fails keeps the document as it was.
    h.dialogs->files.push_back(h.home.path() / "missing" / "three.zul");
    c->document().save(true);
    EXPECT_EQ(identity(*c), second);
    EXPECT_EQ(c->document().file(), copy);

    // A template is a new document.
    c->startScreens().loadRecipe(2);
    EXPECT_NE(identity(*c), second);
    EXPECT_FALSE(identity(*c).empty());
}

TEST(DocumentIdentity, AFileFromBeforeIdentitiesGetsOneAndKeepsItWhenSaved) {
    ControllerHarness h;
    auto c = h.make();
    const fs::path old = h.home.path() / "old.zul";
    ASSERT_TRUE(writeDesignFile(old, {{"name", "OLD"}, {"subtype", "Ab2c"},
                                      {"slots", Json::array({{{"key", "GATE"}}})}}));
    ASSERT_TRUE(c->document().openFile(old));
    const std::string given = identity(*c);
    EXPECT_FALSE(given.empty());
    EXPECT_FALSE(probe(*c).session().dirty());
    EXPECT_EQ(dstr(c->design(), "subtype", ""), "Ab2c");  // its plug-in keeps its codes
    c->document().save(false);
    EXPECT_EQ(dstr(*readDesignFile(old), kId, ""), given);
    ASSERT_TRUE(c->document().openFile(old));
    EXPECT_EQ(identity(*c), given);
}

// A bundle as an export leaves it: the property list and design.json.
fs::path bundle(const fs::path& folder, const std::string& name, const Json& design) {
    const fs::path b = folder / (name + ".lv2");
    fs::create_directories(b / "Contents" / "Resources");
    EXPECT_TRUE(plist::writeFile(b / "Contents" / "Info.plist", designer::componentInfo(design)));
    EXPECT_TRUE(writeDesignFile(b / "Contents" / "Resources" / "design.json", design));
    return b;
}

TEST(DocumentIdentity, OnlyABundleOfTheSameDocumentIsReplacedUnasked) {
    TempDir home;
    const Json mine = {{"name", "BUS"}, {"manufacturer", "Kvnd"}, {"subtype", "Qk7m"}, {"version", "1.0.0"},
                       {kId, "id-mine"}};
    struct Case {
        const char* what;
        Json installed;  // what the bundle named "BUS" was exported from
        bool replaced;   // replaced without asking; else the export stops with a message
    };
    Json copy = mine, legacy = mine;
    copy[kId] = "id-copy";  // a design saved from the same file
    legacy.erase(kId);      // exported before designs had an identity
    const Case cases[] = {
        {"same document", mine, true},
        {"a copy of it", copy, false},
        {"an export from before identities", legacy, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const fs::path folder = home.path() / k.what;
        bundle(folder, "BUS", k.installed);
        const designer::ExportTarget t = designer::chooseExportTarget(folder, "BUS", "Kvnd/Qk7m", "id-mine", std::nullopt);
        EXPECT_EQ(t.error.empty(), k.replaced) << t.error;
        EXPECT_EQ(t.replacesTarget, k.replaced);
        EXPECT_EQ(designer::isOwnBundle(folder / "BUS.lv2", "Kvnd/Qk7m", "id-mine"), k.replaced);
        // The same under another file name: replaced, or never touched.
        const fs::path other = home.path() / (std::string(k.what) + " renamed");
        bundle(other, "OLD NAME", k.installed);
        const designer::ExportTarget r = designer::chooseExportTarget(other, "BUS", "Kvnd/Qk7m", "id-mine", std::nullopt);
        EXPECT_EQ(r.replace.size(), k.replaced ? 1u : 0u);
        EXPECT_EQ(r.error.empty(), k.replaced);
    }
}

// The controller with the real template and scripts for the export tools.
struct ExportRig : ControllerHarness {
    fs::path install = home.path() / "Components";

    std::unique_ptr<ZULController> make() {
        designer::Services s = services();
        s.templateBundle = ZUL_TEMPLATE_BUNDLE;
        s.exportTools = {home.path() / "sign", home.path() / "validate"};
        for (const auto& [file, body] : {std::pair{s.exportTools.sign, std::string("exit 0\n")},
                                         std::pair{s.exportTools.validate, std::string("echo 'VALIDATION SUCCEEDED'\n")}}) {
            std::ofstream(file) << "#!/bin/sh\n" << body;
            fs::permissions(file, fs::perms::owner_all);
        }
        return std::make_unique<ZULController>(s);
    }
};

void exportAndWait(ZULController& c, bool install) {
    c.doExport(install);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.exportFront().exporting(); }, 60000));
}

// Two design files copied from one file made before identities share their
// codes; installing the second asks before it touches the first one's
// plug-in, and can make it a plug-in of its own.
TEST(DocumentIdentity, TwoDesignsFromOneFileNeverReplaceEachOthersPlugins) {
    ExportRig h;
    auto c = h.make();
    Json old = c->design();
    old.erase(kId);
    old["subtype"] = "Qk7m";
    const fs::path a = h.home.path() / "a.zul", b = h.home.path() / "b.zul";
    ASSERT_TRUE(writeDesignFile(a, old));
    ASSERT_TRUE(writeDesignFile(b, old));

    ASSERT_TRUE(c->document().openFile(a));
    exportAndWait(*c, true);
    ASSERT_TRUE(fs::exists(h.install / "VOCAL CHAIN.lv2")) << c->exportFront().log();
    const std::string firstId = designer::bundleIdentityOf(h.install / "VOCAL CHAIN.lv2");
    EXPECT_EQ(firstId, identity(*c));
    exportAndWait(*c, true);  // its own earlier export: replaced without a word
    EXPECT_TRUE(h.dialogs->alerts.empty());

    ASSERT_TRUE(c->document().openFile(b));
    EXPECT_NE(identity(*c), firstId);
    h.dialogs->answers = {2};  // Cancel
    exportAndWait(*c, true);
    ASSERT_EQ(h.dialogs->alerts.size(), 1u);
    EXPECT_NE(h.dialogs->alerts[0].find("Another plugin already carries the codes"), std::string::npos);
    EXPECT_EQ(designer::bundleIdentityOf(h.install / "VOCAL CHAIN.lv2"), firstId);

    // A plug-in of its own: new codes; the name clash that follows is answered with a new name.
    h.dialogs->answers = {0, 0};
    h.dialogs->texts = {std::string("VOCAL CHAIN B")};
    exportAndWait(*c, true);
    EXPECT_EQ(designer::bundleIdentityOf(h.install / "VOCAL CHAIN.lv2"), firstId);
    ASSERT_TRUE(fs::exists(h.install / "VOCAL CHAIN B.lv2")) << c->exportFront().log();
    EXPECT_EQ(designer::bundleIdentityOf(h.install / "VOCAL CHAIN B.lv2"), identity(*c));
    EXPECT_NE(dstr(c->design(), "subtype", ""), "Qk7m");
}

TEST(DocumentIdentity, SavingToAFolderOverABundleAsksFirst) {
    ExportRig h;
    auto c = h.make();
    const fs::path folder = h.home.path() / "Exports";
    fs::create_directories(folder);
    h.dialogs->files.push_back(folder);
    exportAndWait(*c, false);
    const fs::path saved = folder / "VOCAL CHAIN.lv2";
    ASSERT_TRUE(fs::exists(saved)) << c->exportFront().log();
    const auto stamp = fs::last_write_time(saved / "Contents" / "Info.plist");
    EXPECT_TRUE(h.dialogs->alerts.empty());

    // Again into the same folder: asked; Cancel leaves the bundle, Replace replaces it.
    h.dialogs->files.push_back(folder);
    h.dialogs->answers = {1};
    c->doExport(false);
    EXPECT_FALSE(c->exportFront().exporting());
    ASSERT_EQ(h.dialogs->alerts.size(), 1u);
    EXPECT_EQ(h.dialogs->alerts[0], "\u201CVOCAL CHAIN.lv2\u201D is already in " + folder.string());
    EXPECT_EQ(fs::last_write_time(saved / "Contents" / "Info.plist"), stamp);

    h.dialogs->files.push_back(folder);
    h.dialogs->answers = {0};
    exportAndWait(*c, false);
    EXPECT_EQ(h.dialogs->alerts.size(), 2u);
    EXPECT_NE(c->exportFront().log().find("\u2713 Saved"), std::string::npos) << c->exportFront().log();
    EXPECT_EQ(entries(folder), std::vector<std::string>{"VOCAL CHAIN.lv2"});
}

}  // namespace
}  // namespace zul::test
