// Test entry point of the designer application tests. Exports build in the
// temporary folder and register components in the user's cache folder; both
// are pointed into one temporary folder for the run, which the tools started
// as child processes inherit, so no test leaves anything outside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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
    return RUN_ALL_TESTS();
}
