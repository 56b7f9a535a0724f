// No application is made here: the UI under test makes its own, as it does in
// a host, and the tests that draw use that one.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
