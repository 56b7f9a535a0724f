// zul-lv2check on a bundle exported from the template the project builds,
// and on copies of it with one thing replaced before the check: it passes the
// real plug-in and fails every copy with a line that says why, in bounded
// time and with a status of its own, never a signal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QFile>
#include <functional>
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
    // The export runs once for the suite, because each test only needs its own copy of the result.
    // The ASSERT leaves this function alone, so the folder stays assigned and TearDownTestSuite
    // still frees it.
    static void SetUpTestSuite() {
        exported = new zul::test::TempDir;
        // These values come back elsewhere in the fixture: the manufacturer and subtype in the URI
        // urn:zul:Kvnd:Qk7m that check() passes, the name in the folder "Vox Box.lv2" that SetUp
        // copies. Change them together.
        const zul::Json design = {{"name", "Vox Box"},
                                  {"brand", "KORVANDE"},
                                  {"manufacturer", "Kvnd"},
                                  {"subtype", "Qk7m"},
                                  {"version", "1.0.0"},
                                  {"slots", zul::Json::array({{{"key", "COMP_FET"}}, {{"key", "EQ_PROGRAM"}}})}};
        const zul::designer::ExportTools tools{ZUL_TOOLS_DIR "/zul-sign", ZUL_TOOLS_DIR "/zul-validate"};
        const zul::designer::ExportResult result =
            zul::designer::exportComponent(design, ZUL_TEMPLATE_BUNDLE, exported->path(), false, std::nullopt, tools);
        ASSERT_TRUE(result.ok) << result.message;
    }
    static void TearDownTestSuite() {
        // The pointer is reset because the suite can be set up again in the same process, for
        // instance with --gtest_repeat; it must not dangle in between.
        delete exported;
        exported = nullptr;
    }

    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // half-copied bundle.
        ASSERT_TRUE(zul::bundle::copyTree(exported->path() / "Vox Box.lv2", bundle));
    }

    // Options go in front of the bundle path and the URI. The path is turned into a QString with
    // Qt's file name decoding, since runProcess takes Qt strings.
    ProcessResult check(const QStringList& options = {}) const {
        return zul::bundle::runProcess(ZUL_TOOLS_DIR "/zul-lv2check",
                                       options + QStringList{QFile::decodeName(bundle.c_str()), "urn:zul:Kvnd:Qk7m"});
    }
    // The line is looked up as a substring, so a caller can stop before a part that varies, such
    // as a loader's reason. The status must be exactly 1, which keeps a reported failure apart
    // from a crash of the checker.
    void expectFailure(const std::string& line) const {
        const ProcessResult result = check();
        EXPECT_EQ(result.status, 1) << result.output.toStdString();
        EXPECT_TRUE(result.output.contains(QByteArray::fromStdString(line))) << result.output.toStdString();
        EXPECT_TRUE(result.output.endsWith("LV2 CHECK FAILED\n")) << result.output.toStdString();
    }

    static zul::test::TempDir* exported;
    zul::test::TempDir dir;
    // Initialised from dir, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    fs::path bundle = dir.path() / "Vox Box.lv2";
};

zul::test::TempDir* Lv2Check::exported = nullptr;

TEST_F(Lv2Check, TheExportedPluginPasses) {
    const ProcessResult result = check();
    EXPECT_EQ(result.status, 0) << result.output.toStdString();
    // Each text ends in a newline, so the checker may add nothing after the expected words.
    for (const char* line : {"PASS  lilv find: urn:zul:Kvnd:Qk7m\n", "PASS  plug-in executable: Contents/MacOS/ZUL-DSP\n",
                             "PASS  UI executable: Contents/MacOS/ZUL\n", "PASS  lilv run: loaded, instantiated, ran and freed\n"}) {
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
    // A file cut by half and one short of 100 bytes leave the reason open after the colon; the
    // others name it. The last case is a library put in the wrong place, so it can only be refused
    // for the entry point it lacks.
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
        // Kept to be written back after the case, so that the next one starts with a single fault.
        // expectFailure uses only EXPECT, so the restore is reached even when a case fails.
        const QByteArray original = *zul::bundle::readWholeFile(file);
        ASSERT_TRUE(zul::bundle::writeFileAtomic(file, c.bytes));
        expectFailure(c.line);
        ASSERT_TRUE(zul::bundle::writeFileAtomic(file, original));
    }
    // Comes last because nothing puts the file back.
    fs::remove(bundle / "Contents" / "MacOS" / "ZUL-DSP");
    expectFailure("FAIL  plug-in executable: Contents/MacOS/ZUL-DSP cannot be loaded: it is missing");
}

// A description that lists no ports at all is no plug-in of this design.
TEST_F(Lv2Check, APortCountOtherThanTheDesignsFails) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the checker reads it.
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
    // Opening a FIFO for reading blocks until somebody opens it for writing, and nobody does here.
    ASSERT_EQ(::mkfifo(manifest.c_str(), 0600), 0);
    expectFailure("FAIL  lilv find: manifest.ttl is no regular file of ");
    // The FIFO must go before the text is written: opening it for writing would block this test as
    // well. With the real manifest back, the checker gets as far as the description below.
    fs::remove(manifest);
    std::ofstream(manifest) << text;

    const fs::path description = bundle / "Contents" / "Resources" / "plugin.ttl";
    fs::remove(description);
    fs::create_symlink("/dev/zero", description);
    expectFailure("FAIL  lilv files: Contents/Resources/plugin.ttl is no regular file of the bundle");
}

// A plug-in that ends the check's process while it is loaded (exit status 0
// passed when success was taken from the child's status), crashes or hangs,
// and descriptions that lead lilv out of the bundle, list no ports or would
// keep it reading: each fails within the limit, never "SUCCEEDED".
TEST_F(Lv2Check, BrokenPluginsFailWithinTheLimit) {
    const fs::path dsp = bundle / "Contents" / "MacOS" / "ZUL-DSP";
    const fs::path manifest = bundle / "manifest.ttl";
    const fs::path description = bundle / "Contents" / "Resources" / "plugin.ttl";
    const fs::path outside = dir.path() / "outside";
    // Copies a file of the bundle to the outside folder and makes the manifest name that copy, so
    // the content stays right and only the place is wrong. The ASSERT ends the lambda, not the
    // test.
    const auto pointOutside = [&](const std::string& inside, const fs::path& file) {
        fs::create_directories(outside);
        fs::copy_file(bundle / inside, outside / file.filename(), fs::copy_options::overwrite_existing);
        std::string text = zul::test::readFile(manifest);
        const std::size_t at = text.find("<" + inside + ">");
        ASSERT_NE(at, std::string::npos) << text;
        // The 2 covers the angle brackets: for Contents/MacOS/ZUL-DSP, 22 characters long, 24 are
        // replaced.
        text.replace(at, inside.size() + 2, "<file://" + (outside / file.filename()).string() + ">");
        zul::test::writeFile(manifest, text);
    };
    struct Case {
        const char* what;
        const char* trap;  // ZUL_TRAP for the run; null: none
        std::function<void()> change;
        const char* line;
    };
    // One library serves three cases; ZUL_TRAP tells it how to misbehave. Without
    // overwrite_existing, copy_file would throw because the target exists.
    const std::function<void()> trapDsp = [&] { fs::copy_file(ZUL_TRAP_DSP, dsp, fs::copy_options::overwrite_existing); };
    const Case cases[] = {
        {"exits", "exit", trapDsp, "FAIL  lilv: the plug-in ended the process while it was loaded or run (exit status 0)"},
        {"aborts", "abort", trapDsp, "FAIL  lilv: the plug-in crashed (signal 6, "},
        {"sleeps", "sleep", trapDsp, "FAIL  lilv: the check did not finish within 2 s"},
        {"description outside", nullptr, [&] { pointOutside("Contents/Resources/plugin.ttl", "plugin.ttl"); },
         "FAIL  lilv files: file://"},
        {"DSP outside", nullptr, [&] { pointOutside("Contents/MacOS/ZUL-DSP", "ZUL-DSP"); },
         "FAIL  plug-in executable: file://"},
        {"manifest outside", nullptr,
         [&] {
             fs::create_directories(outside);
             // The manifest keeps its content and is still reachable under its old name, so only
             // the link can be the reason for the failure.
             fs::rename(manifest, outside / "manifest.ttl");
             fs::create_symlink(outside / "manifest.ttl", manifest);
         },
         "FAIL  lilv find: manifest.ttl is no regular file of "},
        {"no ports", nullptr,
         [&] {
             zul::test::writeFile(description,
                                  "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n<urn:zul:Kvnd:Qk7m> a lv2:Plugin .\n");
         },
         "FAIL  lilv ports: lilv sees 0 ports where the design gives "},
        {"sparse description", nullptr,
         [&] {
             fs::remove(description);
             std::ofstream sparse(description);
             // Seeking to 3 * 2^30 - 1 and writing one byte gives a file of exactly 3 GiB, mostly
             // a hole on file systems that support them. The streamoff operand keeps the shift out
             // of int, which would overflow.
             sparse.seekp((std::streamoff{3} << 30) - 1);
             sparse.put('\0');
         },
         "FAIL  lilv files: Contents/Resources/plugin.ttl is larger than any plug-in's description"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The changes are not undone one by one; bundle and outside folder are dropped and the
        // bundle is copied afresh for each case.
        fs::remove_all(bundle);
        fs::remove_all(outside);
        ASSERT_TRUE(zul::bundle::copyTree(exported->path() / "Vox Box.lv2", bundle));
        c.change();
        // The checker inherits the variable from this process. It is removed right after the run,
        // before any expectation, so it cannot reach the next case.
        if (c.trap) ::setenv("ZUL_TRAP", c.trap, 1);
        QElapsedTimer clock;
        clock.start();
        const ProcessResult result = check({"--limit", "2"});
        const qint64 took = clock.elapsed();
        ::unsetenv("ZUL_TRAP");
        EXPECT_EQ(result.status, 1) << result.output.toStdString();
        // The bare word is searched in the whole output, so a success verdict printed before the
        // final line is caught too.
        EXPECT_FALSE(result.output.contains("SUCCEEDED")) << result.output.toStdString();
        EXPECT_TRUE(result.output.contains(c.line)) << result.output.toStdString();
        EXPECT_TRUE(result.output.endsWith("LV2 CHECK FAILED\n")) << result.output.toStdString();
        // 2000 ms for the limit and 2000 ms for starting and ending the processes. The clock spans
        // only the run, not the copying.
        EXPECT_LT(took, 2000 + 2000) << "the limit is 2 s";
    }
}

}  // namespace
