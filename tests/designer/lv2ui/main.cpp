// No application is made here: the UI under test makes its own, as it does in
// a host, and the tests that draw use that one. The UI fits its panel to the
// screen, so the tests give it an offscreen screen of a known size: 1920 ×
// 1080, or the size ZUL_TEST_SCREEN names ("1366x768").
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The offscreen platform with one screen of that size, from a configuration
// file written for this run.
std::filesystem::path screenConfiguration(int width, int height) {
    const auto file = std::filesystem::temp_directory_path() / ("zul-lv2ui-screen-" + std::to_string(getpid()) + ".json");
    std::ofstream(file) << "{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, \"width\": " << width
                        << ", \"height\": " << height << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    int width = 1920, height = 1080;
    if (const char* screen = std::getenv("ZUL_TEST_SCREEN")) std::sscanf(screen, "%dx%d", &width, &height);
    const std::filesystem::path config = screenConfiguration(width, height);
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
    const int status = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove(config, ignored);
    return status;
}
