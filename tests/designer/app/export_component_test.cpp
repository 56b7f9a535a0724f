/*
 * Exports designs into LV2 bundles in temporary folders, then checks the files left on disk and
 * the lines of the result message. The fixture lays out a small template bundle, and run() hands
 * it to exportComponent() together with a design, a destination and the tools to call. Tests reach
 * the other outcomes by filling the destination with bundles, damaging the template or putting
 * shell scripts in place of the tools. A bundle's owner is told by the codes in its property list
 * and the design stored inside it, which is why bundleIn() can write either with or without the
 * other. The tests at the end call the helper functions directly.
 */
#include "designer/app/export_component.h"
#include "designer/app/export_lv2.h"
#include "designer/template/lv2_uri.h"
#include "designer/app/export_target.h"
#include "designer/app/export_turtle.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "core/document/design_file.h"
#include "core/document/qt/design_write.h"
#include "designer/app/export_bundle.h"
#include "platform/bundle/file_ops.h"
#include "platform/bundle/plist.h"
#include "platform/bundle/process.h"
#include "platform/bundle/signature.h"
#include "tests/designer/app/file_helpers.h"
#include "tests/designer/app/log_lines.h"
#include "tests/support/test_support.h"

namespace zul::designer {
namespace {

namespace fs = std::filesystem;
using test::logLines;
using zul::Json;

// The export overwrites these 16 bytes with a tag of the same length, so nothing behind them in
// the executable moves.
constexpr const char* kPlaceholder = "QQZULUIDQQ000000";

// The template's executable: a small library with the entry points of the
// real one and the placeholder in three places, two of them side by side,
// and once a byte short.
QByteArray templateBinary() {
    // An unreadable library gives an empty array, which then fails the count in SetUp().
    return zul::bundle::readWholeFile(ZUL_FAKE_ZUL).value_or(QByteArray());
}

using zul::test::entries;

// GoogleTest makes a new object for each test, so changes to the template or the tools do not
// reach the next one. The destination is only named here, not created: tests of early failures
// rely on it to show that the export never got that far.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        templ = dir.path() / "Template.component";
        fs::create_directories(templ / "Contents" / "MacOS");
        fs::create_directories(templ / "Contents" / "Resources");
        fs::create_directories(templ / "Contents" / "_CodeSignature");
        ASSERT_TRUE(
            zul::plist::writeFile(templ / "Contents" / "Info.plist", QVariantMap{{"CFBundleName", "Template"}}));
        // The install test expects "(3 places)" in the log and the same bytes elsewhere, so a
        // library built differently is caught here first.
        ASSERT_EQ(templateBinary().count(kPlaceholder), 3);
        ASSERT_TRUE(zul::bundle::writeFileAtomic(templ / "Contents" / "MacOS" / "ZUL", templateBinary()));
        // An uncommon mode, 0740, so that the install test can tell a kept mode from one that a
        // newly written file would get by default.
        fs::permissions(templ / "Contents" / "MacOS" / "ZUL", fs::perms::owner_all | fs::perms::group_read);
        // The real DSP: validation loads and runs it as LV2 hosts do.
        fs::copy_file(ZUL_TEMPLATE_BUNDLE "/Contents/MacOS/ZUL-DSP", templ / "Contents" / "MacOS" / "ZUL-DSP");
        std::ofstream(templ / "Contents" / "Resources" / "panel.dat") << "resource";
        // This does not match the bundle's files, so the install test's empty list of signature
        // problems has to come from signing the copy anew.
        std::ofstream(templ / "Contents" / "_CodeSignature" / "CodeResources") << "old signature";
        dest = dir.path() / "Components";
        // The two LV2 checkers are not set here; tests that need them assign them by name.
        tools = {ZUL_TOOLS_DIR "/zul-sign", ZUL_TOOLS_DIR "/zul-validate"};
    }

    // Name, codes and version are all given, so the build has nothing to make up. Tests of the
    // fallbacks erase or spoil one of these keys.
    static Json design(const char* name = "Vox Box") {
        return {{"name", name},      {"brand", "KORVANDE"}, {"manufacturer", "Kvnd"},
                {"subtype", "Qk7m"}, {"version", "1.0.0"},  {"slots", Json::array({{{"key", "COMP_FET"}}})}};
    }

    // Without `install` the bundle is saved but not validated. `overwrite` names the one bundle of
    // another plug-in that may be replaced.
    ExportResult run(const Json& d, bool install = false, const std::optional<fs::path>& overwrite = std::nullopt) {
        return exportComponent(d, templ, dest, install, overwrite, tools);
    }

    // A bundle of another (or this) plug-in in the destination; `ours`: one
    // this designer exported, carrying its design.
    fs::path bundleIn(const std::string& name, const char* manufacturer, const char* subtype, bool ours = false) {
        const fs::path b = dest / name;
        fs::create_directories(b / "Contents" / "Resources");
        const QVariantMap entry{{"type", "aufx"}, {"manufacturer", manufacturer}, {"subtype", subtype}};
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so does not
        // compile in a function that returns a path.
        EXPECT_TRUE(zul::plist::writeFile(b / "Contents" / "Info.plist",
                                          QVariantMap{{"AudioComponents", QVariantList{entry}}}));
        // The stored design is what sets a bundle made by this designer apart from one that merely
        // has the same codes.
        if (ours) {
            EXPECT_TRUE(zul::writeDesignFile(b / "Contents" / "Resources" / "design.json",
                                             Json{{"manufacturer", manufacturer}, {"subtype", subtype}}));
        }
        return b;
    }

    // Gives "Othr/Abcd" for a normal bundle. A property list that can be read but has no component
    // entry gives "/", since value(0) of an empty list is an empty variant; "unreadable" is kept
    // for a list that cannot be read.
    std::string codeOf(const fs::path& bundle) {
        const auto info = zul::plist::readFile(bundle / "Contents" / "Info.plist");
        if (!info) return "unreadable";
        const QVariantMap entry = info->toMap()["AudioComponents"].toList().value(0).toMap();
        return (entry["manufacturer"].toString() + "/" + entry["subtype"].toString()).toStdString();
    }

    // The temporary folder is looked up on each call and follows TMPDIR, so a test that redirects
    // the work folder must call this before the variable is restored.
    bool workFoldersLeft() const {
        for (const auto& name : entries(fs::temp_directory_path())) {
            if (name.starts_with("plugbuild-")) return true;
        }
        return false;
    }

    zul::test::TempDir dir;
    fs::path templ;
    fs::path dest;
    ExportTools tools;
};

TEST_F(ExportTest, InstallBuildsSignsPlacesAndValidates) {
    Json d = design();
    d["subtitle"] = "Warm & <bright>";
    ExportResult result;
    // Joined at once, so the result is complete before it is read and the captured locals outlive
    // the thread.
    std::thread([&] { result = run(d, true); }).join();  // the export runs off the main thread

    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(result.validated) << result.message;
    const fs::path bundle = dest / "Vox Box.lv2";
    EXPECT_EQ(result.bundleURL, bundle);

    // The property list: exactly the keys of an exported plug-in.
    const QVariantMap info = zul::plist::readFile(bundle / "Contents" / "Info.plist")->toMap();
    // A QVariantMap lists its keys in sorted order, so the expected names are sorted too. An extra
    // key fails the test as much as a missing one.
    EXPECT_EQ(info.keys(),
              (QStringList{"AudioComponents", "CFBundleDevelopmentRegion", "CFBundleExecutable", "CFBundleIdentifier",
                           "CFBundleInfoDictionaryVersion", "CFBundleName", "CFBundlePackageType",
                           "CFBundleShortVersionString", "CFBundleVersion", "LSMinimumSystemVersion"}));
    // The last two parts are the manufacturer and subtype codes in lower case: Qk7m becomes qk7m.
    EXPECT_EQ(info["CFBundleIdentifier"].toString(), "com.korvande.kvnd.qk7m");
    EXPECT_EQ(info["CFBundleName"].toString(), "Vox Box");
    EXPECT_EQ(info["CFBundleShortVersionString"].toString(), "1.0.0");
    EXPECT_EQ(info["CFBundleVersion"].toString(), "1.0.0");
    const QVariantList components = info["AudioComponents"].toList();
    ASSERT_EQ(components.size(), 1);
    const QVariantMap c = components[0].toMap();
    EXPECT_EQ(c.keys(), (QStringList{"description", "factoryFunction", "manufacturer", "name", "sandboxSafe", "subtype",
                                     "tags", "type", "version"}));
    EXPECT_EQ(c["type"].toString(), "aufx");
    EXPECT_EQ(c["subtype"].toString(), "Qk7m");
    EXPECT_EQ(c["manufacturer"].toString(), "Kvnd");
    EXPECT_EQ(c["name"].toString(), "KORVANDE: Vox Box");
    // The subtitle becomes the description, and its markup characters have to survive writing and
    // reading the property list.
    EXPECT_EQ(c["description"].toString(), "Warm & <bright>");
    // The version is packed into one integer with the major number above the low 16 bits: 1.0.0
    // gives 1 × 65536.
    EXPECT_EQ(zul::plist::integer(c, "version"), 65536);
    EXPECT_EQ(c["factoryFunction"].toString(), "ZULFactory");
    EXPECT_EQ(c["sandboxSafe"], QVariant(true));
    EXPECT_EQ(c["tags"].toList(), QVariantList{"Effects"});

    // The executable: same length, every place carries one tag, no other byte changed.
    const QByteArray before = templateBinary();
    const QByteArray after = *zul::bundle::readWholeFile(bundle / "Contents" / "MacOS" / "ZUL");
    ASSERT_EQ(after.size(), before.size());
    // The tag is random, so it is read from where the first placeholder stood. Putting it into the
    // template's bytes then gives the whole expected file, which also proves that the sequence one
    // byte short was left as it was.
    const QByteArray tag = after.mid(before.indexOf(kPlaceholder), 16);
    EXPECT_TRUE(QRegularExpression("^U[A-Za-z0-9]{15}$").match(QString::fromLatin1(tag)).hasMatch()) << tag.data();
    QByteArray expected = before;
    expected.replace(kPlaceholder, tag);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(fs::status(bundle / "Contents" / "MacOS" / "ZUL").permissions(),
              fs::perms::owner_all | fs::perms::group_read);

    const auto stored = zul::readDesignFile(bundle / "Contents" / "Resources" / "design.json");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["subtype"], "Qk7m");
    EXPECT_EQ((*stored)["manufacturer"], "Kvnd");
    EXPECT_EQ((*stored)["subtitle"], "Warm & <bright>");
    EXPECT_EQ(zul::bundle::readWholeFile(bundle / "Contents" / "Resources" / "panel.dat"), QByteArray("resource"));
    EXPECT_TRUE(zul::bundle::signatureProblems(bundle).empty());
    EXPECT_FALSE(workFoldersLeft());

    // The port count is worked out from the design's own description, the ports in front of the
    // first parameter plus one for each parameter, so it follows the module's controls. The order
    // of the lines is part of the check.
    EXPECT_EQ(
        logLines(result.message),
        (std::vector<std::string>{"• Building Vox Box.lv2 (KORVANDE / Kvnd Qk7m)",
                                  "• Ports: " + std::to_string(zul::plugin::kFirstParamPort + lv2Description(d).params.size()),
                                  "• LV2 plug-in urn:zul:Kvnd:Qk7m: " +
                                      std::to_string(zul::plugin::kFirstParamPort + lv2Description(d).params.size()) + " ports, 1 presets",
                                  "• Unique panel classes: " + tag.toStdString() + " (3 places)", "• Checksums written (SHA-256 of every file)",
                                  "• Saved: " + bundle.string(), "• Validation (zul-validate): PASS ✓"}));

    // Tampering with the installed bundle makes the validator fail.
    std::ofstream(bundle / "Contents" / "Resources" / "design.json", std::ios::app) << " ";
    // The appended space leaves the JSON valid, so it takes the checksum to notice the change. The
    // validator is given the codes, not a path, and has to find the installed bundle by them.
    const auto check = zul::bundle::runProcess(ZUL_TOOLS_DIR "/zul-validate", {"-v", "aufx", "Qk7m", "Kvnd"});
    EXPECT_NE(check.status, 0);
    EXPECT_FALSE(check.output.contains("VALIDATION SUCCEEDED"));
}

TEST_F(ExportTest, SavingIntoAFolderDoesNotValidate) {
    const ExportResult result = run(design());
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_FALSE(result.validated);
    // A validation would have added a line after this one.
    EXPECT_EQ(logLines(result.message).back(), "• Saved: " + (dest / "Vox Box.lv2").string());
}

TEST_F(ExportTest, ExportingTwiceReplacesTheBundleInPlace) {
    ASSERT_TRUE(run(design()).ok);
    const ExportResult second = run(design());
    ASSERT_TRUE(second.ok) << second.message;
    EXPECT_EQ(entries(dest), std::vector<std::string>{"Vox Box.lv2"});
    // The bundle had the same file name before, so there is no older name to report; the next test
    // has one.
    EXPECT_EQ(second.message.find("Replaced"), std::string::npos);
}

TEST_F(ExportTest, ARenamedPluginReplacesItsBundleUnderTheOldName) {
    ASSERT_TRUE(run(design("Old Name")).ok);
    // Both designs carry the same codes, and these, not the file name, tell the export that the
    // old bundle is its own.
    const ExportResult result = run(design("New Name"));
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(entries(dest), std::vector<std::string>{"New Name.lv2"});
    EXPECT_NE(result.message.find("• Replaced the earlier version: Old Name.lv2\n"), std::string::npos);
}

TEST_F(ExportTest, AnotherPluginsNameGetsANumber) {
    bundleIn("Vox Box.lv2", "Othr", "Abcd");
    bundleIn("Vox Box 2.lv2", "Othr", "Efgh");
    fs::create_directories(dest / "Vox Box 3.lv2" / "Contents");  // readable? no: no property list
    ASSERT_TRUE(zul::plist::writeFile(dest / "Vox Box 3.lv2" / "Contents" / "Info.plist", QVariantMap{}));
    const ExportResult result = run(design());
    ASSERT_TRUE(result.ok) << result.message;
    // The plain name, 2 and 3 are taken, so 4 is the first free one. The third bundle counts as
    // taken although its property list is empty, because nothing in it says that it belongs to
    // this plug-in.
    EXPECT_EQ(result.bundleURL, dest / "Vox Box 4.lv2");
    EXPECT_EQ(codeOf(dest / "Vox Box.lv2"), "Othr/Abcd");
    EXPECT_EQ(codeOf(dest / "Vox Box 2.lv2"), "Othr/Efgh");
    EXPECT_TRUE(fs::exists(dest / "Vox Box 3.lv2" / "Contents" / "Info.plist"));  // no component: not ours

    // The next export finds its own numbered bundle again.
    const ExportResult again = run(design());
    ASSERT_TRUE(again.ok) << again.message;
    EXPECT_EQ(again.bundleURL, dest / "Vox Box 4.lv2");
    // Still four: the second export replaced number 4 and did not move on to 5.
    EXPECT_EQ(entries(dest).size(), 4u);
}

TEST_F(ExportTest, AnUnreadableBundleIsLeftAloneAndTheExportFails) {
    fs::create_directories(dest / "Vox Box.lv2" / "Contents");
    // Junk differs from the empty list in the test before: the codes cannot be read at all, so the
    // bundle might be this plug-in's own. The export then fails and does not fall back to a
    // numbered name.
    std::ofstream(dest / "Vox Box.lv2" / "Contents" / "Info.plist") << "binary junk";
    const ExportResult result = run(design());
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("“Vox Box.lv2”"), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("left alone"), std::string::npos);
    EXPECT_EQ(entries(dest), std::vector<std::string>{"Vox Box.lv2"});
    EXPECT_EQ(zul::bundle::readWholeFile(dest / "Vox Box.lv2" / "Contents" / "Info.plist"),
              QByteArray("binary junk"));
}

TEST_F(ExportTest, EveryNameTakenFailsInsteadOfReplacingAnotherPlugin) {
    bundleIn("Vox Box.lv2", "Othr", "Aaaa");
    // With the plain name this makes 98 bundles. The search for a free name ends at 98, so 99 is
    // not used although it is free, and the message names the last one tried.
    for (int n = 2; n <= 98; ++n) bundleIn("Vox Box " + std::to_string(n) + ".lv2", "Othr", "Aaaa");
    const ExportResult result = run(design());
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("“Vox Box 98.lv2”"), std::string::npos) << result.message;
    EXPECT_EQ(entries(dest).size(), 98u);
    EXPECT_FALSE(fs::exists(dest / "Vox Box 99.lv2"));
    EXPECT_EQ(codeOf(dest / "Vox Box 98.lv2"), "Othr/Aaaa");
}

TEST_F(ExportTest, OverwriteReplacesTheChosenPluginOnly) {
    const fs::path chosen = bundleIn("Vox-Box.lv2", "Othr", "Aaaa");
    // The chosen bundle has a different file name from the export. It is removed and the new one
    // is placed under its own name, so a single entry remains.
    const ExportResult result = run(design(), false, chosen);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(entries(dest), std::vector<std::string>{"Vox Box.lv2"});
    EXPECT_NE(result.message.find("• Overwrote the other plugin: Vox-Box.lv2\n"), std::string::npos);

    // Another plug-in under the file name is not part of the choice.
    const fs::path chosenAgain = bundleIn("Vox-Box.lv2", "Othr", "Aaaa");
    fs::remove_all(dest / "Vox Box.lv2");
    bundleIn("Vox Box.lv2", "Thrd", "Bbbb");
    // The file name now belongs to a third plug-in that the user did not choose. An export with a
    // choice to overwrite does not move on to a numbered name here; it fails and leaves both
    // bundles in place.
    const ExportResult refused = run(design(), false, chosenAgain);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.message.find("left alone"), std::string::npos) << refused.message;
    EXPECT_EQ(codeOf(dest / "Vox Box.lv2"), "Thrd/Bbbb");
    EXPECT_TRUE(fs::exists(chosenAgain));

    // This plug-in's own bundle under the file name goes with the chosen one.
    fs::remove_all(dest / "Vox Box.lv2");
    // The stored design matters here: with the codes alone the bundle would count as foreign and
    // the export would be refused.
    bundleIn("Vox Box.lv2", "Kvnd", "Qk7m", true);
    const ExportResult both = run(design(), false, chosenAgain);
    ASSERT_TRUE(both.ok) << both.message;
    EXPECT_EQ(entries(dest), std::vector<std::string>{"Vox Box.lv2"});
}

TEST_F(ExportTest, IdentityReachesTheBundle) {
    Json d = design();
    d["brand"] = "¡¿ÆØÅ!";
    d["subtype"] = "-rf ";  // not a valid code: a fresh one is drawn
    d.erase("version");
    const ExportResult result = run(d);
    ASSERT_TRUE(result.ok) << result.message;
    const QVariantMap info = zul::plist::readFile(*result.bundleURL / "Contents" / "Info.plist")->toMap();
    const QVariantMap c = info["AudioComponents"].toList().value(0).toMap();
    const QString subtype = c["subtype"].toString();
    EXPECT_TRUE(QRegularExpression("^[A-HJ-NP-Z][a-hjkmnp-z2-9]{3}$").match(subtype).hasMatch())
        << subtype.toStdString();
    // The design still says "Kvnd". The code in the bundle follows the brand, which has no plain
    // letter to build one from.
    EXPECT_EQ(c["manufacturer"].toString(), "Xxxx");
    EXPECT_EQ(info["CFBundleIdentifier"].toString(), "com.audio.xxxx." + subtype.toLower());
    // The design has no subtitle, so a fixed text takes its place; the erased version becomes
    // 1.0.0 in the same way.
    EXPECT_EQ(c["description"].toString(), "Effect chain");
    EXPECT_EQ(info["CFBundleVersion"].toString(), "1.0.0");
    EXPECT_EQ(c["name"].toString(), "¡¿ÆØÅ!: Vox Box");
}

TEST_F(ExportTest, WorksOnACopyNamedBySafeFileName) {
    Json d = design("  AC/DC: Live\n ");
    // Without a subtype the build has to draw one. Writing it into the caller's object would show
    // up in the comparison with `before`.
    d.erase("subtype");
    const Json before = d;
    const ExportResult result = run(d);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(d, before);  // the caller's design is not completed by the build
    // The slash, the colon and the line break each become a hyphen, and the outer spaces go. The
    // hyphen at the end shows that the line break was replaced before trimming; trimmed first, it
    // would have vanished.
    EXPECT_EQ(result.bundleURL, dest / "AC-DC- Live-.lv2");
    const auto stored = zul::readDesignFile(*result.bundleURL / "Contents" / "Resources" / "design.json");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["subtype"].get<std::string>().size(), 4u);
}

TEST_F(ExportTest, ALongNameIsShortenedToFitAFileName) {
    std::string name(240, 'a');
    name += "ééééé";  // the cut falls inside this run of two-byte characters
    const ExportResult result = run(design(name.c_str()));
    ASSERT_TRUE(result.ok) << result.message;
    const std::string file = result.bundleURL->filename().string();
    // The 3 spare bytes leave room for a number such as " 98" behind the name.
    EXPECT_LE(file.size() + 3, 255u);
    // QString turns a broken sequence into U+FFFD, so the bytes come back the same only if no
    // character was cut in half.
    EXPECT_TRUE(QString::fromUtf8(file.c_str()).toUtf8() == QByteArray(file.c_str()));  // still valid UTF-8
    // The name had 250 bytes. What stays is 240 + 2 = 242, and the ending makes 246: the cut moves
    // back to the start of a character.
    EXPECT_EQ(file, std::string(240, 'a') + "é.lv2");
}

TEST_F(ExportTest, TemplateFaultsStopBeforeTheDestination) {
    const ExportResult missing =
        exportComponent(design(), dir.path() / "none.component", dest, false, std::nullopt, tools);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.message.starts_with("Template copy failed: ")) << missing.message;

    fs::remove(templ / "Contents" / "MacOS" / "ZUL");
    EXPECT_EQ(run(design()).message, "Template binary missing.");

    // This is one byte short of the placeholder, so it must be refused just like a file without
    // any trace of it.
    ASSERT_TRUE(zul::bundle::writeFileAtomic(templ / "Contents" / "MacOS" / "ZUL", "QQZULUIDQQ00000"));
    EXPECT_EQ(run(design()).message, "Template binary has no class placeholder.");
    ASSERT_TRUE(zul::bundle::writeFileAtomic(templ / "Contents" / "MacOS" / "ZUL", "no placeholder here at all"));
    EXPECT_EQ(run(design()).message, "Template binary has no class placeholder.");
    // None of the failures above created the destination: the template is checked in the work
    // folder first.
    EXPECT_FALSE(fs::exists(dest));
}

TEST_F(ExportTest, ADesignThatCannotBeWrittenFailsTheExport) {
    // A folder that is not empty stands where the design file goes and is copied along with the
    // template. A file can neither be opened for writing there nor be renamed over it.
    fs::create_directories(templ / "Contents" / "Resources" / "design.json" / "blocked");
    const ExportResult result = run(design());
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.starts_with("• Building Vox Box.lv2")) << result.message;
    EXPECT_NE(result.message.find("Could not write "), std::string::npos);
    EXPECT_FALSE(fs::exists(dest));
}

TEST_F(ExportTest, SigningFailureKeepsTheEarlierVersion) {
    ASSERT_TRUE(run(design()).ok);
    // This exits with a failure and prints nothing, so the message ends right after the heading
    // for the tool's output.
    tools.sign = "/bin/false";
    const ExportResult result = run(design());
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("• Unique panel classes: "), std::string::npos);
    EXPECT_TRUE(result.message.ends_with("Writing the bundle's checksum file failed:\n")) << result.message;
    // Signing happens before the new bundle is placed, so the earlier one is still whole and
    // passes its checks.
    EXPECT_TRUE(zul::bundle::signatureProblems(dest / "Vox Box.lv2").empty());

    // A tool that cannot be started is reported under the same heading as one that fails.
    tools.sign = dir.path() / "no-such-tool";
    EXPECT_NE(run(design()).message.find("Writing the bundle's checksum file failed:\n"), std::string::npos);
}

TEST_F(ExportTest, MoveFailureIsReported) {
    // A plain file under the destination's name lets everything up to signing succeed, as the
    // checksum line in the message shows, and stops just the placing.
    std::ofstream(dest.string()) << "a file where the folder should be";
    const ExportResult result = run(design());
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.ends_with("• Checksums written (SHA-256 of every file)\nCould not write into " +
                                         dest.string() + ": Not a directory"))
        << result.message;
}

// The work folder on another file system than the destination: the new
// bundle reaches the destination by a copy, which fails here (a pipe cannot
// be copied, as a full disk would fail it). The earlier version stays
// installed and nothing half-copied is left beside it.
TEST_F(ExportTest, ACopyThatFailsKeepsTheEarlierVersionInstalled) {
    ASSERT_TRUE(run(design()).ok);
    const fs::path installed = dest / "Vox Box.lv2";
    const auto before = entries(dest);
    const fs::path elsewhere = "/dev/shm";
    struct stat destInfo {}, otherInfo {};
    // Within one file system a bundle can be moved by a rename, which never opens the pipe. The
    // copy under test happens only between two devices, so their numbers have to differ.
    if (::stat(dest.c_str(), &destInfo) != 0 || ::stat(elsewhere.c_str(), &otherInfo) != 0 ||
        destInfo.st_dev == otherInfo.st_dev || ::access(elsewhere.c_str(), W_OK) != 0)
        GTEST_SKIP() << "this machine has no second writable file system (/dev/shm) for the work folder";
    // The work folder goes to /dev/shm while this test runs.
    struct WorkFolderIn {
        // Members are initialised before the constructor's body runs, so this holds the old value
        // when TMPDIR is overwritten. The object lives to the end of the test, so
        // workFoldersLeft() below also looks in /dev/shm.
        std::string before = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        explicit WorkFolderIn(const fs::path& p) { ::setenv("TMPDIR", p.c_str(), 1); }
        ~WorkFolderIn() { before.empty() ? ::unsetenv("TMPDIR") : ::setenv("TMPDIR", before.c_str(), 1); }
    } const workFolder(elsewhere);
    const fs::path signer = dir.path() / "sign-then-pipe";
    // The script signs with the real tool first and adds the pipe afterwards, so signing succeeds
    // and the copy is the step that fails. The empty loop leaves the last argument, the bundle's
    // path, in `last`.
    std::ofstream(signer) << "#!/bin/sh\n\"" ZUL_TOOLS_DIR "/zul-sign\" \"$@\" || exit $?\n"
                             "for last; do :; done\nmkfifo \"$last/Contents/Resources/pipe\"\n";
    fs::permissions(signer, fs::perms::owner_all);
    tools.sign = signer;

    const ExportResult result = run(design());
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("Could not write " + installed.string() + ": "), std::string::npos) << result.message;
    EXPECT_EQ(entries(dest), before);
    EXPECT_TRUE(zul::bundle::signatureProblems(installed).empty());
    EXPECT_FALSE(workFoldersLeft());
}

TEST_F(ExportTest, FailedValidationAppendsTheValidatorsLastLines) {
    const fs::path validator = dir.path() / "validator.sh";
    std::ofstream(validator) << "#!/bin/sh\necho \"args $*\"\nfor i in $(seq 1 30); do echo line $i; done\nexit 1\n";
    fs::permissions(validator, fs::perms::owner_all);
    tools.validate = validator;
    const ExportResult result = run(design(), true);
    // A failed validation does not undo the install: the bundle stays in place and only
    // `validated` is false.
    ASSERT_TRUE(result.ok);
    EXPECT_FALSE(result.validated);
    const auto lines = logLines(result.message);
    const auto fail = std::find(lines.begin(), lines.end(), "• Validation (zul-validate): FAIL ✗");
    ASSERT_NE(fail, lines.end()) << result.message;
    const std::vector<std::string> tail(fail + 1, lines.end());
    // 31 lines and the empty piece behind the last break: the last 25 pieces are "line 7" to "line 30" and "".
    ASSERT_EQ(tail.size(), 24u);
    EXPECT_EQ(tail.front(), "line 7");
    EXPECT_EQ(tail.back(), "line 30");

    // The validator gets the subtype before the manufacturer code.
    std::ofstream(validator) << "#!/bin/sh\necho \"args $*\"\nexit 1\n";
    // Opening the script again empties it but keeps its mode, so it is still executable.
    EXPECT_NE(run(design(), true).message.find("args -v aufx Qk7m Kvnd"), std::string::npos);
}

// A bundle with this plug-in's codes that this designer did not make (no
// design of its own inside) is never replaced unasked, under the file name or
// another; a bundle it made for these codes is.
TEST_F(ExportTest, ABundleWithOurCodesThatIsNotOursIsLeftAlone) {
    struct Case {
        const char* name;
        bool ours;
        bool replaced;
    };
    // The foreign bundle under another name blocks the export too, although the file name is free:
    // otherwise two bundles with the same codes would lie side by side.
    for (const Case& c : {Case{"Vox Box.lv2", false, false}, Case{"Other Name.lv2", false, false},
                          Case{"Other Name.lv2", true, true}, Case{"Vox Box.lv2", true, true}}) {
        SCOPED_TRACE(std::string(c.name) + (c.ours ? " ours" : " foreign"));
        fs::remove_all(dest);
        const fs::path there = bundleIn(c.name, "Kvnd", "Qk7m", c.ours);
        // The marker tells a replaced bundle from one that was merely written into: a replacement
        // takes it away with the old folder.
        std::ofstream(there / "Contents" / "marker") << "theirs";
        const ExportResult result = run(design());
        EXPECT_EQ(result.ok, c.replaced) << result.message;
        EXPECT_EQ(fs::exists(there / "Contents" / "marker"), !c.replaced) << result.message;
        if (!c.replaced) {
            EXPECT_NE(result.message.find("was not made by this designer"), std::string::npos) << result.message;
            // Another plug-in's bundle makes the export take a number, but one with the same codes
            // must not lead to a second copy.
            EXPECT_FALSE(fs::exists(dest / "Vox Box 2.lv2"));
        }
    }
    // The user's explicit choice to overwrite it is honoured.
    fs::remove_all(dest);
    const fs::path foreign = bundleIn("Other Name.lv2", "Kvnd", "Qk7m");
    const ExportResult over = run(design(), false, foreign);
    ASSERT_TRUE(over.ok) << over.message;
    EXPECT_EQ(entries(dest), std::vector<std::string>{"Vox Box.lv2"});
}

// Hosts restore settings by port symbol: a re-export whose controls differ
// from the bundle it replaces says so; one with the same controls does not.
TEST_F(ExportTest, AChangedControlListIsSaidOnReExport) {
    constexpr const char* kChanged = "• The plugin's ports changed since its last export";
    ASSERT_TRUE(run(design()).ok);
    const ExportResult same = run(design());
    ASSERT_TRUE(same.ok) << same.message;
    EXPECT_EQ(same.message.find(kChanged), std::string::npos) << same.message;
    // The name changes along with the controls, so the comparison has to use the bundle found by
    // its codes, not the one under the new file name.
    Json grown = design("New Name");
    grown["slots"].push_back({{"key", "EQ_PROGRAM"}});
    const ExportResult changed = run(grown);
    ASSERT_TRUE(changed.ok) << changed.message;
    EXPECT_NE(changed.message.find(kChanged), std::string::npos) << changed.message;
}

// Names that would hide the bundle or that a property list cannot hold give a
// name that every later step finds; the install validates under it.
TEST_F(ExportTest, NamesAreMadeIntoOnesEveryLaterStepFinds) {
    // Leading dots and spaces are dropped, since a dot in front hides a file. If nothing is left,
    // as with "...", a fixed name is used.
    EXPECT_EQ(exportFileStem(".hidden"), "hidden");
    EXPECT_EQ(exportFileStem(". . .x"), "x");
    EXPECT_EQ(exportFileStem("..."), "MyEffect");
    // U+FFFE, U+0085 and DEL each become one hyphen, however many bytes they take. The literals
    // are split because a hex escape would swallow the letters b and c behind it as further
    // digits.
    EXPECT_EQ(exportFileStem("a\xEF\xBF\xBE" "b\xC2\x85" "c\x7F"), "a-b-c-");
    EXPECT_EQ(exportFileStem("Vox/Box"), "Vox-Box");

    const ExportResult result = run(design(".hidden"), true);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(result.validated) << result.message;
    EXPECT_EQ(result.bundleURL, dest / "hidden.lv2");
}

// A folder whose path is not UTF-8, or holds U+FFFE, is kept byte for byte
// through every step: the bundle lies in it, the tools are handed it and the
// validator finds the bundle there again.
TEST_F(ExportTest, AFolderNamedInAnyBytesIsKept) {
    // The first name ends in a lone byte that is not valid UTF-8, so a detour through QString
    // would change it.
    for (const char* name : {"caf\xE9", "a\xEF\xBF\xBE" "b"}) {
        SCOPED_TRACE(name);
        const fs::path odd = dir.path() / name / ".lv2";
        const ExportResult result = exportComponent(design(), templ, odd, true, std::nullopt, tools);
        ASSERT_TRUE(result.ok) << result.message;
        EXPECT_TRUE(result.validated) << result.message;
        // native() compares the path's raw bytes without any conversion of the text.
        EXPECT_EQ(result.bundleURL->native(), (odd / "Vox Box.lv2").native());
        EXPECT_TRUE(fs::is_regular_file(odd / "Vox Box.lv2" / "Contents" / "Info.plist"));
    }
}

// Installing runs both LV2 checks on the installed bundle itself, which is the
// plug-in hosts load: no link, no second copy, and the lilv check is handed
// the bundle, not the folder it lies in. A failing check fails the install.
TEST_F(ExportTest, InstallRunsTheLv2ChecksOnTheBundleItself) {
    const fs::path calls = dir.path() / "calls";
    // Makes a script that appends its name and arguments to `calls` and then prints the given
    // text, so a test can see the order of the checks and what each was handed.
    const auto tool = [&](const char* name, const char* success) {
        const fs::path path = dir.path() / name;
        std::ofstream(path) << "#!/bin/sh\necho \"" << name << " $*\" >> '" << calls.string() << "'\necho " << success
                            << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path;
    };
    tools.lv2Validate = tool("lv2v", "Found 0 errors among 86 files");
    tools.lv2Check = tool("lv2c", "LV2 CHECK SUCCEEDED");
    const ExportResult result = run(design(), true);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(result.validated) << result.message;
    const fs::path bundle = dest / "Vox Box.lv2";
    EXPECT_EQ(entries(dest), std::vector<std::string>{"Vox Box.lv2"});
    EXPECT_TRUE(fs::is_regular_file(bundle / "manifest.ttl"));
    const auto lines = logLines(result.message);
    for (const char* line : {"• Validation (lv2_validate): PASS ✓", "• Validation (lilv load and run): PASS ✓"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << result.message;
    // lv2_validate comes first and gets names relative to the bundle; the lilv check gets the
    // bundle's full path and the plug-in's URI.
    EXPECT_EQ(zul::bundle::readWholeFile(calls).value_or(QByteArray()).toStdString(),
              "lv2v manifest.ttl Contents/Resources/plugin.ttl Contents/Resources/presets.ttl\nlv2c " +
                  bundle.string() + " urn:zul:Kvnd:Qk7m\n");

    // A success line that is not a line of its own is no success.
    tools.lv2Check = tool("lv2c-bad", "'      name: LV2 CHECK SUCCEEDED, 9 ports'");
    const ExportResult bad = run(design(), true);
    EXPECT_FALSE(bad.validated);
    EXPECT_NE(bad.message.find("• Validation (lilv load and run): FAIL ✗"), std::string::npos) << bad.message;
}

// Every tool the export runs ends at the time limit, with a line that says so:
// a signing tool that hangs fails the export, a checker that hangs (lilv on a
// pipe in a bundle's manifest, say) fails the validation; the export ends.
// The tools that do not hang answer at once, so that the limit can be short.
TEST_F(ExportTest, AToolThatHangsIsStoppedAndTheExportEnds) {
    const fs::path pipe = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto script = [&](const char* name, const std::string& body) {
        const fs::path path = dir.path() / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path;
    };
    // Opening a pipe that has no writer blocks, so `cat` waits without using the processor. `exec`
    // puts it in the shell's place, which leaves no child behind when the process is stopped.
    const fs::path hang = script("hangs", "exec cat '" + pipe.string() + "'");
    tools = {"/bin/true", script("validates", "echo VALIDATION SUCCEEDED"), "/bin/true", {},
             std::chrono::milliseconds(250)};
    // The message names the tool by its file name and gives the limit in seconds: 250 ms reads
    // 0.25 s.
    const std::string stopped = "• hangs did not finish within 0.25 s and was stopped.";

    tools.lv2Check = hang;
    const ExportResult checked = run(design(), true);
    // A hanging checker counts as a failed check, so the bundle is still installed.
    EXPECT_TRUE(checked.ok) << checked.message;
    EXPECT_FALSE(checked.validated);
    const auto lines = logLines(checked.message);
    EXPECT_NE(std::find(lines.begin(), lines.end(), stopped), lines.end()) << checked.message;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "• Validation (lilv load and run): FAIL ✗"), lines.end());

    tools.sign = hang;
    // The first run has already placed "Vox Box.lv2"; a new name makes it visible below that this
    // run placed nothing.
    const ExportResult signing = run(design("Other"), true);
    EXPECT_FALSE(signing.ok);
    EXPECT_NE(signing.message.find(stopped + "\nWriting the bundle's checksum file failed:\nhangs did not finish within 0.25 s and was stopped."),
              std::string::npos)
        << signing.message;
    EXPECT_FALSE(fs::exists(dest / "Other.lv2"));
}

// A bundle of this plug-in that an earlier version saved (".component") is
// its earlier version too: replaced, not left beside the new one.
TEST_F(ExportTest, AnEarlierVersionsBundleIsReplaced) {
    // The codes and the stored design identify it, whatever the file name ends in.
    bundleIn("Vox Box.component", "Kvnd", "Qk7m", true);
    const ExportResult result = run(design());
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(entries(dest), std::vector<std::string>{"Vox Box.lv2"});
    EXPECT_NE(result.message.find("• Replaced the earlier version: Vox Box.component\n"), std::string::npos);
}

TEST(ExportParts, StandardToolsLieNextToTheExecutable) {
    const ExportTools tools = standardExportTools();
    // The link leads to the running program's file, so the expected folder does not depend on the
    // current directory.
    const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(tools.sign, folder / "zul-sign");
    EXPECT_EQ(tools.validate, folder / "zul-validate");
    EXPECT_EQ(tools.lv2Check, folder / "zul-lv2check");
    // This one is a bare name: it is not looked for beside the executable.
    EXPECT_EQ(tools.lv2Validate, "lv2_validate");
}

TEST(ExportParts, PlaceholderScan) {
    const std::string tag = "UAbCdEfGhIjKlMnO";
    // Two placeholders touch, so the scan has to go on right behind the first. The last sequence
    // is one byte short at the very end of the data, where a match must not reach past the end.
    QByteArray bytes = QByteArray("QQZULUIDQQ000000QQZULUIDQQ000000xQQZULUIDQQ00000");
    EXPECT_EQ(replaceClassPlaceholder(bytes, tag), 2);
    EXPECT_EQ(bytes, QByteArray("UAbCdEfGhIjKlMnOUAbCdEfGhIjKlMnOxQQZULUIDQQ00000"));
    QByteArray shorter("QQZULUIDQQ00000");
    EXPECT_EQ(replaceClassPlaceholder(shorter, tag), 0);
    // The tag is random, so several draws give a wrong character more chances to show.
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(QRegularExpression("^U[A-Za-z0-9]{15}$").match(QString::fromStdString(classTag())).hasMatch());
    }
}

TEST(ExportParts, BrandWord) {
    EXPECT_EQ(brandWord("KORVANDE"), "korvande");
    // Letters and digits are kept in lower case and the rest is dropped; when nothing is left, as
    // in the next two cases, the word is "audio".
    EXPECT_EQ(brandWord("Studio 9 / Sound!"), "studio9sound");
    EXPECT_EQ(brandWord("!!! ..."), "audio");
    EXPECT_EQ(brandWord("ÆØÅ"), "audio");
    // Lower-casing has to come before the filter: the sign itself is not ASCII and would be
    // dropped, leaving just "9".
    EXPECT_EQ(brandWord("\u212A9"), "k9");  // KELVIN SIGN lower-cases to k
}

}  // namespace
}  // namespace zul::designer
