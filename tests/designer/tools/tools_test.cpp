/*
 * Runs zul-sign and zul-validate as child processes and judges them by exit status and output. One
 * plug-in is exported for the suite; before each test it is copied to a fresh folder and that
 * folder is scanned into the component registry, where zul-validate looks up the codes it is
 * given. A test then damages the copy and looks for the line of the check it aims at. Most tests
 * sign the copy again first, because a changed file would otherwise fail the signature check too;
 * tests of the signature leave that out.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "designer/app/export_component.h"
#include "platform/bundle/file_ops.h"
#include "platform/bundle/plist.h"
#include "platform/bundle/process.h"
#include "platform/bundle/registry.h"
#include "platform/bundle/signature.h"
#include "tests/designer/app/file_helpers.h"
#include "tests/support/hostile_files.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using zul::bundle::ProcessResult;

// The tool is named by its full path in the build's tools folder, so a tool of the same name on
// PATH is not picked up.
ProcessResult runTool(const char* tool, const QStringList& arguments) {
    return zul::bundle::runProcess(QStringLiteral(ZUL_TOOLS_DIR "/") + tool, arguments);
}

QString qpath(const fs::path& p) {
    return QFile::decodeName(p.c_str());
}

// A property list that fits the exported bundle and its codes. Tests change one entry of it, so
// that the entry is the only thing the validator can object to.
QVariantMap validInfo() {
    const QVariantMap component{{"type", "aufx"},
                                {"subtype", "Qk7m"},
                                {"manufacturer", "Kvnd"},
                                {"name", "KORVANDE: Vox Box"},
                                {"description", "Effect chain"},
                                {"version", 65536u},
                                {"factoryFunction", "ZULFactory"},
                                {"sandboxSafe", true},
                                {"tags", QVariantList{"Effects"}}};
    return {{"CFBundleDevelopmentRegion", "en"},
            {"CFBundleExecutable", "ZUL"},
            {"CFBundleIdentifier", "com.korvande.kvnd.qk7m"},
            {"CFBundleInfoDictionaryVersion", "6.0"},
            {"CFBundleName", "Vox Box"},
            {"CFBundlePackageType", "BNDL"},
            {"CFBundleShortVersionString", "1.0.0"},
            {"CFBundleVersion", "1.0.0"},
            {"LSMinimumSystemVersion", "11.0"},
            {"AudioComponents", QVariantList{component}}};
}

// The panel executable as an export leaves it: the placeholder replaced by a tag of its own.
QByteArray panelLibrary() {
    // If the library cannot be read, the array is empty and the tests that use it fail on their
    // expected lines.
    QByteArray bytes = zul::bundle::readWholeFile(ZUL_FAKE_ZUL).value_or(QByteArray());
    // Placeholder and tag are both 16 characters long. The length must stay equal, or everything
    // behind the placeholder would move and the offsets stored in the ELF file would no longer
    // fit.
    return bytes.replace("QQZULUIDQQ000000", "UAbCdEfGhIjKlMnO");
}

// An installed, signed and registered plug-in with the codes Kvnd Qk7m, as
// the export makes it from the template the project builds (one export for
// the whole suite; each test changes a copy of it).
class ToolsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        exported = new zul::test::TempDir;
        // The codes are the defaults of validate(), and validInfo() repeats them along with the
        // name and version; all have to agree.
        const zul::Json design = {{"name", "Vox Box"},
                                  {"brand", "KORVANDE"},
                                  {"manufacturer", "Kvnd"},
                                  {"subtype", "Qk7m"},
                                  {"version", "1.0.0"},
                                  {"slots", zul::Json::array({{{"key", "COMP_FET"}}})}};
        const zul::designer::ExportTools tools{ZUL_TOOLS_DIR "/zul-sign", ZUL_TOOLS_DIR "/zul-validate"};
        const zul::designer::ExportResult result =
            zul::designer::exportComponent(design, ZUL_TEMPLATE_BUNDLE, exported->path(), false, std::nullopt, tools);
        ASSERT_TRUE(result.ok) << result.message;
    }
    static void TearDownTestSuite() {
        delete exported;
        exported = nullptr;
    }

    void SetUp() override {
        folder = dir.path() / ".lv2";
        bundle = folder / "Vox Box.lv2";
        fs::create_directories(folder);
        ASSERT_TRUE(zul::bundle::copyTree(exported->path() / "Vox Box.lv2", bundle));
        // The registry file is shared by all tests of this process, while each test has a folder
        // of its own. Scanning after the copy makes the codes lead to this test's bundle.
        ASSERT_TRUE(zul::bundle::rescanComponents(folder, zul::bundle::componentRegistryFile()));
    }

    // Leaves the signature as it was, so callers sign afterwards. A failed ASSERT ends only this
    // helper, not the calling test.
    void writeInfo(const QVariantMap& info) {
        ASSERT_TRUE(zul::plist::writeFile(bundle / "Contents" / "Info.plist", info));
    }
    // The unnamed stream truncates the old file and is closed by the end of the statement, so the
    // tools see the whole text.
    void writeDesign(const char* json) { std::ofstream(bundle / "Contents" / "Resources" / "design.json") << json; }
    // --force is needed because the exported copy already carries a signature. The result is
    // returned unchecked, since some tests expect signing to be refused.
    ProcessResult sign() { return runTool("zul-sign", {"--force", "--sign", "-", "--timestamp=none", qpath(bundle)}); }
    // Extra options go in front of -v. The subtype can be replaced to ask for codes that are not
    // registered.
    ProcessResult validate(const char* subtype = "Qk7m", const QStringList& options = {}) {
        return runTool("zul-validate", options + QStringList{"-v", "aufx", subtype, "Kvnd"});
    }
    // Validation fails, and the output names the failing check.
    void expectFailure(const char* line) {
        // Every call runs the validator afresh, so two calls in a row judge the same bundle twice,
        // each for one line.
        const ProcessResult result = validate();
        EXPECT_EQ(result.status, 1);
        EXPECT_FALSE(result.output.contains("VALIDATION SUCCEEDED"));
        EXPECT_TRUE(result.output.contains(line)) << result.output.toStdString();
        EXPECT_TRUE(result.output.endsWith("VALIDATION FAILED\n")) << result.output.toStdString();
    }

    static zul::test::TempDir* exported;
    zul::test::TempDir dir;
    fs::path folder;
    fs::path bundle;
};

zul::test::TempDir* ToolsTest::exported = nullptr;

TEST_F(ToolsTest, AValidBundlePasses) {
    const ProcessResult result = validate();
    EXPECT_EQ(result.status, 0) << result.output.toStdString();
    // The leading newline requires the verdict to stand on a line of its own.
    EXPECT_TRUE(result.output.endsWith("\nVALIDATION SUCCEEDED\n"));
    for (const char* check : {"PASS  property list", "PASS  signature", "PASS  executable", "PASS  design",
                              "PASS  render", "PASS  lilv find: urn:zul:Kvnd:Qk7m", "PASS  lilv ports: ",
                              "PASS  plug-in executable: Contents/MacOS/ZUL-DSP",
                              "PASS  lilv run: loaded, instantiated, ran and freed"}) {
        EXPECT_TRUE(result.output.contains(check)) << check;
    }
}

// Each executable must be a complete shared library of this machine with its
// entry points, whatever it was replaced by before the bundle was signed
// again; the validator says which and why, runs none of them, and ends with
// its own status (never a signal).
TEST_F(ToolsTest, AnExecutableThatIsNoLoadableLibraryFails) {
    // The placeholder is already replaced here, so a case built from the panel fails for its
    // damage and not for a leftover placeholder.
    const QByteArray panel = panelLibrary();
    const QByteArray dsp = zul::bundle::readWholeFile(ZUL_FAKE_ZUL_DSP).value_or(QByteArray());
    Dl_info math{};
    // dladdr names the file that holds cos, a complete shared library that has none of the plug-in
    // entry points. The cast picks the double overload of std::cos, whose address would otherwise
    // be ambiguous.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&std::cos)), &math), 0);
    const QByteArray mathLibrary = zul::bundle::readWholeFile(math.dli_fname).value_or(QByteArray());
    QByteArray random(20000, '\0');
    // Pseudo-random but the same in every run; the unsigned product wraps. Byte 0 is 0, and byte 1
    // is the low byte of 2654435761 >> 13 = 324027, which is 0xBB, so the data does not start with
    // the ELF magic.
    for (int i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 13);
    struct Case {
        const char* file;
        std::optional<QByteArray> bytes;  // none: removed
        const char* why;
    };
    // The script that mentions both entry points shows that finding their names as text is not
    // enough. A single missing byte at the end of the DSP must be noticed, and panel and DSP
    // swapped with each other must each be refused for the entry point they lack.
    const Case cases[] = {
        {"ZUL", QByteArray(), "it is empty"},
        {"ZUL", random, "it is no ELF file"},
        {"ZUL", QByteArray("#!/bin/sh\necho ZULFactory lv2ui_descriptor\n"), "it is no ELF file"},
        {"ZUL", panel.left(panel.size() / 2), "lies past the end of the file"},
        {"ZUL", panel.left(4096), "lies past the end of the file"},
        {"ZUL", mathLibrary, "it does not export ZULFactory"},
        {"ZUL", dsp, "it does not export ZULFactory"},
        {"ZUL-DSP", QByteArray(), "it is empty"},
        {"ZUL-DSP", random, "it is no ELF file"},
        {"ZUL-DSP", QByteArray("#!/bin/sh\nexit 0\n"), "it is no ELF file"},
        {"ZUL-DSP", dsp.left(dsp.size() - 1), "lies past the end of the file"},
        {"ZUL-DSP", dsp.left(dsp.size() / 3), "lies past the end of the file"},
        {"ZUL-DSP", panel, "it does not export lv2_descriptor"},
        {"ZUL-DSP", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.why);
        const fs::path file = bundle / "Contents" / "MacOS" / c.file;
        const QByteArray original = *zul::bundle::readWholeFile(file);
        // These runs come before signing again, so the signature is broken as well; the line about
        // the executable must appear all the same.
        if (c.bytes) {
            ASSERT_TRUE(zul::bundle::writeFileAtomic(file, *c.bytes));
            // The string is a temporary that lives to the end of the full expression, so the
            // pointer holds for the whole call.
            expectFailure(("FAIL  executable: Contents/MacOS/" + std::string(c.file) + " cannot be loaded: ").c_str());
            expectFailure(c.why);
        } else {
            fs::remove(file);
            expectFailure(("FAIL  executable: Contents/MacOS/" + std::string(c.file) +
                           ": missing, not a regular file or reached through a link")
                              .c_str());
        }
        // Now the signature fits the damaged file, and the failed executable check alone has to
        // keep the render from running.
        ASSERT_EQ(sign().status, 0);
        expectFailure("SKIP  render: the executable is not run after a failed check");
        // Brings back the original, also after a removal, and signs it, so that the next case
        // differs from a valid bundle in one file only.
        ASSERT_TRUE(zul::bundle::writeFileAtomic(file, original));
        ASSERT_EQ(sign().status, 0);
    }
    // Shows that the restored bundle passes, so the failures above came from the replaced files
    // and not from the rewriting and signing.
    EXPECT_EQ(validate().status, 0);
}

// A plug-in that crashes while it is made fails its render; the validator
// itself ends normally and says how the plug-in ended.
TEST_F(ToolsTest, APluginThatCrashesFailsItsRender) {
    // The exported panel is exchanged for the test library, which crashes on request through
    // ZUL_FAKE_CRASH. It is signed so that the checks before the render pass and the render is
    // reached.
    ASSERT_TRUE(zul::bundle::writeFileAtomic(bundle / "Contents" / "MacOS" / "ZUL", panelLibrary()));
    ASSERT_EQ(sign().status, 0);
    ::setenv("ZUL_FAKE_CRASH", "1", 1);
    // In a sanitizer build the crash is left to end the plug-in's process by
    // its signal, as it does in any other build, instead of being reported.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    // Afterwards asan serves only to tell whether the variable was set, so an empty value is
    // restored as empty and an unset one is unset.
    const std::string kept = asan ? asan : "";
    ::setenv("ASAN_OPTIONS", (kept.empty() ? std::string("handle_segv=0") : kept + ":handle_segv=0").c_str(), 1);
    // Run directly instead of through expectFailure, so that both variables are put back before
    // anything is judged.
    const ProcessResult result = validate();
    if (asan) ::setenv("ASAN_OPTIONS", kept.c_str(), 1); else ::unsetenv("ASAN_OPTIONS");
    ::unsetenv("ZUL_FAKE_CRASH");
    EXPECT_EQ(result.status, 1) << result.output.toStdString();
    // Signal 11 is SIGSEGV on Linux.
    EXPECT_TRUE(result.output.contains("FAIL  render: the plug-in crashed while loading or rendering (signal 11, "))
        << result.output.toStdString();
    EXPECT_TRUE(result.output.endsWith("VALIDATION FAILED\n"));
}

TEST_F(ToolsTest, TamperingWithAnyFileFailsTheSignature) {
    for (const fs::path& file : {fs::path("Contents/MacOS/ZUL"), fs::path("Contents/Info.plist"),
                                 fs::path("Contents/Resources/design.json")}) {
        const auto original = zul::bundle::readWholeFile(bundle / file);
        ASSERT_TRUE(original.has_value());
        // One added space leaves the JSON of the design valid, so only a comparison of the content
        // can notice it.
        std::ofstream(bundle / file, std::ios::app) << " ";
        expectFailure(("FAIL  signature: modified: " + file.generic_string()).c_str());
        // The old bytes are written back without signing. The pass that follows shows that the
        // signature depends on the content, not on when the file was written.
        ASSERT_TRUE(zul::bundle::writeFileAtomic(bundle / file, *original));
        EXPECT_EQ(validate().status, 0);
    }
    // A file the signature does not list must fail as well as a changed one. It comes last because
    // it is not removed again.
    std::ofstream(bundle / "Contents" / "Resources" / "extra.txt") << "x";
    expectFailure("FAIL  signature: added: Contents/Resources/extra.txt");
}

TEST_F(ToolsTest, PropertyListIsCheckedKeyByKey) {
    struct Case {
        const char* key;
        QVariant value;  // invalid: remove the key
        const char* line;
    };
    const Case cases[] = {
        {"CFBundleExecutable", "Other", "CFBundleExecutable is \"Other\", not \"ZUL\""},
        {"CFBundleVersion", "2.0.0", "CFBundleVersion is \"2.0.0\", not \"1.0.0\""},
        {"LSMinimumSystemVersion", QVariant(), "missing key LSMinimumSystemVersion"},
        {"Extra", "x", "unexpected key Extra"},
        {"CFBundleIdentifier", "com.korvande.kvnd.other", "CFBundleIdentifier"},
        {"CFBundleIdentifier", "com.Bad Word.kvnd.qk7m", "CFBundleIdentifier"},
        {"CFBundlePackageType", 1, "CFBundlePackageType is not a text"},
        {"AudioComponents", QVariantList{}, "AudioComponents is not a list of one entry"},
    };
    for (const Case& c : cases) {
        // Starts from the valid list every time, so the faults of earlier cases do not add up.
        QVariantMap info = validInfo();
        // A default-constructed QVariant is invalid and stands for removal; insert replaces an
        // existing key or adds a new one, such as Extra.
        if (c.value.isValid()) {
            info.insert(c.key, c.value);
        } else {
            info.remove(c.key);
        }
        writeInfo(info);
        // Signing must succeed although the list is wrong: zul-sign leaves that judgement to
        // zul-validate, and the signature then fits the faulty list.
        ASSERT_EQ(sign().status, 0);
        expectFailure(c.line);
    }
}

TEST_F(ToolsTest, ComponentEntryIsChecked) {
    struct Case {
        const char* key;
        QVariant value;
        const char* line;
    };
    // The version is tried with the wrong type, a text, and with a number too large: 1u << 24 is
    // 16777216, one more than fits into 24 bits. The tags case keeps the right tag and adds one,
    // so containing it is not enough.
    const Case cases[] = {
        {"factoryFunction", "OtherFactory", "factoryFunction is \"OtherFactory\", not \"ZULFactory\""},
        {"sandboxSafe", false, "sandboxSafe is not true"},
        {"version", "1.0.0", "version is no packed version number"},
        {"version", 1u << 24, "version is no packed version number"},
        {"tags", QVariantList{"Effects", "Other"}, "tags are not"},
        {"name", "KORVANDE: Other", "does not end with the bundle name"},
        {"extra", 1, "unexpected key extra"},
    };
    for (const Case& c : cases) {
        QVariantMap info = validInfo();
        // The conversions return copies. The changed entry therefore has to be put into a new
        // list, and that list back into the map, or the change would be lost.
        QVariantMap entry = info["AudioComponents"].toList().front().toMap();
        entry.insert(c.key, c.value);
        info.insert("AudioComponents", QVariantList{entry});
        writeInfo(info);
        ASSERT_EQ(sign().status, 0);
        expectFailure(c.line);
    }
}

TEST_F(ToolsTest, ExecutableAndDesignAreChecked) {
    // Removed first because copy_file without options throws when the target exists.
    fs::remove(bundle / "Contents" / "MacOS" / "ZUL");
    fs::copy_file(ZUL_FAKE_ZUL, bundle / "Contents" / "MacOS" / "ZUL");  // as the template has it
    ASSERT_EQ(sign().status, 0);
    expectFailure("FAIL  executable: Contents/MacOS/ZUL: still holds the class-name placeholder");

    fs::remove(bundle / "Contents" / "MacOS" / "ZUL");
    ASSERT_EQ(sign().status, 0);
    expectFailure("FAIL  executable: Contents/MacOS/ZUL: missing");

    // Two letters are no library, so the executable check fails here too. The expected lines show
    // that the design is checked regardless of that.
    std::ofstream(bundle / "Contents" / "MacOS" / "ZUL") << "ok";
    writeDesign(R"({"manufacturer": "Kvnd", "subtype": "Zzzz"})");
    ASSERT_EQ(sign().status, 0);
    expectFailure("FAIL  design: design.json: \"subtype\" is not \"Qk7m\"");

    // The closing brace of the object is left out; the parenthesis at the end belongs to the raw
    // string literal, not to the text.
    writeDesign(R"({"manufacturer": "Kvnd", "subtype": "Qk7m")");
    ASSERT_EQ(sign().status, 0);
    expectFailure("FAIL  design: design.json: no JSON object");
}

TEST_F(ToolsTest, ComponentsAreFoundOnlyThroughTheRegistry) {
    // The bundle is installed, but under another subtype, so the lookup itself must fail.
    const ProcessResult unknown = validate("Zzzz");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(unknown.output.contains("FAIL  no installed plug-in bundle has these codes"));

    fs::remove_all(bundle);
    // The registry is not updated by the removal, so the codes are still found and the first check
    // of the missing folder fails. Only after the rescan does the lookup fail.
    expectFailure("FAIL  property list");  // registered, but gone since
    ASSERT_TRUE(zul::bundle::rescanComponents(folder, zul::bundle::componentRegistryFile()));
    expectFailure("FAIL  no installed plug-in bundle has these codes");
}

TEST_F(ToolsTest, MalformedCommandLinesAreRefused) {
    // Status 2 marks a command line that was not understood, apart from status 1 for a check or
    // signing that failed. Covered are a missing code, an unknown option, a code that starts with
    // a dash, a missing or unknown identity, and a missing bundle path.
    EXPECT_EQ(runTool("zul-validate", {"-v", "aufx", "Qk7m"}).status, 2);
    EXPECT_EQ(runTool("zul-validate", {"-x", "aufx", "Qk7m", "Kvnd"}).status, 2);
    EXPECT_EQ(runTool("zul-validate", {"-v", "aufx", "-k7m", "Kvnd"}).status, 2);
    EXPECT_EQ(runTool("zul-sign", {qpath(bundle)}).status, 2);
    EXPECT_EQ(runTool("zul-sign", {"--sign", "Someone", qpath(bundle)}).status, 2);
    EXPECT_EQ(runTool("zul-sign", {"--sign", "-", "--deep", qpath(bundle)}).status, 2);
    EXPECT_EQ(runTool("zul-sign", {"--sign", "-"}).status, 2);
}

TEST_F(ToolsTest, SigningNeedsForceToReplaceASignature) {
    const ProcessResult again = runTool("zul-sign", {"--sign", "-", qpath(bundle)});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.output.contains("already has a checksum file; --force replaces it"));
    // Without the old signature the same command succeeds, so its presence was the only obstacle.
    fs::remove_all(zul::bundle::signatureFolder(bundle));
    EXPECT_EQ(runTool("zul-sign", {"--sign", "-", qpath(bundle)}).status, 0);
    EXPECT_TRUE(zul::bundle::signatureProblems(bundle).empty());

    // The command line is well formed, so a path that does not exist gives status 1 and a message
    // instead of status 2.
    const ProcessResult notABundle = runTool("zul-sign", {"--force", "--sign", "-", qpath(dir.path() / "nothing")});
    EXPECT_EQ(notABundle.status, 1);
    EXPECT_TRUE(notABundle.output.contains("no bundle (it has no Contents folder)"));
}

// The code that runs must be the code that was signed: a folder of the bundle
// that is a link to a place outside is refused by signing and validation.
TEST_F(ToolsTest, CodeOutsideTheBundleIsNeverSigned) {
    const fs::path elsewhere = dir.path() / "Elsewhere";
    // The files stay intact and reachable under their old path; only their place is outside, so
    // nothing but the link can be refused.
    fs::rename(bundle / "Contents" / "MacOS", elsewhere);
    fs::create_symlink(elsewhere, bundle / "Contents" / "MacOS");
    const char* line = "Contents/MacOS: a symbolic link that leads out of the bundle";
    expectFailure((std::string("FAIL  signature: ") + line).c_str());
    expectFailure("SKIP  render: the executable is not run after a failed check");
    const ProcessResult signing = sign();
    EXPECT_EQ(signing.status, 1);
    EXPECT_TRUE(signing.output.contains(line)) << signing.output.toStdString();

    // fs::remove deletes the link and leaves its target alone. The new link is relative and counts
    // from Contents, the folder that holds it: one step up is the bundle, the second leaves it.
    fs::remove(bundle / "Contents" / "MacOS");
    fs::create_symlink("../../Elsewhere", bundle / "Contents" / "MacOS");
    EXPECT_EQ(sign().status, 1);
    expectFailure(line);
}

// Foreign things where the property list should be: a pipe (which nobody
// writes to at first) and a link to an endless device. Validation says so
// and ends.
TEST_F(ToolsTest, AHostilePropertyListFailsAndEnds) {
    const fs::path info = bundle / "Contents" / "Info.plist";
    // The content is a valid property list, so what fails below is the kind of file and not its
    // text.
    const QByteArray xml = zul::plist::toXml(validInfo());
    fs::remove(info);
    {
        // The block ends the writer's life before the pipe is removed and replaced.
        const zul::test::FifoWriter pipe(info, xml.toStdString());
        ASSERT_TRUE(pipe.made());
        expectFailure("FAIL  property list: Info.plist: missing or no property-list dictionary");
    }
    fs::remove(info);
    fs::create_symlink("/dev/zero", info);
    expectFailure("FAIL  property list: Info.plist: missing or no property-list dictionary");
    fs::remove(info);
    // Even a link to a complete, regular property list is refused when it leads out of the bundle.
    std::ofstream(dir.path() / "Info.plist") << xml.toStdString();
    fs::create_symlink(dir.path() / "Info.plist", info);
    expectFailure("FAIL  property list: Info.plist: missing or no property-list dictionary");
}

// A library that was cut short after it was signed would fault whatever
// loaded it; it is refused with a line of its own before anything loads it.
TEST_F(ToolsTest, ACutShortLibraryFailsWithoutCrashing) {
    Dl_info math{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&std::cos)), &math), 0);
    const auto library = zul::bundle::readWholeFile(math.dli_fname);
    ASSERT_TRUE(library.has_value());
    const fs::path executable = bundle / "Contents" / "MacOS" / "ZUL";
    // For a library of 1,000,000 bytes the lengths would be 999,999, 750,000, 500,000 and 4096:
    // from one missing byte to little more than the beginning.
    for (const qsizetype keep : {library->size() - 1, library->size() * 3 / 4, library->size() / 2, qsizetype{4096}}) {
        SCOPED_TRACE(keep);
        ASSERT_TRUE(zul::bundle::writeFileAtomic(executable, library->left(keep)));
        // Signed after the cut, so the signature matches and the executable check has to find the
        // damage.
        ASSERT_EQ(sign().status, 0);
        const ProcessResult result = validate();
        EXPECT_EQ(result.status, 1) << result.output.toStdString();
        EXPECT_TRUE(result.output.contains("FAIL  executable: Contents/MacOS/ZUL cannot be loaded: "))
            << result.output.toStdString();
        EXPECT_TRUE(result.output.endsWith("VALIDATION FAILED\n"));
    }
}

// Libraries and descriptions that must never pass: each fails its check, and
// the validator ends within its limit (a sparse 3 GB file took it 40 s to
// read), never with "VALIDATION SUCCEEDED". A library that ends the process
// with status 0 while it is loaded passed when success was taken from the
// child's exit status.
TEST_F(ToolsTest, BrokenPluginsFailWithinTheLimit) {
    const fs::path macos = bundle / "Contents" / "MacOS";
    const fs::path manifest = bundle / "manifest.ttl";
    const fs::path outside = dir.path() / "outside";
    fs::create_directories(outside);
    // Copies are taken once from the intact bundle, before any case changes it, and serve all
    // cases.
    fs::copy_file(bundle / "Contents" / "Resources" / "plugin.ttl", outside / "plugin.ttl");
    fs::copy_file(macos / "ZUL-DSP", outside / "ZUL-DSP");
    const std::string manifestText = zul::test::readFile(manifest);
    // Always starts from the manifest text read above, so no earlier replacement is carried along.
    // The 2 stands for the angle brackets around the name, which are replaced with it.
    const auto pointOutside = [&](const std::string& inside, const fs::path& file) {
        std::string text = manifestText;
        const std::size_t at = text.find("<" + inside + ">");
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, inside.size() + 2, "<file://" + file.string() + ">");
        zul::test::writeFile(manifest, text);
    };
    // The placeholder has to be replaced in the trap as well; otherwise the executable check would
    // fail and the render, where the trap should spring, would be skipped.
    QByteArray trapUi = *zul::bundle::readWholeFile(ZUL_TRAP_UI);
    trapUi.replace("QQZULUIDQQ000000", "UAbCdEfGhIjKlMnO");
    struct Case {
        const char* what;
        const char* trap;  // ZUL_TRAP for the run; null: none
        std::function<void()> change;
        const char* line;
    };
    const std::function<void()> trapDsp = [&] { fs::copy_file(ZUL_TRAP_DSP, macos / "ZUL-DSP", fs::copy_options::overwrite_existing); };
    const std::function<void()> trapPanel = [&] { ASSERT_TRUE(zul::bundle::writeFileAtomic(macos / "ZUL", trapUi)); };
    // The same three traps are set in both libraries: in the DSP they must be reported by the lilv
    // check, in the panel by the render. The sleeping cases leave out the number of seconds, which
    // the limit determines.
    const Case cases[] = {
        {"DSP exits", "exit", trapDsp, "FAIL  lilv: the plug-in ended the process while it was loaded or run (exit status 0)"},
        {"DSP aborts", "abort", trapDsp, "FAIL  lilv: the plug-in crashed (signal 6, "},
        {"DSP sleeps", "sleep", trapDsp, "FAIL  lilv: the check did not finish within "},
        {"panel exits", "exit", trapPanel, "FAIL  render: the plug-in ended the process while loading or rendering (exit status 0)"},
        {"panel aborts", "abort", trapPanel, "FAIL  render: the plug-in crashed while loading or rendering (signal 6, "},
        {"panel sleeps", "sleep", trapPanel, "FAIL  render: the plug-in did not finish loading and rendering within "},
        {"description outside", nullptr, [&] { pointOutside("Contents/Resources/plugin.ttl", outside / "plugin.ttl"); },
         "FAIL  lilv files: file://"},
        {"DSP outside", nullptr, [&] { pointOutside("Contents/MacOS/ZUL-DSP", outside / "ZUL-DSP"); },
         "FAIL  plug-in executable: file://"},
        {"manifest outside", nullptr,
         [&] {
             fs::rename(manifest, outside / "manifest.ttl");
             fs::create_symlink(outside / "manifest.ttl", manifest);
         },
         "FAIL  signature: manifest.ttl: a symbolic link that leads out of the bundle"},
        {"no ports", nullptr,
         [&] {
             zul::test::writeFile(bundle / "Contents" / "Resources" / "plugin.ttl",
                                  "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n<urn:zul:Kvnd:Qk7m> a lv2:Plugin .\n");
         },
         "FAIL  lilv ports: lilv sees 0 ports where the design gives "},
        {"sparse file", nullptr,
         [&] {
             std::ofstream sparse(bundle / "Contents" / "Resources" / "sparse.bin");
             // One byte at offset 3 * 2^30 - 1 makes the file 3 GiB long, above the 1 GiB allowed
             // for a bundle, while hardly any disk space is used where the file system supports
             // holes.
             sparse.seekp((std::streamoff{3} << 30) - 1);
             sparse.put('\0');
         },
         "the bundle holds more than 1 GiB, more than any plug-in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh bundle at the same path, so the registry entry made in SetUp
        // still leads to it. Outside, only the manifest moved there by one case has to go.
        fs::remove_all(bundle);
        fs::remove(outside / "manifest.ttl");
        ASSERT_TRUE(zul::bundle::copyTree(exported->path() / "Vox Box.lv2", bundle));
        c.change();
        sign();  // signed as it is, as whoever changed it could (a link out of the bundle is refused)
        // Set after signing, so that only the validator and the processes it starts see it, and
        // removed before the results are judged.
        if (c.trap) ::setenv("ZUL_TRAP", c.trap, 1);
        QElapsedTimer clock;
        clock.start();
        const ProcessResult result = validate("Qk7m", {"--limit", "3"});
        const qint64 took = clock.elapsed();
        ::unsetenv("ZUL_TRAP");
        EXPECT_EQ(result.status, 1) << result.output.toStdString();
        // Searches for the bare word, so that no success verdict of an inner check slips through
        // either.
        EXPECT_FALSE(result.output.contains("SUCCEEDED")) << result.output.toStdString();
        EXPECT_TRUE(result.output.contains(c.line)) << result.output.toStdString();
        EXPECT_TRUE(result.output.endsWith("VALIDATION FAILED\n")) << result.output.toStdString();
        // 3000 ms for the limit and 2000 ms for everything around it. The whole run has to fit,
        // not just the check that was stopped.
        EXPECT_LT(took, 3000 + 2000) << "the limit is 3 s";
    }
}

}  // namespace
