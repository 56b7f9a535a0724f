#include "platform/bundle/elf.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/bundle/file_ops.h"
#include "tests/support/test_support.h"

namespace zul::bundle {
namespace {

namespace fs = std::filesystem;

QByteArray bytesOf(const char* file) {
    const auto bytes = readWholeFile(file);
    EXPECT_TRUE(bytes.has_value()) << file;
    return bytes.value_or(QByteArray());
}

constexpr std::string_view kPanel[] = {"ZULFactory", "lv2ui_descriptor"};
constexpr std::string_view kDsp[] = {"lv2_descriptor"};

// What is no loadable library with the entry points, and says why; what is
// one passes. Each case is a file an executable of a bundle could be replaced by.
TEST(Elf, OnlyACompleteLibraryOfThisMachineWithTheEntryPointsPasses) {
    const QByteArray panel = bytesOf(ZUL_FAKE_ZUL);
    const QByteArray dsp = bytesOf(ZUL_FAKE_ZUL_DSP);
    QByteArray random(4096, '\0');
    for (int i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919 + 13) % 251);
    QByteArray otherMachine = panel;
    otherMachine[18] = static_cast<char>(otherMachine[18] ^ 0x7F);  // e_machine
    QByteArray executable = panel;
    executable[16] = ET_EXEC;  // e_type, in either byte order's low byte for this machine
    struct Case {
        const char* what;
        QByteArray bytes;
        std::span<const std::string_view> entries;
        const char* why;  // "" when it passes
    };
    const Case cases[] = {
        {"the panel library", panel, kPanel, ""},
        {"the DSP library", dsp, kDsp, ""},
        {"the DSP library as the panel's", dsp, kPanel, "it does not export ZULFactory"},
        {"the panel library as the DSP's", panel, kDsp, "it does not export lv2_descriptor"},
        {"empty", QByteArray(), kDsp, "it is empty"},
        {"random bytes", random, kDsp, "it is no ELF file"},
        {"a shell script", QByteArray("#!/bin/sh\necho lv2_descriptor\n"), kDsp, "it is no ELF file"},
        {"the ELF magic alone", QByteArray("\x7f" "ELF"), kDsp, "the ELF header lies past the end of the file"},
        {"another machine's", otherMachine, kPanel, "it is built for another kind of machine"},
        {"no shared library", executable, kPanel, "it is no shared library"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(libraryProblem(c.bytes, c.entries), c.why);
    }
}

// A library cut short anywhere is refused before anything would load it.
TEST(Elf, ALibraryCutShortAnywhereIsRefused) {
    const QByteArray panel = bytesOf(ZUL_FAKE_ZUL);
    for (qsizetype keep = 1; keep < panel.size(); keep += keep < 128 ? 1 : 97) {
        SCOPED_TRACE(keep);
        const std::string why = libraryProblem(panel.left(keep), kPanel);
        EXPECT_FALSE(why.empty());
        if (keep >= 4) {
            EXPECT_TRUE(why.ends_with("lies past the end of the file")) << why;
        }
    }
}

// Inside a bundle the file is read through no link, whole.
TEST(Elf, ABundlesExecutableIsReadThroughNoLink) {
    zul::test::TempDir dir;
    const fs::path bundle = dir.path() / "B.lv2";
    fs::create_directories(bundle / "Contents" / "MacOS");
    fs::create_symlink(ZUL_FAKE_ZUL_DSP, bundle / "Contents" / "MacOS" / "ZUL-DSP");
    EXPECT_EQ(libraryProblemInside(bundle, "Contents/MacOS/ZUL-DSP", kDsp),
              "it is missing, not a regular file or reached through a link");
    fs::remove(bundle / "Contents" / "MacOS" / "ZUL-DSP");
    fs::copy_file(ZUL_FAKE_ZUL_DSP, bundle / "Contents" / "MacOS" / "ZUL-DSP");
    EXPECT_EQ(libraryProblemInside(bundle, "Contents/MacOS/ZUL-DSP", kDsp), "");
}

}  // namespace
}  // namespace zul::bundle
