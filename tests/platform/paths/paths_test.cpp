#include "platform/paths/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace zul::paths {
namespace {

// The test environment points the user's folders into the build tree.
TEST(Paths, UserDataFolderFollowsXdgDataHome) {
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(userDataFolder(), std::filesystem::path(data));
}

// Sets environment variables for a scope and puts the old values back.
class ScopedEnvironment {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A home whose name is not UTF-8 (a Latin-1 byte), or holds a character that
// some formats cannot (U+FFFE), gives folders inside it, byte for byte.
TEST(Paths, UserFoldersKeepTheBytesOfHomeAndXdgVariables) {
    struct Case {
        const char* home;
        const char* xdg;  // XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME; null: unset
        const char* data;
        const char* config;
        const char* cache;
    };
    const Case cases[] = {
        {"/h/caf\xE9", nullptr, "/h/caf\xE9/.local/share", "/h/caf\xE9/.config", "/h/caf\xE9/.cache"},
        {"/h/a\xEF\xBF\xBE" "b", nullptr, "/h/a\xEF\xBF\xBE" "b/.local/share", "/h/a\xEF\xBF\xBE" "b/.config",
         "/h/a\xEF\xBF\xBE" "b/.cache"},
        {"/h/plain", "/x/\xFF", "/x/\xFF", "/x/\xFF", "/x/\xFF"},
        {"/h/plain", "relative", "/h/plain/.local/share", "/h/plain/.config", "/h/plain/.cache"},  // not absolute: ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home);
        ScopedEnvironment env;
        env.set("HOME", c.home);
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) env.set(name, c.xdg);
        EXPECT_EQ(homeFolder().native(), c.home);
        EXPECT_EQ(userDataFolder().native(), c.data);
        EXPECT_EQ(userConfigFolder().native(), c.config);
        EXPECT_EQ(userCacheFolder().native(), c.cache);
    }
}

TEST(Paths, QtHoldsOnlyPathsItGivesBackUnchanged) {
    EXPECT_TRUE(qtCanHold("/h/caf\xC3\xA9 \xE2\x9C\x93"));
    EXPECT_TRUE(qtCanHold("/h/a\xEF\xBF\xBE" "b"));  // U+FFFE is text to Qt
    EXPECT_FALSE(qtCanHold("/h/caf\xE9"));
    EXPECT_FALSE(qtCanHold("/h/\xC3"));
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
