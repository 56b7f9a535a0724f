// Test entry point of the export tool tests. The component registry lives in
// the user's cache folder; it is pointed into a temporary folder for the run,
// which the tools started as child processes inherit.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/test_support.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const zul::test::TempDir cache;
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    return RUN_ALL_TESTS();
}
