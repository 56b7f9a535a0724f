/*
 * Checks where plug-ins are installed, with the HOME variable and a temporary settings file as
 * inputs, and which file names count as plug-in bundles.
 */
#include "designer/app/install_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/test_support.h"

namespace zul::designer {
namespace {

TEST(InstallFolder, TheUsersLv2FolderUnlessTheSettingMovesIt) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    zul::test::TempDir dir;
    zul::Settings settings(dir.path() / "settings.conf");
    EXPECT_EQ(installFolder(settings), std::filesystem::path(home) / ".lv2");
    EXPECT_EQ(earlierInstallFolder(), std::filesystem::path(home) / "Library/Audio/Plug-Ins/Components");

    settings.setText(kInstallFolderKey, (dir.path() / "Plugins").string());
    EXPECT_EQ(installFolder(settings), dir.path() / "Plugins");
    // A relative setting is resolved against the home folder, not the working directory; the
    // absolute one above is used as it stands.
    settings.setText(kInstallFolderKey, "My Plugins");
    EXPECT_EQ(installFolder(settings), std::filesystem::path(home) / "My Plugins");
    settings.remove(kInstallFolderKey);
    EXPECT_EQ(installFolder(settings), std::filesystem::path(home) / ".lv2");
}

// A home whose path is not UTF-8 is kept byte for byte: the install folder
// lies inside it, never beside it under a re-encoded name.
TEST(InstallFolder, TheHomePathIsKeptAsBytes) {
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string saved = std::getenv("HOME");
    const std::string odd = "/tmp/caf\xE9 home";
    ::setenv("HOME", odd.c_str(), 1);
    zul::test::TempDir dir;
    const zul::Settings settings(dir.path() / "settings.conf");
    // Taken as raw bytes while HOME still holds the odd path; HOME is shared by the whole process,
    // so it is restored before the check.
    const std::string folder = installFolder(settings).native();
    ::setenv("HOME", saved.c_str(), 1);
    EXPECT_EQ(folder, odd + "/.lv2");
}

TEST(InstallFolder, BundleNames) {
    for (const char* name : {"VOCAL CHAIN.lv2", "Vox Box.component", "a.b.lv2"}) EXPECT_TRUE(isBundleName(name)) << name;
    // A bundle needs a visible name before its final .lv2 or .component extension.
    for (const char* name : {".hidden.lv2", "x.vst", "lv2", "x.lv2.bak", ".lv2"}) EXPECT_FALSE(isBundleName(name)) << name;
}

}  // namespace
}  // namespace zul::designer
