#include "platform/paths/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace zul::paths {
namespace {

// The test environment points the user's folders into the build tree.
TEST(Paths, UserDataFolderFollowsXdgDataHome) {
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(userDataFolder(), std::filesystem::path(data));
}

TEST(Paths, ResourcesFolderIsNextToTheExecutable) {
    const auto executable = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(resourcesFolder(), executable.parent_path() / "resources");
}

// Creates the resources folder next to this test program for the test's length.
class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        createdFolder_ = std::filesystem::create_directory(resourcesFolder());
        std::ofstream(resourcesFolder() / "probe_sample.aif") << "x";
        std::filesystem::create_directory(resourcesFolder() / "folder.aif");
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove(resourcesFolder() / "probe_sample.aif", error);
        std::filesystem::remove(resourcesFolder() / "folder.aif", error);
        if (createdFolder_) std::filesystem::remove(resourcesFolder(), error);
    }

    bool createdFolder_ = false;
};

TEST_F(ResourceTest, FindsOnlyExistingRegularFilesInsideTheFolder) {
    EXPECT_EQ(resource("probe_sample", "aif"), resourcesFolder() / "probe_sample.aif");
    EXPECT_EQ(resource("probe_sample", "wav"), std::filesystem::path());
    EXPECT_EQ(resource("missing", "aif"), std::filesystem::path());
    EXPECT_EQ(resource("folder", "aif"), std::filesystem::path());
    EXPECT_EQ(resource("", "aif"), std::filesystem::path());
    EXPECT_EQ(resource("../resources/probe_sample", "aif"), std::filesystem::path());
}

}  // namespace
}  // namespace zul::paths
