// Test entry point of the designer application tests. Exports build in the
// temporary folder and register components in the user's cache folder; both
// are pointed into one temporary folder for the run, which the tools started
// as child processes inherit, so no test leaves anything outside it. The
// controller's tests need a widget application on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "designer/kit/view_kit.h"
#include "tests/support/test_support.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const zul::test::TempDir scratch;
    const auto tmp = scratch.path() / "tmp";
    const auto cache = scratch.path() / "cache";
    std::filesystem::create_directories(tmp);
    std::filesystem::create_directories(cache);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    zul::designer::applyAppearance(application);
    return RUN_ALL_TESTS();
}
