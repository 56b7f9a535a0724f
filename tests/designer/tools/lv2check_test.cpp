// zul-lv2check on a bundle exported from the template the project builds,
// and on copies of it with one thing replaced before the check: it passes the
// real plug-in and fails every copy with a line that says why, in bounded
// time and with a status of its own, never a signal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <fstream>

#include "designer/app/export_component.h"
#include "designer/template/lv2_uri.h"
#include "platform/bundle/file_ops.h"
#include "platform/bundle/process.h"
#include "tests/designer/app/file_helpers.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using zul::bundle::ProcessResult;

// One exported plug-in for the whole suite; each test checks a copy of it.
class Lv2Check : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        exported = new zul::test::TempDir;
        const zul::Json design = {{"name", "Vox Box"},
                                  {"brand", "KORVANDE"},
                                  {"manufacturer", "Kvnd"},
                                  {"subtype", "Qk7m"},
                                  {"version", "1.0.0"},
                                  {"slots", zul::Json::array({{{"key", "COMP_FET"}}, {{"key", "EQ_PROGRAM"}}})}};
        const app::ExportTools tools{ZUL_TOOLS_DIR "/zul-sign", ZUL_TOOLS_DIR "/zul-validate"};
        const app::ExportResult result =
            app::exportComponent(design, ZUL_TEMPLATE_BUNDLE, exported->path(), false, std::nullopt, tools);
        ASSERT_TRUE(result.ok) << result.message;
    }
    static void TearDownTestSuite() {
        delete exported;
        exported = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(zul::bundle::copyTree(exported->path() / "Vox Box.lv2", bundle));
    }

    ProcessResult check() const {
        return zul::bundle::runProcess(ZUL_TOOLS_DIR "/zul-lv2check",
                                       {QFile::decodeName(bundle.c_str()), "urn:zul:Kvnd:Qk7m"});
    }
    void expectFailure(const std::string& line) const {
        const ProcessResult result = check();
        EXPECT_EQ(result.status, 1) << result.output.toStdString();
        EXPECT_TRUE(result.output.contains(QByteArray::fromStdString(line))) << result.output.toStdString();
        EXPECT_TRUE(result.output.endsWith("LV2 CHECK FAILED\n")) << result.output.toStdString();
    }

    static zul::test::TempDir* exported;
    zul::test::TempDir dir;
    fs::path bundle = dir.path() / "Vox Box.lv2";
};

zul::test::TempDir* Lv2Check::exported = nullptr;

TEST_F(Lv2Check, TheExportedPluginPasses) {
    const ProcessResult result = check();
    EXPECT_EQ(result.status, 0) << result.output.toStdString();
    for (const char* line : {"PASS  lilv find: urn:zul:Kvnd:Qk7m\n", "PASS  plug-in executable: Contents/MacOS/ZUL-DSP\n",
                             "PASS  UI executable: Contents/MacOS/ZUL\n", "PASS  lilv run\n"}) {
        EXPECT_TRUE(result.output.contains(line)) << line << result.output.toStdString();
    }
    EXPECT_TRUE(result.output.endsWith("\nLV2 CHECK SUCCEEDED\n"));
}

// Executables that no loader could take; a DSP cut short made the checker die
// of SIGBUS when it was loaded.
TEST_F(Lv2Check, AnExecutableThatIsNoLoadableLibraryFails) {
    const QByteArray dsp = *zul::bundle::readWholeFile(bundle / "Contents" / "MacOS" / "ZUL-DSP");
    struct Case {
        const char* file;
        QByteArray bytes;
        const char* line;
    };
    const Case cases[] = {
        {"ZUL-DSP", dsp.left(dsp.size() / 2), "FAIL  plug-in executable: Contents/MacOS/ZUL-DSP cannot be loaded: "},
        {"ZUL-DSP", dsp.left(dsp.size() - 100), "FAIL  plug-in executable: Contents/MacOS/ZUL-DSP cannot be loaded: "},
        {"ZUL-DSP", QByteArray(), "FAIL  plug-in executable: Contents/MacOS/ZUL-DSP cannot be loaded: it is empty"},
        {"ZUL-DSP", QByteArray("#!/bin/sh\n"), "FAIL  plug-in executable: Contents/MacOS/ZUL-DSP cannot be loaded: it is no ELF file"},
        {"ZUL", QByteArray(4096, 'x'), "FAIL  UI executable: Contents/MacOS/ZUL cannot be loaded: it is no ELF file"},
        {"ZUL", *zul::bundle::readWholeFile(ZUL_FAKE_ZUL_DSP),
         "FAIL  UI executable: Contents/MacOS/ZUL cannot be loaded: it does not export lv2ui_descriptor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const fs::path file = bundle / "Contents" / "MacOS" / c.file;
        const QByteArray original = *zul::bundle::readWholeFile(file);
        ASSERT_TRUE(zul::bundle::writeFileAtomic(file, c.bytes));
        expectFailure(c.line);
        ASSERT_TRUE(zul::bundle::writeFileAtomic(file, original));
    }
    fs::remove(bundle / "Contents" / "MacOS" / "ZUL-DSP");
    expectFailure("FAIL  plug-in executable: Contents/MacOS/ZUL-DSP cannot be loaded: it is missing");
}

// A description that lists no ports at all is no plug-in of this design.
TEST_F(Lv2Check, APortCountOtherThanTheDesignsFails) {
    std::ofstream(bundle / "Contents" / "Resources" / "plugin.ttl", std::ios::trunc)
        << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n<urn:zul:Kvnd:Qk7m> a lv2:Plugin .\n";
    const ProcessResult result = check();
    EXPECT_EQ(result.status, 1) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("FAIL  lilv ports: lilv sees 0 ports where the design gives "))
        << result.output.toStdString();
    EXPECT_TRUE(result.output.endsWith("LV2 CHECK FAILED\n"));
}

// Turtle that lilv would wait on or read without end is never handed to it.
TEST_F(Lv2Check, TurtleThatIsNoRegularFileFails) {
    const fs::path manifest = bundle / "manifest.ttl";
    const std::string text = zul::test::readFile(manifest);
    fs::remove(manifest);
    ASSERT_EQ(::mkfifo(manifest.c_str(), 0600), 0);
    expectFailure("FAIL  lilv find: manifest.ttl is no regular file of ");
    fs::remove(manifest);
    std::ofstream(manifest) << text;

    const fs::path description = bundle / "Contents" / "Resources" / "plugin.ttl";
    fs::remove(description);
    fs::create_symlink("/dev/zero", description);
    expectFailure("FAIL  lilv files: Contents/Resources/plugin.ttl is no regular file of the bundle");
}

}  // namespace
