// Test entry point of the LV2 face tests. Exports build in a temporary folder
// of the run's own, which the tools started as child processes inherit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/test_support.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const zul::test::TempDir scratch;
    const auto tmp = scratch.path() / "tmp";
    std::filesystem::create_directories(tmp);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    return RUN_ALL_TESTS();
}
